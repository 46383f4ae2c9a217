// Piezas de dibujo comunes a las unidades y a los enlaces del esquema de la planta.
//
// Cada elemento compone primero lo que va a dibujar (tramos, puntas de flecha y textos) y
// después lo pinta. Así la geometría se puede comprobar sin pintar nada.
#pragma once

#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTextOption>
#include <QVector>

struct tramoDibujo {
    QLineF linea;
    QColor color;
    int ancho = 2;
};

struct puntaDibujo {
    QPolygonF poligono;
    QColor contorno;
    QColor relleno;
    int anchoContorno = 1;
    int direccion = 0;
};

struct textoDibujo {
    QRectF rect;
    QString texto;
};

struct dibujoEsquema {
    QVector<tramoDibujo> tramos;
    QVector<puntaDibujo> puntas;
    QVector<textoDibujo> textos;

    bool vacio() const { return tramos.isEmpty() && puntas.isEmpty() && textos.isEmpty(); }
};

// Colores del esquema (rojo, verde, azul, alfa).
inline QColor colorAzul() {
    return QColor(0, 0, 255, 180);
}
inline QColor colorCian() {
    return QColor(20, 180, 180, 100);
}
inline QColor colorNaranja() {
    return QColor(215, 80, 0, 100);
}
inline QColor colorNaranjaRelleno() {
    return QColor(215, 80, 0, 200);
}

// Número de un caudal (m3/día) en las etiquetas del esquema: con tres decimales mientras cabe
// en la etiqueta, después sin decimales y, si es enorme, en notación exponencial de tres
// cifras; un guion si no es finito (un balance sin solución mientras se edita la planta).
QString numeroCaudalEsquema(double caudalDia);

// Polígono de una punta de flecha de largo b y semiancho a en p. Dirección 1: a la derecha con
// el vértice en p; 2: hacia arriba, 3: a la izquierda y 4: hacia abajo, con la base centrada en
// p. Cualquier otra dirección da un polígono vacío. El primer punto cae sobre el segmento que
// une otros dos, de modo que con relleno par-impar se ve un triángulo lleno.
QPolygonF poligonoPunta(const QPointF& p, int a, int b, int direccion);

// Pinta los tramos, las puntas (relleno par-impar) y los textos en negro.
void pintarDibujo(QPainter* painter, const dibujoEsquema& dibujo);
