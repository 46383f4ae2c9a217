// Dibujo del esquema de la planta en la ventana principal y en la de resultados.
#include "programaASM1.h"
#include "ui_programaASM1.h"

#include "configuracionReac.h"
#include "dibujoEsquema.h"
#include "enlace.h"
#include "nombreVariable.h"
#include "ventanaresultsesquema2.h"
#include "zona.h"

#include <QSet>

namespace {

// Borra los elementos de primer nivel de la escena que no forman parte del esquema nuevo. Si el
// esquema se vuelve a dibujar sin haberse reconstruido, sus elementos ya están en la escena y no
// deben borrarse.
void vaciarEscena(QGraphicsScene* escena, const QSet<QGraphicsItem*>& conservar) {
    if (!escena)
        return;
    const QList<QGraphicsItem*> elementos = escena->items();
    QList<QGraphicsItem*> borrar;
    for (QGraphicsItem* elemento : elementos)
        if (!elemento->parentItem() && !conservar.contains(elemento))
            borrar << elemento;
    for (QGraphicsItem* elemento : qAsConst(borrar))
        delete elemento;
}
} // namespace

void programaASM1::dibujarReactor() {
    // `caudales` son los vigentes: los de lo último aceptado o los que dejó la última ejecución.
    configuracionVentana->entregarElementosEsquema(
        &listaZonas, &listaEnlaces, &listaZonasEsquema, &listaEnlacesEsquema, &rectEscena,
        &posEtiquetaEfluente, &largoFlechaSalida, &largoFlechaEntrada);

    QGraphicsScene* escenaEsquema = esquemaVentana->getEscena();
    QSet<QGraphicsItem*> nuevos;
    for (zona* z : qAsConst(listaZonas))
        nuevos << z;
    for (zona* z : qAsConst(listaZonasEsquema))
        nuevos << z;
    for (enlace* e : qAsConst(listaEnlaces))
        nuevos << e;
    for (enlace* e : qAsConst(listaEnlacesEsquema))
        nuevos << e;
    vaciarEscena(escena, nuevos);
    vaciarEscena(escenaEsquema, nuevos);
    etiquetaInfluente = etiquetaEfluente = nullptr;
    etiquetaInfluenteEsquema = etiquetaEfluenteEsquema = nullptr;

    for (int i = 0; i < listaZonas.size(); ++i) {
        if (escena && listaZonas[i]->scene() != escena)
            escena->addItem(listaZonas[i]);
        listaZonas[i]->setResaltada(false);
        if (i < listaZonasEsquema.size()) {
            if (escenaEsquema && listaZonasEsquema[i]->scene() != escenaEsquema)
                escenaEsquema->addItem(listaZonasEsquema[i]);
            listaZonasEsquema[i]->setResaltada(false);
        }
    }
    for (int i = 0; i < listaEnlaces.size(); ++i) {
        if (escena && listaEnlaces[i]->scene() != escena)
            escena->addItem(listaEnlaces[i]);
        if (i < listaEnlacesEsquema.size() && escenaEsquema &&
            listaEnlacesEsquema[i]->scene() != escenaEsquema)
            escenaEsquema->addItem(listaEnlacesEsquema[i]);
    }

    ui->graphicsView->setSceneRect(rectEscena);
    if (escenaEsquema)
        escenaEsquema->setSceneRect(rectEscena);
    // La ventana del esquema recibe los elementos nuevos: los que tenía ya están borrados.
    auto entregarAlEsquema = [this] {
        esquemaVentana->asignarElementosEsquema(&listaZonasEsquema, &listaEnlacesEsquema,
                                                etiquetaInfluenteEsquema, etiquetaEfluenteEsquema);
    };
    if (!escena || !escenaEsquema || listaZonasEsquema.isEmpty()) {
        entregarAlEsquema();
        return;
    }

    // Etiquetas del influente y del efluente, con las entradas vigentes de la planta: las de la
    // última instantánea o las aceptadas después, que usará la próxima ejecución.
    const QString textoCaudalInfluente =
        "Influente: " + numeroCaudalEsquema(modelo.qtrat * segundosDia) + " m3/día";
    QString textoInfluente = textoCaudalInfluente + "\n";
    const matriz& influente = modelo.influenteVigente;
    for (int v = 0; v < 13 && v < influente.rows(); ++v)
        textoInfluente +=
            nombreVariable(v) + " " + QString::number(influente(v, 0), 'f', 3) + " g/m3\n";
    const QPointF mezclador = *listaZonasEsquema[0]->getPuntoIzq();
    etiquetaInfluente = escena->addText(textoInfluente);
    etiquetaInfluente->setPos(mezclador.x() - 3 * largoFlechaEntrada - 10,
                              mezclador.y() - largoFlechaSalida - 75);

    double caudalDecantador = 0;
    const int decantador = static_cast<int>(modelo.caudales.rows()) - 4;
    if (decantador >= 0 && modelo.caudales.cols() > 0)
        caudalDecantador = modelo.caudales(decantador, 0);
    const double retorno = modelo.recPrinc ? modelo.qrec : 0;
    etiquetaEfluente = escena->addText(
        "Efluente: " + numeroCaudalEsquema((caudalDecantador - retorno) * segundosDia) + " m3/día");
    etiquetaEfluente->setPos(posEtiquetaEfluente);

    etiquetaInfluenteEsquema = escenaEsquema->addText(textoCaudalInfluente);
    etiquetaInfluenteEsquema->setPos(etiquetaInfluente->pos());

    etiquetaEfluenteEsquema = escenaEsquema->addText(
        "Efluente: " + numeroCaudalEsquema((caudalDecantador - retorno) * segundosDia) + " m3/día");
    etiquetaEfluenteEsquema->setPos(posEtiquetaEfluente.x() + 10, posEtiquetaEfluente.y() - 75);
    entregarAlEsquema();
}
