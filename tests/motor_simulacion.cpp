// Bucle temporal: instantáneas, continuación, parada, reinicio, línea de fangos y balance de
// masa de los inertes; y la versión rápida frente a la transcripción literal del algoritmo.
#include "modeloPlanta.h"
#include "pasoZona.h"
#include "plantaPrueba.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <malloc.h>
#include <dlfcn.h>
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
    // Memoria libre que ve el motor: -1 (sin comprobar) salvo en las pruebas de memoria.
    std::int64_t memoria = -1;
    std::int64_t memoriaDisponible() override { return memoria; }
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

// Las zonas de la planta por defecto pierden la estabilidad de Euler con pasos de más de unos
// 20 s: su oxígeno o su nitrato bajan de 0 y la ejecución se detiene. Sin biomasa activa no hay
// reacciones y el transporte sigue siendo estable con pasos de cientos de segundos.
modeloPlanta plantaSinBiomasa() {
    modeloPlanta m = plantaPorDefecto();
    m.estadoInicial.row(2).setZero(); // Xbh
    m.estadoInicial.row(3).setZero(); // Xba
    return m;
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
    modeloPlanta m = plantaSinBiomasa();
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
    // Los pasos tras la última instantánea se pierden y no cuentan.
    EXPECT_EQ(m.nPasos, 24);
    EXPECT_EQ(m.historiaTiempos, (std::vector<int>{0, 120}));
    EXPECT_EQ(ui.paradaEn, 120);
    EXPECT_EQ(ui.finalizada, -1);
    EXPECT_FALSE(m.pararSimulacion);
    EXPECT_EQ(ui.finales, 1);
    tamanoHistorias(m);

    // La continuación arranca en la última instantánea, con sus pasos.
    interfazPrueba sigue(5, 600);
    ejecutarSimulacion(m, sigue);
    EXPECT_EQ(m.nPasos, 24 + 96);
    EXPECT_EQ(m.historiaTiempos, (std::vector<int>{0, 120, 240, 360, 480, 600}));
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
    // Mayor sequedad de cada purga en cualquier paso (espesador, deshidratador) y su tiempo.
    picoSequedad picos[2];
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
        for (int i = 0; i < 2 && m.retFangos; ++i) {
            const int u = i == 0 ? n - 3 : n - 1;
            if (sequedad(u) > r.picos[i].valor)
                r.picos[i] = {sequedad(u), t, {}};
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
                prepararHidraulica(m, flujos, m.historiaQrec.back(), m.historiaQpurg.back(),
                                   m.historiaFraccCaudalFangos.back());
            }
        }
    }
    return r;
}

// Cambios sobre la planta de una línea: aireación por kLa en zonas alternas (una sin aire) y
// volúmenes muy distintos entre zonas.
void klaAlterno(modeloPlanta& m) {
    for (int z = 1; z < m.nUnidades - 4; ++z)
        if (z % 2 == 1) {
            m.tipoCsg(z) = 1;
            m.csg(z) = z == 1 ? 0.0 : 2.5 + z;
        }
}
// La zona anóxica de la planta por defecto, aireada como la otra: así admite pasos de 150 s sin
// que su oxígeno baje de 0.
void zonaAnoxicaAireada(modeloPlanta& m) {
    m.csg(1) = 2;
}
void volumenesExtremos(modeloPlanta& m) {
    m.vol(1) = 0.5;
    m.vol(2) = 1e5;
    m.tipoCsg(3) = 1;
    m.csg(3) = 0;
}

struct casoLiteral {
    const char* nombre;
    bool retFangos;
    bool kla;
    int dt;
    int zonas = 0; // 0: la planta por defecto; si no, una línea de tantas zonas
    void (*ajuste)(modeloPlanta&) = nullptr;
};

class motorFrenteALiteral : public ::testing::TestWithParam<casoLiteral> {};

TEST_P(motorFrenteALiteral, mismosNumeros) {
    const casoLiteral caso = GetParam();
    modeloPlanta m =
        caso.zonas > 0 ? plantaUnaLinea(caso.zonas) : plantaPorDefecto(true, caso.retFangos);
    if (caso.zonas > 0 && !caso.retFangos) {
        m.retFangos = false;
        balanceCaudalesConfiguracion(m);
        reiniciarHistorias(m);
        prepararHidraulica(m);
    }
    if (caso.kla) {
        m.tipoCsg(1) = 1;
        m.csg(1) = 3.5;
    }
    if (caso.ajuste)
        caso.ajuste(m);
    const literal ref = ejecutarLiteral(m, caso.dt, 7200);
    // Cada versión del paso que este procesador sabe ejecutar (registros de 2 o 4 números) da
    // los mismos números.
    for (registrosProcesador r : {registrosProcesador::sse2, registrosProcesador::avx2}) {
        if (r > registrosDisponibles())
            continue;
        const char* const nombres[] = {"SSE2", "AVX2"};
        SCOPED_TRACE(std::string("versión ") + nombres[static_cast<int>(r)]);
        const registrosProcesador antes = limiteRegistros();
        limiteRegistros() = r;
        modeloPlanta copia = m;
        interfazPrueba ui(caso.dt, 7200);
        ejecutarSimulacion(copia, ui);
        limiteRegistros() = antes;
        ASSERT_EQ(copia.historiaTiempos, ref.tiempos);
        for (std::size_t k = 0; k < ref.estados.size(); ++k) {
            ASSERT_EQ(copia.historiaEstados[k], ref.estados[k]) << "instantánea " << k;
            ASSERT_EQ(copia.historiaOUR[k], ref.our[k]) << "instantánea " << k;
            ASSERT_EQ(copia.historiaSequedad[k], ref.sequedad[k]) << "instantánea " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    plantas, motorFrenteALiteral,
    ::testing::Values(casoLiteral{"porDefecto", true, false, 5},
                      casoLiteral{"sinFangos", false, false, 5}, casoLiteral{"kla", true, true, 7},
                      casoLiteral{"pasoLargo", true, false, 150, 0, zonaAnoxicaAireada},
                      casoLiteral{"cincoZonas", true, false, 5, 5},
                      casoLiteral{"nueveZonas", true, false, 5, 9},
                      casoLiteral{"nueveZonasSinFangos", false, false, 5, 9},
                      casoLiteral{"nueveZonasKla", true, false, 7, 9, klaAlterno},
                      casoLiteral{"volumenesExtremos", true, false, 5, 5, volumenesExtremos}),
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

// ---------------------------------------------------------------------------------------------
// Ejecuciones rechazadas o detenidas: el modelo queda como estaba y lo guardado se conserva.

// Todo lo que una ejecución puede cambiar en el modelo.
void esperarModeloIgual(const modeloPlanta& a, const modeloPlanta& b) {
    EXPECT_EQ(a.dt, b.dt);
    EXPECT_EQ(a.tf, b.tf);
    EXPECT_EQ(a.nPasos, b.nPasos);
    EXPECT_EQ(a.filaInfluente, b.filaInfluente);
    EXPECT_EQ(a.simulacionReiniciada, b.simulacionReiniciada);
    EXPECT_EQ(a.parametros, b.parametros);
    EXPECT_EQ(a.caudales, b.caudales);
    EXPECT_EQ(a.qtrat, b.qtrat);
    EXPECT_EQ(a.historiaTiempos, b.historiaTiempos);
    EXPECT_EQ(a.historiaCaudalInfluente, b.historiaCaudalInfluente);
    EXPECT_EQ(a.historiaQrec, b.historiaQrec);
    EXPECT_EQ(a.historiaQpurg, b.historiaQpurg);
    const std::pair<const std::vector<matriz>*, const std::vector<matriz>*> historias[] = {
        {&a.historiaEstados, &b.historiaEstados},
        {&a.historiaOUR, &b.historiaOUR},
        {&a.historiaEfluente, &b.historiaEfluente},
        {&a.historiaDqoSslm, &b.historiaDqoSslm},
        {&a.historiaDqoSslmEfluente, &b.historiaDqoSslmEfluente},
        {&a.historiaDqoSslmInfluente, &b.historiaDqoSslmInfluente},
        {&a.historiaInfluente, &b.historiaInfluente},
        {&a.historiaCaudales, &b.historiaCaudales},
        {&a.historiaFraccionSalida, &b.historiaFraccionSalida},
        {&a.historiaFraccCaudalFangos, &b.historiaFraccCaudalFangos},
        {&a.historiaSequedad, &b.historiaSequedad},
    };
    for (const auto& [x, y] : historias) {
        ASSERT_EQ(x->size(), y->size());
        for (std::size_t k = 0; k < x->size(); ++k)
            ASSERT_EQ((*x)[k], (*y)[k]) << k;
    }
}

// Ninguna historia guarda un valor no finito.
void esperarHistoriasFinitas(const modeloPlanta& m) {
    for (const auto* h :
         {&m.historiaEstados, &m.historiaOUR, &m.historiaEfluente, &m.historiaDqoSslm,
          &m.historiaDqoSslmEfluente, &m.historiaSequedad, &m.historiaCaudales})
        for (const matriz& e : *h)
            ASSERT_TRUE(e.allFinite());
}

struct casoRechazo {
    const char* nombre;
    std::function<void(modeloPlanta&, interfazPrueba&)> preparar;
    tipoProblema tipo;
    std::string mensaje;
};

// Cada rechazo deja el modelo intacto, tanto en una ejecución nueva como al continuar una.
TEST(rechazos, antesDeTocarElModelo) {
    // Lo que hace la ventana principal con una planta o un influente aceptados.
    auto rehacerCaudales = [](modeloPlanta& m) {
        balanceCaudalesConfiguracion(m);
        aceptarEntradas(m);
    };
    const casoRechazo casos[] = {
        {"pasoNulo", [](modeloPlanta&, interfazPrueba& ui) { ui.dt = 0; },
         tipoProblema::intervaloNoValido, "El intervalo de tiempo debe ser de al menos 1 s."},
        {"yh", [](modeloPlanta& m, interfazPrueba&) { m.yh = 0; }, tipoProblema::parametroNulo,
         "El parámetro yh vale 0 y la estequiometría ASM1 divide por él.\nAsigne un valor "
         "distinto de 0 en los parámetros ASM1 antes de calcular."},
        {"ya", [](modeloPlanta& m, interfazPrueba&) { m.ya = 0; }, tipoProblema::parametroNulo,
         "El parámetro ya vale 0 y la estequiometría ASM1 divide por él.\nAsigne un valor "
         "distinto de 0 en los parámetros ASM1 antes de calcular."},
        {"ino3n2", [](modeloPlanta& m, interfazPrueba&) { m.ino3n2 = 0; },
         tipoProblema::parametroNulo,
         "El parámetro ino3n2 vale 0 y la estequiometría ASM1 divide por él.\nAsigne un valor "
         "distinto de 0 en los parámetros ASM1 antes de calcular."},
        {"caudalInfluenteNoFinito",
         [](modeloPlanta& m, interfazPrueba&) {
             m.qtrat = std::numeric_limits<double>::infinity();
             aceptarEntradas(m);
         },
         tipoProblema::valoresNoFinitos,
         "Los caudales de la planta no son números finitos.\nRevise la configuración del "
         "reactor y el influente."},
        {"sinHistoriaDeCaudales",
         [](modeloPlanta& m, interfazPrueba&) { m.historiaCaudales.clear(); },
         tipoProblema::valoresNoFinitos,
         "Los caudales de la planta no son números finitos.\nRevise la configuración del "
         "reactor y el influente."},
        // La zona 2 devuelve al mezclador 1,5 veces su salida: el balance da caudales negativos.
        {"caudalNegativo",
         [&](modeloPlanta& m, interfazPrueba&) {
             m.tablaEnlaces(3, 2) = 1.5;
             rehacerCaudales(m);
         },
         tipoProblema::caudalNegativo, ""},
        // Sin línea de fangos, una purga mayor que el influente deja un efluente negativo.
        {"efluenteNegativo",
         [&](modeloPlanta& m, interfazPrueba&) {
             m.retFangos = false;
             m.qrec = 400.0 / 86400;
             m.qpurg = 300.0 / 86400;
             rehacerCaudales(m);
         },
         tipoProblema::efluenteNulo,
         "El caudal de efluente del decantador es -50 m3/día y debe ser mayor que 0.\nLa purga "
         "saca de la planta 300.000 m3/día y el influente sólo aporta 250.000 m3/día. Reduzca "
         "el caudal purgado."},
        // Sin influente, la purga deja el efluente negativo: el mensaje culpa al influente.
        {"sinInfluente",
         [&](modeloPlanta& m, interfazPrueba&) {
             m.qtrat = 0;
             rehacerCaudales(m);
         },
         tipoProblema::efluenteNulo,
         "El caudal de efluente del decantador es -0.0950025 m3/día y debe ser mayor que 0.\nNo "
         "entra agua en la planta y no hay efluente. Indique un caudal mayor que 0 en la ventana "
         "\"Influente\"."},
        // Sin influente ni recirculación no llega agua ni al mezclador: el mensaje culpa al
        // influente, como "Actualizar" en la configuración.
        {"sinInfluenteNiRecirculacion",
         [&](modeloPlanta& m, interfazPrueba&) {
             m.qtrat = 0;
             m.recPrinc = m.retFangos = false;
             rehacerCaudales(m);
         },
         tipoProblema::caudalNulo,
         "No llega caudal al mezclador de cabecera.\nEl caudal influente es 0.000 m3/día: no "
         "entra agua en la planta y no hay efluente. Indique un caudal mayor que 0 en la ventana "
         "\"Influente\"."},
        // La zona 2 deja salir sin decantar un cuarto de su salida.
        {"salidaSinDecantar",
         [&](modeloPlanta& m, interfazPrueba&) {
             m.tablaEnlaces(4, 2) = 0.25;
             rehacerCaudales(m);
         },
         tipoProblema::efluenteNulo,
         "El caudal de efluente del decantador es -0.0475013 m3/día y debe ser mayor que 0.\nSale "
         "agua sin decantar por la zona 2 (249.952 m3/día); al decantador llegan 249.952 m3/día, "
         "no más que el caudal a cabecera (250.000 m3/día)."},
        {"memoria", [](modeloPlanta&, interfazPrueba& ui) { ui.memoria = 1 << 20; },
         tipoProblema::memoriaInsuficiente, ""},
    };
    for (const bool continuar : {false, true}) {
        for (const casoRechazo& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (continuar ? " al continuar" : " nueva"));
            modeloPlanta m = plantaPorDefecto();
            if (continuar) {
                interfazPrueba previa(5, 3600);
                ASSERT_FALSE(ejecutarSimulacion(m, previa).hay());
            }
            interfazPrueba ui(5, 4 * 86400);
            c.preparar(m, ui);
            const modeloPlanta antes = m;
            const problemaSimulacion p = ejecutarSimulacion(m, ui);
            EXPECT_EQ(p.tipo, c.tipo);
            if (!c.mensaje.empty()) {
                EXPECT_EQ(textoProblema(p), c.mensaje);
            }
            esperarModeloIgual(m, antes);
            EXPECT_EQ(ui.finalizada, -1);
            EXPECT_EQ(ui.paradaEn, -1);
            EXPECT_EQ(ui.finales, 0);
        }
    }
}

TEST(rechazos, caudalNegativoNombraLaUnidad) {
    modeloPlanta m = plantaPorDefecto();
    m.tablaEnlaces(3, 2) = 1.5;
    balanceCaudalesConfiguracion(m);
    m.historiaCaudales.back() = m.caudales;
    const problemaSimulacion p = comprobarHidraulica(m);
    ASSERT_EQ(p.tipo, tipoProblema::caudalNegativo);
    EXPECT_EQ(p.unidad, 0);
    EXPECT_DOUBLE_EQ(p.caudal, m.caudales(0));
    EXPECT_EQ(textoProblema(p).rfind(
                  "El balance de caudales da un caudal negativo en el mezclador (-", 0),
              0u);
}

// ---------------------------------------------------------------------------------------------
// Memoria de las instantáneas

// Número de instantáneas que añade cada ejecución, también al continuar tras una parada (la
// fase de las instantáneas se desplaza).
TEST(memoria, instantaneasDeCadaEjecucion) {
    struct tramo {
        int dt, tf;
        int pararTrasPasos; // 0: sin parar
    };
    const std::vector<std::vector<tramo>> casos = {
        {{5, 4320000, 0}},
        {{7, 100, 0}},
        {{500, 2000, 0}, {500, 2600, 0}},
        {{5, 3600, 50}, {5, 7200, 0}, {7, 9000, 0}},
        {{13, 5000, 100}, {13, 5000, 0}},
    };
    for (std::size_t i = 0; i < casos.size(); ++i) {
        modeloPlanta m = plantaSinBiomasa();
        for (const tramo& t : casos[i]) {
            SCOPED_TRACE(testing::Message() << "caso " << i << " dt " << t.dt << " tf " << t.tf);
            const bool nueva = m.historiaEstados.empty();
            const std::int64_t esperadas = instantaneasEjecucion(
                nueva ? 0 : m.historiaTiempos.back(), t.tf, t.dt, m.nPasos, nueva);
            const std::size_t antes = m.historiaTiempos.size();
            interfazPrueba ui(t.dt, t.tf);
            int pasos = 0;
            if (t.pararTrasPasos)
                ui.alProcesar = [&] {
                    if (++pasos == t.pararTrasPasos)
                        m.pararSimulacion = true;
                };
            ejecutarSimulacion(m, ui);
            const auto anadidas = static_cast<std::int64_t>(m.historiaTiempos.size() - antes);
            if (t.pararTrasPasos) {
                EXPECT_LE(anadidas, esperadas);
            } else {
                EXPECT_EQ(anadidas, esperadas);
            }
        }
    }
}

// Bytes que ocupan de verdad las historias: sus vectores y cada bloque de memoria de sus
// entradas según el asignador.
std::int64_t bytesHistorias(const modeloPlanta& m) {
    std::int64_t total =
        static_cast<std::int64_t>(m.historiaTiempos.capacity() * sizeof(int) +
                                  (m.historiaCaudalInfluente.capacity() +
                                   m.historiaQrec.capacity() + m.historiaQpurg.capacity()) *
                                      sizeof(double));
    for (const auto* h :
         {&m.historiaEstados, &m.historiaOUR, &m.historiaEfluente, &m.historiaDqoSslm,
          &m.historiaDqoSslmEfluente, &m.historiaDqoSslmInfluente, &m.historiaInfluente,
          &m.historiaCaudales, &m.historiaFraccionSalida, &m.historiaFraccCaudalFangos,
          &m.historiaSequedad}) {
        total += static_cast<std::int64_t>(h->capacity() * sizeof(matriz));
        for (const matriz& e : *h)
            total += static_cast<std::int64_t>(malloc_usable_size(const_cast<double*>(e.data())));
    }
    return total;
}

// La estimación por instantánea que decide si una ejecución cabe en memoria cubre los bloques
// que el asignador en uso da de verdad a las historias de dos plantas, sin pasarse de un 25 %.
TEST(memoria, estimacionFrenteAlCrecimientoDeLasHistorias) {
#if !EIGEN_MALLOC_ALREADY_ALIGNED
    // Con AddressSanitizer Eigen desplaza los bloques para alinearlos y el asignador no es el
    // del programa: lo que se mide aquí no es lo que gasta el programa.
    GTEST_SKIP() << "Eigen no usa malloc directamente en esta compilación";
#endif
    const std::pair<const char*, modeloPlanta (*)()> plantas[] = {
        {"porDefecto", [] { return plantaPorDefecto(); }},
        {"unaLineaDeCincoZonas", [] { return plantaUnaLinea(5); }},
    };
    for (const auto& [nombre, crear] : plantas) {
        SCOPED_TRACE(nombre);
        modeloPlanta m = crear();
        const std::int64_t antes = bytesHistorias(m);
        interfazPrueba ui(5, 86400);
        ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());
        const std::int64_t medido = bytesHistorias(m) - antes;
        const std::int64_t estimado =
            instantaneasEjecucion(0, 86400, 5, 0, true) * bytesPorInstantanea(m.nUnidades);
        EXPECT_EQ(m.historiaTiempos.size(), 721u);
        EXPECT_GE(estimado, medido);
        EXPECT_LE(static_cast<double>(estimado) / medido, 1.25)
            << "estimado " << estimado << " medido " << medido;
    }
}

// El asignador con que está enlazado este programa, visto desde fuera del motor: jemalloc
// publica nallocx; sin él, el de glibc (o el de los sanitizadores, que no da más que glibc).
bool conJemalloc() {
    return dlsym(RTLD_DEFAULT, "nallocx") != nullptr;
}

// El tamaño útil de un bloque sale de las clases de tamaño del asignador, no de una reserva de
// prueba. glibc: la petición y su cabecera de 8 bytes redondeadas a 16, 32 como poco, y desde
// 128 KiB páginas de 4096 con dos cabeceras. jemalloc: sus clases (16 en 16 hasta 128, luego
// cuatro por cada potencia de 2), las mismas que da a una reserva de verdad.
TEST(memoria, bloquesSegunLasClasesDelAsignador) {
    struct caso {
        std::size_t pedidos;
        std::int64_t glibc, jemalloc;
    };
    const caso casos[] = {
        {1, 24, 8},
        {16, 24, 16},
        {24, 24, 32},
        {25, 40, 32},
        {56, 56, 64},
        {104, 104, 112},
        {728, 728, 768},
        {4096, 4104, 4096},
        {131071, 131080, 131072},
        {131072, 135152, 131072},
        {200000, 200688, 229376},
    };
    const bool jemalloc = conJemalloc();
    for (const caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.pedidos << " bytes");
        EXPECT_EQ(bytesUtilesAsignador(c.pedidos), jemalloc ? c.jemalloc : c.glibc);
        if (jemalloc) {
            void* bloque = std::malloc(c.pedidos);
            ASSERT_NE(bloque, nullptr);
            EXPECT_EQ(static_cast<std::int64_t>(malloc_usable_size(bloque)), c.jemalloc);
            std::free(bloque);
        }
    }
}

// Lo que se estima por instantánea: los bloques de cada entrada con la clase que les da el
// asignador y 16 bytes más cada uno, las cabeceras de las entradas en sus vectores y un 5 % por
// lo que el asignador gasta por páginas y no por bloques.
TEST(memoria, estimacionPorInstantaneaExacta) {
#if !EIGEN_MALLOC_ALREADY_ALIGNED
    GTEST_SKIP() << "Eigen pide bloques más grandes para alinearlos él mismo";
#endif
    struct caso {
        int nUnidades;
        std::int64_t glibc, jemalloc;
    };
    const caso casos[] = {{7, 1945, 2021}, {30, 5859, 6405}, {65, 11689, 12991}};
    const bool jemalloc = conJemalloc();
    for (const caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.nUnidades << " unidades");
        EXPECT_EQ(bytesPorInstantanea(c.nUnidades), jemalloc ? c.jemalloc : c.glibc);
    }
}

// La estimación no depende de lo que el asignador tenga libre: tras una ejecución y tras
// reservar y liberar bloques de todos los tamaños pequeños, da lo mismo.
TEST(memoria, estimacionIgualEnCadaLlamada) {
    const int plantas[] = {7, 12, 30, 65};
    std::vector<std::int64_t> antes;
    for (const int n : plantas)
        antes.push_back(bytesEjecucion(n, 36001, 721));
    modeloPlanta m = plantaPorDefecto();
    interfazPrueba ui(5, 86400);
    ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());
    std::vector<void*> bloques;
    for (std::size_t bytes = 1; bytes <= 1024; ++bytes)
        bloques.push_back(std::malloc(bytes));
    for (std::size_t i = 0; i < bloques.size(); i += 2)
        std::free(bloques[i]);
    for (std::size_t i = 0; i < std::size(plantas); ++i)
        EXPECT_EQ(bytesEjecucion(plantas[i], 36001, 721), antes[i]) << plantas[i] << " unidades";
    for (std::size_t i = 1; i < bloques.size(); i += 2)
        std::free(bloques[i]);
}

TEST(memoria, disponibleSegunElSistema) {
    EXPECT_GT(memoriaDisponibleSistema(), 0);
}

// Una ejecución que no cabe no arranca y explica cuánto necesita y cuánto hay; lo que cabe
// justo sí arranca. Al continuar cuenta lo ya guardado.
TEST(memoria, ejecucionQueNoCabe) {
    for (const bool continuar : {false, true}) {
        SCOPED_TRACE(continuar ? "al continuar" : "nueva");
        modeloPlanta m = plantaPorDefecto();
        if (continuar) {
            interfazPrueba previa(5, 86400);
            ASSERT_FALSE(ejecutarSimulacion(m, previa).hay());
        }
        const int tf = 3 * 86400;
        const bool nueva = m.historiaEstados.empty();
        const std::int64_t guardadas = static_cast<std::int64_t>(m.historiaTiempos.size());
        const std::int64_t nuevas =
            instantaneasEjecucion(nueva ? 0 : m.historiaTiempos.back(), tf, 5, m.nPasos, nueva);
        const std::int64_t necesarios = bytesEjecucion(m.nUnidades, nuevas, guardadas);
        EXPECT_GT(necesarios, nuevas * bytesPorInstantanea(m.nUnidades) +
                                  guardadas * bytesCabecerasInstantanea());

        interfazPrueba ui(5, tf);
        ui.memoria = necesarios - 1;
        const modeloPlanta antes = m;
        const problemaSimulacion p = ejecutarSimulacion(m, ui);
        ASSERT_EQ(p.tipo, tipoProblema::memoriaInsuficiente);
        EXPECT_EQ(p.instantaneas, nuevas);
        EXPECT_EQ(p.bytesNecesarios, necesarios);
        EXPECT_EQ(p.bytesDisponibles, necesarios - 1);
        esperarModeloIgual(m, antes);

        problemaSimulacion texto(tipoProblema::memoriaInsuficiente);
        texto.instantaneas = 144001;
        texto.bytesNecesarios = 330LL << 20;
        texto.bytesDisponibles = (120LL << 20) + 1;
        EXPECT_EQ(textoProblema(texto),
                  "No hay memoria suficiente para esta simulación: guardar sus 144001 "
                  "instantáneas necesita unos 330 MB y hay 121 MB libres.\nReduzca el tiempo "
                  "final o simule menos días en cada ejecución. Los resultados guardados se "
                  "conservan.");

        ui.memoria = necesarios;
        EXPECT_FALSE(ejecutarSimulacion(m, ui).hay());
        EXPECT_EQ(m.historiaTiempos.back(), tf);
    }
}

// ---------------------------------------------------------------------------------------------
// Valores no finitos durante la ejecución

struct casoNoFinito {
    const char* nombre;
    std::function<void(modeloPlanta&)> estropear;
    int dt;
};

// Un estado no finito detiene la ejecución en la instantánea en que aparece, sin guardarla;
// las anteriores quedan intactas y el mensaje nombra el tiempo, la unidad y el componente.
TEST(noFinitos, detienenLaEjecucionSinGuardarlos) {
    const casoNoFinito casos[] = {
        // Un parámetro tecleado como "inf".
        {"parametroInfinito",
         [](modeloPlanta& m) { m.muh = std::numeric_limits<double>::infinity(); }, 5},
        // Una saturación de oxígeno infinita en una zona aireada por kLa.
        {"saturacionInfinita",
         [](modeloPlanta& m) {
             m.tipoCsg(2) = 1;
             m.csg(2) = 4;
             m.csat = std::numeric_limits<double>::infinity();
         },
         5},
    };
    for (const casoNoFinito& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaPorDefecto();
        interfazPrueba previa(c.dt, 3600);
        ASSERT_FALSE(ejecutarSimulacion(m, previa).hay());
        const modeloPlanta guardado = m;
        c.estropear(m);
        interfazPrueba ui(c.dt, 86400);
        const problemaSimulacion p = ejecutarSimulacion(m, ui);
        ASSERT_EQ(p.tipo, tipoProblema::estadoNoFinito);
        EXPECT_GT(p.tiempo, 3600);
        EXPECT_LT(p.tiempo, 86400);
        EXPECT_GE(p.unidad, 0);
        EXPECT_LT(p.unidad, m.nUnidades);
        EXPECT_GE(p.componente, 0);
        EXPECT_EQ(ui.paradaEn, m.historiaTiempos.back());
        EXPECT_EQ(ui.finalizada, -1);
        EXPECT_FALSE(m.pararSimulacion);
        esperarHistoriasFinitas(m);
        // Lo guardado antes sigue igual.
        ASSERT_GE(m.historiaTiempos.size(), guardado.historiaTiempos.size());
        for (std::size_t k = 0; k < guardado.historiaTiempos.size(); ++k) {
            EXPECT_EQ(m.historiaTiempos[k], guardado.historiaTiempos[k]);
            EXPECT_EQ(m.historiaEstados[k], guardado.historiaEstados[k]);
        }
        EXPECT_LT(m.historiaTiempos.back(), p.tiempo);
        const std::string texto = textoProblema(p);
        EXPECT_EQ(texto.rfind("Simulación detenida en t = " + std::to_string(p.tiempo) + " s (", 0),
                  0u)
            << texto;
        EXPECT_NE(texto.find("Reduzca el intervalo de tiempo o revise los parámetros."),
                  std::string::npos);
        EXPECT_EQ(m.tipoUnidad(p.unidad), unidadZona)
            << texto; // se nombra la zona, no el mezclador
    }
}

TEST(noFinitos, mensajeConTiempoUnidadYComponente) {
    problemaSimulacion p(tipoProblema::estadoNoFinito, 2, 7);
    p.componente = 7;
    p.tiempo = 5400;
    EXPECT_EQ(textoProblema(p),
              "Simulación detenida en t = 5400 s (1.5 h): la zona 2 da un valor no finito de "
              "Snh.\nSe conservan los resultados anteriores. Reduzca el intervalo de tiempo o "
              "revise los parámetros.");
    p.unidad = 3;
    p.componente = 13;
    EXPECT_NE(textoProblema(p).find("el decantador da un valor no finito de OUR"),
              std::string::npos);
}

// Un estado inicial no finito no llega a ser la instantánea 0.
TEST(noFinitos, estadoInicialNoFinitoNoArranca) {
    modeloPlanta m = plantaPorDefecto();
    m.estadoInicial(6, 2) = std::nan("");
    const modeloPlanta antes = m;
    interfazPrueba ui(5, 600);
    const problemaSimulacion p = ejecutarSimulacion(m, ui);
    ASSERT_EQ(p.tipo, tipoProblema::estadoNoFinito);
    EXPECT_EQ(p.unidad, 2);
    EXPECT_EQ(p.componente, 6);
    EXPECT_EQ(p.tiempo, 0);
    esperarModeloIgual(m, antes);
}

// Influente dinámico: a mitad de la ejecución la tabla da un caudal con el que el efluente del
// decantador sería negativo. La ejecución se detiene en esa instantánea con los caudales
// anteriores, y lo guardado sigue siendo finito.
TEST(noFinitos, problemaDeCaudalesAMitadDelInfluenteDinamico) {
    struct interfazCaida : interfazPrueba {
        using interfazPrueba::interfazPrueba;
        void influenteEnTiempo(int* t, matriz*, double* caudal, int*) override {
            if (*t >= 1200)
                *caudal = 1.0 / 86400; // menos que la purga
        }
    };
    modeloPlanta m = plantaPorDefecto(true, false);
    m.modoDinamico = true;
    const matriz caudalesIniciales = m.historiaCaudales.back();
    const double caudalInicial = m.historiaCaudalInfluente.back();
    interfazCaida ui(5, 3600);
    const problemaSimulacion p = ejecutarSimulacion(m, ui);
    ASSERT_EQ(p.tipo, tipoProblema::efluenteNulo);
    EXPECT_EQ(m.historiaTiempos.back(), 1200);
    EXPECT_EQ(ui.paradaEn, 1200);
    EXPECT_EQ(ui.finalizada, -1);
    EXPECT_EQ(m.historiaCaudales.back(), caudalesIniciales);
    EXPECT_EQ(m.caudales, caudalesIniciales);
    // El caudal de la tabla no se admite: sigue el que regía.
    EXPECT_DOUBLE_EQ(p.caudalInfluente, 1.0 / 86400);
    EXPECT_EQ(m.historiaCaudalInfluente.back(), caudalInicial);
    EXPECT_EQ(m.qtrat, caudalInicial);
    tamanoHistorias(m);
    esperarHistoriasFinitas(m);
}

// Agua que sale de la planta en la instantánea k, con sus caudales: efluente del decantador,
// descargas del mezclador y de las zonas, y purga.
double salidaAguaInstantanea(const modeloPlanta& m, std::size_t k) {
    modeloPlanta x;
    x.nUnidades = m.nUnidades;
    x.recPrinc = m.recPrinc;
    x.retFangos = m.retFangos;
    x.caudales = m.historiaCaudales[k];
    x.fraccionSalida = m.historiaFraccionSalida[k];
    x.fraccCaudalFangos = m.historiaFraccCaudalFangos[k];
    x.qpurg = m.historiaQpurg[k];
    const double decantador = x.caudales(unidadesDe(m.nUnidades).decantador);
    const double efluente = m.recPrinc ? decantador - m.historiaQrec[k] : decantador;
    return efluente + salidaPorDescargas(x) + salidaPorPurga(x);
}

// Cuando el caudal de la tabla del influente hace fallar el balance, la ejecución se detiene
// con el influente que regía: cada instantánea guardada, la última incluida, lleva el influente
// para el que se resolvieron sus caudales, y el agua cuadra en todas.
TEST(influenteDinamico, laParadaPorElBalanceDejaElInfluenteVigente) {
    struct tablaQueFalla : interfazPrueba {
        double antes, despues; // m3/día, hasta 1200 s y desde 1200 s
        tablaQueFalla(double a, double d) : interfazPrueba(5, 3600), antes(a), despues(d) {}
        void influenteEnTiempo(int* t, matriz* influente, double* caudal, int*) override {
            *caudal = (*t < 1200 ? antes : despues) / 86400;
            (*influente)(0) = 100 + *t / 60.0;
            (*influente)(7) = 30 + *t / 120.0;
        }
    };
    struct caso {
        const char* nombre;
        std::function<void(modeloPlanta&)> planta;
        double antes, despues;
        tipoProblema tipo;
    };
    // La zona 2 deja salir un cuarto de su caudal sin decantar: con 250 m3/día al decantador
    // no le llega más que el caudal a cabecera.
    auto zonaQueVierte = [](modeloPlanta& m) {
        const int fila = static_cast<int>(m.tablaEnlaces.rows()) - 4;
        m.tablaEnlaces(fila, 2) = 0.25;
        m.enlacesDecantador(0, 2) = 0.25;
        m.fraccionSalida(2) = 0.25;
    };
    const caso casos[] = {
        {"caudal menor que el fango purgado", [](modeloPlanta&) {}, 300, 0.05,
         tipoProblema::efluenteNulo},
        {"una zona que vierte", zonaQueVierte, 1000, 250, tipoProblema::efluenteNulo},
        {"sin línea de fangos", [](modeloPlanta& m) { m.retFangos = false; }, 300, 2,
         tipoProblema::efluenteNulo},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaPorDefecto();
        c.planta(m);
        m.modoDinamico = true;
        m.qtrat = c.antes / 86400;
        balanceCaudalesConfiguracion(m);
        m.historiaCaudalInfluente.back() = m.qtrat;
        m.historiaCaudales.back() = m.caudales;
        m.historiaFraccionSalida.back() = m.fraccionSalida;
        prepararHidraulica(m);
        tablaQueFalla ui(c.antes, c.despues);
        const problemaSimulacion p = ejecutarSimulacion(m, ui);
        ASSERT_EQ(p.tipo, c.tipo) << textoProblema(p);
        ASSERT_TRUE(p.porInfluente);
        EXPECT_DOUBLE_EQ(p.caudalInfluente * 86400, c.despues);
        const std::size_t k = tamanoHistorias(m);
        ASSERT_EQ(m.historiaTiempos.back(), 1200);
        for (std::size_t i = 0; i < k; ++i) {
            const double influente = m.historiaCaudalInfluente[i];
            EXPECT_NEAR(salidaAguaInstantanea(m, i), influente, 1e-9 * influente + 1e-12)
                << "instantánea " << i << " (t = " << m.historiaTiempos[i] << " s)";
        }
        // La última instantánea y el modelo siguen con el influente de la anterior.
        EXPECT_EQ(m.historiaInfluente[k - 1], m.historiaInfluente[k - 2]);
        EXPECT_EQ(m.historiaCaudalInfluente[k - 1], m.historiaCaudalInfluente[k - 2]);
        EXPECT_DOUBLE_EQ(m.historiaCaudalInfluente[k - 1] * 86400, c.antes);
        EXPECT_EQ(m.historiaDqoSslmInfluente[k - 1], m.historiaDqoSslmInfluente[k - 2]);
        EXPECT_EQ(m.historiaCaudales[k - 1], m.historiaCaudales[k - 2]);
        EXPECT_EQ(m.qtrat, m.historiaCaudalInfluente[k - 1]);
        EXPECT_EQ(m.caudales, m.historiaCaudales[k - 1]);
        // El efluente guardado es el del decantador con esos caudales.
        EXPECT_NEAR(m.caudalEfluente,
                    m.caudales(unidadesDe(m.nUnidades).decantador) - m.historiaQrec.back(), 1e-15);
        esperarHistoriasFinitas(m);
    }
}

// ---------------------------------------------------------------------------------------------
// Ejecuciones largas: reservan de una vez las historias de todas sus instantáneas. Lo guardado
// debe ser lo mismo que en tramos cortos.

void esperarHistoriasIguales(const modeloPlanta& a, const modeloPlanta& b) {
    const std::size_t k = tamanoHistorias(a);
    ASSERT_EQ(tamanoHistorias(b), k);
    EXPECT_EQ(a.historiaTiempos, b.historiaTiempos);
    EXPECT_EQ(a.historiaCaudalInfluente, b.historiaCaudalInfluente);
    EXPECT_EQ(a.historiaQrec, b.historiaQrec);
    EXPECT_EQ(a.historiaQpurg, b.historiaQpurg);
    const std::pair<const char*, const std::vector<matriz> modeloPlanta::*> matrices[] = {
        {"estados", &modeloPlanta::historiaEstados},
        {"OUR", &modeloPlanta::historiaOUR},
        {"efluente", &modeloPlanta::historiaEfluente},
        {"DQO y SSLM", &modeloPlanta::historiaDqoSslm},
        {"DQO y SSLM del efluente", &modeloPlanta::historiaDqoSslmEfluente},
        {"DQO y SSLM del influente", &modeloPlanta::historiaDqoSslmInfluente},
        {"influente", &modeloPlanta::historiaInfluente},
        {"caudales", &modeloPlanta::historiaCaudales},
        {"fracciones de salida", &modeloPlanta::historiaFraccionSalida},
        {"fracciones de fangos", &modeloPlanta::historiaFraccCaudalFangos},
        {"sequedad", &modeloPlanta::historiaSequedad},
    };
    for (const auto& [nombre, historia] : matrices)
        for (std::size_t i = 0; i < k; ++i)
            ASSERT_EQ((a.*historia)[i], (b.*historia)[i]) << nombre << ", instantánea " << i;
    EXPECT_EQ(a.nPasos, b.nPasos);
    EXPECT_EQ(a.caudales, b.caudales);
    EXPECT_EQ(a.qtrat, b.qtrat);
}

struct casoLargo {
    const char* nombre;
    modeloPlanta (*planta)();
    bool dinamico;
};

class ejecucionLarga : public ::testing::TestWithParam<casoLargo> {};

TEST_P(ejecucionLarga, igualQueEnTramosCortos) {
    const casoLargo caso = GetParam();
    constexpr int dia = 86400, tramo = 8 * 3600;
    modeloPlanta entera = caso.planta(), partida = caso.planta();
    entera.modoDinamico = partida.modoDinamico = caso.dinamico;
    interfazDinamica ui(5, dia);
    ASSERT_FALSE(ejecutarSimulacion(entera, ui).hay());
    for (int tf = tramo; tf <= dia; tf += tramo) {
        interfazDinamica parte(5, tf);
        ASSERT_FALSE(ejecutarSimulacion(partida, parte).hay());
    }
    EXPECT_EQ(entera.historiaTiempos.size(), dia / 120 + 1u);
    esperarHistoriasIguales(entera, partida);
}

// Con el influente dinámico los caudales cambian en cada instantánea; la línea de cinco zonas
// tiene una zona con kLa.
INSTANTIATE_TEST_SUITE_P(
    plantas, ejecucionLarga,
    ::testing::Values(casoLargo{"porDefecto", [] { return plantaPorDefecto(); }, false},
                      casoLargo{"dinamico", [] { return plantaPorDefecto(); }, true},
                      casoLargo{"cincoZonasKla",
                                [] {
                                    modeloPlanta m = plantaUnaLinea(5);
                                    m.tipoCsg(4) = 1;
                                    m.csg(4) = 4.0;
                                    return m;
                                },
                                false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Parar una ejecución larga deja lo mismo que tramos cortos hasta ese paso, y lo reservado de
// más se libera (la compilación con sanitizadores buscaría la fuga).
TEST(ejecucionLarga, pararAMitadDejaLoMismoQueTramosCortos) {
    modeloPlanta larga = plantaPorDefecto();
    interfazPrueba ui(5, 50 * 86400);
    int llamadas = 0;
    ui.alProcesar = [&] {
        if (++llamadas == 30000)
            larga.pararSimulacion = true;
    };
    ejecutarSimulacion(larga, ui);
    // Paso 30001: la última instantánea es la del paso 30000 (t = 150000 s), y sus pasos los que
    // quedan.
    EXPECT_EQ(larga.nPasos, 30000);
    EXPECT_EQ(ui.paradaEn, 150000);
    modeloPlanta partida = plantaPorDefecto();
    for (int tf : {28800, 57600, 86400, 115200, 144000, 150000}) {
        interfazPrueba parte(5, tf);
        ejecutarSimulacion(partida, parte);
    }
    esperarHistoriasIguales(larga, partida);
}

// Una ejecución parada entre dos instantáneas (por el usuario o por un paso inestable) y
// continuada guarda los mismos tiempos que la que llega sin paradas a su última instantánea y
// sigue desde allí.
TEST(simulacion, continuarTrasUnaParadaGuardaLaRejillaSinParadas) {
    struct caso {
        const char* nombre;
        int dt, tf;
        int pararTrasPaso; // 0: no se pulsa Parar
        std::function<void(modeloPlanta&)> preparar;
        int dtSigue, tfSigue;
        std::vector<int> esperados; // primeros tiempos tras la continuación; vacío si no se fijan
    };
    auto nada = [](modeloPlanta&) {};
    const caso casos[] = {
        {"parada antes de la primera instantánea", 5, 3600, 3, nada, 5, 480, {120, 240, 360, 480}},
        {"parada entre dos instantáneas", 5, 3600, 45, nada, 5, 600, {240, 360, 480, 600}},
        {"paso de 7 s (instantáneas cada 119 s)", 7, 3600, 40, nada, 7, 800, {357, 476, 595, 714}},
        {"parada y continuación con otro paso", 5, 3600, 45, nada, 10, 900, {}},
        // Con 20 s la planta por defecto se vuelve inestable a las 2.65 h; se sigue con 5 s.
        {"paso inestable", 20, 20000, 0, nada, 5, 12000, {}},
        {"paso inestable con influente dinámico",
         20,
         20000,
         0,
         [](modeloPlanta& m) { m.modoDinamico = true; },
         5,
         12000,
         {}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaPorDefecto();
        c.preparar(m);
        interfazDinamica ui(c.dt, c.tf);
        int pasos = 0;
        // Parar, pulsado tras el paso anterior, se lee tras este.
        ui.alProcesar = [&] {
            if (++pasos == c.pararTrasPaso - 1)
                m.pararSimulacion = true;
        };
        const bool inestable = ejecutarSimulacion(m, ui).hay();
        ASSERT_EQ(inestable, c.pararTrasPaso == 0);
        ASSERT_EQ(ui.finalizada, -1);
        const int ultima = m.historiaTiempos.back();
        // La referencia llega sin paradas a esa instantánea; si es la 0, sigue como una
        // ejecución nueva.
        modeloPlanta referencia = plantaPorDefecto();
        c.preparar(referencia);
        if (ultima > 0) {
            interfazDinamica hasta(c.dt, ultima);
            ASSERT_FALSE(ejecutarSimulacion(referencia, hasta).hay());
            ASSERT_EQ(referencia.historiaTiempos, m.historiaTiempos);
        }
        EXPECT_EQ(m.nPasos, referencia.nPasos);

        for (modeloPlanta* x : {&m, &referencia}) {
            interfazDinamica sigue(c.dtSigue, c.tfSigue);
            ASSERT_FALSE(ejecutarSimulacion(*x, sigue).hay());
        }
        EXPECT_EQ(m.historiaTiempos, referencia.historiaTiempos);
        esperarHistoriasIguales(m, referencia);
        const auto tras =
            std::upper_bound(m.historiaTiempos.begin(), m.historiaTiempos.end(), ultima);
        if (!c.esperados.empty()) {
            EXPECT_EQ(std::vector<int>(tras, tras + static_cast<long>(c.esperados.size())),
                      c.esperados);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Integración inestable: una concentración negativa detiene la ejecución

// Ninguna concentración guardada, salvo la alcalinidad, baja de la tolerancia.
void esperarSinNegativos(const modeloPlanta& m) {
    for (std::size_t k = 0; k < m.historiaEstados.size(); ++k) {
        matriz x = m.historiaEstados[k];
        x.row(10).setZero();
        ASSERT_GE(x.minCoeff(), -toleranciaNegativa) << "instantánea " << k;
    }
}

struct casoInestable {
    const char* nombre;
    void (*planta)(modeloPlanta&); // ajuste de la planta por defecto (nullptr: ninguno)
    int previa;                    // tiempo simulado antes con el paso dado (0: ejecución nueva)
    void (*estropear)(modeloPlanta&); // cambio tras la ejecución previa (nullptr: ninguno)
    int dt;
    int parada;      // primer paso con una concentración negativa
    int zona;        // zona nombrada
    int componente;  // componente nombrado
    int pasoEstable; // paso con el que se sigue simulando desde lo guardado
    const char* mensaje;
};

modeloPlanta plantaDeCaso(const casoInestable& c, int hasta) {
    modeloPlanta m = plantaPorDefecto();
    if (c.planta)
        c.planta(m);
    if (c.previa > 0) {
        interfazPrueba previa(c.dt, c.previa);
        EXPECT_FALSE(ejecutarSimulacion(m, previa).hay());
    }
    if (c.estropear)
        c.estropear(m);
    if (hasta > c.previa) {
        interfazPrueba ui(c.dt, hasta);
        EXPECT_FALSE(ejecutarSimulacion(m, ui).hay());
    }
    return m;
}

// Un paso demasiado largo para Euler explícito: la ejecución se detiene en el primer paso con
// una concentración por debajo de la tolerancia y no lo guarda; lo guardado es lo mismo que deja
// una ejecución que termina en la instantánea anterior, y desde ahí se sigue simulando con un
// paso menor.
TEST(inestable, detieneEnLaPrimeraConcentracionNegativa) {
    const casoInestable casos[] = {
        // Con 1000 s la primera instantánea ya es negativa: solo queda la 0.
        {"porDefectoPaso1000", nullptr, 0, nullptr, 1000, 1000, 2, 0, 5,
         "Simulación detenida en t = 1000 s (0.277778 h): la zona 2 da un valor negativo de Ss "
         "(-14.5448 g/m3).\nLa integración se ha vuelto inestable. Se conservan los resultados "
         "anteriores. Reduzca el intervalo de tiempo."},
        // Con 60 s el oxígeno alterna de signo de un paso al siguiente: se detiene en el primer
        // paso negativo, aunque no sea una instantánea.
        {"porDefectoPaso60", nullptr, 0, nullptr, 60, 180, 1, 5, 5,
         "Simulación detenida en t = 180 s (0.05 h): la zona 1 da un valor negativo de So "
         "(-0.0351309 g/m3).\nLa integración se ha vuelto inestable. Se conservan los resultados "
         "anteriores. Reduzca el intervalo de tiempo."},
        // Con 30 s el oxígeno de la zona anóxica baja de 0; sin detenerse, su nitrato acabaría
        // en unos -17 g/m3.
        {"porDefectoPaso30", nullptr, 0, nullptr, 30, 90, 1, 5, 5,
         "Simulación detenida en t = 90 s (0.025 h): la zona 1 da un valor negativo de So "
         "(-0.00417032 g/m3).\nLa integración se ha vuelto inestable. Se conservan los "
         "resultados anteriores. Reduzca el intervalo de tiempo."},
        // Una zona diminuta tras una ejecución estable: se conserva lo de antes.
        {"zonaDiminuta", zonaAnoxicaAireada, 3600, [](modeloPlanta& m) { m.vol(1) = 0.01; }, 100,
         3700, 1, 2, 1,
         "Simulación detenida en t = 3700 s (1.02778 h): la zona 1 da un valor negativo de Xbh "
         "(-957.014 g/m3).\nLa integración se ha vuelto inestable. Se conservan los resultados "
         "anteriores. Reduzca el intervalo de tiempo."},
    };
    for (const casoInestable& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaDeCaso(c, 0);
        interfazPrueba ui(c.dt, 86400);
        const problemaSimulacion p = ejecutarSimulacion(m, ui);
        ASSERT_EQ(p.tipo, tipoProblema::estadoInestable) << textoProblema(p);
        EXPECT_EQ(p.tiempo, c.parada);
        EXPECT_EQ(p.unidad, c.zona);
        EXPECT_EQ(p.componente, c.componente);
        EXPECT_LT(p.valor, -toleranciaNegativa);
        EXPECT_EQ(p.nUnidades, m.nUnidades);
        EXPECT_EQ(textoProblema(p), c.mensaje);

        // Se para como con "Parar": la última instantánea guardada es la anterior al paso que
        // falla (cada 120 s, o cada paso si es más largo).
        const int ultima = m.historiaTiempos.back();
        const int intervalo = std::max(c.dt, 120 / c.dt * c.dt);
        EXPECT_EQ(ultima, std::max(c.previa, (c.parada - c.dt) / intervalo * intervalo));
        EXPECT_EQ(ui.paradaEn, ultima);
        EXPECT_EQ(ui.finalizada, -1);
        EXPECT_EQ(ui.finales, 1);
        EXPECT_FALSE(m.pararSimulacion);
        esperarHistoriasFinitas(m);
        esperarSinNegativos(m);
        if (ultima > 0) {
            modeloPlanta referencia = plantaDeCaso(c, ultima);
            esperarHistoriasIguales(m, referencia);
        } else {
            EXPECT_EQ(tamanoHistorias(m), 1u);
            EXPECT_EQ(m.historiaEstados[0], m.estadoInicial);
        }
        EXPECT_EQ(m.caudales, m.historiaCaudales.back());
        EXPECT_EQ(m.qtrat, m.historiaCaudalInfluente.back());

        // Con un paso menor se sigue desde lo guardado hasta el final.
        interfazPrueba sigue(c.pasoEstable, ultima + 3600);
        const problemaSimulacion q = ejecutarSimulacion(m, sigue);
        EXPECT_FALSE(q.hay()) << textoProblema(q);
        EXPECT_EQ(m.historiaTiempos.back(), ultima + 3600);
        EXPECT_EQ(sigue.finalizada, ultima + 3600);
        esperarSinNegativos(m);
    }
}

TEST(inestable, mensajeConTiempoUnidadComponenteYValor) {
    problemaSimulacion p(tipoProblema::estadoInestable, 1, 7);
    p.componente = 5;
    p.tiempo = 480;
    p.valor = -3.21;
    EXPECT_EQ(textoProblema(p),
              "Simulación detenida en t = 480 s (0.133333 h): la zona 1 da un valor negativo de So "
              "(-3.21 g/m3).\nLa integración se ha vuelto inestable. Se conservan los resultados "
              "anteriores. Reduzca el intervalo de tiempo.");
    p.unidad = 3;
    p.componente = 7;
    p.valor = -1.5e12;
    EXPECT_NE(textoProblema(p).find("el decantador da un valor negativo de Snh (-1.5e+12 g/m3)"),
              std::string::npos);
}

// ASM1 no limita la alcalinidad: con un influente sin alcalinidad la nitrificación la lleva
// por debajo de 0 con un paso estable, y eso no es una integración inestable.
TEST(inestable, laAlcalinidadNegativaNoDetiene) {
    modeloPlanta m = plantaPorDefecto();
    m.historiaInfluente.back()(10) = 0;
    m.estadoInicial.row(10).setZero();
    interfazPrueba ui(5, 3600);
    const problemaSimulacion p = ejecutarSimulacion(m, ui);
    EXPECT_FALSE(p.hay()) << textoProblema(p);
    EXPECT_EQ(ui.finalizada, 3600);
    EXPECT_LT(m.historiaEstados.back().row(10).minCoeff(), -toleranciaNegativa);
    esperarSinNegativos(m);
}

// Un influente o un estado inicial con una concentración negativa no se toma por una
// integración inestable: la ejecución no arranca, lo dice y no toca el modelo. Lo que no baja
// de la tolerancia, o un estado inicial que una ejecución continuada no usa, se simula.
TEST(inestable, concentracionesNegativasDeEntrada) {
    struct caso {
        const char* nombre;
        int previa; // tiempo simulado antes de estropear (0: ejecución nueva)
        void (*estropear)(modeloPlanta&);
        tipoProblema tipo;
        const char* mensaje;
    };
    const caso casos[] = {
        {"influente", 0,
         [](modeloPlanta& m) {
             m.influenteVigente(7) = -5.8;
             aceptarEntradas(m);
         },
         tipoProblema::influenteNegativo,
         "El influente tiene un valor negativo de Snh (-5.8 g/m3).\nCorrija el influente antes de "
         "calcular."},
        {"influenteAlContinuar", 600,
         [](modeloPlanta& m) {
             m.influenteVigente(0) = -1;
             aceptarEntradas(m);
         },
         tipoProblema::influenteNegativo,
         "El influente tiene un valor negativo de Ss (-1 g/m3).\nCorrija el influente antes de "
         "calcular."},
        {"estadoInicial", 0, [](modeloPlanta& m) { m.estadoInicial(6, 2) = -1; },
         tipoProblema::estadoInicialNegativo,
         "Las condiciones iniciales dan a la zona 2 un valor negativo de Sno (-1 g/m3).\nCorrija "
         "las condiciones iniciales antes de calcular."},
        {"estadoInicialDelDecantador", 0, [](modeloPlanta& m) { m.estadoInicial(12, 3) = -7; },
         tipoProblema::estadoInicialNegativo,
         "Las condiciones iniciales dan al decantador un valor negativo de Xi (-7 g/m3).\n"
         "Corrija las condiciones iniciales antes de calcular."},
        {"dentroDeLaTolerancia", 0,
         [](modeloPlanta& m) {
             m.influenteVigente(7) = -toleranciaNegativa / 2;
             aceptarEntradas(m);
         },
         tipoProblema::ninguno, ""},
        {"estadoInicialAlContinuar", 600, [](modeloPlanta& m) { m.estadoInicial(6, 2) = -1; },
         tipoProblema::ninguno, ""},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaPorDefecto();
        if (c.previa > 0) {
            interfazPrueba previa(5, c.previa);
            ASSERT_FALSE(ejecutarSimulacion(m, previa).hay());
        }
        c.estropear(m);
        const modeloPlanta antes = m;
        interfazPrueba ui(5, c.previa + 1200);
        const problemaSimulacion p = ejecutarSimulacion(m, ui);
        EXPECT_EQ(p.tipo, c.tipo);
        EXPECT_EQ(textoProblema(p), c.mensaje);
        if (c.tipo == tipoProblema::ninguno) {
            EXPECT_EQ(ui.finalizada, c.previa + 1200);
            continue;
        }
        esperarModeloIgual(m, antes);
        EXPECT_EQ(ui.finalizada, -1);
        EXPECT_EQ(ui.paradaEn, -1);
        EXPECT_EQ(ui.finales, 0);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Picos de sequedad: la mayor sequedad guardada de cada purga y su tiempo, desde t = 0 de los
// resultados vigentes.

namespace {

// Caudal a cabecera (m3/día) de la planta por defecto cambiado como lo acepta la configuración.
void cambiarCaudalACabecera(modeloPlanta& m, double m3dia) {
    m.qrec = m3dia / 86400;
    balanceCaudalesConfiguracion(m);
    m.historiaQrec.back() = m.qrec;
    m.historiaCaudales.back() = m.caudales;
    prepararHidraulica(m);
}

// El mayor valor de la unidad u en historiaSequedad y el tiempo de la primera instantánea que
// lo tiene.
picoSequedad picoGuardado(const modeloPlanta& m, int u) {
    picoSequedad p;
    for (std::size_t k = 0; k < m.historiaSequedad.size(); ++k)
        if (m.historiaSequedad[k](u) > p.valor)
            p = {m.historiaSequedad[k](u), m.historiaTiempos[k], {}};
    return p;
}

// Los picos siguen cada paso: nunca quedan por debajo de lo guardado.
void esperarPicos(const modeloPlanta& m) {
    const int n = m.nUnidades;
    const picoSequedad e = picoGuardado(m, n - 3), d = picoGuardado(m, n - 1);
    EXPECT_GE(m.picoSequedadEspesador.valor, e.valor);
    EXPECT_GE(m.picoSequedadDeshidratador.valor, d.valor);
}

} // namespace

TEST(picoSequedad, elMayorValorGuardadoYSuTiempoEnTodasLasEjecuciones) {
    // 5.2 m3/día a cabecera con 5 de purga: la sequedad del deshidratador pasa del 100 % en
    // las primeras horas y baja después.
    modeloPlanta m = plantaPorDefecto();
    cambiarCaudalACabecera(m, 5.2);
    interfazPrueba ui(5, 2 * 86400);
    ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());
    const int n = m.nUnidades;
    esperarPicos(m);
    EXPECT_GT(m.picoSequedadDeshidratador.valor, 100);
    EXPECT_GT(m.picoSequedadDeshidratador.tiempo, 0);
    EXPECT_LT(m.picoSequedadDeshidratador.tiempo, 2 * 86400);
    EXPECT_GT(m.picoSequedadDeshidratador.valor, 2 * m.historiaSequedad.back()(n - 1));

    // Una continuación con otro caudal a cabecera no borra el pico de la primera ejecución.
    cambiarCaudalACabecera(m, 250);
    const picoSequedad antes = m.picoSequedadDeshidratador;
    interfazPrueba sigue(5, 3 * 86400);
    ASSERT_FALSE(ejecutarSimulacion(m, sigue).hay());
    esperarPicos(m);
    EXPECT_EQ(m.picoSequedadDeshidratador.valor, antes.valor);
    EXPECT_EQ(m.picoSequedadDeshidratador.tiempo, antes.tiempo);
    // Las causas del pico son las de la ejecución que lo dio, no las de ahora.
    const causasSequedad delPico =
        causasSequedadImposible(m, n - 1, m.picoSequedadDeshidratador.tiempo);
    EXPECT_TRUE(delPico.extraccionEscasa);
    EXPECT_EQ(delPico.qrec, 5.2 / 86400);
    EXPECT_EQ(delPico.qpurg, 5.0 / 86400);
    EXPECT_FALSE(causasSequedadImposible(m, n - 1, 3 * 86400).extraccionEscasa);
    // Y son las que guarda el pico.
    const causasSequedad& guardadas = m.picoSequedadDeshidratador.causas;
    EXPECT_TRUE(guardadas.extraccionEscasa);
    EXPECT_EQ(guardadas.qrec, 5.2 / 86400);
    EXPECT_EQ(guardadas.qpurg, 5.0 / 86400);

    // El reinicio borra los picos con los resultados.
    reiniciarHistorias(m);
    EXPECT_EQ(m.picoSequedadEspesador.valor, 0);
    EXPECT_EQ(m.picoSequedadEspesador.tiempo, 0);
    EXPECT_EQ(m.picoSequedadDeshidratador.valor, 0);
    EXPECT_EQ(m.picoSequedadDeshidratador.tiempo, 0);
}

// Entre dos instantáneas la sequedad puede subir más que en ellas: el pico es el de cada paso,
// el mismo que da el bucle escrito al pie de la letra, y con un paso que guarda cada paso es el
// mayor valor guardado.
TEST(picoSequedad, elDeCadaPasoNoSoloElDeLasInstantaneas) {
    modeloPlanta m = plantaPorDefecto();
    cambiarCaudalACabecera(m, 5.2);
    // La pasada previa de la línea de fangos cuenta para la instantánea 0 y el literal no la
    // hace: se empieza sin sequedad imposible en t = 0.
    const literal ref = ejecutarLiteral(m, 5, 6 * 3600);
    interfazPrueba ui(5, 6 * 3600);
    ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());
    const int n = m.nUnidades;
    for (const auto& [pico, esperado] : {std::pair{m.picoSequedadEspesador, ref.picos[0]},
                                         std::pair{m.picoSequedadDeshidratador, ref.picos[1]}}) {
        EXPECT_EQ(pico.valor, esperado.valor);
        EXPECT_EQ(pico.tiempo, esperado.tiempo);
    }
    // El pico del deshidratador cae entre dos instantáneas y pasa de todo lo guardado.
    EXPECT_NE(m.picoSequedadDeshidratador.tiempo % 120, 0);
    EXPECT_GT(m.picoSequedadDeshidratador.valor, picoGuardado(m, n - 1).valor);

    // Con pasos de 120 s cada paso se guarda: el pico es el mayor valor guardado (con la zona
    // anóxica aireada, estable con ese paso).
    modeloPlanta cada = plantaPorDefecto();
    zonaAnoxicaAireada(cada);
    cambiarCaudalACabecera(cada, 5.2);
    interfazPrueba largo(120, 6 * 3600);
    ASSERT_FALSE(ejecutarSimulacion(cada, largo).hay());
    const picoSequedad guardado = picoGuardado(cada, n - 1);
    EXPECT_EQ(cada.picoSequedadDeshidratador.valor, guardado.valor);
    EXPECT_EQ(cada.picoSequedadDeshidratador.tiempo, guardado.tiempo);
}

// Las causas de un pico son las de la ejecución que lo dio, también la densidad y los
// rendimientos, que no tienen historia: un valor corregido después no las cambia.
TEST(picoSequedad, guardaLasCausasDeSuEjecucion) {
    modeloPlanta m = plantaPorDefecto();
    const int n = m.nUnidades;
    m.rhoFangos = 1;
    m.rendFangos(n - 1) = 0.999;
    interfazPrueba dia(5, 86400);
    ASSERT_FALSE(ejecutarSimulacion(m, dia).hay());
    const picoSequedad espesador = m.picoSequedadEspesador,
                       deshidratador = m.picoSequedadDeshidratador;
    for (const picoSequedad& pico : {espesador, deshidratador}) {
        EXPECT_GT(pico.valor, 100);
        EXPECT_TRUE(pico.causas.densidadBaja);
        EXPECT_EQ(pico.causas.rhoFangos, 1);
        EXPECT_FALSE(pico.causas.extraccionEscasa);
    }
    EXPECT_FALSE(espesador.causas.cercaDeUno[3]);
    EXPECT_TRUE(deshidratador.causas.cercaDeUno[3]);
    EXPECT_EQ(deshidratador.causas.valores[3], 0.999);

    m.rhoFangos = 1070000;
    m.rendFangos(n - 1) = 0.9;
    interfazPrueba otro(5, 2 * 86400);
    ASSERT_FALSE(ejecutarSimulacion(m, otro).hay());
    EXPECT_EQ(m.picoSequedadEspesador.valor, espesador.valor);
    EXPECT_EQ(m.picoSequedadDeshidratador.valor, deshidratador.valor);
    for (const picoSequedad* pico : {&m.picoSequedadEspesador, &m.picoSequedadDeshidratador}) {
        EXPECT_TRUE(pico->causas.densidadBaja);
        EXPECT_EQ(pico->causas.rhoFangos, 1);
    }
    EXPECT_TRUE(m.picoSequedadDeshidratador.causas.cercaDeUno[3]);
    EXPECT_EQ(m.picoSequedadDeshidratador.causas.valores[3], 0.999);
}

// Los pasos dados tras la última instantánea de una ejecución parada se pierden, y la
// continuación los vuelve a calcular con los valores que tenga entonces la planta: el pico que
// dieron no está en los resultados y no se avisa de él. Los picos son los de una ejecución que
// termina en esa instantánea, también tras continuar con otro caudal a cabecera.
TEST(picoSequedad, unaParadaNoCuentaLosPasosQueNoSeGuardan) {
    // 5.2 m3/día a cabecera: el pico del deshidratador cae entre las instantáneas de 120 y
    // 240 s.
    modeloPlanta sinParar = plantaPorDefecto();
    cambiarCaudalACabecera(sinParar, 5.2);
    interfazPrueba ui(5, 3600);
    ASSERT_FALSE(ejecutarSimulacion(sinParar, ui).hay());
    const int tiempoPico = sinParar.picoSequedadDeshidratador.tiempo;
    ASSERT_GT(tiempoPico, 120);
    ASSERT_LT(tiempoPico, 240);
    // Tras el paso del pico, y en el paso anterior a la instantánea de 240 s.
    for (const int pararTrasPaso : {tiempoPico / 5 + 1, 240 / 5 - 1}) {
        SCOPED_TRACE(pararTrasPaso);
        modeloPlanta m = plantaPorDefecto();
        cambiarCaudalACabecera(m, 5.2);
        interfazPrueba parada(5, 3600);
        int pasos = 0;
        parada.alProcesar = [&] {
            if (++pasos == pararTrasPaso - 1)
                m.pararSimulacion = true;
        };
        ASSERT_FALSE(ejecutarSimulacion(m, parada).hay());
        ASSERT_EQ(parada.paradaEn, 120);
        modeloPlanta hasta = plantaPorDefecto();
        cambiarCaudalACabecera(hasta, 5.2);
        interfazPrueba hastaUltima(5, 120);
        ASSERT_FALSE(ejecutarSimulacion(hasta, hastaUltima).hay());
        for (modeloPlanta* x : {&m, &hasta}) {
            EXPECT_LE(x->picoSequedadEspesador.tiempo, 120);
            EXPECT_LE(x->picoSequedadDeshidratador.tiempo, 120);
        }
        EXPECT_EQ(m.picoSequedadEspesador.valor, hasta.picoSequedadEspesador.valor);
        EXPECT_EQ(m.picoSequedadEspesador.tiempo, hasta.picoSequedadEspesador.tiempo);
        EXPECT_EQ(m.picoSequedadDeshidratador.valor, hasta.picoSequedadDeshidratador.valor);
        EXPECT_EQ(m.picoSequedadDeshidratador.tiempo, hasta.picoSequedadDeshidratador.tiempo);

        for (modeloPlanta* x : {&m, &hasta}) {
            cambiarCaudalACabecera(*x, 250);
            interfazPrueba sigue(5, 3600);
            ASSERT_FALSE(ejecutarSimulacion(*x, sigue).hay());
        }
        esperarHistoriasIguales(m, hasta);
        EXPECT_EQ(m.picoSequedadDeshidratador.valor, hasta.picoSequedadDeshidratador.valor);
        EXPECT_EQ(m.picoSequedadDeshidratador.tiempo, hasta.picoSequedadDeshidratador.tiempo);
        esperarPicos(m);
    }
}

TEST(picoSequedad, unaEjecucionNuevaEmpiezaSinPicos) {
    modeloPlanta m = plantaPorDefecto();
    m.picoSequedadEspesador = {1e9, 7, {}};
    m.picoSequedadDeshidratador = {1e9, 7, {}};
    interfazPrueba ui(5, 3600);
    ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());
    esperarPicos(m);
    EXPECT_LT(m.picoSequedadDeshidratador.valor, 100);
    // Sin línea de fangos no hay purgas que vigilar.
    modeloPlanta sinFangos = plantaPorDefecto(true, false);
    ASSERT_FALSE(ejecutarSimulacion(sinFangos, ui).hay());
    EXPECT_EQ(sinFangos.picoSequedadDeshidratador.valor, 0);
}

TEST(picoSequedad, anotarSoloSubeYNoTomaValoresNoFinitos) {
    modeloPlanta m;
    anotarPicoSequedad(m, 120, 30, 250);
    anotarPicoSequedad(m, 240, 20, 260);
    anotarPicoSequedad(m, 360, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(m.picoSequedadEspesador.valor, 30);
    EXPECT_EQ(m.picoSequedadEspesador.tiempo, 120);
    EXPECT_EQ(m.picoSequedadDeshidratador.valor, 260);
    EXPECT_EQ(m.picoSequedadDeshidratador.tiempo, 240);
}

TEST(picoSequedad, causasReconocidas) {
    struct caso {
        const char* nombre;
        std::function<void(modeloPlanta&)> cambio;
        bool deshidratador; // purga n-1 (si no, n-3)
        bool extraccion, densidad;
        std::vector<int> cercaDeUno;
    };
    const int n = 7;
    const caso casos[] = {
        {"porDefecto", [](modeloPlanta&) {}, true, false, false, {}},
        {"cabeceraApenasSobreLaPurga",
         [](modeloPlanta& m) { cambiarCaudalACabecera(m, 5.2); },
         true,
         true,
         false,
         {}},
        {"cabeceraDobleDeLaPurga",
         [](modeloPlanta& m) { cambiarCaudalACabecera(m, 10); },
         true,
         false,
         false,
         {}},
        {"sinRecirculacionNoCuentaLaCabecera",
         [](modeloPlanta& m) {
             cambiarCaudalACabecera(m, 5.2);
             m.recPrinc = false;
         },
         true,
         false,
         false,
         {}},
        {"densidadEnKgPorLitro", [](modeloPlanta& m) { m.rhoFangos = 1; }, false, false, true, {}},
        {"densidadEnKgPorM3", [](modeloPlanta& m) { m.rhoFangos = 1000; }, true, false, true, {}},
        {"densidadDeUnFango", [](modeloPlanta& m) { m.rhoFangos = 1e5; }, true, false, false, {}},
        {"fraccionClarificadoCercaDeUno",
         [](modeloPlanta& m) { m.historiaFraccCaudalFangos.back()(n - 3) = 0.995; },
         false,
         false,
         false,
         {0}},
        {"rendimientoDeshidratadorCercaDeUno",
         [](modeloPlanta& m) { m.rendFangos(n - 1) = 0.999; },
         true,
         false,
         false,
         {3}},
        // El espesador no depende del deshidratador.
        {"rendimientoDeshidratadorNoCuentaEnElEspesador",
         [](modeloPlanta& m) { m.rendFangos(n - 1) = 0.999; },
         false,
         false,
         false,
         {}},
        // El deshidratador recibe el fango espesado.
        {"espesadorCuentaEnElDeshidratador",
         [](modeloPlanta& m) {
             m.rendFangos(n - 3) = 0.995;
             m.historiaFraccCaudalFangos.back()(n - 1) = 0.9999;
         },
         true,
         false,
         false,
         {1, 2}},
    };
    for (const caso& c : casos) {
        modeloPlanta m = plantaPorDefecto();
        c.cambio(m);
        const causasSequedad r = causasSequedadImposible(m, c.deshidratador ? n - 1 : n - 3, 0);
        EXPECT_EQ(r.extraccionEscasa, c.extraccion) << c.nombre;
        EXPECT_EQ(r.densidadBaja, c.densidad) << c.nombre;
        for (int i = 0; i < 4; ++i) {
            const bool esperado =
                std::find(c.cercaDeUno.begin(), c.cercaDeUno.end(), i) != c.cercaDeUno.end();
            EXPECT_EQ(r.cercaDeUno[i], esperado) << c.nombre << " " << i;
        }
        EXPECT_EQ(r.alguna(), c.extraccion || c.densidad || !c.cercaDeUno.empty()) << c.nombre;
    }
    const causasSequedad d = causasSequedadImposible(
        [] {
            modeloPlanta m = plantaPorDefecto();
            m.rendFangos(n - 3) = 0.995;
            return m;
        }(),
        n - 1, 0);
    EXPECT_EQ(d.valores[1], 0.995);
}

// ---------------------------------------------------------------------------------------------
// Reinicio: la entrada 0 de cada historia de entrada es lo último que aceptó el usuario.

TEST(reinicio, conservaElInfluenteMasRecienteConSuCaudal) {
    modeloPlanta m = plantaPorDefecto();
    interfazPrueba ui(5, 600);
    ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());
    // Lo que hace aceptar el diálogo del influente entre ejecuciones: el influente vigente,
    // qtrat y los caudales con él.
    m.influenteVigente(0) = 100;
    m.qtrat = 300.0 / 86400;
    balanceCaudalesConfiguracion(m);
    aceptarEntradas(m);
    interfazPrueba sigue(5, 1200);
    ASSERT_FALSE(ejecutarSimulacion(m, sigue).hay());
    const matriz aceptado = m.historiaInfluente.back();
    const matriz caudales = m.caudales;

    reiniciarHistorias(m);
    ASSERT_EQ(m.historiaInfluente.size(), 1u);
    EXPECT_EQ(m.historiaInfluente[0], aceptado);
    EXPECT_EQ(m.historiaCaudalInfluente, std::vector<double>{300.0 / 86400});
    ASSERT_EQ(m.historiaCaudales.size(), 1u);
    EXPECT_EQ(m.historiaCaudales[0], caudales);

    interfazPrueba nueva(5, 3600);
    ASSERT_FALSE(ejecutarSimulacion(m, nueva).hay());
    const std::size_t k = tamanoHistorias(m);
    ASSERT_EQ(k, 31u);
    for (std::size_t i = 0; i < k; ++i) {
        EXPECT_EQ(m.historiaInfluente[i], aceptado) << i;
        EXPECT_EQ(m.historiaCaudalInfluente[i], 300.0 / 86400) << i;
        EXPECT_EQ(m.historiaDqoSslmInfluente[i](0), 100 + aceptado(1) + aceptado(2) + aceptado(3) +
                                                        aceptado(4) + aceptado(11) + aceptado(12))
            << i;
    }
}

namespace {
// Tabla del influente dinámico: en t = 0, Ss 10 y 250 m3/día; crecen con el tiempo.
struct interfazTabla : interfazPrueba {
    std::vector<int> busquedas, consultas;
    interfazTabla(int dt_, int tf_) : interfazPrueba(dt_, tf_) {}
    static void influenteEn(int t, matriz& influente, double& caudal) {
        caudal = (250 + t / 10.0) / 86400;
        influente(0) = 10 + t / 100.0;
    }
    void buscarFilaInfluente(int t, int* fila) override {
        busquedas.push_back(t);
        *fila = t / 1000;
    }
    void influenteEnTiempo(int* t, matriz* influente, double* caudal, int* fila) override {
        consultas.push_back(*t);
        *fila += 100;
        influenteEn(*t, *influente, *caudal);
    }
};
} // namespace

TEST(reinicio, conInfluenteDinamicoLaEntradaCeroEsLaTablaEnCero) {
    modeloPlanta m = plantaPorDefecto();
    m.modoDinamico = true;
    interfazTabla ui(5, 3600);
    ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());
    ASSERT_NE(m.historiaInfluente.back()(0), 10);

    interfazTabla tabla(5, 600);
    reiniciarHistorias(m, tabla);
    EXPECT_EQ(tabla.busquedas, std::vector<int>{0});
    EXPECT_EQ(tabla.consultas, std::vector<int>{0});
    EXPECT_EQ(m.filaInfluente, 100);
    ASSERT_EQ(m.historiaInfluente.size(), 1u);
    EXPECT_EQ(m.historiaInfluente[0](0), 10);
    EXPECT_EQ(m.qtrat, 250.0 / 86400);
    EXPECT_EQ(m.historiaCaudalInfluente, std::vector<double>{250.0 / 86400});
    // Los caudales, resueltos de nuevo con el caudal de la tabla en t = 0.
    matriz A, b, Q;
    double efluente = 0;
    resolverBalanceCaudales(m.tablaEnlaces, m.nUnidades, m.nUnidadesFangos, 250.0 / 86400, m.qrec,
                            m.qpurg, m.fraccCaudalFangos, true, true, A, b, Q, efluente);
    ASSERT_EQ(m.historiaCaudales.size(), 1u);
    EXPECT_EQ(m.historiaCaudales[0], Q);
    EXPECT_EQ(m.caudales, Q);
    EXPECT_EQ(m.caudalEfluente, efluente);

    ASSERT_FALSE(ejecutarSimulacion(m, tabla).hay());
    EXPECT_EQ(m.historiaInfluente[0](0), 10);
    EXPECT_EQ(m.historiaCaudalInfluente[0], 250.0 / 86400);
    EXPECT_DOUBLE_EQ(m.historiaDqoSslmInfluente[0](0),
                     m.historiaInfluente[0].sum() - m.historiaInfluente[0].middleRows(5, 6).sum());
    EXPECT_EQ(m.historiaInfluente.back()(0), 16);

    // Sin tabla a la que preguntar, el influente más reciente queda como entrada 0.
    const matriz reciente = m.historiaInfluente.back();
    reiniciarHistorias(m);
    EXPECT_EQ(m.historiaInfluente, std::vector<matriz>{reciente});
}
