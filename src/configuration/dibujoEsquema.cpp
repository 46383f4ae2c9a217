#include "dibujoEsquema.h"

#include <QBrush>
#include <QPen>
#include <cmath>

namespace {
// Desde este valor el número con tres decimales ya no cabe en una etiqueta.
const double caudalMaximoDecimales = 1e6;
const int cifrasCaudalEnorme = 4;
} // namespace

QString numeroCaudalEsquema(double caudalDia) {
    if (!std::isfinite(caudalDia))
        return QStringLiteral("—");
    if (std::abs(caudalDia) >= caudalMaximoDecimales)
        return QString::number(caudalDia, 'g', cifrasCaudalEnorme);
    return QString::number(caudalDia, 'f', 3);
}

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
