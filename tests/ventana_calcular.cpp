// Diálogo de control de la simulación manejado como lo haría el usuario: teclas en los
// campos, clics en los botones, y una simulación de pega conectada a calcularSignal que
// llama al diálogo como lo hace el motor.
#include "calcular.h"
#include "tecladoCampos.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMetaMethod>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString estiloError = QStringLiteral("font-weight: bold; color: red");
const QString estiloNormal = QStringLiteral("font-weight: normal; color: black");
const QString mensajeInicialCero =
    QStringLiteral("Todo preparado para calcular.\nTiempo inicial: 0 s (0 h)");

// Lo que muestra la tabla de estados: texto y habilitación de los tres botones.
struct estadoBotones {
    QString textoCalcular;
    bool calcular;
    bool reiniciar;
    bool verResultados;
    bool operator==(const estadoBotones& o) const {
        return textoCalcular == o.textoCalcular && calcular == o.calcular &&
               reiniciar == o.reiniciar && verResultados == o.verResultados;
    }
};

std::ostream& operator<<(std::ostream& os, const estadoBotones& e) {
    return os << "{" << e.textoCalcular.toStdString() << ", calcular " << e.calcular
              << ", reiniciar " << e.reiniciar << ", verResultados " << e.verResultados << "}";
}

class ventanaCalcular : public ::testing::Test {
protected:
    void SetUp() override {
        QApplication::setQuitOnLastWindowClosed(false);
        dlg = std::make_unique<calcular>();
        tf = hijo<QLineEdit>("tf_lineEdit");
        dt = hijo<QLineEdit>("dt_lineEdit");
        label = hijo<QLabel>("label");
        label2 = hijo<QLabel>("label_2");
        label3 = hijo<QLabel>("label_3");
        texto = hijo<QTextEdit>("textEdit");
        barra = hijo<QProgressBar>("progressBar");
        botonCalcular = hijo<QPushButton>("calcularPushButton");
        botonReiniciar = hijo<QPushButton>("reiniciarPushButton");
        botonVer = hijo<QPushButton>("verResultadosoushButton");
        // La simulación corre dentro de la emisión, como en la ventana principal.
        QObject::connect(dlg.get(), &calcular::calcularSignal, [this] {
            ++simulaciones;
            if (alCalcular)
                alCalcular();
        });
    }

    template <typename T> T* hijo(const char* nombre) {
        T* w = dlg->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }

    // Lo que hace la ventana principal antes de exec(); aquí se muestra sin bloquear.
    void preparar(int pasoDt, int tiempoFinal, int simulado) {
        int d = pasoDt;
        int f = tiempoFinal;
        dlg->prepararCalculo(&d, &f, simulado);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }

    // Selecciona todo el campo y teclea el nuevo texto (vacío: lo borra).
    static void escribir(QLineEdit* campo, const QString& nuevo) {
        campo->setFocus();
        campo->selectAll();
        if (nuevo.isEmpty())
            QTest::keyClick(campo, Qt::Key_Backspace);
        else
            QTest::keyClicks(campo, nuevo);
    }

    static void pulsar(QPushButton* boton) { QTest::mouseClick(boton, Qt::LeftButton); }

    QString mensaje() const { return texto->toPlainText(); }

    estadoBotones estado() const {
        return {botonCalcular->text(), botonCalcular->isEnabled(), botonReiniciar->isEnabled(),
                botonVer->isEnabled()};
    }

    // Una simulación que llega al final sin pararse.
    void simularHasta(int t) {
        alCalcular = [this, t] {
            dlg->actualizarProgreso(t);
            QCoreApplication::processEvents();
            dlg->simulacionFinalizada(t);
        };
        pulsar(botonCalcular);
        alCalcular = nullptr;
    }

    std::unique_ptr<calcular> dlg;
    QLineEdit* tf = nullptr;
    QLineEdit* dt = nullptr;
    QLabel* label = nullptr;
    QLabel* label2 = nullptr;
    QLabel* label3 = nullptr;
    QTextEdit* texto = nullptr;
    QProgressBar* barra = nullptr;
    QPushButton* botonCalcular = nullptr;
    QPushButton* botonReiniciar = nullptr;
    QPushButton* botonVer = nullptr;
    std::function<void()> alCalcular;
    int simulaciones = 0;
};

TEST_F(ventanaCalcular, formularioYSenales) {
    EXPECT_EQ(dlg->objectName(), "calcular");
    EXPECT_EQ(dlg->windowTitle(), "Simulador ASM1");
    EXPECT_FALSE(dlg->windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dlg->minimumSize(), QSize(450, 197));
    EXPECT_EQ(dlg->maximumSize(), QSize(450, 197));
    EXPECT_EQ(label->text(), "Tiempo final de simulación (s)");
    EXPECT_EQ(label2->text(), "Intervalo de tiempo (s)");
    EXPECT_EQ(botonReiniciar->text(), "Reiniciar");
    EXPECT_EQ(botonCalcular->text(), "Calcular");
    EXPECT_EQ(botonVer->text(), "Ver Resultados");
    EXPECT_TRUE(botonCalcular->isDefault());
    EXPECT_TRUE(texto->isReadOnly());
    EXPECT_FALSE(barra->isTextVisible());
    EXPECT_EQ(barra->minimum(), 0);
    EXPECT_EQ(barra->maximum(), 100);
    EXPECT_TRUE(tf->isEnabled());
    EXPECT_TRUE(dt->isEnabled());

    ASSERT_NE(dlg->qt_metacast("calcular"), nullptr);
    const QMetaObject* mo = dlg->metaObject();
    QStringList metodos;
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
        metodos << QString::fromLatin1(mo->method(i).methodSignature());
    EXPECT_EQ(metodos, QStringList({"calcularSignal()", "verResultadosSignal()",
                                    "cancelarCalculoSignal()", "cerrado_calcular()",
                                    "reiniciar_simulacion()", "on_calcularPushButton_clicked()",
                                    "cambioValorBarra(int)", "tfModificado(QString)",
                                    "dtModificado(QString)", "on_verResultadosoushButton_clicked()",
                                    "on_reiniciarPushButton_clicked()"}));
}

TEST_F(ventanaCalcular, dialogoNuevoConValoresPorDefecto) {
    QSignalSpy reinicios(dlg.get(), &calcular::reiniciar_simulacion);
    preparar(5, 4320000, 0);
    EXPECT_EQ(tf->text(), "4320000");
    EXPECT_EQ(dt->text(), "5");
    EXPECT_EQ(label3->text(), "1200 h");
    EXPECT_EQ(mensaje(), mensajeInicialCero);
    EXPECT_EQ(barra->value(), 0);
    EXPECT_EQ(label->styleSheet(), estiloNormal);
    EXPECT_EQ(label2->styleSheet(), estiloNormal);
    EXPECT_EQ(tf->styleSheet(), estiloNormal);
    EXPECT_EQ(dt->styleSheet(), estiloNormal);
    EXPECT_EQ(estado(), (estadoBotones{"Calcular", true, false, false}));
    EXPECT_EQ(reinicios.count(), 0);
    EXPECT_EQ(simulaciones, 0);

    int pasoModelo = 0;
    int finalModelo = 0;
    dlg->entregarTiempos(&pasoModelo, &finalModelo);
    EXPECT_EQ(pasoModelo, 5);
    EXPECT_EQ(finalModelo, 4320000);
}

TEST_F(ventanaCalcular, prepararConResultadosPrevios) {
    struct caso {
        int simulado;
        int tiempoFinal;
        const char* mensaje;
        int barra;
        const char* horasFinal;
    };
    const caso casos[] = {
        {1080000, 4320000, "Todo preparado para calcular.\nTiempo inicial: 1080000 s (300 h)", 25,
         "1200 h"},
        {1000, 9000, "Todo preparado para calcular.\nTiempo inicial: 1000 s (0.277778 h)", 11,
         "2.5 h"},
        {5400, 10800, "Todo preparado para calcular.\nTiempo inicial: 5400 s (1.5 h)", 50, "3 h"},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        preparar(5, c.tiempoFinal, c.simulado);
        EXPECT_EQ(mensaje(), c.mensaje);
        EXPECT_EQ(barra->value(), c.barra);
        EXPECT_EQ(label3->text(), c.horasFinal);
        EXPECT_EQ(estado(), (estadoBotones{"Calcular", true, true, true}));
    }
}

// Cada comprobación del botón "Calcular" termina el manejador sin lanzar la simulación.
TEST_F(ventanaCalcular, comprobacionesAlPulsarCalcular) {
    struct caso {
        const char* nombre;
        int simulado;
        const char* final;
        const char* paso;
        bool pasoAlFinal; // orden de escritura para que el botón quede habilitado
        bool errorEnLabel2;
        QString mensaje; // vacío: el mensaje no cambia
    };
    const QString reinicie =
        QStringLiteral("\nReinicie la simulación o aumente el tiempo final a simular");
    const caso casos[] = {
        {"final menor que 2", 0, "1", "1", false, false, QString()},
        {"paso menor que 1", 0, "100", "0", false, true, QString()},
        {"final menor que simulado", 3600, "1800", "5", true, false,
         "Tiempo introducido menor que tiempo simulado (3600 s)" + reinicie},
        {"final igual que simulado", 3600, "3600", "5", true, false,
         "Tiempo introducido igual que tiempo simulado (3600 s)" + reinicie},
        {"final = simulado + paso - 1", 3600, "3604", "5", false, false,
         "Aumentar tiempo final al menos un intervalo de tiempo (3600 s)" + reinicie},
        {"simulado cerca del máximo entero", 2147483645, "2147483647", "5", false, false,
         "Aumentar tiempo final al menos un intervalo de tiempo (2147483645 s)" + reinicie},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QSignalSpy arranques(dlg.get(), &calcular::calcularSignal);
        preparar(5, 4320000, c.simulado);
        const QString mensajeAntes = mensaje();
        if (c.pasoAlFinal) {
            escribir(tf, c.final);
            escribir(dt, c.paso);
        } else {
            escribir(dt, c.paso);
            escribir(tf, c.final);
        }
        ASSERT_EQ(tf->text(), c.final);
        ASSERT_EQ(dt->text(), c.paso);
        ASSERT_TRUE(botonCalcular->isEnabled());
        pulsar(botonCalcular);

        EXPECT_EQ(arranques.count(), 0);
        EXPECT_EQ(botonCalcular->text(), "Calcular");
        EXPECT_EQ(mensaje(), c.mensaje.isEmpty() ? mensajeAntes : c.mensaje);
        if (c.errorEnLabel2) {
            EXPECT_EQ(label2->styleSheet(), estiloError);
            EXPECT_EQ(label->styleSheet(), estiloNormal);
        } else {
            EXPECT_EQ(label->styleSheet(), estiloError);
        }
    }
}

// Los dos campos son segundos enteros y ninguna tecla se descarta: lo que no es un entero del
// campo (un punto, una coma, un exponente, un signo menos, una letra, un número mayor que el
// máximo) queda escrito, en rojo, y el cuadro de mensajes dice qué se espera. Descartar la tecla
// convertiría "1.5" en 15 s o "8.64e4" en 8644 s.
TEST_F(ventanaCalcular, validadoresEnteros) {
    // La ventana principal pone la configuración regional española por defecto.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    preparar(5, 4320000, 0);
    const QString queja = "No se puede calcular. Corrija el campo en rojo:\n";
    const QString paso =
        "Intervalo de tiempo (s) («%1»): ha de ser un número entero entre 1 y 1000.";
    const QString final =
        "Tiempo final de simulación (s) («%1»): ha de ser un número entero entre 2 y 2147483647.";

    struct caso {
        bool campoPaso;
        const char* teclas;
        bool rojo;
        bool explicado; // el cuadro de mensajes nombra el campo
    };
    const caso casos[] = {
        {true, "1", false, false},
        {true, "1000", false, false},
        {true, "1001", true, true},
        {true, "0", true, false}, // un entero, pero el paso mínimo es 1 s
        {true, "-5", true, true},
        {true, "abc7", true, true},
        {true, "1.5", true, true},
        {true, "1,5", true, true},
        {true, "2e2", true, true},
        {false, "10", false, false},
        {false, "2147483647", false, false},
        {false, "2147483648", true, true},
        {false, "21474836470", true, true},
        {false, "4.320.000", true, true},
        {false, "4,320,000", true, true},
        {false, "4 320 000", true, true},
        {false, "8.64e4", true, true},
        {false, "-1", true, true},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(std::string(c.campoPaso ? "paso " : "final ") + c.teclas);
        preparar(5, 4320000, 0);
        QLineEdit* campo = c.campoPaso ? dt : tf;
        escribir(campo, c.teclas);
        EXPECT_EQ(campo->text(), c.teclas);
        EXPECT_EQ(campo->styleSheet(), c.rojo ? estiloError : estiloNormal);
        const QString esperado =
            c.explicado ? queja + (c.campoPaso ? paso : final).arg(c.teclas) : mensajeInicialCero;
        EXPECT_EQ(mensaje(), esperado);
    }
    for (QLineEdit* campo : {dt, tf}) {
        const auto* v = qobject_cast<const QIntValidator*>(campo->validator());
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->bottom(), 1);
        EXPECT_EQ(v->top(), campo == dt ? 1000 : 2147483647);
        EXPECT_EQ(v->locale().language(), QLocale::C);
        EXPECT_TRUE(v->locale().numberOptions() & QLocale::RejectGroupSeparator);
    }
    escribir(dt, "0");
    EXPECT_FALSE(dt->hasAcceptableInput());
    escribir(dt, "1000");
    EXPECT_TRUE(dt->hasAcceptableInput());
    QLocale::setDefault(anterior);
}

// Los dos campos con textos que no son enteros: la queja los nombra en el orden del diálogo y
// se va en cuanto se corrigen, dejando el mensaje que había. "Calcular" no simula mientras
// tanto, ni con el botón ni con Intro.
TEST_F(ventanaCalcular, quejaDeLosCamposYSuCorreccion) {
    preparar(5, 7200, 0);
    escribir(dt, "7,5");
    escribir(tf, "7200.");
    EXPECT_EQ(mensaje(), "No se puede calcular. Corrija los campos en rojo:\n"
                         "Tiempo final de simulación (s) («7200.»): ha de ser un número entero "
                         "entre 2 y 2147483647.\n"
                         "Intervalo de tiempo (s) («7,5»): ha de ser un número entero entre 1 y "
                         "1000.");
    QTest::keyClick(tf, Qt::Key_Return);
    EXPECT_EQ(simulaciones, 0);
    escribir(dt, "7");
    EXPECT_EQ(mensaje(), "No se puede calcular. Corrija el campo en rojo:\n"
                         "Tiempo final de simulación (s) («7200.»): ha de ser un número entero "
                         "entre 2 y 2147483647.");
    escribir(tf, "7200");
    EXPECT_EQ(mensaje(), mensajeInicialCero);
    EXPECT_EQ(tf->styleSheet(), estiloNormal);
    alCalcular = [&] { dlg->simulacionFinalizada(7200); };
    pulsar(botonCalcular);
    EXPECT_EQ(simulaciones, 1);
    int pasoModelo = 0, finalModelo = 0;
    dlg->entregarTiempos(&pasoModelo, &finalModelo);
    EXPECT_EQ(pasoModelo, 7);
    EXPECT_EQ(finalModelo, 7200);
}

// Un tiempo pegado (una celda copiada de una hoja de cálculo) pierde los blancos y el salto de
// línea que lo rodean; lo que queda sigue la regla de lo tecleado.
TEST_F(ventanaCalcular, tiempoPegado) {
    preparar(5, 7200, 0);
    struct caso {
        bool campoPaso;
        const char* portapapeles;
        const char* queda;
        bool rojo;
    };
    const caso casos[] = {
        {false, " 86400\n", "86400", false}, {true, "\t10\r\n", "10", false},
        {true, "1,5\n", "1,5", true},        {false, "8.64e4 ", "8.64e4", true},
        {true, "1 0", "1 0", true},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.portapapeles);
        QLineEdit* campo = c.campoPaso ? dt : tf;
        pegarEnCampo(campo, QString::fromLatin1(c.portapapeles));
        EXPECT_EQ(campo->text(), c.queda);
        EXPECT_EQ(campo->styleSheet(), c.rojo ? estiloError : estiloNormal);
        EXPECT_EQ(mensaje().startsWith("No se puede calcular."), c.rojo);
        escribir(campo, c.campoPaso ? "5" : "7200");
    }
}

// Las horas junto al tiempo final son las del texto del campo: un texto que no es un entero no
// deja a la vista las horas de lo que se tecleó antes (las 0.00222222 h del "8" de "8.64e4").
TEST_F(ventanaCalcular, horasDeUnFinalQueNoEsEntero) {
    preparar(5, 7200, 0);
    for (const char* teclas : {"8.64e4", "99999999999", "-7200", "7200 s"}) {
        SCOPED_TRACE(teclas);
        escribir(tf, teclas);
        EXPECT_EQ(tf->styleSheet(), estiloError);
        EXPECT_EQ(label3->text().toStdString(), "");
        escribir(tf, "86400");
        EXPECT_EQ(label3->text().toStdString(), "24 h");
    }
}

TEST_F(ventanaCalcular, estilosYBotonCalcularAlEditar) {
    preparar(5, 7200, 3600);
    struct paso {
        bool campoFinal;
        const char* textoNuevo;
        QString estiloTf;
        QString estiloDt;
        bool calcularHabilitado;
    };
    const paso pasos[] = {
        // Final por debajo del simulado: en rojo y sin "Calcular".
        {true, "3000", estiloError, estiloNormal, false},
        // Por encima del simulado pero a menos de un paso: rojo, pero "Calcular" se
        // habilita (la comprobación completa es al pulsar).
        {true, "3602", estiloError, estiloNormal, true},
        {true, "", estiloError, estiloNormal, false},
        {true, "9000", estiloNormal, estiloNormal, true},
        {false, "0", estiloNormal, estiloError, false},
        {false, "", estiloNormal, estiloError, false},
        {false, "10", estiloNormal, estiloNormal, true},
    };
    for (const paso& p : pasos) {
        SCOPED_TRACE(std::string(p.campoFinal ? "final '" : "paso '") + p.textoNuevo + "'");
        escribir(p.campoFinal ? tf : dt, p.textoNuevo);
        EXPECT_EQ(tf->styleSheet(), p.estiloTf);
        EXPECT_EQ(dt->styleSheet(), p.estiloDt);
        EXPECT_EQ(botonCalcular->isEnabled(), p.calcularHabilitado);
    }
    // Un final válido actualiza las horas y el porcentaje ya simulado.
    EXPECT_EQ(label3->text(), "2.5 h");
    EXPECT_EQ(barra->value(), 40);

    // Paso mayor que el final.
    escribir(tf, "100");
    escribir(dt, "500");
    EXPECT_EQ(dt->styleSheet(), estiloError);
    EXPECT_FALSE(botonCalcular->isEnabled());

    // Tras un error marcado al pulsar, un final válido devuelve las etiquetas al estilo normal.
    preparar(5, 7200, 0);
    escribir(tf, "1");
    pulsar(botonCalcular);
    ASSERT_EQ(label->styleSheet(), estiloError);
    escribir(tf, "7200");
    EXPECT_EQ(label->styleSheet(), estiloNormal);
    EXPECT_EQ(tf->styleSheet(), estiloNormal);
}

// "Calcular" es el botón por defecto: Intro en un campo lanza la simulación.
TEST_F(ventanaCalcular, introEnUnCampoPulsaCalcular) {
    preparar(5, 7200, 0);
    alCalcular = [&] { dlg->simulacionFinalizada(7200); };
    escribir(tf, "7200");
    QTest::keyClick(tf, Qt::Key_Return);
    EXPECT_EQ(simulaciones, 1);
    EXPECT_EQ(mensaje(), "Simulación finalizada con éxito.\nTiempo simulado: 7200 (2 h)");
}

TEST_F(ventanaCalcular, pararDuranteLaSimulacion) {
    QSignalSpy arranques(dlg.get(), &calcular::calcularSignal);
    QSignalSpy paradas(dlg.get(), &calcular::cancelarCalculoSignal);
    QSignalSpy cierres(dlg.get(), &calcular::cerrado_calcular);
    preparar(5, 4320000, 0);
    escribir(tf, "7200");
    escribir(dt, "10");

    int pasoModelo = 0;
    int finalModelo = 0;
    alCalcular = [&] {
        // Así arranca el motor: toma los tiempos del diálogo.
        dlg->entregarTiempos(&pasoModelo, &finalModelo);
        EXPECT_EQ(estado(), (estadoBotones{"Parar", true, false, false}));
        EXPECT_EQ(mensaje(), "Calculando...\nPulse parar si desea detener la simulación.");
        dlg->actualizarProgreso(3600);
        QCoreApplication::processEvents();
        EXPECT_EQ(barra->value(), 50);

        pulsar(botonCalcular);
        EXPECT_EQ(paradas.count(), 1);
        // Un segundo clic mientras la simulación termina su último paso no lanza otra.
        pulsar(botonCalcular);
        EXPECT_EQ(paradas.count(), 1);
        EXPECT_EQ(simulaciones, 1);

        dlg->simulacionParada(3600);
    };
    pulsar(botonCalcular);

    EXPECT_EQ(pasoModelo, 10);
    EXPECT_EQ(finalModelo, 7200);
    EXPECT_EQ(arranques.count(), 1);
    EXPECT_EQ(paradas.count(), 1);
    EXPECT_EQ(mensaje(), "Simulación parada. Tiempo simulado: 3600 s (1 h)\nCierre esta ventana "
                         "si desea modificar las condiciones de su reactor.\n");
    EXPECT_EQ(estado(), (estadoBotones{"Calcular", true, true, true}));

    // Se puede seguir simulando desde el tiempo parado.
    simularHasta(7200);
    EXPECT_EQ(arranques.count(), 2);
    EXPECT_EQ(paradas.count(), 1);
    dlg->close();
    EXPECT_EQ(cierres.count(), 1);
}

// Durante la simulación los campos de tiempo no se editan con el teclado: vaciar el tiempo
// final deshabilitaría el botón, que entonces es "Parar", y no quedaría forma de parar.
TEST_F(ventanaCalcular, camposDeSoloLecturaMientrasSeCalcula) {
    QSignalSpy paradas(dlg.get(), &calcular::cancelarCalculoSignal);
    preparar(5, 7200, 0);
    alCalcular = [&] {
        for (QLineEdit* campo : {tf, dt}) {
            SCOPED_TRACE(campo->objectName().toStdString());
            EXPECT_TRUE(campo->isReadOnly());
            const QString antes = campo->text();
            campo->setFocus();
            QTest::keyClick(campo, Qt::Key_End);
            for (int i = 0; i < 8; ++i)
                QTest::keyClick(campo, Qt::Key_Backspace);
            QTest::keyClicks(campo, "0");
            QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(campo, Qt::Key_Delete);
            EXPECT_EQ(campo->text(), antes);
            EXPECT_EQ(estado(), (estadoBotones{"Parar", true, false, false}));
        }
        pulsar(botonCalcular);
        EXPECT_EQ(paradas.count(), 1);
        dlg->simulacionParada(3600);
    };
    pulsar(botonCalcular);
    EXPECT_EQ(estado(), (estadoBotones{"Calcular", true, true, true}));

    // Al terminar se vuelven a editar.
    EXPECT_FALSE(tf->isReadOnly());
    EXPECT_FALSE(dt->isReadOnly());
    escribir(tf, "9000");
    EXPECT_EQ(tf->text(), "9000");
    escribir(tf, "");
    EXPECT_FALSE(botonCalcular->isEnabled());
}

// El motor rechaza la simulación (por ejemplo, una zona sin volumen) antes de dar un paso:
// el diálogo explica el motivo y vuelve a su estado anterior.
TEST_F(ventanaCalcular, simulacionRechazadaSinPasos) {
    struct caso {
        int simulado;
        estadoBotones despues;
    };
    const caso casos[] = {
        {0, {"Calcular", true, false, false}},
        {3600, {"Calcular", true, true, true}},
    };
    const QString motivo = QStringLiteral("La zona 2 no tiene volumen.");
    for (const caso& c : casos) {
        SCOPED_TRACE(c.simulado);
        QSignalSpy paradas(dlg.get(), &calcular::cancelarCalculoSignal);
        preparar(5, 7200, c.simulado);
        alCalcular = [&] { dlg->simulacionRechazada(motivo); };
        pulsar(botonCalcular);
        EXPECT_EQ(mensaje(), motivo);
        EXPECT_EQ(estado(), c.despues);

        // El botón vuelve a lanzar simulaciones, no a pararlas.
        const int antes = simulaciones;
        alCalcular = [&] { dlg->simulacionFinalizada(7200); };
        pulsar(botonCalcular);
        EXPECT_EQ(simulaciones, antes + 1);
        EXPECT_EQ(paradas.count(), 0);
    }
}

// Rechazo a mitad de simulación (influente dinámico): el motor ya se paró y guardó pasos.
TEST_F(ventanaCalcular, simulacionRechazadaTrasPararse) {
    QSignalSpy paradas(dlg.get(), &calcular::cancelarCalculoSignal);
    QSignalSpy cierres(dlg.get(), &calcular::cerrado_calcular);
    preparar(5, 7200, 0);
    const QString motivo = QStringLiteral("El balance de caudales no tiene solución.");
    alCalcular = [&] {
        dlg->simulacionParada(1200);
        dlg->simulacionRechazada(motivo);
    };
    pulsar(botonCalcular);
    EXPECT_EQ(mensaje(), motivo);
    EXPECT_EQ(estado(), (estadoBotones{"Calcular", true, true, true}));

    alCalcular = [&] { dlg->simulacionFinalizada(7200); };
    pulsar(botonCalcular);
    EXPECT_EQ(simulaciones, 2);
    EXPECT_EQ(paradas.count(), 0);
    dlg->close();
    EXPECT_EQ(cierres.count(), 1);
}

TEST_F(ventanaCalcular, tablaDeEstados) {
    preparar(5, 7200, 0);
    EXPECT_EQ(estado(), (estadoBotones{"Calcular", true, false, false})) << "preparado sin datos";

    estadoBotones enMarcha;
    alCalcular = [&] {
        enMarcha = estado();
        dlg->actualizarProgreso(7200);
        dlg->simulacionFinalizada(7200);
    };
    pulsar(botonCalcular);
    EXPECT_EQ(enMarcha, (estadoBotones{"Parar", true, false, false})) << "en marcha";
    // Terminada en el tiempo final: "Calcular" deshabilitado hasta aumentar el final.
    EXPECT_EQ(estado(), (estadoBotones{"Calcular", false, true, true})) << "terminada";
    EXPECT_EQ(mensaje(), "Simulación finalizada con éxito.\nTiempo simulado: 7200 (2 h)");
    EXPECT_EQ(barra->value(), 100);

    escribir(tf, "7201");
    EXPECT_TRUE(botonCalcular->isEnabled());
    pulsar(botonCalcular);
    EXPECT_EQ(mensaje(),
              "Aumentar tiempo final al menos un intervalo de tiempo (7200 s)\nReinicie la "
              "simulación o aumente el tiempo final a simular");

    // Con el final igual al simulado, editar el paso vuelve a habilitar el botón y el clic
    // explica el problema.
    escribir(tf, "7200");
    EXPECT_FALSE(botonCalcular->isEnabled());
    escribir(dt, "5");
    ASSERT_TRUE(botonCalcular->isEnabled());
    pulsar(botonCalcular);
    EXPECT_EQ(mensaje(), "Tiempo introducido igual que tiempo simulado (7200 s)\nReinicie la "
                         "simulación o aumente el tiempo final a simular");
    EXPECT_EQ(simulaciones, 1);

    // Terminada antes del tiempo final (pasos tras la última instantánea): sigue habilitado.
    preparar(5, 7200, 0);
    simularHasta(7195);
    EXPECT_EQ(estado(), (estadoBotones{"Calcular", true, true, true})) << "terminada antes";

    // Preparado de nuevo con resultados.
    preparar(5, 14400, 7195);
    EXPECT_EQ(estado(), (estadoBotones{"Calcular", true, true, true})) << "preparado con datos";

    // Parada.
    alCalcular = [&] { dlg->simulacionParada(9000); };
    pulsar(botonCalcular);
    EXPECT_EQ(estado(), (estadoBotones{"Calcular", true, true, true})) << "parada";

    // Reiniciada.
    pulsar(botonReiniciar);
    EXPECT_EQ(estado(), (estadoBotones{"Calcular", true, false, false})) << "reiniciada";
}

TEST_F(ventanaCalcular, porcentajeEnSimulacionesLargas) {
    // Por encima de 21.474.836 s el producto t·100 ya no cabe en un int.
    preparar(5, 100000000, 0);
    EXPECT_EQ(label3->text(), "27777.8 h");
    alCalcular = [&] {
        dlg->actualizarProgreso(50000000);
        EXPECT_EQ(barra->value(), 50);
        dlg->actualizarProgreso(99999999);
        EXPECT_EQ(barra->value(), 99);
        // Fuera de 0..100 la barra no cambia.
        dlg->actualizarProgreso(2000000000);
        EXPECT_EQ(barra->value(), 99);
        dlg->actualizarProgreso(100000000);
        EXPECT_EQ(barra->value(), 100);
        dlg->simulacionFinalizada(100000000);
    };
    pulsar(botonCalcular);
    EXPECT_EQ(mensaje(),
              "Simulación finalizada con éxito.\nTiempo simulado: 100000000 (27777.8 h)");

    preparar(5, 2147483647, 30000000);
    EXPECT_EQ(barra->value(), 1);
    escribir(tf, "60000000");
    EXPECT_EQ(barra->value(), 50);
    preparar(5, 2147483647, 2147483000);
    EXPECT_EQ(barra->value(), 99);
}

// El motor llama a actualizarProgreso en cada paso: la barra solo cambia (y se repinta)
// cuando cambia el porcentaje entero.
TEST_F(ventanaCalcular, barraSoloCambiaConElPorcentaje) {
    preparar(5, 7200, 0);
    QSignalSpy cambios(barra, &QProgressBar::valueChanged);
    alCalcular = [&] {
        for (int t = 0; t <= 7200; t += 5)
            dlg->actualizarProgreso(t);
        dlg->simulacionFinalizada(7200);
    };
    pulsar(botonCalcular);
    EXPECT_EQ(cambios.count(), 100);
    EXPECT_EQ(barra->value(), 100);
}

TEST_F(ventanaCalcular, mensajesDeParadaYDeFin) {
    struct caso {
        bool parada;
        int t;
        const char* mensaje;
    };
    const caso casos[] = {
        {true, 9000,
         "Simulación parada. Tiempo simulado: 9000 s (2 h)\nCierre esta ventana si desea "
         "modificar las condiciones de su reactor.\n"},
        {false, 9000, "Simulación finalizada con éxito.\nTiempo simulado: 9000 (2.5 h)"},
        {true, 3599,
         "Simulación parada. Tiempo simulado: 3599 s (0 h)\nCierre esta ventana si desea "
         "modificar las condiciones de su reactor.\n"},
        {false, 1000, "Simulación finalizada con éxito.\nTiempo simulado: 1000 (0.277778 h)"},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        preparar(5, 10800, 0);
        alCalcular = [&] {
            if (c.parada)
                dlg->simulacionParada(c.t);
            else
                dlg->simulacionFinalizada(c.t);
        };
        pulsar(botonCalcular);
        EXPECT_EQ(mensaje(), c.mensaje);
    }
}

TEST_F(ventanaCalcular, reiniciar) {
    QSignalSpy reinicios(dlg.get(), &calcular::reiniciar_simulacion);
    QSignalSpy cierres(dlg.get(), &calcular::cerrado_calcular);
    preparar(5, 7200, 0);
    simularHasta(7200);
    ASSERT_TRUE(botonReiniciar->isEnabled());

    pulsar(botonReiniciar);
    EXPECT_EQ(reinicios.count(), 1);
    EXPECT_EQ(mensaje(), "Simulación reiniciada.\nTodos los valores anteriormente calculados han "
                         "sido eliminados.");
    EXPECT_EQ(barra->value(), 0);
    EXPECT_EQ(estado(), (estadoBotones{"Calcular", true, false, false}));
    EXPECT_EQ(tf->styleSheet(), estiloNormal);
    EXPECT_EQ(label3->text(), "2 h");

    // Todo lo simulado se borró: cerrar no pide el informe de fin de cálculo.
    dlg->close();
    EXPECT_EQ(cierres.count(), 0);

    // Y se vuelve a simular desde cero con el mismo final.
    preparar(5, 7200, 0);
    simularHasta(7200);
    EXPECT_EQ(simulaciones, 2);
}

TEST_F(ventanaCalcular, verResultadosEmiteYCierra) {
    QStringList orden;
    QObject::connect(dlg.get(), &calcular::verResultadosSignal, [&] { orden << "ver"; });
    QObject::connect(dlg.get(), &calcular::cerrado_calcular, [&] { orden << "cerrado"; });

    // Como la ventana principal: prepararCalculo y exec().
    int d = 5;
    int f = 4320000;
    dlg->prepararCalculo(&d, &f, 3600);
    ASSERT_TRUE(botonVer->isEnabled());
    QTimer::singleShot(0, botonVer, [this] { pulsar(botonVer); });
    dlg->exec();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(orden, QStringList({"ver"}));

    // Tras simular, ver resultados también pide el informe al cerrarse.
    orden.clear();
    preparar(5, 7200, 0);
    simularHasta(7200);
    pulsar(botonVer);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(orden, QStringList({"ver", "cerrado"}));
}

TEST_F(ventanaCalcular, cerrarDuranteLaSimulacion) {
    // Cerrar con la barra de título o con Escape detiene la simulación, y el informe de fin de
    // cálculo se pide cuando ésta termina, no antes.
    for (const bool conEscape : {false, true}) {
        SCOPED_TRACE(conEscape ? "Escape" : "close");
        QSignalSpy paradas(dlg.get(), &calcular::cancelarCalculoSignal);
        QSignalSpy cierres(dlg.get(), &calcular::cerrado_calcular);
        preparar(5, 7200, 0);
        alCalcular = [&] {
            dlg->actualizarProgreso(3600);
            QCoreApplication::processEvents();
            if (conEscape)
                QTest::keyClick(dlg.get(), Qt::Key_Escape);
            else
                dlg->close();
            EXPECT_EQ(paradas.count(), 1);
            EXPECT_EQ(cierres.count(), 0);
            EXPECT_FALSE(dlg->isVisible());
            // El motor da un paso más, ve la orden de parar y avisa.
            dlg->simulacionParada(3600);
        };
        pulsar(botonCalcular);
        EXPECT_EQ(paradas.count(), 1);
        EXPECT_EQ(cierres.count(), 1);
    }
    // Si la simulación no llega a avanzar el tiempo (el motor la rechaza), no hay informe.
    QSignalSpy cierres(dlg.get(), &calcular::cerrado_calcular);
    preparar(5, 7200, 0);
    alCalcular = [&] {
        dlg->close();
        dlg->simulacionRechazada(QStringLiteral("rechazada"));
    };
    pulsar(botonCalcular);
    EXPECT_EQ(cierres.count(), 0);
}

TEST_F(ventanaCalcular, cerrarTrasAvanzarElTiempo) {
    QSignalSpy paradas(dlg.get(), &calcular::cancelarCalculoSignal);
    QSignalSpy cierres(dlg.get(), &calcular::cerrado_calcular);

    // Sin avanzar el tiempo no se pide el informe.
    preparar(5, 7200, 3600);
    dlg->close();
    EXPECT_EQ(cierres.count(), 0);

    // Tras una simulación terminada, sí.
    preparar(5, 7200, 3600);
    escribir(tf, "9000");
    simularHasta(9000);
    dlg->close();
    EXPECT_EQ(cierres.count(), 1);
    EXPECT_EQ(paradas.count(), 0);

    // Tras una parada, también (el tiempo simulado avanzó), y Escape cierra igual.
    preparar(5, 18000, 9000);
    alCalcular = [&] {
        pulsar(botonCalcular);
        dlg->simulacionParada(12000);
    };
    pulsar(botonCalcular);
    EXPECT_EQ(paradas.count(), 1);
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_EQ(cierres.count(), 2);
    EXPECT_EQ(paradas.count(), 1);
}

} // namespace
