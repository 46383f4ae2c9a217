// Elemento gráfico de una unidad de la planta: zona de reactor, distribuidor (mezclador de
// cabecera), decantador, espesador o deshidratador.
//
// Publica cuatro puntos de conexión en coordenadas de escena a los que los enlaces sujetan sus
// extremos. Los puntos se calculan en setTipo a partir de la posición del elemento en ese
// momento: tras mover el elemento hay que llamar otra vez a setTipo.
#pragma once

#include "dibujoEsquema.h"

#include <QGraphicsItem>
#include <QPixmap>
#include <QPointF>
#include <QString>

class zona : public QGraphicsItem {
public:
    // Los dos primeros valores se copian; los dos largos de flecha se leen en cada uso, así que
    // deben vivir más que el elemento.
    zona(const int* tamZona, const int* tamEspecial, const int* largoFlechaSalida,
         const int* largoFlechaEntrada);
    ~zona() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Tipo de dibujo: 1 zona de reactor, 2 distribuidor, 3 decantador, 4 espesador,
    // 5 deshidratador.
    void setTipo(int tipo);
    int getTipo() const { return tipo; }

    void setIndice(int indice);
    void setFraccionSalida(double fraccion);
    void setCaudal(double caudal);
    void setResaltada(bool resaltada);
    void setTexto(const QString& texto);

    int getIndice() const { return indice; }
    double getFraccionSalida() const { return fraccionSalida; }
    double getCaudal() const { return caudal; }
    bool getResaltada() const { return resaltada; }
    const QString& getTexto() const { return texto; }
    int getAncho() const { return ancho; }
    int getAlto() const { return alto; }

    const QPointF* getPuntoIzq() const { return &puntoIzq; }
    const QPointF* getPuntoSup() const { return &puntoSup; }
    const QPointF* getPuntoDer() const { return &puntoDer; }
    const QPointF* getPuntoInf() const { return &puntoInf; }

    // Extremos de la última flecha de salida compuesta (efluente o purga del decantador).
    QPointF getInicioSalida() const { return inicioSalida; }
    QPointF getFinSalida() const { return finSalida; }
    QPointF getPuntoEtiqueta() const { return puntoEtiqueta; }
    QPointF getPuntoEntrada() const { return puntoEntrada; }

    QPolygonF puntaFlecha(const QPointF& p, int a, int b, int direccion) const;

    // Flechas propias de la unidad (efluente, salida del decantador, entrada a la planta) con
    // sus etiquetas, tal como las pinta paint. Actualiza los puntos de salida.
    dibujoEsquema componerFlechas();

    // La unidad dibuja su efluente: sólo zonas y distribuidor, con fracción de salida en
    // (epsilon, 1 + epsilon).
    bool tieneEfluente() const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QRectF rectTexto() const;
    // Rectángulo de la etiqueta del efluente del distribuidor: sube por encima del margen
    // superior fijo del elemento.
    QRectF rectEtiquetaDistribuidor() const;

    int indice = 0;
    int tipo = 0;
    int tamBase;
    int tamEspecial;
    int ancho;
    int alto;
    int x0;
    int y0;
    int desplSalida = 15;
    int margenSup = 15;
    int margenInf = 30;
    int largoPunta = 4;
    int anchoPunta = 4;
    const int* largoFlechaSalida;
    const int* largoFlechaEntrada;
    double epsilon = 1.1e-7;
    double fraccionSalida = 0;
    double caudal = 0;
    bool resaltada = false;
    bool esDecantador = false;
    bool esDistribuidor = false;
    QPointF puntoIzq, puntoDer, puntoSup, puntoInf;
    QPointF puntoEntrada;
    QPointF inicioSalida, finSalida, puntoEtiqueta;
    QString texto;
    QPixmap imagen;
};
