// Ventana del esquema de resultados: el esquema de la planta con la solución de una instantánea
// guardada, elegida con la barra de tiempo, y la variable elegida en cada zona.
#pragma once

#include "modeloPlanta.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <vector>

namespace Ui {
class ventanaresultsesquema2;
}

class zona;
class enlace;

class ventanaresultsesquema2 : public QMainWindow {
    Q_OBJECT

public:
    explicit ventanaresultsesquema2(QWidget* parent = nullptr);
    ~ventanaresultsesquema2() override;

    QGraphicsScene* getEscena();

    // Punteros a las historias del modelo y elementos del esquema. Se llama cada vez que se
    // piden los resultados, con al menos una instantánea guardada.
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

    // La ventana principal ha reconstruido el esquema: los elementos anteriores de la escena ya
    // no existen. La ventana se queda con los nuevos y, si tiene resultados, les escribe los de
    // la instantánea elegida.
    void asignarElementosEsquema(const QList<zona*>* listaZonasEsquema,
                                 const QList<enlace*>* listaEnlacesEsquema,
                                 QGraphicsTextItem* etiquetaInfluenteEsquema,
                                 QGraphicsTextItem* etiquetaEfluenteEsquema);

    void reiniciarEsquema();
    // El reparto de los enlaces con que se simuló cada instantánea (historias del modelo).
    void asignarRepartoEnlaces(const std::vector<int>* historiaInicioReparto,
                               const std::vector<matriz>* historiaRepartoEnlaces);

private slots:
    void radioButton_clicked(bool click);
    void radioButton2_clicked(bool click);
    void radioButton3_clicked(bool click);
    void radioButton4_clicked(bool click);
    void radioButton5_clicked(bool click);
    void radioButton6_clicked(bool click);
    void radioButton7_clicked(bool click);
    void radioButton8_clicked(bool click);
    void radioButton9_clicked(bool click);
    void radioButton10_clicked(bool click);
    void radioButton11_clicked(bool click);
    void radioButton12_clicked(bool click);
    void radioButton13_clicked(bool click);
    void radioButton14_clicked(bool click);
    void radioButton15_clicked(bool click);
    void radioButton16_clicked(bool click);
    void textoSolucion(int nVar);
    void tiempoCambiado(int tiempol);
    void logoLinkPulsado(QString link);
    QString tituloVariable(int nVar);
    void zoomChanged(QString scale);
    void recheckear();

private:
    // Copias de las listas de elementos del esquema y punteros a sus dos etiquetas.
    void guardarElementos(const QList<zona*>* listaZonasEsquema,
                          const QList<enlace*>* listaEnlacesEsquema,
                          QGraphicsTextItem* etiquetaInfluenteEsquema,
                          QGraphicsTextItem* etiquetaEfluenteEsquema);
    void elegirVariable(int variable, bool click);
    // Selecciona la instantánea i moviendo la barra; si la barra ya está ahí, escribe igualmente
    // los textos.
    void irAInstante(int i);
    QString textoTiempo(int i) const;
    int numeroInstantes() const;
    // La instantánea elegida existe en todas las historias y sus matrices tienen el tamaño de la
    // planta y de las listas de elementos.
    bool instanteValido() const;

    Ui::ventanaresultsesquema2* ui;
    QGraphicsScene* escenaEsquema;
    int variableSeleccionada = 6;
    int indiceTiempo = 0;
    bool primeraVez = true;

    const std::vector<int>* historiaTiempos = nullptr;
    const std::vector<matriz>* historiaEstados = nullptr;
    const std::vector<matriz>* historiaOUR = nullptr;
    const std::vector<matriz>* historiaEfluente = nullptr;
    const std::vector<matriz>* historiaDqoSslmEfluente = nullptr;
    const std::vector<matriz>* historiaDqoSslm = nullptr;
    const std::vector<matriz>* historiaInfluente = nullptr;
    const std::vector<matriz>* historiaDqoSslmInfluente = nullptr;
    const std::vector<double>* historiaCaudalInfluente = nullptr;
    const std::vector<matriz>* historiaCaudales = nullptr;
    const std::vector<double>* historiaQrec = nullptr;
    const std::vector<double>* historiaQpurg = nullptr;
    const std::vector<matriz>* historiaFraccionSalida = nullptr;
    const std::vector<matriz>* historiaFraccCaudalFangos = nullptr;
    const std::vector<matriz>* historiaSequedad = nullptr;
    const std::vector<int>* historiaInicioReparto = nullptr;
    const std::vector<matriz>* historiaRepartoEnlaces = nullptr;
    const matriz* vol = nullptr;
    const bool* recPrinc = nullptr;
    const bool* retFangos = nullptr;

    QList<zona*> listaZonasEsquema;
    QList<enlace*> listaEnlacesEsquema;
    QGraphicsTextItem* etiquetaInfluenteEsquema = nullptr;
    QGraphicsTextItem* etiquetaEfluenteEsquema = nullptr;
};
