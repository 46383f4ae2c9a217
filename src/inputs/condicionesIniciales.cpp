#include "condicionesIniciales.h"

condicionesIniciales::condicionesIniciales(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Condiciones iniciales");
}

condicionesIniciales::~condicionesIniciales() = default;

void condicionesIniciales::cargarCondicionesIniciales(matriz*) {}
