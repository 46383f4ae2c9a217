// Balance de caudales, matriz de mezcla y separaciones de la planta.
#include "modeloPlanta.h"
#include "plantaPrueba.h"
#include <gtest/gtest.h>

namespace {

// Flows are kept per second; multiplying by dia turns them into per-day values comparable with
// literals such as the influent of 250.
const double dia = 86400;

TEST(balanceCaudales, plantaPorDefecto) {
    modeloPlanta m = plantaPorDefecto();
    const matriz& Q = m.caudales;
    const double tol = 1e-12;
    // The purge of 5 splits 0.85 to unit 4 and 0.15 to unit 5, and unit 6 receives all of unit 5,
    // so Q(5) and Q(6) match.
    EXPECT_NEAR(Q(4) * dia, 5 * 0.85, tol);
    EXPECT_NEAR(Q(5) * dia, 5 * 0.15, tol);
    EXPECT_NEAR(Q(6) * dia, 5 * 0.15, tol);
    // Al mezclador llegan el influente, el fango recirculado, los dos retornos de la línea de
    // fangos y la recirculación interna (la mitad de la zona 2).
    EXPECT_NEAR(Q(0) * dia, 250 + 250 - 5 + Q(4) * dia + 0.87333 * Q(6) * dia + 0.5 * Q(2) * dia,
                1e-9);
    // Since Q(2) equals Q(0), solving the previous balance gives Q(0) = 495 + 4.25 + 0.87333·0.75
    // + 0.5·Q(0), so Q(0) is twice the rest, about 999.81.
    EXPECT_NEAR(Q(0) * dia, 2 * (495 + 5 * 0.85 + 0.87333 * 5 * 0.15), 1e-9);
    EXPECT_NEAR(Q(1), Q(0), 1e-15);
    EXPECT_NEAR(Q(2), Q(1), 1e-15);
    // Zone 2 sends half its flow back to the mixer and half to the settler, so Q(3) is about
    // 499.905.
    EXPECT_NEAR(Q(3), 0.5 * Q(2), 1e-15);
    // Effluent is what the settler receives minus the external recirculation of 250: about
    // 249.905.
    EXPECT_NEAR(m.caudalEfluente * dia, Q(3) * dia - 250, 1e-9);
    // Lo que entra sale: efluente + torta del deshidratador = influente.
    const double torta = Q(6) * (1 - 0.87333);
    // With a cake of 0.75·(1 − 0.87333) ≈ 0.095, effluent plus cake gives back exactly the
    // influent of 250.
    EXPECT_NEAR((m.caudalEfluente + torta) * dia, 250, 1e-9);
}

TEST(balanceCaudales, laVentanaPrincipalYLaDeConfiguracionCoinciden) {
    modeloPlanta m = plantaPorDefecto();
    const matriz antes = m.historiaCaudales.back();
    // Calling the balance again on an already balanced plant must give the same matrix and must
    // not lengthen the history.
    balanceCaudales(m);
    EXPECT_EQ(m.historiaCaudales.size(), 1u); // sobrescribe, no añade
    EXPECT_EQ(m.historiaCaudales.back(), antes);
    EXPECT_EQ(m.historiaCaudales.back(), m.caudales);
}

TEST(balanceCaudales, sinRecirculacionElDecantadorNoSepara) {
    // The first argument turns off the main recirculation; the second keeps the sludge line.
    modeloPlanta m = plantaPorDefecto(false, true);
    // Only the treated influent enters the mixer, and the settler keeps every component unchanged.
    EXPECT_EQ(m.terminoCaudales(0), m.qtrat);
    EXPECT_EQ(m.terminoCaudales(4), 0);
    EXPECT_EQ(m.terminoCaudales(5), 0);
    EXPECT_EQ(m.caudalEfluente, m.caudales(3));
    EXPECT_EQ(m.separacionDecantador, matriz::Identity(13, 13));
    // Solo lo que ponen los enlaces: la recirculación interna desde la zona 2.
    EXPECT_EQ(m.matrizMezcla(0, 3), 0);
    EXPECT_EQ(m.matrizMezcla(0, 2), 0.5);
}

TEST(balanceCaudales, sinLineaDeFangos) {
    // Without the sludge line, no flow term, flow or mixing coefficient reaches units 4 and 5 from
    // the settler.
    modeloPlanta m = plantaPorDefecto(true, false);
    EXPECT_EQ(m.terminoCaudales(4), 0);
    EXPECT_EQ(m.terminoCaudales(5), 0);
    EXPECT_EQ(m.caudales(4), 0);
    EXPECT_EQ(m.matrizMezcla(4, 3), 0);
    EXPECT_EQ(m.matrizMezcla(5, 3), 0);
}

// La hidráulica de una ejecución con influente dinámico, con la matriz factorizada una vez, da
// lo mismo que rehacer el balance y las matrices a cada nuevo caudal influente, también cuando
// la planta tiene más unidades de las que la resolución trata de una vez.
TEST(hidraulicaEjecucion, igualQueRehacerloTodoACadaCaudal) {
    struct caso {
        const char* nombre;
        bool recPrinc, retFangos;
        int zonasExtra;
    };
    const caso casos[] = {{"por defecto", true, true, 0},
                          {"sin línea de fangos", true, false, 0},
                          {"sin recirculación", false, false, 0},
                          {"doce zonas más", true, true, 12}};
    // Each case is run both with the hidraulicaEjecucion object, prepared once, and with the full
    // rebalance on a copy.
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaPorDefecto(c.recPrinc, c.retFangos);
        if (c.zonasExtra > 0) {
            // Replaces the default plant with a single line of 14 zones, which has 5 units beyond
            // its zones.
            m = plantaUnaLinea(2 + c.zonasExtra);
            ASSERT_EQ(m.nUnidades, 2 + c.zonasExtra + 5);
        }
        // The copy is taken before preparar, so it goes only through the full path of balance and
        // matrices.
        modeloPlanta rehecho = m;
        hidraulicaEjecucion h;
        h.preparar(m);
        // Covers a repeated flow (250 twice), a nearly null one and a large one, so results must
        // not depend on the previous flow.
        for (double q : {250.0, 400.0, 75.5, 1e-3, 250.0, 3000.0}) {
            SCOPED_TRACE(q);
            // The flows are given per day and stored per second.
            m.historiaCaudalInfluente.back() = q / dia;
            rehecho.historiaCaudalInfluente.back() = q / dia;
            h.balanceCaudales(m);
            h.prepararHidraulica(m);
            balanceCaudales(rehecho);
            prepararHidraulica(rehecho, rehecho.historiaCaudales.back(),
                               rehecho.historiaQrec.back(), rehecho.historiaQpurg.back(),
                               rehecho.historiaFraccCaudalFangos.back());
            const double tol = 1e-14;
            EXPECT_TRUE(m.historiaCaudales.back().isApprox(rehecho.historiaCaudales.back(), tol));
            // The tolerance is scaled by the size of the flows, because the effluent is the
            // difference of two large flows.
            EXPECT_NEAR(m.caudalEfluente, rehecho.caudalEfluente, tol * m.caudales.norm());
            // These must match exactly, not just approximately.
            EXPECT_EQ(m.terminoCaudales, rehecho.terminoCaudales);
            EXPECT_EQ(m.matrizCaudales, rehecho.matrizCaudales);
            EXPECT_TRUE(m.matrizMezcla.isApprox(rehecho.matrizMezcla, tol));
            EXPECT_TRUE(m.separacionDecantador.isApprox(rehecho.separacionDecantador, tol));
            EXPECT_EQ(m.entradaExterna, rehecho.entradaExterna);
            ASSERT_EQ(m.matricesSeparacion.size(), rehecho.matricesSeparacion.size());
            for (std::size_t j = 0; j < m.matricesSeparacion.size(); ++j)
                EXPECT_EQ(m.matricesSeparacion[j], rehecho.matricesSeparacion[j]);
        }
        // Las historias no crecen: sólo se sobrescribe la entrada más reciente.
        EXPECT_EQ(m.historiaCaudales.size(), 1u);
    }
}

TEST(prepararHidraulica, mezclaDeLaPlantaPorDefecto) {
    modeloPlanta m = plantaPorDefecto();
    const matriz& Q = m.caudales;
    EXPECT_EQ(m.entradaExterna(0), 1);
    EXPECT_EQ(m.entradaExterna.sum(), 1);
    EXPECT_EQ(m.matrizMezcla(1, 0), 1);
    EXPECT_EQ(m.matrizMezcla(2, 1), 1);
    // Zone 2 splits half to the mixer and half to the settler.
    EXPECT_EQ(m.matrizMezcla(0, 2), 0.5);
    EXPECT_EQ(m.matrizMezcla(3, 2), 0.5);
    EXPECT_EQ(m.matrizMezcla(0, 4), 1);
    EXPECT_EQ(m.matrizMezcla(6, 5), 1);
    // The mixer receives 0.87333 of what leaves the dewaterer.
    EXPECT_EQ(m.matrizMezcla(0, 6), 0.87333);
    // La recirculación externa se asigna (no se suma) como fracción del caudal del decantador.
    EXPECT_EQ(m.matrizMezcla(0, 3), (m.qrec - m.qpurg) / Q(3));
    // The purge is split 0.85 to unit 4 and 0.15 to unit 5, both as fractions of the settler's
    // flow.
    EXPECT_EQ(m.matrizMezcla(4, 3), m.qpurg * 0.85 / Q(3));
    EXPECT_EQ(m.matrizMezcla(5, 3), m.qpurg * (1 - 0.85) / Q(3));
}

TEST(prepararHidraulica, laRecirculacionSobrescribeUnEnlaceDelDecantadorAlMezclador) {
    modeloPlanta m;
    valoresPorDefecto(m);
    // Adds an extra link row so that the recirculation coefficient must replace it rather than add
    // to it.
    m.tablaEnlaces.conservativeResize(m.tablaEnlaces.rows() + 1, 3);
    m.tablaEnlaces.row(m.tablaEnlaces.rows() - 1) << 4, 1, 0.1;
    // The configuration balance, the input histories and the hydraulic preparation are called in
    // that order, the same as in the problem cases.
    balanceCaudalesConfiguracion(m);
    anotarHistoriasEntrada(m);
    prepararHidraulica(m);
    EXPECT_EQ(m.matrizMezcla(0, 3), (m.qrec - m.qpurg) / m.caudales(3));
}

TEST(prepararHidraulica, separacionesDiagonales) {
    modeloPlanta m = plantaPorDefecto();
    const double Qd = m.caudales(3);
    for (int j = 0; j < 13; ++j) {
        const double esperado =
            esParticulado(j) ? Qd * (m.qrec / Qd * (1 - 0.995) + 0.995) / m.qrec : 1.0;
        EXPECT_EQ(m.separacionDecantador(j, j), esperado) << j;
        ASSERT_EQ(m.matricesSeparacion[j].rows(), 13);
        ASSERT_EQ(m.matricesSeparacion[j].cols(), 7);
        // Each component has its own 13×7 matrix, with entries only on its own row, in columns 4
        // to 6.
        for (int u = 4; u < 7; ++u)
            EXPECT_EQ(m.matricesSeparacion[j](j, u),
                      esParticulado(j) ? m.factorParticulados(u) : 1.0);
        // Ninguna otra entrada.
        EXPECT_EQ(m.matricesSeparacion[j].cwiseAbs().sum(),
                  esParticulado(j) ? m.factorParticulados.sum() : 3.0);
    }
    // The settler separation must be purely diagonal.
    EXPECT_EQ((m.separacionDecantador - matriz(m.separacionDecantador.diagonal().asDiagonal()))
                  .cwiseAbs()
                  .maxCoeff(),
              0);
}

// El fango recirculado y el efluente llevan juntos todo lo que entra al decantador.
class balanceDecantador : public ::testing::TestWithParam<double> {};

TEST_P(balanceDecantador, fangoMasEfluenteIgualAEntrada) {
    modeloPlanta m = plantaPorDefecto();
    m.rendig = GetParam();
    prepararHidraulica(m);
    matriz entrada(13, 1);
    // Inlet concentrations to the settler, one for each of the 13 components.
    entrada << 30, 80, 2500, 140, 1800, 2, 6, 3, 1, 6, 90, 21, 600;
    matriz estados = m.estadoInicial;
    // Column 3 holds the settler state: the recirculated sludge, concentrated by the separation.
    estados.col(3) = m.separacionDecantador * entrada;
    m.historiaEstados = {estados};
    // Empty slot that matrizDecantador fills at index 0.
    m.historiaEfluente = {matriz()};
    matrizDecantador(m, 0);
    const double Qd = m.caudales(3);
    for (int j = 0; j < 13; ++j) {
        const double salida = m.qrec * estados(j, 3) + m.caudalEfluente * m.historiaEfluente[0](j);
        // Relative tolerance: the mass balance must hold whatever the component's concentration.
        EXPECT_NEAR(salida, Qd * entrada(j), 1e-12 * Qd * entrada(j)) << j;
        // In the effluent, particulates keep only the fraction not removed; solubles stay as in
        // the inlet.
        if (esParticulado(j))
            EXPECT_NEAR(m.historiaEfluente[0](j), (1 - m.rendig) * entrada(j), 1e-9) << j;
        else
            EXPECT_EQ(m.historiaEfluente[0](j), entrada(j));
    }
}

// Efficiencies of 0 and 1 test both ends.
INSTANTIATE_TEST_SUITE_P(rendimientos, balanceDecantador, ::testing::Values(0.0, 0.5, 0.995, 1.0));

TEST(matrizDecantador, sinRecirculacionElEfluenteEsElDecantador) {
    modeloPlanta m = plantaPorDefecto(false, true);
    m.historiaEstados = {m.estadoInicial};
    m.historiaEfluente = {matriz()};
    matrizDecantador(m, 0);
    // Without recirculation, the effluent equals the settler's column unchanged.
    EXPECT_EQ(m.historiaEfluente[0], m.estadoInicial.col(3));
}

TEST(comprobarHidraulica, plantaPorDefectoSePuedeSimular) {
    modeloPlanta m = plantaPorDefecto();
    // The three versions of the default plant must report no problem.
    EXPECT_FALSE(comprobarHidraulica(m).hay());
    modeloPlanta sinFangos = plantaPorDefecto(true, false);
    EXPECT_FALSE(comprobarHidraulica(sinFangos).hay());
    modeloPlanta sinRecirculacion = plantaPorDefecto(false, false);
    EXPECT_FALSE(comprobarHidraulica(sinRecirculacion).hay());
}

struct casoProblema {
    const char* nombre;
    void (*estropear)(modeloPlanta&);
    tipoProblema esperado;
    // −1 marks problems not tied to a unit.
    int unidad;
};

const casoProblema casosProblema[] = {
    {"volumenNulo", [](modeloPlanta& m) { m.vol(2) = 0; }, tipoProblema::volumenNulo, 2},
    {"recirculacionNula",
     [](modeloPlanta& m) {
         m.qrec = 0;
         m.qpurg = 0;
     },
     tipoProblema::recirculacionNula, -1},
    {"efluenteNulo",
     [](modeloPlanta& m) {
         // Sin línea de fangos se purga más que el influente: no queda efluente.
         m.retFangos = false;
         // Without the sludge line, purging 1.01 times the influent leaves no effluent.
         m.qrec = 2 * m.qtrat;
         m.qpurg = 1.01 * m.qtrat;
     },
     tipoProblema::efluenteNulo, -1},
    {"purgaNulaConLineaDeFangos", [](modeloPlanta& m) { m.qpurg = 0; }, tipoProblema::caudalNulo,
     4},
    // Con la línea de fangos, la sequedad de las purgas divide por (1 - f)(1 - η) ρ: una
    // fracción de 1, un rendimiento de 1 o una densidad nula la dejan sin valor.
    {"espesadorConRendimientoUno",
     [](modeloPlanta& m) {
         // The particulate factors for units 4 and 5 are kept consistent with an efficiency of 1
         // in unit 4.
         m.rendFangos(4) = 1;
         m.factorParticulados(4) = (1 - 1.0) / 0.85;
         m.factorParticulados(5) = 1 / (1 - 0.85);
     },
     tipoProblema::sequedadIndefinida, 4},
    {"deshidratadorSinEscurrido",
     [](modeloPlanta& m) {
         m.fraccCaudalFangos(6) = 0;
         // A fraction of 0 makes the factor a division by zero, and the link table is changed to
         // match.
         m.factorParticulados(6) = (1 - 0.96) / 0.0;
         m.tablaEnlaces(7, 2) = 0;
     },
     tipoProblema::sequedadIndefinida, 6},
    {"deshidratadorTodoEscurrido",
     [](modeloPlanta& m) {
         m.fraccCaudalFangos(6) = 1;
         m.factorParticulados(6) = (1 - 0.96) / 1.0;
         m.tablaEnlaces(7, 2) = 1;
     },
     tipoProblema::sequedadIndefinida, 6},
    {"densidadDelFangoNula", [](modeloPlanta& m) { m.rhoFangos = 0; },
     tipoProblema::sequedadIndefinida, 4},
    {"circuitoCerradoSinSalida",
     [](modeloPlanta& m) {
         // Toda la salida de la zona 2 vuelve al mezclador: nada llega al decantador.
         m.tablaEnlaces(3, 2) = 1.0;
         m.tablaEnlaces(4, 2) = 0.0;
     },
     tipoProblema::balanceSingular, -1},
};

class problemasDeHidraulica : public ::testing::TestWithParam<casoProblema> {};

// The damage is applied before the configuration balance, so the bad values carry through to the
// preparation that the check inspects.
TEST_P(problemasDeHidraulica, seDetectanAntesDeSimular) {
    modeloPlanta m;
    valoresPorDefecto(m);
    GetParam().estropear(m);
    balanceCaudalesConfiguracion(m);
    anotarHistoriasEntrada(m);
    prepararHidraulica(m);
    const problemaSimulacion p = comprobarHidraulica(m);
    EXPECT_EQ(p.tipo, GetParam().esperado);
    EXPECT_EQ(p.unidad, GetParam().unidad);
    // Every problem type must have a non-empty message.
    EXPECT_FALSE(textoProblema(p).empty());
}

INSTANTIATE_TEST_SUITE_P(casos, problemasDeHidraulica, ::testing::ValuesIn(casosProblema),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(comprobarHidraulica, sinLineaDeFangosSusValoresNoImportan) {
    modeloPlanta m = plantaPorDefecto(true, false);
    // Values that would be invalid with the sludge line are ignored when it is turned off.
    m.rendFangos(4) = 1;
    m.rhoFangos = 0;
    EXPECT_FALSE(comprobarHidraulica(m).hay());
}

TEST(textoProblema, nombraLaUnidadAfectada) {
    problemaSimulacion p{tipoProblema::caudalNulo, 3, 7};
    EXPECT_EQ(textoProblema(p), "No llega caudal al decantador.\nRevise los enlaces y los caudales "
                                "de la configuración del reactor antes de calcular.");
    p.unidad = 2;
    // For another unit, the message names the zone instead of the settler.
    EXPECT_NE(textoProblema(p).find("a la zona 2"), std::string::npos);
    p = {tipoProblema::sequedadIndefinida, 6, 7};
    EXPECT_EQ(textoProblema(p),
              "No se puede calcular la sequedad de la purga del deshidratador.\nSu fracción de "
              "caudal debe ser mayor que 0 y menor que 1, su rendimiento menor que 1 y la "
              "densidad del fango mayor que 0.");
    p.unidad = 4;
    // For unit 4, the message names the thickener's purge instead of the dewaterer's.
    EXPECT_NE(textoProblema(p).find("purga del espesador."), std::string::npos);
}

} // namespace
