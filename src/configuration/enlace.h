// Elemento gráfico de un enlace entre unidades (provisional hasta dibujar el esquema).
#pragma once
#include <QGraphicsItem>
#include <QObject>

class enlace : public QObject, public QGraphicsItem {
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    explicit enlace(QGraphicsItem* parent = nullptr) : QGraphicsItem(parent) {}
    QRectF boundingRect() const override { return QRectF(); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};
