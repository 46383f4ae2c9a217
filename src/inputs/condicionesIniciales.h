// Ventana de condiciones iniciales.
#pragma once
#include "modeloPlanta.h"
#include <QMainWindow>

class condicionesIniciales : public QMainWindow {
    Q_OBJECT
public:
    explicit condicionesIniciales(QWidget* parent = nullptr);
    ~condicionesIniciales() override;
    void cargarCondicionesIniciales(matriz* estadoInicial);
signals:
    void cIactualizado();
    void cIcancelado();
};
