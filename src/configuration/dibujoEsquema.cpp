#include "dibujoEsquema.h"

#include <QBrush>
#include <QPen>
#include <QRegularExpression>
#include <cmath>

namespace {
// Las etiquetas de caudal del esquema miden 88 píxeles de ancho: desde 1e4 m3/día el número con
// tres decimales y " m3/día" ya no caben en una línea, y desde 1e7 tampoco sin decimales.
const double caudalMaximoDecimales = 1e4;
const double caudalMaximoEntero = 1e7;
const int cifrasCaudalEnorme = 3;
} // namespace

QString numeroCaudalEsquema(double caudalDia) {
    if (!std::isfinite(caudalDia))
        return QStringLiteral("—");
    const double magnitud = std::abs(caudalDia);
    if (magnitud < caudalMaximoDecimales)
        return QString::number(caudalDia, 'f', 3);
    if (magnitud < caudalMaximoEntero)
        return QString::number(caudalDia, 'f', 0);
    // Exponente sin signo ni ceros a la izquierda: "1.23e+09" se escribe "1.23e9".
    QString texto = QString::number(caudalDia, 'g', cifrasCaudalEnorme);
    texto.replace(QRegularExpression("e\\+0*"), "e");
    return texto;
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
