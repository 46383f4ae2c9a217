// Velocidades de proceso ASM1 y paso de Euler explícito de una zona de reactor.
#include "pasoZona.h"

#include <cstring>

// Las funciones que toman o devuelven registros se integran en quien las llama: el aviso de que
// su convenio de llamada cambia con AVX no las afecta.
#pragma GCC diagnostic ignored "-Wpsabi"

// Función de conmutación K/(K+S) o S/(K+S). Con el denominador 0 (constante y concentración
// nulas) no hay sustrato ni proceso: aporta 0 en lugar de 0/0. `T` es un número o un registro de
// varias zonas; en un registro cada elemento se divide y se elige por separado, con las mismas
// operaciones que un número solo.
template <typename N, typename T>
__attribute__((always_inline)) inline T conmutacion(const N& numerador, const T& denominador) {
    const T cociente = numerador / denominador;
    return denominador == T{} ? T{} : cociente;
}

// Velocidades netas de reacción R[0..10] (Si y Xi no reaccionan) a partir del estado x[0..12].
// Las mismas operaciones en el mismo orden para un número que para cada elemento de un
// registro: los resultados no dependen de cuántas zonas se calculan juntas.
template <typename T>
__attribute__((always_inline)) inline void velocidadesASM1(const constantesASM1& k, const T* x,
                                                           T* R) {
    const double* p = k.p;
    const double muh = p[0], mua = p[1], ks = p[2], koh = p[3], knhh = p[4], knh = p[5], kno = p[6],
                 ka = p[7], kh = p[8], kx = p[9], koa = p[10], bh = p[11], ba = p[12], ng = p[13],
                 nh = p[14], yh = p[15], fp = p[16], ya = p[17], ixb = p[18], ichsnhx = p[22];
    const T Ss = x[0], Xs = x[1], Xbh = x[2], Xba = x[3], So = x[5], Sno = x[6], Snh = x[7],
            Snd = x[8], Xnd = x[9];

    const T MS = conmutacion(Ss, ks + Ss);
    const T MOH = conmutacion(So, koh + So);
    const T IOH = conmutacion(koh, koh + So);
    const T MNO = conmutacion(Sno, kno + Sno);
    const T MNHH = conmutacion(Snh, knhh + Snh);
    const T MNHA = conmutacion(Snh, knh + Snh);
    const T MOA = conmutacion(So, koa + So);
    // Cociente de saturación de la hidrólisis: lleva su propio 1e-6 y no se anula.
    const T saturacion = kh * Xs / (kx * Xbh + 0.000001 + Xs);

    // Velocidades de proceso, g/(m3·s)
    const T r1 = muh * MS * MOH * MNHH * Xbh;
    const T r2 = muh * MS * IOH * MNO * MNHH * ng * Xbh;
    const T r3 = mua * MNHA * MOA * Xba;
    const T r4 = bh * Xbh;
    const T r5 = ba * Xba;
    const T r6 = ka * Snd * Xbh;
    const T r7 = saturacion * (MOH + nh * IOH * MNO) * Xbh;
    // Sin Xs no hay materia lenta que hidrolizar: r7 es 0 y el cociente Xnd/Xs no existe.
    const T r8 = conmutacion(r7 * Xnd, Xs);

    // Estequiometría
    R[0] = r7 - (r1 + r2) / yh;
    R[1] = k.unoMenosFp * (r4 + r5) - r7;
    R[2] = r1 + r2 - r4;
    R[3] = r3 - r5;
    R[4] = fp * (r4 + r5);
    R[5] = k.oxigenoHeterotrofa * r1 - k.oxigenoAutotrofa * r3;
    R[6] = r3 / ya - k.Y * r2;
    R[7] = r6 - ixb * (r1 + r2) - k.amonioAutotrofa * r3;
    R[8] = r8 - r6;
    R[9] = k.nitrogenoDecaimiento * (r4 + r5) - r8;
    R[10] = ichsnhx * r6 - k.alcalinidadR1 * r1 - k.alcalinidadR2 * r2 - k.alcalinidadR3 * r3;
}

constantesASM1 prepararConstantesASM1(const double* p) {
    constantesASM1 k;
    for (int i = 0; i < 24; ++i)
        k.p[i] = p[i];
    const double yh = p[15], fp = p[16], ya = p[17], ixb = p[18], ixp = p[19], icodno3 = p[20],
                 ino3n2 = p[21], ichsnhx = p[22], ichsnox = p[23];
    // Las mismas operaciones, en el mismo orden, que escritas dentro de cada paso: los
    // resultados no cambian en un solo bit.
    k.Y = (1 - yh) / (ino3n2 * yh);
    k.unoMenosFp = 1 - fp;
    k.oxigenoHeterotrofa = -((1 - yh) / yh);
    k.oxigenoAutotrofa = (-icodno3 - ya) / ya;
    k.amonioAutotrofa = 1 / ya + ixb;
    k.nitrogenoDecaimiento = ixb - fp * ixp;
    k.alcalinidadR1 = ixb * ichsnhx;
    k.alcalinidadR2 = k.Y * ichsnox + ixb * ichsnhx;
    k.alcalinidadR3 = (1 / ya + ixb) * ichsnhx - ichsnox / ya;
    return k;
}

// Lotes de zonas del ancho de los registros de cada procesador: cuatro en AVX2 y dos en SSE2.
// Con registros más anchos que los del procesador el compilador guarda cada lote en memoria en
// cada operación.
typedef double lote4 __attribute__((vector_size(32)));
typedef double lote2 __attribute__((vector_size(16)));

// Trasponen W x W números en registros: f[i][j] pasa a f[j][i]. Solo mueven números: primero
// dentro de cada par de elementos y después por pares. __builtin_shufflevector lo entienden g++
// (desde la versión 12) y clang.
__attribute__((always_inline)) inline void trasponer(lote2 f[2]) {
    const lote2 a = f[0], b = f[1];
    f[0] = __builtin_shufflevector(a, b, 0, 2);
    f[1] = __builtin_shufflevector(a, b, 1, 3);
}
__attribute__((always_inline)) inline void trasponer(lote4 f[4]) {
    const lote4 t0 = __builtin_shufflevector(f[0], f[1], 0, 4, 2, 6),
                t1 = __builtin_shufflevector(f[0], f[1], 1, 5, 3, 7);
    const lote4 t2 = __builtin_shufflevector(f[2], f[3], 0, 4, 2, 6),
                t3 = __builtin_shufflevector(f[2], f[3], 1, 5, 3, 7);
    f[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    f[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    f[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    f[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// Las zonas van de W en W, una por elemento de cada registro. Cada columna se lee y se escribe
// en registros enteros y se traspone en ellos por bloques de W componentes. Los huecos del
// último lote repiten la primera zona: números reales, resultado descartado. Escribir cada
// columna de R con registros enteros deja al recorrido leerla enseguida: leer un registro
// escrito número a número espera a que los números lleguen a la memoria.
template <typename L>
__attribute__((always_inline)) inline void
velocidadesPorLotes(const constantesASM1& k, const double* estado, const int* zonas, int nZonas,
                    double* R) {
    constexpr int W = sizeof(L) / sizeof(double), n = columnaVelocidades;
    for (int primera = 0; primera < nZonas; primera += W) {
        L x[n], r[n];
        for (int i = 0; i < W; ++i) {
            const int z = primera + i < nZonas ? zonas[primera + i] : zonas[primera];
            for (int b = 0; b < n; b += W)
                std::memcpy(&x[b + i], estado + n * z + b, sizeof(L));
        }
        for (int b = 0; b < n; b += W)
            trasponer(x + b);
        velocidadesASM1(k, x, r);
        for (int c = nComponentes - 2; c < n; ++c)
            r[c] = L{};
        for (int b = 0; b < n; b += W)
            trasponer(r + b);
        const int enLote = nZonas - primera < W ? nZonas - primera : W;
        for (int i = 0; i < enLote; ++i)
            for (int b = 0; b < n; b += W)
                std::memcpy(R + n * (primera + i) + b, &r[b + i], sizeof(L));
    }
}

static void velocidadesSSE2(const constantesASM1& k, const double* estado, const int* zonas,
                            int nZonas, double* R) {
    velocidadesPorLotes<lote2>(k, estado, zonas, nZonas, R);
}

#if VERSIONES_POR_PROCESADOR
__attribute__((target("avx2"))) static void velocidadesAVX2(const constantesASM1& k,
                                                            const double* estado, const int* zonas,
                                                            int nZonas, double* R) {
    velocidadesPorLotes<lote4>(k, estado, zonas, nZonas, R);
}
#endif

velocidadesZonas elegirVelocidadesZonas() {
#if VERSIONES_POR_PROCESADOR
    return segunProcesador(velocidadesAVX2, velocidadesSSE2);
#else
    return velocidadesSSE2;
#endif
}

matriz pasoZonaASM1(const double& caudal, const double& volumen, const matriz& parametros,
                    const matriz& entrada, const matriz& estado, const int& dt, const double& csg,
                    const int& tipoCsg, double& oxigenoAportado, const double& csat) {
    double R[nComponentes];
    velocidadesASM1(prepararConstantesASM1(parametros.data()), estado.data(), R);
    R[11] = 0;
    R[12] = 0;
    matriz salida(nComponentes, 1);
    avanzarZonaASM1(R, caudal, volumen, entrada.data(), estado.data(), dt, csg, tipoCsg,
                    oxigenoAportado, csat, salida.data());
    return salida;
}
