// Diálogo del influente manejado como un usuario: campos, pestañas, botones, teclas y archivo.
#include "apoyoInfluente.h"
#include "plantaPrueba.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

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
        QString menos = "-1", punto = "1.5", coma = "1,5";
        int pos = 0;
        EXPECT_EQ(c->validator()->validate(menos, pos), QValidator::Invalid);
        EXPECT_EQ(c->validator()->validate(punto, pos), QValidator::Acceptable);
        EXPECT_NE(c->validator()->validate(coma, pos), QValidator::Acceptable);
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
        // NTOT por debajo de 0.5 + 0.03068 DQO: Snh negativo, sin mensaje.
        a.escribir("cinl2_newBox_7", "10");
        QTest::mouseClick(a.boton("actualizarButton"), Qt::LeftButton);
        EXPECT_EQ(a.actualizado.size(), 2);
        EXPECT_NEAR(a.influenteModelo()(7), 10 - 0.5 - 0.03068 * 525, 1e-12);
    }
}

TEST(influente, cancelarCerrarYEscapeDevuelvenLoDeAlAbrir) {
    enum salida { cancelar, cerrar, escape };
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
        if (s == cancelar)
            QTest::mouseClick(a.boton("cancelarButton"), Qt::LeftButton);
        else if (s == cerrar)
            a.d.close();
        else
            QTest::keyClick(&a.d, Qt::Key_Escape);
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
    archivoTemporal f(cabeceraInfluente() + "0;250;21;241.5\r\n\"0.5\";\"3,2e2\"\r\n1\t250\t21;;7");
    // Cancelar el diálogo de archivos no cambia nada.
    elegirArchivo(a.d, QString());
    EXPECT_EQ(a.tabla()->rowCount(), 0);
    const mensajeVisto aviso = elegirArchivo(a.d, f.ruta());
    EXPECT_EQ(aviso.titulo, "Aviso");
    EXPECT_TRUE(aviso.texto.contains("Fila 7 del archivo, columna 2 (Caudal): el texto \"3,2e2\""))
        << aviso.texto.toStdString();
    QTableWidget* t = a.tabla();
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(0, 3)->text(), "241.5");
    EXPECT_EQ(t->item(0, 4)->text(), "0"); // campo que falta
    EXPECT_EQ(t->item(1, 1)->text(), "3,2e2");
    EXPECT_EQ(t->item(2, 3)->text(), ""); // campo vacío, tal cual
    EXPECT_EQ(t->item(2, 4)->text(), "7");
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
        QString contenido;
        QString fragmento;
    };
    const caso casos[] = {
        {"a\nb\n", "No hay filas de datos"},
        {cabeceraInfluente() + "0;100\n\n", "Fila 6 del archivo: es la única fila"},
        {cabeceraInfluente() + "0.5;1\n1;2\n", "Fila 6 del archivo: la primera fila de datos"},
        {cabeceraInfluente() + "0;1\n0.5;\"a\nb\"\n1;1\n1;3\n",
         "Fila 10 del archivo: el tiempo 1 no"},
        {cabeceraInfluente() + "0;1\n1;-2\n", "Fila 7 del archivo, columna 2 (Caudal)"},
        {cabeceraInfluente() + "0;1\n1;2;inf\n", "no es un número finito"},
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

TEST(influente, celdaEditada) {
    dialogoAbierto a;
    archivoTemporal f(cabeceraInfluente() + "0;100\n0.5;200\n1;300\n");
    elegirArchivo(a.d, f.ruta());
    QTableWidget* t = a.tabla();
    // Un tiempo que no crece se rechaza y la celda vuelve a su valor.
    mensajeVisto m;
    auto vigia = cuandoAparezca<QMessageBox>([&](QMessageBox* b) { m = cerrarMensaje(b); });
    t->item(1, 0)->setText("2");
    EXPECT_EQ(m.titulo, "Error");
    EXPECT_TRUE(m.texto.contains("Fila 3 de la tabla: el tiempo 1 no es mayor"))
        << m.texto.toStdString();
    EXPECT_EQ(t->item(1, 0)->text(), "0.5");
    // Un caudal válido se usa en la siguiente consulta.
    t->item(1, 1)->setText("400");
    int fila = 0;
    matriz x;
    double q = 0;
    const int medioDia = 43200;
    a.d.buscarFilaInfluente(medioDia, &fila);
    a.d.influenteEnTiempo(&medioDia, x, q, &fila);
    EXPECT_EQ(fila, 1);
    EXPECT_EQ(q, 400.0 / 24 / 3600);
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
