#include "parametrosASMWindow.h"

parametrosASMWindow::parametrosASMWindow(QWidget* parent) : QDialog(parent) {}

parametrosASMWindow::~parametrosASMWindow() = default;

void parametrosASMWindow::cargarParametros(double* muh, double* mua, double* ks, double* koh,
                                           double* knhh, double* knh, double* kno, double* ka,
                                           double* kh, double* kx, double* koa, double* bh,
                                           double* ba, double* ng, double* nh, double* yh,
                                           double* fp, double* ya, double* ixb, double* ixp,
                                           double* icodno3, double* ino3n2, double* ichsnhx,
                                           double* ichsnox, double* csat) {
    double* p[25] = {muh, mua, ks, koh, knhh, knh, kno, ka,      kh,     kx,      koa,     bh,  ba,
                     ng,  nh,  yh, fp,  ya,   ixb, ixp, icodno3, ino3n2, ichsnhx, ichsnox, csat};
    for (int i = 0; i < 25; ++i)
        valores[i] = *p[i];
}

void parametrosASMWindow::devolverParametros(double* muh, double* mua, double* ks, double* koh,
                                             double* knhh, double* knh, double* kno, double* ka,
                                             double* kh, double* kx, double* koa, double* bh,
                                             double* ba, double* ng, double* nh, double* yh,
                                             double* fp, double* ya, double* ixb, double* ixp,
                                             double* icodno3, double* ino3n2, double* ichsnhx,
                                             double* ichsnox, double* csat) {
    double* p[25] = {muh, mua, ks, koh, knhh, knh, kno, ka,      kh,     kx,      koa,     bh,  ba,
                     ng,  nh,  yh, fp,  ya,   ixb, ixp, icodno3, ino3n2, ichsnhx, ichsnox, csat};
    for (int i = 0; i < 25; ++i)
        *p[i] = valores[i];
}
