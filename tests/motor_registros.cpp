// Lo guardado es lo simulado: el efluente de cada instantánea sale de los caudales que dieron su
// estado, lo aceptado tras una ejecución rige desde la siguiente sin tocar lo guardado, un
// reinicio deja la planta como recién abierta y las instantáneas caen en los múltiplos de 120 s
// tras una parada o un cambio de paso.
#include "modeloPlanta.h"
#include "historiasPrueba.h"
#include "plantaPrueba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double dia = 86400;
// Unidad que alimenta el decantador en la planta por defecto: la zona aerobia.
constexpr int zonaAlDecantador = 2;

// Tabla del influente dinámico: caudal (m3/día) y Ss (g/m3) en cada tiempo.
using tablaCaudal = std::function<double(int)>;

struct interfazTabla : interfazSimulacion {
    int dt, tf;
    tablaCaudal caudal;
    std::function<void()> alProcesar;
    interfazTabla(int d, int f, tablaCaudal q = {}) : dt(d), tf(f), caudal(std::move(q)) {}
    void entregarTiempos(int* d, int* f) override {
        *d = dt;
        *f = tf;
    }
    std::int64_t memoriaDisponible() override { return -1; }
    void procesarEventos() override {
        if (alProcesar)
            alProcesar();
    }
    void buscarFilaInfluente(int, int* fila) override { *fila = 0; }
    void influenteEnTiempo(int* t, matriz* influente, double* q, int*) override {
        if (!caudal)
            return;
        *q = caudal(*t) / dia;
        // El Ss sigue al caudal: también cambia la composición.
        (*influente)(0) = 241.5 * caudal(*t) / 250;
    }
};

// Lo que hace la ventana principal al aceptar la tabla del influente dinámico: el influente de
// la tabla en el tiempo de la última instantánea (0 sin ninguna) y los caudales con él.
void aceptarTabla(modeloPlanta& m, interfazTabla& ui) {
    m.modoDinamico = true;
    int t = m.historiaTiempos.empty() ? 0 : m.historiaTiempos.back();
    ui.buscarFilaInfluente(t, &m.filaInfluente);
    ui.influenteEnTiempo(&t, &m.influenteVigente, &m.qtrat, &m.filaInfluente);
    balanceCaudalesConfiguracion(m);
    aceptarEntradas(m);
}

// La tabla del aviso: 250 m3/día hasta 1 día y 500 m3/día desde 1 día + 120 s.
double escalon(int t) {
    if (t <= dia)
        return 250;
    if (t >= dia + 120)
        return 500;
    return 250 + 250 * (t - dia) / 120;
}
// Una bomba que alterna 100 y 400 m3/día cada 300 s.
double bomba(int t) {
    return (t / 300) % 2 ? 400 : 100;
}
// Un caudal que cambia en cada instantánea, sin periodo común con ellas.
double diurno(int t) {
    return 250 + 150 * std::sin(t / 1700.0);
}

struct casoTabla {
    const char* nombre;
    tablaCaudal caudal;
    int dt, tf;
};

class leyDecantador : public ::testing::TestWithParam<casoTabla> {};

// En la planta por defecto el decantador recibe solo la salida de la zona 2: por su ley, cada
// particulado del efluente es (1 - rendig) veces el de la zona 2, y sus sólidos también. Vale en
// cada instantánea con estado simulado (la 0 es el estado inicial), cambie o no el influente.
TEST_P(leyDecantador, enCadaInstantanea) {
    const casoTabla& c = GetParam();
    modeloPlanta m = plantaPorDefecto();
    interfazTabla ui(c.dt, c.tf, c.caudal);
    aceptarTabla(m, ui);
    ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());
    ASSERT_EQ(m.historiaTiempos.back(), c.tf / c.dt * c.dt);
    const double paso = 1 - m.rendig;
    int cambios = 0;
    for (std::size_t k = 1; k < m.historiaTiempos.size(); ++k) {
        SCOPED_TRACE(m.historiaTiempos[k]);
        const matriz& zona = m.historiaEstados[k];
        for (int j : {1, 2, 3, 4, 9, 12})
            ASSERT_NEAR(m.historiaEfluente[k](j), paso * zona(j, zonaAlDecantador), 1e-6);
        ASSERT_NEAR(m.historiaDqoSslmEfluente[k](1), paso * m.historiaDqoSslm[k](1, 2), 1e-6);
        // Los caudales y el influente guardados son los que rigen desde esa instantánea.
        EXPECT_EQ(m.historiaCaudalInfluente[k], c.caudal(m.historiaTiempos[k]) / dia);
        cambios += m.historiaCaudales[k] != m.historiaCaudales[k - 1];
    }
    EXPECT_GT(cambios, 0);
}

INSTANTIATE_TEST_SUITE_P(tablas, leyDecantador,
                         ::testing::Values(casoTabla{"escalon", escalon, 5, 2 * 86400},
                                           casoTabla{"bomba", bomba, 5, 86400},
                                           casoTabla{"bombaPasoDeUnSegundo", bomba, 1, 6 * 3600},
                                           casoTabla{"diurno", diurno, 5, 86400},
                                           casoTabla{"diurnoPasoNoDivisor", diurno, 7, 86400}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------------------------------------
// Lo aceptado tras una ejecución rige desde la siguiente y no cambia lo guardado.

// Lo que aceptan el diálogo del influente (Caudal 400, Ss 500) y la configuración (qrec 300,
// rendig y rendimiento del espesador), como lo deja la ventana principal.
void aceptarEdiciones(modeloPlanta& m) {
    const int n = m.nUnidades;
    m.qtrat = 400 / dia;
    m.influenteVigente(0) = 500;
    m.qrec = 300 / dia;
    m.rendig = 0.9;
    m.rendFangos(n - 3) = 0.9;
    m.factorParticulados(n - 3) = (1 - m.rendFangos(n - 3)) / m.fraccCaudalFangos(n - 3);
    m.factorParticulados(n - 2) = m.rendFangos(n - 3) / m.fraccCaudalFangos(n - 2);
    balanceCaudalesConfiguracion(m);
    aceptarEntradas(m);
}

TEST(entradasAceptadas, rigenDesdeLaSiguienteEjecucionSinTocarLoGuardado) {
    for (const bool dinamico : {false, true}) {
        SCOPED_TRACE(dinamico ? "influente dinámico" : "influente constante");
        modeloPlanta m = plantaPorDefecto();
        interfazTabla ui(5, 86400, dinamico ? tablaCaudal(escalon) : tablaCaudal());
        if (dinamico)
            aceptarTabla(m, ui);
        ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());
        const copiaHistorias primera(m);

        aceptarEdiciones(m);
        // Con el influente dinámico, aceptar el modo constante: la continuación sigue lo tecleado.
        m.modoDinamico = false;
        primera.esperarPrefijo(m);
        const matriz caudales = m.caudales;

        interfazTabla sigue(5, 2 * 86400);
        ASSERT_FALSE(ejecutarSimulacion(m, sigue).hay());
        primera.esperarPrefijo(m);

        const std::size_t k = primera.tiempos.size();
        ASSERT_EQ(m.historiaTiempos.size(), 2 * k - 1);
        for (std::size_t i = k; i < m.historiaTiempos.size(); ++i) {
            EXPECT_EQ(m.historiaCaudalInfluente[i], 400 / dia);
            EXPECT_EQ(m.historiaInfluente[i](0), 500);
            EXPECT_EQ(m.historiaQrec[i], 300 / dia);
            EXPECT_EQ(m.historiaCaudales[i], caudales);
        }
        // El efluente de la primera instantánea nueva es el del decantador con rendig 0.9.
        EXPECT_NEAR(m.historiaEfluente[k](4), 0.1 * m.historiaEstados[k](4, zonaAlDecantador),
                    1e-9);
    }
}

// Antes de la primera ejecución, lo aceptado es también lo de partida: la instantánea 0.
TEST(entradasAceptadas, antesDeSimularSonLasDePartida) {
    modeloPlanta m = plantaPorDefecto();
    aceptarEdiciones(m);
    ASSERT_EQ(m.historiaInfluente.size(), 1u);
    EXPECT_EQ(m.historiaInfluente[0], m.influenteVigente);
    EXPECT_EQ(m.historiaCaudalInfluente, std::vector<double>{400 / dia});
    EXPECT_EQ(m.historiaQrec, std::vector<double>{300 / dia});
    EXPECT_EQ(m.historiaCaudales, std::vector<matriz>{m.caudales});
    interfazTabla ui(5, 600);
    ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());
    EXPECT_EQ(m.historiaInfluente[0](0), 500);
    EXPECT_EQ(m.historiaQrec[0], 300 / dia);
}

// Una continuación que se para antes de guardar ninguna instantánea no pierde lo aceptado: la
// siguiente lo usa.
TEST(entradasAceptadas, seConservanSiLaContinuacionNoGuardaNada) {
    modeloPlanta m = plantaPorDefecto();
    interfazTabla ui(5, 3600);
    ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());
    aceptarEdiciones(m);
    const copiaHistorias primera(m);
    const matriz caudales = m.caudales;

    interfazTabla parada(5, 7200);
    parada.alProcesar = [&m] { m.pararSimulacion = true; };
    ASSERT_FALSE(ejecutarSimulacion(m, parada).hay());
    ASSERT_EQ(m.historiaTiempos.size(), primera.tiempos.size());
    primera.esperarPrefijo(m);
    EXPECT_EQ(m.qtrat, 400 / dia);
    EXPECT_EQ(m.qrec, 300 / dia);
    EXPECT_EQ(m.influenteVigente(0), 500);
    EXPECT_EQ(m.caudales, caudales);

    interfazTabla sigue(5, 7200);
    ASSERT_FALSE(ejecutarSimulacion(m, sigue).hay());
    EXPECT_EQ(m.historiaQrec.back(), 300 / dia);
    EXPECT_EQ(m.historiaInfluente.back()(0), 500);
}

// ---------------------------------------------------------------------------------------------
// Reinicio: la ejecución siguiente es la de la planta recién abierta con las mismas entradas.

// Las dos ejecuciones guardan lo mismo, instantánea a instantánea, a menos de 1e-9 relativo.
void esperarIguales(const modeloPlanta& a, const modeloPlanta& b) {
    ASSERT_EQ(a.historiaTiempos, b.historiaTiempos);
    const auto x = copiaHistorias::historiasMatriz(a), y = copiaHistorias::historiasMatriz(b);
    for (std::size_t h = 0; h < x.size(); ++h)
        for (std::size_t k = 0; k < x[h].size(); ++k) {
            const matriz& p = x[h][k];
            const matriz& q = y[h][k];
            ASSERT_EQ(p.size(), q.size());
            const double dif = (p - q).cwiseAbs().maxCoeff();
            ASSERT_LE(dif, 1e-9 * std::max(1.0, q.cwiseAbs().maxCoeff()))
                << "historia " << h << " instantánea " << a.historiaTiempos[k];
        }
    for (std::size_t k = 0; k < a.historiaTiempos.size(); ++k)
        ASSERT_NEAR(a.historiaCaudalInfluente[k], b.historiaCaudalInfluente[k], 1e-18) << k;
}

TEST(reinicio, comoLaPlantaRecienAbierta) {
    for (const bool dinamico : {true, false}) {
        SCOPED_TRACE(dinamico ? "influente dinámico" : "influente constante editado");
        interfazTabla ui(5, 2 * 86400, dinamico ? tablaCaudal(escalon) : tablaCaudal());
        modeloPlanta m = plantaPorDefecto();
        if (dinamico)
            aceptarTabla(m, ui);
        ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());
        if (!dinamico)
            aceptarEdiciones(m);
        reiniciarHistorias(m, ui);
        ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());

        modeloPlanta nueva = plantaPorDefecto();
        if (dinamico)
            aceptarTabla(nueva, ui);
        else
            aceptarEdiciones(nueva);
        ASSERT_FALSE(ejecutarSimulacion(nueva, ui).hay());
        esperarIguales(m, nueva);
    }
}

// ---------------------------------------------------------------------------------------------
// Tiempos de las instantáneas tras una parada o un cambio de paso.

struct tramo {
    int dt, tf;
    int pararTrasPasos; // 0: sin parada del usuario
};

struct casoRejilla {
    const char* nombre;
    std::vector<tramo> tramos;
    // Tiempo desde el que las instantáneas de la última ejecución caen cada 120 s, en el
    // múltiplo de 120 más este desfase (0 si el tiempo de arranque está en la rejilla del paso).
    int desfase;
};

class rejillaInstantaneas : public ::testing::TestWithParam<casoRejilla> {};

TEST_P(rejillaInstantaneas, cadaCientoVeinteSegundosSimulados) {
    const casoRejilla& c = GetParam();
    modeloPlanta m = plantaPorDefecto();
    std::size_t inicioUltima = 0;
    for (const tramo& t : c.tramos) {
        const bool nueva = m.historiaEstados.empty();
        inicioUltima = m.historiaTiempos.size();
        const std::int64_t esperadas = instantaneasEjecucion(nueva ? 0 : m.historiaTiempos.back(),
                                                             t.tf, t.dt, m.nPasos, nueva);
        interfazTabla ui(t.dt, t.tf);
        int pasos = 0;
        if (t.pararTrasPasos)
            ui.alProcesar = [&] {
                if (++pasos == t.pararTrasPasos)
                    m.pararSimulacion = true;
            };
        const bool detenida = ejecutarSimulacion(m, ui).hay();
        const auto anadidas = static_cast<std::int64_t>(m.historiaTiempos.size() - inicioUltima);
        if (t.pararTrasPasos || detenida) {
            EXPECT_LE(anadidas, esperadas);
        } else {
            EXPECT_EQ(anadidas, esperadas);
        }
    }
    // La última ejecución guarda en cada múltiplo de 120 s (más el desfase) y en su último paso.
    const tramo& ultimo = c.tramos.back();
    const std::vector<int>& tiempos = m.historiaTiempos;
    const int arranque = tiempos[inicioUltima - 1];
    ASSERT_LT(inicioUltima + 10, tiempos.size());
    for (std::size_t k = inicioUltima; k + 1 < tiempos.size(); ++k) {
        EXPECT_EQ(tiempos[k] % 120, c.desfase) << tiempos[k];
        if (k > inicioUltima) {
            EXPECT_EQ(tiempos[k] - tiempos[k - 1], 120) << tiempos[k];
        }
    }
    EXPECT_LE(tiempos[inicioUltima] - arranque, 120 + c.desfase);
    EXPECT_EQ(tiempos.back(), arranque + (ultimo.tf - arranque) / ultimo.dt * ultimo.dt);
}

INSTANTIATE_TEST_SUITE_P(
    continuaciones, rejillaInstantaneas,
    ::testing::Values(
        // El paso de 20 s se vuelve inestable a los 9540 s; se sigue con el de 5 s.
        casoRejilla{"inestableConVeinteYSigueConCinco", {{20, 86400, 0}, {5, 2 * 86400, 0}}, 0},
        casoRejilla{"paradaConDiezYSigueConCinco", {{10, 86400, 1000}, {5, 86400, 0}}, 0},
        casoRejilla{"paradaConCincoYSigueConQuince", {{5, 86400, 777}, {15, 86400 - 7, 0}}, 0},
        casoRejilla{"doceYSigueConOcho", {{12, 3600, 0}, {8, 7200, 0}}, 0},
        // Tras 98 s con pasos de 7 s, los de 5 s no llegan a ningún múltiplo de 120: se guarda
        // el primer paso que lo pasa, cada 120 s.
        casoRejilla{"fueraDeLaRejillaDelPaso", {{7, 100, 0}, {5, 7200, 0}}, 3}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Con un paso que no divide 120 s se guarda cada 120 / paso pasos contados desde el arranque de
// los resultados, como hasta ahora.
TEST(rejillaInstantaneas, pasoQueNoDivideCuentaLosPasos) {
    modeloPlanta m = plantaPorDefecto();
    interfazTabla cinco(5, 3600);
    ASSERT_FALSE(ejecutarSimulacion(m, cinco).hay());
    interfazTabla siete(7, 7200);
    ASSERT_FALSE(ejecutarSimulacion(m, siete).hay());
    // 720 pasos de 5 s; con 7 s, 17 pasos por instantánea: la primera en el paso 731 (11 pasos).
    EXPECT_EQ(m.historiaTiempos[31], 3600 + 11 * 7);
    EXPECT_EQ(m.historiaTiempos[32], 3600 + 28 * 7);
}

} // namespace

namespace {

// La continuación comprueba los caudales con que va a simular, los aceptados: un influente que
// renueva en menos de medio segundo una zona de 1 m3 no llega a simularse.
TEST(entradasAceptadas, laContinuacionCompruebaLosCaudalesAceptados) {
    modeloPlanta m = plantaPorDefecto();
    m.vol(1) = 1;
    interfazTabla ui(5, 3600);
    ASSERT_FALSE(ejecutarSimulacion(m, ui).hay());
    m.qtrat = 200000 / dia;
    balanceCaudalesConfiguracion(m);
    aceptarEntradas(m);
    const copiaHistorias antes(m);
    interfazTabla sigue(5, 7200);
    const problemaSimulacion p = ejecutarSimulacion(m, sigue);
    EXPECT_EQ(p.tipo, tipoProblema::residenciaCorta);
    EXPECT_EQ(p.unidad, 1);
    ASSERT_EQ(m.historiaTiempos.size(), antes.tiempos.size());
    antes.esperarPrefijo(m);
}

} // namespace

namespace {

// El reparto de los enlaces se puede cambiar entre ejecuciones: cada instantánea conserva el
// de la ejecución que la guardó, una continuación que no guarda nada no deja el suyo y un
// reinicio empieza de nuevo.
TEST(repartoEnlaces, cadaInstantaneaConElDeLaEjecucionQueLaGuardo) {
    modeloPlanta m = plantaPorDefecto();
    const matriz original = m.tablaEnlaces.col(2);
    // Filas de la recirculación interna y de la salida de la zona 2 al decantador.
    auto repartir = [&m](double interna) {
        m.tablaEnlaces(3, 2) = interna;
        m.tablaEnlaces(4, 2) = 1 - interna;
        balanceCaudalesConfiguracion(m);
        aceptarEntradas(m);
    };
    auto repartoEn = [&m](std::size_t k) {
        const matriz* r = repartoEnlacesEn(m.historiaInicioReparto, m.historiaRepartoEnlaces, k);
        return r ? *r : matriz();
    };
    interfazTabla hora(5, 3600);
    ASSERT_FALSE(ejecutarSimulacion(m, hora).hay());
    repartir(0.3);
    const matriz nuevo = m.tablaEnlaces.col(2);
    interfazTabla parada(5, 7200);
    parada.alProcesar = [&m] { m.pararSimulacion = true; };
    ASSERT_FALSE(ejecutarSimulacion(m, parada).hay());
    ASSERT_EQ(m.historiaTiempos.size(), 31u);
    repartir(0.5);
    interfazTabla dos(5, 7200);
    ASSERT_FALSE(ejecutarSimulacion(m, dos).hay());
    repartir(0.3);
    interfazTabla tres(5, 10800);
    ASSERT_FALSE(ejecutarSimulacion(m, tres).hay());
    for (std::size_t k = 0; k < m.historiaTiempos.size(); ++k)
        ASSERT_EQ(repartoEn(k), k <= 60 ? original : nuevo) << m.historiaTiempos[k];

    reiniciarHistorias(m, tres);
    EXPECT_TRUE(m.historiaInicioReparto.empty());
    ASSERT_FALSE(ejecutarSimulacion(m, hora).hay());
    EXPECT_EQ(m.historiaInicioReparto, std::vector<int>{0});
    EXPECT_EQ(repartoEn(30), nuevo);
}

} // namespace
