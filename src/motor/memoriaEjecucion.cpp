// Memoria que ocupan las instantáneas de una ejecución y la que hay disponible.
#include "simulacionInterna.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace {
constexpr std::int64_t bytesValor = sizeof(double);

// Lo que el asignador gasta por bloque fuera de su tamaño útil: la cabecera de 8 bytes de glibc
// redondeada a su alineación de 16; jemalloc guarda la ocupación de sus bloques pequeños en
// mapas de bits aparte, menos de un byte por bloque.
constexpr std::int64_t bytesContabilidadBloque = 16;

// Margen fijo de cada ejecución: jemalloc sirve la memoria en páginas enormes de 2 MB y, según
// dónde caigan sus extensiones, una misma ejecución estrena hasta dos páginas más que otra
// (medido: 4 MB de diferencia entre ejecuciones iguales). Se cuentan cuatro.
constexpr std::int64_t bytesMargenEjecucion = std::int64_t(8) << 20;

// Margen, en milésimas, por lo que el asignador reserva por páginas y extensiones y no por
// bloques: los metadatos de cada losa de jemalloc y las páginas enormes (2 MB) que llena a
// medias. Medido con el crecimiento real del proceso (RSS) en ejecuciones de plantas de 7 a 60
// unidades: sin él, el proceso crecía hasta la suma de los bloques, y cada día más de una
// ejecución hasta un 3 % por encima de ella.
constexpr std::int64_t margenPaginasMilesimas = 50;

// Bloques de glibc: cada uno lleva delante su tamaño (8 bytes), se redondea a 16 y no baja de
// 32; su tamaño útil es el bloque menos esa cabecera.
constexpr std::size_t cabeceraGlibc = 8;
constexpr std::size_t alineacionGlibc = 16;
constexpr std::size_t bloqueMinimoGlibc = 32;
// Desde 128 KiB (el umbral de partida de glibc) un bloque puede salir de una proyección propia
// con mmap: dos cabeceras y páginas enteras. Se cuenta así aunque glibc, al subir su umbral, lo
// saque del montón por menos.
constexpr std::size_t umbralProyeccionGlibc = std::size_t(128) << 10;
constexpr std::size_t paginaGlibc = 4096;

std::size_t redondearArriba(std::size_t bytes, std::size_t multiplo) {
    return (bytes + multiplo - 1) / multiplo * multiplo;
}

std::size_t bytesUtilesGlibc(std::size_t bytes) {
    const std::size_t bloque =
        std::max(bloqueMinimoGlibc, redondearArriba(bytes + cabeceraGlibc, alineacionGlibc));
    if (bytes < umbralProyeccionGlibc)
        return bloque - cabeceraGlibc;
    return redondearArriba(bloque + cabeceraGlibc, paginaGlibc) - 2 * cabeceraGlibc;
}

// Bytes que Eigen pide al asignador para una matriz de `valores` números. Si el asignador no
// garantiza la alineación que Eigen quiere, pide esa alineación de más para desplazar el bloque.
std::size_t bytesPedidosMatriz(std::int64_t valores) {
    std::size_t bytes = static_cast<std::size_t>(valores * bytesValor);
#if !EIGEN_MALLOC_ALREADY_ALIGNED
    bytes += EIGEN_DEFAULT_ALIGN_BYTES;
#endif
    return bytes;
}
} // namespace

// jemalloc (y tcmalloc) dicen sin reservar nada a qué clase de tamaño va una petición. La
// referencia es débil: sin uno de ellos enlazado en el proceso queda nula y manda glibc.
extern "C" std::size_t nallocx(std::size_t size, int flags) __attribute__((weak));

std::int64_t bytesUtilesAsignador(std::size_t bytes) {
    const std::size_t util = nallocx != nullptr ? nallocx(bytes, 0) : bytesUtilesGlibc(bytes);
    return static_cast<std::int64_t>(std::max(util, bytes));
}

namespace {
std::int64_t bytesBloque(std::int64_t valores) {
    return bytesUtilesAsignador(bytesPedidosMatriz(valores)) + bytesContabilidadBloque;
}
} // namespace

std::int64_t bytesCabecerasInstantanea() {
    // Once historias de matrices, la de tiempos (int) y tres de números (double).
    return 11 * static_cast<std::int64_t>(sizeof(matriz)) + sizeof(int) + 3 * sizeof(double);
}

std::int64_t bytesPorInstantanea(int n) {
    const std::int64_t bloques = bytesBloque(13 * n)   // estados
                                 + 5 * bytesBloque(n)  // OUR, caudales, fracciones, sequedad
                                 + 2 * bytesBloque(13) // efluente, influente
                                 + bytesBloque(2 * n)  // DQO y SSLM de las unidades
                                 + 2 * bytesBloque(2); // DQO y SSLM de efluente e influente
    const std::int64_t bytes = bloques + bytesCabecerasInstantanea();
    return bytes + (bytes * margenPaginasMilesimas + 999) / 1000;
}

std::int64_t bytesEjecucion(int nUnidades, std::int64_t nuevas, std::int64_t guardadas) {
    return nuevas * bytesPorInstantanea(nUnidades) + guardadas * bytesCabecerasInstantanea() +
           bytesMargenEjecucion;
}

std::int64_t instantaneasEjecucion(std::int64_t t, std::int64_t tf, int dt, std::int64_t nPasos,
                                   bool nueva) {
    const std::int64_t inicial = nueva ? 1 : 0;
    if (dt < 1 || tf < t + dt)
        return inicial;
    const std::int64_t pasos = (tf - t) / dt;
    if (intervaloInstantaneas % dt == 0) {
        // Una por cada múltiplo del intervalo al que llegan los pasos (el primero que llega a él
        // o lo pasa), más el último paso si no es uno de ellos.
        const std::int64_t tUltimo = t + pasos * dt;
        const std::int64_t multiplos = tUltimo / intervaloInstantaneas - t / intervaloInstantaneas;
        const bool ultimoLlega =
            tUltimo / intervaloInstantaneas != (tUltimo - dt) / intervaloInstantaneas;
        return inicial + multiplos + (ultimoLlega ? 0 : 1);
    }
    const std::int64_t s = std::max(1, intervaloInstantaneas / dt);
    const std::int64_t ultimo = nPasos + pasos;
    // Una por cada múltiplo de s entre los pasos de la ejecución, más el último si no lo es.
    return inicial + ultimo / s - nPasos / s + (ultimo % s != 0 ? 1 : 0);
}

std::int64_t memoriaDisponibleSistema() {
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f)
        return -1;
    char linea[256];
    std::int64_t kb = -1;
    while (std::fgets(linea, sizeof linea, f))
        if (std::strncmp(linea, "MemAvailable:", 13) == 0) {
            long long valor = 0;
            if (std::sscanf(linea + 13, "%lld", &valor) == 1)
                kb = valor;
            break;
        }
    std::fclose(f);
    return kb < 0 ? -1 : kb * 1024;
}
