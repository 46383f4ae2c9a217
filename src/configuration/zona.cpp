/*
 * Draws one unit of the plant diagram: a zone, the distributor, the clarifier, the thickener or
 * the dehydrator. setTipo() fixes the unit's size and connection points from its current position.
 * The other setters store text, flow, outlet fraction and highlighting, and request a repaint.
 * paint() draws the body, then the arrows that componerFlechas() builds as a dibujoEsquema. The
 * base and special sizes are copied at construction, while the arrow lengths are read through
 * pointers each time.
 */
#include "zona.h"
#include "unidades.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

namespace {
// Qt resource prefix; setTipo appends the image file names to it.
const char* const rutaImagenes = ":/new/imagenes/resources/";

// Highlighted units get a translucent dark red fill; all others get translucent blue.
QColor colorRelleno(bool resaltada) {
    return resaltada ? QColor(100, 0, 0, 100) : QColor(0, 150, 220, 100);
}
} // namespace

// tamZona and tamEspecialZona are read once here, so later changes do not resize this unit. The
// two arrow lengths stay as pointers and must outlive the item.
zona::zona(const int* tamZona, const int* tamEspecialZona, const int* largoSalida,
           const int* largoEntrada)
    : tamBase(*tamZona), tamEspecial(*tamEspecialZona), ancho(tamBase), alto(tamBase),
      x0(-(tamBase / 2)), y0(-(tamBase / 2)), largoFlechaSalida(largoSalida),
      largoFlechaEntrada(largoEntrada) {}

zona::~zona() = default;

// tipo is stored even when it is out of range, but the size and points then keep their old values.
// The points are taken from pos() now and are not updated when the item moves. Sizes use integer
// halves, e.g. tamBase = 50 gives a 60 × 48 zone with points 30 px on each side.
void zona::setTipo(int t) {
    tipo = t;
    if (t < dibujoZona || t > dibujoDeshidratador)
        return;
    prepareGeometryChange();
    const double px = pos().x();
    const double py = pos().y();
    switch (t) {
    case dibujoZona:
        ancho = static_cast<int>(1.2 * tamBase);
        alto = static_cast<int>(tamBase * 0.96);
        esDecantador = false;
        puntoIzq = QPointF(px - ancho / 2, py);
        puntoDer = QPointF(px + ancho / 2, py);
        break;
    case dibujoDistribuidor:
        ancho = static_cast<int>(tamEspecial * 0.25);
        alto = ancho;
        esDistribuidor = true;
        puntoIzq = QPointF(px - ancho / 2, py);
        puntoDer = QPointF(px + ancho / 2, py);
        puntoSup = QPointF(px, py - ancho / 2);
        puntoInf = QPointF(px, py + ancho / 2);
        break;
    case dibujoDecantador:
        ancho = static_cast<int>(tamEspecial * 1.35);
        alto = ancho;
        esDecantador = true;
        // The clarifier's side points sit 5 px inside the image, and its lower point 2 px above
        // the bottom edge.
        puntoIzq = QPointF(px + 5 - ancho / 2, py);
        puntoDer = QPointF(px + ancho / 2 - 5, py);
        puntoSup = QPointF(px, py - alto / 2);
        puntoInf = QPointF(px, py + alto / 2 - 2);
        imagen = QPixmap(QString(rutaImagenes) + "decantador_trans.png");
        break;
    case dibujoEspesador:
        ancho = tamEspecial;
        alto = tamEspecial;
        esDecantador = false;
        // The thickener's left and top points sit 3 px inside the image.
        puntoIzq = QPointF(px - ancho / 2 + 3, py);
        puntoDer = QPointF(px + ancho / 2, py);
        puntoSup = QPointF(px, py - alto / 2 + 3);
        puntoInf = QPointF(px, py + alto / 2);
        imagen = QPixmap(QString(rutaImagenes) + "espesador_trans.png");
        break;
    case dibujoDeshidratador:
        ancho = 2 * tamEspecial;
        alto = tamEspecial;
        esDecantador = false;
        puntoIzq = QPointF(px - ancho / 2, py);
        puntoDer = QPointF(px + ancho / 2, py);
        puntoSup = QPointF(px, py - alto / 2);
        puntoInf = QPointF(px, py + alto / 2);
        imagen = QPixmap(QString(rutaImagenes) + "deshidratador.png");
        break;
    }
    // The body is centred on the item's origin; x0 and y0 are its top-left corner.
    x0 = -(ancho / 2);
    y0 = -(alto / 2);
    update();
}

void zona::setIndice(int i) {
    indice = i;
    update();
}

void zona::setFraccionSalida(double fraccion) {
    fraccionSalida = fraccion;
    update();
}

void zona::setCaudal(double q) {
    caudal = q;
    update();
}

void zona::setResaltada(bool r) {
    resaltada = r;
    update();
}

void zona::setTexto(const QString& t) {
    texto = t;
    update();
}

QPolygonF zona::puntaFlecha(const QPointF& p, int a, int b, int direccion) const {
    return poligonoPunta(p, a, b, direccion);
}

// Rectángulo del texto que el espesador y el deshidratador escriben a su derecha; vacío para
// los demás tipos, cuyo texto queda dentro del cuerpo.
QRectF zona::rectTexto() const {
    if (tipo == dibujoEspesador)
        return QRectF(x0 - tamEspecial / 2 + 100, y0 + 10, 200, alto);
    if (tipo == dibujoDeshidratador)
        return QRectF(x0 + 100, y0 + 10, 200, alto);
    return QRectF();
}

QRectF zona::rectEtiquetaDistribuidor() const {
    // The box lies 1.5 × margenInf above the outlet label height and 0.7 × tamBase left of the
    // body. componerFlechas and boundingRect both use it.
    const double yEtiqueta = y0 + 2 - margenSup;
    return QRectF(x0 - 0.7 * tamBase, yEtiqueta - 1.5 * margenInf, 0.72 * tamBase, 0.7 * tamBase);
}

QRectF zona::boundingRect() const {
    const int lfs = *largoFlechaSalida;
    const int lfe = *largoFlechaEntrada;
    // Leaves room for the entry and exit arrows on both sides, for margins above, and for a second
    // body height below.
    QRectF rect = QRectF(x0 - lfe - lfs, y0 - margenSup - margenInf, ancho + 2 * lfs + 2 * lfe,
                         margenSup + 2 * alto + margenInf)
                      .normalized();
    // El texto de las unidades de fangos sale del cuerpo por la derecha: se incluye para que la
    // vista lo repinte entero al desplazarse.
    const QRectF texto = rectTexto();
    if (!texto.isNull())
        rect = rect.united(texto);
    // La etiqueta del efluente del distribuidor queda por encima del margen superior: también se
    // incluye, para que la vista no la deje a medio pintar.
    if (tipo == dibujoDistribuidor)
        rect = rect.united(rectEtiquetaDistribuidor());
    return rect;
}

bool zona::tieneEfluente() const {
    // Only zones and the distributor have an outlet, and only with fraccionSalida in (epsilon, 1 +
    // epsilon): a fraction of 0 hides it, and 1 shows it.
    return (tipo == dibujoZona || tipo == dibujoDistribuidor) && epsilon < fraccionSalida &&
           fraccionSalida < 1 + epsilon;
}

dibujoEsquema zona::componerFlechas() {
    // Besides building the drawing, this writes the outlet, label and entry point members, so it
    // is not const.
    x0 = -(ancho / 2);
    y0 = -(alto / 2);
    puntoEntrada = QPointF(x0, 0);
    const int lfs = *largoFlechaSalida;
    const int lfe = *largoFlechaEntrada;
    const QColor azul = colorAzul();
    dibujoEsquema d;

    if (tieneEfluente()) {
        if (tipo == dibujoZona) {
            // A zone's outlet leaves its right side desplSalida below the top, runs
            // largoFlechaSalida to the right, then rises margenSup to an upward arrowhead.
            inicioSalida = QPointF(x0 + ancho, y0 + desplSalida);
            finSalida = QPointF(x0 + ancho + lfs, y0 + desplSalida);
            puntoEtiqueta = QPointF(finSalida.x(), finSalida.y() - margenSup);
        } else {
            // The distributor's outlet leaves its left side 2 px below the top and turns up after
            // a tenth of largoFlechaSalida.
            inicioSalida = QPointF(x0, y0 + 2);
            finSalida = QPointF(x0 - 0.1 * lfs, y0 + 2);
            puntoEtiqueta = QPointF(finSalida.x(), y0 + 2 - margenSup);
        }
        // A zero or negative flow hides the whole outlet, including arrow and label, even when the
        // fraction allows it.
        if (caudal > epsilon) {
            d.tramos << tramoDibujo{QLineF(inicioSalida, finSalida), azul, 2}
                     << tramoDibujo{QLineF(finSalida, puntoEtiqueta), azul, 2};
            d.puntas << puntaDibujo{puntaFlecha(puntoEtiqueta, anchoPunta, largoPunta, 2), azul,
                                    azul, 1, 2};
            // Shown flow = caudal × fraccionSalida × segundosDia; e.g. a fraction of 0.25 shows a
            // quarter of the unit's flow.
            const QString flujo = numeroCaudalEsquema(caudal * fraccionSalida * segundosDia);
            // The zone label is tamBase + 20 px wide and keeps number and unit on one line. The
            // distributor's box is 0.72 × tamBase wide and puts the unit on a third line.
            if (tipo == dibujoZona)
                d.textos << textoDibujo{QRectF(puntoEtiqueta.x() - tamBase,
                                               puntoEtiqueta.y() - margenInf, tamBase + 20,
                                               tamBase / 2),
                                        "Efluente:\n" + flujo + " m3/día"};
            else
                d.textos << textoDibujo{rectEtiquetaDistribuidor(),
                                        "Efluente:\n" + flujo + "\nm3/día"};
        }
    }

    if (esDecantador && tipo == dibujoDecantador) {
        // The clarifier outlet starts 5 px inside its right side at mid height. It runs
        // largoFlechaEntrada, not largoFlechaSalida, to a rightward arrowhead.
        inicioSalida = QPointF(x0 + ancho - 5, y0 + alto / 2);
        finSalida = QPointF(x0 + ancho + lfe, y0 + alto / 2);
        d.tramos << tramoDibujo{QLineF(inicioSalida, finSalida), azul, 2};
        d.puntas << puntaDibujo{puntaFlecha(finSalida, anchoPunta, largoPunta, 1), azul, azul, 1,
                                1};
    }

    if (esDistribuidor) {
        // The inlet starts largoFlechaEntrada left of the body, and the rightward arrowhead has
        // its tip at that outer start.
        const QPointF exterior(puntoEntrada.x() - lfe, puntoEntrada.y());
        d.tramos << tramoDibujo{QLineF(exterior, puntoEntrada), azul, 2};
        d.puntas << puntaDibujo{puntaFlecha(exterior, anchoPunta, largoPunta, 1), azul, azul, 1, 1};
    }
    return d;
}

void zona::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // x0 and y0 are reset here too, so a paint after a size change uses the current size.
    x0 = -(ancho / 2);
    y0 = -(alto / 2);
    const QPen negra(Qt::black, 1);
    const QBrush relleno(colorRelleno(resaltada));
    painter->setPen(negra);

    switch (tipo) {
    case dibujoZona:
        // Zone: the lower 80% is filled and only the left, bottom and right walls are drawn, so
        // the top stays open.
        painter->fillRect(QRectF(x0, y0 + 0.2 * alto, ancho, 0.8 * alto), relleno);
        painter->drawLine(QPointF(x0, y0), QPointF(x0, y0 + alto));
        painter->drawLine(QPointF(x0, y0 + alto), QPointF(x0 + ancho, y0 + alto));
        painter->drawLine(QPointF(x0 + ancho, y0 + alto), QPointF(x0 + ancho, y0));
        painter->drawText(QRectF(x0 + 3, y0 + 0.16 * alto + 3, ancho - 5, alto - 5), texto,
                          QTextOption());
        break;
    case dibujoDistribuidor:
        painter->setBrush(relleno);
        // QRect includes its bottom-right corner, so the -1 keeps the ellipse ancho pixels wide
        // when ancho is even.
        painter->drawEllipse(
            QRect(QPoint(-(ancho / 2), -(alto / 2)), QPoint(ancho / 2 - 1, alto / 2 - 1)));
        painter->drawText(QRectF(x0 + 11, y0 + 6, ancho - 10, alto - 5), texto, QTextOption());
        break;
    default:
        // Images are scaled into the body rectangle; a missing resource leaves only the text.
        if (!imagen.isNull())
            painter->drawPixmap(QRectF(-(ancho / 2), -(alto / 2), ancho, alto), imagen,
                                QRectF(imagen.rect()));
        if (tipo == dibujoDecantador)
            // Sin recortar: con una letra algo más ancha que la prevista la palabra no cabe
            // en el rectángulo y perdería la última letra.
            painter->drawText(QRectF(x0 + 4, y0 - alto / 4, ancho, alto),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, "Decantador");
        else if (tipo == dibujoEspesador || tipo == dibujoDeshidratador)
            painter->drawText(rectTexto(), texto, QTextOption());
        break;
    }

    // The arrows are composed after the body, so they are drawn on top of it.
    pintarDibujo(painter, componerFlechas());
}

void zona::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsItem::mousePressEvent(event);
}
