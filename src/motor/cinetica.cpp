// Velocidades de proceso ASM1 y paso de Euler explícito de una zona de reactor.
#include "pasoZona.h"

#include <cstring>

// Función de conmutación K/(K+S) o S/(K+S). Con el denominador 0 (constante y concentración
// nulas) no hay sustrato ni proceso: aporta 0 en lugar de 0/0. `T` es un número o un registro de
// varias zonas; en un registro cada elemento se divide y se elige por separado, con las mismas
// operaciones que un número solo.
template <typename N, typename T> static inline T conmutacion(N numerador, T denominador) {
    const T cociente = numerador / denominador;
    return denominador == T{} ? T{} : cociente;
}

// Velocidades netas de reacción R[0..10] (Si y Xi no reaccionan) a partir del estado x[0..12].
// Las mismas operaciones en el mismo orden para un número que para cada elemento de un
// registro: los resultados no dependen de cuántas zonas se calculan juntas.
template <typename T>
static inline void velocidadesASM1(const constantesASM1& k, const T* x, T* R) {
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

// Ocho zonas por registro: un registro de AVX-512, dos de AVX2 o cuatro de SSE2.
constexpr int zonasPorLote = 8;
typedef double lote __attribute__((vector_size(8 * zonasPorLote)));
typedef long long indicesLote __attribute__((vector_size(8 * zonasPorLote)));
static_assert(columnaVelocidades == 2 * zonasPorLote, "una columna son dos lotes");

// Traspone 8 x 8 números en registros: f[i][j] pasa a f[j][i]. Solo mueve números.
static inline void trasponer(lote f[zonasPorLote]) {
    const indicesLote pares = {0, 8, 2, 10, 4, 12, 6, 14}, impares = {1, 9, 3, 11, 5, 13, 7, 15};
    const indicesLote bajos2 = {0, 1, 8, 9, 4, 5, 12, 13}, altos2 = {2, 3, 10, 11, 6, 7, 14, 15};
    const indicesLote bajos4 = {0, 1, 2, 3, 8, 9, 10, 11}, altos4 = {4, 5, 6, 7, 12, 13, 14, 15};
    lote t[zonasPorLote], u[zonasPorLote];
    for (int i = 0; i < zonasPorLote; i += 2) {
        t[i] = __builtin_shuffle(f[i], f[i + 1], pares);
        t[i + 1] = __builtin_shuffle(f[i], f[i + 1], impares);
    }
    for (int i : {0, 1, 4, 5}) {
        u[i] = __builtin_shuffle(t[i], t[i + 2], bajos2);
        u[i + 2] = __builtin_shuffle(t[i], t[i + 2], altos2);
    }
    for (int i = 0; i < 4; ++i) {
        f[i] = __builtin_shuffle(u[i], u[i + 4], bajos4);
        f[i + 4] = __builtin_shuffle(u[i], u[i + 4], altos4);
    }
}

ELEGIR_SEGUN_PROCESADOR void velocidadesZonasASM1(const constantesASM1& k, const double* estado,
                                                  const int* zonas, int nZonas, double* R) {
    for (int primera = 0; primera < nZonas; primera += zonasPorLote) {
        // Cada columna se lee y se escribe en dos registros y se traspone en ellos: las zonas
        // pasan a los elementos de cada registro. Los huecos del último lote repiten la primera
        // zona: números reales, resultado descartado.
        lote x[2 * zonasPorLote], r[2 * zonasPorLote];
        for (int i = 0; i < zonasPorLote; ++i) {
            const int z = primera + i < nZonas ? zonas[primera + i] : zonas[primera];
            const double* columna = estado + columnaVelocidades * z;
            std::memcpy(&x[i], columna, sizeof(lote));
            std::memcpy(&x[zonasPorLote + i], columna + zonasPorLote, sizeof(lote));
        }
        trasponer(x);
        trasponer(x + zonasPorLote);
        velocidadesASM1(k, x, r);
        for (int c = nComponentes - 2; c < 2 * zonasPorLote; ++c)
            r[c] = lote{};
        trasponer(r);
        trasponer(r + zonasPorLote);
        // Cada columna se escribe con registros enteros: el recorrido la lee así enseguida, y
        // leer un registro escrito número a número espera a que lleguen a la memoria.
        const int enLote = nZonas - primera < zonasPorLote ? nZonas - primera : zonasPorLote;
        for (int i = 0; i < enLote; ++i) {
            double* Rz = R + columnaVelocidades * (primera + i);
            std::memcpy(Rz, &r[i], sizeof(lote));
            std::memcpy(Rz + zonasPorLote, &r[zonasPorLote + i], sizeof(lote));
        }
    }
}

void pasoZonaASM1Preparado(const constantesASM1& k, double caudal, double volumen,
                           const double* entrada, const double* estado, int dt, double csg,
                           int tipoCsg, double& oxigenoAportado, double csat, double* salida) {
    double R[nComponentes];
    velocidadesASM1(k, estado, R);
    R[11] = 0;
    R[12] = 0;
    avanzarZonaASM1(R, caudal, volumen, entrada, estado, dt, csg, tipoCsg, oxigenoAportado, csat,
                    salida);
}

void pasoZonaASM1Nucleo(double caudal, double volumen, const double* p, const double* entrada,
                        const double* estado, int dt, double csg, int tipoCsg,
                        double& oxigenoAportado, double csat, double* salida) {
    pasoZonaASM1Preparado(prepararConstantesASM1(p), caudal, volumen, entrada, estado, dt, csg,
                          tipoCsg, oxigenoAportado, csat, salida);
}

matriz pasoZonaASM1(const double& caudal, const double& volumen, const matriz& parametros,
                    const matriz& entrada, const matriz& estado, const int& dt, const double& csg,
                    const int& tipoCsg, double& oxigenoAportado, const double& csat) {
    matriz salida(nComponentes, 1);
    pasoZonaASM1Nucleo(caudal, volumen, parametros.data(), entrada.data(), estado.data(), dt, csg,
                       tipoCsg, oxigenoAportado, csat, salida.data());
    return salida;
}
