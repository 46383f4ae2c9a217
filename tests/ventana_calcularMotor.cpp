// El diálogo de cálculo con el motor de verdad: lo que ve el usuario cuando una ejecución no
// cabe en memoria, cuando el estado deja de ser finito o cuando la integración se vuelve
// inestable, y que lo guardado no se pierde.
#include "dialogosModales.h"
#include "programaASM1.h"
#include "ui_programaASM1.h"
#include "ventanaResults.h"
#include "simulacion.h"
#include "ventanaresultsesquema2.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <limits>

namespace {

class calcularConMotor : public ::testing::Test {
protected:
    void SetUp() override { QApplication::setQuitOnLastWindowClosed(false); }
};

// Un parámetro tecleado como "inf": el primer paso ya no es finito. El diálogo explica
// dónde y cuándo, y la ejecución anterior sigue entera.
TEST_F(calcularConMotor, estadoNoFinitoDetieneYSeExplica) {
    programaASM1 w;
    calcularHasta(w, "600");
    const auto tiempos = w.modelo.historiaTiempos;
    const auto estados = w.modelo.historiaEstados;
    ASSERT_EQ(tiempos.back(), 600);

    w.modelo.muh = std::numeric_limits<double>::infinity();
    const QString mensaje = calcularHasta(w, "1200");
    EXPECT_TRUE(mensaje.startsWith("Simulación detenida en t = 605 s (0.168056 h): la zona "))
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

// Lo que muestra el diálogo al terminar una ejecución lanzada con un paso y un tiempo final
// tecleados, antes de cerrarlo con "Ver Resultados" o con el botón de cierre.
struct finEjecucion {
    QString mensaje;
    QString boton;
    bool calcular = false, verResultados = false, reiniciar = false;
};

finEjecucion calcularCon(programaASM1& w, const QString& dt, const QString& tf,
                         bool verResultados = false) {
    finEjecucion fin;
    cuandoHayaModal([&](QWidget* d) {
        for (const auto& [nombre, texto] :
             {std::make_pair("dt_lineEdit", dt), std::make_pair("tf_lineEdit", tf)}) {
            QLineEdit* campo = d->findChild<QLineEdit*>(nombre);
            campo->selectAll();
            QTest::keyClicks(campo, texto);
        }
        QTest::mouseClick(d->findChild<QPushButton*>("calcularPushButton"), Qt::LeftButton);
        fin.mensaje = d->findChild<QTextEdit*>("textEdit")->toPlainText();
        fin.boton = d->findChild<QPushButton*>("calcularPushButton")->text();
        fin.calcular = d->findChild<QPushButton*>("calcularPushButton")->isEnabled();
        fin.verResultados = d->findChild<QPushButton*>("verResultadosoushButton")->isEnabled();
        fin.reiniciar = d->findChild<QPushButton*>("reiniciarPushButton")->isEnabled();
        if (verResultados)
            QTest::mouseClick(d->findChild<QPushButton*>("verResultadosoushButton"),
                              Qt::LeftButton);
        else
            d->close();
    });
    QTest::mouseClick(w.ui->pushButton_calcular, Qt::LeftButton);
    return fin;
}

// Un paso demasiado largo para Euler explícito en la planta por defecto: la ejecución se
// detiene en el primer paso con una concentración negativa, el diálogo dice dónde,
// cuándo y con qué valor, y pide un paso menor. Lo guardado es lo mismo que deja una ejecución
// que termina en la instantánea anterior, se ve en las gráficas y se sigue con un paso menor.
TEST_F(calcularConMotor, integracionInestableDetieneYSeExplica) {
    struct caso {
        const char* dt;
        int ultima; // última instantánea guardada
        const char* mensaje;
    };
    const caso casos[] = {
        {"1000", 0,
         "Simulación detenida en t = 1000 s (0.277778 h): la zona 2 da un valor negativo de Ss "
         "(-14.5448 g/m3).\nLa integración se ha vuelto inestable. Se conservan los resultados "
         "anteriores. Reduzca el intervalo de tiempo."},
        // El oxígeno alterna de signo de un paso al siguiente: se detiene en el primer paso
        // negativo, que no es una instantánea.
        {"60", 120,
         "Simulación detenida en t = 180 s (0.05 h): la zona 1 da un valor negativo de So "
         "(-0.0351309 g/m3).\nLa integración se ha vuelto inestable. Se conservan los resultados "
         "anteriores. Reduzca el intervalo de tiempo."},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.dt);
        programaASM1 w;
        w.show();
        const finEjecucion fin = calcularCon(w, c.dt, "3600", true);
        EXPECT_EQ(fin.mensaje, c.mensaje);
        EXPECT_EQ(fin.boton, "Calcular");
        EXPECT_TRUE(fin.calcular);
        EXPECT_TRUE(fin.verResultados);
        EXPECT_TRUE(fin.reiniciar);
        const modeloPlanta& m = w.modelo;
        ASSERT_EQ(m.historiaTiempos.back(), c.ultima);
        EXPECT_EQ(m.caudales, m.historiaCaudales.back());

        // Lo mismo que una ejecución con el mismo paso hasta la última instantánea guardada.
        programaASM1 referencia;
        if (c.ultima > 0)
            calcularCon(referencia, c.dt, QString::number(c.ultima));
        else
            referencia.modelo.historiaEstados = {referencia.modelo.estadoInicial};
        ASSERT_EQ(m.historiaEstados.size(), referencia.modelo.historiaEstados.size());
        for (std::size_t k = 0; k < m.historiaEstados.size(); ++k)
            EXPECT_EQ(m.historiaEstados[k], referencia.modelo.historiaEstados[k]) << k;

        // Las gráficas muestran lo guardado (desde la instantánea 1, como siempre).
        ASSERT_TRUE(w.resultadosVentana->isVisible());
        auto* grafica = w.resultadosVentana->findChild<QCustomPlot*>("customPlot");
        ASSERT_NE(grafica, nullptr);
        ASSERT_GT(grafica->graphCount(), 0);
        const QCPGraph* serie = grafica->graph(0);
        ASSERT_EQ(serie->dataCount(), static_cast<int>(m.historiaTiempos.size()) - 1);
        if (c.ultima > 0) {
            EXPECT_DOUBLE_EQ(serie->data()->at(serie->dataCount() - 1)->key, c.ultima / 3600.0);
        }
        w.resultadosVentana->close();
        w.esquemaVentana->close();

        // Con el paso por defecto se sigue desde la última instantánea guardada.
        const std::size_t guardadas = m.historiaTiempos.size();
        const finEjecucion sigue = calcularCon(w, "5", "3600");
        EXPECT_EQ(sigue.mensaje, "Simulación finalizada con éxito.\nTiempo simulado: 3600 (1 h)");
        ASSERT_GT(m.historiaTiempos.size(), guardadas);
        EXPECT_EQ(m.historiaTiempos[guardadas - 1], c.ultima);
        EXPECT_EQ(m.historiaTiempos.back(), 3600);
    }
}

// El tiempo final máximo que admite el diálogo (2^31 - 1 s) pide unos 34 GB de instantáneas:
// no arranca, dice cuánto necesita y cuánto hay, y no toca lo guardado.
TEST_F(calcularConMotor, ejecucionQueNoCabeEnMemoria) {
    const std::int64_t nuevas = instantaneasEjecucion(600, 2147483647, 5, 120, false);
    if (memoriaDisponibleSistema() > bytesEjecucion(7, nuevas, 600 / 120 + 1))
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
