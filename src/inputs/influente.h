// Diálogo del influente.
#pragma once
#include "modeloPlanta.h"
#include <QDialog>

class influente : public QDialog {
    Q_OBJECT
public:
    explicit influente(QWidget* parent = nullptr);
    ~influente() override;
    void cargarInfluente(double* qtrat, matriz* influente);
    void buscarFilaInfluente(int t, int* fila);
    void influenteEnTiempo(const int* t, matriz& influente, double& caudal, int* fila);
signals:
    void InfActualizado(int modo);
    void InfCancelado();
};
