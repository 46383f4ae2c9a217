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
#include <cstdlib>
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

resultado simular(modeloPlanta m, int dt, int tf) {
    tiemposFijos ui(dt, tf);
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

resultado simular(modeloPlanta (*planta)(), int dt) {
    return simular(planta(), dt, diezDias);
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

// La planta por defecto con la zona 1 de otro volumen y el influente más cargado: Ss, Xs, Xbh,
// Snh, Snd, Xnd, Si y Xi multiplicados por `carga`.
struct variante {
    double volumenZona1;
    double carga;
    int dias;
};

modeloPlanta plantaVariante(const variante& v) {
    modeloPlanta m = plantaPorDefecto();
    m.vol(1) = v.volumenZona1;
    for (int j : {0, 1, 2, 7, 8, 9, 11, 12})
        m.historiaInfluente.back()(j) *= v.carga;
    return m;
}

std::string nombreVariante(const variante& v) {
    char texto[64];
    std::snprintf(texto, sizeof texto, "zona1_%gm3_carga%g_%ddias", v.volumenZona1, v.carga,
                  v.dias);
    std::string nombre = texto;
    std::replace(nombre.begin(), nombre.end(), '.', '_');
    return nombre;
}

// Euler pasado de su límite puede quedarse saltando entre dos valores positivos en pasos
// alternos, sin que nada baje de la tolerancia: la ejecución no termina "con éxito" con una de
// las dos fases, se detiene nombrando el tiempo, la zona y el componente.
struct casoOscilacion {
    variante planta;
    int dt;
    const char* mensaje;
};

class oscilacionEntrePasos : public testing::TestWithParam<casoOscilacion> {};

TEST_P(oscilacionEntrePasos, seDetieneConservandoLoAnterior) {
    const casoOscilacion& c = GetParam();
    modeloPlanta m = plantaVariante(c.planta);
    tiemposFijos ui(c.dt, c.planta.dias * 86400);
    const problemaSimulacion p = ejecutarSimulacion(m, ui);
    ASSERT_EQ(p.tipo, tipoProblema::estadoOscilante) << textoProblema(p);
    EXPECT_EQ(textoProblema(p), c.mensaje);
    // Lo guardado es anterior a la detención, en la rejilla de las instantáneas.
    EXPECT_LT(m.historiaTiempos.back(), p.tiempo);
    EXPECT_EQ(m.historiaTiempos.size(), m.historiaEstados.size());
}

INSTANTIATE_TEST_SUITE_P(
    casos, oscilacionEntrePasos,
    testing::Values(
        casoOscilacion{
            {1, 1, 50},
            12,
            "Simulación detenida en t = 1191240 s (330.9 h): la zona 1 da un valor de So que "
            "salta de "
            "un paso al siguiente entre 0.0655296 y 0.091286 g/m3.\nLa integración se ha vuelto "
            "inestable. Se conservan los resultados anteriores. Reduzca el intervalo de "
            "tiempo."},
        casoOscilacion{
            {1, 1, 10},
            13,
            "Simulación detenida en t = 560313 s (155.643 h): la zona 1 da un valor de So que "
            "salta "
            "de "
            "un paso al siguiente entre 0.0653656 y 0.102158 g/m3.\nLa integración se ha vuelto "
            "inestable. Se conservan los resultados anteriores. Reduzca el intervalo de "
            "tiempo."},
        casoOscilacion{
            {0.5, 2, 50},
            5,
            "Simulación detenida en t = 957000 s (265.833 h): la zona 1 da un valor de So que "
            "salta "
            "de "
            "un paso al siguiente entre 0.0508758 y 0.0847109 g/m3.\nLa integración se ha vuelto "
            "inestable. Se conservan los resultados anteriores. Reduzca el intervalo de "
            "tiempo."},
        casoOscilacion{
            {2, 1, 10},
            10,
            "Simulación detenida en t = 700800 s (194.667 h): la zona 1 da un valor de So que "
            "salta de "
            "un paso al siguiente entre 0.0235432 y 0.0520339 g/m3.\nLa integración se ha vuelto "
            "inestable. Se conservan los resultados anteriores. Reduzca el intervalo de "
            "tiempo."}),
    [](const auto& info) {
        return nombreVariante(info.param.planta) + "_dt" + std::to_string(info.param.dt);
    });

// La zona aerobia con un kLa tan alto que, con 5 s, el oxígeno arranca saltando entre pasos
// alternos por encima de lo admitido en las dos primeras instantáneas (de 7.8 a 10.2 g/m3 y de 8.8
// a 9.1 g/m3) y el salto se va apagando.
modeloPlanta klaAlArranque() {
    modeloPlanta m = plantaPorDefecto();
    m.tipoCsg(2) = 1;
    m.csg(2) = 1380;
    return m;
}

TEST(oscilacionEntrePasos, unArranqueQueSeAmortiguaTerminaConLosResultadosDeUnSegundo) {
    const resultado referencia = simular(klaAlArranque(), 1, diezDias);
    ASSERT_FALSE(referencia.problema.hay()) << textoProblema(referencia.problema);
    const resultado r = simular(klaAlArranque(), 5, diezDias);
    ASSERT_FALSE(r.problema.hay()) << textoProblema(r.problema);
    EXPECT_LE(peorDesviacion(r, referencia), 1.0);
}

TEST(oscilacionEntrePasos, unSaltoQueSigueEnElUltimoPasoDetieneLaEjecucion) {
    modeloPlanta m = klaAlArranque();
    tiemposFijos ui(5, 240);
    const problemaSimulacion p = ejecutarSimulacion(m, ui);
    EXPECT_EQ(textoProblema(p),
              "Simulación detenida en t = 240 s (0.0666667 h): la zona 2 da un valor de So que "
              "salta de un paso al siguiente entre 8.80027 y 9.1048 g/m3.\nLa integración se ha "
              "vuelto inestable. Se conservan los resultados anteriores. Reduzca el intervalo de "
              "tiempo.");
    EXPECT_EQ(m.historiaTiempos, std::vector<int>({0, 120}));
}

// Con kLa 5 1/h en la zona 1 de la planta por defecto y pasos de 239 a 273 s, la zona arranca
// saltando entre pasos alternos de forma irregular: el salto del oxígeno empieza grande, y el suyo
// o el de Ss crecen después durante dos o tres comprobaciones, antes de apagarse hacia 8000 s. La
// ejecución no se detiene y termina con los resultados del paso de 1 s.
TEST(oscilacionEntrePasos, unArranqueIrregularQueSeApagaTerminaConLosResultadosDeUnSegundo) {
    auto klaZona1 = [] {
        modeloPlanta m = plantaPorDefecto();
        m.tipoCsg(1) = 1;
        m.csg(1) = 5;
        return m;
    };
    const resultado referencia = simular(klaZona1(), 1, diezDias);
    ASSERT_FALSE(referencia.problema.hay()) << textoProblema(referencia.problema);
    for (int dt = 239; dt <= 273; ++dt) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        const resultado r = simular(klaZona1(), dt, diezDias);
        ASSERT_FALSE(r.problema.hay()) << textoProblema(r.problema);
        EXPECT_LE(peorDesviacion(r, referencia), 1.0);
    }
}

// Una planta sin reacciones cuya zona 1 recibe en cada paso 1.5 veces su volumen: Euler da a su
// estado el factor -0.5 por paso, un salto entre pasos alternos que se apaga en pocos pasos.
modeloPlanta saltoHidraulico(int dt, double volumenesPorPaso = 1.5) {
    modeloPlanta m = plantaPorDefecto();
    m.muh = m.mua = m.bh = m.ba = m.kh = m.ka = 0;
    m.vol(1) = m.caudales(1) * dt / volumenesPorPaso;
    return m;
}

// Con uno o dos pasos por instantánea y en ejecuciones de uno a tres pasos, los dos estados
// anteriores de cada comprobación son los de los dos pasos anteriores: el salto que sigue en el
// último paso detiene la ejecución en ese paso (con un solo paso no hay dos avances que
// comparar), y el que se apaga deja terminar la ejecución larga.
TEST(oscilacionEntrePasos, unoODosPasosPorInstantaneaYEjecucionesCortas) {
    for (const int dt : {60, 61, 119, 120, 121, 500}) {
        for (const int pasos : {1, 2, 3, 1000}) {
            SCOPED_TRACE("dt " + std::to_string(dt) + ", " + std::to_string(pasos) + " pasos");
            modeloPlanta m = saltoHidraulico(dt);
            tiemposFijos ui(dt, pasos * dt);
            const problemaSimulacion p = ejecutarSimulacion(m, ui);
            if (pasos == 1 || pasos == 1000) {
                EXPECT_FALSE(p.hay()) << textoProblema(p);
                continue;
            }
            ASSERT_EQ(p.tipo, tipoProblema::estadoOscilante) << textoProblema(p);
            EXPECT_EQ(p.tiempo, pasos * dt);
            EXPECT_EQ(p.unidad, 1);
            EXPECT_LT(m.historiaTiempos.back(), p.tiempo);
        }
    }
}

// Con 1.9 volúmenes por paso el factor de Euler es -0.9: el salto se apaga despacio y, al arrancar,
// la deriva del resto del estado lo hace crecer en alguna comprobación. Con un solo paso por
// instantánea dos comprobaciones seguidas comparten un avance. Ninguna de las dos cosas es un
// salto sostenido: la ejecución larga termina.
TEST(oscilacionEntrePasos, unSaltoQueSeApagaDespacioNoDetieneLaEjecucion) {
    for (const int dt : {5, 10, 30, 60, 61, 119, 120, 121, 500}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        modeloPlanta m = saltoHidraulico(dt, 1.9);
        tiemposFijos ui(dt, 1000 * dt);
        const problemaSimulacion p = ejecutarSimulacion(m, ui);
        EXPECT_FALSE(p.hay()) << textoProblema(p);
    }
}

// Las pruebas del motor se repiten con EDAR_REGISTROS=sse2: la ejecución usa entonces la versión
// de SSE2 aunque el procesador tenga AVX2.
TEST(versionDelPaso, elEntornoLaPuedeBajarASSE2) {
    const char* pedido = std::getenv("EDAR_REGISTROS");
    if (pedido && std::string(pedido) == "sse2")
        EXPECT_EQ(registrosDelProcesador(), registrosProcesador::sse2);
    else
        EXPECT_EQ(registrosDelProcesador(), registrosDisponibles());
}

// Los pasos de una lista en tramos seguidos: "2-9 11 13-40".
std::string tramos(const std::vector<int>& pasos) {
    std::string texto;
    for (std::size_t i = 0; i < pasos.size();) {
        std::size_t j = i;
        while (j + 1 < pasos.size() && pasos[j + 1] == pasos[j] + 1)
            ++j;
        texto += (texto.empty() ? "" : " ") + std::to_string(pasos[i]);
        if (j > i)
            texto += "-" + std::to_string(pasos[j]);
        i = j + 1;
    }
    return texto.empty() ? "ninguno" : texto;
}

// Plantas que difieren de la de por defecto en el volumen de la zona 1 y en la carga del
// influente: con cada paso la ejecución se detiene o termina con los resultados del paso de 1 s.
// Las pruebas recorren unas pocas; con EDAR_BARRIDO_COMPLETO=1 en el entorno, todas, a 10 y a 50
// días (medio minuto compilado en Release), y escriben su tabla: pasos que terminan, que se
// detienen y la mayor desviación en veces lo admitido.
std::vector<variante> variantesBarrido() {
    if (!std::getenv("EDAR_BARRIDO_COMPLETO"))
        return {{1, 1, 10}, {0.5, 2, 10}, {0.1, 1, 10}};
    std::vector<variante> todas;
    for (int dias : {10, 50})
        for (double volumen : {0.1, 0.5, 1.0, 2.0, 10.0, 91.0})
            for (double carga : {1.0, 2.0, 3.0})
                todas.push_back({volumen, carga, dias});
    return todas;
}

class barridoVariantes : public testing::TestWithParam<variante> {};

TEST_P(barridoVariantes, cadaPasoSeDetieneOCoincideConElDeUnSegundo) {
    const variante& v = GetParam();
    const int tf = v.dias * 86400;
    const resultado referencia = simular(plantaVariante(v), 1, tf);
    ASSERT_FALSE(referencia.problema.hay()) << textoProblema(referencia.problema);
    std::vector<int> terminan, detenidas;
    double peor = 0;
    for (const int dt : pasosBarrido()) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        const resultado r = simular(plantaVariante(v), dt, tf);
        if (r.problema.hay()) {
            detenidas.push_back(dt);
            const tipoProblema tipo = r.problema.tipo;
            EXPECT_TRUE(tipo == tipoProblema::estadoInestable ||
                        tipo == tipoProblema::estadoNoFinito ||
                        tipo == tipoProblema::estadoOscilante)
                << textoProblema(r.problema);
            continue;
        }
        terminan.push_back(dt);
        const double desviacion = peorDesviacion(r, referencia);
        peor = std::max(peor, desviacion);
        EXPECT_LE(desviacion, 1.0);
    }
    std::printf("| %s | %s | %s | %.3f |\n", nombreVariante(v).c_str(), tramos(terminan).c_str(),
                tramos(detenidas).c_str(), peor);
}

INSTANTIATE_TEST_SUITE_P(plantas, barridoVariantes, testing::ValuesIn(variantesBarrido()),
                         [](const auto& info) { return nombreVariante(info.param); });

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
        const registrosProcesador antes = limiteRegistros();
        limiteRegistros() = r;
        modeloPlanta m = plantaPorDefecto();
        c.cambiar(m);
        tiemposFijos ui(c.dt, c.tf);
        const problemaSimulacion p = ejecutarSimulacion(m, ui);
        limiteRegistros() = antes;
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
// La amonificación más rápida que admite su campo: Snd se agota en un paso de 1 s.
void amonificacionRapida(modeloPlanta& m) {
    m.ka = 100;
}
// El oxígeno de una zona aireada por kLa tiende a csat: negativa, lo lleva por debajo de 0 con
// cualquier paso.
void csatNegativa(modeloPlanta& m) {
    m.csat = -1;
    m.tipoCsg(2) = 1;
    m.csg(2) = 5;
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
// Sin biomasa y con Xs algo negativo (dentro de la tolerancia) el denominador de la hidrólisis
// vale 0: el primer paso da un NaN en la zona 1.
void hidrolisisSinDenominador(modeloPlanta& m) {
    m.estadoInicial(2, 1) = 0;
    m.estadoInicial(1, 1) = -1e-6;
}
// La alcalinidad no tiene límite inferior: aunque sea la concentración más negativa de la zona,
// la detención nombra la que sí lo tiene.
void kohNulaConAlcalinidadNegativa(modeloPlanta& m) {
    kohNula(m);
    for (int z = 1; z <= 3; ++z)
        m.estadoInicial(componenteAlcalinidad, z) = -1000;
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
        casoCausa{"kohNulaConAlcalinidadNegativa", kohNulaConAlcalinidadNegativa, 1, diezDias,
                  tipoProblema::estadoInestable,
                  "Simulación detenida en t = 3 s (0.000833333 h): la zona 1 da un valor negativo "
                  "de So (-0.014312 g/m3).\nLa constante de semisaturación koh vale 0 y hace "
                  "inestable el modelo con cualquier paso. Dele un valor mayor que 0. Se conservan "
                  "los resultados anteriores."},
        casoCausa{"hidrolisisSinDenominador", hidrolisisSinDenominador, 5, diezDias,
                  tipoProblema::estadoNoFinito,
                  "Simulación detenida en t = 5 s (0.00138889 h): la zona 1 da un valor no finito "
                  "de Ss.\nSe conservan los resultados anteriores. Reduzca el intervalo de tiempo "
                  "o revise los parámetros."},
        casoCausa{"amonificacionRapidaConUnSegundo", amonificacionRapida, 1, diezDias,
                  tipoProblema::estadoInestable,
                  "Simulación detenida en t = 1 s (0.000277778 h): la zona 2 da un valor negativo "
                  "de Snd (-0.251645 g/m3).\nLos parámetros ASM1 o la planta hacen inestable el "
                  "modelo aun con el paso mínimo (1 s): revíselos. Se conservan los resultados "
                  "anteriores."},
        // Con cualquier paso, csat es la causa, no el paso.
        casoCausa{
            "csatNegativaConUnSegundo", csatNegativa, 1, diezDias, tipoProblema::estadoInestable,
            "Simulación detenida en t = 1 s (0.000277778 h): la zona 2 da un valor negativo "
            "de So (-0.00138889 g/m3).\nLa saturación de oxígeno csat vale -1 g/m3: con kLa el "
            "oxígeno baja de 0 con cualquier paso. Dele un valor no negativo. Se conservan "
            "los resultados anteriores."},
        casoCausa{
            "csatNegativaConCincoSegundos", csatNegativa, 5, diezDias,
            tipoProblema::estadoInestable,
            "Simulación detenida en t = 5 s (0.00138889 h): la zona 2 da un valor negativo "
            "de So (-0.00694444 g/m3).\nLa saturación de oxígeno csat vale -1 g/m3: con kLa el "
            "oxígeno baja de 0 con cualquier paso. Dele un valor no negativo. Se conservan "
            "los resultados anteriores."},
        casoCausa{"csatNegativaConCientoVeinteSegundos", csatNegativa, 120, diezDias,
                  tipoProblema::estadoInestable,
                  "Simulación detenida en t = 120 s (0.0333333 h): la zona 2 da un valor negativo "
                  "de So (-0.166667 g/m3).\nLa saturación de oxígeno csat vale -1 g/m3: con kLa el "
                  "oxígeno baja de 0 con cualquier paso. Dele un valor no negativo. Se conservan "
                  "los resultados anteriores."},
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

// Una zona que se renueva en medio segundo o menos (Q·1 s/V >= 2) hace inestable la integración
// con cualquier paso de 1 s o más: la ejecución no empieza, lo dice nombrando la zona y su
// volumen, y el modelo queda como estaba, también tras una ejecución anterior. Con un volumen algo
// mayor la ejecución de 1 s termina.
TEST(residenciaCorta, laEjecucionNoEmpiezaYNombraLaZonaYSuVolumen) {
    for (const int dt : {1, 5, 20}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        modeloPlanta m = plantaPorDefecto();
        m.vol(1) = 0.001;
        tiemposFijos ui(dt, diezDias);
        const problemaSimulacion p = ejecutarSimulacion(m, ui);
        ASSERT_EQ(p.tipo, tipoProblema::residenciaCorta) << textoProblema(p);
        EXPECT_EQ(p.unidad, 1);
        EXPECT_EQ(textoProblema(p),
                  "La zona 1 tiene un volumen de 0.001 m3 y su agua se renueva cada 0.0864164 s: "
                  "la integración es inestable con cualquier paso de 1 s o más.\nAsigne a la zona "
                  "un volumen mayor que 0.00578594 m3 en la "
                  "configuración del reactor antes de calcular.");
        EXPECT_TRUE(m.historiaTiempos.empty());
        EXPECT_TRUE(m.historiaEstados.empty());
        EXPECT_EQ(m.nPasos, 0);
    }

    // Tras una ejecución, lo guardado no cambia.
    modeloPlanta m = plantaPorDefecto();
    tiemposFijos primera(5, 600);
    ASSERT_FALSE(ejecutarSimulacion(m, primera).hay());
    const modeloPlanta antes = m;
    m.vol(2) = 0.001;
    tiemposFijos segunda(5, 1200);
    const problemaSimulacion p = ejecutarSimulacion(m, segunda);
    ASSERT_EQ(p.tipo, tipoProblema::residenciaCorta) << textoProblema(p);
    EXPECT_EQ(p.unidad, 2);
    EXPECT_EQ(m.historiaTiempos, antes.historiaTiempos);
    EXPECT_EQ(m.historiaEstados, antes.historiaEstados);
    EXPECT_EQ(m.nPasos, antes.nPasos);

    // El límite: con Q·1 s/V = 2 no empieza; con 1.98, la ejecución de 1 s termina.
    for (const double renovaciones : {2.0, 1.98}) {
        SCOPED_TRACE(renovaciones);
        modeloPlanta l = plantaPorDefecto();
        l.vol(1) = l.caudales(1) * pasoMinimo / renovaciones;
        tiemposFijos ui(pasoMinimo, 86400);
        const problemaSimulacion q = ejecutarSimulacion(l, ui);
        EXPECT_EQ(q.tipo, renovaciones >= 2 ? tipoProblema::residenciaCorta : tipoProblema::ninguno)
            << textoProblema(q);
    }
}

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
    amonificacionRapida(m);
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
