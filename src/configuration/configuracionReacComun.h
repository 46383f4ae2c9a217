// Piezas que comparten las fuentes de la ventana de configuración (carga, esquema, ediciones de
// estructura y de valores).
#pragma once

#include "lecturaNumero.h"

#include <QString>
#include <Qt>
#include <cmath>

namespace apoyoConfiguracion {

inline const char* const estiloNormal = "font-weight: normal; color: black";
inline const char* const estiloError = "font-weight: normal; color: red";

// Rol de los datos de un elemento de QComboBox que guarda sus banderas.
inline constexpr int rolBanderas = Qt::UserRole - 1;
// Banderas de un elemento habilitado y seleccionable.
inline constexpr int banderasHabilitado = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

// Rangos de los campos numéricos de la ventana. Un texto que no es un número finito dentro del
// rango de su campo pone el campo en rojo y no llega al modelo.
//
// Volumen de zona (m3): un litro como poco, pues un volumen menor solo puede ser un error de
// escritura y con él la ejecución se vuelve inestable en sus primeros pasos; como mucho, el
// tope de su validador.
inline constexpr double volumenMinimo = 1e-3;
inline constexpr double volumenMaximo = 1e10;
// Consigna de oxígeno (g/m3) o kLa (1/h): 0 es una zona sin airear. Ninguna consigna llega a
// 1000 g/m3 (la saturación ronda los 10) ni ningún difusor a un kLa de 1000 1/h.
inline constexpr double aireacionMaxima = 1000;
// Fracciones de caudal de líneas y enlaces.
inline constexpr double fraccionMaxima = 1;
// Caudales a cabecera y purgado (m3/día): el tope de su validador.
inline constexpr double caudalMaximoDia = 1e10;
// Rendimiento del decantador: admite este poco por encima de 1, como la comprobación que
// bloquea "Actualizar" con su propio mensaje.
inline constexpr double rendimientoDecantadorMaximo = 1.000001;
// Densidad del fango (g/m3). El aviso de sequedad reconoce la densidad tecleada en kg/L o t/m3
// (1.07): debe poder escribirse. Por debajo de una milésima la sequedad deja de ser finita.
inline constexpr double densidadMinima = 1e-3;
inline constexpr double densidadMaxima = 1e10;
// Relación SST/DQO de los particulados (g SST/g DQO): con 0 no hay sólidos, y ningún fango
// tiene diez veces más sólidos que DQO.
inline constexpr double relacionSolidosMinima = 1e-3;
inline constexpr double relacionSolidosMaxima = 10;
// Fracciones de caudal del espesador y del deshidratador: los factores de concentración dividen
// por la fracción y por su complemento. Una millonésima de cada lado los deja finitos, y los
// valores cerca de 1 que el aviso de sequedad señala siguen pudiéndose escribir.
inline constexpr double fraccionFangosMinima = 1e-6;
inline constexpr double fraccionFangosMaxima = 1 - 1e-6;
// Rendimientos del espesador y del deshidratador: la sequedad divide por (1 - rendimiento).
inline constexpr double rendimientoFangosMaximo = 1 - 1e-6;

// Propiedad de una caja cuyo texto no es un número de su rango: el modelo guarda el último
// valor válido, no el que se ve.
inline const char* const propiedadNoValido = "textoNoValido";
// Propiedad con el valor del modelo de antes de que el usuario empezara a teclear en la caja:
// el último valor válido al que vuelve el modelo mientras la caja está en rojo.
inline const char* const propiedadValorPrevio = "valorPrevio";

inline QString numeroCaja(double valor) {
    return QString::number(valor, 'g', 7);
}

// Texto del esquema de una zona; vacío para un modo de aireación desconocido.
inline QString textoZona(int unidad, double volumen, double aireacion, int tipoAireacion) {
    QString texto = QString("Zona %1\n").arg(unidad) + QString::number(volumen, 'g', 3) + " m3\n";
    if (tipoAireacion == 0)
        texto += "So " + QString::number(aireacion, 'g', 3) + " g/m3";
    else if (tipoAireacion == 1)
        texto += "kla " + QString::number(aireacion, 'g', 3) + " 1/h";
    else
        return QString();
    return texto;
}

} // namespace apoyoConfiguracion
