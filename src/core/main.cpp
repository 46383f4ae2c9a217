#include <cstdio>
#include "modeloPlanta.h"
int main() {
    modeloPlanta m;
    iniciarModeloPorDefecto(m);
    interfazSimulacion i;
    ejecutarSimulacion(m, i);
    std::printf("%d\n", m.historiaTiempos.back());
}
