// Coste de la ventana de gráficas con los resultados de una ejecución por defecto (50 días,
// 36.001 instantáneas): recibir los resultados (dos gráficas de Sno de 36.000 puntos) y
// refrescarlas tras seguir simulando, con dos o con ocho gráficas. Cada iteración incluye el
// repintado de la ventana.
// Además, lo que nota el usuario al mover el trazador con diez gráficas en una ejecución de 10
// días (7.201 instantáneas) y en una de 200 días (144.001): un paso de la rueda, un
// movimiento del arrastre y una gráfica más, cada uno con su redibujado.
#include "apoyo/principalBanco.h"
#include "simulacion.h"
#include "ventanaResults.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<modeloPlanta> ejecucion(int tf) {
    auto m = std::make_unique<modeloPlanta>();
    iniciarModeloPorDefecto(*m);
    struct tiempos : interfazSimulacion {
        int tf;
        explicit tiempos(int t) : tf(t) {}
        void entregarTiempos(int* dt, int* tfinal) override {
            *dt = 5;
            *tfinal = tf;
        }
    } interfaz(tf);
    ejecutarSimulacion(*m, interfaz);
    return m;
}

const modeloPlanta& ejecucionPorDefecto() {
    static const std::unique_ptr<modeloPlanta> m = ejecucion(4320000);
    return *m;
}

// 1000 h: 30.001 instantáneas, todas dibujadas al añadir y al refrescar.
const modeloPlanta& ejecucionSinAclararAlRefrescar() {
    static const std::unique_ptr<modeloPlanta> m = ejecucion(3600000);
    return *m;
}

const modeloPlanta& ejecucionDiezDias() {
    static const std::unique_ptr<modeloPlanta> m = ejecucion(10 * 86400);
    return *m;
}

// 144.001 instantáneas: todas se dibujan al añadir una gráfica (no llegan a 300.000).
const modeloPlanta& ejecucionDoscientosDias() {
    static const std::unique_ptr<modeloPlanta> m = ejecucion(200 * 86400);
    return *m;
}

void asignar(ventanaResults& w, const modeloPlanta& m) {
    w.asignarResultados(&m.historiaTiempos, &m.historiaEstados, &m.historiaOUR, &m.historiaEfluente,
                        &m.historiaDqoSslmEfluente, &m.historiaDqoSslm, &m.historiaInfluente,
                        &m.historiaDqoSslmInfluente, &m.retFangos);
}

std::unique_ptr<ventanaResults> ventanaMostrada() {
    auto w = std::make_unique<ventanaResults>();
    w->resize(1600, 950);
    w->show();
    QApplication::processEvents();
    return w;
}

// "VER RESULTADOS" con la ventana oculta: combo, tabla y las dos gráficas de Sno.
void BM_asignarGraficasSno(benchmark::State& estado) {
    const modeloPlanta& m = ejecucionPorDefecto();
    auto w = ventanaMostrada();
    for (auto _ : estado) {
        asignar(*w, m);
        QApplication::processEvents();
    }
    estado.counters["puntos_por_grafica"] = double(m.historiaTiempos.size() - 1);
}
BENCHMARK(BM_asignarGraficasSno)->Unit(benchmark::kMillisecond);

// Un clic de usuario que añade una gráfica de 36.000 puntos y otro que la quita.
void BM_anadirYQuitarUnaGrafica(benchmark::State& estado) {
    const modeloPlanta& m = ejecucionPorDefecto();
    auto w = ventanaMostrada();
    asignar(*w, m);
    QRadioButton* ss = w->findChild<QRadioButton*>("radioButton");
    for (auto _ : estado) {
        ss->click();
        QApplication::processEvents();
        ss->click();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_anadirYQuitarUnaGrafica)->Unit(benchmark::kMillisecond);

// "VER RESULTADOS" con la ventana visible: las dos gráficas se rellenan de nuevo.
void BM_refrescarGraficasSno(benchmark::State& estado, const modeloPlanta& (*modelo)()) {
    const modeloPlanta& m = modelo();
    auto w = ventanaMostrada();
    asignar(*w, m);
    for (auto _ : estado) {
        w->actualizarResultados();
        QApplication::processEvents();
    }
    estado.counters["instantaneas"] = double(m.historiaTiempos.size());
}

// "Seguir simulando" y "Ver Resultados" con ocho gráficas recién añadidas (36.000 puntos cada
// una): las dos de Sno y seis variables más de la zona 2. Se mide el refresco, que las vuelve
// a llenar con los mismos puntos que al añadirlas y las redibuja.
void BM_refrescarOchoGraficas(benchmark::State& estado) {
    const modeloPlanta& m = ejecucionPorDefecto();
    auto w = ventanaMostrada();
    for (auto _ : estado) {
        estado.PauseTiming();
        asignar(*w, m);
        for (const char* nombre : {"radioButton", "radioButton_2", "radioButton_3", "radioButton_4",
                                   "radioButton_5", "radioButton_6"})
            w->findChild<QRadioButton*>(nombre)->click();
        QApplication::processEvents();
        estado.ResumeTiming();
        w->actualizarResultados();
        QApplication::processEvents();
    }
    const Eigen::MatrixXi& tabla = w->graficasMostradas();
    estado.counters["graficas"] = double((tabla.leftCols(tabla.cols() - 1).array() > 0).count());
}
BENCHMARK(BM_refrescarOchoGraficas)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_CAPTURE(BM_refrescarGraficasSno, ejecucionPorDefecto, ejecucionPorDefecto)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_refrescarGraficasSno, sinAclarar, ejecucionSinAclararAlRefrescar)
    ->Unit(benchmark::kMillisecond);

// Nueve gráficas con todos los puntos de la ejecución: las dos de Sno y siete variables más de
// la zona 2, la corriente que queda elegida tras recibir los resultados.
std::unique_ptr<ventanaResults> ventanaConNueveGraficas(const modeloPlanta& m) {
    auto w = ventanaMostrada();
    asignar(*w, m);
    for (const char* nombre : {"radioButton", "radioButton_2", "radioButton_3", "radioButton_4",
                               "radioButton_5", "radioButton_6", "radioButton_8"})
        w->findChild<QRadioButton*>(nombre)->click();
    QApplication::processEvents();
    return w;
}

QCustomPlot* trazador(ventanaResults& w) {
    return w.findChild<QCustomPlot*>("customPlot");
}

void contarGraficas(benchmark::State& estado, ventanaResults& w, const modeloPlanta& m) {
    estado.counters["graficas"] = double(trazador(w)->graphCount());
    estado.counters["instantaneas"] = double(m.historiaTiempos.size());
}

// Un paso de la rueda sobre el centro del trazador, alternando acercar y alejar para que el
// rango no se vaya a los extremos, con el redibujado que pide.
void BM_pasoDeRueda(benchmark::State& estado, const modeloPlanta& (*modelo)()) {
    const modeloPlanta& m = modelo();
    auto w = ventanaConNueveGraficas(m);
    QCustomPlot* cp = trazador(*w);
    const QPoint centro = cp->axisRect()->rect().center();
    int sentido = 1;
    for (auto _ : estado) {
        QWheelEvent ev(centro, cp->mapToGlobal(centro), QPoint(), QPoint(0, 120 * sentido),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(cp, &ev);
        QApplication::processEvents();
        sentido = -sentido;
    }
    contarGraficas(estado, *w, m);
}

void enviarRaton(QCustomPlot* cp, QEvent::Type tipo, QPoint pos, Qt::MouseButton boton,
                 Qt::MouseButtons botones) {
    QMouseEvent ev(tipo, pos, cp->mapToGlobal(pos), boton, botones, Qt::NoModifier);
    QApplication::sendEvent(cp, &ev);
}

// Un movimiento del ratón con el botón izquierdo pulsado sobre el trazador, de ida y vuelta
// entre dos puntos a 40 px del de partida, con el redibujado que pide.
void BM_movimientoDeArrastre(benchmark::State& estado, const modeloPlanta& (*modelo)()) {
    const modeloPlanta& m = modelo();
    auto w = ventanaConNueveGraficas(m);
    QCustomPlot* cp = trazador(*w);
    const QPoint centro = cp->axisRect()->rect().center();
    enviarRaton(cp, QEvent::MouseButtonPress, centro, Qt::LeftButton, Qt::LeftButton);
    int sentido = 1;
    for (auto _ : estado) {
        enviarRaton(cp, QEvent::MouseMove, centro + QPoint(40, 20) * sentido, Qt::NoButton,
                    Qt::LeftButton);
        QApplication::processEvents();
        sentido = -sentido;
    }
    enviarRaton(cp, QEvent::MouseButtonRelease, centro, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    contarGraficas(estado, *w, m);
}

// La décima gráfica (Snd de la zona 2) añadida con su botón; quitarla no se mide.
void BM_anadirDecimaGrafica(benchmark::State& estado, const modeloPlanta& (*modelo)()) {
    const modeloPlanta& m = modelo();
    auto w = ventanaConNueveGraficas(m);
    QRadioButton* snd = w->findChild<QRadioButton*>("radioButton_9");
    for (auto _ : estado) {
        snd->click();
        QApplication::processEvents();
        estado.PauseTiming();
        contarGraficas(estado, *w, m);
        snd->click();
        QApplication::processEvents();
        estado.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_pasoDeRueda, diezDias, ejecucionDiezDias)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_pasoDeRueda, doscientosDias, ejecucionDoscientosDias)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_movimientoDeArrastre, diezDias, ejecucionDiezDias)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_movimientoDeArrastre, doscientosDias, ejecucionDoscientosDias)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_anadirDecimaGrafica, diezDias, ejecucionDiezDias)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_anadirDecimaGrafica, doscientosDias, ejecucionDoscientosDias)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return ejecutarBancosVentanas(argc, argv);
}
