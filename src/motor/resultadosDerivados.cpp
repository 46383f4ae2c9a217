// Resultados derivados de cada instantánea (DQO, sólidos), sequedad de las purgas y causas de
// una sequedad imposible.
#include "simulacionInterna.h"
#include "operacionesPlanta.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

void calcularResultadosDerivados(modeloPlanta& m, int k) {
    auto sumas = [&m](const double* x, double* dqo, double* sslm) {
        *dqo = x[0] + x[1] + x[2] + x[3] + x[4] + x[11] + x[12];
        *sslm = (x[1] + x[2] + x[3] + x[4] + x[12]) * m.tsdq;
    };
    const matriz& estados = m.historiaEstados[k];
    matriz unidades(2, estados.cols()), efluente(2, 1), influente(2, 1);
    for (int u = 0; u < estados.cols(); ++u)
        sumas(estados.col(u).data(), &unidades(0, u), &unidades(1, u));
    sumas(m.historiaEfluente[k].data(), &efluente(0), &efluente(1));
    sumas(m.historiaInfluente[k].data(), &influente(0), &influente(1));
    m.historiaDqoSslm.push_back(std::move(unidades));
    m.historiaDqoSslmEfluente.push_back(std::move(efluente));
    m.historiaDqoSslmInfluente.push_back(std::move(influente));
}

// Divisor de la sequedad de una unidad de fangos: constante durante una ejecución.
double divisorSequedad(double f, double eta, double rhoFangos, double tsdq) {
    return (1 - f) * (1 - eta) * rhoFangos / tsdq;
}

// DQO particulada de una corriente: lo que la sequedad escala.
double particulados(const double* x) {
    return x[1] + x[2] + x[3] + x[4] + x[12];
}

double sequedadDeParticulados(double suma, double f, double eta, double divisor) {
    return suma * 100 * f * eta / divisor;
}

double sequedadConDivisor(const double* x, double f, double eta, double divisor) {
    return sequedadDeParticulados(particulados(x), f, eta, divisor);
}

double sequedadPurga(const double* x, double f, double eta, double rhoFangos, double tsdq) {
    return sequedadConDivisor(x, f, eta, divisorSequedad(f, eta, rhoFangos, tsdq));
}

// Sequedad imposible

namespace {
// Con la recirculación externa, el fondo del decantador (qrec) lleva la purga y lo que vuelve a
// cabecera. Si vuelve menos de lo que se purga (qrec < 2·qpurg), el fondo es un caudal pequeño
// frente al influente y el decantador puntual, que no limita la concentración, lo espesa más de
// lo que cabe: es el caso de 5.2 m3/día a cabecera con 5 de purga.
constexpr double extraccionFrenteAPurga = 2;
// La densidad de un fango es algo mayor que la del agua, 1e6 g/m3. Por debajo de una décima
// parte solo puede ser un valor escrito en otra unidad (1 en kg/L o t/m3, 1000 en kg/m3).
constexpr double densidadMinimaFango = 1e5;
// Una fracción de caudal f o un rendimiento η de la línea de fangos multiplican la sequedad por
// f / (1 - f) y η / (1 - η): por encima de 0.99 el factor pasa de 99 y basta para dar una
// sequedad imposible con cualquier fango.
constexpr double fraccionCercaDeUno = 0.99;
} // namespace

causasSequedad causasSequedadImposible(const modeloPlanta& m, int unidad, int tiempo) {
    causasSequedad causas;
    const int n = m.nUnidades;
    // La ejecución que dio el pico es la de la primera instantánea en o tras su tiempo.
    const auto& tiempos = m.historiaTiempos;
    std::size_t k = static_cast<std::size_t>(
        std::lower_bound(tiempos.begin(), tiempos.end(), tiempo) - tiempos.begin());
    auto entrada = [&k](const auto& historia, const auto& actual) {
        return historia.empty() ? actual : historia[std::min(k, historia.size() - 1)];
    };
    causas.qrec = entrada(m.historiaQrec, m.qrec);
    causas.qpurg = entrada(m.historiaQpurg, m.qpurg);
    causas.extraccionEscasa = m.recPrinc && causas.qrec < extraccionFrenteAPurga * causas.qpurg;
    causas.rhoFangos = m.rhoFangos;
    causas.densidadBaja = m.rhoFangos < densidadMinimaFango;

    const matriz f = entrada(m.historiaFraccCaudalFangos, m.fraccCaudalFangos);
    const unidadesFinales fin = unidadesDe(n);
    if (n < unidadesFijas || f.rows() != n || m.rendFangos.rows() != n)
        return causas;
    // El deshidratador recibe el fango espesado: los valores del espesador también cuentan.
    const double valores[causasSequedad::valoresFangos] = {
        f(fin.clarificado), m.rendFangos(fin.clarificado), f(fin.deshidratador),
        m.rendFangos(fin.deshidratador)};
    const int cuantos = unidad == fin.deshidratador ? causasSequedad::valoresFangos : 2;
    for (int i = 0; i < cuantos; ++i) {
        causas.valores[i] = valores[i];
        causas.cercaDeUno[i] = valores[i] > fraccionCercaDeUno;
    }
    return causas;
}
