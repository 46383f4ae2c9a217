// Partes del paso de Euler de una zona que el bucle temporal usa por separado: las velocidades
// de reacción de todas las zonas a la vez y, zona a zona, el avance con la entrada mezclada.
#pragma once

#include "modeloPlanta.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// En x86-64 las velocidades y el recorrido de las unidades se compilan con registros de dos
// números (SSE2) y de cuatro (AVX2), y la ejecución usa la del procesador. Medido en la misma
// máquina, cada variante en un proceso nuevo e intercaladas (15 y 25 veces), AVX2 frente a SSE2
// ganaba del 10 al 13 % en 200 días de cinco zonas y del 1 al 11 % en la ejecución por defecto
// de 50 días (medianas del tiempo real; del 8 al 14 % y del 11 al 17 % en tiempo de CPU).
// Registros de ocho números (AVX-512) frente a AVX2 ganaban del 0 al 3 % en la ejecución por
// defecto (del 12 al 14 % en la de 200 días): no llegan al 10 % en las dos y no se compilan. La
// biblioteca del motor se compila con -ffp-contract=off: ninguna versión junta una multiplicación y
// una suma en una sola operación, así que todas dan los mismos números. Con clang solo se compila
// la de SSE2: clang rechaza las funciones auxiliares que reciben o devuelven registros de AVX2 sin
// compilarse ellas mismas para AVX2.
// Fuera de x86-64 (o con EDAR_SIN_X86, para compilar aquí ese camino) no se usa ninguna función
// propia de x86: la comprobación de cada paso va elemento a elemento.
#if defined(__x86_64__) && !defined(EDAR_SIN_X86)
#define INSTRUCCIONES_X86 1
#else
#define INSTRUCCIONES_X86 0
#endif
#if INSTRUCCIONES_X86 && defined(__GNUC__) && !defined(__clang__)
#define VERSIONES_POR_PROCESADOR 1
#else
#define VERSIONES_POR_PROCESADOR 0
#endif

enum class registrosProcesador { sse2, avx2 };

// Los registros más anchos que el procesador que ejecuta el programa sabe usar.
inline registrosProcesador registrosDisponibles() {
#if VERSIONES_POR_PROCESADOR
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return registrosProcesador::avx2;
#endif
    return registrosProcesador::sse2;
}

// Tope de las versiones que se eligen: las pruebas lo bajan para comprobar en un mismo
// procesador todas las versiones que sabe ejecutar. EDAR_REGISTROS=sse2 en el entorno lo baja
// desde el arranque, para repetir todas las pruebas del motor con la versión de SSE2.
inline registrosProcesador& limiteRegistros() {
    static registrosProcesador limite = [] {
        const char* pedido = std::getenv("EDAR_REGISTROS");
        return pedido && std::strcmp(pedido, "sse2") == 0 ? registrosProcesador::sse2
                                                          : registrosProcesador::avx2;
    }();
    return limite;
}

// Los registros de las versiones que usa la ejecución.
inline registrosProcesador registrosDelProcesador() {
    return std::min(registrosDisponibles(), limiteRegistros());
}

// La versión de una función para los registros del procesador.
template <typename F> F segunProcesador(F avx2, F sse2) {
    switch (registrosDelProcesador()) {
    case registrosProcesador::avx2:
        return avx2;
    case registrosProcesador::sse2:
        break;
    }
    return sse2;
}

// Velocidades netas de reacción R (g/(m3·s)) de las zonas `zonas[0..nZonas-1]` a partir del
// estado (una columna de columnaVelocidades números por unidad: los 13 componentes y huecos).
// Solo dependen del estado de cada zona al empezar el paso, así que se calculan juntas, varias
// zonas en cada registro. Las de la zona i van en R + i·columnaVelocidades; Si, Xi y los huecos
// valen 0.
constexpr int columnaVelocidades = 16;
using velocidadesZonas = void (*)(const constantesASM1& constantes, const double* estado,
                                  const int* zonas, int nZonas, double* R);
// La versión para los registros del procesador (y su tope): se elige al empezar cada ejecución.
velocidadesZonas elegirVelocidadesZonas();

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
