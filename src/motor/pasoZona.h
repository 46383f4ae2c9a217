// Partes del paso de Euler de una zona que el bucle temporal usa por separado: las velocidades
// de reacción de todas las zonas a la vez y, zona a zona, el avance con la entrada mezclada.
#pragma once

#include "modeloPlanta.h"

// Las velocidades y el recorrido de las unidades usan registros de dos números (SSE2 en x86-64;
// en otros procesadores el compilador los traduce a los suyos). Medido en la misma máquina, con
// cada variante en un proceso nuevo e intercaladas (15 a 25 veces cada una), las versiones con
// registros de cuatro (AVX2) y ocho números (AVX-512) ganaban menos del 10 % en alguna de las
// dos ejecuciones de referencia (200 días de cinco zonas y la ejecución por defecto de 50 días):
// AVX-512 frente a AVX2 del 0 al 3 % en la de por defecto, AVX2 frente a SSE2 del 1 al 13 %. Una
// sola versión da los mismos números con g++ y con clang.

// Velocidades netas de reacción R (g/(m3·s)) de las zonas `zonas[0..nZonas-1]` a partir del
// estado (una columna de columnaVelocidades números por unidad: los 13 componentes y huecos).
// Solo dependen del estado de cada zona al empezar el paso, así que se calculan juntas, varias
// zonas en cada registro. Las de la zona i van en R + i·columnaVelocidades; Si, Xi y los huecos
// valen 0.
constexpr int columnaVelocidades = 16;
void velocidadesZonasASM1(const constantesASM1& constantes, const double* estado, const int* zonas,
                          int nZonas, double* R);

// Avance de Euler de un componente, o de un registro de componentes elemento a elemento.
template <typename T>
inline T avanceEuler(const T& x, const T& R, const T& entrada, double h, double caudal,
                     double volumen) {
    return x + h * (R + (entrada - x) * caudal / volumen);
}

// Oxígeno disuelto de una zona: con consigna fija queda en la consigna; con kLa recibe el
// oxígeno aportado. `nuevoSo` llega con el avance de Euler y solo cambia si hay aireación.
inline void oxigenoZona(double R5, double entrada5, double So, double h, double caudal,
                        double volumen, double csg, int tipoCsg, double csat,
                        double& oxigenoAportado, double& nuevoSo) {
    const double Q = caudal, V = volumen;
    if (csg == 0) {
        oxigenoAportado = 0;
    } else if (tipoCsg == 0) {
        oxigenoAportado = -(entrada5 - So) * Q / V - R5;
        nuevoSo = csg;
    } else {
        oxigenoAportado = csg / 3600 * (csat - So);
        nuevoSo = So + h * (R5 + oxigenoAportado + (entrada5 - So) * Q / V);
    }
}

// Avance de Euler de una zona con sus velocidades R ya calculadas y la entrada mezclada.
// `salida` puede ser el propio estado: todo se lee antes de escribir.
inline void avanzarZonaASM1(const double* R, double caudal, double volumen, const double* entrada,
                            const double* estado, int dt, double csg, int tipoCsg,
                            double& oxigenoAportado, double csat, double* salida) {
    const double h = static_cast<double>(dt);
    double nuevo[nComponentes];
    for (int c = 0; c < nComponentes; ++c)
        nuevo[c] = avanceEuler(estado[c], R[c], entrada[c], h, caudal, volumen);
    oxigenoZona(R[5], entrada[5], estado[5], h, caudal, volumen, csg, tipoCsg, csat,
                oxigenoAportado, nuevo[5]);
    for (int c = 0; c < nComponentes; ++c)
        salida[c] = nuevo[c];
}
