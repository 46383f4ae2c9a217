// Ventana de gráficas de resultados.
#pragma once
#include "modeloPlanta.h"
#include <QMainWindow>
#include <vector>

class ventanaResults : public QMainWindow {
    Q_OBJECT
public:
    explicit ventanaResults(QWidget* parent = nullptr);
    ~ventanaResults() override;
    void asignarResultados(
        const std::vector<int>* historiaTiempos, const std::vector<matriz>* historiaEstados,
        const std::vector<matriz>* historiaOUR, const std::vector<matriz>* historiaEfluente,
        const std::vector<matriz>* historiaDqoSslmEfluente,
        const std::vector<matriz>* historiaDqoSslm, const std::vector<matriz>* historiaInfluente,
        const std::vector<matriz>* historiaDqoSslmInfluente, const bool* retFangos);
    void actualizarResultados();
signals:
    void seguirSimulandoR1();
    void ventanaEsquemaSignal();
};
