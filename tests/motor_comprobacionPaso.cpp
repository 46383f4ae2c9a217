// La comprobación de cada paso dentro del recorrido de las unidades: una zona con un número que
// no es finito, negativo (salvo la alcalinidad) o por encima del tope hace que el recorrido lo
// diga, en cada versión de los registros que el procesador sabe ejecutar.
#include "columnasRegistro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinito = std::numeric_limits<double>::infinity();

// Una sola zona sin caudal ni aireación, con 10 g/m3 de cada componente: un paso de 1 s le suma
// sus velocidades R, así que el componente `componente` queda en 10 + `velocidad`.
bool pasoConVelocidad(registrosProcesador version, int componente, double velocidad) {
    const registrosProcesador antes = limiteRegistros();
    limiteRegistros() = version;
    const recorrido recorrer = elegirRecorrido(true);
    limiteRegistros() = antes;

    mezclaUnidades mezcla;
    mezcla.inicio = {0, 0};
    mezcla.externo = {0.0};
    mezcla.inversa = {0.0};
    mezcla.sinCaudal = {1};
    const int tipo = unidadZona, tipoCsg = 0, indice = 0;
    const double caudal = 0, volumen = 1, csg = 0;
    columnasTrabajo estado(1), influente(1), velocidades(1), factores(1);
    std::fill(estado.columna(0), estado.columna(0) + nComponentes, 10.0);
    velocidades.columna(0)[componente] = velocidad;
    double oxigeno = 0;
    const datosRecorrido datos{&mezcla,
                               &tipo,
                               &caudal,
                               &volumen,
                               &csg,
                               &tipoCsg,
                               factores.data(),
                               influente.data(),
                               velocidades.data(),
                               &indice,
                               &oxigeno,
                               1,
                               8.0};
    return recorrer(datos, estado.data(), 0, 1);
}

struct casoVelocidad {
    const char* nombre;
    double velocidad;
    bool fueraEnAlcalinidad; // Salk no tiene límite inferior
    bool fueraEnLosDemas;
};

class comprobacionDelPaso : public testing::TestWithParam<casoVelocidad> {};

TEST_P(comprobacionDelPaso, cadaComponenteEnCadaVersion) {
    const casoVelocidad& caso = GetParam();
    for (registrosProcesador r : {registrosProcesador::sse2, registrosProcesador::avx2}) {
        if (r > registrosDisponibles())
            continue;
        SCOPED_TRACE(r == registrosProcesador::sse2 ? "SSE2" : "AVX2");
        for (int j = 0; j < nComponentes; ++j) {
            SCOPED_TRACE("componente " + std::to_string(j));
            const bool esperado =
                j == componenteAlcalinidad ? caso.fueraEnAlcalinidad : caso.fueraEnLosDemas;
            EXPECT_EQ(pasoConVelocidad(r, j, caso.velocidad), esperado);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    casos, comprobacionDelPaso,
    testing::Values(casoVelocidad{"dentro", -9.9, false, false},
                    // 10 - 10.0005 = -0.0005: por encima de la tolerancia de -0.001.
                    casoVelocidad{"negativoTolerado", -10.0005, false, false},
                    casoVelocidad{"negativo", -10.01, false, true},
                    casoVelocidad{"muyNegativo", -1e9, false, true},
                    casoVelocidad{"sobreElTope", 2e6, true, true},
                    casoVelocidad{"nan", nan, true, true},
                    casoVelocidad{"infinito", infinito, true, true},
                    casoVelocidad{"menosInfinito", -infinito, true, true}),
    [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
