#include "influente.h"

influente::influente(QWidget* parent) : QDialog(parent) {}

influente::~influente() = default;

void influente::cargarInfluente(double*, matriz*) {}

void influente::buscarFilaInfluente(int, int*) {}

void influente::influenteEnTiempo(const int*, matriz&, double&, int*) {}
