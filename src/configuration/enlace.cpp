/*
 * Builds the drawing of one flow link of the plant diagram each time it is painted. The setters
 * store pointers to the units' connection points and to model data. paint() hands them to
 * componerDibujo(), which picks a route from the origin and destination indices and returns
 * segments, arrowheads and labels for pintarDibujo() to draw. Model reads go through
 * bounds-checked helpers, so stale indices read as 0. After setDatosCaudal() the flows come from
 * the item's own copies instead of the model, and after setRepartoInstante() the link fractions do
 * too.
 */
#include "enlace.h"

#include <QPainter>
#include <cmath>

namespace {
// Geometría fija de las etiquetas.
const int elevacionEtiqueta = 30;
// Labels above a segment start elevacionEtiqueta pixels above it; labels below start caidaEtiqueta
// pixels below it.
const int caidaEtiqueta = 2;
const int desplazamientoEtiqueta = 85;
// cajaEtiqueta anchors the label box at 30% of the segment's length, measured from its first
// point.
const double posicionEtiqueta = 0.3;
const int ladoEtiqueta = 88;
// Wider boxes for the longer titles of the sludge-line labels in componerRecirculacion.
const int anchoEtiquetaAncha = 138;
// Length of the vertical drops drawn below the dehydrator and below the purge point.
const int largoTramoSalida = 30;

// Adds the unit to the formatted number, e.g. 1234.5678 gives "1234.568 m3/día".
QString caudalTexto(double caudalDia) {
    return numeroCaudalEsquema(caudalDia) + " m3/día";
}

// Punto a la fracción t del tramo, de su primer a su segundo punto.
QPointF en(const QLineF& s, double t) {
    return s.pointAt(t);
}

// Caja normal de la etiqueta de un tramo.
QRectF cajaEtiqueta(const QLineF& s) {
    // Example: a segment from (0,100) to (100,100) gives p = (30,100) and an 88 × 88 box at
    // (33,70), just above and to the right of that point.
    const QPointF p = en(s, posicionEtiqueta);
    return QRectF(p.x() + 3, p.y() - elevacionEtiqueta, ladoEtiqueta, ladoEtiqueta);
}
} // namespace

// Only the pointers are stored. Every value behind them is read again on each repaint, so changes
// to the model or to the diagram sizes show on the next paint without calling any setter.
enlace::enlace(const matriz* nzonasLineaModelo, const matriz* volModelo,
               const matriz* tablaEnlacesModelo, const matriz* caudalesModelo,
               const matriz* fraccCaudalFangosModelo, const int* tamZonaDiagrama,
               const int* tamEspecialDiagrama, const int* largoFlechaSalidaDiagrama,
               const int* pasoYDiagrama, const int* separacionFangosDiagrama,
               const double* qrecModelo, const double* qpurgModelo,
               const int* nUnidadesFangosModelo)
    : QObject(nullptr), QGraphicsItem(nullptr), tamZona(tamZonaDiagrama),
      tamEspecial(tamEspecialDiagrama), largoFlechaSalida(largoFlechaSalidaDiagrama),
      pasoY(pasoYDiagrama), separacionFangos(separacionFangosDiagrama),
      nUnidadesFangos(nUnidadesFangosModelo), nzonasLinea(nzonasLineaModelo), vol(volModelo),
      tablaEnlaces(tablaEnlacesModelo), caudales(caudalesModelo),
      fraccCaudalFangos(fraccCaudalFangosModelo), qrec(qrecModelo), qpurg(qpurgModelo) {}

enlace::~enlace() = default;

void enlace::setIndice(int i) {
    indice = i;
}

// prepareGeometryChange() must run before the pointer changes because boundingRect() is derived
// from the origin and destination points. The lower points and sludge points are not part of it,
// so they are set without this call.
void enlace::setOrigen(const QPointF* punto, int origen) {
    prepareGeometryChange();
    puntoOrigen = punto;
    indiceOrigen = origen;
}

void enlace::setDestino(const QPointF* punto, int destino) {
    prepareGeometryChange();
    puntoDestino = punto;
    indiceDestino = destino;
}

void enlace::setOrigenInferior(const QPointF* punto) {
    puntoOrigenInf = punto;
}

void enlace::setDestinoInferior(const QPointF* punto) {
    puntoDestinoInf = punto;
}

// recirculacion sends componerDibujo to the orange external recirculation route. retornoFangos
// adds the sludge line, which also needs all six points from setPuntosFangos.
void enlace::setRecirculacion(bool recirculacion, bool retornoFangos) {
    esRecPrinc = recirculacion;
    conRetFangos = retornoFangos;
}

void enlace::setPuntosFangos(const QPointF* espesadorIzq, const QPointF* deshidratadorIzq,
                             const QPointF* espesadorSup, const QPointF* espesadorInf,
                             const QPointF* deshidratadorSup, const QPointF* deshidratadorInf) {
    puntosFangos[0] = espesadorIzq;
    puntosFangos[1] = deshidratadorIzq;
    puntosFangos[2] = espesadorSup;
    puntosFangos[3] = espesadorInf;
    puntosFangos[4] = deshidratadorSup;
    puntosFangos[5] = deshidratadorInf;
}

// Each lane places the route one more separacionFangos away from the origin zone, so routes with
// different lanes do not overlap.
void enlace::setCarril(int c) {
    carril = c;
}

void enlace::setDatosCaudal(const matriz* caudalesInstante, const double* qrecInstante,
                            const double* qpurgInstante, const matriz* fraccInstante) {
    // Null sources become a default matrix or 0, which the guarded readers then treat as zero
    // flow.
    copiaCaudales = caudalesInstante ? *caudalesInstante : matriz();
    copiaQrec = qrecInstante ? *qrecInstante : 0;
    copiaQpurg = qpurgInstante ? *qpurgInstante : 0;
    copiaFraccCaudalFangos = fraccInstante ? *fraccInstante : matriz();
    // From here on these four pointers aim at the item's own members, so the model pointers given
    // to the constructor for these values are no longer read.
    caudales = &copiaCaudales;
    qrec = &copiaQrec;
    qpurg = &copiaQpurg;
    fraccCaudalFangos = &copiaFraccCaudalFangos;
}

// A null reparto brings the item back to column 2 of the link table.
void enlace::setRepartoInstante(const matriz* reparto) {
    conReparto = reparto != nullptr;
    copiaReparto = reparto ? *reparto : matriz();
}

double enlace::fraccionEnlace(int fila) const {
    // The snapshot column is read at the same row the table would be, which componerDibujo passes
    // as indice + 1. A row outside the column reads as 0.
    if (conReparto)
        return fila >= 0 && fila < copiaReparto.rows() ? copiaReparto(fila, 0) : 0;
    return tabla(fila, 2);
}

double enlace::tabla(int fila, int columna) const {
    if (!tablaEnlaces || fila < 0 || fila >= tablaEnlaces->rows() || columna < 0 ||
        columna >= tablaEnlaces->cols())
        return 0;
    return (*tablaEnlaces)(fila, columna);
}

double enlace::caudalUnidad(int unidad) const {
    // Column 0 holds the unit's flow. The labels multiply it by segundosDia to show m3/día.
    if (!caudales || unidad < 0 || unidad >= caudales->rows() || caudales->cols() < 1)
        return 0;
    return (*caudales)(unidad, 0);
}

double enlace::fraccionFangos(int unidad) const {
    if (!fraccCaudalFangos || unidad < 0 || unidad >= fraccCaudalFangos->rows() ||
        fraccCaudalFangos->cols() < 1)
        return 0;
    return (*fraccCaudalFangos)(unidad, 0);
}

int enlace::numeroUnidades() const {
    return vol ? static_cast<int>(vol->rows()) : 0;
}

int enlace::numeroLineas() const {
    return nzonasLinea ? static_cast<int>(nzonasLinea->rows()) : 0;
}

int enlace::zonasHastaLinea(int linea) const {
    int suma = 0;
    for (int i = 0; i <= linea && i < numeroLineas(); ++i)
        suma += static_cast<int>((*nzonasLinea)(i, 0));
    return suma;
}

int enlace::lineaDeUnidad(int unidad) const {
    int suma = 0;
    for (int i = 0; i < numeroLineas(); ++i) {
        suma += static_cast<int>((*nzonasLinea)(i, 0));
        if (suma > unidad - 1)
            return i;
    }
    return 0;
}

QPolygonF enlace::puntaFlecha(const QPointF& p, int direccion) const {
    return poligonoPunta(p, anchoPunta, largoPunta, direccion);
}

// Until both end points are set, the item claims no area. Otherwise the box between the ends grows
// by 300 px to the left and top and by 600300 px to the right and bottom, which encloses the lane
// runs and labels that leave that box.
QRectF enlace::boundingRect() const {
    if (!puntoOrigen || !puntoDestino)
        return QRectF();
    const QRectF r = QRectF(*puntoOrigen, *puntoDestino).normalized();
    const double margen = 10 * elevacionEtiqueta;
    const double crecimiento = 20000 * elevacionEtiqueta + margen;
    return QRectF(r.x() - margen, r.y() - margen, r.width() + crecimiento,
                  r.height() + crecimiento);
}

// The drawing is composed anew on every paint, so it always reflects the current points and flows.
void enlace::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    lineaOrigen = lineaDeUnidad(indiceOrigen);
    lineaDestino = lineaDeUnidad(indiceDestino);
    pintarDibujo(painter, componerDibujo());
}

// The branches are tried in order and the first match wins: external recirculation, links leaving
// the distributor (unit 0), the last zone of a line into the clarifier, the next zone of the same
// line, links leaving the clarifier (not drawn), returns to the distributor, and the lane route
// for everything else.
dibujoEsquema enlace::componerDibujo() const {
    dibujoEsquema d;
    if (!puntoOrigen || !puntoDestino || !vol || !nzonasLinea || !nUnidadesFangos)
        return d;
    if (esRecPrinc) {
        componerRecirculacion(d);
        return d;
    }

    const int O = indiceOrigen;
    const int D = indiceDestino;
    const int n = numeroUnidades();
    // S is the unit labelled Decant.; the last *nUnidadesFangos units follow it. Example: 8 units
    // with 2 sludge units put it at index 5.
    const int S = n - *nUnidadesFangos - 1;
    const int lOrigen = lineaDeUnidad(O);
    const int lDestino = lineaDeUnidad(D);
    const QPointF po = *puntoOrigen;
    const QPointF pd = *puntoDestino;
    const int lfs = *largoFlechaSalida;
    // Label flow = link fraction × origin flow × segundosDia. Example: a fraction of 0.5 and an
    // origin flow of 0.1 give 0.05 × segundosDia m3/día.
    const QString Q = caudalTexto(fraccionEnlace(indice + 1) * caudalUnidad(O) * segundosDia);
    const QColor azul = colorAzul();

    if (O == 0) {
        if (D == S) {
            // Línea sin zonas: el distribuidor alimenta directamente el decantador.
            const double Y = (*pasoY) * indice;
            const QVector<QLineF> s = anadirPoligonal(
                d,
                {po, QPointF(po.x() + 2 * lfs, po.y()), QPointF(po.x() + 2 * lfs, Y),
                 QPointF(pd.x() - lfs, Y), QPointF(pd.x() - lfs, pd.y()), pd},
                azul);
            // s[2] is the horizontal run at height Y; the rightward arrow and the label sit on it.
            anadirPunta(d, en(s[2], 0.5), 1, azul, 1);
            d.textos << textoDibujo{cajaEtiqueta(s[2]), "Distr.>Decant.\n" + Q};
        } else {
            // Alimentación de una línea.
            QVector<QLineF> s;
            // The comparison is exact. A destination at the same height gets one straight segment;
            // any other height gets a detour that turns 2 × largoFlechaSalida to the right of the
            // distributor.
            if (po.y() == pd.y())
                s = anadirPoligonal(d, {po, pd}, azul);
            else
                s = anadirPoligonal(
                    d,
                    {po, QPointF(po.x() + 2 * lfs, po.y()), QPointF(po.x() + 2 * lfs, pd.y()), pd},
                    azul);
            // In both shapes s.last() is the horizontal segment that enters the destination.
            anadirPunta(d, en(s.last(), 0.5), 1, azul, 1);
            d.textos << textoDibujo{cajaEtiqueta(s.last()), QString("Distr.>%1\n").arg(D) + Q};
        }
        return d;
    }

    // zonasHastaLinea(lOrigen) is the last zone of the origin's line, so only that zone takes this
    // short route to S. Other zones going to S fall through to the later branches.
    if (O == zonasHastaLinea(lOrigen) && D == S) {
        // Última zona de una línea hacia el decantador.
        QVector<QLineF> s;
        if (po.y() == pd.y())
            s = anadirPoligonal(d, {po, pd}, azul);
        else
            s = anadirPoligonal(
                d, {po, QPointF(pd.x() - lfs, po.y()), QPointF(pd.x() - lfs, pd.y()), pd}, azul);
        // The arrow marks the first segment, the one that leaves the zone.
        anadirPunta(d, en(s.first(), 0.5), 1, azul, 1);
        d.textos << textoDibujo{cajaEtiqueta(s.first()), QString("%1>Decant.\n").arg(O) + Q};
        return d;
    }

    // Both the index and the line must match. The last zone of one line and the first zone of the
    // next have consecutive indices, but they fall through to the lane route.
    if (D == O + 1 && lDestino == lOrigen) {
        // Zona siguiente de la misma línea.
        const QVector<QLineF> s = anadirPoligonal(d, {po, pd}, azul);
        anadirPunta(d, en(s[0], 0.5), 1, azul, 1);
        d.textos << textoDibujo{cajaEtiqueta(s[0]), QString("%1>%2\n").arg(O).arg(D) + Q};
        return d;
    }

    if (O == S)
        return d; // Los enlaces de la tabla que salen del decantador no se dibujan.

    if (D == 0)
        componerRetornoCabecera(d, Q);
    else
        componerCarril(d, Q);
    return d;
}

// Añade los tramos que unen los puntos en orden y devuelve los tramos creados.
QVector<QLineF> enlace::anadirPoligonal(dibujoEsquema& d, const QVector<QPointF>& puntos,
                                        const QColor& color) {
    // N points give N − 1 segments of width 2, returned in order so callers can index them (s[2]
    // is the third). Fewer than two points add nothing.
    QVector<QLineF> tramos;
    for (int i = 0; i + 1 < puntos.size(); ++i) {
        tramos << QLineF(puntos[i], puntos[i + 1]);
        d.tramos << tramoDibujo{tramos.last(), color, 2};
    }
    return tramos;
}

void enlace::anadirPunta(dibujoEsquema& d, const QPointF& p, int direccion, const QColor& contorno,
                         int anchoContorno) const {
    // The fill is always blue whatever the outline, so cyan routes get blue-filled arrowheads.
    d.puntas << puntaDibujo{puntaFlecha(p, direccion), contorno, colorAzul(), anchoContorno,
                            direccion};
}

void enlace::componerRetornoCabecera(dibujoEsquema& d, const QString& Q) const {
    const int O = indiceOrigen;
    const QPointF po = *puntoOrigen;
    const QPointF pd = *puntoDestino;
    const int lfs = *largoFlechaSalida;
    const int tz = *tamZona;
    const int sf = *separacionFangos;
    const QColor cian = colorCian();
    // Retorno a cabecera: por encima de la línea si el distribuidor está a su altura o más
    // abajo, por debajo si está más arriba.
    if (!puntoDestinoInf)
        return;
    // The return ends at the destination's lower point; without that point the function returns
    // before this line and nothing is drawn.
    const QPointF pdi = *puntoDestinoInf;
    const int te = *tamEspecial;
    double Ly;
    QPointF fin;
    double alturaEtiqueta;
    // When the distributor is at the zone's height or lower, the route runs above the zone and
    // stops a quarter of tamEspecial above the lower point. Otherwise it runs below the zone and
    // ends on that point.
    if (pd.y() >= po.y()) {
        // Example: po.y = 200, tamZona = 60, separacionFangos = 15 and lane 0 give Ly = 155; lane
        // 1 gives 140. tz / 2 is an integer division.
        Ly = std::trunc(po.y() - tz / 2 - (carril + 1) * sf);
        fin = QPointF(pdi.x(), pdi.y() - 0.25 * te);
        alturaEtiqueta = Ly - elevacionEtiqueta;
    } else {
        Ly = std::trunc(po.y() + tz / 2 + (carril + 1) * sf);
        fin = pdi;
        alturaEtiqueta = Ly + caidaEtiqueta;
    }
    const QVector<QLineF> s =
        anadirPoligonal(d,
                        {po, QPointF(po.x() + 2 * lfs, po.y()), QPointF(po.x() + 2 * lfs, Ly),
                         QPointF(pdi.x(), Ly), fin},
                        cian);
    QString texto;
    // A destination to the right keeps a rightward arrow and the "O>Distr." label. A destination
    // to the left gets a leftward arrow and the internal recirculation label.
    if (pd.x() > po.x()) {
        anadirPunta(d, en(s[2], 0.5), 1, cian, 2);
        texto = QString("%1>Distr.\n").arg(O);
    } else {
        anadirPunta(d, en(s[2], 0.5), 3, cian, 2);
        texto = "Rec. Interna\n";
    }
    // The label box starts 85 px left of the start of the lane run.
    d.textos << textoDibujo{
        QRectF(s[2].p1().x() - desplazamientoEtiqueta, alturaEtiqueta, ladoEtiqueta, ladoEtiqueta),
        texto + Q};
}

void enlace::componerCarril(dibujoEsquema& d, const QString& Q) const {
    const int n = numeroUnidades();
    const int S = n - *nUnidadesFangos - 1;
    const int O = indiceOrigen;
    const int D = indiceDestino;
    const QPointF po = *puntoOrigen;
    const QPointF pd = *puntoDestino;
    const int lfs = *largoFlechaSalida;
    const int tz = *tamZona;
    const int sf = *separacionFangos;
    const QColor cian = colorCian();
    // Recorrido por un carril: recirculación interna o enlace que salta unidades o cambia de
    // línea. Por debajo si el destino está más abajo, por encima en otro caso.
    double Ly;
    double alturaEtiqueta;
    // Only a strictly lower destination routes below the zone; equal heights go above.
    if (pd.y() > po.y()) {
        Ly = std::trunc(po.y() + tz / 2 + (carril + 1) * sf);
        alturaEtiqueta = Ly + caidaEtiqueta;
    } else {
        Ly = std::trunc(po.y() - tz / 2 - (carril + 1) * sf);
        alturaEtiqueta = Ly - elevacionEtiqueta;
    }
    // Six points make five segments: out 2 × largoFlechaSalida to the right, to the lane, along
    // it, to the destination's height at largoFlechaSalida before it, and in. s[2] is the lane
    // run.
    const QVector<QLineF> s =
        anadirPoligonal(d,
                        {po, QPointF(po.x() + 2 * lfs, po.y()), QPointF(po.x() + 2 * lfs, Ly),
                         QPointF(pd.x() - lfs, Ly), QPointF(pd.x() - lfs, pd.y()), pd},
                        cian);
    QString texto;
    double izquierda;
    if (pd.x() > po.x()) {
        anadirPunta(d, en(s[2], 0.5), 1, cian, 2);
        // Rightward labels start 41 px right of the start of the lane run (85 − 88 / 2).
        izquierda = s[2].p1().x() + desplazamientoEtiqueta - ladoEtiqueta / 2;
        // Destinations at S or past it, including the sludge units, are labelled Decant.
        texto = D < S ? QString("%1>%2\n").arg(O).arg(D) : QString("%1>Decant.\n").arg(O);
    } else {
        anadirPunta(d, en(s[2], 0.5), 3, cian, 2);
        izquierda = s[2].p1().x() - desplazamientoEtiqueta;
        // QString::arg fills %1 with O and %2 with D, so the label reads D<O, e.g. "2<5" for a
        // link from 5 back to 2.
        texto = QString("%2<%1\n").arg(O).arg(D);
    }
    d.textos << textoDibujo{QRectF(izquierda, alturaEtiqueta, ladoEtiqueta, ladoEtiqueta),
                            texto + Q};
}

// Draws the external recirculation in orange: from the origin's lower point to height Y, across to
// the destination's lower point and into it. It then adds either the sludge line or a single purge
// drop. Nothing is drawn unless both lower points are set.
void enlace::componerRecirculacion(dibujoEsquema& d) const {
    if (!puntoOrigenInf || !puntoDestinoInf)
        return;
    const int n = numeroUnidades();
    const int L = numeroLineas();
    const int tz = *tamZona;
    const int sf = *separacionFangos;
    const int py = *pasoY;
    const int lfs = *largoFlechaSalida;
    const QPointF poi = *puntoOrigenInf;
    const QPointF pdi = *puntoDestinoInf;
    const QPointF pd = *puntoDestino;
    const QColor naranja = colorNaranja();
    const QColor relleno = colorNaranjaRelleno();

    // Altura del espesador en el esquema; el recorrido queda (1.75 - carril) separaciones por
    // encima de ella.
    const double alturaEspesador =
        std::trunc(static_cast<double>(static_cast<long long>(L - 1) * py / 2) + tz / 2 + 2 * sf +
                   (L - 0.5) * py * 0.5);
    // Example: 2 lines, pasoY = 100, tamZona = 60 and separacionFangos = 15 give 50 + 30 + 30 + 75
    // = 185, and lane 0 gives Y = trunc(185 − 26.25) = 158. Each higher lane brings Y one
    // separation closer to that height. The first two terms use integer division.
    const double Y = std::trunc(alturaEspesador - (1.75 - carril) * sf);

    // Helpers that add an orange segment or an orange arrowhead with the darker fill. tramo
    // returns the segment so that points along it can be taken.
    auto tramo = [&d, &naranja](const QPointF& a, const QPointF& b) {
        d.tramos << tramoDibujo{QLineF(a, b), naranja, 2};
        return QLineF(a, b);
    };
    auto punta = [this, &d, &naranja, &relleno](const QPointF& p, int direccion) {
        d.puntas << puntaDibujo{puntaFlecha(p, direccion), naranja, relleno, 1, direccion};
    };

    tramo(poi, QPointF(poi.x(), Y));
    const QLineF s2 = tramo(QPointF(poi.x(), Y), QPointF(pdi.x(), Y));
    tramo(QPointF(pdi.x(), Y), pdi);

    bool puntosCompletos = true;
    // The sludge line needs all six points from setPuntosFangos. If any one is missing, the simple
    // purge drop is drawn instead.
    for (const QPointF* p : puntosFangos)
        puntosCompletos = puntosCompletos && p;

    if (conRetFangos && puntosCompletos) {
        const QPointF P0 = *puntosFangos[0], P1 = *puntosFangos[1], P2 = *puntosFangos[2],
                      P3 = *puntosFangos[3], P4 = *puntosFangos[4], P5 = *puntosFangos[5];
        // Both return lines reach a vertical placed largoFlechaSalida left of the destination
        // point, which then enters that point horizontally.
        const double xRetorno = pd.x() - lfs;
        // s4 drops from the recirculation run into the thickener top, s5 joins the thickener
        // bottom to the dehydrator top, and s6 leaves the dehydrator downward.
        const QLineF s4 = tramo(QPointF(P2.x(), Y), P2);
        const QLineF s5 = tramo(P3, P4);
        const QLineF s6 = tramo(P5, QPointF(P5.x(), P5.y() + largoTramoSalida));
        // The dehydrator return from P1 climbs to P0's height and joins the thickener return's
        // vertical.
        tramo(P0, QPointF(xRetorno, P0.y()));
        tramo(QPointF(xRetorno, P0.y()), QPointF(xRetorno, pd.y()));
        tramo(P1, QPointF(xRetorno, P1.y()));
        tramo(QPointF(xRetorno, P1.y()), QPointF(xRetorno, P0.y()));
        tramo(QPointF(xRetorno, pd.y()), pd);
        punta(en(s4, 0.89), 4);
        punta(en(s5, 0.84), 4);
        punta(s6.p2(), 4);
        // Both leftward return arrows take the x of the point at 90% of the recirculation run, so
        // they line up with its arrow.
        const double xRetornos = en(s2, 0.9).x();
        punta(QPointF(xRetornos, P0.y()), 3);
        punta(QPointF(xRetornos, P1.y()), 3);
        // The dehydrator's flow is split by its sludge fraction f: f × flow is labelled as drained
        // returns and (1 − f) × flow as dewatered sludge. For example, f = 0.9 of a flow of 10
        // gives 9 and 1.
        const double drenado = caudalUnidad(unidadesDe(n).deshidratador);
        d.textos
            << textoDibujo{QRectF(en(s4, 0.1).x() + 5, en(s4, 0.1).y(), anchoEtiquetaAncha,
                                  ladoEtiqueta),
                           "Purga fangos secundarios\n" + caudalTexto(*qpurg * segundosDia)}
            << textoDibujo{QRectF(xRetornos + 3, P0.y() + 2, anchoEtiquetaAncha, ladoEtiqueta),
                           "Retornos clarificados\n" +
                               caudalTexto(caudalUnidad(unidadesDe(n).clarificado) * segundosDia)}
            << textoDibujo{QRectF(xRetornos + 3, P1.y() + 2, anchoEtiquetaAncha, ladoEtiqueta),
                           "Retornos escurridos\n" +
                               caudalTexto(drenado * fraccionFangos(unidadesDe(n).deshidratador) *
                                           segundosDia)}
            << textoDibujo{
                   QRectF(en(s6, 0.1).x() + 5, en(s6, 0.1).y(), anchoEtiquetaAncha, ladoEtiqueta),
                   "Fango deshidratado\n" +
                       caudalTexto((1 - fraccionFangos(unidadesDe(n).deshidratador)) * drenado *
                                   segundosDia)};
    } else {
        // Without the sludge line, the purge leaves from the middle of the run and drops
        // largoTramoSalida pixels.
        const QPointF m = en(s2, 0.5);
        const QLineF s4 = tramo(m, QPointF(m.x(), m.y() + largoTramoSalida));
        punta(s4.p2(), 4);
        d.textos << textoDibujo{QRectF(m.x() + 5, m.y() + 3, ladoEtiqueta, ladoEtiqueta),
                                "Caudal purgado\n" + caudalTexto(*qpurg * segundosDia)};
    }
    // Arrows at 10% and 90% of the run always point left, whichever way the run was drawn.
    punta(en(s2, 0.9), 3);
    punta(en(s2, 0.1), 3);
    // The label shows recirculation minus purge: qrec = 0.02 and qpurg = 0.005 give 0.015 ×
    // segundosDia.
    d.textos << textoDibujo{
        QRectF(en(s2, 0.9).x() + 3, en(s2, 0.9).y() + 2, anchoEtiquetaAncha, ladoEtiqueta),
        "Recirculación externa\n" + caudalTexto((*qrec - *qpurg) * segundosDia)};
}
