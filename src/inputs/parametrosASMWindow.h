// Diálogo de parámetros ASM1.
#pragma once
#include <QDialog>

class parametrosASMWindow : public QDialog {
    Q_OBJECT
public:
    explicit parametrosASMWindow(QWidget* parent = nullptr);
    ~parametrosASMWindow() override;
    void cargarParametros(double* muh, double* mua, double* ks, double* koh, double* knhh,
                          double* knh, double* kno, double* ka, double* kh, double* kx, double* koa,
                          double* bh, double* ba, double* ng, double* nh, double* yh, double* fp,
                          double* ya, double* ixb, double* ixp, double* icodno3, double* ino3n2,
                          double* ichsnhx, double* ichsnox, double* csat);
    void devolverParametros(double* muh, double* mua, double* ks, double* koh, double* knhh,
                            double* knh, double* kno, double* ka, double* kh, double* kx,
                            double* koa, double* bh, double* ba, double* ng, double* nh, double* yh,
                            double* fp, double* ya, double* ixb, double* ixp, double* icodno3,
                            double* ino3n2, double* ichsnhx, double* ichsnox, double* csat);
signals:
    void pASMactualizado();
    void pASMcancelado();

private:
    double valores[25] = {};
};
