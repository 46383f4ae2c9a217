#include "programaASM1.h"
#include <QApplication>
#include "letraPrograma.h"

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    // El estilo pedido solo existe en Windows; en otras plataformas se queda el de siempre.
    QApplication::setStyle("WindowsVistaStyle");
    aplicarLetraPrograma();
    programaASM1 ventana;
    ventana.showMaximized();
    return aplicacion.exec();
}
