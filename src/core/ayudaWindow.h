// Diálogo de ayuda de la configuración de la planta: líneas, enlaces, decantador y línea de
// fangos, con dos figuras de los balances.
#ifndef AYUDAWINDOW_H
#define AYUDAWINDOW_H

#include <QDialog>

class ayudaWindow : public QDialog {
    Q_OBJECT

public:
    explicit ayudaWindow(QWidget* parent = nullptr);
    ~ayudaWindow() override;

protected:
    // Qt deja seleccionar todo con Ctrl+A aunque el texto no sea seleccionable; aquí se impide.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct formulario;
    formulario* ui;
};

#endif // AYUDAWINDOW_H
