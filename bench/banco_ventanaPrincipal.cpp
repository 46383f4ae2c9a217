// La simulación por defecto de 50 días lanzada desde el diálogo de cálculo (con su barra de
// progreso y el procesado de eventos) frente a la misma simulación sin ventanas.
#include "apoyo/principalBanco.h"
#include "calcular.h"
#include "programaASM1.h"
#include "simulacion.h"
#include "ui_calcular.h"

#include <QApplication>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

// Times the default 50-day run (5 s steps, 4,320,000 s) once straight through the engine and once
// started by the calculation dialog's button. Each iteration builds or resets the model with
// timing paused, so only the run itself is measured.
struct tiemposFijos : interfazSimulacion {
    void entregarTiempos(int* d, int* f) override {
        *d = 5;
        *f = 4320000;
    }
};

void sinVentanas(benchmark::State& estado) {
    for (auto _ : estado) {
        estado.PauseTiming();
        auto m = std::make_unique<modeloPlanta>();
        iniciarModeloPorDefecto(*m);
        tiemposFijos ui;
        estado.ResumeTiming();
        ejecutarSimulacion(*m, ui);
        estado.PauseTiming();
        // Freeing the model, with all its saved snapshots, happens with timing paused, so its cost
        // is left out of the measurement.
        m.reset();
        estado.ResumeTiming();
    }
}
BENCHMARK(sinVentanas)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void desdeElDialogo(benchmark::State& estado) {
    programaASM1 w;
    w.show();
    calcular* d = w.calcularDialogo;
    QPushButton* boton = d->findChild<QPushButton*>("calcularPushButton");
    for (auto _ : estado) {
        estado.PauseTiming();
        // Each click needs a fresh model and a prepared, visible dialog, set up before timing
        // resumes.
        w.reiniciarSimulacion();
        d->prepararCalculo(&w.modelo.dt, &w.modelo.tf, 0);
        d->show();
        QApplication::processEvents();
        estado.ResumeTiming();
        boton->click();
        estado.PauseTiming();
        // 4,320,000 s is 50 × 86,400, so a shorter last time means the run stopped early.
        if (w.modelo.historiaTiempos.back() != 4320000)
            estado.SkipWithError("la simulación no llegó al final");
        d->hide();
        estado.ResumeTiming();
    }
}
BENCHMARK(desdeElDialogo)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    return ejecutarBancosVentanas(argc, argv);
}
