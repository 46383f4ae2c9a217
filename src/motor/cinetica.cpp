// Velocidades de proceso ASM1 y paso de Euler explícito de una zona de reactor.
#include "modeloPlanta.h"

// Función de conmutación K/(K+S) o S/(K+S). Con el denominador 0 (constante y concentración
// nulas) no hay sustrato ni proceso: aporta 0 en lugar de 0/0.
// En x86-64 el paso se compila también con AVX2 y el cargador elige la versión del procesador:
// las divisiones van de cuatro en cuatro. AVX2 no trae FMA y la compilación ISO no contrae
// operaciones, así que las dos versiones dan los mismos números.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ELEGIR_SEGUN_PROCESADOR __attribute__((target_clones("avx2", "default")))
#else
#define ELEGIR_SEGUN_PROCESADOR
#endif

// Dos números en un registro; las operaciones se hacen elemento a elemento.
typedef double par __attribute__((vector_size(16)));

static inline par conmutacion2(par numerador, par denominador) {
    const par cociente = numerador / denominador;
    return denominador == par{0, 0} ? par{0, 0} : cociente;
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

ELEGIR_SEGUN_PROCESADOR void pasoZonaASM1Preparado(const constantesASM1& k, double caudal,
                                                   double volumen, const double* entrada,
                                                   const double* estado, int dt, double csg,
                                                   int tipoCsg, double& oxigenoAportado,
                                                   double csat, double* salida) {
    const double* p = k.p;
    const double muh = p[0], mua = p[1], ks = p[2], koh = p[3], knhh = p[4], knh = p[5], kno = p[6],
                 ka = p[7], kh = p[8], kx = p[9], koa = p[10], bh = p[11], ba = p[12], ng = p[13],
                 nh = p[14], yh = p[15], fp = p[16], ya = p[17], ixb = p[18], ichsnhx = p[22];

    // Todo se lee antes de escribir: `salida` puede ser el propio estado.
    const double Ss = estado[0], Xs = estado[1], Xbh = estado[2], Xba = estado[3], Xp = estado[4],
                 So = estado[5], Sno = estado[6], Snh = estado[7], Snd = estado[8], Xnd = estado[9],
                 Salk = estado[10], Si = estado[11], Xi = estado[12];

    // Funciones de conmutación, de dos en dos: cada división de un par da exactamente lo
    // mismo que sola, y el par cuesta lo que una (la división domina el paso).
    const par c1 = conmutacion2(par{Ss, So}, par{ks + Ss, koh + So});
    const par c2 = conmutacion2(par{koh, Sno}, par{koh + So, kno + Sno});
    const par c3 = conmutacion2(par{Snh, Snh}, par{knhh + Snh, knh + Snh});
    // MOA con el cociente de saturación de la hidrólisis (que lleva su propio 1e-6).
    const par c4 = par{So, kh * Xs} / par{koa + So, kx * Xbh + 0.000001 + Xs};
    const double MS = c1[0], MOH = c1[1], IOH = c2[0], MNO = c2[1], MNHH = c3[0], MNHA = c3[1];
    const double MOA = (koa + So == 0) ? 0.0 : c4[0];

    // Velocidades de proceso, g/(m3·s)
    const double r1 = muh * MS * MOH * MNHH * Xbh;
    const double r2 = muh * MS * IOH * MNO * MNHH * ng * Xbh;
    const double r3 = mua * MNHA * MOA * Xba;
    const double r4 = bh * Xbh;
    const double r5 = ba * Xba;
    const double r6 = ka * Snd * Xbh;
    const double r7 = c4[1] * (MOH + nh * IOH * MNO) * Xbh;
    // Sin Xs no hay materia lenta que hidrolizar: r7 es 0 y el cociente Xnd/Xs no existe.
    const double r8 = (Xs != 0) ? r7 * Xnd / Xs : 0.0;

    // Estequiometría
    const double Y = k.Y;
    double R[nComponentes];
    const par crecimiento = par{r1 + r2, r3} / par{yh, ya};
    R[0] = r7 - crecimiento[0];
    R[1] = k.unoMenosFp * (r4 + r5) - r7;
    R[2] = r1 + r2 - r4;
    R[3] = r3 - r5;
    R[4] = fp * (r4 + r5);
    R[5] = k.oxigenoHeterotrofa * r1 - k.oxigenoAutotrofa * r3;
    R[6] = crecimiento[1] - Y * r2;
    R[7] = r6 - ixb * (r1 + r2) - k.amonioAutotrofa * r3;
    R[8] = r8 - r6;
    R[9] = k.nitrogenoDecaimiento * (r4 + r5) - r8;
    R[10] = ichsnhx * r6 - k.alcalinidadR1 * r1 - k.alcalinidadR2 * r2 - k.alcalinidadR3 * r3;
    R[11] = 0;
    R[12] = 0;

    const double x[nComponentes] = {Ss, Xs, Xbh, Xba, Xp, So, Sno, Snh, Snd, Xnd, Salk, Si, Xi};
    const double h = static_cast<double>(dt);
    const double Q = caudal, V = volumen;

    double nuevo[nComponentes];
    for (int c = 0; c < nComponentes; ++c)
        nuevo[c] = x[c] + h * (R[c] + (entrada[c] - x[c]) * Q / V);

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
