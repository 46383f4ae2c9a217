// Balance de caudales, matriz de mezcla, separaciones del decantador y de la línea de fangos.
#include "modeloPlanta.h"

#include <algorithm>
#include <cstddef>

void matrizBalanceCaudales(const matriz& tablaEnlaces, int n, matriz& A) {
    A.setIdentity(n, n);
    for (int i = 1; i < tablaEnlaces.rows(); ++i) {
        const int o = static_cast<int>(tablaEnlaces(i, 0));
        const int d = static_cast<int>(tablaEnlaces(i, 1));
        A(d - 1, o - 1) -= tablaEnlaces(i, 2);
    }
}

namespace {

// Término independiente del balance: lo único que depende del caudal influente. Se escribe en
// su sitio, sin reservar memoria si ya tiene n filas.
void terminoBalance(int n, double caudalInfluente, double qrec, double qpurg,
                    const matriz& fraccCaudalFangos, bool recPrinc, bool retFangos, matriz& b) {
    const unidadesFinales f = unidadesDe(n);
    b.setZero(n, 1);
    if (recPrinc) {
        b(0) = caudalInfluente + qrec - qpurg;
        if (retFangos) {
            b(f.clarificado) = qpurg * fraccCaudalFangos(f.clarificado);
            b(f.espesado) = qpurg * fraccCaudalFangos(f.espesado);
        }
    } else {
        b(0) = caudalInfluente;
    }
}

// El decantador da como efluente lo que le llega menos toda su extracción por el fondo.
double efluenteBalance(const matriz& solucion, int n, double qrec, bool recPrinc) {
    const int decantador = unidadesDe(n).decantador;
    return recPrinc ? solucion(decantador) - qrec : solucion(decantador);
}

// Mezcla debida sólo a los enlaces de la tabla.
void mezclaEnlaces(const matriz& tablaEnlaces, int n, matriz& M) {
    M.setZero(n, n);
    for (int i = 1; i < tablaEnlaces.rows(); ++i) {
        const int o = static_cast<int>(tablaEnlaces(i, 0));
        const int d = static_cast<int>(tablaEnlaces(i, 1));
        M(d - 1, o - 1) += tablaEnlaces(i, 2);
    }
}

// Lo que depende de los caudales: recirculación y purga en la mezcla y factores del
// decantador, con los caudales Q y los valores de recirculación, purga y fracciones de la línea
// de fangos dados. `matrizMezcla` debe tener ya la mezcla de los enlaces.
void terminosDeCaudales(modeloPlanta& m, const matriz& Q, double qrec, double qpurg,
                        const matriz& fraccFangos) {
    const int n = m.nUnidades;
    const unidadesFinales f = unidadesDe(n);
    const int decantador = f.decantador;

    if (m.recPrinc)
        m.matrizMezcla(0, decantador) = (qrec - qpurg) / Q(decantador);
    if (m.retFangos) {
        m.matrizMezcla(f.clarificado, decantador) +=
            qpurg * fraccFangos(f.clarificado) / Q(decantador);
        m.matrizMezcla(f.espesado, decantador) += qpurg * fraccFangos(f.espesado) / Q(decantador);
    }

    if (m.recPrinc) {
        m.separacionDecantador.setZero(nComponentes, nComponentes);
        for (int j = 0; j < nComponentes; ++j)
            m.separacionDecantador(j, j) =
                esParticulado(j)
                    ? Q(decantador) * (qrec / Q(decantador) * (1 - m.rendig) + m.rendig) / qrec
                    : 1.0;
    } else {
        m.separacionDecantador.setIdentity(nComponentes, nComponentes);
    }
}

// Los mismos términos con las entradas más recientes de las historias: en una ejecución, las
// de la instantánea que se está guardando.
void terminosDeCaudalesInstantanea(modeloPlanta& m) {
    terminosDeCaudales(m, m.historiaCaudales.back(), m.historiaQrec.back(), m.historiaQpurg.back(),
                       m.historiaFraccCaudalFangos.back());
}

// Toda la hidráulica; los términos que dependen de los caudales, con `terminos`.
template <typename F> void prepararHidraulicaCon(modeloPlanta& m, F&& terminos) {
    const int n = m.nUnidades;
    mezclaEnlaces(m.tablaEnlaces, n, m.matrizMezcla);
    m.entradaExterna = matriz::Zero(n, 1);
    m.entradaExterna(static_cast<int>(m.tablaEnlaces(0, 1)) - 1) = m.tablaEnlaces(0, 2);
    terminos(m);

    m.matricesSeparacion.assign(nComponentes, matriz::Zero(nComponentes, n));
    for (int u = unidadesDe(n).clarificado; u < n; ++u)
        for (int j = 0; j < nComponentes; ++j)
            m.matricesSeparacion[j](j, u) = esParticulado(j) ? m.factorParticulados(u) : 1.0;
}

} // namespace

void resolverBalanceCaudales(const matriz& tablaEnlaces, int n,
                             int /* nUnidadesFangos: siempre unidadesLineaFangos */,
                             double caudalInfluente, double qrec, double qpurg,
                             const matriz& fraccCaudalFangos, bool recPrinc, bool retFangos,
                             matriz& matrizCaudales, matriz& terminoCaudales, matriz& solucion,
                             double& caudalEfluente) {
    matrizBalanceCaudales(tablaEnlaces, n, matrizCaudales);
    terminoBalance(n, caudalInfluente, qrec, qpurg, fraccCaudalFangos, recPrinc, retFangos,
                   terminoCaudales);
    solucion = matrizCaudales.partialPivLu().solve(terminoCaudales);
    caudalEfluente = efluenteBalance(solucion, n, qrec, recPrinc);
}

void balanceCaudales(modeloPlanta& m) {
    resolverBalanceCaudales(m.tablaEnlaces, m.nUnidades, m.nUnidadesFangos,
                            m.historiaCaudalInfluente.back(), m.historiaQrec.back(),
                            m.historiaQpurg.back(), m.historiaFraccCaudalFangos.back(), m.recPrinc,
                            m.retFangos, m.matrizCaudales, m.terminoCaudales,
                            m.historiaCaudales.back(), m.caudalEfluente);
}

void balanceCaudalesConfiguracion(modeloPlanta& m) {
    const int n = static_cast<int>(m.vol.rows());
    m.caudales = matriz::Zero(n, 1);
    resolverBalanceCaudales(m.tablaEnlaces, n, m.nUnidadesFangos, m.qtrat, m.qrec, m.qpurg,
                            m.fraccCaudalFangos, m.recPrinc, m.retFangos, m.matrizCaudales,
                            m.terminoCaudales, m.caudales, m.caudalEfluente);
}

void prepararHidraulica(modeloPlanta& m, const matriz& caudales, double qrec, double qpurg,
                        const matriz& fraccCaudalFangos) {
    prepararHidraulicaCon(m, [&](modeloPlanta& p) {
        terminosDeCaudales(p, caudales, qrec, qpurg, fraccCaudalFangos);
    });
}

void prepararHidraulica(modeloPlanta& m) {
    // Las entradas vigentes de la planta: las que usará la próxima ejecución.
    prepararHidraulica(m, m.caudales, m.qrec, m.qpurg, m.fraccCaudalFangos);
}

void hidraulicaEjecucion::preparar(const modeloPlanta& m) {
    matriz A;
    matrizBalanceCaudales(m.tablaEnlaces, m.nUnidades, A);
    lu.compute(A);
    mezclaEnlaces(m.tablaEnlaces, m.nUnidades, mezclaDeEnlaces);
    matrizPreparada = false;
    hidraulicaCompleta = false;
}

void hidraulicaEjecucion::balanceCaudales(modeloPlanta& m) {
    const int n = m.nUnidades;
    if (!matrizPreparada) {
        matrizBalanceCaudales(m.tablaEnlaces, n, m.matrizCaudales);
        matrizPreparada = true;
    }
    terminoBalance(n, m.historiaCaudalInfluente.back(), m.historiaQrec.back(),
                   m.historiaQpurg.back(), m.historiaFraccCaudalFangos.back(), m.recPrinc,
                   m.retFangos, m.terminoCaudales);
    // Con vectores Eigen resuelve por sustitución directa, sin el camino por bloques de las
    // matrices de varias columnas: el mismo sistema, iguales salvo redondeo.
    termino = m.terminoCaudales;
    solucion = lu.solve(termino);
    matriz& Q = m.historiaCaudales.back();
    Q = solucion;
    m.caudalEfluente = efluenteBalance(Q, n, m.historiaQrec.back(), m.recPrinc);
}

void hidraulicaEjecucion::prepararHidraulica(modeloPlanta& m) {
    // La primera vez se rehace todo, como si la planta acabara de cambiar; después la entrada
    // externa y las matrices de la línea de fangos ya son las de esta planta: no dependen de
    // los caudales.
    if (!hidraulicaCompleta) {
        prepararHidraulicaCon(m, terminosDeCaudalesInstantanea);
        hidraulicaCompleta = true;
        return;
    }
    m.matrizMezcla = mezclaDeEnlaces;
    terminosDeCaudalesInstantanea(m);
}

void matrizDecantador(modeloPlanta& m, int k) {
    const int n = m.nUnidades;
    const int decantador = unidadesDe(n).decantador;
    const double qrec = m.historiaQrec.back();
    const matriz& Q = m.historiaCaudales.back();
    // El caudal de efluente de esos mismos caudales, no el último que se resolvió.
    const double caudalEfluente = efluenteBalance(Q, n, qrec, m.recPrinc);
    m.historiaEfluente[k] = matriz::Zero(nComponentes, 1);
    const auto estadoDecantador = m.historiaEstados[k].col(decantador);
    if (!m.recPrinc) {
        m.historiaEfluente[k] = estadoDecantador;
        return;
    }
    // La matriz es diagonal: se aplica componente a componente.
    for (int i = 0; i < nComponentes; ++i) {
        double d = 1.0;
        if (esParticulado(i)) {
            const double l = qrec / Q(decantador) * (1 - m.rendig) + m.rendig;
            d = (1 - l) / l * qrec / caudalEfluente;
        }
        m.historiaEfluente[k](i) = d * estadoDecantador(i);
    }
}

const matriz* repartoEnlacesEn(const std::vector<int>& inicios, const std::vector<matriz>& repartos,
                               std::size_t k) {
    const std::size_t n = std::min(inicios.size(), repartos.size());
    // La última entrada que rige desde k o antes.
    const auto fin = inicios.begin() + static_cast<std::ptrdiff_t>(n);
    const auto despues = std::upper_bound(inicios.begin(), fin, static_cast<long long>(k),
                                          [](long long x, int inicio) { return x < inicio; });
    if (despues == inicios.begin())
        return nullptr;
    return &repartos[static_cast<std::size_t>(despues - inicios.begin() - 1)];
}

void anotarRepartoEnlaces(modeloPlanta& m, int k) {
    const matriz reparto = m.tablaEnlaces.col(2);
    if (!m.historiaRepartoEnlaces.empty() && m.historiaRepartoEnlaces.back() == reparto)
        return;
    // Una ejecución anterior que no llegó a guardar nada desde k no dejó nada simulado con su
    // reparto.
    if (!m.historiaInicioReparto.empty() && m.historiaInicioReparto.back() == k) {
        m.historiaRepartoEnlaces.back() = reparto;
        return;
    }
    m.historiaInicioReparto.push_back(k);
    m.historiaRepartoEnlaces.push_back(reparto);
}
