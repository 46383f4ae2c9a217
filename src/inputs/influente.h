// Diálogo del influente: caudal y 13 concentraciones ASM1, tecleadas, obtenidas de una
// analítica de DQO o leídas de una tabla en el tiempo (modo dinámico). Escribe el modelo en
// vivo a través de dos punteros y devuelve la copia tomada al abrir si no se acepta.
#pragma once

#include "modeloPlanta.h"
#include "tablaInfluente.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

class QCloseEvent;
class QLineEdit;
class QTableWidget;
class celdasAlVerse;

namespace Ui {
class influente;
}

class influente : public QDialog {
    Q_OBJECT

public:
    explicit influente(QWidget* parent = nullptr);
    ~influente() override;

    // Punteros al caudal (m3/s) y al influente (13 x 1) del modelo; toma su copia y los muestra.
    void cargarInfluente(double* qtrat, matriz* influente);

    // Divide el texto de un archivo de influente en filas de campos.
    QList<QStringList> leerTablaTexto(const QString& text);
    // Llena la tabla con las filas de datos de `filasArchivo` y fija el periodo. Si se da la
    // tabla ya convertida de esas mismas filas, no se vuelven a convertir.
    void llenarTablaInfluente(tablaInfluente::datos* convertida = nullptr);
    // Fila de la tabla vigente en t (s).
    void buscarFilaInfluente(int t, int* fila);
    // Influente y caudal (m3/s) interpolados en *t (s); avanza la fila hasta la vigente.
    void influenteEnTiempo(const int* t, matriz& influente, double& caudal, int* fila);

    // Escape oculta el diálogo sin evento de cierre: también devuelve la copia.
    void reject() override;

signals:
    void InfCancelado();
    void InfActualizado(int);

public slots:
    void qtrat_cambio_valor();
    void cinl1_cambio_valor();
    void cinl2_cambio_valor();
    void cinl3_cambio_valor();
    void cinl4_cambio_valor();
    void cinl5_cambio_valor();
    void cinl6_cambio_valor();
    void cinl7_cambio_valor();
    void cinl8_cambio_valor();
    void cinl9_cambio_valor();
    void cinl10_cambio_valor();
    void cinl11_cambio_valor();
    void cinl12_cambio_valor();
    void cinl13_cambio_valor();
    void on_actualizarButton_clicked();
    void on_cancelarButton_clicked();
    void closeEvent(QCloseEvent* event) override;
    void on_pushButton_clicked();

public:
    // Carga un archivo de influente ya elegido. Un archivo que no se abre o cuyas filas no
    // forman una tabla válida se rechaza con un mensaje y deja la tabla anterior.
    // Devuelve si se cargó.
    bool cargarArchivoInfluente(const QString& nombre);

private:
    void commitConcentracion(int elemento);
    QList<QPair<QLineEdit*, QString>> camposDelModo(int modo) const;
    QStringList revisarCampos(int modo);
    QString rechazoNitrogenoTotal();
    void devolverCopia();
    void celdaEditada(int fila, int columna);
    // Pone la tabla de `textosTabla` en el control: filas, primeras celdas y anchos.
    void mostrarTabla();
    // Ensancha las columnas cuyo texto más largo no cabe (solo existen las celdas vistas).
    void ajustarAnchos();

    Ui::influente* ui;
    matriz* pInfluente = nullptr;
    matriz copiaInfluente;
    double* pQtrat = nullptr;
    double copiaQtrat = 0;
    double periodoInfluente = 0;
    int nPeriodos = 0;
    QList<QStringList> filasArchivo;
    bool aceptado = false;

    // Copia de la tabla ya convertida a números, rehecha cada vez que cambia la tabla, para no
    // leer y convertir los textos de las celdas en cada consulta.
    tablaInfluente::datos datosTabla;
    // Textos de las celdas (15 por fila): el control solo crea las celdas que se ven, y con
    // estos textos se crean las demás y se devuelve una celda editada con un valor que no vale.
    QList<QStringList> textosTabla;
    QList<QLineEdit*> camposConcentracion;

    // La tabla tal como estaba al abrir el diálogo: se devuelve si no se acepta.
    struct tablaGuardada {
        QList<QStringList> filasArchivo;
        QList<QStringList> textos;
        tablaInfluente::datos datos;
    };
    tablaGuardada copiaTabla;
    bool tablaCambiada = false;
    celdasAlVerse* celdas = nullptr; // hijo de la tabla
};
