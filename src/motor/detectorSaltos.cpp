// Vigilancia de los saltos entre pasos alternos de las zonas de reactor.
#include "detectorSaltos.h"
#include "columnasRegistro.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

detectorSaltos::detectorSaltos(std::vector<int> zonasVigiladas, int pasosPorInstantanea)
    : zonas(std::move(zonasVigiladas)), nZonas(static_cast<int>(zonas.size())),
      s(pasosPorInstantanea),
      hace1(static_cast<std::size_t>(anchoColumna) * (zonas.empty() ? 0 : zonas.back() + 1), 0.0),
      hace2(hace1), amplitudAnterior(static_cast<std::size_t>(nComponentes) * nZonas, 0.0),
      vecesSinReducirse(static_cast<std::size_t>(nComponentes) * nZonas, 0), zonaSaltaba(nZonas, 0),
      picoZona(nZonas, 0.0) {}

void detectorSaltos::guardarAntes(const double* estado, int faltan) {
    // El estado antes del paso es x[N-1] si este paso es una comprobación, x[N-2] si lo es el
    // siguiente.
    std::vector<double>& destino = faltan == 1 ? hace1 : hace2;
    if (!destino.empty())
        std::memcpy(destino.data(), estado, destino.size() * sizeof(double));
    if (&destino == &hace2)
        hace2Guardado = true;
}

// El menor producto de los dos últimos avances de los componentes de una columna de trabajo
// (los huecos dan 0). Si no baja de -saltoAbsoluto², ningún componente salta más de lo admitido.
static double menorProductoAvances(const double* x, const double* x1, const double* x2) {
    const columnaDos a = columnaDos::leer(x), b = columnaDos::leer(x1), c = columnaDos::leer(x2);
    const columnaDos p = (a - b) * (b - c);
    const dos menor =
        menorElemento(menorElemento(menorElemento(p.p0, p.p1), menorElemento(p.p2, p.p3)),
                      menorElemento(menorElemento(p.p4, p.p5), menorElemento(p.p6, p.p7)));
    return std::min(menor[0], menor[1]);
}

// En la comprobación del paso N: un componente cuyos dos últimos avances (x[N] - x[N-1] y
// x[N-1] - x[N-2]) tienen signo contrario y superan los dos lo admitido está saltando entre pasos
// alternos. Devuelve la posición del salto más grande, en veces lo admitido, que no se ha
// reducido en dos comprobaciones seguidas y llega al mayor de su zona desde que ésta empezó a
// saltar, o de cualquiera si es el último paso; -1 si no hay ninguno. Un salto que se va apagando
// (el arranque) no cuenta.
int detectorSaltos::saltoMayor(const double* estado, bool ultimo) {
    const double minimo = -saltoAbsoluto * saltoAbsoluto;
    int peor = -1;
    double mayor = 0;
    for (int z = 0; z < nZonas; ++z) {
        const int u = zonas[z];
        const double* x = estado + anchoColumna * u;
        const double* x1 = hace1.data() + anchoColumna * u;
        const double* x2 = hace2.data() + anchoColumna * u;
        // Casi siempre los avances van en el mismo sentido o son mínimos: basta el producto, y
        // para toda la columna a la vez.
        if (!zonaSaltaba[z] && !(menorProductoAvances(x, x1, x2) < minimo))
            continue;
        zonaSaltaba[z] = 0;
        double mayorZona = 0;
        for (int j = 0; j < nComponentes; ++j) {
            const int i = nComponentes * z + j;
            const double avance = x[j] - x1[j], avancePrevio = x1[j] - x2[j];
            if (!(avance * avancePrevio < minimo)) {
                amplitudAnterior[i] = 0;
                vecesSinReducirse[i] = 0;
                continue;
            }
            const double amplitud = std::min(std::abs(avance), std::abs(avancePrevio));
            const double admitido =
                saltoRelativo * std::max(std::abs(x[j]), std::abs(x1[j])) + saltoAbsoluto;
            const bool salta = amplitud > admitido;
            constexpr char comprobacionesSinReducirse = 2;
            const bool noSeReduce =
                salta && amplitudAnterior[i] > 0 && amplitud >= amplitudAnterior[i];
            vecesSinReducirse[i] =
                noSeReduce ? std::min<char>(vecesSinReducirse[i] + 1, comprobacionesSinReducirse)
                           : 0;
            const double veces = amplitud / admitido;
            const bool sostenido =
                salta && (ultimo || (vecesSinReducirse[i] >= comprobacionesSinReducirse &&
                                     veces >= picoZona[z]));
            amplitudAnterior[i] = salta ? amplitud : 0;
            zonaSaltaba[z] |= salta;
            if (salta)
                mayorZona = std::max(mayorZona, veces);
            if (sostenido && veces > mayor) {
                mayor = veces;
                peor = i;
            }
        }
        picoZona[z] = zonaSaltaba[z] ? std::max(picoZona[z], mayorZona) : 0;
    }
    return peor;
}

int detectorSaltos::comprobar(const double* estado, bool ultimo, int paso) {
    // Con s = 1 dos comprobaciones seguidas comparten un avance, y con la deriva del resto del
    // estado el menor de los dos puede ser ese mismo: un salto que se apaga parecería no
    // reducirse. Se compara entonces una comprobación de cada dos, sin avances comunes.
    const bool mirar = hace2Guardado && (ultimo || s > 1 || paso % 2 == 0);
    const int salto = mirar ? saltoMayor(estado, ultimo) : -1;
    // Con s = 1 cada paso es una instantánea: el x[N-1] de esta es el x[N-2] de la siguiente.
    std::swap(hace1, hace2);
    hace2Guardado = true;
    return salto;
}

int detectorSaltos::unidad(int i) const {
    return zonas[i / nComponentes];
}

double detectorSaltos::anterior(int i) const {
    // Tras la comprobación, x[N-1] ha pasado a `hace2`.
    return hace2[anchoColumna * unidad(i) + i % nComponentes];
}
