// Coste de la ventana de gráficas con los resultados de una ejecución por defecto (50 días,
// 36.001 instantáneas): recibir los resultados (dos gráficas de Sno de 36.000 puntos) y
// refrescarlas tras seguir simulando, con dos o con ocho gráficas. Cada iteración incluye el
// repintado de la ventana.
#include "apoyo/principalBanco.h"
#include "ventanaResults.h"

#include <QApplication>
#include <QRadioButton>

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

// 1000 h: 30.001 instantáneas, el mayor número que se refresca sin aclarar.
const modeloPlanta& ejecucionSinAclararAlRefrescar() {
    static const std::unique_ptr<modeloPlanta> m = ejecucion(3600000);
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
// una): las dos de Sno y seis variables más de la zona 2. Se mide el refresco, que las deja
// aclaradas y las redibuja.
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

} // namespace

int main(int argc, char** argv) {
    return ejecutarBancosVentanas(argc, argv);
}
