#include "letraPrograma.h"
#include <QApplication>
#include <QFont>

void aplicarLetraPrograma() {
    QFont letra(QStringLiteral("Liberation Sans"));
    letra.setPointSizeF(8);
    // Si falta, Qt busca la más parecida (Arial, Helvetica) en lugar de la letra por defecto.
    letra.setStyleHint(QFont::SansSerif);
    QApplication::setFont(letra);
}
