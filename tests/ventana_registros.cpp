// Lo guardado es lo simulado, manejando el programa como un usuario: tras un día simulado, un
// influente y una recirculación nuevos aceptados en sus ventanas no cambian ninguna instantánea
// guardada, el esquema del último instante sigue mostrando lo simulado y la continuación guarda
// lo aceptado desde su primera instantánea.
#include "configuracionReac.h"
#include "dibujoEsquema.h"
#include "enlace.h"
#include "dialogosModales.h"
#include "historiasPrueba.h"
#include "programaASM1.h"
#include "ui_programaASM1.h"
#include "ventana_configuracionEdicionApoyo.h"
#include "ventanaresultsesquema2.h"

#include <QApplication>
#include <QGraphicsTextItem>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

const double dia = 86400;

QString F(double x) {
    return QString::number(x, 'f', 3);
}

// Escribe en un campo como el usuario: el foco en él y el texto sobre lo que había.
void escribir(QLineEdit* campo, const QString& texto) {
    ASSERT_NE(campo, nullptr);
    campo->setFocus(Qt::MouseFocusReason);
    campo->selectAll();
    QTest::keyClicks(campo, texto);
}

class registrosPrograma : public ::testing::Test {
protected:
    programaASM1 w;

    void SetUp() override { w.show(); }
    void TearDown() override { w.close(); }

    // "CALCULAR": paso y tiempo final, "Calcular" y cerrar el diálogo.
    QString calcularCon(const QString& dt, const QString& tf) {
        QString mensaje;
        cuandoHayaModal([&](QWidget* d) {
            escribir(d->findChild<QLineEdit*>("dt_lineEdit"), dt);
            escribir(d->findChild<QLineEdit*>("tf_lineEdit"), tf);
            QTest::mouseClick(d->findChild<QPushButton*>("calcularPushButton"), Qt::LeftButton);
            mensaje = d->findChild<QTextEdit*>("textEdit")->toPlainText();
            d->close();
        });
        QTest::mouseClick(w.ui->pushButton_calcular, Qt::LeftButton);
        return mensaje;
    }

    // "Influente": en la pestaña de las 13 concentraciones, Caudal y Ss, y "Actualizar".
    void aceptarInfluente(const QString& caudal, const QString& ss) {
        cuandoHayaModal([&](QWidget* d) {
            QTabWidget* pestanas = d->findChild<QTabWidget*>("tabWidget");
            QTabBar* barra = pestanas->tabBar();
            QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(0).center());
            ASSERT_EQ(pestanas->currentIndex(), 0);
            escribir(d->findChild<QLineEdit*>("qtrat_newBox"), caudal);
            escribir(d->findChild<QLineEdit*>("cinl1_newBox"), ss);
            QTest::mouseClick(d->findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
        });
        QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
    }

    // "Configuración EDAR": un valor en un campo y "Actualizar".
    void aceptarConfiguracion(const char* campo, const QString& valor) {
        QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
        QApplication::processEvents();
        QWidget* configuracion = w.configuracionVentana;
        ASSERT_TRUE(configuracion->isVisible());
        escribir(configuracion->findChild<QLineEdit*>(campo), valor);
        QTest::mouseClick(configuracion->findChild<QPushButton*>("actualizarButton"),
                          Qt::LeftButton);
        ASSERT_FALSE(configuracion->isVisible());
    }

    // "VER RESULTADOS" y, en el esquema, la última instantánea (tecla Fin en su barra).
    void verUltimoInstante() {
        QTest::mouseClick(w.ui->pushButton_verRes, Qt::LeftButton);
        QSlider* barra = w.esquemaVentana->findChild<QSlider*>("horizontalSlider");
        ASSERT_NE(barra, nullptr);
        QTest::keyClick(barra, Qt::Key_End);
        ASSERT_EQ(barra->value(), static_cast<int>(w.modelo.historiaTiempos.size()) - 1);
    }

    // Lo que el esquema dice del influente y del efluente en la instantánea k de `h`.
    void esperarEsquema(const copiaHistorias& h, std::size_t k) const {
        const int n = w.modelo.nUnidades;
        const matriz& caudales = h.matrices[copiaHistorias::caudales][k];
        const matriz& influente = h.matrices[copiaHistorias::influente][k];
        const matriz& efluente = h.matrices[copiaHistorias::efluente][k];
        EXPECT_TRUE(w.etiquetaInfluenteEsquema->toPlainText().startsWith(
            "Influente: " + F(h.caudalInfluente[k] * dia) + " m3/día\nSs     " + F(influente(0)) +
            " g/m3\n"))
            << w.etiquetaInfluenteEsquema->toPlainText().toStdString();
        EXPECT_TRUE(w.etiquetaEfluenteEsquema->toPlainText().startsWith(
            "Efluente: " + F((caudales(n - 4) - h.qrec[k]) * dia) + " m3/día\nSs     " +
            F(efluente(0)) + " g/m3\n"))
            << w.etiquetaEfluenteEsquema->toPlainText().toStdString();
    }
};

TEST_F(registrosPrograma, loAceptadoTrasUnDiaNoCambiaLoGuardadoYRigeAlSeguir) {
    ASSERT_EQ(calcularCon("5", "86400"),
              "Simulación finalizada con éxito.\nTiempo simulado: 86400 (24 h)");
    const copiaHistorias primera(w.modelo);
    const std::size_t k = primera.tiempos.size();

    aceptarInfluente("400", "500");
    aceptarConfiguracion("qrecedit", "300");
    const modeloPlanta& m = w.modelo;
    EXPECT_TRUE(w.ui->textEdit->toPlainText().endsWith(
        "Parámetros de influente actualizados.\nReactor Actualizado. Condiciones iniciales "
        "reiniciadas\n"));
    EXPECT_EQ(m.estadoInicial, estadoInicialPorDefecto(m.nUnidades));
    primera.esperarPrefijo(m);
    // Lo aceptado es lo vigente: el esquema de la ventana principal lo muestra.
    EXPECT_DOUBLE_EQ(m.qtrat, 400 / dia);
    EXPECT_DOUBLE_EQ(m.qrec, 300 / dia);
    EXPECT_TRUE(
        w.etiquetaInfluente->toPlainText().startsWith("Influente: 400.000 m3/día\nSs     500.000"))
        << w.etiquetaInfluente->toPlainText().toStdString();

    // El esquema de resultados en 86400 s muestra lo simulado: 250 m3/día con Ss 241.5 y el
    // efluente de entonces.
    verUltimoInstante();
    EXPECT_TRUE(w.etiquetaInfluenteEsquema->toPlainText().startsWith(
        "Influente: 250.000 m3/día\nSs     241.500 g/m3\n"));
    esperarEsquema(primera, k - 1);

    ASSERT_EQ(calcularCon("5", "172800"),
              "Simulación finalizada con éxito.\nTiempo simulado: 172800 (48 h)");
    primera.esperarPrefijo(m);
    ASSERT_EQ(m.historiaTiempos.size(), 2 * k - 1);
    for (std::size_t i = k; i < m.historiaTiempos.size(); ++i) {
        ASSERT_EQ(m.historiaCaudalInfluente[i], m.qtrat) << i;
        ASSERT_EQ(m.historiaInfluente[i](0), 500) << i;
        ASSERT_EQ(m.historiaQrec[i], m.qrec) << i;
        ASSERT_EQ(m.historiaCaudales[i], m.caudales) << i;
    }
    verUltimoInstante();
    esperarEsquema(copiaHistorias(m), m.historiaTiempos.size() - 1);
    EXPECT_TRUE(w.etiquetaInfluenteEsquema->toPlainText().startsWith(
        "Influente: 400.000 m3/día\nSs     500.000 g/m3\n"));
}

// De la zona 2 sale sin decantar una décima parte de su salida. Tras un día, un influente nuevo
// rehace el aviso con los caudales que usará la continuación, mientras el esquema de 86400 s
// sigue dando los simulados.
TEST_F(registrosPrograma, elAvisoSigueALoVigenteYElEsquemaALoSimulado) {
    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    QApplication::processEvents();
    ventanaEdicion p(w.configuracionVentana);
    p.teclear(p.caja("enlacesTable", 2, 2), "0.45");
    p.pulsar("actualizarButton");
    ASSERT_FALSE(p.v->isVisible()) << p.mensaje().toStdString();
    const QString avisoSimulado = w.ui->statusBar->currentMessage();
    ASSERT_TRUE(avisoSimulado.contains("zona 2 (49.990 m3/día)")) << avisoSimulado.toStdString();

    calcularCon("5", "86400");
    EXPECT_EQ(w.ui->statusBar->currentMessage(), avisoSimulado);
    const copiaHistorias primera(w.modelo);
    aceptarInfluente("1000", "241.5");
    const modeloPlanta& m = w.modelo;
    const QString aviso = w.ui->statusBar->currentMessage();
    EXPECT_EQ(aviso,
              configuracionReac::textoAvisoPlanta(m.nzonasLinea, m.tablaEnlaces, m.caudales,
                                                  m.nUnidades, configuracionReac::nombrarTodas));
    EXPECT_NE(aviso, avisoSimulado);
    primera.esperarPrefijo(m);
    verUltimoInstante();
    esperarEsquema(primera, primera.tiempos.size() - 1);

    calcularCon("5", "90000");
    EXPECT_EQ(w.ui->statusBar->currentMessage(), aviso);
    primera.esperarPrefijo(m);
}

// Lo que dicen las flechas de los enlaces en el esquema de resultados.
QStringList textosEnlaces(const programaASM1& w) {
    QStringList textos;
    for (const enlace* e : w.listaEnlacesEsquema)
        for (const textoDibujo& t : e->componerDibujo().textos)
            textos << t.texto;
    return textos;
}

// Un reparto nuevo entre la recirculación interna y el decantador, aceptado tras un día, rige
// desde la continuación: el esquema de 86400 s sigue dando los caudales de los enlaces con el
// reparto con que se simularon.
TEST_F(registrosPrograma, unRepartoNuevoNoCambiaLosEnlacesDeLoSimulado) {
    calcularCon("5", "86400");
    verUltimoInstante();
    const QStringList simulados = textosEnlaces(w);
    const double zona2 = w.modelo.historiaCaudales.back()(2) * dia;
    ASSERT_TRUE(simulados.contains("Rec. Interna\n" + F(0.5 * zona2) + " m3/día"))
        << simulados.join("|").toStdString();

    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    QApplication::processEvents();
    ventanaEdicion p(w.configuracionVentana);
    p.teclear(p.caja("enlacesTable", 1, 2), "0.3");
    p.teclear(p.caja("enlacesTable", 2, 2), "0.7");
    p.pulsar("actualizarButton");
    ASSERT_FALSE(p.v->isVisible()) << p.mensaje().toStdString();

    verUltimoInstante();
    EXPECT_EQ(textosEnlaces(w), simulados);

    calcularCon("5", "90000");
    verUltimoInstante();
    QSlider* barra = w.esquemaVentana->findChild<QSlider*>("horizontalSlider");
    const QStringList seguidos = textosEnlaces(w);
    const double interna = w.modelo.historiaCaudales.back()(2) * 0.3 * dia;
    EXPECT_TRUE(seguidos.contains("Rec. Interna\n" + F(interna) + " m3/día"))
        << seguidos.join("|").toStdString();
    // Volver a 86400 s devuelve el reparto de entonces.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(barra, Qt::Key_Left);
    ASSERT_EQ(barra->value(), static_cast<int>(w.modelo.historiaTiempos.size()) - 31);
    EXPECT_EQ(textosEnlaces(w), simulados);
}

} // namespace
