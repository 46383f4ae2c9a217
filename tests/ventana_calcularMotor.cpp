// El diálogo de cálculo con el motor de verdad: lo que ve el usuario cuando una ejecución no
// cabe en memoria o cuando el estado deja de ser finito, y que lo guardado no se pierde.
#include "dialogosModales.h"
#include "programaASM1.h"
#include "ui_programaASM1.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include <limits>

namespace {

class calcularConMotor : public ::testing::Test {
protected:
    void SetUp() override { QApplication::setQuitOnLastWindowClosed(false); }
};

// Un parámetro tecleado como "inf": la primera instantánea ya no es finita. El diálogo explica
// dónde y cuándo, y la ejecución anterior sigue entera.
TEST_F(calcularConMotor, estadoNoFinitoDetieneYSeExplica) {
    programaASM1 w;
    calcularHasta(w, "600");
    const auto tiempos = w.modelo.historiaTiempos;
    const auto estados = w.modelo.historiaEstados;
    ASSERT_EQ(tiempos.back(), 600);

    w.modelo.muh = std::numeric_limits<double>::infinity();
    const QString mensaje = calcularHasta(w, "1200");
    EXPECT_TRUE(mensaje.startsWith("Simulación detenida en t = 720 s (0.2 h): la zona "))
        << mensaje.toStdString();
    EXPECT_TRUE(mensaje.endsWith("Se conservan los resultados anteriores. Reduzca el intervalo "
                                 "de tiempo o revise los parámetros."))
        << mensaje.toStdString();
    EXPECT_EQ(w.modelo.historiaTiempos, tiempos);
    ASSERT_EQ(w.modelo.historiaEstados.size(), estados.size());
    for (std::size_t k = 0; k < estados.size(); ++k)
        EXPECT_EQ(w.modelo.historiaEstados[k], estados[k]);
    // Lo guardado se puede seguir mirando.
    EXPECT_TRUE(w.ui->pushButton_verRes->isEnabled());
}

// El tiempo final máximo que admite el diálogo (2^31 - 1 s) pide unos 34 GB de instantáneas:
// no arranca, dice cuánto necesita y cuánto hay, y no toca lo guardado.
TEST_F(calcularConMotor, ejecucionQueNoCabeEnMemoria) {
    const std::int64_t nuevas = instantaneasEjecucion(600, 2147483647, 5, 120, false);
    if (memoriaDisponibleSistema() > nuevas * bytesPorInstantanea(7))
        GTEST_SKIP() << "esta máquina tiene memoria para la ejecución entera";
    programaASM1 w;
    calcularHasta(w, "600");
    const modeloPlanta antes = w.modelo;
    const QString mensaje = calcularHasta(w, "2147483647");
    EXPECT_TRUE(mensaje.startsWith(QString("No hay memoria suficiente para esta simulación: "
                                           "guardar sus %1 instantáneas necesita unos ")
                                       .arg(nuevas)))
        << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains(" MB libres.\nReduzca el tiempo final o simule menos días en "
                                 "cada ejecución."))
        << mensaje.toStdString();
    EXPECT_EQ(w.modelo.historiaTiempos, antes.historiaTiempos);
    EXPECT_EQ(w.modelo.historiaEstados.back(), antes.historiaEstados.back());
    EXPECT_EQ(w.modelo.nPasos, antes.nPasos);
    EXPECT_EQ(w.modelo.tf, antes.tf);

    // Con un tiempo final que cabe se sigue simulando desde lo guardado.
    calcularHasta(w, "1200");
    EXPECT_EQ(w.modelo.historiaTiempos.back(), 1200);
}

} // namespace
