// Lo que comparten los archivos del motor de simulación y no usa nadie más.
#pragma once

#include "simulacion.h"

// Divisor de la sequedad de una unidad de fangos: constante durante una ejecución.
double divisorSequedad(double f, double eta, double rhoFangos, double tsdq);
// DQO particulada de una corriente: lo que la sequedad escala.
double particulados(const double* x);
// Sequedad (%) a partir de la suma de particulados y del divisor de su unidad.
double sequedadDeParticulados(double suma, double f, double eta, double divisor);
// Sequedad (%) de la corriente x con el divisor de su unidad.
double sequedadConDivisor(const double* x, double f, double eta, double divisor);

// Todas las comprobaciones van antes de tocar el modelo: una ejecución rechazada deja las
// historias y los valores como estaban. Escribe en dt y tf los tiempos que pide el usuario.
problemaSimulacion comprobarArranque(const modeloPlanta& m, interfazSimulacion& interfaz,
                                     bool nueva, int& dt, int& tf);
// Comprobaciones de los caudales vigentes de las unidades 0..c-1 (las que un nuevo caudal
// influente puede cambiar), también con un caudal influente no finito.
problemaSimulacion comprobarCaudalesUnidades(const modeloPlanta& m, int c);
