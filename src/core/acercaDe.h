// Diálogo "Acerca de": la imagen de presentación de Korim Simulations a su tamaño exacto.
#ifndef ACERCADE_H
#define ACERCADE_H

#include <QDialog>

class acercaDe : public QDialog {
    Q_OBJECT

public:
    explicit acercaDe(QWidget* parent = nullptr);
    ~acercaDe() override;

private:
    struct formulario;
    formulario* ui;
};

#endif // ACERCADE_H
