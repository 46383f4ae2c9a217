// Ventana del esquema de resultados.
#pragma once
#include "modeloPlanta.h"
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QList>
#include <QMainWindow>
#include <vector>

class zona;
class enlace;

class ventanaresultsesquema2 : public QMainWindow {
    Q_OBJECT
public:
    explicit ventanaresultsesquema2(QWidget* parent = nullptr);
    ~ventanaresultsesquema2() override;
    QGraphicsScene* getEscena();
    void asignarResultadosEsquema(
        const std::vector<int>* historiaTiempos, const std::vector<matriz>* historiaEstados,
        const std::vector<matriz>* historiaOUR, const std::vector<matriz>* historiaEfluente,
        const std::vector<matriz>* historiaDqoSslmEfluente,
        const std::vector<matriz>* historiaDqoSslm, const std::vector<matriz>* historiaInfluente,
        const std::vector<matriz>* historiaDqoSslmInfluente, const bool* recPrinc,
        const bool* retFangos, const std::vector<double>* historiaCaudalInfluente,
        const QList<zona*>* listaZonasEsquema, const QList<enlace*>* listaEnlacesEsquema,
        QGraphicsTextItem* etiquetaInfluenteEsquema, QGraphicsTextItem* etiquetaEfluenteEsquema,
        const std::vector<matriz>* historiaCaudales, const matriz* vol,
        const std::vector<double>* historiaQrec, const std::vector<matriz>* historiaFraccionSalida,
        const std::vector<matriz>* historiaFraccCaudalFangos,
        const std::vector<double>* historiaQpurg, const std::vector<matriz>* historiaSequedad);
    void reiniciarEsquema();

private:
    QGraphicsScene* escenaEsquema;
};
