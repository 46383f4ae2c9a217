// Ventana de configuración de la planta.
#pragma once
#include "modeloPlanta.h"
#include <QList>
#include <QMainWindow>
#include <QPointF>
#include <QRectF>

class zona;
class enlace;

class configuracionReac : public QMainWindow {
    Q_OBJECT
public:
    explicit configuracionReac(QWidget* parent = nullptr);
    ~configuracionReac() override;

    void cargarConfiguracion(int* nLineas, matriz* nzonasLinea, matriz* fclinea, int* nUnidades,
                             matriz* primeraZonaLinea, vectorEntero* tipoUnidad, matriz* vol,
                             matriz* csg, vectorEntero* tipoCsg, int* nEnlaces,
                             matriz* tablaEnlaces, matriz* fraccionSalida, int* nEnlacesDecantador,
                             matriz* enlacesDecantador, double* qrec, double* qpurg, double* rendig,
                             int nTiemposGuardados, matriz* caudales, matriz* terminoCaudales,
                             matriz* matrizCaudales, double* qtrat, double* caudalEfluente,
                             matriz* fraccCaudalFangos, matriz* factorParticulados,
                             double* rhoFangos, double* tsdq, matriz* rendFangos,
                             matriz* sequedadInicial, bool* recPrinc, bool* retFangos);
    void balanceCaudalesConfiguracion();
    void actualizarEtiquetasEsquema();
    void entregarElementosEsquema(QList<zona*>* listaZonas, QList<enlace*>* listaEnlaces,
                                  QList<zona*>* listaZonasEsquema,
                                  QList<enlace*>* listaEnlacesEsquema, QRectF* rectEscena,
                                  QPointF* posEtiquetaEfluente, int* largoFlechaSalida,
                                  int* largoFlechaEntrada);

signals:
    void cRcancelado();
    void cRactualizado();

private:
    int* pNLineas = nullptr;
    matriz* pNzonasLinea = nullptr;
    matriz* pFclinea = nullptr;
    int* pNUnidades = nullptr;
    matriz* pTablaEnlaces = nullptr;
    double* pQrec = nullptr;
    double* pQpurg = nullptr;
    matriz* pCaudales = nullptr;
    matriz* pTerminoCaudales = nullptr;
    matriz* pMatrizCaudales = nullptr;
    double* pQtrat = nullptr;
    double* pCaudalEfluente = nullptr;
    matriz* pFraccCaudalFangos = nullptr;
    bool* pRecPrinc = nullptr;
    bool* pRetFangos = nullptr;
    matriz* pVol = nullptr;
};
