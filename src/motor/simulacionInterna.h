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

// Entradas de una ejecución: influente, caudales, recirculación, purga y fracciones.
struct entradasEjecucion {
    const matriz* influente;
    double caudalInfluente;
    const matriz* caudales;
    double qrec, qpurg;
    const matriz* fraccionSalida;
    const matriz* fraccFangos;
};
// Las entradas más recientes de las historias: en una ejecución, las de la instantánea que se
// está guardando.
entradasEjecucion entradasHistorias(const modeloPlanta& m);
// Las entradas vigentes de la planta (sus miembros): las aceptadas por el usuario.
entradasEjecucion entradasVigentes(const modeloPlanta& m);
// Una ejecución nueva parte de t = 0; si no, continúa desde la última instantánea.
bool ejecucionNueva(const modeloPlanta& m);
// Con lo que arranca una ejecución. Una nueva, de la única entrada de cada historia de entrada,
// que será la de su instantánea 0 y que se acepta igual que los miembros mientras no hay
// instantáneas; una continuación, de las entradas vigentes: lo aceptado tras la última
// instantánea rige desde la ejecución siguiente, sin tocar lo ya guardado.
entradasEjecucion entradasDeArranque(const modeloPlanta& m, bool nueva);

// Todas las comprobaciones van antes de tocar el modelo: una ejecución rechazada deja las
// historias y los valores como estaban. Escribe en dt y tf los tiempos que pide el usuario.
problemaSimulacion comprobarArranque(const modeloPlanta& m, interfazSimulacion& interfaz,
                                     bool nueva, int& dt, int& tf);
// Comprobaciones de los caudales vigentes de las unidades 0..c-1 (las que un nuevo caudal
// influente puede cambiar), también con un caudal influente no finito.
problemaSimulacion comprobarCaudalesUnidades(const modeloPlanta& m, int c);

// Vacía las historias de resultados (tiempos, estados, efluente, DQO y sólidos, OUR), los picos
// de sequedad y el registro del reparto de los enlaces: lo que una ejecución nueva y un reinicio
// dejan sin nada simulado. Las historias de entrada no se tocan.
void vaciarResultados(modeloPlanta& m);
