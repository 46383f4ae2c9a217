// Elemento gráfico de una unidad de la planta (provisional hasta dibujar el esquema).
#pragma once
#include <QGraphicsItem>

class zona : public QGraphicsItem {
public:
    explicit zona(QGraphicsItem* parent = nullptr) : QGraphicsItem(parent) {}
    QRectF boundingRect() const override { return QRectF(); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};
