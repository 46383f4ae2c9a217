#include "configuracionReac.h"
#include "enlace.h"
#include "zona.h"

configuracionReac::configuracionReac(QWidget* parent) : QMainWindow(parent) {}

configuracionReac::~configuracionReac() = default;

void configuracionReac::cargarConfiguracion(
    int* nLineas, matriz* nzonasLinea, matriz* fclinea, int* nUnidades, matriz*, vectorEntero*,
    matriz* vol, matriz*, vectorEntero*, int*, matriz* tablaEnlaces, matriz*, int*, matriz*,
    double* qrec, double* qpurg, double*, int, matriz* caudales, matriz* terminoCaudales,
    matriz* matrizCaudales, double* qtrat, double* caudalEfluente, matriz* fraccCaudalFangos,
    matriz*, double*, double*, matriz*, matriz*, bool* recPrinc, bool* retFangos) {
    pNLineas = nLineas;
    pNzonasLinea = nzonasLinea;
    pFclinea = fclinea;
    pNUnidades = nUnidades;
    pVol = vol;
    pTablaEnlaces = tablaEnlaces;
    pQrec = qrec;
    pQpurg = qpurg;
    pCaudales = caudales;
    pTerminoCaudales = terminoCaudales;
    pMatrizCaudales = matrizCaudales;
    pQtrat = qtrat;
    pCaudalEfluente = caudalEfluente;
    pFraccCaudalFangos = fraccCaudalFangos;
    pRecPrinc = recPrinc;
    pRetFangos = retFangos;
    balanceCaudalesConfiguracion();
    actualizarEtiquetasEsquema();
}

void configuracionReac::balanceCaudalesConfiguracion() {
    resolverBalanceCaudales(*pTablaEnlaces, static_cast<int>(pVol->rows()), 3, *pQtrat, *pQrec,
                            *pQpurg, *pFraccCaudalFangos, *pRecPrinc, *pRetFangos, *pMatrizCaudales,
                            *pTerminoCaudales, *pCaudales, *pCaudalEfluente);
}

void configuracionReac::actualizarEtiquetasEsquema() {}

void configuracionReac::entregarElementosEsquema(QList<zona*>*, QList<enlace*>*, QList<zona*>*,
                                                 QList<enlace*>*, QRectF*, QPointF*, int*, int*) {}
