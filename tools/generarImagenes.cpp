// Generador de las imágenes del simulador: los dibujos de los equipos que aparecen en el esquema
// de planta, los logotipos, la imagen de "Acerca de" y las dos figuras de la ayuda, además del
// icono "logo.ico". Todo se dibuja con QPainter en vectorial (con antialias) para poder
// retocarlo y volver a generarlo sin herramientas de diseño; las imágenes resultantes se guardan
// en el repositorio junto con este programa.
//
// Uso: generarImagenes <directorio raíz del repositorio>
// (con QT_QPA_PLATFORM=offscreen si no hay pantalla).

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Paleta común
// ---------------------------------------------------------------------------------------------
const QColor colorContorno(52, 62, 74);
const QColor colorHormigonClaro(236, 238, 240);
const QColor colorHormigonMedio(196, 201, 207);
const QColor colorHormigonOscuro(140, 148, 158);
const QColor colorCorte(172, 178, 186);
const QColor colorAguaClara(212, 236, 250);
const QColor colorAguaMedia(128, 186, 224);
const QColor colorAguaOscura(70, 140, 196);
const QColor colorFangoClaro(170, 132, 88);
const QColor colorFangoOscuro(104, 72, 42);
const QColor colorAcero(86, 104, 124);
const QColor colorAceroClaro(160, 176, 192);
const QColor colorMarcaClaro(0, 170, 214);
const QColor colorMarcaOscuro(0, 74, 140);
const QColor colorFlecha(0, 70, 150);
const QColor colorTexto(24, 28, 34);

const QString familiaSans = QStringLiteral("DejaVu Sans");
const QString familiaSerif = QStringLiteral("DejaVu Serif");

QFont fuente(const QString& familia, int px, bool negrita = false, bool cursiva = false) {
    QFont f(familia);
    f.setPixelSize(px);
    f.setBold(negrita);
    f.setItalic(cursiva);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QImage lienzo(int ancho, int alto, const QColor& fondo = Qt::transparent) {
    QImage img(ancho, alto, QImage::Format_ARGB32_Premultiplied);
    img.fill(fondo);
    return img;
}

void preparar(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QPen lapiz(const QColor& c, double ancho) {
    QPen l(c, ancho);
    l.setJoinStyle(Qt::RoundJoin);
    l.setCapStyle(Qt::RoundCap);
    return l;
}

// Flecha recta de a a b con la punta en b.
void flecha(QPainter& p, QPointF a, QPointF b, const QColor& c, double grosor, double largoPunta,
            double anchoPunta) {
    // Zero-length arrows are skipped because the unit vector below would divide by nearly zero.
    // For a=(0,0), b=(100,0), largoPunta 16 and anchoPunta 8: u=(1,0), n=(0,1), basePunta=(84,0),
    // and the head is the triangle (100,0), (84,8), (84,−8).
    const QPointF d = b - a;
    const double largo = std::hypot(d.x(), d.y());
    if (largo < 1e-9)
        return;
    const QPointF u = d / largo;
    const QPointF n(-u.y(), u.x());
    const QPointF basePunta = b - u * largoPunta;
    p.save();
    p.setPen(QPen(c, grosor, Qt::SolidLine, Qt::FlatCap));
    // The shaft uses a flat cap and stops 1 px past the head's base, at (85,0) in the example. The
    // antialiased shaft and head then overlap with no visible seam, and the shaft never shows past
    // the sharp tip.
    p.drawLine(a, basePunta + u * 1.0);
    QPolygonF punta;
    punta << b << basePunta + n * anchoPunta << basePunta - n * anchoPunta;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(punta);
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// Pequeño compositor de fórmulas: letras en cursiva, números y signos en redonda, subíndices
// más pequeños y bajados, y fracciones apiladas. Sintaxis: "Q_{inlet} XI_{inlet}",
// "\f{Q_{ef}}{Q_{inlet}}", "(1 − η_{dec})".
// ---------------------------------------------------------------------------------------------
struct Caja {
    // Extent of a laid-out piece in pixels: advance width, height above the baseline and depth
    // below it. Parents add widths and take maxima of asc and desc.
    double ancho = 0;
    double asc = 0;
    double desc = 0;
    std::function<void(QPainter&, double, double)> dibujar; // (x, línea base)
};

// Italic text gets 5% of px extra width so its slant does not run into the next box. At px 18 that
// is 0.9 px. asc is cap height plus 5% and desc is 60% of the font descent. These are tight bounds
// for capitals and subscripts, not full line metrics.
Caja cajaTexto(const QString& t, double px, bool cursiva, const QColor& c) {
    // The font size is rounded to whole pixels, so a 11.88 px subscript is set at 12 px. The width
    // above is measured with that rounded font.
    const QFont f = fuente(familiaSerif, int(std::lround(px)), false, cursiva);
    const QFontMetricsF fm(f);
    Caja k;
    k.ancho = fm.horizontalAdvance(t) + (cursiva ? px * 0.05 : 0.0);
    k.asc = fm.capHeight() + px * 0.05;
    k.desc = fm.descent() * 0.6;
    // The font, string and colour are captured by value, so the box stays drawable after the parse
    // that built it has returned.
    k.dibujar = [f, t, c](QPainter& p, double x, double y) {
        p.setFont(f);
        p.setPen(c);
        p.drawText(QPointF(x, y), t);
    };
    return k;
}

// An invisible box that only advances x; analizar uses it for the gaps around operators, spaces
// and fractions.
Caja cajaEspacio(double ancho) {
    Caja k;
    k.ancho = ancho;
    k.dibujar = [](QPainter&, double, double) {};
    return k;
}

// The row width is the sum of the children's widths, and its ascent and descent are their maxima.
// An empty list gives a zero-size box whose draw does nothing.
Caja cajaFila(const std::vector<Caja>& cajas) {
    Caja k;
    for (const Caja& c : cajas) {
        k.ancho += c.ancho;
        k.asc = std::max(k.asc, c.asc);
        k.desc = std::max(k.desc, c.desc);
    }
    // Children are drawn left to right on a shared baseline, each starting where the previous
    // one's advance ends.
    k.dibujar = [cajas](QPainter& p, double x, double y) {
        for (const Caja& c : cajas) {
            c.dibujar(p, x, y);
            x += c.ancho;
        }
    };
    return k;
}

// The subscript is 66% of px and dropped by 26% of px below the base's baseline, with a 4% gap
// after it. At px 18: size 11.88, drop 4.68, gap 0.72. Only the depth can grow, to cover the
// dropped subscript; the ascent stays the base's.
Caja conSubindice(const Caja& base, const QString& sub, double px, const QColor& c) {
    const double tam = px * 0.66;
    const double bajada = px * 0.26;
    Caja s = cajaTexto(sub, tam, false, c);
    Caja k;
    k.ancho = base.ancho + s.ancho + px * 0.04;
    k.asc = base.asc;
    k.desc = std::max(base.desc, s.desc + bajada);
    const double anchoBase = base.ancho;
    k.dibujar = [base, s, anchoBase, bajada](QPainter& p, double x, double y) {
        base.dibujar(p, x, y);
        s.dibujar(p, x + anchoBase, y + bajada);
    };
    return k;
}

// Layout at px 18: the bar sits 5.4 px above the baseline, with 2.88 px clearance above and below
// it and 2.16 px side margins. The numerator sits on a line placed so its descent clears the bar,
// and the denominator hangs below it. The width is the wider of the two plus both margins.
Caja cajaFraccion(const Caja& num, const Caja& den, double px, const QColor& c) {
    const double eje = px * 0.30; // altura de la raya sobre la línea base
    const double hueco = px * 0.16;
    const double margen = px * 0.12;
    Caja k;
    k.ancho = std::max(num.ancho, den.ancho) + 2 * margen;
    k.asc = eje + hueco + num.desc + num.asc;
    // The depth is clamped at zero because a very short denominator could end above the baseline.
    // The negative eje term accounts for the bar being raised.
    k.desc = std::max(0.0, -eje + hueco + den.asc + den.desc);
    const double ancho = k.ancho;
    // The bar is at least 1 px thick, so it stays visible at small sizes; at px 18 it is 1.08 px.
    const double grosor = std::max(1.0, px * 0.06);
    k.dibujar = [num, den, eje, hueco, margen, ancho, grosor, c](QPainter& p, double x, double y) {
        const double yRaya = y - eje;
        num.dibujar(p, x + (ancho - num.ancho) / 2, yRaya - hueco - num.desc);
        den.dibujar(p, x + (ancho - den.ancho) / 2, yRaya + hueco + den.asc);
        p.save();
        p.setPen(QPen(c, grosor, Qt::SolidLine, Qt::FlatCap));
        // The bar is inset by half a margin at each end, so it extends slightly past the wider of
        // the numerator and denominator but not to the box edges.
        p.drawLine(QPointF(x + margen * 0.5, yRaya), QPointF(x + ancho - margen * 0.5, yRaya));
        p.restore();
    };
    return k;
}

bool esLetra(QChar ch) {
    return ch.isLetter();
}

// Recursive-descent parser over s, with the cursor i shared by reference across nested calls. It
// consumes characters until it meets cierre, which it leaves unconsumed for the caller, or reaches
// the end of the string. Each recognised token becomes one or more boxes, joined into a single
// row.
Caja analizar(const QString& s, int& i, double px, const QColor& c, QChar cierre) {
    std::vector<Caja> cajas;
    while (i < s.size() && s[i] != cierre) {
        const QChar ch = s[i];
        // The fraction command is a backslash followed by 'f' and two brace groups. Each group is
        // parsed recursively up to its '}', and a missing '{' is tolerated by parsing from the
        // current position. Small gaps on both sides keep the fraction bar away from its
        // neighbours.
        if (ch == QLatin1Char('\\') && i + 1 < s.size() && s[i + 1] == QLatin1Char('f')) {
            i += 2;
            Caja partes[2];
            for (Caja& parte : partes) {
                if (i < s.size() && s[i] == QLatin1Char('{'))
                    ++i;
                parte = analizar(s, i, px, c, QLatin1Char('}'));
                if (i < s.size())
                    ++i; // '}'
            }
            cajas.push_back(cajaEspacio(px * 0.08));
            cajas.push_back(cajaFraccion(partes[0], partes[1], px, c));
            cajas.push_back(cajaEspacio(px * 0.08));
        } else if (esLetra(ch)) {
            QString nombre;
            while (i < s.size() && esLetra(s[i]))
                nombre += s[i++];
            Caja base = cajaTexto(nombre, px, true, c);
            // A subscript is either a brace group taken verbatim or a single character. It is set
            // upright and is not parsed further, so a subscript cannot contain a nested fraction
            // or a subscript of its own.
            if (i < s.size() && s[i] == QLatin1Char('_')) {
                ++i;
                QString sub;
                if (i < s.size() && s[i] == QLatin1Char('{')) {
                    ++i;
                    while (i < s.size() && s[i] != QLatin1Char('}'))
                        sub += s[i++];
                    ++i;
                } else if (i < s.size()) {
                    sub = s[i++];
                }
                base = conSubindice(base, sub, px, c);
            }
            cajas.push_back(base);
        } else if (ch.isDigit()) {
            QString numero;
            while (i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                numero += s[i++];
            cajas.push_back(cajaTexto(numero, px, false, c));
        } else if (ch == QLatin1Char('=') || ch == QLatin1Char('+') || ch == QChar(0x2212)) {
            ++i;
            cajas.push_back(cajaEspacio(px * 0.2));
            cajas.push_back(cajaTexto(QString(ch), px, false, c));
            cajas.push_back(cajaEspacio(px * 0.2));
        } else if (ch == QLatin1Char(' ')) {
            ++i;
            cajas.push_back(cajaEspacio(px * 0.2));
        } else {
            ++i;
            cajas.push_back(cajaTexto(QString(ch), px, false, c));
        }
    }
    return cajaFila(cajas);
}

// Entry point for a whole formula. The terminator QChar(0) never appears in the formulas used
// here, so the parse runs to the end of the string.
Caja formula(const QString& s, double px, const QColor& c = colorTexto) {
    int i = 0;
    return analizar(s, i, px, c, QChar(0));
}

// ---------------------------------------------------------------------------------------------
// Depósitos circulares vistos en perspectiva con el cuarto delantero derecho cortado, de modo que
// se ve la sección por el plano diametral: pared, agua, manto de fangos y rasquetas.
// ---------------------------------------------------------------------------------------------
struct Deposito {
    double cx;        // eje del depósito
    double R;         // radio exterior
    double yt;        // centro de la elipse de coronación
    double ry;        // semieje vertical de las elipses (inclinación de la vista)
    double yb;        // centro de la elipse de unión entre cilindro y cono
    double yA;        // vértice del cono
    double muro;      // espesor de la pared en la sección
    double nivel;     // distancia de la coronación a la lámina de agua
    double yFango;    // cota superior del manto de fangos en la sección
    double radioTubo; // semiancho de la tubería de purga
    double yTubo;     // extremo inferior de la tubería de purga
    bool piquetas;    // rasqueta de piquetas (espesador) o de barrido (decantador)
    bool canaleta;    // canal perimetral de recogida de agua clarificada
};

// Punto del cono interior (desplazado el espesor de la pared) a la abscisa x.
double yConoInterior(const Deposito& d, double x) {
    // The outer cone runs from the rim point (cx+R, yb) to the apex (cx, yA). The inner surface is
    // that line shifted by muro along its inward unit normal and evaluated at x by linear
    // interpolation along x. For the clarifier (R 114, yb 170, yA 236, muro 9), the shifted start
    // is about (249.5, 162.2), and at x = cx the inner cone lies at y ≈ 225.6.
    const double h = d.yA - d.yb;
    const double largo = std::hypot(d.R, h);
    const double nx = -h / largo, ny = -d.R / largo; // normal hacia el interior
    const double x1 = d.cx + d.R + d.muro * nx, y1 = d.yb + d.muro * ny;
    const double t = (x - x1) / (-d.R);
    return y1 + t * h;
}

// The gradient runs across the pipe's width, dark, then light at 35%, then steel, which gives a
// round pipe a cylindrical look.
void tuberiaVertical(QPainter& p, double cx, double r, double y0, double y1) {
    QLinearGradient g(cx - r, 0, cx + r, 0);
    g.setColorAt(0, colorAcero.darker(115));
    g.setColorAt(0.35, colorAceroClaro.lighter(120));
    g.setColorAt(1, colorAcero);
    p.setPen(lapiz(colorContorno, 1.2));
    p.setBrush(g);
    p.drawRect(QRectF(cx - r, y0, 2 * r, y1 - y0));
}

void tuberiaHorizontal(QPainter& p, double x0, double x1, double cy, double r) {
    QLinearGradient g(0, cy - r, 0, cy + r);
    g.setColorAt(0, colorAceroClaro.lighter(120));
    g.setColorAt(0.45, colorAceroClaro);
    g.setColorAt(1, colorAcero);
    p.setPen(lapiz(colorContorno, 1.2));
    p.setBrush(g);
    // Using min and fabs lets callers pass the ends in either order.
    p.drawRect(QRectF(std::min(x0, x1), cy - r, std::fabs(x1 - x0), 2 * r));
}

// A flange is drawn as a short perpendicular pipe with half-thickness 3, here a horizontal band
// across a vertical pipe of half-width r.
void bridaVertical(QPainter& p, double cx, double r, double y) {
    tuberiaHorizontal(p, cx - r, cx + r, y, 3.0);
}

void bridaHorizontal(QPainter& p, double x, double cy, double r) {
    tuberiaVertical(p, x, 3.0, cy - r, cy + r);
}

// Painting order builds the illusion. The drain pipe goes first so the cone hides its top, then
// the rim ellipse and water surface, then the front-left exterior quarter, and last the cut
// section of the right half drawn over everything.
void dibujarDeposito(QPainter& p, const Deposito& d) {
    const double cx = d.cx, R = d.R, yt = d.yt, ry = d.ry, yb = d.yb, yA = d.yA;
    const QRectF elipseSup(cx - R, yt - ry, 2 * R, 2 * ry);
    const QRectF elipseInf(cx - R, yb - ry, 2 * R, 2 * ry);

    // Tubería de purga bajo el vértice (queda detrás del cono).
    tuberiaVertical(p, cx, d.radioTubo, yA - 10, d.yTubo);
    bridaVertical(p, cx, d.radioTubo + 4, d.yTubo - 12);

    // Coronación: anillo de hormigón y lámina de agua.
    p.setPen(lapiz(colorContorno, 1.6));
    p.setBrush(colorHormigonClaro);
    p.drawEllipse(elipseSup);
    // The water surface is inset from the rim by at least 5 px horizontally, and proportionally
    // less vertically because the ellipse is flattened. For the clarifier: borde 6.84 and vertical
    // inset 6.84·28/114·1.3 ≈ 2.2.
    const double borde = std::max(5.0, R * 0.06);
    const QRectF elipseAgua(cx - R + borde, yt - ry + borde * ry / R * 1.3, 2 * (R - borde),
                            2 * (ry - borde * ry / R * 1.3));
    QRadialGradient agua(QPointF(cx - R * 0.35, yt - ry * 0.5), R * 1.2);
    agua.setColorAt(0, colorAguaClara.lighter(104));
    agua.setColorAt(0.55, colorAguaMedia.lighter(112));
    agua.setColorAt(1, colorAguaMedia);
    p.setPen(lapiz(colorHormigonOscuro, 1.0));
    p.setBrush(agua);
    p.drawEllipse(elipseAgua);
    if (d.canaleta) {
        // Canal perimetral con su vertedero.
        const double c = R * 0.1;
        const double cyR = c * ry / R;
        p.setBrush(Qt::NoBrush);
        p.setPen(lapiz(colorHormigonOscuro, std::max(1.5, R * 0.025)));
        p.drawEllipse(elipseAgua.adjusted(c, cyR, -c, -cyR));
        p.setPen(lapiz(QColor(255, 255, 255, 170), 1.0));
        p.drawEllipse(elipseAgua.adjusted(c + 2.5, cyR + 1.0, -c - 2.5, -cyR - 1.0));
    }
    // Reflejos suaves en la lámina.
    p.setPen(lapiz(QColor(255, 255, 255, 150), std::max(1.0, R * 0.012)));
    p.setBrush(Qt::NoBrush);
    // drawArc takes angles in sixteenths of a degree, counter-clockwise from three o'clock, so
    // these draw two short upper-left highlight arcs starting at 100° and 110°.
    p.drawArc(QRectF(cx - R * 0.62, yt - ry * 0.55, R * 0.7, ry * 0.5), 100 * 16, 70 * 16);
    p.drawArc(QRectF(cx - R * 0.5, yt - ry * 0.35, R * 0.45, ry * 0.35), 110 * 16, 60 * 16);

    // Cuarto delantero izquierdo (exterior): cilindro y cono.
    QPainterPath cilindro;
    // The path starts at the left end of the rim ellipse and follows its lower-left quarter (180°
    // to 270°) to the front point. It then runs down to the front of the lower ellipse and returns
    // along that ellipse's quarter in reverse, closing the visible exterior of the left-front
    // cylinder wall.
    cilindro.moveTo(cx - R, yt);
    cilindro.arcTo(elipseSup, 180, 90);
    cilindro.lineTo(cx, yb + ry);
    cilindro.arcTo(elipseInf, 270, -90);
    cilindro.closeSubpath();
    QLinearGradient gCil(cx - R, 0, cx, 0);
    gCil.setColorAt(0, colorHormigonOscuro);
    gCil.setColorAt(0.3, colorHormigonClaro);
    gCil.setColorAt(0.55, colorHormigonClaro.darker(103));
    gCil.setColorAt(1, colorHormigonMedio);
    p.setPen(lapiz(colorContorno, 1.6));
    p.setBrush(gCil);
    p.drawPath(cilindro);

    // The cone surface is bounded by the lower-left quarter of the joint ellipse and two straight
    // lines meeting at the apex.
    QPainterPath cono;
    cono.moveTo(cx - R, yb);
    cono.arcTo(elipseInf, 180, 90);
    cono.lineTo(cx, yA);
    cono.closeSubpath();
    QLinearGradient gCono(cx - R, 0, cx, 0);
    gCono.setColorAt(0, colorHormigonOscuro.darker(108));
    gCono.setColorAt(0.4, colorHormigonMedio);
    gCono.setColorAt(1, colorHormigonOscuro);
    p.setBrush(gCono);
    p.drawPath(cono);

    // Sección por el plano diametral (mitad derecha).
    QPolygonF exterior;
    // The outer section outline is a quadrilateral: rim, right wall down to the cylinder–cone
    // joint, and the cone edge to the apex. Its fill is the concrete cut colour, and the interior
    // polygon is painted on top so only the wall thickness shows.
    exterior << QPointF(cx, yt) << QPointF(cx + R, yt) << QPointF(cx + R, yb) << QPointF(cx, yA);
    p.setPen(lapiz(colorContorno, 1.6));
    p.setBrush(colorCorte);
    p.drawPolygon(exterior);

    const double xi = cx + R - d.muro;
    const double yEsquina = yConoInterior(d, xi);
    const double yVertice = yConoInterior(d, cx);
    const double yAgua = yt + d.nivel;
    QPolygonF interior;
    interior << QPointF(cx, yAgua) << QPointF(xi, yAgua) << QPointF(xi, yEsquina)
             << QPointF(cx, yVertice);
    QLinearGradient gInt(0, yAgua, 0, yVertice);
    const double alto = yVertice - yAgua;
    // fr maps a height to a gradient position between the water surface (0) and the inner apex
    // (1), clamped because gradient stops must lie in [0,1]. For the clarifier (yAgua 73, yVertice
    // ≈ 225.6, yFango 176) the sludge blend stops land near 0.50, 0.66 and 0.72.
    auto fr = [&](double y) { return std::clamp((y - yAgua) / alto, 0.0, 1.0); };
    gInt.setColorAt(0, colorAguaClara);
    gInt.setColorAt(fr(d.yFango - alto * 0.18), colorAguaMedia);
    gInt.setColorAt(fr(d.yFango - alto * 0.02), QColor(128, 150, 150));
    gInt.setColorAt(fr(d.yFango + alto * 0.04), colorFangoClaro);
    gInt.setColorAt(1, colorFangoOscuro);
    p.setPen(Qt::NoPen);
    p.setBrush(gInt);
    p.drawPolygon(interior);
    // Línea del manto de fangos, ondulada.
    {
        QPainterPath manto;
        // The sludge line is six quadratic segments across the section, with control points
        // alternately 2.5 px above and below yFango, forming a gentle wave.
        const double x0 = cx + 3, x1 = xi - 2;
        manto.moveTo(x0, d.yFango);
        const int n = 6;
        for (int k = 0; k < n; ++k) {
            const double a = x0 + (x1 - x0) * k / n, b = x0 + (x1 - x0) * (k + 1) / n;
            manto.quadTo((a + b) / 2, d.yFango + ((k % 2) ? 2.5 : -2.5), b, d.yFango);
        }
        p.save();
        // Clipping to the interior polygon keeps the wave and the bubbles inside the liquid.
        // toPolygon rounds the corners to whole pixels.
        p.setClipRegion(QRegion(interior.toPolygon()));
        p.setPen(lapiz(QColor(90, 60, 35, 150), std::max(1.0, R * 0.012)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(manto);
        // Burbujas finas de agua clarificada que asciende.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 110));
        const double r = std::max(1.2, R * 0.013);
        // (k·3) mod 5 gives 0, 3, 1, 4, 2, 0, 3, which scatters the seven bubbles between 25% and
        // 65% of the clear-water depth. Their x positions step evenly from 45% to 87% of the
        // half-section.
        for (int k = 0; k < 7; ++k) {
            const double x = cx + (xi - cx) * (0.45 + 0.07 * k);
            const double y = yAgua + (d.yFango - yAgua) * (0.25 + 0.1 * ((k * 3) % 5));
            p.drawEllipse(QPointF(x, y), r, r);
        }
        p.restore();
    }
    // The interior outline is drawn again after the fill and clip so its edge sits above the
    // gradient and the sludge wave.
    p.setPen(lapiz(colorContorno, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(interior);

    // Canal de recogida en la sección, junto a la pared.
    if (d.canaleta) {
        // The launder is a small rectangle against the inner wall, from 2 px above the water line
        // down to 11% of R, with water filling its lower 60%.
        const double ancho = R * 0.1, fondo = R * 0.11;
        QPolygonF canal;
        canal << QPointF(xi, yAgua - 2) << QPointF(xi - ancho, yAgua - 2)
              << QPointF(xi - ancho, yAgua + fondo) << QPointF(xi, yAgua + fondo);
        p.setPen(lapiz(colorContorno, 1.0));
        p.setBrush(colorCorte.lighter(108));
        p.drawPolygon(canal);
        p.setBrush(colorAguaMedia);
        p.drawRect(QRectF(xi - ancho + 2, yAgua + fondo * 0.4, ancho - 2, fondo * 0.6 - 1.5));
    }

    // Eje central y rasqueta.
    const double rEje = std::max(2.0, R * 0.03);
    p.setPen(lapiz(colorContorno, 1.0));
    p.setBrush(colorAcero);
    // The shaft runs from just above the rim centre down to 6 px above the inner apex.
    p.drawRect(QRectF(cx, yt - ry * 0.3, rEje, yVertice - 6 - (yt - ry * 0.3)));
    const double yBrazo0 = yVertice - 8;
    const double xBrazo1 = xi - R * 0.08;
    // The arm runs from the shaft, 8 px above the inner apex, to a point near the wall. Its outer
    // end also sits 8 px above the inner cone, so the arm stays parallel to the floor.
    const double yBrazo1 = yConoInterior(d, xBrazo1) - 8;
    p.setPen(lapiz(colorAcero.darker(120), std::max(2.0, R * 0.025)));
    p.drawLine(QPointF(cx + rEje, yBrazo0), QPointF(xBrazo1, yBrazo1));
    // Blades are spaced evenly along the arm at fractions k/(n+1), which keeps them off both ends:
    // 1/7 to 6/7 for the thickener's six pickets and 1/5 to 4/5 for the clarifier's four scraper
    // blades. Pickets rise 0.36·R vertically; scraper blades are short strokes slanting down and
    // outward.
    const int nPalas = d.piquetas ? 6 : 4;
    for (int k = 1; k <= nPalas; ++k) {
        const double t = double(k) / (nPalas + 1);
        const QPointF q(cx + rEje + (xBrazo1 - cx - rEje) * t, yBrazo0 + (yBrazo1 - yBrazo0) * t);
        if (d.piquetas) {
            p.setPen(lapiz(colorAcero.darker(110), std::max(1.2, R * 0.014)));
            p.drawLine(q, q - QPointF(0, R * 0.36));
        } else {
            p.setPen(lapiz(colorAcero.darker(120), std::max(1.5, R * 0.02)));
            p.drawLine(q, q + QPointF(R * 0.03, R * 0.05));
        }
    }
    if (!d.piquetas) {
        // Campana de alimentación (mitad en la sección).
        const double xc = cx + R * 0.26;
        p.setPen(lapiz(colorContorno, 1.0));
        p.setBrush(colorAceroClaro);
        p.drawRect(QRectF(xc, yt - ry * 0.25, std::max(2.5, R * 0.03), (yb - yt) * 0.42));
    }
}

// ---------------------------------------------------------------------------------------------
// Equipos
// ---------------------------------------------------------------------------------------------

// Decantador secundario circular, 280 x 280. Las tomas laterales quedan a media altura y la
// purga en el centro del borde inferior, donde el esquema de planta engancha sus conexiones.
void dibujarDecantador(QPainter& p) {
    // eje, radio, coronación, semieje, unión cilindro-cono, vértice, muro, nivel, fango,
    // tubo de purga (semiancho y extremo), piquetas, canaleta
    const Deposito d{140, 114, 68, 28, 170, 236, 9, 5, 176, 9, 280, false, true};

    // Tomas laterales: entrada de licor mezcla a la izquierda y salida de clarificado a la
    // derecha.
    tuberiaHorizontal(p, 6, d.cx - d.R + 2, 140, 8);
    bridaHorizontal(p, 9, 140, 12);
    tuberiaHorizontal(p, d.cx + d.R - 2, 274, 140, 8);
    bridaHorizontal(p, 271, 140, 12);

    dibujarDeposito(p, d);

    // Campana central sobre la lámina y puente radial con su accionamiento.
    const double cx = d.cx, yt = d.yt;
    p.setPen(lapiz(colorContorno, 1.2));
    QLinearGradient gCampana(cx - 30, 0, cx + 30, 0);
    gCampana.setColorAt(0, colorAceroClaro.darker(110));
    gCampana.setColorAt(0.4, colorAceroClaro.lighter(125));
    gCampana.setColorAt(1, colorAceroClaro.darker(105));
    p.setBrush(gCampana);
    QPainterPath campana;
    // The centre well is a half-cylinder front face: a short vertical left side, the lower-left
    // quarter of a flat ellipse and a line back up the axis. Two ellipses on top form its rim and
    // the water inside.
    campana.moveTo(cx - 28, yt - 4);
    campana.lineTo(cx - 28, yt + 2);
    campana.arcTo(QRectF(cx - 28, yt - 5, 56, 14), 180, 90);
    campana.lineTo(cx, yt + 9);
    campana.lineTo(cx, yt - 4);
    campana.closeSubpath();
    p.drawPath(campana);
    p.setBrush(colorAceroClaro.lighter(115));
    p.drawEllipse(QRectF(cx - 28, yt - 11, 56, 14));
    p.setBrush(colorAguaMedia);
    p.drawEllipse(QRectF(cx - 23, yt - 9, 46, 10));

    // Puente: pasarela desde el borde izquierdo hasta el centro, con barandilla.
    const double x0 = cx - d.R - 4, x1 = cx + 8;
    QLinearGradient gPuente(0, yt - 12, 0, yt - 2);
    gPuente.setColorAt(0, QColor(250, 196, 60));
    gPuente.setColorAt(1, QColor(214, 150, 30));
    p.setPen(lapiz(colorContorno, 1.2));
    p.setBrush(gPuente);
    p.drawRect(QRectF(x0, yt - 12, x1 - x0, 8));
    p.setPen(lapiz(colorContorno, 1.6));
    p.drawLine(QPointF(x0, yt - 30), QPointF(x1 - 10, yt - 30));
    // Railing posts stand every 19 px from x0+2 up to 8 px before the walkway end. With x0 = 22
    // and x1 = 148 that gives posts at 24, 43, …, 138.
    for (double x = x0 + 2; x < x1 - 8; x += 19)
        p.drawLine(QPointF(x, yt - 30), QPointF(x, yt - 12));
    p.setPen(lapiz(colorContorno, 1.0));
    p.drawLine(QPointF(x0, yt - 21), QPointF(x1 - 10, yt - 21));

    // Accionamiento central.
    QLinearGradient gMotor(cx - 12, 0, cx + 12, 0);
    gMotor.setColorAt(0, colorMarcaOscuro);
    gMotor.setColorAt(0.4, colorMarcaClaro);
    gMotor.setColorAt(1, colorMarcaOscuro);
    p.setPen(lapiz(colorContorno, 1.2));
    p.setBrush(gMotor);
    p.drawRoundedRect(QRectF(cx - 12, yt - 36, 24, 26), 3, 3);
    p.setBrush(colorAcero);
    p.drawRect(QRectF(cx - 16, yt - 12, 32, 5));
}

// Espesador de gravedad con fondo cónico, 228 x 196. Alimentación por arriba al centro, salida
// de clarificado a la derecha a media altura y fango espesado por el centro del borde inferior.
void dibujarEspesador(QPainter& p) {
    // eje, radio, coronación, semieje, unión cilindro-cono, vértice, muro, nivel, fango,
    // tubo de purga (semiancho y extremo), piquetas, canaleta
    const Deposito d{114, 92, 46, 15, 112, 166, 8, 4, 98, 8, 196, true, true};

    // The clarified-water outlet is drawn before the tank so the wall hides its inner end. yFango,
    // the flange and the pipe all use y 98, so the outlet leaves at the height of the sludge
    // blanket line.
    tuberiaHorizontal(p, d.cx + d.R - 2, 224, 98, 7);
    bridaHorizontal(p, 221, 98, 11);

    dibujarDeposito(p, d);

    const double cx = d.cx, yt = d.yt;
    // Pasarela diametral.
    const double x0 = cx - d.R - 4, x1 = cx + d.R + 4;
    QLinearGradient gPuente(0, yt - 10, 0, yt - 3);
    gPuente.setColorAt(0, QColor(250, 196, 60));
    gPuente.setColorAt(1, QColor(214, 150, 30));
    p.setPen(lapiz(colorContorno, 1.1));
    p.setBrush(gPuente);
    p.drawRect(QRectF(x0, yt - 10, x1 - x0, 7));
    p.setPen(lapiz(colorContorno, 1.4));
    p.drawLine(QPointF(x0, yt - 24), QPointF(x1, yt - 24));
    // The inclusive bound and 18.8 px step spread posts across the whole span from 20 to 210,
    // eleven posts with the last at about 208.
    for (double x = x0 + 2; x <= x1; x += 18.8)
        p.drawLine(QPointF(x, yt - 24), QPointF(x, yt - 10));
    // Tubería de alimentación que baja por el centro y accionamiento a su lado.
    tuberiaVertical(p, cx, 5, 12, yt + 2);
    bridaVertical(p, cx, 8, 15);
    QLinearGradient gMotor(cx + 9, 0, cx + 31, 0);
    gMotor.setColorAt(0, colorMarcaOscuro);
    gMotor.setColorAt(0.4, colorMarcaClaro);
    gMotor.setColorAt(1, colorMarcaOscuro);
    p.setPen(lapiz(colorContorno, 1.2));
    p.setBrush(gMotor);
    p.drawRoundedRect(QRectF(cx + 9, 20, 22, 18), 3, 3);
    p.setBrush(colorAcero);
    p.drawRect(QRectF(cx + 6, 36, 28, 5));
}

// Deshidratador: centrífuga decantadora sobre bancada, 303 x 133. Alimentación por la izquierda
// a lo largo del eje y motor a la derecha; tolvas de torta y de escurrido debajo.
void dibujarDeshidratador(QPainter& p) {
    // Every part below is placed around this axis height: the feed pipe, the bearing blocks
    // centred on 66 and the casing's centre joint.
    const double eje = 66;
    // Tubo de alimentación axial.
    tuberiaHorizontal(p, 2, 38, eje, 6);
    bridaHorizontal(p, 6, eje, 10);

    // Bancada.
    QLinearGradient gBanc(0, 106, 0, 122);
    gBanc.setColorAt(0, colorAcero.lighter(130));
    gBanc.setColorAt(1, colorAcero.darker(120));
    p.setPen(lapiz(colorContorno, 1.3));
    p.setBrush(gBanc);
    p.drawRect(QRectF(14, 108, 276, 12));
    p.setBrush(colorAcero.darker(130));
    // Three feet under the base frame, at the left end, the middle and the right end.
    for (double x : {20.0, 140.0, 272.0})
        p.drawRect(QRectF(x, 120, 12, 8));

    // Tolvas de escurrido (bajo el cilindro) y de torta (bajo el cono).
    auto tolva = [&](double xc, double ancho, const QColor& c) {
        QPolygonF t;
        t << QPointF(xc - ancho / 2, 92) << QPointF(xc + ancho / 2, 92)
          << QPointF(xc + ancho * 0.22, 114) << QPointF(xc + ancho * 0.22, 131)
          << QPointF(xc - ancho * 0.22, 131) << QPointF(xc - ancho * 0.22, 114);
        QLinearGradient g(xc - ancho / 2, 0, xc + ancho / 2, 0);
        g.setColorAt(0, c.darker(115));
        g.setColorAt(0.4, c.lighter(115));
        g.setColorAt(1, c.darker(110));
        p.setPen(lapiz(colorContorno, 1.3));
        p.setBrush(g);
        p.drawPolygon(t);
    };
    tolva(92, 64, colorAceroClaro);
    tolva(220, 44, colorAceroClaro);

    // Soportes de los cojinetes.
    p.setBrush(colorAcero);
    p.drawRect(QRectF(34, 70, 14, 38));
    p.drawRect(QRectF(246, 70, 14, 38));
    p.setBrush(colorAcero.lighter(125));
    p.drawRoundedRect(QRectF(30, 52, 22, 28), 4, 4);
    p.drawRoundedRect(QRectF(242, 52, 22, 28), 4, 4);

    // Carcasa: cilindro y cono del tambor.
    QPainterPath carcasa;
    // The casing profile is a straight cylinder from x 52 to 196 and a cone narrowing to x 242.
    // The left end is closed by a quadratic curve bulging to x 44 at mid-height, which gives a
    // rounded end cap.
    carcasa.moveTo(52, 30);
    carcasa.lineTo(196, 30);
    carcasa.lineTo(242, 48);
    carcasa.lineTo(242, 84);
    carcasa.lineTo(196, 102);
    carcasa.lineTo(52, 102);
    carcasa.quadTo(44, 66, 52, 30);
    carcasa.closeSubpath();
    QLinearGradient gCarc(0, 30, 0, 102);
    gCarc.setColorAt(0, QColor(168, 184, 200));
    gCarc.setColorAt(0.22, QColor(238, 243, 247));
    gCarc.setColorAt(0.5, QColor(190, 202, 214));
    gCarc.setColorAt(1, QColor(108, 124, 142));
    p.setPen(lapiz(colorContorno, 1.5));
    p.setBrush(gCarc);
    p.drawPath(carcasa);
    // Juntas de la tapa y franja de marca.
    p.setPen(lapiz(colorContorno, 1.0));
    p.drawLine(QPointF(196, 30), QPointF(196, 102));
    p.drawLine(QPointF(52, 66), QPointF(242, 66));
    p.setPen(Qt::NoPen);
    p.setBrush(colorMarcaClaro);
    p.drawRect(QRectF(64, 38, 118, 7));
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRect(QRectF(64, 38, 118, 2));
    // Tornillería de la tapa.
    p.setBrush(colorAcero);
    // Six bolts along the horizontal joint, at x 70, 92, …, 180.
    for (double x = 70; x < 190; x += 22) {
        p.drawEllipse(QPointF(x, 66), 2.2, 2.2);
    }

    // Motor con guarda de correas a la derecha.
    QLinearGradient gGuarda(0, 40, 0, 92);
    gGuarda.setColorAt(0, QColor(252, 206, 80));
    gGuarda.setColorAt(1, QColor(210, 146, 24));
    p.setPen(lapiz(colorContorno, 1.3));
    p.setBrush(gGuarda);
    p.drawRoundedRect(QRectF(262, 40, 14, 66), 4, 4);
    QLinearGradient gMotor(0, 50, 0, 100);
    gMotor.setColorAt(0, colorMarcaClaro);
    gMotor.setColorAt(0.45, colorMarcaClaro.lighter(130));
    gMotor.setColorAt(1, colorMarcaOscuro);
    p.setBrush(gMotor);
    p.drawRoundedRect(QRectF(276, 52, 24, 50), 5, 5);
    p.setPen(lapiz(colorMarcaOscuro.darker(130), 1.0));
    for (double y = 58; y < 98; y += 6)
        p.drawLine(QPointF(280, y), QPointF(296, y));
}

// Reactor biológico aireado (solo para la imagen de presentación), 240 x 170.
void dibujarReactor(QPainter& p) {
    // The basin is an oblique projection: the front face is the rectangle f0–f2, and the back
    // edges are shifted by fondo (46 right, 30 up). The side face, top and front are drawn in that
    // order so nearer faces cover farther ones.
    const QPointF f0(10, 60), f1(190, 60), f2(190, 160), f3(10, 160);
    const QPointF fondo(46, -30);
    // Cara lateral derecha.
    QPolygonF lateral;
    lateral << f1 << f1 + fondo << f2 + fondo << f2;
    QLinearGradient gLat(f1, f1 + fondo);
    gLat.setColorAt(0, colorHormigonMedio);
    gLat.setColorAt(1, colorHormigonOscuro);
    p.setPen(lapiz(colorContorno, 1.4));
    p.setBrush(gLat);
    p.drawPolygon(lateral);
    // Coronación y lámina de agua con espuma de aireación.
    QPolygonF sup;
    sup << f0 << f1 << f1 + fondo << f0 + fondo;
    p.setBrush(colorHormigonClaro);
    p.drawPolygon(sup);
    QPolygonF agua;
    agua << f0 + QPointF(8, -3) << f1 + QPointF(-2, -3) << f1 + fondo + QPointF(-9, 3)
         << f0 + fondo + QPointF(2, 3);
    QLinearGradient gAgua(f0, f0 + fondo);
    gAgua.setColorAt(0, QColor(150, 170, 120));
    gAgua.setColorAt(1, QColor(120, 150, 110));
    p.setPen(lapiz(colorHormigonOscuro, 1.0));
    p.setBrush(gAgua);
    p.drawPolygon(agua);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 190));
    for (int k = 0; k < 26; ++k) {
        // Because 37 is coprime with 26, (k·37) mod 26 visits each of the 26 positions once, so
        // the foam spots fill the surface without repeats. The second term places each spot across
        // the depth of the surface.
        const double t = ((k * 37) % 26) / 26.0, s = ((k * 11) % 13) / 13.0;
        const QPointF q =
            f0 + QPointF(16, -6) + (f1 - f0 - QPointF(26, 0)) * t + (fondo - QPointF(8, -6)) * s;
        p.drawEllipse(q, 2.3, 1.4);
    }
    // Cara frontal en sección: licor mezcla con burbujas que suben desde los difusores.
    QRectF frente(f0, f2);
    QLinearGradient gFrente(0, f0.y(), 0, f2.y());
    gFrente.setColorAt(0, QColor(168, 178, 128));
    gFrente.setColorAt(1, QColor(122, 110, 70));
    p.setPen(lapiz(colorContorno, 1.4));
    p.setBrush(colorCorte);
    p.drawRect(frente);
    const QRectF interior = frente.adjusted(7, 6, -7, -7);
    p.setBrush(gFrente);
    p.setPen(lapiz(colorContorno, 1.0));
    p.drawRect(interior);
    p.setPen(lapiz(QColor(255, 255, 255, 220), 1.0));
    p.setBrush(QColor(255, 255, 255, 70));
    for (int k = 0; k < 34; ++k) {
        // Since 29 is coprime with 34, the x slots are a permutation and each bubble column is
        // used once. (k·13) mod 17 repeats its 17 heights twice, and the radius cycles through
        // 1.6, 2.3 and 3.0.
        const double x = interior.left() + 10 + ((k * 29) % 34) / 34.0 * (interior.width() - 20);
        const double y = interior.top() + 6 + ((k * 13) % 17) / 17.0 * (interior.height() - 22);
        const double r = 1.6 + (k % 3) * 0.7;
        p.drawEllipse(QPointF(x, y), r, r);
    }
    // Parrilla de difusores.
    p.setPen(lapiz(colorAcero, 3.0));
    p.drawLine(QPointF(interior.left() + 6, interior.bottom() - 6),
               QPointF(interior.right() - 6, interior.bottom() - 6));
    p.setPen(lapiz(colorContorno, 1.0));
    p.setBrush(colorAceroClaro);
    // Diffuser discs sit every 22 px on the header line, 7 px above the tank floor.
    for (double x = interior.left() + 16; x < interior.right() - 8; x += 22)
        p.drawEllipse(QPointF(x, interior.bottom() - 7), 5, 2.4);
}

// ---------------------------------------------------------------------------------------------
// Marca de Korim: una gota con una K y una ola.
// ---------------------------------------------------------------------------------------------
QPainterPath contornoGota(const QRectF& r) {
    // La gota ocupa el rectángulo: punta arriba en el centro y base circular.
    const double w = r.width(), h = r.height();
    // The round base has radius w/2 and touches the rectangle's bottom. Two symmetric cubic curves
    // join its sides to the tip at the top centre. The arc sweeps −180° from 0°, which on screen
    // runs clockwise through the bottom point.
    const double radio = w / 2;
    const QPointF centro(r.center().x(), r.bottom() - radio);
    const QPointF punta(r.center().x(), r.top());
    QPainterPath g;
    g.moveTo(punta);
    g.cubicTo(QPointF(punta.x() + w * 0.12, r.top() + h * 0.18),
              QPointF(r.right(), centro.y() - radio * 0.75), QPointF(r.right(), centro.y()));
    g.arcTo(QRectF(centro.x() - radio, centro.y() - radio, 2 * radio, 2 * radio), 0, -180);
    g.cubicTo(QPointF(r.left(), centro.y() - radio * 0.75),
              QPointF(punta.x() - w * 0.12, r.top() + h * 0.18), punta);
    g.closeSubpath();
    return g;
}

// Everything scales with r, so the same mark serves the 16 px icon and the 333 px product logo.
void dibujarMarca(QPainter& p, const QRectF& r, bool conBorde = true) {
    const QPainterPath gota = contornoGota(r);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, colorMarcaClaro);
    g.setColorAt(1, colorMarcaOscuro);
    p.save();
    QPen borde(QColor(0, 52, 100), std::max(1.0, r.width() * 0.035));
    borde.setJoinStyle(Qt::RoundJoin);
    p.setPen(conBorde ? borde : QPen(Qt::NoPen));
    p.setBrush(g);
    p.drawPath(gota);
    // Clipping to the drop keeps the highlight and the white wave inside the outline. The clip is
    // dropped again by restore, so the letter below is not clipped.
    p.setClipPath(gota);
    // Brillo en el lado izquierdo.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QRectF(r.left() + r.width() * 0.1, r.top() + r.height() * 0.36, r.width() * 0.11,
                         r.height() * 0.3));
    // Ola inferior.
    const double yOla = r.top() + r.height() * 0.8;
    QPainterPath ola;
    ola.moveTo(r.left(), yOla);
    ola.cubicTo(QPointF(r.left() + r.width() * 0.3, yOla - r.height() * 0.09),
                QPointF(r.left() + r.width() * 0.55, yOla + r.height() * 0.08),
                QPointF(r.right(), yOla - r.height() * 0.03));
    ola.lineTo(r.right(), r.bottom());
    ola.lineTo(r.left(), r.bottom());
    ola.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawPath(ola);
    p.restore();
    // La K, blanca y gruesa.
    p.save();
    // The letter is half the mark's height, with a minimum of 6 px. It is centred in a band from
    // 27% to 77% of the height, above the wave.
    QFont f = fuente(familiaSans, std::max(6, int(std::lround(r.height() * 0.5))), true);
    p.setFont(f);
    p.setPen(Qt::white);
    const QRectF zonaK(r.left(), r.top() + r.height() * 0.27, r.width(), r.height() * 0.5);
    p.drawText(zonaK, Qt::AlignCenter, QStringLiteral("K"));
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// Imágenes
// ---------------------------------------------------------------------------------------------
// Imagen transparente de ancho x alto con el dibujo dado.
QImage dibujada(int ancho, int alto, const std::function<void(QPainter&)>& dibujo) {
    // The painter ends when the function returns, so every drawing made in dibujo is finished in
    // the returned image. The sizes passed by the callers match the drawing's own coordinate
    // range.
    QImage img = lienzo(ancho, alto);
    QPainter p(&img);
    preparar(p);
    dibujo(p);
    return img;
}

QImage imagenDecantador() {
    return dibujada(280, 280, dibujarDecantador);
}

QImage imagenEspesador() {
    return dibujada(228, 196, dibujarEspesador);
}

QImage imagenDeshidratador() {
    return dibujada(303, 133, dibujarDeshidratador);
}

QImage imagenLogoPequeno() {
    // The 42×57 drop is offset by 1.5 and 1 px so its antialiased border fits inside the 45×59
    // image.
    return dibujada(45, 59, [](QPainter& p) { dibujarMarca(p, QRectF(1.5, 1, 42, 57)); });
}

// Marca de agua para el fondo de las escenas: muy clara para que el esquema se lea encima.
QImage imagenFondo() {
    // The whole mark is drawn about the image centre and rotated 12° counter-clockwise on screen.
    // Alpha 34 for lines and text and 12 for the fill keep it faint behind the schematic.
    QImage img = lienzo(366, 207);
    QPainter p(&img);
    preparar(p);
    const QColor tenue(70, 110, 150, 34);
    p.translate(183, 104);
    p.rotate(-12);
    const QRectF gota(-104, -38, 46, 62);
    p.setPen(QPen(tenue, 2.0));
    p.setBrush(QColor(70, 110, 150, 12));
    p.drawPath(contornoGota(gota));
    p.setFont(fuente(familiaSans, 28, true));
    p.setPen(tenue);
    p.drawText(QRectF(gota.right() + 6, gota.top() + 2, 260, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Korim"));
    p.setFont(fuente(familiaSans, 17, false));
    p.drawText(QRectF(gota.right() + 7, gota.top() + 36, 260, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Simulations"));
    return img;
}

QImage imagenLogoProducto() {
    QImage img = lienzo(2100, 369);
    QPainter p(&img);
    preparar(p);
    dibujarMarca(p, QRectF(40, 18, 250, 333));
    // El texto, lo más grande que quepa a la derecha de la marca.
    const QString texto = QStringLiteral("Korim ASM1");
    // The free width is the image width minus the text's left edge (340) and a 30 px right margin:
    // 1730 px.
    const double anchoLibre = 2100 - 340 - 30;
    int tam = 280;
    // The size drops in 2 px steps from 280 until the text fits, stopping at 100 even if it still
    // does not fit.
    while (tam > 100 &&
           QFontMetricsF(fuente(familiaSans, tam, true)).horizontalAdvance(texto) > anchoLibre)
        tam -= 2;
    const QFont f = fuente(familiaSans, tam, true);
    const double alturaMayus = QFontMetricsF(f).capHeight();
    p.setPen(Qt::black);
    p.setFont(f);
    // Placing the baseline half a cap height below the image's vertical centre centres the
    // capitals vertically in the 369 px height.
    p.drawText(QPointF(340, 369 / 2.0 + alturaMayus / 2), texto);
    return img;
}

// The text is centred horizontally and hangs from the rectangle's top edge, so the labels line up
// at y 468.
void textoCentrado(QPainter& p, const QRectF& r, const QString& t, const QFont& f,
                   const QColor& c) {
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, t);
}

QImage imagenAcercaDe() {
    QImage img = lienzo(1082, 680, Qt::white);
    QPainter p(&img);
    preparar(p);

    // Cabecera con degradado de marca.
    QLinearGradient gCab(0, 0, 1082, 190);
    gCab.setColorAt(0, QColor(0, 52, 104));
    gCab.setColorAt(1, QColor(0, 128, 176));
    p.setPen(Qt::NoPen);
    p.setBrush(gCab);
    p.drawRect(QRectF(0, 0, 1082, 190));
    // Olas decorativas en la cabecera.
    for (int k = 0; k < 3; ++k) {
        QPainterPath ola;
        const double y = 150 + k * 14;
        ola.moveTo(0, y);
        ola.cubicTo(QPointF(300, y - 40 + k * 6), QPointF(700, y + 36 - k * 8),
                    QPointF(1082, y - 10));
        ola.lineTo(1082, 190);
        ola.lineTo(0, 190);
        ola.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 22 + k * 10));
        p.drawPath(ola);
    }
    dibujarMarca(p, QRectF(56, 26, 100, 134));
    p.setPen(Qt::white);
    p.setFont(fuente(familiaSans, 60, true));
    p.drawText(QPointF(190, 96), QStringLiteral("Korim Simulations"));
    p.setFont(fuente(familiaSans, 28));
    p.setPen(QColor(214, 238, 250));
    p.drawText(QPointF(193, 142), QStringLiteral("Simulador Korim ASM1 v2.4"));

    // Fondo claro de la zona de equipos.
    QLinearGradient gMedio(0, 190, 0, 500);
    gMedio.setColorAt(0, QColor(236, 245, 251));
    gMedio.setColorAt(1, Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(gMedio);
    p.drawRect(QRectF(0, 190, 1082, 310));

    // Línea de proceso: reactor, decantador, espesador y deshidratador.
    struct Equipo {
        QRectF destino;
        QSizeF tamano;
        std::function<void(QPainter&)> dibujo;
        QString nombre;
    };
    // Each item pairs a target rectangle with the drawing's native size. The loop below scales
    // each drawing non-uniformly to fit its target, e.g. the clarifier by 190/280 ≈ 0.68 on both
    // axes.
    const std::vector<Equipo> equipos = {
        {QRectF(48, 262, 216, 153), QSizeF(240, 170), dibujarReactor,
         QStringLiteral("Reactor biológico")},
        {QRectF(318, 236, 190, 190), QSizeF(280, 280), dibujarDecantador,
         QStringLiteral("Decantador secundario")},
        {QRectF(572, 270, 182, 156), QSizeF(228, 196), dibujarEspesador,
         QStringLiteral("Espesador")},
        {QRectF(802, 318, 242, 106), QSizeF(303, 133), dibujarDeshidratador,
         QStringLiteral("Deshidratador")},
    };
    // Conducciones entre equipos: licor mezcla al decantador, purga al espesador y fango
    // espesado al deshidratador.
    const QColor colorConduccion(0, 110, 170);
    // The pipe is drawn as a polyline up to the next-to-last point, and flecha draws the last
    // segment, so the arrowhead points along the final leg. At least two points are needed.
    auto conduccion = [&](const QPolygonF& tramo) {
        p.setPen(QPen(colorConduccion, 4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(tramo.mid(0, tramo.size() - 1));
        const QPointF fin = tramo.last(), previo = tramo[tramo.size() - 2];
        flecha(p, previo, fin, colorConduccion, 4, 14, 8);
    };
    // The routes are drawn before the equipment, so the drawings cover the line ends where they
    // meet a vessel.
    conduccion(QPolygonF() << QPointF(262, 343) << QPointF(330, 343));
    conduccion(QPolygonF() << QPointF(413, 424) << QPointF(413, 452) << QPointF(540, 452)
                           << QPointF(540, 238) << QPointF(663, 238) << QPointF(663, 280));
    conduccion(QPolygonF() << QPointF(663, 424) << QPointF(663, 452) << QPointF(772, 452)
                           << QPointF(772, 371) << QPointF(806, 371));
    for (const Equipo& e : equipos) {
        p.save();
        p.translate(e.destino.topLeft());
        // save and restore isolate each drawing's transform, so every item is placed from the
        // unscaled page coordinates.
        p.scale(e.destino.width() / e.tamano.width(), e.destino.height() / e.tamano.height());
        e.dibujo(p);
        p.restore();
    }
    const QFont fuenteEquipo = fuente(familiaSans, 17, true);
    const QColor colorEquipo(30, 60, 90);
    textoCentrado(p, QRectF(48, 468, 216, 26), equipos[0].nombre, fuenteEquipo, colorEquipo);
    // The clarifier label box is 230 px wide, wider than its 190 px drawing, so its longer name
    // fits on one line while staying centred under the tank.
    textoCentrado(p, QRectF(298, 468, 230, 26), equipos[1].nombre, fuenteEquipo, colorEquipo);
    textoCentrado(p, QRectF(572, 468, 182, 26), equipos[2].nombre, fuenteEquipo, colorEquipo);
    textoCentrado(p, QRectF(802, 468, 242, 26), equipos[3].nombre, fuenteEquipo, colorEquipo);

    // Pie: descripción y datos de contacto.
    p.setPen(QPen(QColor(0, 110, 170), 2));
    p.drawLine(QPointF(56, 516), QPointF(1026, 516));
    p.setPen(colorTexto);
    p.setFont(fuente(familiaSans, 18));
    p.drawText(QRectF(56, 530, 970, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Simulación dinámica de estaciones depuradoras de fangos activados "
                              "con el modelo IWA ASM1."));
    p.setFont(fuente(familiaSans, 18, true));
    p.drawText(QPointF(56, 598), QStringLiteral("Korim Simulations"));
    p.setFont(fuente(familiaSans, 18));
    p.drawText(QPointF(56, 626), QStringLiteral("Web: https://www.example.com/korim"));
    p.drawText(QPointF(56, 654), QStringLiteral("Correo: contacto@example.com"));
    p.setPen(QColor(90, 100, 112));
    p.setFont(fuente(familiaSans, 15));
    p.drawText(QRectF(560, 580, 466, 80), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("© Korim Simulations.\nTodos los derechos reservados."));
    return img;
}

// Dibuja una fórmula con su esquina izquierda en x y la línea base en y; devuelve su ancho.
double escribirFormula(QPainter& p, const QString& f, double px, double x, double y) {
    // The formula box is laid out fresh on each call; the returned advance lets callers place the
    // next item after it.
    const Caja k = formula(f, px);
    k.dibujar(p, x, y);
    return k.ancho;
}

// Builds the whole layout only to read its width, which is used for right-aligning and column
// alignment.
double anchoFormula(const QString& f, double px) {
    return formula(f, px).ancho;
}

QImage imagenAyudaDecantador() {
    QImage img = lienzo(770, 316, Qt::white);
    QPainter p(&img);
    preparar(p);
    // The clarifier is drawn at 78% scale from (130, 6). punto maps the drawing's own coordinates
    // to image pixels with the same transform, so the arrows attach to its nozzles: the inlet at
    // (4, 140) lands at about (133, 115).
    const double escala = 0.78;
    const QPointF origen(130, 6);
    p.save();
    p.translate(origen);
    p.scale(escala, escala);
    dibujarDecantador(p);
    p.restore();
    auto punto = [&](double x, double y) { return origen + QPointF(x, y) * escala; };

    const double px = 18;
    // Entrada desde la izquierda.
    const QPointF entrada = punto(4, 140);
    // The inlet arrow starts at x 10 and ends on the scaled left nozzle. Its formula sits 17 px
    // above the arrow's line.
    flecha(p, QPointF(10, entrada.y()), entrada, colorFlecha, 3, 16, 8);
    escribirFormula(p, QStringLiteral("Q_{inlet} XI_{inlet}"), px, 14, entrada.y() - 17);
    // Efluente hacia la derecha.
    const QPointF salida = punto(276, 140);
    const QPointF finSalida(salida.x() + 50, salida.y());
    flecha(p, salida, finSalida, colorFlecha, 3, 16, 8);
    escribirFormula(p,
                    QStringLiteral("Q_{ef} XI_{ef} = (1 − η_{dec}) Q_{inlet} XI_{inlet} "
                                   "\\f{Q_{ef}}{Q_{inlet}}"),
                    px, finSalida.x() + 10, salida.y() + 6);
    // Purga de fangos por el fondo; la fórmula ocupa dos renglones alineados tras el igual.
    const QPointF fondo = punto(140, 280);
    const QPointF finFondo(fondo.x(), 308);
    flecha(p, fondo, finFondo, colorFlecha, 3, 14, 8);
    const double x0 = fondo.x() + 18;
    const QString miembro = QStringLiteral("Q_{rec} XI_{rec} =");
    escribirFormula(p, miembro + QStringLiteral(" η_{dec} Q_{inlet} XI_{inlet}"), px, x0, 254);
    escribirFormula(p,
                    QStringLiteral("+ (1 − η_{dec}) Q_{inlet} XI_{inlet} "
                                   "\\f{Q_{rec}}{Q_{inlet}}"),
                    px, x0 + anchoFormula(miembro, px) - px * 0.2, 294);
    return img;
}

QImage imagenAyudaEspesador() {
    QImage img = lienzo(1082, 410, Qt::white);
    QPainter p(&img);
    preparar(p);
    const double escala = 0.86;
    const double px = 18;
    const double largoFlecha = 46;

    struct Balance {
        QString entrada, lateral, fondo, titulo;
    };
    const Balance balances[2] = {
        {QStringLiteral("Q_{inlet}"), QStringLiteral("Q_{permeado} = f_{per} Q_{inlet}"),
         QStringLiteral("Q_{concentrado} = (1 − f_{per}) Q_{inlet}"),
         QStringLiteral("Balance de caudales")},
        {QStringLiteral("Q_{inlet} XI_{inlet}"),
         QStringLiteral("Q_{perm} XI_{perm} = (1 − η) Q_{inlet} XI_{inlet}"),
         QStringLiteral("Q_{conc} XI_{conc} = η Q_{inlet} XI_{inlet}"),
         QStringLiteral("Balance de especies particuladas")},
    };
    // El dibujo de la derecha se arrima al borde según lo que ocupa su fórmula lateral.
    const double anchoDibujo = 228 * escala;
    // The right drawing is placed so that its side formula ends 14 px from the image's right edge.
    // From the right: the margin, the formula width, a 10 px gap, the arrow and the scaled drawing
    // width of 228·0.86 ≈ 196.
    const double izquierda[2] = {22, 1082 - 14 - anchoFormula(balances[1].lateral, px) - 10 -
                                         largoFlecha - anchoDibujo};
    double finIzquierda = 0;
    for (int i = 0; i < 2; ++i) {
        const Balance& b = balances[i];
        const QPointF origen(izquierda[i], 62);
        p.save();
        p.translate(origen);
        p.scale(escala, escala);
        dibujarEspesador(p);
        p.restore();
        auto punto = [&](double x, double y) { return origen + QPointF(x, y) * escala; };
        // Entrada por arriba.
        const QPointF arriba = punto(114, 10);
        flecha(p, QPointF(arriba.x(), 6), arriba, colorFlecha, 3, 14, 8);
        escribirFormula(p, b.entrada, px, arriba.x() + 14, 34);
        // Salida lateral.
        const QPointF lado = punto(228, 98);
        const QPointF finLado(lado.x() + largoFlecha, lado.y());
        flecha(p, lado, finLado, colorFlecha, 3, 14, 8);
        // fin is the right end of the side formula. Only the left balance's value is kept, to
        // place the separator.
        const double fin =
            finLado.x() + 10 + escribirFormula(p, b.lateral, px, finLado.x() + 10, lado.y() + 6);
        // Salida por el fondo.
        const QPointF abajo = punto(114, 196);
        const QPointF finAbajo(abajo.x(), abajo.y() + 66);
        flecha(p, abajo, finAbajo, colorFlecha, 3, 14, 8);
        escribirFormula(p, b.fondo, px, abajo.x() + 16, finAbajo.y() - 16);
        // Título del balance.
        p.setFont(fuente(familiaSans, 20, true));
        p.setPen(colorTexto);
        p.drawText(QRectF(izquierda[i], 340, 520, 34), Qt::AlignLeft | Qt::AlignVCenter, b.titulo);
        if (i == 0)
            finIzquierda = fin;
    }
    // Separador entre los dos balances.
    const double xSeparador = (finIzquierda + izquierda[1]) / 2;
    p.setPen(QPen(QColor(200, 208, 216), 1.5, Qt::DashLine));
    p.drawLine(QPointF(xSeparador, 20), QPointF(xSeparador, 380));
    return img;
}

// Icono de la ventana: contenedor ICO escrito a mano con imágenes PNG dentro (formato admitido
// por el ICO desde Windows Vista).
QImage imagenIcono(int lado) {
    QImage img = lienzo(lado, lado);
    QPainter p(&img);
    preparar(p);
    // The drop fills 96% of the icon's height and keeps the 45:59 aspect of the small logo. At 16
    // px it is about 11.7×15.4. The dark border is left off below 32 px, where it would swamp the
    // tiny shape.
    const double alto = lado * 0.96;
    const double ancho = alto * 45.0 / 59.0;
    dibujarMarca(p, QRectF((lado - ancho) / 2, (lado - alto) / 2, ancho, alto), lado >= 32);
    return img;
}

// Each image is first encoded to PNG in memory, so every entry's size and offset are known before
// the header is written. The function returns false if any encoding fails, if the file cannot be
// opened, or if the write is short.
bool escribirIco(const QString& ruta, const QVector<QImage>& imagenes) {
    QVector<QByteArray> datos;
    for (const QImage& img : imagenes) {
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        if (!img.save(&b, "PNG"))
            return false;
        datos.push_back(png);
    }
    QByteArray salida;
    QDataStream ds(&salida, QIODevice::WriteOnly);
    ds.setByteOrder(QDataStream::LittleEndian);
    // ICO header fields, little-endian: reserved 0, type 1 for icon, and the image count.
    ds << quint16(0) << quint16(1) << quint16(imagenes.size());
    // The first image's data follows the 6-byte header and one 16-byte directory entry per image,
    // so it starts at byte 70 for four images. Each following offset adds the previous PNG's size.
    quint32 desplazamiento = 6 + 16 * quint32(imagenes.size());
    for (int i = 0; i < imagenes.size(); ++i) {
        const int w = imagenes[i].width(), h = imagenes[i].height();
        // Width and height are single bytes in the directory, and 0 stands for 256. Colour count
        // and reserved are 0, with 1 plane and 32 bits per pixel.
        ds << quint8(w >= 256 ? 0 : w) << quint8(h >= 256 ? 0 : h) << quint8(0) << quint8(0)
           << quint16(1) << quint16(32) << quint32(datos[i].size()) << desplazamiento;
        desplazamiento += quint32(datos[i].size());
    }
    // The PNG blobs are appended in the same order as their directory entries, which the running
    // offsets rely on.
    for (const QByteArray& d : datos)
        ds.writeRawData(d.constData(), d.size());
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(salida) == salida.size();
}

} // namespace

int main(int argc, char** argv) {
    // QGuiApplication is created before any other work because QFont and QFontMetricsF need the
    // application's font database.
    QGuiApplication app(argc, argv);
    // Missing arguments and a missing resources folder both exit with 2, before any file is
    // written.
    if (argc < 2) {
        QTextStream(stderr) << "Uso: generarImagenes <directorio del repositorio>\n";
        return 2;
    }
    const QDir raiz(QString::fromLocal8Bit(argv[1]));
    const QDir recursos(raiz.filePath(QStringLiteral("resources")));
    if (!recursos.exists()) {
        QTextStream(stderr) << "No existe " << recursos.path() << "\n";
        return 2;
    }
    const std::vector<std::pair<QString, std::function<QImage()>>> imagenes = {
        {QStringLiteral("decantador_trans.png"), imagenDecantador},
        {QStringLiteral("espesador_trans.png"), imagenEspesador},
        {QStringLiteral("deshidratador.png"), imagenDeshidratador},
        {QStringLiteral("logoKorimSredTrans4.png"), imagenFondo},
        {QStringLiteral("logo.png"), imagenLogoPequeno},
        {QStringLiteral("logoKorimASM1_black.png"), imagenLogoProducto},
        {QStringLiteral("Acerca de Korim Simulations3.png"), imagenAcercaDe},
        {QStringLiteral("Ayuda_Dec.png"), imagenAyudaDecantador},
        {QStringLiteral("Ayuda_Esp.png"), imagenAyudaEspesador},
    };
    int errores = 0;
    // Each image is generated, converted from premultiplied to plain ARGB32, and saved as PNG.
    // Quality 9 on Qt's 0–100 scale asks for strong compression. A failed write is counted and the
    // loop moves on to the remaining images.
    for (const auto& [nombre, generar] : imagenes) {
        const QImage img = generar().convertToFormat(QImage::Format_ARGB32);
        const QString ruta = recursos.filePath(nombre);
        if (!img.save(ruta, "PNG", 9)) {
            QTextStream(stderr) << "No se pudo escribir " << ruta << "\n";
            ++errores;
        } else {
            QTextStream(stdout) << ruta << " " << img.width() << "x" << img.height() << "\n";
        }
    }
    // The icon is written to the repository root rather than to resources, with 16, 32, 48 and 256
    // px sizes in one file.
    const QString ico = raiz.filePath(QStringLiteral("logo.ico"));
    if (!escribirIco(ico, {imagenIcono(16), imagenIcono(32), imagenIcono(48), imagenIcono(256)})) {
        QTextStream(stderr) << "No se pudo escribir " << ico << "\n";
        ++errores;
    } else {
        QTextStream(stdout) << ico << "\n";
    }
    // Exit status is 0 only if every PNG and the icon were written, and 1 otherwise.
    return errores == 0 ? 0 : 1;
}
