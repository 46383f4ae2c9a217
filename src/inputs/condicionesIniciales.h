// Ventana de condiciones iniciales: el estado inicial de cada zona de reacción, tecleado en una
// tabla o importado de un archivo CSV. El modelo solo cambia al pulsar "Actualizar".
#ifndef CONDICIONESINICIALES_H
#define CONDICIONESINICIALES_H

#include "modeloPlanta.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>

class QCloseEvent;
class QLabel;

namespace Ui {
class condicionesIniciales;
}

class condicionesIniciales : public QMainWindow {
    Q_OBJECT

public:
    explicit condicionesIniciales(QWidget* parent = nullptr);
    ~condicionesIniciales() override;

    // Guarda el puntero al estado inicial del modelo y una copia, y muestra sus valores.
    void cargarCondicionesIniciales(matriz* estadoInicial);

    // Lee el archivo elegido en "Importar desde archivo" y pone sus valores en la tabla (el
    // modelo no cambia). Si no se puede abrir, lo dice y la tabla queda como estaba.
    void importarArchivo(const QString& nombreArchivo);

    // Parte un texto CSV en filas de campos: separan la coma y el punto y coma, las comillas
    // dobles agrupan, los retornos de carro fuera de comillas se descartan.
    static QList<QStringList> leerTablaCsv(const QString& texto);
    // Aviso sobre un archivo ya partido en filas que quizá tenga comas decimales, como las que
    // escribe una hoja de cálculo en español: una fila de datos con una coma entre dos cifras en
    // un archivo que separa campos con punto y coma, o con más valores que zonas tiene la planta.
    // Vacío si no hay nada que avisar.
    static QString avisoComaDecimal(const QString& texto, const QList<QStringList>& filas,
                                    int zonas);
    // Rótulo de la fila del componente i (0..12); vacío fuera de ese intervalo.
    static QString cabeceraComponente(int i);

signals:
    void cIactualizado();
    void cIcancelado();

private slots:
    void on_actualizarButton_clicked();
    void on_cancelarButton_clicked();
    void on_actualizarButton_2_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void prepararTabla();
    void llenarTabla(bool desdeArchivo);
    int marcarCeldas(QString* primera);
    void revisarCeldas();
    void mensajeArchivo(const QString& plantilla, const QString& nombre);
    void ajustarMensajeArchivo();

    Ui::condicionesIniciales* ui;
    matriz* pEstadoInicial = nullptr;
    matriz copiaEstadoInicial;
    QStringList etiquetasZonas;
    QStringList etiquetasComponentes;
    QList<QStringList> filasArchivo;
    const int nUnidadesFangos = 3;
    // Aviso permanente de la barra de estado: celdas que "Actualizar" no aceptará.
    QLabel* avisoCeldas = nullptr;
    bool llenandoTabla = false;
    // Mensaje sobre un archivo que no se leyó (con %1 en lugar del nombre) mientras está en la
    // barra de estado, para volver a acortar el nombre si el aviso de celdas cambia de ancho.
    QString plantillaMensaje;
    QString nombreMensaje;
    bool ajustandoMensaje = false;
};

#endif // CONDICIONESINICIALES_H
