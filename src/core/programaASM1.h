// Ventana principal: guarda el modelo completo de la planta, crea las demás ventanas una vez,
// les entrega punteros al modelo y ejecuta la simulación.
#pragma once

#include "modeloPlanta.h"
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QList>
#include <QMainWindow>
#include <QPointF>
#include <QRectF>

namespace Ui {
class programaASM1;
}

class parametrosASMWindow;
class ventanaResults;
class calcular;
class configuracionReac;
class influente;
class condicionesIniciales;
class ventanaresultsesquema2;
class zona;
class enlace;

class programaASM1 : public QMainWindow {
    Q_OBJECT

public:
    explicit programaASM1(QWidget* parent = nullptr);
    ~programaASM1() override;

    // Da en la barra de estado el aviso de la planta con los caudales vigentes (agua que sale
    // sin decantar, líneas sin zonas que la llevan sin tratar, zonas sin caudal); devuelve si
    // hay aviso.
    bool mostrarAvisoSalidas();

    // El modelo de la planta (parámetros, planta, influente, estado inicial, historias).
    modeloPlanta modelo;

    Ui::programaASM1* ui;

    // Las siete ventanas, creadas una vez sin padre Qt.
    parametrosASMWindow* parametrosVentana;
    ventanaResults* resultadosVentana;
    calcular* calcularDialogo;
    configuracionReac* configuracionVentana;
    influente* influenteDialogo;
    condicionesIniciales* condicionesVentana;
    ventanaresultsesquema2* esquemaVentana;

    // Esquema de la planta
    QGraphicsScene* escena = nullptr;
    QList<zona*> listaZonas;
    QList<enlace*> listaEnlaces;
    QList<zona*> listaZonasEsquema;
    QList<enlace*> listaEnlacesEsquema;
    QRectF rectEscena;
    QPointF posEtiquetaEfluente;
    int largoFlechaSalida = 0;
    int largoFlechaEntrada = 0;
    QGraphicsTextItem* etiquetaInfluente = nullptr;
    QGraphicsTextItem* etiquetaEfluente = nullptr;
    QGraphicsTextItem* etiquetaInfluenteEsquema = nullptr;
    QGraphicsTextItem* etiquetaEfluenteEsquema = nullptr;

public slots:
    void logoLinkPulsado();
    void zoomChanged(QString scale);
    void paramtetrosASMButtonPressed();
    void pASMact();
    void pASMcanc();
    void configuracionButtonPressed();
    void cRact();
    void cRcanc();
    void influenteButtonPressed();
    void infAct(int modoInfluente);
    void infCanc();
    void calcularButtonPressed();
    void cerrarCalculo();
    void calculoCerrado();
    void reiniciarSimulacion();
    void ventanaResultados();
    void ProcesadoThread();
    void dibujarReactor();
    void aboutUs(bool);
    void esquemaSignal();
    void on_pushButton_verRes_clicked();
    void on_pushButton_cond_iniciales_clicked();
    void cIact();
    void cIcanc();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* evento) override;

private:
    // Lo último que `mostrarAvisoSalidas` dejó en la barra de estado.
    QString avisoPlanta;

    void agregarMensaje(const QString& texto);
    void entregarElementos();
    // Entrega a la ventana de configuración los punteros al modelo (resuelve los caudales).
    void cargarConfiguracionVentana();
    void cerrarVentanasResultados();
};
