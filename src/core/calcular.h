// Diálogo de control de la simulación: tiempos, arranque y parada, progreso y reinicio.
#ifndef CALCULAR_H
#define CALCULAR_H

#include <QDialog>
#include <QString>
#include <QStringList>

class QCloseEvent;

namespace Ui {
class calcular;
}

class calcular : public QDialog {
    Q_OBJECT

public:
    explicit calcular(QWidget* parent = nullptr);
    ~calcular() override;

    // Lo llama la ventana principal antes de cada exec(): paso y tiempo final del modelo y
    // tiempo de la última instantánea guardada (0 si no hay ninguna).
    void prepararCalculo(int* dt, int* tf, int tiempoSimulado);
    // Escribe en el modelo el paso y el tiempo final del diálogo, truncados a entero.
    void entregarTiempos(int* dt, int* tf);
    // El motor lo llama tras cada paso con el tiempo de la última instantánea.
    void actualizarProgreso(const int& t);
    void simulacionFinalizada(int t);
    void simulacionParada(int t);
    // El motor no pudo simular (hidráulica imposible): muestra el motivo y devuelve el
    // diálogo al estado de antes de pulsar "Calcular" (o al de parada si ya hubo pasos).
    void simulacionRechazada(const QString& motivo);

    // Escape cierra el diálogo como el botón de la barra de título, de modo que una
    // simulación en marcha se detiene en lugar de seguir con el diálogo oculto.
    void reject() override;

signals:
    void calcularSignal();
    void verResultadosSignal();
    void cancelarCalculoSignal();
    void cerrado_calcular();
    void reiniciar_simulacion();

private slots:
    void on_calcularPushButton_clicked();
    void cambioValorBarra(int valor);
    void tfModificado(const QString& texto);
    void dtModificado(const QString& texto);
    void on_verResultadosoushButton_clicked();
    void on_reiniciarPushButton_clicked();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void ponerMensaje(const QString& mensaje);
    QStringList camposNoEnteros() const;
    void explicarCampos();

    Ui::calcular* ui;
};

#endif // CALCULAR_H
