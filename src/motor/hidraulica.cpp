// Balance de caudales, matriz de mezcla, separaciones del decantador y de la línea de fangos.
#include "modeloPlanta.h"

void resolverBalanceCaudales(const matriz& tablaEnlaces, int n, int nUnidadesFangos,
                             double caudalInfluente, double qrec, double qpurg,
                             const matriz& fraccCaudalFangos, bool recPrinc, bool retFangos,
                             matriz& matrizCaudales, matriz& terminoCaudales, matriz& solucion,
                             double& caudalEfluente) {
    matrizCaudales = matriz::Identity(n, n);
    for (int i = 1; i < tablaEnlaces.rows(); ++i) {
        const int o = static_cast<int>(tablaEnlaces(i, 0));
        const int d = static_cast<int>(tablaEnlaces(i, 1));
        matrizCaudales(d - 1, o - 1) -= tablaEnlaces(i, 2);
    }
    terminoCaudales = matriz::Zero(n, 1);
    if (recPrinc) {
        terminoCaudales(0) = caudalInfluente + qrec - qpurg;
        if (retFangos) {
            terminoCaudales(n - 3) = qpurg * fraccCaudalFangos(n - 3);
            terminoCaudales(n - 2) = qpurg * fraccCaudalFangos(n - 2);
        }
    } else {
        terminoCaudales(0) = caudalInfluente;
    }
    solucion = matrizCaudales.partialPivLu().solve(terminoCaudales);
    const int decantador = n - nUnidadesFangos - 1;
    caudalEfluente = recPrinc ? solucion(decantador) - qrec : solucion(decantador);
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

void prepararHidraulica(modeloPlanta& m) {
    const int n = m.nUnidades;
    const matriz& Q = m.historiaCaudales.back();
    const double qrec = m.historiaQrec.back();
    const double qpurg = m.historiaQpurg.back();
    const matriz& fraccFangos = m.historiaFraccCaudalFangos.back();
    const int decantador = n - m.nUnidadesFangos - 1;

    m.matrizMezcla = matriz::Zero(n, n);
    m.entradaExterna = matriz::Zero(n, 1);
    m.entradaExterna(static_cast<int>(m.tablaEnlaces(0, 1)) - 1) = m.tablaEnlaces(0, 2);
    for (int i = 1; i < m.tablaEnlaces.rows(); ++i) {
        const int o = static_cast<int>(m.tablaEnlaces(i, 0));
        const int d = static_cast<int>(m.tablaEnlaces(i, 1));
        m.matrizMezcla(d - 1, o - 1) += m.tablaEnlaces(i, 2);
    }
    if (m.recPrinc)
        m.matrizMezcla(0, n - 4) = (qrec - qpurg) / Q(n - 4);
    if (m.retFangos) {
        m.matrizMezcla(n - 3, n - 4) += qpurg * fraccFangos(n - 3) / Q(n - 4);
        m.matrizMezcla(n - 2, n - 4) += qpurg * fraccFangos(n - 2) / Q(n - 4);
    }

    m.separacionDecantador = matriz::Zero(nComponentes, nComponentes);
    if (m.recPrinc) {
        for (int j = 0; j < nComponentes; ++j)
            m.separacionDecantador(j, j) =
                esParticulado(j)
                    ? Q(decantador) * (qrec / Q(decantador) * (1 - m.rendig) + m.rendig) / qrec
                    : 1.0;
    } else {
        m.separacionDecantador = matriz::Identity(nComponentes, nComponentes);
    }

    m.matricesSeparacion.assign(nComponentes, matriz::Zero(nComponentes, n));
    for (int u = n - 3; u < n; ++u)
        for (int j = 0; j < nComponentes; ++j)
            m.matricesSeparacion[j](j, u) = esParticulado(j) ? m.factorParticulados(u) : 1.0;
}

void matrizDecantador(modeloPlanta& m, int k) {
    const int n = m.nUnidades;
    const int decantador = n - m.nUnidadesFangos - 1;
    const double qrec = m.historiaQrec.back();
    const matriz& Q = m.historiaCaudales.back();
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
            d = (1 - l) / l * qrec / m.caudalEfluente;
        }
        m.historiaEfluente[k](i) = d * estadoDecantador(i);
    }
}
