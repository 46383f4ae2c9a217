// Lo que el usuario teclea en un campo numérico, con un teclado español, es lo que guarda el
// modelo: una tecla que el campo no admite no junta las cifras de sus dos lados en otro número.
// Cada caso desde la ventana principal, hasta el modelo o la simulación que lo usa.
#include "ventana_configuracionEdicionApoyo.h"

#include "apoyoInfluente.h"
#include "dialogosModales.h"
#include "programaASM1.h"
#include "tecladoCampos.h"
#include "ui_programaASM1.h"

#include <QLabel>
#include <QTextEdit>
#include <functional>

namespace {

void teclear(QLineEdit* campo, const QString& texto) {
    ASSERT_NE(campo, nullptr);
    teclearEnCampo(campo, texto);
}

// Abre con su botón un diálogo modal de la ventana principal y ejecuta la acción dentro; el
// diálogo acaba cerrado pase lo que pase.
void conDialogo(QPushButton* boton, std::function<void(QWidget*)> accion) {
    cuandoHayaModal([accion](QWidget* d) {
        accion(d);
        if (d->isVisible())
            d->close();
    });
    QTest::mouseClick(boton, Qt::LeftButton);
}

QLineEdit* campoDe(QWidget* d, const char* nombre) {
    QLineEdit* c = d->findChild<QLineEdit*>(nombre);
    EXPECT_NE(c, nullptr) << nombre;
    return c;
}

// La ventana de configuración abierta por la ventana principal, activa como la tiene el usuario
// que teclea en ella (un campo sin el foco fija cada valor que recibe, como el reparto uniforme).
void abrirConfiguracion(programaASM1& w) {
    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    QApplication::setActiveWindow(w.configuracionVentana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.configuracionVentana));
}

const QString estiloRojoCalcular = "font-weight: bold; color: red";
const QString exitoEn600 = "Simulación finalizada con éxito.\nTiempo simulado: 600 (0.166667 h)";

} // namespace

// "91,5" en el volumen de la zona 1: 91.5 m3, no 915, y la simulación corre con él.
TEST(camposTecleados, volumenConComaDecimal) {
    programaASM1 w;
    abrirConfiguracion(w);
    ventanaEdicion p(w.configuracionVentana);
    QLineEdit* volumen = p.caja("zonaTable", 0, 0);
    ASSERT_EQ(volumen->objectName(), "voledit1");
    p.teclear(volumen, "91,5");
    EXPECT_EQ(volumen->text(), "91.5");
    EXPECT_EQ(volumen->styleSheet(), estiloNegro);
    p.pulsar("actualizarButton");
    ASSERT_FALSE(p.v->isVisible()) << p.mensaje().toStdString();
    EXPECT_EQ(w.modelo.vol(1, 0), 91.5);
    EXPECT_EQ(calcularHasta(w, "600"), exitoEn600);
    EXPECT_EQ(w.modelo.vol(1, 0), 91.5);
}

// "-0.5" en el rendimiento del decantador: queda escrito, en rojo, y "Actualizar" lo nombra;
// el modelo conserva su rendimiento, no 0.5.
TEST(camposTecleados, rendimientoNegativoEnRojo) {
    programaASM1 w;
    const double rendimiento = w.modelo.rendig;
    abrirConfiguracion(w);
    ventanaEdicion p(w.configuracionVentana);
    QLineEdit* rendig = p.caja("recPrincTable", 0, 2);
    p.teclear(rendig, "-0.5");
    EXPECT_EQ(rendig->text(), "-0.5");
    EXPECT_EQ(rendig->styleSheet(), estiloRojo);
    EXPECT_EQ(w.modelo.rendig, rendimiento);
    p.pulsar("actualizarButton");
    ASSERT_TRUE(p.v->isVisible());
    EXPECT_EQ(p.mensaje(), "Valor fuera de rango en el rendimiento del decantador: el campo en "
                           "rojo no se ha guardado. Corríjalo antes de actualizar.");
    p.pulsar("cancelarButton");
    EXPECT_EQ(w.modelo.rendig, rendimiento);
}

// "6,5" en μh: 6.5 por día, no 65.
TEST(camposTecleados, parametroConComaDecimal) {
    programaASM1 w;
    conDialogo(w.ui->pushButton_parametrosASM, [](QWidget* d) {
        QLineEdit* muh = campoDe(d, "muh_newBox");
        teclear(muh, "6,5");
        EXPECT_EQ(muh->text(), "6.5");
        QTest::mouseClick(d->findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(w.modelo.muh, 6.5);
}

// "1,5" en el caudal del influente: 1.5 m3/día, no 15.
TEST(camposTecleados, caudalConComaDecimal) {
    programaASM1 w;
    conDialogo(w.ui->pushButton_influente, [](QWidget* d) {
        QLineEdit* caudal = campoDe(d, "qtrat_newBox");
        teclear(caudal, "1,5");
        EXPECT_EQ(caudal->text(), "1.5");
        QTest::mouseClick(d->findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_DOUBLE_EQ(w.modelo.qtrat, 1.5 / 24 / 3600);
}

// Los tiempos de "CALCULAR" son segundos enteros: "1.5" en el paso y "8.64e4" en el tiempo
// final quedan escritos, en rojo, y "Calcular" no simula (ni a 15 s ni hasta 8644 s): dice qué
// campo corregir. Con enteros tecleados, simula con ellos.
TEST(camposTecleados, tiemposQueNoSonEnterosNoSeSimulan) {
    programaASM1 w;
    const int pasoModelo = w.modelo.dt;
    const int finalModelo = w.modelo.tf;
    const struct {
        const char* campo;
        const char* etiqueta;
        const char* tecleado;
        const char* otro;        // el otro campo, tecleado después
        const char* otroTexto;   // con un entero válido
        bool calcularHabilitado; // tras teclear el otro campo
        QString mensaje;
    } casos[] = {
        {"dt_lineEdit", "label_2", "1.5", "tf_lineEdit", "600", true,
         "No se puede calcular. Corrija el campo en rojo:\nIntervalo de tiempo (s) («1.5»): ha de "
         "ser un número entero entre 1 y 1000."},
        {"tf_lineEdit", "label", "8.64e4", "dt_lineEdit", "5", false,
         "No se puede calcular. Corrija el campo en rojo:\nTiempo final de simulación (s) "
         "(«8.64e4»): ha de ser un número entero entre 2 y 2147483647."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        conDialogo(w.ui->pushButton_calcular, [&](QWidget* d) {
            QLineEdit* campo = campoDe(d, c.campo);
            teclear(campoDe(d, c.otro), c.otroTexto);
            teclear(campo, c.tecleado);
            EXPECT_EQ(campo->text(), c.tecleado);
            EXPECT_EQ(campo->styleSheet(), estiloRojoCalcular);
            auto* mensaje = d->findChild<QTextEdit*>("textEdit");
            EXPECT_EQ(mensaje->toPlainText(), c.mensaje);
            // Intro pulsa "Calcular", el botón por defecto, si está habilitado. Un tiempo final
            // tecleado después lo habilita (la comprobación completa es al pulsar): tampoco
            // simula, y la etiqueta del campo se pone en rojo.
            QTest::keyClick(campo, Qt::Key_Return);
            teclear(campoDe(d, c.otro), c.otroTexto);
            auto* calcularBoton = d->findChild<QPushButton*>("calcularPushButton");
            ASSERT_EQ(calcularBoton->isEnabled(), c.calcularHabilitado);
            QTest::mouseClick(calcularBoton, Qt::LeftButton);
            QTest::keyClick(campo, Qt::Key_Return);
            EXPECT_EQ(mensaje->toPlainText(), c.mensaje);
            if (c.calcularHabilitado) {
                EXPECT_EQ(d->findChild<QLabel*>(c.etiqueta)->styleSheet(), estiloRojoCalcular);
            }
            EXPECT_TRUE(w.modelo.historiaTiempos.empty());
        });
        EXPECT_EQ(w.modelo.dt, pasoModelo);
        EXPECT_EQ(w.modelo.tf, finalModelo);
        EXPECT_TRUE(w.modelo.historiaTiempos.empty());
    }

    // Enteros tecleados: la simulación corre con ellos.
    QString fin;
    conDialogo(w.ui->pushButton_calcular, [&](QWidget* d) {
        teclear(campoDe(d, "dt_lineEdit"), "10");
        teclear(campoDe(d, "tf_lineEdit"), "600");
        QTest::mouseClick(d->findChild<QPushButton*>("calcularPushButton"), Qt::LeftButton);
        fin = d->findChild<QTextEdit*>("textEdit")->toPlainText();
    });
    EXPECT_EQ(fin, exitoEn600);
    EXPECT_EQ(w.modelo.dt, 10);
    EXPECT_EQ(w.modelo.tf, 600);
}

// Lo primero que se hace en un campo nada más abrir la ventana sigue la regla de siempre. Un
// espacio tecleado tras el número que muestra (quien separa los miles con espacios: "250 5")
// queda escrito y el campo en rojo; no desaparece juntando las cifras en 2505. Una celda pegada
// pierde los blancos y el salto de línea que la rodean.
TEST(camposTecleados, primeraTeclaOPegadoTrasAbrirLaVentana) {
    const char* const campos[] = {"qrecedit", "qpurgedit", "rendigedit"};
    for (int columna = 0; columna < 3; ++columna) {
        SCOPED_TRACE(campos[columna]);
        programaASM1 w;
        const modeloPlanta antes = w.modelo;
        abrirConfiguracion(w);
        ventanaEdicion p(w.configuracionVentana);
        QLineEdit* campo = p.caja("recPrincTable", 0, columna);
        ASSERT_EQ(campo->objectName(), campos[columna]);
        const QString inicial = campo->text();
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_End);
        QTest::keyClicks(campo, " 5");
        EXPECT_EQ(campo->text(), inicial + " 5");
        EXPECT_EQ(campo->styleSheet(), estiloRojo);
        EXPECT_EQ(w.modelo.qrec, antes.qrec);
        EXPECT_EQ(w.modelo.qpurg, antes.qpurg);
        EXPECT_EQ(w.modelo.rendig, antes.rendig);
    }
    for (int columna = 0; columna < 3; ++columna) {
        SCOPED_TRACE(campos[columna]);
        programaASM1 w;
        abrirConfiguracion(w);
        ventanaEdicion p(w.configuracionVentana);
        QLineEdit* campo = p.caja("recPrincTable", 0, columna);
        pegarEnCampo(campo, " 0,5\r\n");
        EXPECT_EQ(campo->text(), "0.5");
        EXPECT_EQ(campo->styleSheet(), estiloNegro);
    }
}
