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
    // modelo no cambia). Si no se puede abrir o no se lee hasta su final, lo dice con la razón
    // del sistema y la tabla queda como estaba.
    void importarArchivo(const QString& nombreArchivo);

    // Parte un texto CSV en filas de campos con la regla de los dos lectores
    // (archivoTexto::partirFilas): separan el tabulador, el punto y coma y, si `comaSepara`, la
    // coma; las comillas dobles agrupan, los retornos de carro fuera de comillas se descartan.
    // Una última línea sin salto final es una fila aunque acabe en separador.
    static QList<QStringList> leerTablaCsv(const QString& texto, bool comaSepara = true);

    // Lo leído de un archivo de condiciones iniciales.
    struct lecturaCsv {
        QString error; // por qué no se lee, nombrando la fila (vacío si se lee)
        QString aviso; // comas decimales leídas o más valores que zonas (vacío si nada)
        // Fila 0, el encabezado (vacía si no lo hay); fila 1 + i, la del componente i, con su
        // rótulo en el campo 0 (vacía si el archivo no la trae).
        QList<QStringList> filas;
    };
    // Lee el texto de un archivo de condiciones iniciales para una planta de `zonas` zonas: cada
    // fila de datos empieza por el nombre de su componente (Ss, Xs, ..., Xi; también "ss" o
    // "Ss (g/m3)"), en cualquier orden, y puede haber antes una fila de encabezado: la primera,
    // si su rótulo no es un componente y sus valores no son números. La coma es decimal si las
    // filas separan con punto y coma o tabulador (archivoTexto::partirConReglaDeComa), y entonces
    // un valor con forma de millares se rechaza preguntando qué número es. Un texto de más de
    // archivoTexto::lineasMaximas líneas o con unas comillas sin cerrar se rechaza sin partirlo.
    static lecturaCsv analizarCsv(const QString& texto, int zonas);
    // Componente (0..12) cuyo nombre es el rótulo dado, o -1.
    static int componenteDeRotulo(const QString& rotulo);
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
