// Nombres cortos de las 16 variables seleccionables: los 13 componentes ASM1 en el orden del
// modelo, DQO total, sólidos suspendidos y OUR. Los blancos finales forman parte del nombre:
// alinean los valores en las etiquetas del esquema.
#pragma once

#include <QString>

QString nombreVariable(int v);
