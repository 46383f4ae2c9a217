// Diálogo de parámetros ASM1: los 24 parámetros cinéticos y estequiométricos y la
// concentración de saturación de oxígeno. Trabaja sobre copias; la ventana principal escribe
// las copias de trabajo en el modelo con devolverParametros cuando el diálogo se ha cerrado.
#ifndef PARAMETROSASMWINDOW_H
#define PARAMETROSASMWINDOW_H

#include <QDialog>

class QCloseEvent;

namespace Ui {
class parametrosASMWindow;
}

class parametrosASMWindow : public QDialog {
    Q_OBJECT

public:
    explicit parametrosASMWindow(QWidget* parent = nullptr);
    ~parametrosASMWindow() override;

    // Carga el diálogo con los valores del modelo (antes de cada exec()).
    void cargarParametros(double* muh, double* mua, double* ks, double* koh, double* knhh,
                          double* knh, double* kno, double* ka, double* kh, double* kx, double* koa,
                          double* bh, double* ba, double* ng, double* nh, double* yh, double* fp,
                          double* ya, double* ixb, double* ixp, double* icodno3, double* ino3n2,
                          double* ichsnhx, double* ichsnox, double* csat);
    // Escribe en el modelo los valores de trabajo (después de cada exec(), acabe como acabe).
    void devolverParametros(double* muh, double* mua, double* ks, double* koh, double* knhh,
                            double* knh, double* kno, double* ka, double* kh, double* kx,
                            double* koa, double* bh, double* ba, double* ng, double* nh, double* yh,
                            double* fp, double* ya, double* ixb, double* ixp, double* icodno3,
                            double* ino3n2, double* ichsnhx, double* ichsnox, double* csat);

signals:
    void pASMcancelado();
    void pASMactualizado();

public slots:
    void muh_cambio_valor();
    void mua_cambio_valor();
    void ks_cambio_valor();
    void koh_cambio_valor();
    void knhh_cambio_valor();
    void knh_cambio_valor();
    void kno_cambio_valor();
    void ka_cambio_valor();
    void kh_cambio_valor();
    void kx_cambio_valor();
    void koa_cambio_valor();
    void bh_cambio_valor();
    void ba_cambio_valor();
    void ng_cambio_valor();
    void nh_cambio_valor();
    void yh_cambio_valor();
    void fp_cambio_valor();
    void ya_cambio_valor();
    void ixb_cambio_valor();
    void ixp_cambio_valor();
    void icodno3_cambio_valor();
    void ino3n2_cambio_valor();
    void ichsnhx_cambio_valor();
    void ichsnox_cambio_valor();
    void csat_cambio_valor();

private slots:
    void on_actualizarButton_clicked();
    void on_cancelarButton_clicked();
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::parametrosASMWindow* ui;
};

#endif // PARAMETROSASMWINDOW_H
