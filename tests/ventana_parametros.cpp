// Diálogo de parámetros ASM1 manejado como un usuario: se abre desde la ventana principal, se
// teclea en los campos y se cierra por cada uno de sus caminos; después se mira el modelo y el
// cuadro de mensajes de la ventana principal.
#include "apoyoInfluente.h"
#include "dialogosModales.h"
#include "parametrosASMWindow.h"
#include "plantaPrueba.h"
#include "programaASM1.h"
#include "tecladoCampos.h"
#include "ui_programaASM1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Los 25 campos en el orden de cargarParametros.
const char* const nombresCampos[25] = {
    "muh_newBox",     "mua_newBox",    "ks_newBox",      "koh_newBox",     "knhh_newBox",
    "knh_newBox",     "kno_newBox",    "ka_newBox",      "kh_newBox",      "kx_newBox",
    "koa_newBox",     "bh_newBox",     "ba_newBox",      "ng_newBox",      "nh_newBox",
    "yh_newBox",      "fp_newBox",     "ya_newBox",      "ixb_newBox",     "ixp_newBox",
    "icodno3_newBox", "ino3n2_newBox", "ichsnhx_newBox", "ichsnox_newBox", "csat_newBox"};

const QString mensajeActualizado = "Constantes ASM actualizadas.\n";
const QString mensajeCancelado = "Actualización de constantes ASM cancelada.\n";

double* valoresModelo(modeloPlanta& m, int i) {
    double* const p[25] = {&m.muh,    &m.mua,     &m.ks,      &m.koh, &m.knhh, &m.knh, &m.kno,
                           &m.ka,     &m.kh,      &m.kx,      &m.koa, &m.bh,   &m.ba,  &m.ng,
                           &m.nh,     &m.yh,      &m.fp,      &m.ya,  &m.ixb,  &m.ixp, &m.icodno3,
                           &m.ino3n2, &m.ichsnhx, &m.ichsnox, &m.csat};
    return p[i];
}

QLineEdit* campo(QWidget* d, const char* nombre) {
    QLineEdit* e = d->findChild<QLineEdit*>(nombre);
    EXPECT_NE(e, nullptr) << nombre;
    return e;
}

// Borra el campo con el teclado y teclea el texto carácter a carácter (pasa por el validador).
void teclear(QLineEdit* e, const QString& texto) {
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, texto);
}

// Lo que la ventana principal añadió a su cuadro de mensajes desde `antes`.
QString mensajesNuevos(programaASM1& w, const QString& antes) {
    return w.ui->textEdit->toPlainText().mid(antes.size());
}

// Pulsa el botón de parámetros de la ventana principal y ejecuta `accion` con el diálogo ya
// abierto; vuelve cuando exec() ha terminado y la ventana principal ha devuelto los valores.
void conDialogo(programaASM1& w, std::function<void(QDialog*)> accion) {
    cuandoHayaModal([accion](QWidget* d) {
        auto* dialogo = qobject_cast<QDialog*>(d);
        ASSERT_NE(dialogo, nullptr);
        accion(dialogo);
        if (dialogo->isVisible()) {
            ADD_FAILURE() << "el diálogo sigue abierto";
            dialogo->hide();
        }
    });
    QTest::mouseClick(w.ui->pushButton_parametrosASM, Qt::LeftButton);
}

void pulsar(QDialog* d, const char* boton) {
    QTest::mouseClick(d->findChild<QPushButton*>(boton), Qt::LeftButton);
}

// Abre el diálogo, teclea cada texto en su campo y pulsa el botón.
void teclearYPulsar(programaASM1& w, std::vector<std::pair<const char*, QString>> textos,
                    const char* boton) {
    conDialogo(w, [&](QDialog* d) {
        for (const auto& t : textos)
            teclear(campo(d, t.first), t.second);
        pulsar(d, boton);
    });
}

TEST(ventanaParametros, formulario) {
    parametrosASMWindow d;
    EXPECT_EQ(d.windowTitle(), "Introducción de parámetros ASM1");
    EXPECT_FALSE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(d.size(), QSize(620, 685));
    EXPECT_EQ(d.minimumSize(), QSize(620, 685));
    EXPECT_EQ(d.maximumSize(), QSize(620, 685));
    for (const char* n : nombresCampos) {
        QLineEdit* e = campo(&d, n);
        EXPECT_TRUE(e->text().isEmpty()) << n;
        EXPECT_EQ(e->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter) << n;
        // ino3n2_newBox tiene un mínimo de 117 y un máximo de 115 de ancho: manda el mínimo.
        const QSize tamano = QString(n) == "csat_newBox"     ? QSize(72, 20)
                             : QString(n) == "ino3n2_newBox" ? QSize(117, 20)
                                                             : QSize(115, 20);
        EXPECT_EQ(e->size(), tamano) << n;
    }
    auto* actualizar = d.findChild<QPushButton*>("actualizarButton");
    auto* cancelar = d.findChild<QPushButton*>("cancelarButton");
    EXPECT_EQ(actualizar->text(), "Actualizar Valores");
    EXPECT_EQ(cancelar->text(), "Cancelar");
    EXPECT_TRUE(actualizar->isDefault());
    EXPECT_FALSE(cancelar->isDefault());
}

// Símbolo (letra y subíndice) o unidad (base y exponente) de una etiqueta de texto enriquecido:
// el texto de cada tramo con su tamaño y su posición vertical.
QString tramos(const QLabel* etiqueta) {
    QTextDocument doc;
    doc.setHtml(etiqueta->text());
    QString r;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const auto va = f.charFormat().verticalAlignment();
            r += QString("[%1 %2%3]")
                     .arg(f.text())
                     .arg(f.charFormat().fontPointSize())
                     .arg(va == QTextCharFormat::AlignSubScript     ? " sub"
                          : va == QTextCharFormat::AlignSuperScript ? " sup"
                                                                    : "");
        }
    return r;
}

TEST(ventanaParametros, simbolosYUnidades) {
    parametrosASMWindow d;
    const struct {
        const char* etiqueta;
        const char* esperado;
    } casos[] = {
        {"label", "[μ 11][h 11 sub]"},
        {"label_2", "[día 10][-1 10 sup]"},
        {"label_27", "[K 11][O,A 11 sub]"},
        {"label_15", "[K 11][NH,H 11 sub]"},
        {"label_23", "[η 11][g 11 sub]"},
        {"label_24", "[- 11]"},
        {"label_34", "[- 10]"},
        {"label_12", "[g/m 10][3 10 sup]"},
        {"label_18", "[m 10][3 10 sup][/(g·día) 10]"},
        {"label_78", "[i 11][COD_NO3 11 sub]"},
        {"label_68", "[i 11][NO3,N2 11 sub]"},
        {"label_80", "[i 11][Charge_SNHx 11 sub]"},
        {"label_82", "[i 11][Charge_SNOx 11 sub]"},
        {"label_84", "[i 11][XP 11 sub]"},
        {"label_85", "[g/m 10][3 10 sup]"},
        {"label_8", "[Cinéticas (por defecto valores standard ASM1 a 20ºC) 10]"},
        {"label_39", "[Estequiométricas 10]"},
        {"label_70", "[Concentración de saturación de oxígeno 10]"},
    };
    for (const auto& c : casos) {
        const QLabel* l = d.findChild<QLabel*>(c.etiqueta);
        ASSERT_NE(l, nullptr) << c.etiqueta;
        EXPECT_EQ(tramos(l), QString::fromUtf8(c.esperado)) << c.etiqueta;
    }
}

// El tabulador recorre los campos fila a fila (el de la izquierda antes que el de la derecha)
// y después los dos botones.
TEST(ventanaParametros, ordenDelTabulador) {
    parametrosASMWindow d;
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    const QStringList esperado = {
        "muh_newBox",       "kh_newBox",      "mua_newBox",     "kx_newBox",     "ks_newBox",
        "koa_newBox",       "koh_newBox",     "bh_newBox",      "knhh_newBox",   "ba_newBox",
        "knh_newBox",       "ng_newBox",      "kno_newBox",     "nh_newBox",     "ka_newBox",
        "yh_newBox",        "icodno3_newBox", "fp_newBox",      "ino3n2_newBox", "ya_newBox",
        "ichsnhx_newBox",   "ixb_newBox",     "ichsnox_newBox", "ixp_newBox",    "csat_newBox",
        "actualizarButton", "cancelarButton", "muh_newBox"};
    campo(&d, "muh_newBox")->setFocus();
    QStringList visto = {QApplication::focusWidget()->objectName()};
    for (int i = 1; i < esperado.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visto << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visto, esperado);
}

TEST(ventanaParametros, cargaMuestraElModeloConSieteCifras) {
    programaASM1 w;
    w.modelo.koh = 0.0714285714;
    w.modelo.csat = 1234567.89;
    QStringList textos;
    conDialogo(w, [&](QDialog* d) {
        for (const char* n : nombresCampos)
            textos << campo(d, n)->text();
        pulsar(d, "cancelarButton");
    });
    EXPECT_EQ(textos,
              QStringList({"6",     "0.8",   "20",       "0.07142857", "0.05",  "1",    "0.5",
                           "0.08",  "3",     "0.03",     "0.4",        "0.62",  "0.15", "0.8",
                           "0.4",   "0.67",  "0.08",     "0.24",       "0.086", "0.06", "-4.571",
                           "2.857", "0.071", "-0.07143", "1234568"}));
}

// Actualizar sin tocar nada guarda lo mostrado, redondeado a 7 cifras significativas; los
// valores por defecto no cambian.
TEST(ventanaParametros, actualizarSinEditarRedondeaASieteCifras) {
    programaASM1 w;
    modeloPlanta antes = w.modelo;
    w.modelo.ks = 0.0714285714;
    conDialogo(w, [](QDialog* d) { pulsar(d, "actualizarButton"); });
    EXPECT_EQ(w.modelo.ks, 0.07142857);
    for (int i = 0; i < 25; ++i) {
        if (i != 2) {
            EXPECT_EQ(*valoresModelo(w.modelo, i), *valoresModelo(antes, i)) << nombresCampos[i];
        }
    }
}

// Un campo vaciado no es un 0: "Actualizar Valores" se niega, lo dice y deja el diálogo abierto;
// corregido el campo, se acepta.
TEST(ventanaParametros, campoVaciadoSeRechaza) {
    programaASM1 w;
    const QString antes = w.ui->textEdit->toPlainText();
    mensajeVisto m;
    QString estilo;
    bool abierto = false;
    conDialogo(w, [&](QDialog* d) {
        teclear(campo(d, "ks_newBox"), "");
        teclear(campo(d, "muh_newBox"), "5");
        m = pulsarYLeerMensaje(d->findChild<QPushButton*>("actualizarButton"));
        abierto = d->isVisible();
        estilo = campo(d, "ks_newBox")->styleSheet();
        teclear(campo(d, "ks_newBox"), "15");
        pulsar(d, "actualizarButton");
    });
    EXPECT_TRUE(abierto);
    EXPECT_EQ(m.titulo, "Error");
    EXPECT_EQ(m.texto.toStdString(),
              "No se ha guardado ningún parámetro. Corrija el campo en rojo:\n"
              "Ks (vacío): ha de ser un número entre 0 y 100.");
    EXPECT_EQ(estilo, "font-weight: normal; color: red");
    EXPECT_EQ(w.modelo.ks, 15.0);
    EXPECT_EQ(w.modelo.muh, 5.0);
    EXPECT_EQ(mensajesNuevos(w, antes), mensajeActualizado); // la negativa no deja mensaje
}

// 250 queda fuera del rango de muh: Intro no lo confirma en el campo y "Actualizar Valores",
// que Intro activa, se niega; el diálogo sigue abierto y cancelarlo deja el modelo.
TEST(ventanaParametros, fueraDeRangoSeRechazaAlActualizar) {
    programaASM1 w;
    const QString antes = w.ui->textEdit->toPlainText();
    mensajeVisto m;
    conDialogo(w, [&](QDialog* d) {
        teclear(campo(d, "muh_newBox"), "250");
        auto vigia = cuandoAparezca<QMessageBox>([&](QMessageBox* b) { m = cerrarMensaje(b); });
        QTest::keyClick(campo(d, "muh_newBox"), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        pulsar(d, "cancelarButton");
    });
    EXPECT_EQ(m.texto.toStdString(),
              "No se ha guardado ningún parámetro. Corrija el campo en rojo:\n"
              "μh («250»): ha de ser un número entre 0 y 100.");
    EXPECT_EQ(w.modelo.muh, 6.0);
    EXPECT_EQ(mensajesNuevos(w, antes), mensajeCancelado);
}

TEST(ventanaParametros, fueraDeRangoNoSeConfirmaEnElCampo) {
    modeloPlanta m;
    m.muh = 6;
    parametrosASMWindow d;
    auto cargar = [&] {
        d.cargarParametros(&m.muh, &m.mua, &m.ks, &m.koh, &m.knhh, &m.knh, &m.kno, &m.ka, &m.kh,
                           &m.kx, &m.koa, &m.bh, &m.ba, &m.ng, &m.nh, &m.yh, &m.fp, &m.ya, &m.ixb,
                           &m.ixp, &m.icodno3, &m.ino3n2, &m.ichsnhx, &m.ichsnox, &m.csat);
    };
    auto devolver = [&] {
        d.devolverParametros(&m.muh, &m.mua, &m.ks, &m.koh, &m.knhh, &m.knh, &m.kno, &m.ka, &m.kh,
                             &m.kx, &m.koa, &m.bh, &m.ba, &m.ng, &m.nh, &m.yh, &m.fp, &m.ya, &m.ixb,
                             &m.ixp, &m.icodno3, &m.ino3n2, &m.ichsnhx, &m.ichsnox, &m.csat);
    };
    cargar();
    d.show();
    QLineEdit* muh = campo(&d, "muh_newBox");
    teclear(muh, "250");
    QTest::keyClick(muh, Qt::Key_Return, Qt::ShiftModifier);
    devolver();
    EXPECT_EQ(m.muh, 6.0); // sin confirmar
    EXPECT_TRUE(d.isVisible());
    teclear(muh, "25");
    QTest::keyClick(muh, Qt::Key_Return, Qt::ShiftModifier);
    devolver();
    EXPECT_EQ(m.muh, 25.0); // confirmado, y el diálogo sigue abierto
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(muh, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    devolver();
    EXPECT_EQ(m.muh, 6.0); // Escape vuelve a los valores cargados
}

// El diálogo cargado con los valores por defecto, fuera de la ventana principal.
struct dialogoCargado {
    modeloPlanta m = plantaPorDefecto();
    modeloPlanta cargado;
    parametrosASMWindow d;

    dialogoCargado() {
        cargar();
        d.show();
    }
    void cargar() {
        cargado = m;
        d.cargarParametros(&m.muh, &m.mua, &m.ks, &m.koh, &m.knhh, &m.knh, &m.kno, &m.ka, &m.kh,
                           &m.kx, &m.koa, &m.bh, &m.ba, &m.ng, &m.nh, &m.yh, &m.fp, &m.ya, &m.ixb,
                           &m.ixp, &m.icodno3, &m.ino3n2, &m.ichsnhx, &m.ichsnox, &m.csat);
    }
    void devolver() {
        d.devolverParametros(&m.muh, &m.mua, &m.ks, &m.koh, &m.knhh, &m.knh, &m.kno, &m.ka, &m.kh,
                             &m.kx, &m.koa, &m.bh, &m.ba, &m.ng, &m.nh, &m.yh, &m.fp, &m.ya, &m.ixb,
                             &m.ixp, &m.icodno3, &m.ino3n2, &m.ichsnhx, &m.ichsnox, &m.csat);
    }
};

// Nombre que ve el usuario y rango de cada campo, en el orden de nombresCampos.
const struct {
    const char* nombre;
    double minimo, maximo;
} vistos[25] = {{"μh", 0, 100},
                {"μa", 0, 100},
                {"Ks", 0, 100},
                {"KO,H", 0, 100},
                {"KNH,H", 0, 100},
                {"KNH", 0, 100},
                {"KNO", 0, 100},
                {"ka", 0, 100},
                {"kh", 0, 100},
                {"KX", 0, 100},
                {"KO,A", 0, 100},
                {"bH", 0, 100},
                {"bA", 0, 100},
                {"ηg", 0, 100},
                {"ηh", 0, 100},
                {"YH", 0, 100},
                {"fP", 0, 100},
                {"YA", 0, 100},
                {"iXB", -100, 100},
                {"iXP", -100, 100},
                {"iCOD_NO3", -100, 100},
                {"iNO3,N2", -100, 100},
                {"iCharge_SNHx", -100, 100},
                {"iCharge_SNOx", -100, 100},
                {"Concentración de saturación de oxígeno", -1000000, 1000000}};

// Cada campo con cada texto que no es un número de su rango: "Actualizar Valores" se niega,
// nombra el campo con lo que tiene escrito, lo pone en rojo, deja el diálogo abierto y no
// guarda nada. Los textos se teclean: ninguna tecla se descarta, y las comas son puntos.
TEST(ventanaParametros, cadaCampoConTextoNoValido) {
    const QString cuatrocientas(400, QLatin1Char('9'));
    const struct {
        QString tecleado;
        bool teclear;
        QString citado; // o vacío si depende del campo
    } textos[] = {
        {"", true, "vacío"},
        {"1e", true, "«1e»"},
        {"1e309", true, "«1e309»"},
        {"1e308", true, "«1e308»"},
        {cuatrocientas, true, "«99999999999999999999…»"},
        {"1,5,0", true, "«1.5.0»"},
        {"2a", true, "«2a»"},
        {"1 5", true, "«1 5»"},
    };
    dialogoCargado a;
    for (int i = 0; i < 25; ++i) {
        for (const auto& t : textos) {
            const QString caso = QString("%1 %2").arg(nombresCampos[i], t.tecleado.left(8));
            a.cargar();
            QLineEdit* e = campo(&a.d, nombresCampos[i]);
            if (t.teclear)
                teclear(e, t.tecleado);
            else
                e->setText(t.tecleado);
            const mensajeVisto m =
                pulsarYLeerMensaje(a.d.findChild<QPushButton*>("actualizarButton"));
            EXPECT_EQ(m.texto.toStdString(),
                      QString("No se ha guardado ningún parámetro. Corrija el campo en rojo:\n"
                              "%1 (%2): ha de ser un número entre %3 y %4.")
                          .arg(QString::fromUtf8(vistos[i].nombre), t.citado)
                          .arg(vistos[i].minimo, 0, 'g', 7)
                          .arg(vistos[i].maximo, 0, 'g', 7)
                          .toStdString())
                << caso.toStdString();
            EXPECT_TRUE(a.d.isVisible()) << caso.toStdString();
            EXPECT_EQ(e->styleSheet(), "font-weight: normal; color: red") << caso.toStdString();
            a.devolver();
            for (int k = 0; k < 25; ++k)
                EXPECT_EQ(*valoresModelo(a.m, k), *valoresModelo(a.cargado, k))
                    << caso.toStdString() << " cambia " << nombresCampos[k];
        }
    }
}

// Varios campos a la vez: el mensaje los nombra todos, en el orden del diálogo, y solo ellos
// quedan en rojo; al cargar otra vez vuelven al negro.
TEST(ventanaParametros, variosCamposNoValidos) {
    dialogoCargado a;
    teclear(campo(&a.d, "csat_newBox"), "1e");
    teclear(campo(&a.d, "ks_newBox"), "");
    const mensajeVisto m = pulsarYLeerMensaje(a.d.findChild<QPushButton*>("actualizarButton"));
    EXPECT_EQ(m.texto.toStdString(),
              "No se ha guardado ningún parámetro. Corrija los campos en rojo:\n"
              "Ks (vacío): ha de ser un número entre 0 y 100.\n"
              "Concentración de saturación de oxígeno («1e»): ha de ser un número "
              "entre -1000000 y 1000000.");
    for (const char* n : nombresCampos) {
        const bool rojo = QString(n) == "ks_newBox" || QString(n) == "csat_newBox";
        EXPECT_EQ(campo(&a.d, n)->styleSheet(),
                  rojo ? "font-weight: normal; color: red" : QString())
            << n;
    }
    a.cargar();
    EXPECT_EQ(campo(&a.d, "ks_newBox")->styleSheet(), "font-weight: normal; color: black");
    EXPECT_EQ(campo(&a.d, "ks_newBox")->text(), "20");
}

// Los extremos de cada rango se aceptan tal cual.
TEST(ventanaParametros, extremosDelRangoSeAceptan) {
    for (bool maximo : {false, true}) {
        dialogoCargado a;
        for (int i = 0; i < 25; ++i)
            teclear(campo(&a.d, nombresCampos[i]),
                    QString::number(maximo ? vistos[i].maximo : vistos[i].minimo));
        pulsar(&a.d, "actualizarButton");
        EXPECT_FALSE(a.d.isVisible());
        a.devolver();
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(*valoresModelo(a.m, i), maximo ? vistos[i].maximo : vistos[i].minimo)
                << nombresCampos[i];
    }
}

// Lo que queda escrito en cada campo, tecla a tecla: todo lo tecleado, con la coma como punto
// decimal (la tecla decimal del teclado numérico español escribe una coma).
TEST(ventanaParametros, validadoresAlTeclear) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    parametrosASMWindow d;
    d.show();
    const struct {
        const char* campo;
        const char* tecleado;
        const char* queda;
    } casos[] = {
        {"muh_newBox", "-5", "-5"}, // queda escrito; "Actualizar Valores" lo rechaza
        {"ya_newBox", "-0.5", "-0.5"},
        {"ixb_newBox", "-5", "-5"},
        {"ichsnox_newBox", "-0.07143", "-0.07143"},
        {"csat_newBox", "-1000", "-1000"},
        {"muh_newBox", "0.12345678901", "0.12345678901"},
        {"muh_newBox", "6,5", "6.5"},
        {"ixp_newBox", "1.000,5", "1.000.5"},
        {"muh_newBox", "1e-3", "1e-3"},
        {"kx_newBox", "2.5E1", "2.5E1"},
        {"muh_newBox", "1e999", "1e999"},
        {"muh_newBox", "abc", "abc"},
    };
    for (const auto& c : casos) {
        QLineEdit* e = campo(&d, c.campo);
        teclear(e, QString::fromLatin1(c.tecleado));
        EXPECT_EQ(e->text(), QString::fromLatin1(c.queda)) << c.campo << " " << c.tecleado;
    }
    teclear(campo(&d, "muh_newBox"), "6");
    QTest::keyClick(campo(&d, "muh_newBox"), Qt::Key_Comma, Qt::KeypadModifier);
    QTest::keyClicks(campo(&d, "muh_newBox"), "5");
    EXPECT_EQ(campo(&d, "muh_newBox")->text(), "6.5");
}

// "6,5" tecleado en cada uno de los 25 campos es 6.5, no 65; un signo menos donde el rango no
// tiene negativos queda escrito y se rechaza nombrando el campo, sin guardar nada.
TEST(ventanaParametros, comaDecimalYSignoQueNoCabe) {
    for (int i = 0; i < 25; ++i) {
        dialogoCargado a;
        QLineEdit* e = campo(&a.d, nombresCampos[i]);
        teclear(e, "6,5");
        EXPECT_EQ(e->text(), "6.5") << nombresCampos[i];
        pulsar(&a.d, "actualizarButton");
        EXPECT_FALSE(a.d.isVisible()) << nombresCampos[i];
        a.devolver();
        EXPECT_EQ(*valoresModelo(a.m, i), 6.5) << nombresCampos[i];
    }
    dialogoCargado a;
    QLineEdit* muh = campo(&a.d, "muh_newBox");
    teclear(muh, "-0.5");
    EXPECT_EQ(muh->text(), "-0.5");
    // Intro no guarda el campo y pulsa "Actualizar Valores", que se niega.
    mensajeVisto m;
    {
        auto vigia = cuandoAparezca<QMessageBox>([&](QMessageBox* b) { m = cerrarMensaje(b); });
        QTest::keyClick(muh, Qt::Key_Return);
    }
    EXPECT_EQ(m.texto, "No se ha guardado ningún parámetro. Corrija el campo en rojo:\n"
                       "μh («-0.5»): ha de ser un número entre 0 y 100.");
    EXPECT_EQ(muh->styleSheet(), "font-weight: normal; color: red");
    EXPECT_TRUE(a.d.isVisible());
    a.devolver();
    EXPECT_EQ(a.m.muh, a.cargado.muh);
}

// Un valor pegado (una celda copiada de una hoja de cálculo) pierde los blancos y el salto de
// línea que lo rodean; lo que queda sigue la regla de lo tecleado. Antes, un texto pegado que el
// validador no admitía desaparecía sin más.
TEST(ventanaParametros, valorPegado) {
    const struct {
        const char* campo;
        const char* portapapeles;
        const char* queda;
    } casos[] = {
        {"muh_newBox", " 6,5 \n", "6.5"},
        {"ks_newBox", "\t20\r\n", "20"},
        {"ixb_newBox", "-0,086\n", "-0.086"},
        {"koh_newBox", "0.2 g/m3", "0.2 g/m3"},
    };
    dialogoCargado a;
    for (const auto& c : casos) {
        QLineEdit* e = campo(&a.d, c.campo);
        pegarEnCampo(e, QString::fromLatin1(c.portapapeles));
        EXPECT_EQ(e->text(), QString::fromLatin1(c.queda)) << c.campo;
    }
    const mensajeVisto m = pulsarYLeerMensaje(a.d.findChild<QPushButton*>("actualizarButton"));
    EXPECT_EQ(m.texto, "No se ha guardado ningún parámetro. Corrija el campo en rojo:\n"
                       "KO,H («0.2 g/m3»): ha de ser un número entre 0 y 100.");
    teclear(campo(&a.d, "koh_newBox"), "0.2");
    pulsar(&a.d, "actualizarButton");
    EXPECT_FALSE(a.d.isVisible());
    a.devolver();
    EXPECT_EQ(a.m.muh, 6.5);
    EXPECT_EQ(a.m.ks, 20.0);
    EXPECT_EQ(a.m.ixb, -0.086);
    EXPECT_EQ(a.m.koh, 0.2);
}

TEST(ventanaParametros, exponenteTecleadoSeLeeEnDecimal) {
    programaASM1 w;
    teclearYPulsar(w, {{"ks_newBox", "1e-3"}, {"ixb_newBox", "-2.5e1"}}, "actualizarButton");
    EXPECT_EQ(w.modelo.ks, 0.001);
    EXPECT_EQ(w.modelo.ixb, -25.0);
}

// Mayúsculas+Intro confirma el campo sin cerrar; después, cada forma de terminar. Solo
// "Actualizar Valores" (botón o Intro sin modificadores) lleva el valor al modelo, y cada
// apertura deja exactamente un mensaje salvo Escape, que no deja ninguno.
TEST(ventanaParametros, cadaFormaDeTerminar) {
    enum class fin { boton, intro, introTeclado, cancelar, cierre, escape };
    const struct {
        fin como;
        const char* nombre;
        double muhFinal;
        QString mensaje;
    } casos[] = {
        {fin::boton, "Actualizar Valores", 12.5, mensajeActualizado},
        {fin::intro, "Intro en un campo", 12.5, mensajeActualizado},
        {fin::introTeclado, "Intro del teclado numérico", 12.5, mensajeActualizado},
        {fin::cancelar, "Cancelar", 6.0, mensajeCancelado},
        {fin::cierre, "cierre por la barra de título", 6.0, mensajeCancelado},
        {fin::escape, "Escape", 6.0, QString()},
    };
    for (const auto& c : casos) {
        programaASM1 w;
        const QString antes = w.ui->textEdit->toPlainText();
        bool abiertoTrasConfirmar = false;
        conDialogo(w, [&](QDialog* d) {
            QLineEdit* muh = campo(d, "muh_newBox");
            teclear(muh, "12.5");
            QTest::keyClick(muh, Qt::Key_Return, Qt::ShiftModifier);
            abiertoTrasConfirmar = d->isVisible();
            switch (c.como) {
            case fin::boton:
                pulsar(d, "actualizarButton");
                break;
            case fin::intro:
                QTest::keyClick(campo(d, "kh_newBox"), Qt::Key_Return);
                break;
            case fin::introTeclado:
                QTest::keyClick(campo(d, "kh_newBox"), Qt::Key_Enter, Qt::KeypadModifier);
                break;
            case fin::cancelar:
                pulsar(d, "cancelarButton");
                break;
            case fin::cierre:
                d->close(); // lo que hace el gestor de ventanas: un evento de cierre
                break;
            case fin::escape:
                QTest::keyClick(muh, Qt::Key_Escape);
                break;
            }
        });
        EXPECT_TRUE(abiertoTrasConfirmar) << c.nombre;
        EXPECT_EQ(w.modelo.muh, c.muhFinal) << c.nombre;
        EXPECT_EQ(w.modelo.kh, 3.0) << c.nombre;
        EXPECT_EQ(mensajesNuevos(w, antes), c.mensaje) << c.nombre;
    }
}

// Tras una apertura cancelada, la siguiente muestra el modelo y no lo que se tecleó.
TEST(ventanaParametros, reabrirTrasCancelarMuestraElModelo) {
    programaASM1 w;
    const QString antes = w.ui->textEdit->toPlainText();
    teclearYPulsar(w, {{"muh_newBox", "42"}, {"csat_newBox", ""}}, "cancelarButton");
    QString muh, csat;
    conDialogo(w, [&](QDialog* d) {
        muh = campo(d, "muh_newBox")->text();
        csat = campo(d, "csat_newBox")->text();
        teclear(campo(d, "mua_newBox"), "0.9");
        QTest::keyClick(campo(d, "mua_newBox"), Qt::Key_Escape);
    });
    EXPECT_EQ(muh, "6");
    EXPECT_EQ(csat, "9");
    conDialogo(w, [&](QDialog* d) {
        muh = campo(d, "mua_newBox")->text();
        pulsar(d, "actualizarButton");
    });
    EXPECT_EQ(muh, "0.8");
    EXPECT_EQ(w.modelo.mua, 0.8);
    EXPECT_EQ(mensajesNuevos(w, antes), mensajeCancelado + mensajeActualizado);
}

// Los valores aceptados entran en el vector por segundo del motor en la siguiente ejecución.
TEST(ventanaParametros, losValoresAceptadosLleganAlMotor) {
    programaASM1 w;
    teclearYPulsar(w, {{"muh_newBox", "4.32"}, {"yh_newBox", "0.6"}}, "actualizarButton");
    calcularHasta(w, "600");
    ASSERT_EQ(w.modelo.parametros.rows(), 24);
    EXPECT_DOUBLE_EQ(w.modelo.parametros(0), 4.32 / 86400);
    EXPECT_EQ(w.modelo.parametros(15), 0.6);
}

} // namespace
