// El detector de saltos entre pasos alternos, conducido como lo hace el bucle temporal: una zona
// cuyo oxígeno sigue una serie dada, paso a paso, con una comprobación cada `s` pasos. Se ve en
// qué comprobación da por sostenido un salto.
#include "columnasRegistro.h"
#include "detectorSaltos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int zona = 1; // la unidad 0 es el mezclador
constexpr int So = 5;
constexpr double base = 5; // g/m3

class serieZona {
public:
    explicit serieZona(int pasosPorComprobacion)
        : s(pasosPorComprobacion), detector({zona}, s), estado((zona + 1) * anchoColumna, 0.0) {
        for (int j = 0; j < nComponentes; ++j)
            estado[anchoColumna * zona + j] = base;
    }

    // Un paso que deja el oxígeno en `valor`. Devuelve si la comprobación tras él (si la hay)
    // da un salto sostenido.
    bool paso(double valor) {
        ++pasos;
        detector.antesDelPaso(estado.data(), faltan);
        estado[anchoColumna * zona + So] = valor;
        if (--faltan > 0)
            return false;
        faltan = s;
        const int salto = detector.comprobar(estado.data(), false, pasos);
        if (salto < 0)
            return false;
        EXPECT_EQ(detector.unidad(salto), zona);
        EXPECT_EQ(salto % nComponentes, So);
        return true;
    }
    int pasosDados() const { return pasos; }

private:
    const int s;
    detectorSaltos detector;
    std::vector<double> estado;
    int pasos = 0;
    int faltan = s;
};

// Con 24 pasos por comprobación, el oxígeno salta en cada tramo entre comprobaciones entre 5 y 5
// más la amplitud del tramo (0: no salta). Devuelve la comprobación (desde 1) en que el salto
// es sostenido, o 0 si no lo es en ninguna.
int comprobacionDetenida(const std::vector<double>& amplitudes) {
    constexpr int s = 24;
    serieZona serie(s);
    for (std::size_t k = 0; k < amplitudes.size(); ++k)
        for (int i = 1; i <= s; ++i)
            if (serie.paso(base + (i % 2 == 1 ? amplitudes[k] : 0)))
                return static_cast<int>(k) + 1;
    return 0;
}

// Lo admitido a 5 g/m3 es unos 0,2 g/m3: todas las amplitudes de estos casos saltan.
TEST(detectorSaltos, unSaltoEsSostenidoSiNoSeReduceEnDosComprobacionesYLlegaAlMayorDeSuZona) {
    const struct {
        const char* nombre;
        std::vector<double> amplitudes;
        int detenida;
    } casos[] = {
        {"creciente", {0.5, 1, 1.5, 2}, 3},
        // Un salto que no cambia en absoluto tampoco se reduce.
        {"constante", {1, 1, 1, 1}, 3},
        {"que se apaga", {2, 1.5, 1, 0.5, 0, 0}, 0},
        // Empezó mayor: crecer dos comprobaciones por debajo de su primer salto no basta; llegar a
        // él, sí.
        {"crece sin llegar a su mayor salto", {2, 0.5, 1, 1.5, 1.5, 1.9, 1}, 0},
        {"crece hasta su mayor salto", {2, 0.5, 1, 1.5, 1.5, 2}, 6},
        // Una comprobación sin saltar empieza de nuevo: lo anterior no cuenta, ni las veces que
        // no se redujo ni su mayor salto.
        {"vuelve a saltar tras una pausa", {1, 1, 0, 1, 1, 1}, 6},
        {"vuelve a saltar, menor, tras una pausa", {2, 2, 0, 1, 1, 1}, 6},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(comprobacionDetenida(c.amplitudes), c.detenida);
    }
}

// Con un paso por instantánea dos comprobaciones seguidas comparten un avance: se mira una de cada
// dos. Un salto que mantiene su tamaño cuatro pasos y luego se apaga llega así a dos comprobaciones
// sin avances comunes, una sin reducirse; mirado en cada paso, serían tres y lo daría por
// sostenido.
TEST(detectorSaltos, conUnPasoPorInstantaneaSeComparanComprobacionesSinAvancesComunes) {
    serieZona serie(1);
    const double amplitudes[] = {1, 1, 1, 1, 0.5, 0.5, 0.25, 0.25, 0.1, 0.1, 0, 0};
    for (std::size_t n = 0; n < std::size(amplitudes); ++n) {
        SCOPED_TRACE("paso " + std::to_string(n + 1));
        EXPECT_FALSE(serie.paso(base + (n % 2 == 0 ? amplitudes[n] : 0)));
    }
    // El mismo salto que no se apaga sí se detiene, en la segunda comprobación sin reducirse.
    serieZona sostenida(1);
    int detenida = 0;
    for (int n = 1; n <= 20 && detenida == 0; ++n)
        if (sostenida.paso(base + (n % 2 == 1 ? 1 : 0)))
            detenida = n;
    EXPECT_EQ(detenida, 6);
}

} // namespace
