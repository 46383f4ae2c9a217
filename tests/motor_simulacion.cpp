// Bucle temporal: instantáneas, continuación, parada, reinicio, línea de fangos y balance de
// masa de los inertes; y la versión rápida frente a la transcripción literal del algoritmo.
#include "modeloPlanta.h"
#include "plantaPrueba.h"
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Interfaz de prueba: tiempos fijos y registro de lo que pide el bucle.
struct interfazPrueba : interfazSimulacion {
    int dt, tf;
    int progresos = 0;
    int finalizada = -1, paradaEn = -1;
    int finales = 0;
    std::function<void()> alProcesar;
    interfazPrueba(int dt_, int tf_) : dt(dt_), tf(tf_) {}
    void entregarTiempos(int* d, int* f) override {
        *d = dt;
        *f = tf;
    }
    void actualizarProgreso(const int&) override { ++progresos; }
    void procesarEventos() override {
        if (alProcesar)
            alProcesar();
    }
    void simulacionFinalizada(int t) override { finalizada = t; }
    void simulacionParada(int t) override { paradaEn = t; }
    void finEjecucion() override { ++finales; }
};

std::size_t tamanoHistorias(const modeloPlanta& m) {
    const std::size_t k = m.historiaTiempos.size();
    EXPECT_EQ(m.historiaEstados.size(), k);
    EXPECT_EQ(m.historiaOUR.size(), k);
    EXPECT_EQ(m.historiaEfluente.size(), k);
    EXPECT_EQ(m.historiaDqoSslm.size(), k);
    EXPECT_EQ(m.historiaDqoSslmEfluente.size(), k);
    EXPECT_EQ(m.historiaDqoSslmInfluente.size(), k);
    EXPECT_EQ(m.historiaInfluente.size(), k);
    EXPECT_EQ(m.historiaCaudales.size(), k);
    EXPECT_EQ(m.historiaCaudalInfluente.size(), k);
    EXPECT_EQ(m.historiaQrec.size(), k);
    EXPECT_EQ(m.historiaQpurg.size(), k);
    EXPECT_EQ(m.historiaFraccionSalida.size(), k);
    EXPECT_EQ(m.historiaFraccCaudalFangos.size(), k);
    EXPECT_EQ(m.historiaSequedad.size(), k);
    return k;
}

TEST(simulacion, ejecucionPorDefectoDeCincuentaDias) {
    modeloPlanta m = plantaPorDefecto();
    interfazPrueba ui(5, 4320000);
    EXPECT_FALSE(ejecutarSimulacion(m, ui).hay());
    EXPECT_EQ(m.nPasos, 864000);
    ASSERT_EQ(tamanoHistorias(m), 36001u);
    EXPECT_EQ(m.historiaTiempos.front(), 0);
    EXPECT_EQ(m.historiaTiempos[1], 120);
    EXPECT_EQ(m.historiaTiempos.back(), 4320000);
    EXPECT_EQ(ui.finalizada, 4320000);
    EXPECT_EQ(ui.paradaEn, -1);
    EXPECT_EQ(ui.finales, 1);
    EXPECT_EQ(ui.progresos, 864000);
    for (const matriz& e : m.historiaEstados)
        ASSERT_TRUE(e.allFinite());
    // La zona aireada se mantiene en la consigna y consume oxígeno.
    EXPECT_EQ(m.historiaEstados.back()(5, 2), 2.0);
    EXPECT_GT(m.historiaOUR.back()(2), 0);
    EXPECT_EQ(m.historiaOUR.back()(1), 0);
    // Al final, los miembros actuales son los de la última instantánea.
    EXPECT_EQ(m.caudales, m.historiaCaudales.back());
    EXPECT_EQ(m.qtrat, m.historiaCaudalInfluente.back());
    // La planta nitrifica: el amonio del efluente queda muy por debajo del influente.
    EXPECT_LT(m.historiaEfluente.back()(7), 45.9 / 2);
}

TEST(simulacion, pasoQueNoDivideElTiempoFinal) {
    modeloPlanta m = plantaPorDefecto();
    interfazPrueba ui(7, 100);
    ejecutarSimulacion(m, ui);
    EXPECT_EQ(m.historiaTiempos, (std::vector<int>{0, 98}));
    EXPECT_EQ(m.nPasos, 14);
    tamanoHistorias(m);
}

TEST(simulacion, pasosDeMasDe120SegundosGuardanCadaPaso) {
    modeloPlanta m = plantaPorDefecto();
    interfazPrueba ui(500, 2000);
    ejecutarSimulacion(m, ui);
    EXPECT_EQ(m.historiaTiempos, (std::vector<int>{0, 500, 1000, 1500, 2000}));
}

TEST(simulacion, derivadosDeCadaInstantanea) {
    modeloPlanta m = plantaPorDefecto();
    interfazPrueba ui(5, 600);
    ejecutarSimulacion(m, ui);
    for (std::size_t k = 0; k < m.historiaTiempos.size(); ++k) {
        const matriz& x = m.historiaEstados[k];
        for (int u = 0; u < m.nUnidades; ++u) {
            EXPECT_DOUBLE_EQ(m.historiaDqoSslm[k](0, u),
                             x(0, u) + x(1, u) + x(2, u) + x(3, u) + x(4, u) + x(11, u) + x(12, u));
            EXPECT_DOUBLE_EQ(m.historiaDqoSslm[k](1, u),
                             (x(1, u) + x(2, u) + x(3, u) + x(4, u) + x(12, u)) * 0.75);
        }
        const matriz& inf = m.historiaInfluente[k];
        EXPECT_DOUBLE_EQ(m.historiaDqoSslmInfluente[k](0), 241.5 + 225.7 + 21 + 0 + 0 + 21 + 15.7);
        EXPECT_DOUBLE_EQ(m.historiaDqoSslmInfluente[k](1), (225.7 + 21 + 15.7) * 0.75);
        EXPECT_EQ(inf, m.historiaInfluente[0]);
    }
}

TEST(simulacion, continuarEsIgualQueUnaSolaEjecucion) {
    modeloPlanta entera = plantaPorDefecto();
    interfazPrueba ui(5, 7200);
    ejecutarSimulacion(entera, ui);

    modeloPlanta partida = plantaPorDefecto();
    interfazPrueba primera(5, 3600);
    ejecutarSimulacion(partida, primera);
    EXPECT_EQ(partida.historiaTiempos.back(), 3600);
    interfazPrueba segunda(5, 7200);
    ejecutarSimulacion(partida, segunda);
    EXPECT_EQ(partida.nPasos, 1440);
    ASSERT_EQ(partida.historiaTiempos, entera.historiaTiempos);
    for (std::size_t k = 0; k < entera.historiaEstados.size(); ++k) {
        EXPECT_EQ(partida.historiaEstados[k], entera.historiaEstados[k]) << k;
        EXPECT_EQ(partida.historiaOUR[k], entera.historiaOUR[k]) << k;
        EXPECT_EQ(partida.historiaEfluente[k], entera.historiaEfluente[k]) << k;
    }
    EXPECT_EQ(partida.historiaSequedad.back(), entera.historiaSequedad.back());
}

TEST(simulacion, pararTerminaTrasUnPasoMas) {
    modeloPlanta m = plantaPorDefecto();
    interfazPrueba ui(5, 4320000);
    int llamadas = 0;
    // El usuario pulsa Parar durante el procesado de eventos del paso 30.
    ui.alProcesar = [&] {
        if (++llamadas == 30)
            m.pararSimulacion = true;
    };
    ejecutarSimulacion(m, ui);
    EXPECT_EQ(m.nPasos, 31);
    EXPECT_EQ(m.historiaTiempos, (std::vector<int>{0, 120}));
    EXPECT_EQ(ui.paradaEn, 120);
    EXPECT_EQ(ui.finalizada, -1);
    EXPECT_FALSE(m.pararSimulacion);
    EXPECT_EQ(ui.finales, 1);
    tamanoHistorias(m);

    // La continuación arranca en la última instantánea y el contador de pasos sigue.
    interfazPrueba sigue(5, 600);
    ejecutarSimulacion(m, sigue);
    EXPECT_EQ(m.nPasos, 31 + 96);
    EXPECT_EQ(m.historiaTiempos.back(), 600);
    // La fase de las instantáneas se ha desplazado: el paso 48 (t = 210 s) es la siguiente.
    EXPECT_EQ(m.historiaTiempos[2], 120 + 17 * 5);
}

TEST(simulacion, reiniciarVaciaResultadosYLaSiguienteEsNueva) {
    modeloPlanta m = plantaPorDefecto();
    interfazPrueba ui(5, 1200);
    ejecutarSimulacion(m, ui);
    ASSERT_GT(m.historiaTiempos.size(), 1u);
    reiniciarHistorias(m);
    EXPECT_TRUE(m.historiaTiempos.empty());
    EXPECT_TRUE(m.historiaEstados.empty());
    EXPECT_TRUE(m.historiaOUR.empty());
    EXPECT_TRUE(m.historiaEfluente.empty());
    EXPECT_TRUE(m.historiaDqoSslm.empty());
    EXPECT_TRUE(m.historiaDqoSslmEfluente.empty());
    EXPECT_TRUE(m.historiaDqoSslmInfluente.empty());
    EXPECT_EQ(m.historiaInfluente.size(), 1u);
    EXPECT_EQ(m.historiaSequedad.size(), 1u);
    EXPECT_EQ(m.historiaCaudalInfluente, std::vector<double>{m.qtrat});
    EXPECT_EQ(m.historiaQrec, std::vector<double>{m.qrec});
    EXPECT_EQ(m.historiaQpurg, std::vector<double>{m.qpurg});
    ASSERT_EQ(m.historiaCaudales.size(), 1u);
    EXPECT_EQ(m.historiaCaudales[0], m.caudales);

    interfazPrueba otra(5, 600);
    ejecutarSimulacion(m, otra);
    EXPECT_EQ(m.historiaTiempos.front(), 0);
    EXPECT_EQ(m.historiaEstados.front(), m.estadoInicial);
    EXPECT_EQ(m.historiaTiempos.back(), 600);
    tamanoHistorias(m);
}

TEST(simulacion, losParametrosEditadosValenEnLaSiguienteEjecucion) {
    modeloPlanta m = plantaPorDefecto();
    m.muh = 3;
    interfazPrueba ui(5, 60);
    ejecutarSimulacion(m, ui);
    EXPECT_DOUBLE_EQ(m.parametros(0), 3 / 86400.0);
}

TEST(simulacion, sinLineaDeFangosSusUnidadesQuedanCongeladas) {
    modeloPlanta m = plantaPorDefecto(true, false);
    interfazPrueba ui(5, 3600);
    ejecutarSimulacion(m, ui);
    const matriz sequedad0 = m.historiaSequedad.front();
    EXPECT_EQ(sequedad0(4), 0.0293);
    for (std::size_t k = 0; k < m.historiaEstados.size(); ++k) {
        for (int u = 4; u < 7; ++u)
            EXPECT_EQ(m.historiaEstados[k].col(u), m.estadoInicial.col(u));
        EXPECT_EQ(m.historiaSequedad[k], sequedad0);
    }
    EXPECT_NE(m.historiaEstados.back().col(1), m.estadoInicial.col(1));
}

TEST(simulacion, sequedadDeLasPurgas) {
    modeloPlanta m = plantaPorDefecto();
    interfazPrueba ui(5, 600);
    ejecutarSimulacion(m, ui);
    const matriz& x = m.historiaEstados.back();
    const matriz& s = m.historiaSequedad.back();
    auto esperada = [&](int u) {
        const double f = m.fraccCaudalFangos(u), eta = m.rendFangos(u);
        return (x(1, u) + x(2, u) + x(3, u) + x(4, u) + x(12, u)) * 100 * f * eta /
               ((1 - f) * (1 - eta) * 1070000 / 0.75);
    };
    EXPECT_DOUBLE_EQ(s(4), esperada(4));
    EXPECT_EQ(s(5), 0);
    EXPECT_DOUBLE_EQ(s(6), esperada(6));
    EXPECT_GT(s(6), s(4)); // el fango deshidratado está más seco que el espesado
}

TEST(simulacion, unaHidraulicaImposibleNoArrancaNiBorraNada) {
    modeloPlanta m = plantaPorDefecto();
    interfazPrueba ui(5, 600);
    ejecutarSimulacion(m, ui);
    const auto tiempos = m.historiaTiempos;
    const matriz ultimo = m.historiaEstados.back();
    m.vol(1) = 0;
    interfazPrueba otra(5, 1200);
    const problemaSimulacion p = ejecutarSimulacion(m, otra);
    EXPECT_EQ(p.tipo, tipoProblema::volumenNulo);
    EXPECT_EQ(p.unidad, 1);
    EXPECT_EQ(m.historiaTiempos, tiempos);
    EXPECT_EQ(m.historiaEstados.back(), ultimo);
    EXPECT_EQ(otra.finalizada, -1);
    EXPECT_EQ(otra.paradaEn, -1);
}

// Sin la comprobación previa, un espesador de rendimiento 1 llenaría de NaN las sequedades.
TEST(simulacion, sequedadSinValorNoArranca) {
    modeloPlanta m = plantaPorDefecto();
    m.rendFangos(4) = 1;
    m.factorParticulados(4) = 0;
    interfazPrueba ui(5, 600);
    EXPECT_EQ(ejecutarSimulacion(m, ui).tipo, tipoProblema::sequedadIndefinida);
    EXPECT_TRUE(m.historiaTiempos.empty());
    EXPECT_EQ(m.historiaSequedad.size(), 1u);
    EXPECT_TRUE(m.historiaSequedad[0].allFinite());
}

TEST(simulacion, zonaSinCaudalEsUnReactorDiscontinuo) {
    modeloPlanta m;
    valoresPorDefecto(m);
    // Una tercera zona (unidad 3) sin ningún enlace de entrada: caudal 0.
    const int n = 8;
    m.nUnidades = n;
    m.nzonasLinea(0) = 3;
    m.vol.conservativeResize(n, 1);
    m.vol << 0, 91, 128, 50, 0, 0, 0, 0;
    m.csg = matriz::Zero(n, 1);
    m.csg(2) = 2;
    m.tipoCsg = vectorEntero::Zero(n);
    m.tipoUnidad.resize(n);
    m.tipoUnidad << 2, 1, 1, 1, 3, 4, 4, 4;
    m.tablaEnlaces.resize(8, 3);
    m.tablaEnlaces << 0, 1, 1, 1, 2, 1, 2, 3, 1, 3, 1, 0.5, 3, 5, 0.5, 6, 1, 1, 7, 8, 1, 8, 1,
        0.87333;
    m.fraccionSalida = matriz::Zero(n, 1);
    m.fraccionSalida.bottomRows(5).setOnes();
    m.fraccCaudalFangos = matriz::Zero(n, 1);
    m.fraccCaudalFangos.bottomRows(3) << 0.85, 1 - 0.85, 0.87333;
    m.rendFangos = matriz::Zero(n, 1);
    m.rendFangos.bottomRows(3) << 0.96, 0, 0.96;
    m.factorParticulados = matriz::Zero(n, 1);
    m.factorParticulados.bottomRows(3) << 0.04 / 0.85, 0.96 / 0.15, 0.04 / 0.87333;
    m.historiaSequedad = {matriz::Zero(n, 1)};
    m.estadoInicial = estadoInicialPorDefecto(n);
    balanceCaudalesConfiguracion(m);
    anotarHistoriasEntrada(m);
    prepararHidraulica(m);
    ASSERT_EQ(m.caudales(3), 0);
    interfazPrueba ui(5, 1200);
    EXPECT_FALSE(ejecutarSimulacion(m, ui).hay());
    for (const matriz& e : m.historiaEstados)
        ASSERT_TRUE(e.allFinite());
    // Los inertes de la zona aislada no cambian; la biomasa sí reacciona.
    EXPECT_EQ(m.historiaEstados.back()(12, 3), 350);
    EXPECT_NE(m.historiaEstados.back()(2, 3), 1300);
}

// Conservación de masa de Xi: lo que entra con el influente es lo que sale con el efluente y
// con la torta del deshidratador más lo que se acumula en las zonas.
TEST(simulacion, conservacionDeInertesParticulados) {
    modeloPlanta m = plantaPorDefecto();
    interfazPrueba ui(5, 4320000);
    ejecutarSimulacion(m, ui);
    const int xi = 12, n = m.nUnidades;
    auto masaEnZonas = [&](std::size_t k) {
        double masa = 0;
        for (int u = 1; u <= n - 5; ++u)
            masa += m.vol(u) * m.historiaEstados[k](xi, u);
        return masa;
    };
    auto flujoNeto = [&](std::size_t k) {
        const matriz& Q = m.historiaCaudales[k];
        const double entra = m.historiaCaudalInfluente[k] * m.historiaInfluente[k](xi);
        const double efluente = m.caudalEfluente * m.historiaEfluente[k](xi);
        // La torta lleva la fracción eta de lo que entra al deshidratador.
        const double torta = Q(n - 1) * m.historiaEstados[k](xi, n - 2) * m.rendFangos(n - 1);
        return entra - efluente - torta;
    };
    double integral = 0, entrada = 0;
    for (std::size_t k = 1; k < m.historiaTiempos.size(); ++k) {
        const double h = m.historiaTiempos[k] - m.historiaTiempos[k - 1];
        integral += h * 0.5 * (flujoNeto(k) + flujoNeto(k - 1));
        entrada += h * m.qtrat * m.historiaInfluente[k](xi);
    }
    const double acumulado = masaEnZonas(m.historiaTiempos.size() - 1) - masaEnZonas(0);
    // La regla del trapecio con instantáneas cada 120 s y el desfase de un paso del mezclador
    // dejan un error muy por debajo del 0,1 % de lo que entra en 50 días.
    EXPECT_NEAR(acumulado, integral, 1e-3 * entrada);
}

// ---------------------------------------------------------------------------------------------
// Transcripción literal del bucle (estados A y B, sumas completas, matrices 13 x 13) para una
// ejecución nueva. El motor debe dar los mismos números.

struct literal {
    std::vector<matriz> estados, our, sequedad;
    std::vector<int> tiempos;
};

// Influente dinámico: escribe el influente y su caudal en el tiempo t.
using influenteDinamico = std::function<void(int, matriz&, double&)>;

literal ejecutarLiteral(modeloPlanta m, int dt, int tf, influenteDinamico dinamico = nullptr) {
    const int n = m.nUnidades;
    construirParametros(m);
    const int c = m.retFangos ? n : n - 3;
    const int s = std::max(1, 120 / dt);
    literal r;
    matriz A = m.estadoInicial, B = A;
    matriz influente = m.historiaInfluente.back();
    double qinf = m.historiaCaudalInfluente.back();
    matriz flujos = m.historiaCaudales.back();
    matriz oxigeno = matriz::Zero(n, 1);
    matriz sequedad = m.historiaSequedad.front();
    r.tiempos.push_back(0);
    r.estados.push_back(A);
    r.our.push_back(oxigeno);
    r.sequedad.push_back(sequedad);
    auto entrada = [&](int u) {
        matriz x = matriz::Zero(13, 1);
        for (int v = 0; v < c; ++v)
            x += m.matrizMezcla(u, v) * flujos(v) * B.col(v);
        x += m.entradaExterna(u) * qinf * influente;
        return matriz(x * (1 / flujos(u)));
    };
    auto separacion = [&](int u) {
        matriz S(13, 13);
        for (int j = 0; j < 13; ++j)
            S.row(j) = m.matricesSeparacion[j].col(u).transpose();
        return S;
    };
    auto seq = [&](int u) {
        const double f = m.fraccCaudalFangos(u), eta = m.rendFangos(u);
        return (A(1, u) + A(2, u) + A(3, u) + A(4, u) + A(12, u)) * 100 * f * eta /
               ((1 - f) * (1 - eta) * m.rhoFangos / m.tsdq);
    };
    if (m.retFangos)
        for (int u = 0; u < c; ++u)
            if (m.tipoUnidad(u) == 4) {
                A.col(u) = separacion(u) * entrada(u);
                r.sequedad[0](u) = seq(u);
            }
    int t = 0, pasos = 0;
    while (t + dt <= tf) {
        t += dt;
        ++pasos;
        for (int u = 0; u < c; ++u) {
            const matriz x = entrada(u);
            switch (m.tipoUnidad(u)) {
            case 1:
                A.col(u) = pasoZonaASM1(flujos(u), m.vol(u), m.parametros, x, B.col(u), dt,
                                        m.csg(u), m.tipoCsg(u), oxigeno(u), m.csat);
                break;
            case 2:
                A.col(u) = x;
                break;
            case 3:
                A.col(u) = m.separacionDecantador * x;
                break;
            case 4:
                A.col(u) = separacion(u) * x;
                sequedad(u) = seq(u);
                break;
            }
            B = A;
        }
        if (pasos % s == 0 || t + dt > tf) {
            if (dinamico)
                dinamico(t, influente, qinf);
            r.tiempos.push_back(t);
            r.estados.push_back(A);
            r.our.push_back(oxigeno);
            r.sequedad.push_back(sequedad);
            if (dinamico) {
                // Nuevos caudales con el nuevo caudal influente, y nuevas matrices de mezcla.
                m.historiaCaudalInfluente.push_back(qinf);
                m.historiaCaudales.push_back(flujos);
                balanceCaudales(m);
                flujos = m.historiaCaudales.back();
                prepararHidraulica(m);
            }
        }
    }
    return r;
}

struct casoLiteral {
    const char* nombre;
    bool retFangos;
    bool kla;
    int dt;
};

class motorFrenteALiteral : public ::testing::TestWithParam<casoLiteral> {};

TEST_P(motorFrenteALiteral, mismosNumeros) {
    const casoLiteral caso = GetParam();
    modeloPlanta m = plantaPorDefecto(true, caso.retFangos);
    if (caso.kla) {
        m.tipoCsg(1) = 1;
        m.csg(1) = 3.5;
    }
    const literal ref = ejecutarLiteral(m, caso.dt, 7200);
    interfazPrueba ui(caso.dt, 7200);
    ejecutarSimulacion(m, ui);
    ASSERT_EQ(m.historiaTiempos, ref.tiempos);
    for (std::size_t k = 0; k < ref.estados.size(); ++k) {
        ASSERT_EQ(m.historiaEstados[k], ref.estados[k]) << "instantánea " << k;
        ASSERT_EQ(m.historiaOUR[k], ref.our[k]) << "instantánea " << k;
        ASSERT_EQ(m.historiaSequedad[k], ref.sequedad[k]) << "instantánea " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(plantas, motorFrenteALiteral,
                         ::testing::Values(casoLiteral{"porDefecto", true, false, 5},
                                           casoLiteral{"sinFangos", false, false, 5},
                                           casoLiteral{"kla", true, true, 7},
                                           casoLiteral{"pasoLargo", true, false, 150}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------------------------------------
// Influente dinámico: la tabla se consulta al arrancar y en cada instantánea; los caudales se
// vuelven a resolver con el nuevo caudal influente y rigen desde esa instantánea.

struct interfazDinamica : interfazPrueba {
    std::vector<std::pair<int, int>> busquedas; // (t, fila recibida)
    std::vector<int> consultas;                 // tiempos consultados
    interfazDinamica(int dt_, int tf_) : interfazPrueba(dt_, tf_) {}
    static void influenteEn(int t, matriz& influente, double& caudal) {
        const double f = 1 + 0.5 * std::sin(t / 1800.0);
        caudal = 250.0 / 86400 * f;
        influente(0) = 241.5 * f;
        influente(7) = 45.9 / f;
    }
    void buscarFilaInfluente(int t, int* fila) override {
        busquedas.push_back({t, *fila});
        *fila = 3;
    }
    void influenteEnTiempo(int* t, matriz* influente, double* caudal, int* fila) override {
        consultas.push_back(*t);
        ++*fila;
        influenteEn(*t, *influente, *caudal);
    }
};

TEST(simulacion, influenteDinamicoEnCadaInstantanea) {
    modeloPlanta m = plantaPorDefecto();
    m.modoDinamico = true;
    m.filaInfluente = 9; // una ejecución nueva empieza en la primera fila
    const literal ref = ejecutarLiteral(m, 5, 3600, interfazDinamica::influenteEn);
    const matriz caudales0 = m.historiaCaudales.back();
    interfazDinamica ui(5, 3600);
    EXPECT_FALSE(ejecutarSimulacion(m, ui).hay());
    ASSERT_EQ(ui.busquedas, (std::vector<std::pair<int, int>>{{0, 0}}));
    const std::size_t k = tamanoHistorias(m);
    ASSERT_EQ(k, 31u);
    EXPECT_EQ(ui.consultas,
              std::vector<int>(m.historiaTiempos.begin() + 1, m.historiaTiempos.end()));
    EXPECT_EQ(m.filaInfluente, 3 + 30);
    EXPECT_EQ(m.historiaCaudales[0], caudales0);
    for (std::size_t i = 1; i < k; ++i) {
        const int t = m.historiaTiempos[i];
        matriz influente = m.historiaInfluente[0];
        double caudal = 0;
        interfazDinamica::influenteEn(t, influente, caudal);
        EXPECT_EQ(m.historiaInfluente[i], influente) << t;
        EXPECT_EQ(m.historiaCaudalInfluente[i], caudal) << t;
        EXPECT_DOUBLE_EQ(m.historiaDqoSslmInfluente[i](0), influente(0) + influente(1) +
                                                               influente(2) + influente(11) +
                                                               influente(12));
        // Los caudales de la instantánea son el balance resuelto con su caudal influente.
        matriz A, b, Q;
        double efluente = 0;
        resolverBalanceCaudales(m.tablaEnlaces, m.nUnidades, m.nUnidadesFangos, caudal, m.qrec,
                                m.qpurg, m.fraccCaudalFangos, true, true, A, b, Q, efluente);
        EXPECT_EQ(m.historiaCaudales[i], Q) << t;
        EXPECT_NE(m.historiaCaudales[i], caudales0) << t;
        // Y el bucle calcula con ellos desde esa instantánea.
        EXPECT_EQ(m.historiaEstados[i], ref.estados[i]) << t;
        EXPECT_EQ(m.historiaOUR[i], ref.our[i]) << t;
        EXPECT_EQ(m.historiaSequedad[i], ref.sequedad[i]) << t;
    }
    EXPECT_EQ(m.qtrat, m.historiaCaudalInfluente.back());
    EXPECT_EQ(m.caudales, m.historiaCaudales.back());
}

} // namespace
