// Barrido del paso de tiempo: con cada paso, la ejecución se detiene como inestable o termina con
// los mismos resultados que con el paso de 1 s (dentro de un 3 % más 0,02 g/m3). Ninguna termina
// "con éxito" con números que no son los de la planta.
#include "modeloPlanta.h"
#include "pasoZona.h"
#include "plantaPrueba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int diezDias = 10 * 86400;
// Lo que puede separarse del resultado con 1 s una ejecución que termina: relativo y absoluto.
constexpr double desviacionRelativa = 0.03;
constexpr double desviacionAbsoluta = 0.02;

struct tiemposFijos : interfazSimulacion {
    int dt, tf;
    tiemposFijos(int d, int f) : dt(d), tf(f) {}
    void entregarTiempos(int* d, int* f) override {
        *d = dt;
        *f = tf;
    }
    std::int64_t memoriaDisponible() override { return -1; }
};

// Resultado final de una ejecución: los 13 componentes de cada zona y del efluente.
struct resultado {
    problemaSimulacion problema;
    std::vector<double> valores;
};

resultado simular(modeloPlanta (*planta)(), int dt) {
    modeloPlanta m = planta();
    tiemposFijos ui(dt, diezDias);
    resultado r;
    r.problema = ejecutarSimulacion(m, ui);
    const matriz& estado = m.historiaEstados.back();
    for (int u = 0; u < m.nUnidades; ++u)
        if (m.tipoUnidad(u) == unidadZona)
            for (int j = 0; j < nComponentes; ++j)
                r.valores.push_back(estado(j, u));
    for (int j = 0; j < nComponentes; ++j)
        r.valores.push_back(m.historiaEfluente.back()(j));
    return r;
}

// La mayor desviación frente a la referencia, en veces lo admitido (<= 1: dentro).
double peorDesviacion(const resultado& r, const resultado& referencia) {
    double peor = 0;
    for (std::size_t i = 0; i < r.valores.size(); ++i) {
        const double ref = referencia.valores[i];
        const double admitida = desviacionRelativa * std::abs(ref) + desviacionAbsoluta;
        peor = std::max(peor, std::abs(r.valores[i] - ref) / admitida);
    }
    return peor;
}

std::vector<int> pasosBarrido() {
    std::vector<int> pasos;
    for (int dt = 2; dt <= 40; ++dt)
        pasos.push_back(dt);
    for (int dt : {45, 50, 60, 75, 90, 100, 120, 150, 200, 300, 500, 600, 750, 1000})
        pasos.push_back(dt);
    return pasos;
}

modeloPlanta porDefecto() {
    return plantaPorDefecto();
}

// Una línea de cinco zonas, las tres aerobias con kLa.
modeloPlanta cincoZonasKla() {
    modeloPlanta m = plantaUnaLinea(5);
    for (int z = 3; z <= 5; ++z) {
        m.tipoCsg(z) = 1;
        m.csg(z) = 6.0;
    }
    return m;
}

struct plantaBarrido {
    const char* nombre;
    modeloPlanta (*crear)();
    // Los pasos hasta este terminan y coinciden con el de 1 s; los mayores se detienen.
    int mayorPasoEstable;
};

class barridoPasos : public testing::TestWithParam<plantaBarrido> {};

TEST_P(barridoPasos, cadaPasoSeDetieneOCoincideConElDeUnSegundo) {
    const plantaBarrido& planta = GetParam();
    const resultado referencia = simular(planta.crear, 1);
    ASSERT_FALSE(referencia.problema.hay()) << textoProblema(referencia.problema);
    for (const int dt : pasosBarrido()) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        const resultado r = simular(planta.crear, dt);
        const tipoProblema tipo = r.problema.tipo;
        if (r.problema.hay()) {
            std::printf("%s dt %4d: detenida en t = %d s\n", planta.nombre, dt, r.problema.tiempo);
            EXPECT_TRUE(tipo == tipoProblema::estadoInestable ||
                        tipo == tipoProblema::estadoNoFinito)
                << textoProblema(r.problema);
            EXPECT_GT(dt, planta.mayorPasoEstable) << textoProblema(r.problema);
            continue;
        }
        const double peor = peorDesviacion(r, referencia);
        std::printf("%s dt %4d: termina, peor desviación %.3f de lo admitido\n", planta.nombre, dt,
                    peor);
        EXPECT_LE(peor, 1.0);
        EXPECT_LE(dt, planta.mayorPasoEstable);
    }
}

INSTANTIATE_TEST_SUITE_P(plantas, barridoPasos,
                         testing::Values(plantaBarrido{"porDefecto", porDefecto, 16},
                                         plantaBarrido{"cincoZonasKla", cincoZonasKla, 19}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Ejecuciones que se detienen por una causa que un paso menor no arregla: el mensaje no pide un
// paso menor y nombra lo que hay que cambiar.
struct casoCausa {
    const char* nombre;
    void (*cambiar)(modeloPlanta&);
    int dt, tf;
    tipoProblema tipo;
    const char* mensaje;
};

class detencionConCausa : public testing::TestWithParam<casoCausa> {};

TEST_P(detencionConCausa, elMensajeNombraLaCausa) {
    const casoCausa& c = GetParam();
    // Cada versión del paso que este procesador sabe ejecutar se detiene igual.
    for (registrosProcesador r : {registrosProcesador::sse2, registrosProcesador::avx2}) {
        if (r > registrosDisponibles())
            continue;
        SCOPED_TRACE(r == registrosProcesador::sse2 ? "SSE2" : "AVX2");
        limiteRegistros() = r;
        modeloPlanta m = plantaPorDefecto();
        c.cambiar(m);
        tiemposFijos ui(c.dt, c.tf);
        const problemaSimulacion p = ejecutarSimulacion(m, ui);
        limiteRegistros() = registrosProcesador::avx2;
        ASSERT_EQ(p.tipo, c.tipo) << textoProblema(p);
        EXPECT_EQ(textoProblema(p), c.mensaje);
        // Lo guardado es anterior a la detención y está dentro de los límites.
        EXPECT_LT(m.historiaTiempos.back(), p.tiempo);
        for (const matriz& x : m.historiaEstados) {
            EXPECT_TRUE(x.allFinite());
            EXPECT_LE(x.maxCoeff(), topeConcentracion);
        }
    }
}

void ksNula(modeloPlanta& m) {
    m.ks = 0;
}
void kohNula(modeloPlanta& m) {
    m.koh = 0;
}
void zonaDiminuta(modeloPlanta& m) {
    m.vol(1) = 0.001;
}
// Cada valor dentro del rango de su campo, pero juntos no describen ningún fango.
void parametrosSinSentido(modeloPlanta& m) {
    m.mua = 100;
    m.bh = 0;
    m.ba = 0;
    m.ya = 100;
    m.ixb = -100;
}
void consignaEnorme(modeloPlanta& m) {
    m.csg(2) = 1e10;
}

INSTANTIATE_TEST_SUITE_P(
    casos, detencionConCausa,
    testing::Values(
        casoCausa{"ksNula", ksNula, 1, diezDias, tipoProblema::estadoInestable,
                  "Simulación detenida en t = 95 s (0.0263889 h): la zona 2 da un valor negativo "
                  "de Ss (-0.0957963 g/m3).\nLa constante de semisaturación ks vale 0 y hace "
                  "inestable el modelo con cualquier paso. Dele un valor mayor que 0. Se conservan "
                  "los resultados anteriores."},
        casoCausa{"kohNula", kohNula, 1, diezDias, tipoProblema::estadoInestable,
                  "Simulación detenida en t = 3 s (0.000833333 h): la zona 1 da un valor negativo "
                  "de So (-0.014312 g/m3).\nLa constante de semisaturación koh vale 0 y hace "
                  "inestable el modelo con cualquier paso. Dele un valor mayor que 0. Se conservan "
                  "los resultados anteriores."},
        casoCausa{"zonaDiminutaConUnSegundo", zonaDiminuta, 1, diezDias,
                  tipoProblema::estadoInestable,
                  "Simulación detenida en t = 1 s (0.000277778 h): la zona 1 da un valor negativo "
                  "de Xp (-2650.93 g/m3).\nLos parámetros ASM1 o la planta hacen inestable el "
                  "modelo aun con el paso mínimo (1 s): revíselos. Se conservan los resultados "
                  "anteriores."},
        casoCausa{"parametrosSinSentido", parametrosSinSentido, 5, 3 * 86400,
                  tipoProblema::concentracionExcesiva,
                  "Simulación detenida en t = 4520 s (1.25556 h): la zona 1 da Snh = 1.0038e+06 "
                  "g/m3 (el agua no admite más de 1e+06 g/m3).\nRevise los parámetros ASM1 y la "
                  "consigna de oxígeno. Se conservan los resultados anteriores."},
        casoCausa{"consignaEnorme", consignaEnorme, 5, diezDias,
                  tipoProblema::concentracionExcesiva,
                  "Simulación detenida en t = 5 s (0.00138889 h): la zona 2 da So = 1e+10 g/m3 (el "
                  "agua no admite más de 1e+06 g/m3).\nRevise los parámetros ASM1 y la consigna "
                  "de oxígeno. Se conservan los resultados anteriores."}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Una constante de semisaturación a 0 se nombra solo cuando causa la detención: cuando el valor
// que baja de 0 es el del sustrato de su término de Monod, que entonces no frena el consumo. Si
// falla otro componente, la causa es el paso (o la planta) y el mensaje es el de siempre.
TEST(constanteSemisaturacionNula, seNombraSoloSiEsLaCausa) {
    struct caso {
        const char* nombre;
        double modeloPlanta::*constante;
        int dt;
        const char* detencion; // primera línea del mensaje; vacío: la ejecución termina
        const char* nombrada;  // constante que nombra el consejo; vacío: el consejo de siempre
    };
    const caso casos[] = {
        {"knhh con 16 s termina", &modeloPlanta::knhh, 16, "", ""},
        {"knhh con 20 s: el paso", &modeloPlanta::knhh, 20,
         "Simulación detenida en t = 9520 s (2.64444 h): la zona 1 da un valor negativo de So "
         "(-0.00258542 g/m3).",
         ""},
        {"kno con 20 s", &modeloPlanta::kno, 20,
         "Simulación detenida en t = 2580 s (0.716667 h): la zona 1 da un valor negativo de Sno "
         "(-0.00494752 g/m3).",
         "kno"},
        {"knh con 5 s", &modeloPlanta::knh, 5,
         "Simulación detenida en t = 2635 s (0.731944 h): la zona 2 da un valor negativo de Snh "
         "(-0.0011253 g/m3).",
         "knh"},
        {"koa con 5 s", &modeloPlanta::koa, 5,
         "Simulación detenida en t = 15 s (0.00416667 h): la zona 1 da un valor negativo de So "
         "(-0.0471645 g/m3).",
         "koa"},
        {"kx con 16 s", &modeloPlanta::kx, 16,
         "Simulación detenida en t = 1584 s (0.44 h): la zona 2 da un valor negativo de Xs "
         "(-0.436854 g/m3).",
         "kx"},
        // Con ks a 0 la zona 1 agota su oxígeno antes que su Ss si el paso es largo.
        {"ks con 10 s: el paso", &modeloPlanta::ks, 10,
         "Simulación detenida en t = 50 s (0.0138889 h): la zona 1 da un valor negativo de So "
         "(-0.00244989 g/m3).",
         ""},
    };
    auto mensaje = [](const caso& c) -> std::string {
        if (*c.detencion == 0)
            return "";
        if (*c.nombrada == 0)
            return std::string(c.detencion) +
                   "\nLa integración se ha vuelto inestable. Se conservan los resultados "
                   "anteriores. Reduzca el intervalo de tiempo.";
        return std::string(c.detencion) + "\nLa constante de semisaturación " + c.nombrada +
               " vale 0 y hace inestable el modelo con cualquier paso. Dele un valor mayor que 0. "
               "Se conservan los resultados anteriores.";
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaPorDefecto();
        m.*c.constante = 0;
        tiemposFijos ui(c.dt, diezDias);
        const problemaSimulacion p = ejecutarSimulacion(m, ui);
        EXPECT_EQ(textoProblema(p), mensaje(c));
    }
    // Con el paso mínimo una constante a 0 que no gobierna lo que falla tampoco se nombra.
    modeloPlanta m = plantaPorDefecto();
    m.knhh = 0;
    zonaDiminuta(m);
    tiemposFijos ui(pasoMinimo, diezDias);
    const problemaSimulacion p = ejecutarSimulacion(m, ui);
    EXPECT_EQ(p.parametro, "");
    EXPECT_NE(textoProblema(p).find("aun con el paso mínimo"), std::string::npos)
        << textoProblema(p);
}

// Dos constantes a 0 que gobiernan el sustrato que falla (koh y koa el oxígeno, knhh y knh el
// amonio) se nombran juntas: dar valor a una sola deja el modelo igual de inestable. Otra
// constante a 0 que no gobierna lo que falla no se nombra.
TEST(constanteSemisaturacionNula, lasDosDelSustratoQueFallaSeNombranJuntas) {
    struct caso {
        const char* nombre;
        std::vector<double modeloPlanta::*> constantes;
        const char* nombradas;
    };
    const caso casos[] = {
        {"koh y koa", {&modeloPlanta::koh, &modeloPlanta::koa}, "koh y koa"},
        {"knhh y knh", {&modeloPlanta::knhh, &modeloPlanta::knh}, "knhh y knh"},
        {"ks y koh: falla el oxígeno", {&modeloPlanta::ks, &modeloPlanta::koh}, "koh"},
        {"kno y kx: falla Xs", {&modeloPlanta::kno, &modeloPlanta::kx}, "kx"},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaPorDefecto();
        for (auto constante : c.constantes)
            m.*constante = 0;
        tiemposFijos ui(5, diezDias);
        const problemaSimulacion p = ejecutarSimulacion(m, ui);
        ASSERT_EQ(p.tipo, tipoProblema::estadoInestable) << textoProblema(p);
        EXPECT_EQ(p.parametro, c.nombradas);
    }
    modeloPlanta m = plantaPorDefecto();
    m.koh = m.koa = 0;
    tiemposFijos ui(5, diezDias);
    EXPECT_EQ(
        textoProblema(ejecutarSimulacion(m, ui)),
        "Simulación detenida en t = 15 s (0.00416667 h): la zona 1 da un valor negativo de "
        "So (-0.12057 g/m3).\nLas constantes de semisaturación koh y koa valen 0: el modelo es "
        "inestable con cualquier paso. Deles un valor mayor que 0. Se conservan los "
        "resultados anteriores.");
}

} // namespace
