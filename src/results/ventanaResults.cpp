#include "ventanaResults.h"

ventanaResults::ventanaResults(QWidget* parent) : QMainWindow(parent) {}

ventanaResults::~ventanaResults() = default;

void ventanaResults::asignarResultados(const std::vector<int>*, const std::vector<matriz>*,
                                       const std::vector<matriz>*, const std::vector<matriz>*,
                                       const std::vector<matriz>*, const std::vector<matriz>*,
                                       const std::vector<matriz>*, const std::vector<matriz>*,
                                       const bool*) {}

void ventanaResults::actualizarResultados() {}
