// La ventana principal manejada como la usaría un usuario: arranque, una simulación desde el
// diálogo de cálculo, parada, continuación, reinicio, rechazo del motor, zoom y menú.
#include "calcular.h"
#include "configuracionReac.h"
#include "dialogosModales.h"
#include "programaASM1.h"
#include "ui_calcular.h"
#include "ui_programaASM1.h"
#include "ventanaResults.h"
#include "ventanaresultsesquema2.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

QLineEdit* campo(QWidget* dialogo, const char* nombre) {
    return dialogo->findChild<QLineEdit*>(nombre);
}
QPushButton* boton(QWidget* dialogo, const char* nombre) {
    return dialogo->findChild<QPushButton*>(nombre);
}
QString mensajeDialogo(QWidget* dialogo) {
    return dialogo->findChild<QTextEdit*>("textEdit")->toPlainText();
}

void escribir(QLineEdit* e, const QString& texto) {
    e->selectAll();
    QTest::keyClicks(e, texto);
}

const QString textoInicial = "Modifique parámetros y configure su reactor ASM.\n";

// Un tiempo final que la simulación no alcanza antes de que la prueba la pare (8 millones de
// pasos) y cuyas instantáneas caben en cualquier máquina de pruebas: unas 333.000, unos 650 MB.
// Con uno mayor el motor rechazaría la ejecución donde hay poca memoria libre.
const int tfSinTerminar = 40000000;

TEST(ventanaPrincipal, arranque) {
    programaASM1 w;
    EXPECT_EQ(w.windowTitle(), "Simulador Korim ASM1 v2.4");
    EXPECT_EQ(w.ui->comboBox->currentText(), "150%");
    EXPECT_EQ(w.ui->comboBox->count(), 7);
    EXPECT_DOUBLE_EQ(w.ui->graphicsView->transform().m11(), 1.5);
    EXPECT_DOUBLE_EQ(w.ui->graphicsView->transform().m22(), 1.5);
    EXPECT_EQ(w.ui->textEdit->toPlainText(), textoInicial);
    EXPECT_TRUE(w.ui->pushButton_cond_iniciales->isEnabled());
    EXPECT_FALSE(w.ui->pushButton_verRes->isEnabled());
    for (QPushButton* b : {w.ui->pushButton_parametrosASM, w.ui->pushButton_configuracion,
                           w.ui->pushButton_influente, w.ui->pushButton_calcular})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(w.ui->pushButton_calcular->isDefault());
    ASSERT_FALSE(w.ui->label->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(w.ui->label->pixmap(Qt::ReturnByValue).size(), QSize(479, 84));
    EXPECT_EQ(w.ui->menuAcerca_de_Korim_Simulations->actions().size(), 1);
    EXPECT_EQ(QLocale().language(), QLocale::Spanish);

    // El modelo por defecto con sus caudales resueltos y una entrada en cada historia actual.
    const modeloPlanta& m = w.modelo;
    EXPECT_EQ(m.nUnidades, 7);
    EXPECT_EQ(m.historiaCaudales.size(), 1u);
    EXPECT_EQ(m.historiaCaudalInfluente, std::vector<double>{250.0 / 86400});
    EXPECT_EQ(m.historiaInfluente.size(), 1u);
    EXPECT_EQ(m.historiaSequedad.size(), 1u);
    EXPECT_NEAR(m.historiaCaudales[0](4) * 86400, 4.25, 1e-9);
    EXPECT_TRUE(m.historiaTiempos.empty());
    EXPECT_EQ(m.matrizMezcla.rows(), 7);
}

TEST(ventanaPrincipal, zoom) {
    programaASM1 w;
    w.ui->graphicsView->translate(13, -7);
    const QTransform antes = w.ui->graphicsView->transform();
    w.ui->comboBox->setCurrentIndex(4); // 100%
    const QTransform t = w.ui->graphicsView->transform();
    EXPECT_DOUBLE_EQ(t.m11(), 1.0);
    EXPECT_DOUBLE_EQ(t.m22(), 1.0);
    EXPECT_DOUBLE_EQ(t.dx(), antes.dx());
    EXPECT_DOUBLE_EQ(t.dy(), antes.dy());
    w.ui->comboBox->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(w.ui->graphicsView->transform().m11(), 2.0);
    w.zoomChanged("75"); // sin "%": el texto entero
    EXPECT_DOUBLE_EQ(w.ui->graphicsView->transform().m11(), 0.75);
}

TEST(ventanaPrincipal, simulacionCortaDeExtremoAExtremo) {
    programaASM1 w;
    const QString mensaje = calcularHasta(w, "600");
    EXPECT_EQ(mensaje, "Simulación finalizada con éxito.\nTiempo simulado: 600 (0.166667 h)");
    const modeloPlanta& m = w.modelo;
    EXPECT_EQ(m.historiaTiempos.back(), 600);
    EXPECT_EQ(m.historiaTiempos.size(), 6u);
    EXPECT_EQ(m.dt, 5);
    EXPECT_EQ(m.tf, 600);
    EXPECT_FALSE(w.ui->pushButton_cond_iniciales->isEnabled());
    EXPECT_TRUE(w.ui->pushButton_verRes->isEnabled());
    const matriz& s = m.historiaSequedad.back();
    const QString esperado =
        textoInicial +
        "Tiempo simulado: 600 s (0.166667 h)\nModifique las condiciones de su reactor.\n"
        "Posteriormente puede seguir simulando.\n" +
        QString("Sequedad de la purga del espesador:\n%1%\nSequedad de la purga del "
                "deshidratador:\n%2%\n")
            .arg(s(4))
            .arg(s(6));
    EXPECT_EQ(w.ui->textEdit->toPlainText(), esperado);
}

TEST(ventanaPrincipal, sinLineaDeFangosElInformeNoDaSequedades) {
    programaASM1 w;
    modeloPlanta& m = w.modelo;
    m.retFangos = false;
    balanceCaudalesConfiguracion(m);
    m.historiaCaudales.back() = m.caudales;
    prepararHidraulica(m);
    calcularHasta(w, "7200");
    EXPECT_EQ(w.ui->textEdit->toPlainText(),
              textoInicial + "Tiempo simulado: 7200 s (2 h)\nModifique las condiciones de su "
                             "reactor.\nPosteriormente puede seguir simulando.\n");
}

// Una sequedad imposible puede darse en las primeras horas y desaparecer después: el informe
// de fin de cálculo avisa por el pico de toda la ejecución, con su valor y su tiempo, y da las
// causas que reconoce en la planta. La planta se cambia en la ventana de configuración y se
// simulan 10 días desde el diálogo de cálculo.
TEST(ventanaPrincipal, sequedadImposibleSeAvisaPorElPicoDeLaEjecucion) {
    struct caso {
        const char* campo;
        const char* valor;
        bool avisoEspesador, avisoDeshidratador;
        QString causa; // vacío: ningún aviso
    };
    const caso casos[] = {
        // El caso del caudal a cabecera apenas mayor que la purga: el deshidratador pasa del
        // 100 % en las primeras horas y termina por debajo.
        {"qrecedit", "5.2", false, true,
         "Causa probable: el caudal a cabecera (5.2 m3/día) apenas supera el purgado (5 "
         "m3/día). Aumente el caudal a cabecera.\n"},
        // La densidad tecleada en kg/L: las dos purgas, millones por ciento.
        {"rhoFangos_newBox", "1", true, true,
         "Causa probable: ρfangos vale 1 g/m3, muy por debajo de la densidad del agua (1e+06 "
         "g/m3). Escríbala en g/m3, no en kg/L ni en t/m3.\n"},
        // La planta por defecto no da ningún aviso.
        {"qrecedit", "250", false, false, QString()},
    };
    for (const caso& c : casos) {
        programaASM1 w;
        QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
        QApplication::processEvents();
        QWidget* configuracion = w.configuracionVentana;
        ASSERT_TRUE(configuracion->isVisible());
        escribir(configuracion->findChild<QLineEdit*>(c.campo), c.valor);
        QTest::mouseClick(boton(configuracion, "actualizarButton"), Qt::LeftButton);
        ASSERT_FALSE(configuracion->isVisible()) << c.campo;

        const QString mensaje = calcularHasta(w, "864000");
        EXPECT_EQ(mensaje, "Simulación finalizada con éxito.\nTiempo simulado: 864000 (240 h)");
        const modeloPlanta& m = w.modelo;
        const int n = m.nUnidades;
        const matriz& s = m.historiaSequedad.back();
        QString informe = QString("Sequedad de la purga del espesador:\n%1%\nSequedad de la "
                                  "purga del deshidratador:\n%2%\n")
                              .arg(s(n - 3))
                              .arg(s(n - 1));
        const std::pair<const char*, const picoSequedad*> purgas[] = {
            {"espesador", &m.picoSequedadEspesador},
            {"deshidratador", &m.picoSequedadDeshidratador}};
        for (const auto& [nombre, pico] : purgas) {
            const bool avisa =
                std::string(nombre) == "espesador" ? c.avisoEspesador : c.avisoDeshidratador;
            EXPECT_EQ(pico->valor > 100, avisa) << c.valor << nombre;
            // El pico sigue cada paso: no baja del mayor valor guardado de esa purga, y entre dos
            // instantáneas puede pasarlo.
            const int u = std::string(nombre) == "espesador" ? n - 3 : n - 1;
            double mayor = 0;
            for (const matriz& guardada : m.historiaSequedad)
                mayor = std::max(mayor, guardada(u));
            EXPECT_GE(pico->valor, mayor) << c.valor << nombre;
            EXPECT_LE(pico->tiempo, 864000) << c.valor << nombre;
            if (avisa)
                informe += QString("Atención: la sequedad de la purga del %1 supera el 100 %, un "
                                   "valor imposible: llegó al %2 % en t = %3 s (%4 h).\n")
                               .arg(nombre)
                               .arg(pico->valor)
                               .arg(pico->tiempo)
                               .arg(pico->tiempo / 3600.0);
        }
        informe += c.causa;
        // Con 5.2 m3/día el deshidratador pasa del 400 % en el primer día y acaba por debajo
        // del 100 %: la última instantánea sola no lo diría.
        if (c.avisoDeshidratador && !c.avisoEspesador) {
            EXPECT_GT(m.picoSequedadDeshidratador.valor, 400);
            EXPECT_LT(m.picoSequedadDeshidratador.tiempo, 86400);
            EXPECT_LT(s(n - 1), 100);
        }
        const QString texto = w.ui->textEdit->toPlainText();
        EXPECT_TRUE(texto.endsWith(informe)) << texto.toStdString();
        EXPECT_EQ(texto.contains("Atención"), !c.causa.isEmpty()) << c.valor;
    }
}

// El consejo de un pico de sequedad imposible nombra las causas que había cuando se dio: un día
// con un valor que lo causa, el valor corregido en la configuración y un día más. El aviso del
// pico sigue y su consejo no se vuelve genérico.
TEST(ventanaPrincipal, elConsejoDeLaSequedadEsElDeCuandoSeDioElPico) {
    struct caso {
        const char* campo;
        const char* causante;
        const char* corregido;
        QString causa;
    };
    const caso casos[] = {
        {"rhoFangos_newBox", "1", "1070000",
         "Causa probable: ρfangos vale 1 g/m3, muy por debajo de la densidad del agua (1e+06 "
         "g/m3). Escríbala en g/m3, no en kg/L ni en t/m3.\n"},
        {"qrecedit", "5.2", "250",
         "Causa probable: el caudal a cabecera (5.2 m3/día) apenas supera el purgado (5 "
         "m3/día). Aumente el caudal a cabecera.\n"},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.campo);
        programaASM1 w;
        auto configurar = [&w, &c](const char* valor) {
            QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
            QApplication::processEvents();
            QWidget* configuracion = w.configuracionVentana;
            ASSERT_TRUE(configuracion->isVisible());
            escribir(configuracion->findChild<QLineEdit*>(c.campo), valor);
            QTest::mouseClick(boton(configuracion, "actualizarButton"), Qt::LeftButton);
            ASSERT_FALSE(configuracion->isVisible());
        };
        configurar(c.causante);
        calcularHasta(w, "86400");
        EXPECT_TRUE(w.ui->textEdit->toPlainText().endsWith(c.causa));
        configurar(c.corregido);
        const int antes = w.ui->textEdit->toPlainText().size();
        calcularHasta(w, "172800");
        const QString informe = w.ui->textEdit->toPlainText().mid(antes);
        EXPECT_TRUE(informe.startsWith("Tiempo simulado: 172800 s (48 h)"))
            << informe.toStdString();
        EXPECT_TRUE(informe.contains("Atención: la sequedad de la purga del deshidratador supera "
                                     "el 100 %"))
            << informe.toStdString();
        EXPECT_TRUE(informe.endsWith(c.causa)) << informe.toStdString();
        EXPECT_FALSE(informe.contains("Revise el caudal a cabecera")) << informe.toStdString();
    }
}

TEST(ventanaPrincipal, continuarUnaSimulacionTerminada) {
    programaASM1 w;
    calcularHasta(w, "600");
    QString preparado;
    cuandoHayaModal([&](QWidget* d) {
        preparado = mensajeDialogo(d);
        EXPECT_EQ(campo(d, "tf_lineEdit")->text(), "600");
        EXPECT_TRUE(boton(d, "verResultadosoushButton")->isEnabled());
        EXPECT_EQ(d->findChild<QProgressBar*>("progressBar")->value(), 100);
        escribir(campo(d, "tf_lineEdit"), "1200");
        QTest::mouseClick(boton(d, "calcularPushButton"), Qt::LeftButton);
        d->close();
    });
    QTest::mouseClick(w.ui->pushButton_calcular, Qt::LeftButton);
    EXPECT_EQ(preparado, "Todo preparado para calcular.\nTiempo inicial: 600 s (0.166667 h)");
    EXPECT_EQ(w.modelo.historiaTiempos.back(), 1200);
    EXPECT_EQ(w.modelo.nPasos, 240);
    EXPECT_EQ(w.modelo.historiaTiempos.size(), 11u);
}

// "Parar" mientras corre la simulación: el clic llega por el procesado de eventos del bucle. Un
// clic que llega durante el último paso también es una parada: los eventos se atienden siempre
// tras el último paso, aunque el bucle los atienda solo cada pocos milisegundos.
TEST(ventanaPrincipal, pararDetieneLaSimulacion) {
    const struct {
        const char* nombre;
        QString tf;
        int esperaMs;             // cuándo se pulsa "Parar" tras arrancar
        std::vector<int> tiempos; // instantáneas esperadas; vacío: una parada a medias
    } casos[] = {
        {"en mitad de la simulación", QString::number(tfSinTerminar), 100, {}},
        // El clic queda pendiente desde el arranque; dos pasos no dan tiempo a atenderlo antes.
        {"durante el último paso", "10", 0, {0, 10}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        programaASM1 w;
        QString mensaje;
        cuandoHayaModal([&](QWidget* d) {
            escribir(campo(d, "tf_lineEdit"), caso.tf);
            QTimer::singleShot(caso.esperaMs, d, [d] {
                EXPECT_EQ(boton(d, "calcularPushButton")->text(), "Parar");
                QTest::mouseClick(boton(d, "calcularPushButton"), Qt::LeftButton);
            });
            QTest::mouseClick(boton(d, "calcularPushButton"), Qt::LeftButton);
            mensaje = mensajeDialogo(d);
            EXPECT_EQ(boton(d, "calcularPushButton")->text(), "Calcular");
            EXPECT_TRUE(boton(d, "verResultadosoushButton")->isEnabled());
            EXPECT_TRUE(boton(d, "reiniciarPushButton")->isEnabled());
            d->close();
        });
        QTest::mouseClick(w.ui->pushButton_calcular, Qt::LeftButton);
        ASSERT_FALSE(w.modelo.historiaTiempos.empty());
        const int t = w.modelo.historiaTiempos.back();
        if (caso.tiempos.empty()) {
            EXPECT_GT(t, 0);
            EXPECT_LT(t, tfSinTerminar);
        } else {
            EXPECT_EQ(w.modelo.historiaTiempos, caso.tiempos);
        }
        EXPECT_FALSE(w.modelo.pararSimulacion);
        EXPECT_EQ(mensaje, QString("Simulación parada. Tiempo simulado: %1 s (%2 h)\nCierre esta "
                                   "ventana si desea modificar las condiciones de su reactor.\n")
                               .arg(t)
                               .arg(t / 3600));
        EXPECT_TRUE(w.ui->pushButton_verRes->isEnabled());
        // El informe del cierre llega a la ventana principal con el tiempo de la parada.
        EXPECT_TRUE(
            w.ui->textEdit->toPlainText().contains(QString("Tiempo simulado: %1 s").arg(t)));
    }
}

// Cerrar el diálogo de cálculo durante la simulación la detiene, y el informe de fin de cálculo
// llega a la ventana principal cuando se detiene: el tiempo de la parada, la sequedad de las
// purgas y, si alguna ha pasado del 100 % en los pasos simulados, el aviso con su causa. Con la
// densidad del fango tecleada en kg/L las dos purgas pasan del 100 % desde el primer paso.
TEST(ventanaPrincipal, cerrarElDialogoDuranteLaSimulacionLaDetieneYDaElInforme) {
    for (const char* rhoFangos : {"", "1"}) {
        SCOPED_TRACE(std::string("rhoFangos ") + rhoFangos);
        programaASM1 w;
        if (*rhoFangos) {
            QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
            QApplication::processEvents();
            QWidget* configuracion = w.configuracionVentana;
            escribir(configuracion->findChild<QLineEdit*>("rhoFangos_newBox"), rhoFangos);
            QTest::mouseClick(boton(configuracion, "actualizarButton"), Qt::LeftButton);
            ASSERT_FALSE(configuracion->isVisible());
        }
        const QString antes = w.ui->textEdit->toPlainText();
        cuandoHayaModal([&](QWidget* d) {
            escribir(campo(d, "tf_lineEdit"), QString::number(tfSinTerminar));
            QTimer::singleShot(100, d, [d] { d->close(); });
            QTest::mouseClick(boton(d, "calcularPushButton"), Qt::LeftButton);
        });
        QTest::mouseClick(w.ui->pushButton_calcular, Qt::LeftButton);
        const modeloPlanta& m = w.modelo;
        ASSERT_FALSE(m.historiaTiempos.empty());
        const int t = m.historiaTiempos.back();
        EXPECT_GT(t, 0);
        EXPECT_LT(t, tfSinTerminar);
        EXPECT_FALSE(m.pararSimulacion);
        EXPECT_TRUE(w.ui->pushButton_verRes->isEnabled());
        const int n = m.nUnidades;
        const matriz& s = m.historiaSequedad.back();
        const QString informe = w.ui->textEdit->toPlainText().mid(antes.size());
        EXPECT_TRUE(informe.startsWith(
            QString("Tiempo simulado: %1 s (%2 h)\nModifique las condiciones de su reactor.\n"
                    "Posteriormente puede seguir simulando.\nSequedad de la purga del "
                    "espesador:\n%3%\nSequedad de la purga del deshidratador:\n%4%\n")
                .arg(t)
                .arg(t / 3600.0)
                .arg(s(n - 3))
                .arg(s(n - 1))))
            << informe.toStdString();
        // El informe llega una sola vez.
        EXPECT_EQ(informe.count("Tiempo simulado:"), 1) << informe.toStdString();
        if (!*rhoFangos) {
            EXPECT_FALSE(informe.contains("Atención")) << informe.toStdString();
            continue;
        }
        for (const char* purga : {"espesador", "deshidratador"})
            EXPECT_TRUE(informe.contains(QString("Atención: la sequedad de la purga del %1 "
                                                 "supera el 100 %")
                                             .arg(purga)))
                << informe.toStdString();
        EXPECT_TRUE(informe.endsWith("Causa probable: ρfangos vale 1 g/m3, muy por debajo de la "
                                     "densidad del agua (1e+06 g/m3). Escríbala en g/m3, no en "
                                     "kg/L ni en t/m3.\n"))
            << informe.toStdString();
    }
}

TEST(ventanaPrincipal, reiniciar) {
    programaASM1 w;
    calcularHasta(w, "600");
    cuandoHayaModal([&](QWidget* d) {
        QTest::mouseClick(boton(d, "reiniciarPushButton"), Qt::LeftButton);
        EXPECT_EQ(mensajeDialogo(d), "Simulación reiniciada.\nTodos los valores anteriormente "
                                     "calculados han sido eliminados.");
        d->close();
    });
    QTest::mouseClick(w.ui->pushButton_calcular, Qt::LeftButton);
    EXPECT_EQ(w.ui->textEdit->toPlainText(),
              "Simulación Reiniciada. Resultados previamente calculados han sido eliminados.\n"
              "Modifique parámetros y configure su reactor ASM.\n");
    const modeloPlanta& m = w.modelo;
    EXPECT_TRUE(m.historiaTiempos.empty());
    EXPECT_TRUE(m.historiaEstados.empty());
    EXPECT_EQ(m.historiaCaudales.size(), 1u);
    EXPECT_EQ(m.historiaInfluente.size(), 1u);
    EXPECT_FALSE(m.simulacionReiniciada);
    EXPECT_TRUE(w.ui->pushButton_cond_iniciales->isEnabled());
    EXPECT_FALSE(w.ui->pushButton_verRes->isEnabled());

    // La siguiente simulación empieza de nuevo en t = 0.
    calcularHasta(w, "300");
    EXPECT_EQ(w.modelo.historiaTiempos.front(), 0);
    EXPECT_EQ(w.modelo.historiaTiempos.back(), 300);
    EXPECT_EQ(w.modelo.historiaEstados.front(), w.modelo.estadoInicial);
}

// El influente cambiado entre ejecuciones es el vigente: tras "Reiniciar", la nueva ejecución
// lo usa en todas sus instantáneas y el diálogo del influente lo muestra, en lugar del de la
// primera ejecución.
TEST(ventanaPrincipal, reiniciarConservaElInfluenteAceptado) {
    programaASM1 w;
    calcularHasta(w, "86400");
    cuandoHayaModal([&](QWidget* d) {
        d->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(0);
        escribir(campo(d, "cinl1_newBox"), "100");
        escribir(campo(d, "qtrat_newBox"), "300");
        QTest::mouseClick(boton(d, "actualizarButton"), Qt::LeftButton);
    });
    QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
    calcularHasta(w, "172800");
    const modeloPlanta& m = w.modelo;
    ASSERT_EQ(m.historiaInfluente.front()(0), 241.5);
    ASSERT_EQ(m.historiaInfluente.back()(0), 100);

    reiniciarDesdeCalcular(w);
    calcularHasta(w, "3600");
    ASSERT_EQ(m.historiaTiempos.size(), 31u);
    for (std::size_t k = 0; k < m.historiaInfluente.size(); ++k) {
        EXPECT_EQ(m.historiaInfluente[k](0), 100) << k;
        EXPECT_EQ(m.historiaCaudalInfluente[k], 300.0 / 86400) << k;
        EXPECT_EQ(m.historiaDqoSslmInfluente[k](0), 100 + 225.7 + 21 + 0 + 0 + 21 + 15.7) << k;
    }
    QString ss, caudal;
    cuandoHayaModal([&](QWidget* d) {
        ss = campo(d, "cinl1_newBox")->text();
        caudal = campo(d, "qtrat_newBox")->text();
        QTest::mouseClick(boton(d, "cancelarButton"), Qt::LeftButton);
    });
    QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
    EXPECT_EQ(ss, "100");
    EXPECT_EQ(caudal, "300");
}

TEST(ventanaPrincipal, elMotorRechazaUnaPlantaImposible) {
    programaASM1 w;
    calcularHasta(w, "600");
    const auto tiempos = w.modelo.historiaTiempos;
    w.modelo.vol(2) = 0;
    const QString mensaje = calcularHasta(w, "1200");
    EXPECT_EQ(mensaje, "La zona 2 tiene volumen nulo.\nAsigne un volumen mayor que 0 en la "
                       "configuración del reactor antes de calcular.");
    EXPECT_EQ(w.modelo.historiaTiempos, tiempos);
    EXPECT_TRUE(w.ui->pushButton_verRes->isEnabled());
}

// Sin recirculación externa y con el influente a 0 no entra agua: "Calcular" lo dice nombrando
// el influente, como "Actualizar" en la configuración.
TEST(ventanaPrincipal, sinInfluenteNiRecirculacionNombraElInfluente) {
    programaASM1 w;
    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    QApplication::processEvents();
    QWidget* configuracion = w.configuracionVentana;
    QTest::mouseClick(configuracion->findChild<QCheckBox*>("RecPrinccheckBox"), Qt::LeftButton);
    QTest::mouseClick(boton(configuracion, "actualizarButton"), Qt::LeftButton);
    ASSERT_FALSE(configuracion->isVisible());
    ASSERT_FALSE(w.modelo.recPrinc);
    cuandoHayaModal([](QWidget* d) {
        escribir(campo(d, "qtrat_newBox"), "0");
        QTest::mouseClick(boton(d, "actualizarButton"), Qt::LeftButton);
    });
    QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
    ASSERT_EQ(w.modelo.qtrat, 0);
    const QString influenteNulo = "El caudal influente es 0.000 m3/día: no entra agua en la "
                                  "planta y no hay efluente. Indique un caudal mayor que 0 en la "
                                  "ventana \"Influente\".";
    EXPECT_EQ(calcularHasta(w, "600"),
              "No llega caudal al mezclador de cabecera.\n" + influenteNulo);
    EXPECT_TRUE(w.modelo.historiaTiempos.empty());

    // "Actualizar" en la configuración rechaza la planta con el mismo texto.
    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    QApplication::processEvents();
    QTest::mouseClick(boton(configuracion, "actualizarButton"), Qt::LeftButton);
    EXPECT_TRUE(configuracion->isVisible());
    auto* barra = configuracion->findChild<QStatusBar*>();
    ASSERT_NE(barra, nullptr);
    EXPECT_EQ(barra->currentMessage(), influenteNulo);
    configuracion->close();
}

TEST(ventanaPrincipal, acercaDeDesdeElMenu) {
    programaASM1 w;
    QString titulo;
    QSize tamano;
    cuandoHayaModal([&](QWidget* d) {
        titulo = d->windowTitle();
        tamano = d->size();
        d->close();
    });
    w.ui->actionAcerca_de_Korim_Simulations_2->trigger();
    EXPECT_EQ(titulo, "Acerca de Korim Simulations");
    EXPECT_EQ(tamano, QSize(1082, 680));
}

TEST(ventanaPrincipal, verResultadosYCerrarLaVentanaPrincipal) {
    programaASM1 w;
    w.show();
    calcularHasta(w, "600");
    QTest::mouseClick(w.ui->pushButton_verRes, Qt::LeftButton);
    EXPECT_TRUE(w.resultadosVentana->isVisible());
    // Los botones que editan el modelo cierran antes las ventanas de resultados.
    cuandoHayaModal([](QWidget* d) { d->close(); });
    QTest::mouseClick(w.ui->pushButton_parametrosASM, Qt::LeftButton);
    EXPECT_FALSE(w.resultadosVentana->isVisible());
    QTest::mouseClick(w.ui->pushButton_verRes, Qt::LeftButton);
    EXPECT_TRUE(w.resultadosVentana->isVisible());
    w.close();
    EXPECT_FALSE(w.resultadosVentana->isVisible());
}

TEST(ventanaPrincipal, seguirSimulandoDesdeLasGraficasLasRefrescaEnSuSitio) {
    programaASM1 w;
    w.show();
    calcularHasta(w, "600");
    QTest::mouseClick(w.ui->pushButton_verRes, Qt::LeftButton);
    ASSERT_TRUE(w.resultadosVentana->isVisible());
    EXPECT_TRUE(w.esquemaVentana->isVisible());
    auto* grafica = w.resultadosVentana->findChild<QCustomPlot*>("customPlot");
    ASSERT_NE(grafica, nullptr);
    const int graficas = grafica->graphCount();
    ASSERT_GT(graficas, 0);
    const double ultimaAntes =
        grafica->graph(0)->data()->at(grafica->graph(0)->dataCount() - 1)->key;
    EXPECT_DOUBLE_EQ(ultimaAntes, 600 / 3600.0);

    // "Seguir simulando" abre el diálogo de cálculo; su "Ver Resultados" refresca las gráficas.
    cuandoHayaModal([&](QWidget* d) {
        QLineEdit* tf = d->findChild<QLineEdit*>("tf_lineEdit");
        tf->selectAll();
        QTest::keyClicks(tf, "1200");
        QTest::mouseClick(d->findChild<QPushButton*>("calcularPushButton"), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton*>("verResultadosoushButton"), Qt::LeftButton);
    });
    QTest::mouseClick(w.resultadosVentana->findChild<QPushButton*>("pushButton_seguirSimulando"),
                      Qt::LeftButton);
    EXPECT_EQ(w.modelo.historiaTiempos.back(), 1200);
    EXPECT_TRUE(w.resultadosVentana->isVisible());
    EXPECT_EQ(grafica->graphCount(), graficas);
    const double ultima = grafica->graph(0)->data()->at(grafica->graph(0)->dataCount() - 1)->key;
    EXPECT_DOUBLE_EQ(ultima, 1200 / 3600.0);
}

TEST(ventanaPrincipal, reiniciarCierraLasVentanasDeResultados) {
    programaASM1 w;
    w.show();
    calcularHasta(w, "600");
    QTest::mouseClick(w.ui->pushButton_verRes, Qt::LeftButton);
    ASSERT_TRUE(w.resultadosVentana->isVisible());
    cuandoHayaModal([](QWidget* d) {
        QTest::mouseClick(d->findChild<QPushButton*>("reiniciarPushButton"), Qt::LeftButton);
        d->close();
    });
    QTest::mouseClick(w.ui->pushButton_calcular, Qt::LeftButton);
    EXPECT_FALSE(w.resultadosVentana->isVisible());
    EXPECT_FALSE(w.esquemaVentana->isVisible());
    EXPECT_TRUE(w.modelo.historiaTiempos.empty());
}

} // namespace
