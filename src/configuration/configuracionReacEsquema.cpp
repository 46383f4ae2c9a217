// Esquema de la planta que construye la ventana de configuración: unidades, enlaces, carriles
// de los enlaces largos, rectángulo de la escena y etiquetas de influente y efluente.
#include "configuracionReac.h"
#include "ui_configuracionReac.h"
#include "configuracionReacComun.h"

#include "enlace.h"
#include "zona.h"

#include <QGraphicsTextItem>
#include <cmath>

using namespace apoyoConfiguracion;

// Keeps two lane counters per line, one for the band above it (index 2l) and one for the band
// below it (2l+1), all set to zero. Three lines give 6 counters. With no lines, one counter is
// kept so that reading the first and last band stays in range.
void configuracionReac::reiniciarEnlLargosLinea() {
    const int nLineas = p.nzonasLinea ? static_cast<int>(p.nzonasLinea->rows()) : 0;
    enlLargosLinea = vectorEntero::Zero(qMax(1, 2 * nLineas));
    nDesplazamientos = 0;
}

// Records one more long link in band `linea` and regrows the scene. The two bands between lines l
// and l+1 (2l+1 and 2l+2) are summed, and once they hold more than 3 lanes, the lower line and
// everything after it move down. Example: bands 3 and 4 hold 2 and 1; band 3 rises to 3, the sum
// is 4, and desplazarLineas(2) runs.
void configuracionReac::enLargoIntermedio(int linea) {
    // A band index outside the counters changes nothing.
    if (linea < 0 || linea >= enlLargosLinea.size())
        return;
    enlLargosLinea(linea) += 1;
    ajustarEscena();
    const int ultimo = 2 * static_cast<int>(p.nzonasLinea->rows()) - 1;
    const int b = linea % 2;
    if (0 < linea && linea < ultimo) {
        const int s = enlLargosLinea(linea + b) + enlLargosLinea(linea + b - 1);
        if (s > 3)
            desplazarLineas(b + linea / 2);
    } else if (linea == ultimo && *p.recPrinc) {
        desplazarLineas(b + linea / 2);
        nDesplazamientos -= 1;
    }
}

void configuracionReac::desplazarLineas(int linea) {
    // primera is the index of the first zone of line `linea`, since unit 0 comes first and then
    // the lines' zones in order. Lines [2,3] with linea 1 give 1 + 2 = 3.
    int primera = 1;
    for (int i = 0; i < linea && i < p.nzonasLinea->rows(); ++i)
        primera += static_cast<int>((*p.nzonasLinea)(i, 0));
    nDesplazamientos += 1;
    const int decantador = unidadesDe(*p.nUnidades).decantador;
    for (int i = primera; i < listaZonas.size(); ++i) {
        // The decantador stays at the vertical centre and does not move.
        if (i == decantador)
            continue;
        // Both elements of each pair move, so the main scheme and the results scheme keep the same
        // layout.
        for (zona* z : {listaZonas[i], listaZonasEsquema[i]}) {
            z->moveBy(0, separacionFangos);
            z->setTipo(z->getTipo());
        }
    }
}

int configuracionReac::lineaDeZona(int numeroZona) const {
    return lineaDeZonaPlanta(*p.nzonasLinea, numeroZona);
}

void configuracionReac::calcularMaxZonasLinea() {
    maxZonasLinea = 0;
    // maxZonasLinea sets how many grid columns lie between unit 0 and the decantador; it is 0 when
    // there are no lines.
    if (p.nzonasLinea && p.nzonasLinea->rows() > 0)
        maxZonasLinea = static_cast<int>(p.nzonasLinea->maxCoeff());
}

// ---------------------------------------------------------------------------------------------
// Caudales y esquema

void configuracionReac::balanceCaudalesConfiguracion() {
    if (!modeloCargado())
        return;
    const int n = static_cast<int>(p.vol->rows());
    *p.caudales = matriz::Zero(n, 1);
    resolverBalanceCaudales(*p.tablaEnlaces, n, nUnidadesFangos, *p.qtrat, *p.qrec, *p.qpurg,
                            *p.fraccCaudalFangos, *p.recPrinc, *p.retFangos, *p.matrizCaudales,
                            *p.terminoCaudales, *p.caudales, *p.caudalEfluente);
    // El esquema dibuja con un guion los caudales que no son finitos: se dice por qué.
    if (!p.caudales->allFinite() || !std::isfinite(*p.caudalEfluente))
        mostrarMensaje("Con el reparto actual el balance de caudales no tiene solución finita (un "
                       "circuito de enlaces devuelve toda su salida o más): el esquema muestra "
                       "esos caudales con un guion.",
                       5000);
}

void configuracionReac::borrarElementosNoEntregados() {
    if (elementosEntregados)
        return;
    // Los primeros de cada pareja siguen en la escena de la ventana, que los borra; los segundos
    // no están en ninguna escena y sólo esta ventana los conoce.
    for (zona* z : qAsConst(listaZonasEsquema))
        if (!z->scene())
            delete z;
    for (enlace* e : qAsConst(listaEnlacesEsquema))
        if (!e->scene())
            delete e;
    for (zona* z : qAsConst(listaZonas))
        if (!z->scene())
            delete z;
    for (enlace* e : qAsConst(listaEnlaces))
        if (!e->scene())
            delete e;
    listaZonas.clear();
    listaEnlaces.clear();
    listaZonasEsquema.clear();
    listaEnlacesEsquema.clear();
    elementosEntregados = true;
}

void configuracionReac::actualizarEtiquetasEsquema() {
    if (!modeloCargado())
        return;
    // This must run before escena->clear(). It tells the two kinds of item apart by whether they
    // are still in a scene, and clear() deletes the first element of each pair.
    borrarElementosNoEntregados();
    escena->clear();
    etiqueta = nullptr;
    listaZonas.clear();
    listaEnlaces.clear();
    listaZonasEsquema.clear();
    listaEnlacesEsquema.clear();
    // From here the new elements belong to this window until entregarElementosEsquema hands them
    // over.
    elementosEntregados = false;

    calcularMaxZonasLinea();
    reiniciarEnlLargosLinea();

    const int n = static_cast<int>(p.vol->rows());
    // Units 0 up to espesado are built in index order, so listaZonas[u] is unit u. Units from
    // clarificado on exist only when retFangos is set. Zones come before links because links look
    // up their ends in listaZonas.
    for (int u = 0; u <= unidadesDe(n).espesado; ++u)
        if (u < unidadesDe(n).clarificado || *p.retFangos)
            construirZonas(u);
    const int R = static_cast<int>(p.tablaEnlaces->rows());
    // Rows 1 to R-4 of the link table (row a+1) become ordinary links, a = R-4 draws nothing, and
    // a = R-3 draws the external recirculation. For example, R = 7 gives rows 1 to 3, with the
    // recirculation at a = 4.
    for (int a = 0; a <= R - 3; ++a)
        construirEnlaces(a);
    // Called once more so the rectangle is right even when no long link triggered a resize.
    ajustarEscena();

    if (listaZonas.isEmpty())
        return;
    const QPointF mezclador = *listaZonas[0]->getPuntoIzq();
    QGraphicsTextItem* influente =
        escena->addText("Influente: " + numeroCaudalEsquema(*p.qtrat * segundosDia) + " m3/día");
    influente->setPos(mezclador.x() - 3 * largoFlechaEntrada, mezclador.y() - largoFlechaSalida);

    const int decantador = unidadesDe(n).decantador;
    // The effluent is the decantador's flow minus what returns to the head: 1.2 out with qrec 0.2
    // shows 1.0, times segundosDia for m3/day.
    const double qRetorno = *p.recPrinc ? *p.qrec : 0;
    const double qDecantador =
        decantador >= 0 && decantador < p.caudales->rows() ? (*p.caudales)(decantador, 0) : 0;
    etiqueta = escena->addText(
        "Efluente: " + numeroCaudalEsquema((qDecantador - qRetorno) * segundosDia) + " m3/día");
    // If the decantador has no element, the label keeps the position from the previous build.
    if (decantador >= 0 && decantador < listaZonas.size()) {
        const QPointF salida = *listaZonas[decantador]->getPuntoDer();
        posEtiquetaEfluente =
            QPointF(salida.x() + largoFlechaEntrada, salida.y() - largoFlechaSalida);
    }
    etiqueta->setPos(posEtiquetaEfluente);
}

int configuracionReac::tipoDibujo(int u) const {
    const unidadesFinales f = unidadesDe(static_cast<int>(p.vol->rows()));
    // The checks run in this order, so unit 0 is always drawn as the distributor.
    if (u == 0)
        return dibujoDistribuidor;
    if (u == f.decantador)
        return dibujoDecantador;
    if (u == f.clarificado)
        return dibujoEspesador;
    if (u == f.espesado)
        return dibujoDeshidratador;
    return dibujoZona;
}

QPointF configuracionReac::posicionRejilla(int u) const {
    const int n = static_cast<int>(p.vol->rows());
    const int L = static_cast<int>(p.nzonasLinea->rows());
    const int M = maxZonasLinea;
    // centro is the vertical middle of the lines, and both unit 0 and the decantador sit there.
    // With 3 lines and pasoY 245 it is 245.
    const long long centro = static_cast<long long>(L - 1) * pasoY / 2;
    const int alturaFangos = tamZona / 2 + 2 * separacionFangos;
    if (u == 0)
        return QPointF(0, centro);
    if (u == unidadesDe(n).decantador)
        return QPointF((M + 1) * pasoX, centro);
    // The sludge units are centred horizontally below the lines. With the defaults, 3 lines and M
    // = 4, clarificado lands at (637, 656) and espesado at (637, 717).
    if (u == unidadesDe(n).clarificado)
        return QPointF((M + 1) * pasoX / 2,
                       std::trunc(centro + alturaFangos + (L - 0.5) * pasoY * 0.5));
    if (u == unidadesDe(n).espesado)
        return QPointF((M + 1) * pasoX / 2, centro + alturaFangos + L * pasoY / 2);
    // An ordinary zone goes in column k of its own line and row l. With lines [2,3], unit 4 has l
    // = 1 and k = 1, which puts it at (510, 245).
    const int l = lineaDeZona(u);
    int anteriores = 0;
    for (int i = 0; i < l; ++i)
        anteriores += static_cast<int>((*p.nzonasLinea)(i, 0));
    const int k = u - 1 - anteriores;
    return QPointF((k + 1) * pasoX, l * pasoY);
}

void configuracionReac::construirZonas(int u) {
    // Each unit gets a pair of elements. The first goes into this window's scene; the second stays
    // outside any scene for the results scheme. Both get the same index, position and type.
    zona* principal = new zona(&tamZona, &tamEspecial, &largoFlechaSalida, &largoFlechaEntrada);
    zona* esquema = new zona(&tamZona, &tamEspecial, &largoFlechaSalida, &largoFlechaEntrada);
    listaZonas << principal;
    listaZonasEsquema << esquema;
    escena->addItem(principal);

    const QPointF posicion = posicionRejilla(u);
    const int tipo = tipoDibujo(u);
    for (zona* z : {principal, esquema}) {
        z->setIndice(u);
        z->setPos(posicion);
        z->setTipo(tipo);
    }

    // Only the first element of the pair gets a text. A unit past tipoCsg gets mode -1, for which
    // textoZona returns an empty text.
    if (tipo == 1) {
        const double volumen = u < p.vol->rows() ? (*p.vol)(u, 0) : 0;
        const double aireacion = u < p.csg->rows() ? (*p.csg)(u, 0) : 0;
        const int modo = u < p.tipoCsg->rows() ? (*p.tipoCsg)(u) : -1;
        principal->setTexto(textoZona(u, volumen, aireacion, modo));
    } else if (tipo == 4) {
        principal->setTexto("   Espesador");
    } else if (tipo == 5) {
        principal->setTexto(" Deshidratador");
    }

    // An index past fraccionSalida or caudales falls back to 0.
    const double fraccion = u < p.fraccionSalida->rows() ? (*p.fraccionSalida)(u, 0) : 0;
    const double caudal = u < p.caudales->rows() ? (*p.caudales)(u, 0) : 0;
    for (zona* z : {principal, esquema}) {
        z->setFraccionSalida(fraccion);
        z->setCaudal(caudal);
    }
}

void configuracionReac::construirEnlaces(int a) {
    const int R = static_cast<int>(p.tablaEnlaces->rows());
    const int n = static_cast<int>(p.vol->rows());
    const int S = unidadesDe(n).decantador;
    // Every link receives pointers to the model matrices and layout sizes, not their values.
    auto nuevoEnlace = [this]() {
        return new enlace(p.nzonasLinea, p.vol, p.tablaEnlaces, p.caudales, p.fraccCaudalFangos,
                          &tamZona, &tamEspecial, &largoFlechaSalida, &pasoY, &separacionFangos,
                          p.qrec, p.qpurg, &nUnidadesFangos);
    };

    if (a < R - 4) {
        const int r = a + 1;
        // The table stores 1-based unit numbers; subtracting 1 gives the listaZonas index.
        const int o = static_cast<int>((*p.tablaEnlaces)(r, 0) - 1);
        const int d = static_cast<int>((*p.tablaEnlaces)(r, 1) - 1);
        // Un enlace a una unidad sin elemento (fuera del esquema) no se puede dibujar.
        if (o < 0 || d < 0 || o >= listaZonas.size() || d >= listaZonas.size())
            return;
        enlace* principal = nuevoEnlace();
        enlace* esquema = nuevoEnlace();
        listaEnlaces << principal;
        escena->addItem(principal);
        listaEnlacesEsquema << esquema;
        // Cada enlace se sujeta a las unidades de su misma escena.
        const QList<zona*>* zonas[2] = {&listaZonas, &listaZonasEsquema};
        enlace* enlaces[2] = {principal, esquema};
        for (int i = 0; i < 2; ++i) {
            const zona* origen = (*zonas[i])[o];
            const zona* destino = (*zonas[i])[d];
            enlaces[i]->setIndice(a);
            enlaces[i]->setOrigen(origen->getPuntoDer(), o);
            enlaces[i]->setDestino(destino->getPuntoIzq(), d);
            enlaces[i]->setOrigenInferior(origen->getPuntoInf());
            enlaces[i]->setDestinoInferior(destino->getPuntoInf());
            enlaces[i]->setRecirculacion(false, false);
        }

        // Carril de los enlaces largos.
        const int lo = lineaDeZona(o);
        int finLinea = 0;
        for (int i = 0; i <= lo && i < p.nzonasLinea->rows(); ++i)
            finLinea += static_cast<int>((*p.nzonasLinea)(i, 0));
        // Short links need no lane: those from unit 0, from a line's last zone to the decantador,
        // to the next zone of the same line, and from the decantador. Every other link runs in a
        // band above or below the origin's line.
        if (o == 0 || (o == finLinea && d == S) || (d == o + 1 && lineaDeZona(d) == lo) || o == S)
            return;
        const double yDestino = listaZonas[d]->getPuntoIzq()->y();
        const double yOrigen = listaZonas[o]->getPuntoDer()->y();
        // A destination lower on screen than the origin puts the link in the band below. For a
        // link into unit 0 the test is reversed, so a unit 0 placed higher counts as below.
        const bool debajo = (d == 0 && yDestino < yOrigen) || (d != 0 && yDestino > yOrigen);
        const int banda = debajo ? 2 * lo + 1 : 2 * lo;
        // enLargoIntermedio may move lines before the lane is read. The lane is the band's count
        // minus one, so the first long link in a band gets lane 0.
        enLargoIntermedio(banda);
        if (banda < enlLargosLinea.size()) {
            principal->setCarril(enlLargosLinea(banda) - 1);
            esquema->setCarril(enlLargosLinea(banda) - 1);
        }
    } else if (a == R - 3 && *p.recPrinc) {
        // The recirculation starts at the third element from the end when retFangos is set,
        // otherwise at the last one, and returns to unit 0.
        const int s = listaZonas.size() - (*p.retFangos ? 3 : 1);
        if (s < 0 || s >= listaZonas.size())
            return;
        enlace* principal = nuevoEnlace();
        enlace* esquema = nuevoEnlace();
        listaEnlaces << principal;
        escena->addItem(principal);
        principal->setIndice(a);
        listaEnlacesEsquema << esquema;
        const QList<zona*>* zonas[2] = {&listaZonas, &listaZonasEsquema};
        enlace* enlaces[2] = {principal, esquema};
        for (int i = 0; i < 2; ++i) {
            const QList<zona*>& z = *zonas[i];
            enlaces[i]->setOrigen(z[s]->getPuntoDer(), s);
            enlaces[i]->setDestino(z[0]->getPuntoIzq(), 0);
            enlaces[i]->setOrigenInferior(z[s]->getPuntoInf());
            enlaces[i]->setDestinoInferior(z[0]->getPuntoInf());
            enlaces[i]->setRecirculacion(true, *p.retFangos);
            // With the sludge line, the link also takes the left, top and bottom points of the
            // next two units.
            if (*p.retFangos && s + 2 < z.size())
                enlaces[i]->setPuntosFangos(z[s + 1]->getPuntoIzq(), z[s + 2]->getPuntoIzq(),
                                            z[s + 1]->getPuntoSup(), z[s + 1]->getPuntoInf(),
                                            z[s + 2]->getPuntoSup(), z[s + 2]->getPuntoInf());
            // Its lane lies past the lanes of the bottom band, plus one for each counted shift.
            enlaces[i]->setCarril(nDesplazamientos + enlLargosLinea(enlLargosLinea.size() - 1));
        }
    }
}

void configuracionReac::ajustarEscena() {
    if (!modeloCargado())
        return;
    const int L = static_cast<int>(p.nzonasLinea->rows());
    const int e0 = enlLargosLinea.size() > 0 ? enlLargosLinea(0) : 0;
    const int eUltimo = enlLargosLinea.size() > 0 ? enlLargosLinea(enlLargosLinea.size() - 1) : 0;
    // x leaves room left of unit 0 for the influent arrow and label, and y leaves room above the
    // first line for band 0's lanes. With the defaults, x is -195.
    const double x = -3 * largoFlechaEntrada - tamEspecial;
    const double y = -tamZona - e0 * separacionFangos - 3 * largoFlechaSalida;
    const double w =
        static_cast<int>(2.5 * tamEspecial + (maxZonasLinea + 1) * pasoX + 6 * largoFlechaEntrada);
    // The height grows with the lanes of the top and bottom bands and with the counted shifts. Two
    // lines with no lanes give 550, 620 with recirculation, and 725 with the sludge line as well.
    double h =
        L * pasoY + 3 * largoFlechaSalida + (eUltimo + e0 + nDesplazamientos) * separacionFangos;
    if (*p.recPrinc) {
        h += tamZona;
        if (*p.retFangos)
            h += 3 * separacionFangos;
    }
    ui->graphicsView->setSceneRect(x, y, w, h);
}

void configuracionReac::entregarElementosEsquema(QList<zona*>* zonas, QList<enlace*>* enlaces,
                                                 QList<zona*>* zonasEsquema,
                                                 QList<enlace*>* enlacesEsquema, QRectF* rect,
                                                 QPointF* posEfluente, int* flechaSalida,
                                                 int* flechaEntrada) {
    if (zonas)
        *zonas = listaZonas;
    if (enlaces)
        *enlaces = listaEnlaces;
    if (zonasEsquema)
        *zonasEsquema = listaZonasEsquema;
    if (enlacesEsquema)
        *enlacesEsquema = listaEnlacesEsquema;
    if (rect)
        *rect = ui->graphicsView->sceneRect();
    if (posEfluente)
        *posEfluente = posEtiquetaEfluente;
    if (flechaSalida)
        *flechaSalida = largoFlechaSalida;
    if (flechaEntrada)
        *flechaEntrada = largoFlechaEntrada;
    // Null outputs are skipped. Once the flag is set, borrarElementosNoEntregados leaves the
    // handed-over elements alone.
    elementosEntregados = true;
}
