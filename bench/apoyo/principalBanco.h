// Punto de entrada de los bancos de ventanas: una QApplication fuera de pantalla, con la letra
// del programa, que no termina al cerrarse la última ventana.
#pragma once

#include "letraPrograma.h"

#include <QApplication>

#include <benchmark/benchmark.h>

inline int ejecutarBancosVentanas(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    aplicarLetraPrograma();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
