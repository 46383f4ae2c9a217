// Ejecución sin ventanas de la planta de 8 líneas de 6 zonas frente a la planta por defecto,
// con la duración por defecto (50 días, paso de 5 s), y las comprobaciones de esa planta.
#include "plantaGrande.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct tiemposPorDefecto : interfazSimulacion {
    void entregarTiempos(int* d, int* f) override {
        *d = 5;
        *f = 4320000;
    }
};

template <class F> void ejecutar(benchmark::State& estado, F crear) {
    for (auto _ : estado) {
        estado.PauseTiming();
        auto m = std::make_unique<modeloPlanta>(crear());
        m->dt = 5;
        m->tf = 4320000;
        tiemposPorDefecto ui;
        estado.ResumeTiming();
        const problemaSimulacion problema = ejecutarSimulacion(*m, ui);
        if (problema.hay())
            estado.SkipWithError(textoProblema(problema).c_str());
        benchmark::DoNotOptimize(m->historiaEstados.back().data());
        estado.PauseTiming();
        m.reset();
        estado.ResumeTiming();
    }
}

void plantaPorDefecto(benchmark::State& estado) {
    ejecutar(estado, [] {
        modeloPlanta m;
        iniciarModeloPorDefecto(m);
        return m;
    });
}
BENCHMARK(plantaPorDefecto)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void plantaOchoLineasSeisZonas(benchmark::State& estado) {
    ejecutar(estado, plantaGrandeLista);
    estado.counters["unidades"] = plantaGrande().nUnidades;
}
BENCHMARK(plantaOchoLineasSeisZonas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Las comprobaciones de la planta que "Actualizar" hace en cada clic y la ejecución al empezar:
// el balance de 53 unidades se factoriza otra vez para ver si es singular.
void comprobacionesPlantaGrande(benchmark::State& estado) {
    const modeloPlanta m = plantaGrandeLista();
    for (auto _ : estado) {
        const problemaSimulacion problema = comprobarHidraulica(m);
        if (problema.hay())
            estado.SkipWithError(textoProblema(problema).c_str());
        benchmark::DoNotOptimize(problema.tipo);
    }
    estado.counters["unidades"] = m.nUnidades;
}
BENCHMARK(comprobacionesPlantaGrande)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
