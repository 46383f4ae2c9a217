// La planta por defecto: unidades, tipos, enlaces, fracciones y estado inicial.
#include "modeloPlanta.h"
#include <gtest/gtest.h>

namespace {

// Builds an n×1 matriz from a literal list, writing the values into rows 0, 1, 2… in the order
// given. The expected columns below can then be written inline, e.g. columna({2}) is a 1×1 matriz
// holding 2.
matriz columna(std::initializer_list<double> v) {
    matriz c(static_cast<int>(v.size()), 1);
    int i = 0;
    for (double x : v)
        c(i++) = x;
    return c;
}

// Each test default-constructs a modeloPlanta and lets valoresPorDefecto fill it. The checks
// therefore cover only what that call sets on a fresh model.
TEST(valoresPorDefecto, plantaDeUnaLineaConDosZonas) {
    modeloPlanta m;
    valoresPorDefecto(m);
    EXPECT_EQ(m.nUnidades, 7);
    EXPECT_EQ(m.nLineas, 1);
    EXPECT_EQ(m.nEnlaces, 2);
    EXPECT_EQ(m.nEnlacesDecantador, 1);
    vectorEntero tipos(7);
    tipos << 2, 1, 1, 3, 4, 4, 4;
    EXPECT_EQ(m.tipoUnidad, tipos);
    EXPECT_EQ(m.primeraZonaLinea, columna({2}));
    EXPECT_EQ(m.vol, columna({0, 91, 128, 0, 0, 0, 0}));
    EXPECT_EQ(m.csg, columna({0, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(m.tipoCsg, vectorEntero::Zero(7));
}

TEST(valoresPorDefecto, tablaDeEnlacesDeOchoFilas) {
    modeloPlanta m;
    valoresPorDefecto(m);
    matriz esperada(8, 3);
    // Read the 24 values as eight triples: 0,1,1 / 1,2,1 / 2,3,1 / 3,1,0.5 / 3,4,0.5 / 5,1,1 /
    // 6,7,1 / 7,1,0.87333. The last three triples are exactly the enlacesFangos rows checked
    // below.
    esperada << 0, 1, 1, 1, 2, 1, 2, 3, 1, 3, 1, 0.5, 3, 4, 0.5, 5, 1, 1, 6, 7, 1, 7, 1, 0.87333;
    EXPECT_EQ(m.tablaEnlaces, esperada);
    matriz fangos(3, 3);
    fangos << 5, 1, 1, 6, 7, 1, 7, 1, 0.87333;
    EXPECT_EQ(m.enlacesFangos, fangos);
}

TEST(valoresPorDefecto, fraccionesDeSalidaYDeFangos) {
    modeloPlanta m;
    valoresPorDefecto(m);
    EXPECT_EQ(m.fraccionSalida, columna({0, 0, 0, 1, 1, 1, 1}));
    // EXPECT_EQ compares doubles exactly, so the complement is written as 1 - 0.85 with the same
    // arithmetic. Likewise the particulate factor for unit 4 is (1 - 0.96) / 0.85 ≈ 0.047, not a
    // rounded literal.
    EXPECT_EQ(m.fraccCaudalFangos, columna({0, 0, 0, 0, 0.85, 1 - 0.85, 0.87333}));
    EXPECT_EQ(m.rendFangos, columna({0, 0, 0, 0, 0.96, 0, 0.96}));
    EXPECT_EQ(m.factorParticulados,
              columna({0, 0, 0, 0, (1 - 0.96) / 0.85, 0.96 / (1 - 0.85), (1 - 0.96) / 0.87333}));
    ASSERT_EQ(m.historiaSequedad.size(), 1u);
    EXPECT_EQ(m.historiaSequedad[0], columna({0, 0, 0, 0, 0.0293, 0, 0.22}));
}

TEST(valoresPorDefecto, influenteParametrosYDecantador) {
    modeloPlanta m;
    valoresPorDefecto(m);
    // Flows are given per day and divided by 86400 seconds. For example, 250 per day becomes about
    // 0.002894 per second.
    EXPECT_EQ(m.qtrat, 250.0 / 86400);
    EXPECT_EQ(m.qrec, 250.0 / 86400);
    EXPECT_EQ(m.qpurg, 5.0 / 86400);
    EXPECT_EQ(m.rendig, 0.995);
    EXPECT_EQ(m.rhoFangos, 1070000);
    EXPECT_EQ(m.tsdq, 0.75);
    EXPECT_EQ(m.dt, 5);
    // With dt = 5 the final time 4320000 (50 days in seconds) is 864000 steps.
    EXPECT_EQ(m.tf, 4320000);
    EXPECT_EQ(m.csat, 9.0);
    ASSERT_EQ(m.historiaInfluente.size(), 1u);
    EXPECT_EQ(m.historiaInfluente[0],
              columna({241.5, 225.7, 21, 0, 0, 0, 0.85, 45.9, 7.2, 6.77, 100, 21, 15.7}));
    matriz p = columna({6 / 86400.0,
                        0.8 / 86400.0,
                        20,
                        0.2,
                        0.05,
                        1,
                        0.5,
                        0.08 / 86400.0,
                        3 / 86400.0,
                        0.03,
                        0.4,
                        0.62 / 86400.0,
                        0.15 / 86400.0,
                        0.8,
                        0.4,
                        0.67,
                        0.08,
                        0.24,
                        0.086,
                        0.06,
                        -4.571,
                        2.857,
                        0.071,
                        -0.07143});
    EXPECT_EQ(m.parametros, p);
    // Los resultados están vacíos hasta la primera ejecución.
    EXPECT_TRUE(m.historiaTiempos.empty());
    EXPECT_TRUE(m.historiaEstados.empty());
}

TEST(valoresPorDefecto, estadoInicialIgualEnTodasLasUnidades) {
    modeloPlanta m;
    valoresPorDefecto(m);
    ASSERT_EQ(m.estadoInicial.rows(), 13);
    ASSERT_EQ(m.estadoInicial.cols(), 7);
    // All 13 rows are expected to be the same in each of the 7 unit columns. The loop reports the
    // failing column through the streamed unit index.
    const matriz c = columna({10, 50, 1300, 70, 1400, 0, 5, 5, 0.5, 4, 100, 20, 350});
    for (int u = 0; u < 7; ++u)
        EXPECT_EQ(m.estadoInicial.col(u), c) << "unidad " << u;
}

// The two flags are cleared before valoresPorDefecto runs. The function then leaves out the three
// sludge-line rows (8 becomes 5), an empty enlacesFangos, and zero recirculation and purge flows.
TEST(valoresPorDefecto, sinLineaDeFangosNiRecirculacion) {
    modeloPlanta m;
    m.retFangos = false;
    m.recPrinc = false;
    valoresPorDefecto(m);
    EXPECT_EQ(m.tablaEnlaces.rows(), 5);
    EXPECT_EQ(m.enlacesFangos.size(), 0);
    EXPECT_EQ(m.qrec, 0);
    EXPECT_EQ(m.qpurg, 0);
}

} // namespace
