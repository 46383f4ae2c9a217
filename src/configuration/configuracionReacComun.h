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
