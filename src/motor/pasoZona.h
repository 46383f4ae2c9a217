// Partes del paso de Euler de una zona que el bucle temporal usa por separado: las velocidades
// de reacción de todas las zonas a la vez y, zona a zona, el avance con la entrada mezclada.
#pragma once

#include "modeloPlanta.h"

// En x86-64 estas funciones se compilan también para AVX-512 y AVX2 y el cargador elige la
// versión del procesador. Ni AVX2 ni AVX-512F contraen operaciones (la biblioteca del motor se
// compila con -ffp-contract=off), así que todas las versiones dan los mismos números.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ELEGIR_SEGUN_PROCESADOR __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ELEGIR_SEGUN_PROCESADOR
#endif

// Velocidades netas de reacción R (13 por zona, g/(m3·s); Si y Xi no reaccionan) de las zonas
// `zonas[0..nZonas-1]` a partir del estado (13 x n, por columnas). Solo dependen del estado de
// cada zona al empezar el paso, así que se calculan juntas, varias zonas en cada registro.
void velocidadesZonasASM1(const constantesASM1& constantes, const double* estado, const int* zonas,
                          int nZonas, double* R);

// Avance de Euler de una zona con sus velocidades R ya calculadas y la entrada mezclada.
// `salida` puede ser el propio estado: todo se lee antes de escribir.
inline void avanzarZonaASM1(const double* R, double caudal, double volumen, const double* entrada,
                            const double* estado, int dt, double csg, int tipoCsg,
                            double& oxigenoAportado, double csat, double* salida) {
    const double So = estado[5];
    const double h = static_cast<double>(dt);
    const double Q = caudal, V = volumen;

    double nuevo[nComponentes];
    for (int c = 0; c < nComponentes; ++c)
        nuevo[c] = estado[c] + h * (R[c] + (entrada[c] - estado[c]) * Q / V);

    // Oxígeno disuelto
    if (csg == 0) {
        oxigenoAportado = 0;
    } else if (tipoCsg == 0) {
        oxigenoAportado = -(entrada[5] - So) * Q / V - R[5];
        nuevo[5] = csg;
    } else {
        oxigenoAportado = csg / 3600 * (csat - So);
        nuevo[5] = So + h * (R[5] + oxigenoAportado + (entrada[5] - So) * Q / V);
    }

    for (int c = 0; c < nComponentes; ++c)
        salida[c] = nuevo[c];
}
