#include "programaASM1.h"
#include <QApplication>
#include <QFont>

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    // El estilo pedido solo existe en Windows; en otras plataformas se queda el de siempre.
    QApplication::setStyle("WindowsVistaStyle");
    // Los tamaños fijos de las ventanas corresponden a la letra de 8 puntos de los diálogos de
    // Windows; con la letra mayor de otros escritorios los textos quedarían cortados.
    QFont letra = QApplication::font();
    if (letra.pointSizeF() > 8) {
        letra.setPointSizeF(8);
        QApplication::setFont(letra);
    }
    programaASM1 ventana;
    ventana.showMaximized();
    return aplicacion.exec();
}
