// Papeles de las unidades de la planta, su numeración y las constantes que comparten el motor y
// las ventanas.
#pragma once

#include <string>

// Segundos de un día: los caudales se guardan en m3/s y se muestran en m3/día, y las
// velocidades ASM1 se teclean por día y se usan por segundo.
constexpr double segundosDia = 86400;
// Segundos de una hora (kLa se teclea en 1/h; los tiempos simulados se muestran en horas).
constexpr double segundosHora = 3600;

// Máscara de bits de los componentes particulados: Xs, Xbh, Xba, Xp, Xnd, Xi (1,2,3,4,9,12).
// Son los que separan el decantador, el espesador y el deshidratador.
constexpr int mascaraParticulados =
    (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 9) | (1 << 12);
static_assert(mascaraParticulados == 4638, "componentes particulados");
inline bool esParticulado(int componente) {
    return (mascaraParticulados >> componente) & 1;
}

// Papel de cada unidad en el motor: el valor que guarda `tipoUnidad` para ella.
enum tipoUnidadMotor : int {
    unidadZona = 1,       // zona de reactor
    unidadMezclador = 2,  // mezclador de cabecera
    unidadDecantador = 3, // decantador secundario
    unidadFangos = 4,     // unidad de la línea de fangos
};

// Tipo de dibujo de cada unidad en el esquema de la planta (`zona::setTipo`).
enum tipoDibujoUnidad : int {
    dibujoZona = 1,
    dibujoDistribuidor = 2, // el mezclador de cabecera
    dibujoDecantador = 3,
    dibujoEspesador = 4,
    dibujoDeshidratador = 5,
};

// Unidades de la línea de fangos, al final de la lista de unidades.
constexpr int unidadesLineaFangos = 3;
// Unidades que no son zonas: el mezclador, el decantador y las tres de la línea de fangos.
constexpr int unidadesFijas = unidadesLineaFangos + 2;

// Índices de las unidades de una planta de n unidades que van detrás de las zonas: el
// decantador y las tres de la línea de fangos. El mezclador es siempre la unidad 0 y las zonas
// van de la 1 a la n - 5.
struct unidadesFinales {
    int decantador;    // n - 4
    int clarificado;   // n - 3: corriente clarificada del espesador, vuelve a cabecera
    int espesado;      // n - 2: fango espesado, va al deshidratador
    int deshidratador; // n - 1: escurrido del deshidratador, vuelve a cabecera
};
constexpr unidadesFinales unidadesDe(int nUnidades) {
    return {nUnidades - unidadesLineaFangos - 1, nUnidades - 3, nUnidades - 2, nUnidades - 1};
}

// Nombre de la unidad u de una planta de n unidades en una frase: "la zona 2",
// "el decantador"...
std::string nombreUnidad(int u, int nUnidades);

// Tolerancias de las comprobaciones del balance de caudales.
// Condición mínima de la matriz del balance: por debajo, un circuito de enlaces sin salida.
constexpr double condicionMinimaBalance = 1e-12;
// Caudal negativo tolerado al simular, relativo al mayor caudal: ruido de redondeo de un caudal
// que debería ser 0.
constexpr double toleranciaCaudalSimulacion = 1e-12;
// Lo mismo al editar la planta, relativo al mayor caudal que entra.
constexpr double toleranciaCaudalEdicion = 1e-9;
