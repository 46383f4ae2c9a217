#include "ventanaresultsesquema2.h"

#include <QGraphicsView>

ventanaresultsesquema2::ventanaresultsesquema2(QWidget* parent)
    : QMainWindow(parent), escenaEsquema(new QGraphicsScene(this)) {
    // Por ahora muestra el esquema de la planta sin resultados.
    auto* vista = new QGraphicsView(escenaEsquema, this);
    vista->setObjectName("graphicsView2");
    vista->setDragMode(QGraphicsView::ScrollHandDrag);
    setCentralWidget(vista);
    resize(1112, 715);
}

ventanaresultsesquema2::~ventanaresultsesquema2() = default;

QGraphicsScene* ventanaresultsesquema2::getEscena() {
    return escenaEsquema;
}

void ventanaresultsesquema2::asignarResultadosEsquema(
    const std::vector<int>*, const std::vector<matriz>*, const std::vector<matriz>*,
    const std::vector<matriz>*, const std::vector<matriz>*, const std::vector<matriz>*,
    const std::vector<matriz>*, const std::vector<matriz>*, const bool*, const bool*,
    const std::vector<double>*, const QList<zona*>*, const QList<enlace*>*, QGraphicsTextItem*,
    QGraphicsTextItem*, const std::vector<matriz>*, const matriz*, const std::vector<double>*,
    const std::vector<matriz>*, const std::vector<matriz>*, const std::vector<double>*,
    const std::vector<matriz>*) {}

void ventanaresultsesquema2::reiniciarEsquema() {}
