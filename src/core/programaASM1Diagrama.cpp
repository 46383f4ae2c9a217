// Dibujo del esquema de la planta en la ventana principal y en la de resultados.
#include "programaASM1.h"

void programaASM1::dibujarReactor() {}
