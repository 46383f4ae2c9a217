// Ejecuciones largas en un proceso nuevo, como el primer clic del usuario (la primera ejecución
// paga los fallos de página de sus instantáneas). Cada caso hace una sola iteración: para
// medirlo en un proceso nuevo se lanza el banco una vez por caso con --benchmark_filter.
//
//   larga200Dias           planta de una línea de cinco zonas (10 unidades), 200 días, dt 5 s
//   larga200DiasSinGuardar el mismo bucle sin guardar instantáneas (coste de guardarlas)
//   porDefecto50Dias       planta por defecto, 50 días, dt 5 s
//   comprobarNoFinitos     la comprobación de valores no finitos de una instantánea
//   comprobarEstado        la comprobación entera de una instantánea (no finitos y negativos)
//
// Contadores: instantáneas guardadas; bytes de pico por instantánea (VmHWM) frente a los bytes
// de los valores que guarda; y la estimación de memoria del motor frente al pico medido.
//
// Por ejemplo, cinco veces cada caso en procesos nuevos:
//   for i in 1 2 3 4 5; do ./banco_motorLarga --benchmark_filter='^larga200Dias/'; done
//   for i in 1 2 3 4 5; do ./banco_motorLarga --benchmark_filter='SinGuardar'; done
#include "modeloPlanta.h"
#include "plantaPrueba.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

struct tiemposFijos : interfazSimulacion {
    int dt, tf;
    bool guardar = true;
    tiemposFijos(int d, int f) : dt(d), tf(f) {}
    void entregarTiempos(int* d, int* f) override {
        *d = dt;
        *f = tf;
    }
    bool guardarInstantaneas() override { return guardar; }
};

// Pico de memoria residente del proceso (VmHWM), en bytes.
long long picoMemoria() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    char linea[256];
    long long kb = 0;
    while (f && std::fgets(linea, sizeof linea, f))
        if (std::strncmp(linea, "VmHWM:", 6) == 0)
            std::sscanf(linea + 6, "%lld", &kb);
    if (f)
        std::fclose(f);
    return kb * 1024;
}

// Bytes de los números de una instantánea: 13n estados, n OUR, 13 efluente, 2n DQO y SSLM, 2 + 2
// de efluente e influente, 13 influente, n caudales, n fracciones, n repartos de fangos, n
// sequedad, tres caudales (double) y el tiempo (int).
long long bytesValores(int n) {
    return (20LL * n + 30 + 3) * 8 + 4;
}

void ejecutar(benchmark::State& estado, modeloPlanta (*planta)(), int tf, bool guardar) {
    for (auto _ : estado) {
        estado.PauseTiming();
        modeloPlanta m = planta();
        tiemposFijos ui(5, tf);
        ui.guardar = guardar;
        const long long antes = picoMemoria();
        estado.ResumeTiming();
        ejecutarSimulacion(m, ui);
        estado.PauseTiming();
        const long long pico = picoMemoria() - antes;
        const double k = static_cast<double>(m.historiaTiempos.size());
        estado.counters["instantaneas"] = k;
        if (guardar) {
            const int n = m.nUnidades;
            estado.counters["picoPorInstantanea"] = pico / k;
            estado.counters["picoFrenteAValores"] = pico / k / bytesValores(n);
            estado.counters["estimadaFrenteAPico"] = k * bytesPorInstantanea(n) / pico;
        }
        benchmark::DoNotOptimize(m.historiaEstados.back().data());
        estado.ResumeTiming();
    }
}

modeloPlanta cincoZonas() {
    return plantaUnaLinea(5);
}
modeloPlanta porDefecto() {
    return plantaPorDefecto();
}

constexpr int dia = 86400;

void larga200Dias(benchmark::State& e) {
    ejecutar(e, cincoZonas, 200 * dia, true);
}
void larga200DiasSinGuardar(benchmark::State& e) {
    ejecutar(e, cincoZonas, 200 * dia, false);
}
void porDefecto50Dias(benchmark::State& e) {
    ejecutar(e, porDefecto, 50 * dia, true);
}
BENCHMARK(larga200Dias)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(larga200DiasSinGuardar)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(porDefecto50Dias)->Iterations(1)->Unit(benchmark::kMillisecond);

// Una comprobación por instantánea: multiplicada por las 36.001 instantáneas de la ejecución por
// defecto da su coste frente al de la ejecución.
void comprobarNoFinitos(benchmark::State& e) {
    modeloPlanta m = plantaPorDefecto();
    const matriz oxigeno = matriz::Zero(m.nUnidades, 1);
    const matriz sequedad = m.historiaSequedad.front();
    int u = 0, c = 0;
    for (auto _ : e) {
        benchmark::DoNotOptimize(
            primerValorNoFinito(m.estadoInicial, oxigeno, sequedad, m.nUnidades, u, c));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(comprobarNoFinitos);

// La comprobación entera de una instantánea: valores no finitos y concentraciones negativas.
void comprobarEstado(benchmark::State& e) {
    modeloPlanta m = plantaPorDefecto();
    const matriz oxigeno = matriz::Zero(m.nUnidades, 1);
    const matriz sequedad = m.historiaSequedad.front();
    problemaSimulacion p;
    for (auto _ : e) {
        benchmark::DoNotOptimize(
            estadoNoValido(m.estadoInicial, oxigeno, sequedad, m.tipoUnidad, m.nUnidades, p));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(comprobarEstado);

} // namespace

BENCHMARK_MAIN();
