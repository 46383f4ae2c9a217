// Ventana de gráficas de resultados: cualquier variable de cualquier zona o corriente frente al
// tiempo simulado. No guarda copias de los resultados: lee las historias de la ventana
// principal a través de punteros cada vez que añade o refresca una gráfica.
#pragma once

#include "modeloPlanta.h"
#include "qcustomplot.h"
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QVector>
#include <vector>

class QCloseEvent;
class QRadioButton;

namespace Ui {
class ventanaResults;
}

// Paso de aclarado (se dibuja una de cada d instantáneas) según el número m = N - 1 de
// instantáneas posteriores a la inicial; el mismo al añadir una gráfica y al refrescarla.
int pasoAclaradoAnadir(long long m);

class ventanaResults : public QMainWindow {
    Q_OBJECT

public:
    explicit ventanaResults(QWidget* parent = nullptr);
    ~ventanaResults() override;

    // Guarda los punteros a las historias y reconstruye toda la ventana: combo de corrientes,
    // tabla de gráficas y una gráfica de Sno por zona.
    void asignarResultados(
        const std::vector<int>* historiaTiempos, const std::vector<matriz>* historiaEstados,
        const std::vector<matriz>* historiaOUR, const std::vector<matriz>* historiaEfluente,
        const std::vector<matriz>* historiaDqoSslmEfluente,
        const std::vector<matriz>* historiaDqoSslm, const std::vector<matriz>* historiaInfluente,
        const std::vector<matriz>* historiaDqoSslmInfluente, const bool* retFangos);
    // Vuelve a leer los datos de todas las gráficas mostradas (tras seguir simulando).
    void actualizarResultados();

    // Fila v (variable), columna s (corriente): posición (desde 1) de la gráfica en la lista
    // del trazador, 0 si no se muestra; la última columna son las marcas de "Todas las zonas".
    const Eigen::MatrixXi& graficasMostradas() const { return matrizGraficas; }

signals:
    void seguirSimulandoR1();
    void ventanaEsquemaSignal();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void selectionChanged();
    void mousePress();
    void mouseWheel();
    void removeAllGraphs();
    void contextMenuRequest(QPoint pos);
    void moveLegend();
    void graphClicked(QCPAbstractPlottable* plottable);
    void addGraph(int variable, int zona);
    void addGr(int variable, int zona);
    void zonaCambiada(int zona);
    void radioButton_clicked(bool click);
    void radioButton2_clicked(bool click);
    void radioButton3_clicked(bool click);
    void radioButton4_clicked(bool click);
    void radioButton5_clicked(bool click);
    void radioButton6_clicked(bool click);
    void radioButton7_clicked(bool click);
    void radioButton8_clicked(bool click);
    void radioButton9_clicked(bool click);
    void radioButton10_clicked(bool click);
    void radioButton11_clicked(bool click);
    void radioButton12_clicked(bool click);
    void radioButton13_clicked(bool click);
    void radioButton14_clicked(bool click);
    void radioButton15_clicked(bool click);
    void radioButton16_clicked(bool click);
    void removeGraph(int variable, int zona);
    void logoLinkPulsado();
    QString tituloVariable(int nVar, int zona);
    void on_pushButton_clicked();
    void todas_zonas();
    void on_pushButton_seguirSimulando_clicked();
    void on_pushButton_ModParReac_clicked();

private:
    Ui::ventanaResults* ui;
    int nUnidadesFangos;

    const std::vector<int>* historiaTiempos = nullptr;
    const std::vector<matriz>* historiaEstados = nullptr;
    const std::vector<matriz>* historiaOUR = nullptr;
    const std::vector<matriz>* historiaEfluente = nullptr;
    const std::vector<matriz>* historiaDqoSslmEfluente = nullptr;
    const std::vector<matriz>* historiaDqoSslm = nullptr;
    const std::vector<matriz>* historiaInfluente = nullptr;
    const std::vector<matriz>* historiaDqoSslmInfluente = nullptr;
    const bool* retFangos = nullptr;

    Eigen::MatrixXi matrizGraficas;
    int zonaActual = 0;

    // Pide redibujar el trazador; las peticiones de una misma acción se juntan en una.
    void redibujar();
    // Marca los botones de variable según las gráficas de la corriente elegida.
    void recheckear();

    // Número de unidades de la planta cuyos resultados se muestran (0 sin resultados).
    int unidades() const;
    // Número de instantáneas guardadas.
    long long instantaneas() const;
    // Primera y última corriente del grupo "Todas las zonas".
    int primeraDelGrupo() const { return 1; }
    int ultimaDelGrupo() const;
    // Entrada (v, s) de la tabla de gráficas, 0 fuera de rango.
    int entradaGrafica(int v, int s) const;
    // Llena claves (horas) y valores de la serie de v en s con paso d; los vectores quedan con
    // tantos puntos como instantáneas existen en todas las historias leídas.
    void llenarSerie(int v, int s, int d, QVector<double>& claves, QVector<double>& valores) const;
    // Quita la gráfica (v, s) y renumera las posteriores.
    void quitarGrafica(int v, int s);
    // Lo que hacen los 16 botones de variable.
    void variablePulsada(int v, bool click);
    QRadioButton* botonVariable(int v) const;
};
