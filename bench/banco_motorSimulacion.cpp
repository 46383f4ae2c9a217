// Tiempos del motor sin ventanas: la ejecución por defecto de 50 días y un paso de zona
// (pasoZonaASM1, la función de una zona que usa la transcripción literal de las pruebas).
#include "simulacion.h"
#include <benchmark/benchmark.h>

namespace {

struct tiemposFijos : interfazSimulacion {
    int dt, tf;
    tiemposFijos(int d, int f) : dt(d), tf(f) {}
    void entregarTiempos(int* d, int* f) override {
        *d = dt;
        *f = tf;
    }
};

void ejecucionPorDefecto(benchmark::State& estado) {
    for (auto _ : estado) {
        estado.PauseTiming();
        modeloPlanta m;
        iniciarModeloPorDefecto(m);
        tiemposFijos ui(5, 4320000);
        estado.ResumeTiming();
        ejecutarSimulacion(m, ui);
        benchmark::DoNotOptimize(m.historiaEstados.back().data());
        estado.PauseTiming();
        { modeloPlanta borrar = std::move(m); }
        estado.ResumeTiming();
    }
    estado.counters["pasos"] = 864000;
}
BENCHMARK(ejecucionPorDefecto)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void pasoZona(benchmark::State& estado) {
    modeloPlanta m;
    valoresPorDefecto(m);
    matriz entrada(13, 1), x(13, 1);
    entrada << 40, 90, 700, 30, 600, 0.3, 3, 12, 2, 3, 110, 21, 200;
    x << 12, 60, 1500, 80, 1300, 1.2, 6, 4, 0.7, 5, 95, 22, 340;
    double oxigeno = 0;
    for (auto _ : estado) {
        matriz nuevo =
            pasoZonaASM1(0.003, 128, m.parametros, entrada, x, 5, 2.0, 0, oxigeno, m.csat);
        benchmark::DoNotOptimize(nuevo.data());
    }
}
BENCHMARK(pasoZona);

} // namespace

BENCHMARK_MAIN();
