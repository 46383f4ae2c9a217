#include "dibujoEsquema.h"

#include <QBrush>
#include <QPen>

QPolygonF poligonoPunta(const QPointF& p, int a, int b, int direccion) {
    const int x = static_cast<int>(p.x());
    const int y = static_cast<int>(p.y());
    QPolygonF poligono;
    switch (direccion) {
    case 1:
        poligono << QPointF(x - b, y) << QPointF(x - b, y + a) << QPointF(x, y)
                 << QPointF(x - b, y - a);
        break;
    case 2:
        poligono << QPointF(x, y) << QPointF(x + a, y) << QPointF(x, y - b) << QPointF(x - a, y);
        break;
    case 3:
        poligono << QPointF(x, y) << QPointF(x, y - a) << QPointF(x - b, y) << QPointF(x, y + a);
        break;
    case 4:
        poligono << QPointF(x, y) << QPointF(x - a, y) << QPointF(x, y + b) << QPointF(x + a, y);
        break;
    default:
        break;
    }
    return poligono;
}

void pintarDibujo(QPainter* painter, const dibujoEsquema& dibujo) {
    for (const tramoDibujo& t : dibujo.tramos) {
        painter->setPen(QPen(t.color, t.ancho));
        painter->drawLine(t.linea);
    }
    for (const puntaDibujo& p : dibujo.puntas) {
        painter->setPen(QPen(p.contorno, p.anchoContorno));
        painter->setBrush(QBrush(p.relleno));
        painter->drawPolygon(p.poligono, Qt::OddEvenFill);
    }
    painter->setPen(QPen(Qt::black, 1));
    for (const textoDibujo& t : dibujo.textos)
        painter->drawText(t.rect, t.texto, QTextOption());
}
