// Velocidades ASM1 y paso de Euler de una zona, comparados con la matriz de Petersen escrita
// aparte (una fila por proceso, una columna por componente).
#include "modeloPlanta.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct caso {
    modeloPlanta m;
    matriz estado{13, 1};
    matriz entrada{13, 1};
    caso() {
        valoresPorDefecto(m);
        estado << 12, 60, 1500, 80, 1300, 1.2, 6, 4, 0.7, 5, 95, 22, 340;
        entrada << 40, 90, 700, 30, 600, 0.3, 3, 12, 2, 3, 110, 21, 200;
    }
};

// Velocidades de proceso de los ocho procesos ASM1, por segundo.
std::array<double, 8> velocidades(const modeloPlanta& m, const matriz& x) {
    const double d = 86400;
    const double Ss = x(0), Xs = x(1), Xbh = x(2), Xba = x(3), So = x(5), Sno = x(6), Snh = x(7),
                 Snd = x(8), Xnd = x(9);
    const double aerobio = So / (m.koh + So), anoxico = m.koh / (m.koh + So);
    const double nitrato = Sno / (m.kno + Sno);
    const double hidrolisis = m.kh / d * (Xs / Xbh) / (m.kx + Xs / Xbh + 1e-6 / Xbh);
    std::array<double, 8> r;
    r[0] = m.muh / d * Ss / (m.ks + Ss) * aerobio * Snh / (m.knhh + Snh) * Xbh;
    r[1] = m.muh / d * Ss / (m.ks + Ss) * anoxico * nitrato * Snh / (m.knhh + Snh) * m.ng * Xbh;
    r[2] = m.mua / d * Snh / (m.knh + Snh) * So / (m.koa + So) * Xba;
    r[3] = m.bh / d * Xbh;
    r[4] = m.ba / d * Xba;
    r[5] = m.ka / d * Snd * Xbh;
    r[6] = hidrolisis * (aerobio + m.nh * anoxico * nitrato) * Xbh;
    r[7] = Xs == 0 ? 0 : r[6] * Xnd / Xs;
    return r;
}

// Matriz estequiométrica 8 x 13 del modelo.
Eigen::Matrix<double, 8, 13> petersen(const modeloPlanta& m) {
    Eigen::Matrix<double, 8, 13> s = Eigen::Matrix<double, 8, 13>::Zero();
    const double yh = m.yh, ya = m.ya, ixb = m.ixb, fp = m.fp;
    const double anox = (1 - yh) / (m.ino3n2 * yh);
    // Ss Xs Xbh Xba Xp So Sno Snh Snd Xnd Salk
    s.row(0).head(11) << -1 / yh, 0, 1, 0, 0, -(1 - yh) / yh, 0, -ixb, 0, 0, -ixb * m.ichsnhx;
    s.row(1).head(11) << -1 / yh, 0, 1, 0, 0, 0, -anox, -ixb, 0, 0,
        -(anox * m.ichsnox + ixb * m.ichsnhx);
    s.row(2).head(11) << 0, 0, 0, 1, 0, -(-m.icodno3 - ya) / ya, 1 / ya, -ixb - 1 / ya, 0, 0,
        -((1 / ya + ixb) * m.ichsnhx - m.ichsnox / ya);
    s.row(3).head(11) << 0, 1 - fp, -1, 0, fp, 0, 0, 0, 0, ixb - fp * m.ixp, 0;
    s.row(4).head(11) << 0, 1 - fp, 0, -1, fp, 0, 0, 0, 0, ixb - fp * m.ixp, 0;
    s.row(5).head(11) << 0, 0, 0, 0, 0, 0, 0, 1, -1, 0, m.ichsnhx;
    s.row(6).head(11) << 1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0;
    s.row(7).head(11) << 0, 0, 0, 0, 0, 0, 0, 0, 1, -1, 0;
    return s;
}

matriz reacciones(const modeloPlanta& m, const matriz& x) {
    const auto r = velocidades(m, x);
    Eigen::Matrix<double, 8, 1> rv;
    for (int i = 0; i < 8; ++i)
        rv(i) = r[i];
    return petersen(m).transpose() * rv;
}

void esperarCerca(const matriz& a, const matriz& b, double rel) {
    ASSERT_EQ(a.rows(), b.rows());
    for (int i = 0; i < a.rows(); ++i)
        EXPECT_NEAR(a(i), b(i), rel * (std::abs(b(i)) + 1e-12)) << "componente " << i;
}

TEST(pasoZonaASM1, reactorDiscontinuoSinAireacionSigueLaMatrizDePetersen) {
    caso k;
    double oxigeno = -1;
    const matriz nuevo =
        pasoZonaASM1(0.0, 100.0, k.m.parametros, k.entrada, k.estado, 5, 0.0, 0, oxigeno, k.m.csat);
    EXPECT_EQ(oxigeno, 0);
    const matriz esperado = k.estado + 5 * reacciones(k.m, k.estado);
    esperarCerca(nuevo, esperado, 1e-12);
}

TEST(pasoZonaASM1, terminoHidraulicoDeMezclaCompleta) {
    caso k;
    const double Q = 0.004, V = 120;
    double oxigeno = 0;
    const matriz nuevo =
        pasoZonaASM1(Q, V, k.m.parametros, k.entrada, k.estado, 7, 0.0, 1, oxigeno, k.m.csat);
    const matriz esperado =
        k.estado + 7 * (reacciones(k.m, k.estado) + (k.entrada - k.estado) * Q / V);
    esperarCerca(nuevo, esperado, 1e-12);
}

// Los inertes (Si, Xi) sólo cambian por transporte: con la entrada igual al estado no cambian.
TEST(pasoZonaASM1, inertesSoloPorTransporte) {
    caso k;
    const struct {
        const char* nombre;
        bool entradaIgualAlEstado;
        double Q, V;
        int dt;
        double csg;
        int tipoCsg;
    } casos[] = {
        {"entrada distinta, kLa", false, 0.004, 120, 7, 0.0, 1},
        {"entrada igual al estado, consigna", true, 0.01, 50, 5, 2.0, 0},
    };
    for (const auto& c : casos) {
        const matriz& entrada = c.entradaIgualAlEstado ? k.estado : k.entrada;
        double oxigeno = 0;
        const matriz nuevo = pasoZonaASM1(c.Q, c.V, k.m.parametros, entrada, k.estado, c.dt, c.csg,
                                          c.tipoCsg, oxigeno, k.m.csat);
        for (int i : {11, 12})
            EXPECT_DOUBLE_EQ(nuevo(i), k.estado(i) + c.dt * (entrada(i) - k.estado(i)) * c.Q / c.V)
                << c.nombre << ", componente " << i;
    }
}

TEST(pasoZonaASM1, consignaDeOxigenoExacta) {
    caso k;
    const double Q = 0.003, V = 90;
    for (double soInicial : {0.0, 1.2, 7.5}) {
        k.estado(5) = soInicial;
        double oxigeno = 0;
        const matriz nuevo =
            pasoZonaASM1(Q, V, k.m.parametros, k.entrada, k.estado, 5, 2.0, 0, oxigeno, k.m.csat);
        EXPECT_EQ(nuevo(5), 2.0);
        const double rSo = reacciones(k.m, k.estado)(5);
        EXPECT_NEAR(oxigeno, -(k.entrada(5) - soInicial) * Q / V - rSo, 1e-15);
    }
}

TEST(pasoZonaASM1, klaConSobresaturacionDesorbe) {
    caso k;
    k.estado(5) = 10.5; // por encima de csat = 9
    const double Q = 0.002, V = 80, kla = 4.0;
    double oxigeno = 0;
    const matriz nuevo =
        pasoZonaASM1(Q, V, k.m.parametros, k.entrada, k.estado, 5, kla, 1, oxigeno, k.m.csat);
    EXPECT_DOUBLE_EQ(oxigeno, kla / 3600 * (9.0 - 10.5));
    EXPECT_LT(oxigeno, 0);
    const double rSo = reacciones(k.m, k.estado)(5);
    EXPECT_NEAR(nuevo(5), 10.5 + 5 * (rSo + oxigeno + (k.entrada(5) - 10.5) * Q / V), 1e-12);
}

TEST(pasoZonaASM1, zonaSinAireacionEnAmbosModos) {
    caso k;
    for (int modo : {0, 1}) {
        double oxigeno = 99;
        const matriz nuevo = pasoZonaASM1(0.002, 80, k.m.parametros, k.entrada, k.estado, 5, 0.0,
                                          modo, oxigeno, k.m.csat);
        EXPECT_EQ(oxigeno, 0);
        const double rSo = reacciones(k.m, k.estado)(5);
        EXPECT_NEAR(nuevo(5), k.estado(5) + 5 * (rSo + (k.entrada(5) - k.estado(5)) * 0.002 / 80),
                    1e-12);
    }
}

TEST(pasoZonaASM1, sinSustratoLentoNoHayHidrolisis) {
    caso k;
    k.estado(1) = 0; // Xs
    k.estado(2) = 0; // Xbh
    double oxigeno = 0;
    const matriz nuevo =
        pasoZonaASM1(0.0, 100, k.m.parametros, k.entrada, k.estado, 5, 0.0, 0, oxigeno, k.m.csat);
    ASSERT_TRUE(nuevo.allFinite());
    // Sin biomasa heterótrofa ni Xs: Xnd solo cambia por la muerte de autótrofos.
    const double r5 = k.m.parametros(12) * k.estado(3);
    EXPECT_NEAR(nuevo(9), k.estado(9) + 5 * (k.m.ixb - k.m.fp * k.m.ixp) * r5, 1e-15);
}

TEST(pasoZonaASM1, xsNuloConBiomasaDaValoresFinitos) {
    caso k;
    k.estado(1) = 0;
    double oxigeno = 0;
    const matriz nuevo =
        pasoZonaASM1(0.0, 100, k.m.parametros, k.entrada, k.estado, 5, 0.0, 0, oxigeno, k.m.csat);
    ASSERT_TRUE(nuevo.allFinite());
    esperarCerca(nuevo, k.estado + 5 * reacciones(k.m, k.estado), 1e-12);
}

// Con los parámetros por defecto la fila de alcalinidad reproduce la del modelo de referencia
// (en moles: 1/14 por g de N): -ixb/14, (1-yh)/(14·2.857·yh) - ixb/14, -ixb/14 - 1/(7·ya), +1/14.
TEST(pasoZonaASM1, filaDeAlcalinidadDelModeloDeReferencia) {
    caso k;
    const auto r = velocidades(k.m, k.estado);
    const double ixb = k.m.ixb, yh = k.m.yh, ya = k.m.ya;
    const double referencia = -ixb / 14 * r[0] + ((1 - yh) / (14 * 2.857 * yh) - ixb / 14) * r[1] +
                              (-ixb / 14 - 1 / (7 * ya)) * r[2] + r[5] / 14;
    double oxigeno = 0;
    const matriz nuevo =
        pasoZonaASM1(0.0, 100, k.m.parametros, k.entrada, k.estado, 1, 0.0, 0, oxigeno, k.m.csat);
    const double rAlk = nuevo(10) - k.estado(10);
    // ichsnhx = 0.071 y ichsnox = -0.07143 redondean 1/14: la diferencia relativa es < 1 %.
    EXPECT_NEAR(rAlk, referencia, 0.01 * std::abs(referencia));
    EXPECT_NE(rAlk, 0);
}

// Una función de conmutación con denominador 0 (constante de semisaturación y concentración
// nulas) no tiene sustrato: su proceso aporta 0 y el paso sigue siendo finito. Una constante 0
// con concentración positiva es legal y satura (vale 1).
TEST(pasoZonaASM1, conmutacionConDenominadorNulo) {
    struct casoNulo {
        const char* nombre;
        double modeloPlanta::*constante;
        int componente;
        bool creceHeterotrofa; // r1 o r2 siguen vivos
        bool creceAutotrofa;   // r3 sigue vivo
    };
    const casoNulo casos[] = {
        {"ks", &modeloPlanta::ks, 0, false, true},
        {"knhh", &modeloPlanta::knhh, 7, false, false}, // sin Snh tampoco crece la autótrofa
        {"knh", &modeloPlanta::knh, 7, false, false},
        {"koh", &modeloPlanta::koh, 5, false, false}, // sin So ni koh: MOH = IOH = 0, MOA = 0
        {"kno", &modeloPlanta::kno, 6, true, true},
        {"koa", &modeloPlanta::koa, 5, true, false},
    };
    for (const casoNulo& c : casos) {
        SCOPED_TRACE(c.nombre);
        caso k;
        k.m.*c.constante = 0;
        construirParametros(k.m);
        k.estado(c.componente) = 0;
        double oxigeno = 1;
        // Sin caudal el paso es solo reacción: el crecimiento se ve en Xbh y Xba.
        const matriz nuevo = pasoZonaASM1(0.0, 100.0, k.m.parametros, k.entrada, k.estado, 5, 0.0,
                                          0, oxigeno, k.m.csat);
        ASSERT_TRUE(nuevo.allFinite());
        EXPECT_EQ(oxigeno, 0);
        const double* p = k.m.parametros.data();
        const double soloDecaeH = k.estado(2) + 5 * (-p[11] * k.estado(2));
        const double soloDecaeA = k.estado(3) + 5 * (-p[12] * k.estado(3));
        if (c.creceHeterotrofa)
            EXPECT_GT(nuevo(2), soloDecaeH);
        else
            EXPECT_DOUBLE_EQ(nuevo(2), soloDecaeH);
        if (c.creceAutotrofa)
            EXPECT_GT(nuevo(3), soloDecaeA);
        else
            EXPECT_DOUBLE_EQ(nuevo(3), soloDecaeA);
    }

    // knhh = 0 con amonio presente: la heterótrofa crece sin límite por nutriente.
    caso k;
    k.m.knhh = 0;
    construirParametros(k.m);
    double oxigeno = 0;
    const matriz nuevo =
        pasoZonaASM1(0.0, 100.0, k.m.parametros, k.entrada, k.estado, 5, 0.0, 0, oxigeno, k.m.csat);
    ASSERT_TRUE(nuevo.allFinite());
    EXPECT_GT(nuevo(2), k.estado(2) + 5 * (-k.m.parametros(11) * k.estado(2)));
}

} // namespace
