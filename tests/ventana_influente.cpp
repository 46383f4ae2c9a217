// Diálogo del influente manejado como un usuario: campos, pestañas, botones, teclas y archivo.
#include "apoyoInfluente.h"
#include "plantaPrueba.h"
#include "tecladoCampos.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

#include <sys/stat.h>

namespace {

// Diálogo abierto sobre una planta por defecto, como lo abre la ventana principal.
struct dialogoAbierto {
    modeloPlanta m = plantaPorDefecto();
    influente d;
    QSignalSpy actualizado{&d, &influente::InfActualizado};
    QSignalSpy cancelado{&d, &influente::InfCancelado};
    double qtratAlAbrir = 0;
    matriz influenteAlAbrir;

    dialogoAbierto() { abrir(); }
    void abrir() {
        qtratAlAbrir = m.qtrat;
        influenteAlAbrir = m.historiaInfluente.back();
        d.cargarInfluente(&m.qtrat, &m.historiaInfluente.back());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
    }
    QLineEdit* campo(const char* nombre) { return d.findChild<QLineEdit*>(nombre); }
    QPushButton* boton(const char* nombre) { return d.findChild<QPushButton*>(nombre); }
    QTabWidget* pestanas() { return d.findChild<QTabWidget*>("tabWidget"); }
    QTableWidget* tabla() { return d.findChild<QTableWidget*>("tableWidget"); }
    void escribir(const char* nombre, const QString& texto) {
        QLineEdit* c = campo(nombre);
        c->selectAll();
        QTest::keyClicks(c, texto);
    }
    const matriz& influenteModelo() const { return m.historiaInfluente.back(); }
    bool comoAlAbrir() const {
        return m.qtrat == qtratAlAbrir && influenteModelo() == influenteAlAbrir;
    }
};

} // namespace

TEST(influente, formulario) {
    dialogoAbierto a;
    EXPECT_EQ(a.d.windowTitle(), "Caracterización del Influente");
    EXPECT_FALSE(a.d.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(a.d.size(), QSize(580, 520));
    a.d.resize(800, 700);
    EXPECT_EQ(a.d.size(), QSize(580, 520));
    EXPECT_TRUE(a.boton("actualizarButton")->isDefault());
    const QStringList textos{"Fraccionamiento ASM1", "Analítica detallada", "Analítica básica",
                             "Fraccionamiento ASM1 DINÁMICO"};
    ASSERT_EQ(a.pestanas()->count(), 4);
    EXPECT_EQ(a.pestanas()->currentIndex(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.pestanas()->tabText(i), textos[i]);
        a.pestanas()->setCurrentIndex(i);
        EXPECT_TRUE(a.campo("qtrat_newBox")->isVisible()) << i;
        EXPECT_TRUE(a.d.findChild<QLabel*>("label_8")->isVisible()) << i;
        EXPECT_TRUE(a.boton("actualizarButton")->isVisible()) << i;
        EXPECT_TRUE(a.boton("cancelarButton")->isVisible()) << i;
    }
    QTableWidget* t = a.tabla();
    ASSERT_EQ(t->columnCount(), 15);
    EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "Tiempo (días)");
    EXPECT_EQ(t->horizontalHeaderItem(1)->text(), "Caudal (m3/día)");
    EXPECT_EQ(t->horizontalHeaderItem(14)->text(), "Xnd (g/m3)");
    EXPECT_FALSE(t->horizontalHeader()->sectionsClickable());
    EXPECT_EQ(t->rowCount(), 0);
    // 21 campos de 115 x 20 con validador de 0 a 1000000.
    const auto campos = a.d.findChildren<QLineEdit*>(QRegularExpression("_newBox"));
    EXPECT_EQ(campos.size(), 21);
    for (QLineEdit* c : campos) {
        EXPECT_EQ(c->minimumSize(), QSize(115, 20)) << c->objectName().toStdString();
        EXPECT_EQ(c->maximumSize(), QSize(115, 20)) << c->objectName().toStdString();
        ASSERT_NE(c->validator(), nullptr);
        // Ninguna tecla se descarta: un signo menos queda escrito (no aceptable) y la coma es
        // el punto decimal.
        QString menos = "-1", punto = "1.5", coma = "1,5";
        int pos = 0;
        EXPECT_EQ(c->validator()->validate(menos, pos), QValidator::Intermediate);
        EXPECT_EQ(menos, "-1");
        EXPECT_EQ(c->validator()->validate(punto, pos), QValidator::Acceptable);
        EXPECT_EQ(c->validator()->validate(coma, pos), QValidator::Acceptable);
        EXPECT_EQ(coma, "1.5");
    }
}

TEST(influente, valoresPorDefectoAlAbrir) {
    dialogoAbierto a;
    const std::pair<const char*, const char*> esperados[] = {
        {"qtrat_newBox", "250"},     {"cinl1_newBox", "241.5"},   {"cinl8_newBox", "45.9"},
        {"cinl1_newBox_8", "524.9"}, {"cinl2_newBox_8", "0.85"},  {"cinl3_newBox_8", "45.9"},
        {"cinl4_newBox_8", "100"},   {"cinl1_newBox_7", "524.9"}, {"cinl2_newBox_7", "62.808"},
        {"cinl3_newBox_7", "100"}};
    for (const auto& [campo, texto] : esperados)
        EXPECT_EQ(a.campo(campo)->text(), texto) << campo;
}

TEST(influente, enterEnElCaudalConfirmaYAceptaElModoMostrado) {
    struct caso {
        int pestana;
        const char* campo;
        const char* texto;
    };
    // Enter en el caudal (pestaña 1) y en Xp (pestaña 0): guarda el campo y acepta.
    for (const caso& c : {caso{1, "qtrat_newBox", "500"}, caso{0, "cinl5_newBox", "12.5"}}) {
        dialogoAbierto a;
        a.pestanas()->setCurrentIndex(c.pestana);
        a.escribir("cinl3_newBox", "33"); // sin Enter: el modo 0 lo toma igualmente
        a.escribir(c.campo, c.texto);
        QTest::keyClick(a.campo(c.campo), Qt::Key_Return);
        ASSERT_EQ(a.actualizado.size(), 1);
        EXPECT_EQ(a.actualizado[0][0].toInt(), c.pestana);
        EXPECT_EQ(a.cancelado.size(), 0);
        EXPECT_FALSE(a.d.isVisible());
        if (c.pestana == 1) {
            EXPECT_EQ(a.m.qtrat, 500.0 / 24 / 3600);
            EXPECT_DOUBLE_EQ(a.influenteModelo()(0), 0.46 * 524.9);
        } else {
            EXPECT_EQ(a.m.qtrat, 250.0 / 24 / 3600);
            EXPECT_EQ(a.influenteModelo()(4), 12.5);
            EXPECT_EQ(a.influenteModelo()(2), 33.0);
            EXPECT_EQ(a.influenteModelo()(0), 241.5);
        }
    }
}

TEST(influente, fraccionamientoDeLaDqo) {
    // Modo 1 (analítica detallada) y modo 2 (básica) con DQO 525.
    {
        dialogoAbierto a;
        a.pestanas()->setCurrentIndex(1);
        a.escribir("cinl1_newBox_8", "525");
        a.escribir("cinl2_newBox_8", "2");
        a.escribir("cinl3_newBox_8", "40");
        a.escribir("cinl4_newBox_8", "90");
        QTest::mouseClick(a.boton("actualizarButton"), Qt::LeftButton);
        ASSERT_EQ(a.actualizado.size(), 1);
        EXPECT_EQ(a.actualizado[0][0].toInt(), 1);
        const double esperado[13] = {241.5, 225.75, 21,     0,  0,  0,    2,
                                     40,    7.245,  6.7725, 90, 21, 15.75};
        for (int i = 0; i < 13; ++i)
            EXPECT_DOUBLE_EQ(a.influenteModelo()(i), esperado[i]) << i;
    }
    {
        dialogoAbierto a;
        a.pestanas()->setCurrentIndex(2);
        a.escribir("cinl1_newBox_7", "525");
        a.escribir("cinl2_newBox_7", "68.7");
        a.escribir("cinl3_newBox_7", "100");
        QTest::mouseClick(a.boton("actualizarButton"), Qt::LeftButton);
        ASSERT_EQ(a.actualizado.size(), 1);
        EXPECT_EQ(a.actualizado[0][0].toInt(), 2);
        EXPECT_EQ(a.influenteModelo()(6), 0.5);
        EXPECT_NEAR(a.influenteModelo()(7), 52.093, 1e-12);
        EXPECT_DOUBLE_EQ(a.influenteModelo()(0), 241.5);
        // Al volver a abrir: DQO y NTOT tecleados, y la última pestaña usada.
        a.abrir();
        EXPECT_EQ(a.pestanas()->currentIndex(), 2);
        EXPECT_EQ(a.campo("cinl1_newBox_7")->text(), "525");
        EXPECT_EQ(a.campo("cinl2_newBox_7")->text(), "68.7");
        EXPECT_EQ(a.campo("cinl1_newBox_8")->text(), "525");
    }
}

// Un nitrógeno total menor que el que ya llevan el nitrato supuesto y las fracciones de la DQO
// (0.5 + 0.03068 DQO) daría un amonio negativo: se rechaza nombrándolo. Justo en el mínimo que
// el mensaje pide, el amonio es 0.
TEST(influente, nitrogenoTotalMenorQueElDeLaDqo) {
    dialogoAbierto a;
    a.pestanas()->setCurrentIndex(2);
    a.escribir("cinl1_newBox_7", "500");
    a.escribir("cinl2_newBox_7", "10");
    a.escribir("cinl3_newBox_7", "200");
    const mensajeVisto m = pulsarYLeerMensaje(a.boton("actualizarButton"));
    EXPECT_EQ(m.titulo, "Error");
    EXPECT_EQ(m.texto.toStdString(),
              "El nitrógeno total (NTOT = 10 g/m3) es menor que el que ya contienen las "
              "fracciones de la DQO de 500 g/m3: 0.5 g/m3 de nitrato más 15.34 g/m3 de "
              "nitrógeno orgánico, 15.84 g/m3 en total. El amonio quedaría negativo "
              "(-5.84 g/m3).\nIndique un NTOT de al menos 15.84 g/m3 o una DQO menor.");
    EXPECT_TRUE(a.d.isVisible());
    EXPECT_EQ(a.campo("cinl2_newBox_7")->styleSheet(), "font-weight: normal; color: red");
    EXPECT_EQ(a.actualizado.size(), 0);
    EXPECT_TRUE(a.comoAlAbrir());
    a.escribir("cinl2_newBox_7", "15.84");
    QTest::mouseClick(a.boton("actualizarButton"), Qt::LeftButton);
    ASSERT_EQ(a.actualizado.size(), 1);
    EXPECT_EQ(a.influenteModelo()(7), 0.0);
    EXPECT_EQ(a.influenteModelo()(6), 0.5);
    EXPECT_EQ(a.influenteModelo()(10), 200.0);
}

// El nitrógeno total que pide el mensaje se acepta tal como se lee y se teclea, también cuando
// el mínimo tiene más de 7 cifras (con la DQO por defecto, 524.9, es 16.603932): el mensaje no
// pide un número que vuelve a rechazarse. Y no pide de más: una unidad menos en su última cifra
// se rechaza.
TEST(influente, nitrogenoTotalQuePideElMensajeSeAcepta) {
    const QRegularExpression pedido("al menos ([^ ]+) g/m3");
    for (const char* dqo : {"524.9", "100.0001", "500", "333.3333", "0.0000001", "1000000"}) {
        dialogoAbierto a;
        a.pestanas()->setCurrentIndex(2);
        a.escribir("cinl1_newBox_7", dqo);
        a.escribir("cinl2_newBox_7", "0.1");
        const mensajeVisto m = pulsarYLeerMensaje(a.boton("actualizarButton"));
        const QString minimo = pedido.match(m.texto).captured(1);
        ASSERT_FALSE(minimo.isEmpty()) << dqo << " " << m.texto.toStdString();
        const double exacto =
            0.5 + 0.0267 * QString(dqo).toDouble() + 0.00398 * QString(dqo).toDouble();
        EXPECT_GE(minimo.toDouble(), exacto * (1 - 1e-12)) << dqo;
        EXPECT_LE(minimo.toDouble(), exacto * (1 + 1e-6)) << dqo;
        // Una unidad menos en la última cifra del mínimo pedido ya no basta.
        QString menos = minimo;
        const int ultima = menos.size() - 1;
        if (menos[ultima] != '0' && menos.contains('.')) {
            menos[ultima] = QChar(menos[ultima].toLatin1() - 1);
            a.escribir("cinl2_newBox_7", menos);
            EXPECT_TRUE(pulsarYLeerMensaje(a.boton("actualizarButton")).visto) << dqo;
        }
        a.escribir("cinl2_newBox_7", minimo);
        const mensajeVisto otra = pulsarYLeerMensaje(a.boton("actualizarButton"));
        EXPECT_FALSE(otra.visto) << dqo << " " << minimo.toStdString() << " "
                                 << otra.texto.toStdString();
        ASSERT_EQ(a.actualizado.size(), 1) << dqo;
        EXPECT_GE(a.influenteModelo()(7), 0.0) << dqo;
        // Al abrir otra vez se ve el nitrógeno total tecleado.
        a.abrir();
        EXPECT_EQ(a.campo("cinl2_newBox_7")->text(), minimo) << dqo;
    }
}

// Cada campo que lee cada modo (el caudal en todos) con cada texto que no es un número de 0 a
// 1000000: "Actualizar Valores" se niega, nombra el campo con lo que tiene escrito, lo pone en
// rojo y deja el diálogo abierto, sin emitir nada y con el modelo como al abrir. Los textos se
// teclean: ninguna tecla se descarta, y las comas son puntos.
TEST(influente, cadaCampoConTextoNoValido) {
    const struct {
        int modo;
        const char* campo;
        const char* nombre;
    } campos[] = {
        {0, "qtrat_newBox", "Caudal"}, {0, "cinl1_newBox", "Ss"},     {0, "cinl2_newBox", "Xs"},
        {0, "cinl3_newBox", "Xbh"},    {0, "cinl4_newBox", "Xba"},    {0, "cinl5_newBox", "Xp"},
        {0, "cinl6_newBox", "So"},     {0, "cinl7_newBox", "Sno"},    {0, "cinl8_newBox", "Snh"},
        {0, "cinl9_newBox", "Snd"},    {0, "cinl10_newBox", "Xnd"},   {0, "cinl11_newBox", "Salk"},
        {0, "cinl12_newBox", "Si"},    {0, "cinl13_newBox", "Xi"},    {1, "qtrat_newBox", "Caudal"},
        {1, "cinl1_newBox_8", "DQO"},  {1, "cinl2_newBox_8", "NNO3"}, {1, "cinl3_newBox_8", "NNH4"},
        {1, "cinl4_newBox_8", "Salk"}, {2, "qtrat_newBox", "Caudal"}, {2, "cinl1_newBox_7", "DQO"},
        {2, "cinl2_newBox_7", "NTOT"}, {2, "cinl3_newBox_7", "Salk"}, {3, "qtrat_newBox", "Caudal"},
    };
    const QString cuatrocientas(400, QLatin1Char('9'));
    const struct {
        QString texto;
        bool teclear;
        QString citado;
    } textos[] = {
        {"", true, "vacío"},
        {"1e", true, "«1e»"},
        {"1e309", true, "«1e309»"},
        {"1e308", true, "«1e308»"},
        {cuatrocientas, true, "«99999999999999999999…»"},
        {"1,5,0", true, "«1.5.0»"},
        {"-5", true, "«-5»"},
        {"2a", true, "«2a»"},
    };
    for (const auto& c : campos) {
        dialogoAbierto a;
        a.pestanas()->setCurrentIndex(c.modo);
        for (const auto& t : textos) {
            const std::string caso =
                std::to_string(c.modo) + " " + c.campo + " " + t.texto.left(8).toStdString();
            const QString antes = a.campo(c.campo)->text();
            if (t.teclear) {
                a.campo(c.campo)->selectAll();
                QTest::keyClick(a.campo(c.campo), Qt::Key_Backspace);
                a.escribir(c.campo, t.texto);
            } else
                a.campo(c.campo)->setText(t.texto);
            const mensajeVisto m = pulsarYLeerMensaje(a.boton("actualizarButton"));
            EXPECT_EQ(m.texto.toStdString(),
                      QString("No se ha guardado ningún valor. Corrija el campo en "
                              "rojo:\n%1 (%2): ha de ser un número entre 0 y 1000000.")
                          .arg(c.nombre, t.citado)
                          .toStdString())
                << caso;
            EXPECT_TRUE(a.d.isVisible()) << caso;
            EXPECT_EQ(a.campo(c.campo)->styleSheet(), "font-weight: normal; color: red") << caso;
            EXPECT_EQ(a.actualizado.size(), 0) << caso;
            EXPECT_TRUE(a.comoAlAbrir()) << caso;
            // Intro en el campo tampoco guarda nada: ni el campo ni, por el botón por defecto,
            // los demás.
            auto vigia = cuandoAparezca<QMessageBox>([](QMessageBox* b) { cerrarMensaje(b); });
            QTest::keyClick(a.campo(c.campo), Qt::Key_Return);
            EXPECT_TRUE(a.comoAlAbrir()) << caso;
            a.campo(c.campo)->setText(antes);
        }
        // Con el texto de antes vuelve a aceptarse (sin tabla, el modo dinámico se niega por ella).
        const mensajeVisto fin = pulsarYLeerMensaje(a.boton("actualizarButton"));
        EXPECT_EQ(a.campo(c.campo)->styleSheet(), "font-weight: normal; color: black");
        if (c.modo == 3) {
            EXPECT_EQ(fin.texto,
                      "Introduzca datos del influente o cambie el modo de introducción.");
            QTest::mouseClick(a.boton("cancelarButton"), Qt::LeftButton);
        } else {
            EXPECT_FALSE(fin.visto) << c.campo;
            EXPECT_EQ(a.actualizado.size(), 1) << c.campo;
        }
    }
}

// Con un teclado español la coma es el punto decimal, también la tecla decimal del teclado
// numérico: "1,5" en el caudal es 1.5 m3/día (no 15) y en cada concentración 1.5 g/m3.
TEST(influente, comaDecimalEnCadaCampo) {
    dialogoAbierto a;
    const auto campos = a.d.findChildren<QLineEdit*>(QRegularExpression("_newBox"));
    ASSERT_EQ(campos.size(), 21);
    for (QLineEdit* c : campos) {
        c->selectAll();
        QTest::keyClick(c, Qt::Key_Backspace);
        QTest::keyClicks(c, "1,5");
        EXPECT_EQ(c->text(), "1.5") << c->objectName().toStdString();
    }
    QLineEdit* ss = a.campo("cinl1_newBox");
    ss->selectAll();
    QTest::keyClicks(ss, "2");
    QTest::keyClick(ss, Qt::Key_Comma, Qt::KeypadModifier);
    QTest::keyClicks(ss, "5");
    EXPECT_EQ(ss->text(), "2.5");
    QTest::mouseClick(a.boton("actualizarButton"), Qt::LeftButton);
    ASSERT_EQ(a.actualizado.size(), 1);
    EXPECT_DOUBLE_EQ(a.m.qtrat, 1.5 / 24 / 3600);
    EXPECT_EQ(a.influenteModelo()(0), 2.5);
    for (int i = 1; i < 13; ++i)
        EXPECT_EQ(a.influenteModelo()(i), 1.5) << i;
}

// Un valor pegado (una celda copiada de una hoja de cálculo) pierde los blancos y el salto de
// línea que lo rodean; lo que queda sigue la regla de lo tecleado: antes, un texto pegado que el
// validador no admitía desaparecía sin más.
TEST(influente, valorPegado) {
    const struct {
        const char* campo;
        const char* portapapeles;
        const char* queda;
        bool valido;
    } casos[] = {
        {"qtrat_newBox", " 1250,5 \n", "1250.5", true},
        {"cinl8_newBox", "\t45.9\r\n", "45.9", true},
        {"cinl5_newBox", "-3\n", "-3", false},
        {"cinl2_newBox", "50 g/m3", "50 g/m3", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.portapapeles);
        dialogoAbierto a;
        QLineEdit* e = a.campo(c.campo);
        pegarEnCampo(e, QString::fromLatin1(c.portapapeles));
        EXPECT_EQ(e->text(), QString::fromLatin1(c.queda));
        const mensajeVisto m = pulsarYLeerMensaje(a.boton("actualizarButton"));
        EXPECT_EQ(m.visto, !c.valido) << m.texto.toStdString();
        EXPECT_EQ(a.actualizado.size(), c.valido ? 1 : 0);
        if (!c.valido) {
            EXPECT_TRUE(m.texto.contains(QString("(«%1»)").arg(c.queda))) << m.texto.toStdString();
            EXPECT_TRUE(a.comoAlAbrir());
            QTest::mouseClick(a.boton("cancelarButton"), Qt::LeftButton);
        }
    }
}

// Varios campos a la vez: el mensaje los nombra en orden, el caudal primero; los campos de otras
// pestañas no cuentan.
TEST(influente, variosCamposNoValidos) {
    dialogoAbierto a;
    a.escribir("cinl1_newBox", ""); // pestaña 0: no la lee el modo 1
    a.pestanas()->setCurrentIndex(1);
    a.escribir("cinl3_newBox_8", "1e7");
    a.escribir("qtrat_newBox", "1e");
    const mensajeVisto m = pulsarYLeerMensaje(a.boton("actualizarButton"));
    EXPECT_EQ(m.texto.toStdString(), "No se ha guardado ningún valor. Corrija los campos en rojo:\n"
                                     "Caudal («1e»): ha de ser un número entre 0 y 1000000.\n"
                                     "NNH4 («1e7»): ha de ser un número entre 0 y 1000000.");
    EXPECT_NE(a.campo("cinl1_newBox")->styleSheet(), "font-weight: normal; color: red");
    EXPECT_TRUE(a.comoAlAbrir());
    // Los extremos del rango se aceptan.
    a.escribir("qtrat_newBox", "0");
    a.escribir("cinl3_newBox_8", "1000000");
    QTest::mouseClick(a.boton("actualizarButton"), Qt::LeftButton);
    ASSERT_EQ(a.actualizado.size(), 1);
    EXPECT_EQ(a.m.qtrat, 0.0);
    EXPECT_EQ(a.influenteModelo()(7), 1000000.0);
}

// Las tres maneras de dejar el diálogo sin aceptar: "Cancelar", la cruz del título y Escape.
enum salida { cancelar, cerrar, escape };

void salirSinAceptar(dialogoAbierto& a, salida s) {
    if (s == cancelar)
        QTest::mouseClick(a.boton("cancelarButton"), Qt::LeftButton);
    else if (s == cerrar)
        a.d.close();
    else
        QTest::keyClick(&a.d, Qt::Key_Escape);
}

TEST(influente, cancelarCerrarYEscapeDevuelvenLoDeAlAbrir) {
    for (salida s : {cancelar, cerrar, escape}) {
        dialogoAbierto a;
        a.escribir("qtrat_newBox", "999");
        QTest::keyClick(a.campo("qtrat_newBox"), Qt::Key_Return, Qt::ShiftModifier);
        a.escribir("cinl8_newBox", "7");
        QTest::keyClick(a.campo("cinl8_newBox"), Qt::Key_Return, Qt::ShiftModifier);
        // Mayúsculas+Enter guarda el campo sin pulsar el botón por defecto.
        EXPECT_EQ(a.m.qtrat, 999.0 / 24 / 3600);
        EXPECT_EQ(a.influenteModelo()(7), 7.0);
        EXPECT_TRUE(a.d.isVisible());
        salirSinAceptar(a, s);
        EXPECT_FALSE(a.d.isVisible()) << s;
        EXPECT_TRUE(a.comoAlAbrir()) << s;
        EXPECT_EQ(a.cancelado.size(), s == escape ? 0 : 1) << s;
        EXPECT_EQ(a.actualizado.size(), 0) << s;
    }
}

TEST(influente, modoDinamicoSinTablaSeNiega) {
    dialogoAbierto a;
    a.pestanas()->setCurrentIndex(3);
    a.escribir("qtrat_newBox", "400");
    const mensajeVisto aviso = pulsarYLeerMensaje(a.boton("actualizarButton"));
    EXPECT_EQ(aviso.titulo, "Error");
    EXPECT_EQ(aviso.texto, "Introduzca datos del influente o cambie el modo de introducción.");
    EXPECT_TRUE(a.d.isVisible());
    EXPECT_EQ(a.pestanas()->currentIndex(), 3);
    EXPECT_EQ(a.actualizado.size(), 0);
    EXPECT_EQ(a.m.qtrat, 400.0 / 24 / 3600);
    QTest::mouseClick(a.boton("cancelarButton"), Qt::LeftButton);
    EXPECT_EQ(a.m.qtrat, a.qtratAlAbrir);
    EXPECT_EQ(a.cancelado.size(), 1);
}

TEST(influente, archivoCargadoEnLaTabla) {
    dialogoAbierto a;
    archivoTemporal f(cabeceraInfluente() +
                      "0;250;21;241.5\r\n\"0.5\";\"3,2e2\"\r\n1\t250\t21;7;;");
    // Cancelar el diálogo de archivos no cambia nada.
    elegirArchivo(a.d, QString());
    EXPECT_EQ(a.tabla()->rowCount(), 0);
    const mensajeVisto aviso = elegirArchivo(a.d, f.ruta());
    EXPECT_EQ(aviso.titulo, "Aviso");
    // Las filas separan con punto y coma o tabulador: la coma es decimal.
    EXPECT_EQ(aviso.texto, "Archivo influente.txt cargado.\n1 valor con coma decimal se ha leído "
                           "como número con punto decimal (250,5 es 250.5).");
    QTableWidget* t = a.tabla();
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(0, 3)->text(), "241.5");
    EXPECT_EQ(t->item(0, 4)->text(), "0"); // campo que falta
    EXPECT_EQ(t->item(1, 1)->text(), "3.2e2");
    EXPECT_EQ(t->item(2, 3)->text(), "7");
    EXPECT_EQ(t->item(2, 4)->text(), "0"); // campo vacío del final: falta, vale 0 y así se ve
    EXPECT_EQ(t->verticalHeaderItem(0)->text(), "");
    // La tabla sirve al modo dinámico; en t = 0 da la primera fila.
    a.pestanas()->setCurrentIndex(3);
    QTest::mouseClick(a.boton("actualizarButton"), Qt::LeftButton);
    ASSERT_EQ(a.actualizado.size(), 1);
    EXPECT_EQ(a.actualizado[0][0].toInt(), 3);
    int fila = 5;
    matriz x;
    double q = 0;
    a.d.buscarFilaInfluente(0, &fila);
    const int t0 = 0;
    a.d.influenteEnTiempo(&t0, x, q, &fila);
    EXPECT_EQ(fila, 0);
    EXPECT_EQ(q, 250.0 / 24 / 3600);
    EXPECT_EQ(x(0), 241.5);
    EXPECT_EQ(x(11), 21.0);
}

TEST(influente, archivoRechazadoConservaLaTablaAnterior) {
    dialogoAbierto a;
    archivoTemporal bueno(cabeceraInfluente() + "0;100\n1;200\n");
    elegirArchivo(a.d, bueno.ruta());
    ASSERT_EQ(a.tabla()->rowCount(), 2);
    struct caso {
        QByteArray contenido;
        QString fragmento;
    };
    // El mismo archivo bueno guardado como "texto Unicode" (UTF-16 LE con su marca).
    QByteArray unicode("\xFF\xFE");
    for (QChar ch : cabeceraInfluente() + "0;100\r\n1;300\r\n")
        unicode += QByteArray(1, static_cast<char>(ch.unicode())) + QByteArray(1, '\0');
    const caso casos[] = {
        {"a\nb\n", "No hay filas de datos"},
        {(cabeceraInfluente() + "0;100\n\n").toUtf8(), "Fila 6 del archivo: es la única fila"},
        {(cabeceraInfluente() + "0.5;1\n1;2\n").toUtf8(),
         "Fila 6 del archivo: la primera fila de datos"},
        {(cabeceraInfluente() + "0;1\n0.5;\"2\n\"\n1;1\n1;3\n").toUtf8(),
         "Fila 10 del archivo: el tiempo 1 no"},
        {(cabeceraInfluente() + "0;1\n1;-2\n").toUtf8(), "Fila 7 del archivo, columna 2 (Caudal)"},
        {(cabeceraInfluente() + "0;1\n1;2;inf\n").toUtf8(), "no es un número finito"},
        {(cabeceraInfluente() + "0;1\n1;2;abc\n").toUtf8(),
         "Fila 7 del archivo, columna 3 (Si): el valor \"abc\" no es un número."},
        {(cabeceraInfluente() + "0;1\n1;;21\n").toUtf8(),
         "Fila 7 del archivo, columna 2 (Caudal): la celda está vacía."},
        {(cabeceraInfluente() + "0;1e308\n1;2\n").toUtf8(),
         "Fila 6 del archivo, columna 2 (Caudal): el valor 1e308 pasa de 1000000, el máximo."},
        {(cabeceraInfluente() + "0;1\n1;2\n").toUtf8() + QByteArray(1, '\0'),
         "La línea 8 tiene un byte nulo: no es un archivo de texto."},
        {unicode, "No se ha cargado el archivo influente.txt.\nEstá en UTF-16; guárdelo como "
                  "texto UTF-8.\n"},
        // Una hoja de cálculo de números enteros con separador de miles: sin comas decimales,
        // el punto de 1.250 puede ser de millares.
        {(cabeceraInfluente() + "0;1.250;21\n1;1.300;21\n").toUtf8(),
         "Fila 6 del archivo, columna 2 (Caudal): ¿1.250 es 1250 o 1.25? En un archivo que "
         "separa con punto y coma o tabulador el punto puede separar los miles: escriba 1250 si "
         "son miles o 1.25 si es decimal.\n"},
        // Con separador de miles y coma decimal: 1250.5, nunca 1.2505 ni un valor que "no es
        // un número" en un archivo donde la coma es decimal.
        {(cabeceraInfluente() + "0;1.250,5;21\n1;250;21\n").toUtf8(),
         "Fila 6 del archivo, columna 2 (Caudal): ¿1.250,5 es 1250.5? En un archivo con coma "
         "decimal el punto separa los miles: escriba los valores sin separador de miles.\n"},
        // Un blanco duro tras el valor (el número se lee igual) no lo libra de la pregunta.
        {(cabeceraInfluente() + "0;250;21\n1;1.300\u00a0;21\n").toUtf8(),
         "Fila 7 del archivo, columna 2 (Caudal): ¿1.300 es 1300 o 1.3? En un archivo que "
         "separa con punto y coma o tabulador el punto puede separar los miles: escriba 1300 si "
         "son miles o 1.3 si es decimal.\n"},
        // Unas comillas sin cerrar en la cabecera no se tragan el resto del archivo.
        {("Influente \"de prueba\n" + cabeceraInfluente().section('\n', 1) + "0;1\n1;2\n").toUtf8(),
         "No se ha cargado el archivo influente.txt.\nLa línea 1 abre unas comillas que no se "
         "cierran.\n"},
    };
    for (const caso& c : casos) {
        archivoTemporal f(c.contenido);
        const mensajeVisto m = elegirArchivo(a.d, f.ruta());
        EXPECT_EQ(m.titulo, "Error");
        EXPECT_TRUE(m.texto.contains(c.fragmento)) << m.texto.toStdString();
        EXPECT_TRUE(m.texto.contains("Se conserva la tabla anterior.")) << m.texto.toStdString();
        ASSERT_EQ(a.tabla()->rowCount(), 2);
        EXPECT_EQ(a.tabla()->item(1, 1)->text(), "200");
    }
    // Un archivo que no se puede abrir se dice como tal.
    mensajeVisto m;
    auto vigia = cuandoAparezca<QMessageBox>([&](QMessageBox* b) { m = cerrarMensaje(b); });
    EXPECT_FALSE(a.d.cargarArchivoInfluente("/no/existe/influente.txt"));
    EXPECT_TRUE(m.texto.startsWith("No se puede abrir el archivo influente.txt"))
        << m.texto.toStdString();
    EXPECT_EQ(a.tabla()->rowCount(), 2);
}

// Un archivo con punto y coma y decimales bien escritos, con o sin ceros de más, se carga con
// los valores exactos: ninguno tiene la forma de los miles.
TEST(influente, decimalesConPuntoYComaSeCarganExactos) {
    dialogoAbierto a;
    archivoTemporal f(cabeceraInfluente() + "0;0.5;21.000000;1.2500;0.250\n1;12.50;1.25\n");
    const mensajeVisto m = elegirArchivo(a.d, f.ruta());
    EXPECT_FALSE(m.visto) << m.texto.toStdString();
    ASSERT_EQ(a.tabla()->rowCount(), 2);
    EXPECT_EQ(a.tabla()->item(0, 2)->text(), "21.000000");
    a.pestanas()->setCurrentIndex(3);
    QTest::mouseClick(a.boton("actualizarButton"), Qt::LeftButton);
    ASSERT_EQ(a.actualizado.size(), 1);
    int fila = 0;
    matriz x;
    double q = 0;
    const int t = 0;
    a.d.buscarFilaInfluente(t, &fila);
    a.d.influenteEnTiempo(&t, x, q, &fila);
    EXPECT_EQ(q, 0.5 / 24 / 3600);
    EXPECT_EQ(x(11), 21.0); // Si
    EXPECT_EQ(x(0), 1.25);  // Ss
    EXPECT_EQ(x(5), 0.25);  // So
}

// Lo que no es un archivo normal se rechaza antes de abrirlo: una tubería con nombre elegida en
// el diálogo de archivos dejaría la ventana esperando a que alguien escribiera en ella.
TEST(influente, tuberiaOCarpetaElegidaEnElDialogo) {
    dialogoAbierto a;
    archivoTemporal bueno(cabeceraInfluente() + "0;100\n1;200\n");
    elegirArchivo(a.d, bueno.ruta());
    QTemporaryDir dir;
    const QString tuberia = dir.filePath("tuberia.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    const struct {
        QString ruta;
        QString mensaje;
    } casos[] = {
        {tuberia, "No se ha cargado el archivo tuberia.txt.\nNo es un archivo normal: es una "
                  "tubería o un dispositivo.\nSe conserva la tabla anterior."},
        {"/dev/zero", "No se ha cargado el archivo zero.\nNo es un archivo normal: es una "
                      "tubería o un dispositivo.\nSe conserva la tabla anterior."},
    };
    for (const auto& c : casos) {
        const mensajeVisto m = elegirArchivo(a.d, c.ruta);
        EXPECT_EQ(m.titulo, "Error");
        EXPECT_EQ(m.texto, c.mensaje);
        ASSERT_EQ(a.tabla()->rowCount(), 2);
        EXPECT_EQ(a.tabla()->item(1, 1)->text(), "200");
    }
    // Una carpeta: el diálogo entra en ella; pedida directamente, se rechaza con su nombre.
    mensajeVisto m;
    auto vigia = cuandoAparezca<QMessageBox>([&](QMessageBox* b) { m = cerrarMensaje(b); });
    EXPECT_FALSE(a.d.cargarArchivoInfluente(dir.path()));
    EXPECT_EQ(m.texto, QString("No se ha cargado el archivo %1.\nEs una carpeta, no un "
                               "archivo.\nSe conserva la tabla anterior.")
                           .arg(QDir(dir.path()).dirName()));
    EXPECT_EQ(a.tabla()->rowCount(), 2);
}

// Un archivo con retornos de carro como únicos finales de línea se carga como el usuario lo ve.
TEST(influente, archivoConRetornosDeCarroSolos) {
    dialogoAbierto a;
    archivoTemporal f(
        QString(cabeceraInfluente() + "0;250;21\n0.5;300\n1;250\n").replace('\n', '\r'));
    const mensajeVisto m = elegirArchivo(a.d, f.ruta());
    EXPECT_FALSE(m.visto) << m.texto.toStdString();
    QTableWidget* t = a.tabla();
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(0, 2)->text(), "21");
    EXPECT_EQ(t->item(1, 0)->text(), "0.5");
    EXPECT_EQ(t->item(2, 1)->text(), "250");
}

namespace {

// Edita una celda de la tabla dinámica con el teclado: F2, borrar, teclear e Intro. Devuelve el
// mensaje que haya mostrado.
mensajeVisto editarCelda(QTableWidget* t, int fila, int columna, const QString& texto) {
    mensajeVisto m;
    auto vigia = cuandoAparezca<QMessageBox>([&](QMessageBox* b) { m = cerrarMensaje(b); });
    t->setCurrentCell(fila, columna);
    QTest::keyClick(t, Qt::Key_F2);
    QLineEdit* editor = nullptr; // el de una edición anterior sigue oculto hasta borrarse
    for (QLineEdit* e : t->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    EXPECT_NE(editor, nullptr);
    if (!editor)
        return m;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // el delegado confirma la edición en diferido
    return m;
}

// Caudal (m3/día) que da la tabla del diálogo a los 0.5 días.
double caudalMedioDia(influente& d) {
    int fila = 0;
    matriz x;
    double q = 0;
    const int medioDia = 43200;
    d.buscarFilaInfluente(medioDia, &fila);
    d.influenteEnTiempo(&medioDia, x, q, &fila);
    return q * 24 * 3600;
}

} // namespace

TEST(influente, celdaEditada) {
    dialogoAbierto a;
    archivoTemporal f(cabeceraInfluente() + "0;100\n0.5;200\n1;300\n");
    elegirArchivo(a.d, f.ruta());
    a.pestanas()->setCurrentIndex(3); // la tabla a la vista
    QTableWidget* t = a.tabla();
    // Un tiempo que no crece se rechaza y la celda vuelve a su valor.
    mensajeVisto m = editarCelda(t, 1, 0, "2");
    EXPECT_EQ(m.titulo, "Error");
    EXPECT_TRUE(m.texto.contains("Fila 3 de la tabla: el tiempo 1 no es mayor"))
        << m.texto.toStdString();
    EXPECT_EQ(t->item(1, 0)->text(), "0.5");
    // Un caudal válido se usa en la siguiente consulta.
    EXPECT_FALSE(editarCelda(t, 1, 1, "400").visto);
    EXPECT_DOUBLE_EQ(caudalMedioDia(a.d), 400.0);
}

// Una celda que no es un número en su intervalo (0 a 1000000, el de los campos del diálogo) se
// rechaza nombrando fila y columna, y vuelve a mostrar el valor que la tabla sigue usando.
TEST(influente, celdaQueNoEsNumeroEnRangoSeRechaza) {
    dialogoAbierto a;
    archivoTemporal f(cabeceraInfluente() + "0;100\n0.5;200\n1;300\n");
    elegirArchivo(a.d, f.ruta());
    a.pestanas()->setCurrentIndex(3); // la tabla a la vista
    QTableWidget* t = a.tabla();
    const QString caudal = "No se admite el cambio.\nFila 2 de la tabla, columna 2 (Caudal): ";
    const QString pista = " La fila tiene una coma decimal: los decimales se escriben con punto y "
                          "la coma separa campos.";
    const struct {
        int columna;
        QString texto, mensaje;
    } casos[] = {
        {1, "", caudal + "la celda está vacía."},
        {1, "abc", caudal + "el valor \"abc\" no es un número."},
        {1, "1e", caudal + "el valor \"1e\" no es un número."},
        {1, "1,5", caudal + "el valor \"1,5\" no es un número." + pista},
        {1, "nan", caudal + "el valor \"nan\" no es un número finito."},
        {1, "inf", caudal + "el valor \"inf\" no es un número finito."},
        {1, "1e309", caudal + "el valor \"1e309\" no es un número finito."},
        {1, "-1", caudal + "el valor -1 es negativo."},
        {1, "1e308", caudal + "el valor 1e308 pasa de 1000000, el máximo."},
        {0, "0,7",
         "No se admite el cambio.\nFila 2 de la tabla, columna 1 (Tiempo): el valor \"0,7\" no "
         "es un número." +
             pista},
    };
    for (const auto& c : casos) {
        const mensajeVisto m = editarCelda(t, 1, c.columna, c.texto);
        const std::string nombre = c.texto.toStdString();
        EXPECT_EQ(m.titulo, "Error") << nombre;
        EXPECT_EQ(m.texto, c.mensaje) << nombre;
        EXPECT_EQ(t->item(1, 0)->text(), "0.5") << nombre;
        EXPECT_EQ(t->item(1, 1)->text(), "200") << nombre;
        EXPECT_DOUBLE_EQ(caudalMedioDia(a.d), 200.0) << nombre;
    }
    // El máximo sí vale.
    EXPECT_FALSE(editarCelda(t, 1, 1, "1000000").visto);
    EXPECT_EQ(t->item(1, 1)->text(), "1000000");
    EXPECT_DOUBLE_EQ(caudalMedioDia(a.d), 1000000.0);
}

// El ejemplo del manual (README) se carga tal como se muestra: bloque sangrado de la sección
// del archivo de influente dinámico.
TEST(influente, ejemploDelManual) {
    QFile readme(QStringLiteral(RAIZ_PROYECTO "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromUtf8(readme.readAll()).split('\n');
    int i = lineas.indexOf(QRegularExpression("^## Archivo de influente dinámico.*"));
    ASSERT_GE(i, 0);
    while (i < lineas.size() && !lineas[i].startsWith("    "))
        ++i;
    QString ejemplo;
    for (; i < lineas.size() && lineas[i].startsWith("    "); ++i)
        ejemplo += lineas[i].mid(4) + "\n";
    archivoTemporal f(ejemplo);
    dialogoAbierto a;
    const mensajeVisto m = elegirArchivo(a.d, f.ruta());
    EXPECT_FALSE(m.visto) << m.texto.toStdString();
    QTableWidget* t = a.tabla();
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(1, 0)->text(), "0.5");
    EXPECT_EQ(t->item(1, 1)->text(), "320");
    EXPECT_EQ(t->item(2, 0)->text(), "1");
    // A los 0.25 días, mitad del primer tramo; a 1.25 días, lo mismo.
    int fila = 0;
    matriz x;
    double q = 0;
    for (int s = 0; s <= 108000; s += 120)
        a.d.influenteEnTiempo(&s, x, q, &fila);
    EXPECT_DOUBLE_EQ(q, 285.0 / 86400);
    EXPECT_DOUBLE_EQ(x(0), (241.5 + 260) / 2);
}

namespace {

// Tabla en el diálogo: filas, textos de las celdas y valores que da en t (s).
struct vistaTabla {
    int filas;
    QStringList textos; // columnas 0 y 1 de cada fila
    double caudal;      // m3/s en t
};

vistaTabla verTabla(dialogoAbierto& a, int t) {
    vistaTabla v{a.tabla()->rowCount(), {}, 0};
    for (int i = 0; i < v.filas; ++i)
        v.textos << a.tabla()->item(i, 0)->text() << a.tabla()->item(i, 1)->text();
    int fila = 0;
    matriz x;
    a.d.buscarFilaInfluente(t, &fila);
    a.d.influenteEnTiempo(&t, x, v.caudal, &fila);
    return v;
}

const QString tablaA = cabeceraInfluente() + "0;100;5\n0.5;200;6\n1;300;7\n";
const QString tablaB = cabeceraInfluente() + "0;900\n2;800\n";

} // namespace

TEST(influente, cancelarCerrarYEscapeDevuelvenLaTabla) {
    archivoTemporal a1(tablaA), a2(tablaB);
    for (salida s : {cancelar, cerrar, escape}) {
        dialogoAbierto a;
        elegirArchivo(a.d, a1.ruta());
        a.pestanas()->setCurrentIndex(3);
        QTest::mouseClick(a.boton("actualizarButton"), Qt::LeftButton);
        ASSERT_EQ(a.actualizado.size(), 1);
        a.abrir();
        const int medioDia = 43200;
        const vistaTabla alAbrir = verTabla(a, medioDia);
        EXPECT_EQ(alAbrir.caudal, 200.0 / 24 / 3600);
        // Una celda editada y luego otro archivo: nada de eso queda si no se acepta.
        a.tabla()->item(1, 1)->setText("250");
        EXPECT_EQ(verTabla(a, medioDia).caudal, 250.0 / 24 / 3600);
        EXPECT_FALSE(elegirArchivo(a.d, a2.ruta()).visto);
        ASSERT_EQ(a.tabla()->rowCount(), 2);
        salirSinAceptar(a, s);
        EXPECT_FALSE(a.d.isVisible()) << s;
        const vistaTabla despues = verTabla(a, medioDia);
        EXPECT_EQ(despues.filas, 3) << s;
        EXPECT_EQ(despues.textos, alAbrir.textos) << s;
        EXPECT_EQ(despues.caudal, alAbrir.caudal) << s;
        EXPECT_EQ(a.tabla()->verticalHeaderItem(2)->text(), "") << s;
        // La tabla devuelta es la que se vuelve a ver y la que se acepta después.
        a.abrir();
        EXPECT_EQ(verTabla(a, medioDia).textos, alAbrir.textos);
        QTest::mouseClick(a.boton("actualizarButton"), Qt::LeftButton);
        EXPECT_EQ(a.actualizado.size(), 2);
        EXPECT_DOUBLE_EQ(verTabla(a, 64800).caudal, 250.0 / 86400);
    }
}

TEST(influente, soloActualizarConservaLaTablaNueva) {
    archivoTemporal a1(tablaA), a2(tablaB);
    dialogoAbierto a;
    elegirArchivo(a.d, a1.ruta());
    a.pestanas()->setCurrentIndex(3);
    QTest::mouseClick(a.boton("actualizarButton"), Qt::LeftButton);
    a.abrir();
    elegirArchivo(a.d, a2.ruta());
    // En otro modo también: la tabla cargada se queda aunque el modo no sea el dinámico.
    a.pestanas()->setCurrentIndex(0);
    QTest::mouseClick(a.boton("actualizarButton"), Qt::LeftButton);
    ASSERT_EQ(a.actualizado.size(), 2);
    a.abrir();
    const vistaTabla b = verTabla(a, 86400);
    EXPECT_EQ(b.filas, 2);
    EXPECT_EQ(b.textos, QStringList({"0", "900", "2", "800"}));
    EXPECT_DOUBLE_EQ(b.caudal, 850.0 / 86400);
    // Cancelar ahora vuelve a la tabla nueva, la que había al abrir.
    QTest::mouseClick(a.boton("cancelarButton"), Qt::LeftButton);
    EXPECT_EQ(verTabla(a, 86400).textos, b.textos);
}

TEST(influente, archivoDemasiadoGrande) {
    dialogoAbierto a;
    archivoTemporal bueno(cabeceraInfluente() + "0;100\n1;200\n");
    elegirArchivo(a.d, bueno.ruta());
    // 17 MB de filas válidas: se rechaza por su tamaño, sin leerlo.
    QByteArray grande = cabeceraInfluente().toUtf8();
    const QByteArray fila = "0;250;21;241.5;0;0.85;45.9;7.2;100;15.7;225.7;21;0;0;6.77\n";
    grande += fila;
    for (int i = 1; grande.size() < 17 * 1024 * 1024; ++i)
        grande += QByteArray::number(i) + fila.mid(1);
    grande.truncate(17 * 1024 * 1024);
    archivoTemporal f(grande);
    const mensajeVisto m = elegirArchivo(a.d, f.ruta());
    EXPECT_EQ(m.titulo, "Error");
    EXPECT_EQ(m.texto, "No se ha cargado el archivo influente.txt.\nEl archivo ocupa 17.0 MB y el "
                       "límite para una tabla de influente es de 16 MB.\nSe conserva la tabla "
                       "anterior.");
    ASSERT_EQ(a.tabla()->rowCount(), 2);
    EXPECT_EQ(a.tabla()->item(1, 1)->text(), "200");
}

TEST(influente, tablaGrandeSeVeEnteraYSeEdita) {
    // Un año de datos cada 15 minutos, con el caudal más largo muy abajo. Separado por comas:
    // con punto y coma, un tiempo como 1.125 tendría la forma de los miles y se preguntaría.
    const int filas = 365 * 96 + 1, larga = 30000;
    QString texto = cabeceraInfluente();
    for (int i = 0; i < filas; ++i)
        texto += QString("%1,%2,21,241.5\n")
                     .arg(static_cast<double>(i) / 96, 0, 'g', 12)
                     .arg(i == larga ? "123456.0625" : "250");
    archivoTemporal f(texto);
    dialogoAbierto a;
    a.pestanas()->setCurrentIndex(3);
    EXPECT_FALSE(elegirArchivo(a.d, f.ruta()).visto);
    QTableWidget* t = a.tabla();
    ASSERT_EQ(t->rowCount(), filas);
    EXPECT_EQ(t->item(0, 0)->text(), "0");
    // El caudal más largo cabe en su columna aunque su fila no se haya visto aún.
    EXPECT_GE(t->columnWidth(1), t->fontMetrics().horizontalAdvance("123456.0625"));
    // Al bajar hasta el final se ven las últimas filas, sin número en la cabecera.
    t->scrollToBottom();
    t->viewport()->repaint();
    ASSERT_NE(t->item(filas - 1, 0), nullptr);
    EXPECT_EQ(t->item(filas - 1, 0)->text(), "365");
    EXPECT_EQ(t->item(filas - 1, 4)->text(), "0");
    EXPECT_EQ(t->verticalHeaderItem(filas - 1)->text(), "");
    // Y a mitad de la tabla, una celda editada se usa en la siguiente consulta.
    t->scrollToItem(t->item(0, 0));
    t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum() / 2);
    t->viewport()->repaint();
    const int mitad = t->rowAt(t->viewport()->height() / 2);
    ASSERT_NE(t->item(mitad, 1), nullptr);
    t->item(mitad, 1)->setText("500");
    int fila = 0;
    matriz x;
    double q = 0;
    const int tiempo = mitad * 900;
    a.d.buscarFilaInfluente(tiempo, &fila);
    a.d.influenteEnTiempo(&tiempo, x, q, &fila);
    EXPECT_EQ(fila, mitad);
    EXPECT_EQ(q, 500.0 / 24 / 3600);
}
