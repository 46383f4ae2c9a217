// Ventana de condiciones iniciales manejada como un usuario: se abre desde la ventana
// principal, se editan celdas con el teclado, se importan archivos CSV con el diálogo de
// archivos y se cierra por sus tres caminos; después se mira el modelo y los mensajes.
#include "apoyoInfluente.h"
#include "archivoTexto.h"
#include "condicionesIniciales.h"
#include "programaASM1.h"
#include "ui_programaASM1.h"
#include "variantesArchivo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <random>

#include <sys/stat.h>

namespace {

// La razón que da el sistema de un archivo que no existe, como la muestran los mensajes.
const QString razonNoExiste = QString::fromLocal8Bit(std::strerror(ENOENT)) + QLatin1Char('.');

const QStringList columnaPorDefecto = {"10", "50",  "1300", "70",  "1400", "0",  "5",
                                       "5",  "0.5", "4",    "100", "20",   "350"};
const QStringList rotulosFilas = {
    "Ss (g/m3)",  "Xs (g/m3)",  "Xbh (g/m3)", "Xba (g/m3)",  "Xp (g/m3)", "So (g/m3)", "Sno (g/m3)",
    "Snh (g/m3)", "Snd (g/m3)", "Xnd (g/m3)", "Salk (g/m3)", "Si (g/m3)", "Xi (g/m3)"};

// Un archivo CSV de prueba con el texto exacto dado (sin traducir saltos de línea).
QString escribirArchivo(const QTemporaryDir& dir, const QString& nombre, const QByteArray& bytes) {
    const QString ruta = dir.filePath(nombre);
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return ruta;
}

// El archivo de la planta por defecto (dos zonas), con el separador y el fin de línea dados.
QByteArray archivoDosZonas(const QByteArray& sep, const QByteArray& finLinea, bool saltoFinal) {
    const char* nombres[13] = {"Ss",  "Xs",  "Xbh", "Xba",  "Xp", "So", "Sno",
                               "Snh", "Snd", "Xnd", "Salk", "Si", "Xi"};
    QByteArray t = "Componente" + sep + "Zona 1" + sep + "Zona 2" + finLinea;
    for (int r = 0; r < 13; ++r) {
        t += QByteArray(nombres[r]) + sep + QByteArray::number(r + 1) + sep +
             QByteArray::number(100 + r + 0.5);
        if (r < 12 || saltoFinal)
            t += finLinea;
    }
    return t;
}

class ventanaCondiciones : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        antes = w.ui->textEdit->toPlainText();
        abrir();
    }
    void TearDown() override {
        if (ventana->isVisible())
            ventana->close();
    }

    // "Condiciones Iniciales" en la ventana principal.
    void abrir() {
        QTest::mouseClick(w.ui->pushButton_cond_iniciales, Qt::LeftButton);
        ASSERT_TRUE(ventana->isVisible());
        tabla = ventana->findChild<QTableWidget*>("tableWidget");
        ASSERT_NE(tabla, nullptr);
    }

    void pulsar(const char* boton) {
        QTest::mouseClick(ventana->findChild<QPushButton*>(boton), Qt::LeftButton);
    }

    // Edita una celda con el teclado: F2, borrar, teclear e Intro.
    void editar(int fila, int columna, const QString& texto) {
        tabla->setCurrentCell(fila, columna);
        QTest::keyClick(tabla, Qt::Key_F2);
        QLineEdit* editor = nullptr; // el de una edición anterior sigue oculto hasta borrarse
        for (QLineEdit* e : tabla->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // el delegado confirma la edición en diferido
    }

    // "Importar desde archivo" y, en el diálogo de archivos, el nombre tecleado e Intro.
    // Devuelve el título y el filtro del diálogo.
    QStringList importar(const QString& ruta) {
        QStringList visto;
        auto* temporizador = new QTimer;
        temporizador->setInterval(5);
        QObject::connect(temporizador, &QTimer::timeout, [&visto, temporizador, ruta] {
            for (QWidget* v : QApplication::topLevelWidgets()) {
                auto* dialogo = qobject_cast<QFileDialog*>(v);
                if (!dialogo || !dialogo->isVisible())
                    continue;
                temporizador->stop();
                temporizador->deleteLater();
                visto << dialogo->windowTitle() << dialogo->nameFilters()
                      << dialogo->directory().absolutePath();
                if (ruta.isEmpty()) {
                    dialogo->reject();
                    return;
                }
                auto* nombre = dialogo->findChild<QLineEdit*>("fileNameEdit");
                nombre->setText(ruta);
                QTest::keyClick(nombre, Qt::Key_Return);
                return;
            }
        });
        temporizador->start();
        pulsar("actualizarButton_2");
        return visto;
    }

    // Importa por el diálogo de archivos y devuelve el texto del aviso que haya mostrado
    // (vacío si no hubo ninguno), cerrado con Aceptar.
    QString importarConAviso(const QString& ruta) {
        mensajeVisto m;
        auto vigia = cuandoAparezca<QMessageBox>([&](QMessageBox* b) { m = cerrarMensaje(b); });
        importar(ruta);
        EXPECT_TRUE(!m.visto || m.titulo == "Aviso") << m.titulo.toStdString();
        return m.texto;
    }

    QStringList columna(int c) const {
        QStringList r;
        for (int f = 0; f < tabla->rowCount(); ++f)
            r << tabla->item(f, c)->text();
        return r;
    }
    QStringList cabeceras(Qt::Orientation o) const {
        QStringList r;
        const int n = o == Qt::Horizontal ? tabla->columnCount() : tabla->rowCount();
        for (int i = 0; i < n; ++i)
            r << tabla->model()->headerData(i, o).toString();
        return r;
    }
    QString mensajeEstado() const { return ventana->statusBar()->currentMessage(); }
    QString aviso() const { return ventana->findChild<QLabel*>("avisoCeldas")->text(); }
    QString mensajesNuevos() const { return w.ui->textEdit->toPlainText().mid(antes.size()); }

    programaASM1 w;
    condicionesIniciales* ventana = w.condicionesVentana;
    QTableWidget* tabla = nullptr;
    QString antes;
    QTemporaryDir dir;
};

TEST_F(ventanaCondiciones, plantaPorDefecto) {
    EXPECT_EQ(ventana->windowTitle(), "Condiciones iniciales");
    EXPECT_EQ(ventana->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(ventana->size(), QSize(800, 600));
    EXPECT_EQ(tabla->rowCount(), 13);
    EXPECT_EQ(tabla->columnCount(), 2);
    EXPECT_EQ(cabeceras(Qt::Horizontal), QStringList({"Zona 1", "Zona 2"}));
    EXPECT_EQ(cabeceras(Qt::Vertical), rotulosFilas);
    EXPECT_EQ(columna(0), columnaPorDefecto);
    EXPECT_EQ(columna(1), columnaPorDefecto);
    for (QHeaderView* h : {tabla->horizontalHeader(), tabla->verticalHeader()}) {
        EXPECT_FALSE(h->sectionsClickable());
        EXPECT_EQ(h->sectionResizeMode(0), QHeaderView::Fixed);
    }
    EXPECT_EQ(tabla->selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_TRUE(tabla->item(3, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(ventana->findChild<QPushButton*>("actualizarButton_2")->text(),
              "Importar desde archivo");
    EXPECT_TRUE(aviso().isEmpty());
}

TEST_F(ventanaCondiciones, actualizarEscribeLasZonasEnElModelo) {
    const matriz original = w.modelo.estadoInicial;
    editar(7, 1, "12.5"); // Snh de la zona 2
    editar(0, 0, "2e1");  // Ss de la zona 1
    editar(12, 1, " 7 "); // los blancos alrededor no impiden leer el número
    pulsar("actualizarButton");
    EXPECT_FALSE(ventana->isVisible());
    matriz esperado = original;
    esperado(7, 2) = 12.5;
    esperado(0, 1) = 20;
    esperado(12, 2) = 7;
    EXPECT_EQ(w.modelo.estadoInicial, esperado); // el mezclador y el decantador no cambian
    EXPECT_EQ(mensajesNuevos(), "Condiciones iniciales actualizadas.\n");
}

// Lo tecleado en una celda cuenta aunque se pulse "Actualizar" sin haber pulsado Intro.
TEST_F(ventanaCondiciones, actualizarConUnaCeldaEnEdicion) {
    QApplication::setActiveWindow(ventana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
    tabla->setCurrentCell(3, 1);
    QTest::keyClick(tabla, Qt::Key_F2);
    QLineEdit* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "33");
    pulsar("actualizarButton");
    EXPECT_EQ(w.modelo.estadoInicial(3, 2), 33.0);
}

// Una celda que no es un número de -1000000 a 1000000 g/m3 se pone en rojo y la barra de estado
// la nombra mientras siga así.
TEST_F(ventanaCondiciones, celdaNoValidaSeAvisaEnRojo) {
    const QBrush rojo(Qt::red);
    editar(7, 1, "1,5");
    EXPECT_EQ(aviso(), "La celda Snh, Zona 2 («1,5») no es un número válido: no se aceptará.");
    EXPECT_EQ(tabla->item(7, 1)->foreground(), rojo);
    editar(2, 0, "inf");
    editar(4, 0, "");
    EXPECT_EQ(aviso(),
              "La celda Xbh, Zona 1 («inf») y 2 más no son números válidos: no se aceptarán.");
    editar(2, 0, "1300");
    editar(7, 1, "1.5");
    EXPECT_EQ(aviso(), "La celda Xp, Zona 1 (vacía) no es un número válido: no se aceptará.");
    EXPECT_EQ(tabla->item(7, 1)->foreground(), QBrush());
    EXPECT_EQ(tabla->item(4, 0)->foreground(), rojo);
    editar(4, 0, "1400");
    EXPECT_EQ(aviso(), "");
}

// Cada celda con cada texto que no es un número de -1000000 a 1000000: "Actualizar" se niega
// nombrándola, la ventana sigue abierta y el modelo no cambia. Corregida, se acepta.
TEST_F(ventanaCondiciones, actualizarRechazaCadaCeldaNoValida) {
    const matriz original = w.modelo.estadoInicial;
    const QString cuatrocientas(400, QLatin1Char('9'));
    const struct {
        QString texto, citado;
    } textos[] = {
        {"", "vacía"},
        {"1e", "«1e»"},
        {"1e309", "«1e309»"},
        {"1e308", "«1e308»"},
        {"1000000.5", "«1000000.5»"},
        {"-2e6", "«-2e6»"},
        {"abc", "«abc»"},
        {"nan", "«nan»"},
        {"inf", "«inf»"},
        {"1,5", "«1,5»"},
        {cuatrocientas, "«99999999999999999999…»"},
    };
    const QStringList nombres = {"Ss",  "Xs",  "Xbh", "Xba",  "Xp", "So", "Sno",
                                 "Snh", "Snd", "Xnd", "Salk", "Si", "Xi"};
    for (int r = 0; r < 13; ++r) {
        for (int c = 0; c < 2; ++c) {
            const QString antes = tabla->item(r, c)->text();
            for (const auto& t : textos) {
                const std::string caso = QString("%1 zona %2 «%3»")
                                             .arg(nombres[r])
                                             .arg(c + 1)
                                             .arg(t.texto.left(8))
                                             .toStdString();
                editar(r, c, t.texto);
                const mensajeVisto m =
                    pulsarYLeerMensaje(ventana->findChild<QPushButton*>("actualizarButton"));
                EXPECT_EQ(m.titulo, "Error") << caso;
                EXPECT_EQ(m.texto.toStdString(),
                          QString("No se han actualizado las condiciones iniciales: la "
                                  "celda %1, Zona %2 (%3) no es un número entre "
                                  "-1000000 y 1000000.\nCorrija la celda en rojo o "
                                  "pulse «Cancelar».")
                              .arg(nombres[r])
                              .arg(c + 1)
                              .arg(t.citado)
                              .toStdString())
                    << caso;
                EXPECT_TRUE(ventana->isVisible()) << caso;
                EXPECT_EQ(tabla->item(r, c)->foreground(), QBrush(Qt::red)) << caso;
                EXPECT_EQ(w.modelo.estadoInicial, original) << caso;
            }
            editar(r, c, antes);
        }
    }
    EXPECT_EQ(mensajesNuevos(), "");
    // Los extremos y una alcalinidad negativa se aceptan.
    editar(0, 0, "1000000");
    editar(1, 1, "-1e6");
    editar(10, 0, "-50");
    pulsar("actualizarButton");
    EXPECT_FALSE(ventana->isVisible());
    matriz esperado = original;
    esperado(0, 1) = 1000000;
    esperado(1, 2) = -1000000;
    esperado(10, 1) = -50;
    EXPECT_EQ(w.modelo.estadoInicial, esperado);
    EXPECT_EQ(mensajesNuevos(), "Condiciones iniciales actualizadas.\n");
}

// Con varias celdas no válidas el mensaje nombra la primera (por zonas) y cuenta las demás.
TEST_F(ventanaCondiciones, actualizarConVariasCeldasNoValidas) {
    const matriz original = w.modelo.estadoInicial;
    editar(2, 1, "1,5");
    editar(12, 0, "");
    const mensajeVisto m = pulsarYLeerMensaje(ventana->findChild<QPushButton*>("actualizarButton"));
    EXPECT_EQ(m.texto.toStdString(),
              "No se han actualizado las condiciones iniciales: la celda Xi, Zona 1 "
              "(vacía) y 1 más no son números entre -1000000 y 1000000.\nCorrija las "
              "celdas en rojo o pulse «Cancelar».");
    EXPECT_EQ(w.modelo.estadoInicial, original);
    pulsar("cancelarButton");
    EXPECT_EQ(w.modelo.estadoInicial, original);
    EXPECT_EQ(mensajesNuevos(), "Actualización de condiciones iniciales cancelada.\n");
}

TEST_F(ventanaCondiciones, cancelarDejaElModelo) {
    const matriz original = w.modelo.estadoInicial;
    editar(0, 0, "99");
    pulsar("cancelarButton");
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(w.modelo.estadoInicial, original);
    EXPECT_EQ(mensajesNuevos(), "Actualización de condiciones iniciales cancelada.\n");
}

// Importar y cerrar por la barra de título: nada cambia ni se avisa; al volver a abrir se ve
// el modelo otra vez.
TEST_F(ventanaCondiciones, importarYCerrarNoTocaElModelo) {
    const matriz original = w.modelo.estadoInicial;
    importar(escribirArchivo(dir, "a.csv", archivoDosZonas(";", "\n", true)));
    EXPECT_EQ(tabla->item(0, 0)->text(), "1");
    ventana->close();
    EXPECT_EQ(w.modelo.estadoInicial, original);
    EXPECT_EQ(mensajesNuevos(), "");
    abrir();
    EXPECT_EQ(columna(0), columnaPorDefecto);
    EXPECT_EQ(columna(1), columnaPorDefecto);
}

TEST_F(ventanaCondiciones, dialogoDeArchivos) {
    const QStringList visto = importar(QString());
    ASSERT_EQ(visto.size(), 3);
    EXPECT_EQ(visto[0], "Abrir archivo de condiciones iniciales");
    EXPECT_EQ(visto[1], "*.csv");
    EXPECT_EQ(visto[2], QDir::current().absolutePath());
    EXPECT_EQ(mensajeEstado(), ""); // cancelado: nada leído
    EXPECT_EQ(columna(0), columnaPorDefecto);
}

// Archivos que muestran cada regla: los finales de línea CR LF o solo CR (también con un LF
// suelto o mezclados), una última línea sin salto (aunque acabe en separador), los separadores
// entre comillas, el encabezado que puede faltar, las filas por el nombre de su componente en
// cualquier orden, más zonas que la planta y la coma decimal de los archivos que separan con
// punto y coma, que se lee con un aviso.
TEST_F(ventanaCondiciones, importarArchivos) {
    QStringList esperado1, esperado2;
    for (int r = 0; r < 13; ++r) {
        esperado1 << QString::number(r + 1);
        esperado2 << QString::number(100 + r + 0.5);
    }
    QByteArray sinEncabezado = archivoDosZonas(";", "\n", true);
    sinEncabezado.remove(0, sinEncabezado.indexOf('\n') + 1);
    QByteArray crLfFinal = archivoDosZonas(";", "\r", true);
    crLfFinal.back() = '\n';
    QByteArray lfYCr = archivoDosZonas(";", "\r", true);
    lfYCr[lfYCr.indexOf('\r')] = '\n';
    const QString unaComa = "1 valor con coma decimal se ha leído como número con punto decimal "
                            "(250,5 es 250.5).";
    const struct {
        const char* nombre;
        QByteArray bytes;
        QStringList zona1, zona2;
        QString aviso;
    } casos[] = {
        {"lf.csv", archivoDosZonas(";", "\n", true), esperado1, esperado2, ""},
        {"crlf.csv", archivoDosZonas(";", "\r\n", true), esperado1, esperado2, ""},
        {"cr.csv", archivoDosZonas(";", "\r", true), esperado1, esperado2, ""},
        {"crSinSaltoFinal.csv", archivoDosZonas(",", "\r", false), esperado1, esperado2, ""},
        {"crYUnLfAlFinal.csv", crLfFinal, esperado1, esperado2, ""},
        {"encabezadoLfDatosCr.csv", lfYCr, esperado1, esperado2, ""},
        {"sinSaltoFinal.csv", archivoDosZonas(",", "\r\n", false), esperado1, esperado2, ""},
        {"sinEncabezado.csv", sinEncabezado, esperado1, esperado2, ""},
        {"otroOrden.csv", "h;z1;z2\nXs;3;4\nSs;1;2\n",
         QStringList({"1", "3"}) + columnaPorDefecto.mid(2),
         QStringList({"2", "4"}) + columnaPorDefecto.mid(2), ""},
        {"rotulos.csv", "Componente;Zona 1\nXBH;5\nss (g/m3);7;8\n",
         QStringList({"7", "50", "5"}) + columnaPorDefecto.mid(3),
         QStringList({"8"}) + columnaPorDefecto.mid(1), ""},
        {"separadorAlFinalSinSalto.csv", "h\nSs;11;12;",
         QStringList({"11"}) + columnaPorDefecto.mid(1),
         QStringList({"12"}) + columnaPorDefecto.mid(1), ""},
        {"comillas.csv",
         "h\nSs;\"1;5\";\"2,5\"\nXs;\"\"\"3\"\"\";4\n", // "1;5" queda entero; ""3"" es "3"
         QStringList({"1;5", "\"3\""}) + columnaPorDefecto.mid(2),
         QStringList({"2.5", "4"}) + columnaPorDefecto.mid(2), unaComa},
        {"tresZonas.csv", "h;z1;z2;z3\nSs;1;2;3\nXs;4;5;6\n",
         QStringList({"1", "4"}) + columnaPorDefecto.mid(2),
         QStringList({"2", "5"}) + columnaPorDefecto.mid(2),
         "Fila 2 del archivo (Ss): tiene 3 valores y la planta 2 zonas; los que sobran se "
         "ignoran."},
        {"tresZonasConComas.csv", "h,z1,z2,z3\nSs,1,2,3\n",
         QStringList({"1"}) + columnaPorDefecto.mid(1),
         QStringList({"2"}) + columnaPorDefecto.mid(1),
         "Fila 2 del archivo (Ss): tiene 3 valores y la planta 2 zonas; los que sobran se "
         "ignoran. ¿Hay comas decimales? Los decimales se escriben con punto."},
        {"pocasFilas.csv", "cabecera\nSs;7\nXs\nXbh;;8\n",
         QStringList({"7", "50", ""}) + columnaPorDefecto.mid(3),
         QStringList({"10", "50", "8"}) + columnaPorDefecto.mid(3), ""},
        // Lo que escribe una hoja de cálculo en español: punto y coma y coma decimal.
        {"comaDecimal.csv", "h;z1;z2\nSs;10,5;8\n",
         QStringList({"10.5"}) + columnaPorDefecto.mid(1),
         QStringList({"8"}) + columnaPorDefecto.mid(1), unaComa},
        {"comaDecimalSoloUnaZona.csv", "h;z1;z2\nSs;10,5\n",
         QStringList({"10.5"}) + columnaPorDefecto.mid(1), columnaPorDefecto, unaComa},
        {"comaDecimalEnLaSegundaFila.csv", "h;z1;z2\nSs;1,25;2\n\"Xs\";3;4,5\n",
         QStringList({"1.25", "3"}) + columnaPorDefecto.mid(2),
         QStringList({"2", "4.5"}) + columnaPorDefecto.mid(2),
         "2 valores con coma decimal se han leído como números con punto decimal (250,5 es "
         "250.5)."},
        // Sin aviso: comas que separan campos aunque el encabezado tenga punto y coma, un
        // separador final, cifras en la cabecera.
        {"comasYPuntos.csv", "Componente;Zona 1;Zona 2\nSs,10.5,8\n",
         QStringList({"10.5"}) + columnaPorDefecto.mid(1),
         QStringList({"8"}) + columnaPorDefecto.mid(1), ""},
        {"separadorFinal.csv", "h;1,2;z 3,4\nSs;1;2;\nXs;3;4;;\n",
         QStringList({"1", "3"}) + columnaPorDefecto.mid(2),
         QStringList({"2", "4"}) + columnaPorDefecto.mid(2), ""},
        // El tabulador separa como en el archivo de influente, y con él la coma es decimal.
        {"tabulador.csv", archivoDosZonas("\t", "\r\n", true), esperado1, esperado2, ""},
        {"tabuladorComaDecimal.csv", "Componente\tZona 1\tZona 2\nSs\t10,5\t8\n",
         QStringList({"10.5"}) + columnaPorDefecto.mid(1),
         QStringList({"8"}) + columnaPorDefecto.mid(1), unaComa},
        // Decimales bien escritos con punto y coma: exactos, sin pregunta.
        {"decimales.csv", "Ss;0.5;1.25\nXs;21.000000;1.2500\nXbh;0.250;12.50\n",
         QStringList({"0.5", "21.000000", "0.250"}) + columnaPorDefecto.mid(3),
         QStringList({"1.25", "1.2500", "12.50"}) + columnaPorDefecto.mid(3), ""},
    };
    for (const auto& c : casos) {
        const QString aviso = importarConAviso(escribirArchivo(dir, c.nombre, c.bytes));
        EXPECT_EQ(aviso, c.aviso.isEmpty()
                             ? QString()
                             : QString("Archivo %1 leído.\n%2").arg(c.nombre, c.aviso))
            << c.nombre;
        EXPECT_EQ(mensajeEstado(), "Condiciones iniciales leídas.") << c.nombre;
        EXPECT_EQ(tabla->columnCount(), 2) << c.nombre;
        EXPECT_EQ(cabeceras(Qt::Vertical), rotulosFilas) << c.nombre;
        EXPECT_EQ(columna(0), c.zona1) << c.nombre;
        EXPECT_EQ(columna(1), c.zona2) << c.nombre;
    }
}

// Lo que se lee de un texto: las filas por componente, o el rechazo que nombra la fila.
TEST(condicionesInicialesSinVentana, analizarCsv) {
    const struct {
        const char* texto;
        int zonas;
        const char* error; // exacto, o vacío
        const char* aviso; // comienzo, o vacío
    } casos[] = {
        {"h;a;b;c\nSs;1;2;3\n", 3, "", ""},
        {"h;a;b;c\nSs;1;2;3\n", 2, "", "Fila 2 del archivo (Ss): tiene 3 valores y la planta 2"},
        {"h;a\nSs;1,5\n", 3, "", "1 valor con coma decimal"},
        {"h;a\nSs;\"1,5\"\n", 3, "", "1 valor con coma decimal"},
        {"h;a\nSs;1, 5\n", 3, "", ""},  // no es un número: queda tal cual
        {"h;a\nSs;1,2,3\n", 3, "", ""}, // tampoco
        {"h;a\nSs;1;2\n", 0, "", "Fila 2 del archivo (Ss): tiene 2 valores y la planta 0"},
        {"", 2, "Está vacío.", ""},
        {"\n;;\n", 2, "Está vacío.", ""},
        {"Componente;Zona 1\n", 2, "Ninguna fila empieza por un componente (Ss, Xs, …, Xi).", ""},
        {"h\nSs;1\nTotal;2\n", 2,
         "Fila 3 del archivo: «Total» no es un componente (Ss, Xs, …, Xi).", ""},
        {"h\nSs;1\n;2\n", 2, "Fila 3 del archivo: no empieza por un componente (Ss, Xs, …, Xi).",
         ""},
        {"h\nSs;1\n\nss;2\n", 2, "Fila 4 del archivo: repite Ss, ya leído en la fila 2.", ""},
        // Sin encabezado, la primera fila ya es de datos: Ss recibe sus valores, no los de Xs.
        {"Xs;1\nSs;2\n", 2, "", ""},
        // Rótulos sin ningún valor: no se lee nada.
        {"Ss\nXs;\n", 2, "Ninguna fila trae valores tras su componente.", ""},
        // Con coma decimal, el punto de 1.300 puede ser de millares (1300) o decimal (1.3).
        {"h\nSs;1,5;2\nXbh;1.300;1300\n", 2,
         "Fila 3 del archivo (Xbh, zona 1): ¿1.300 es 1300 o 1.3?", ""},
        {"Xp;0,5;-12.500\n", 2, "Fila 1 del archivo (Xp, zona 2): ¿-12.500 es -12500 o -12.5?", ""},
        // Sin coma decimal también: lo guarda así una hoja de cálculo de números enteros.
        {"Xbh;1.300;0.300\n", 2, "Fila 1 del archivo (Xbh, zona 1): ¿1.300 es 1300 o 1.3?", ""},
        {"h\nSs\t8\t21.000\n", 2, "Fila 2 del archivo (Ss, zona 2): ¿21.000 es 21000 o 21?", ""},
        {"Ss;12.500.000\n", 2, "Fila 1 del archivo (Ss, zona 1): ¿12.500.000 es 12500000?", ""},
        // Con comas que separan, o donde el punto no puede ser de millares, es decimal.
        {"Xbh,1.300,0.300\n", 2, "", ""},
        {"Xbh;0.5;1.25;21.000000;1.2500\n", 4, "", ""},
        {"Xbh;1,5;0.300;12.50;1.3\n", 4, "", "1 valor con coma decimal"},
        // Un valor que se ignora no cuenta.
        {"Xbh;1,5;2;1.300\n", 2, "", "1 valor con coma decimal"},
        // El tabulador separa como el punto y coma, también mezclados; la coma es entonces
        // decimal.
        {"Componente\tZona 1\tZona 2\nSs\t1\t2\nXs;3\t4,5\n", 2, "", "1 valor con coma decimal"},
        // Una primera fila con números tras un rótulo que no es un componente es una errata, no
        // un encabezado.
        {"Sss;11;12\nXs;51;46\n", 2,
         "Fila 1 del archivo: «Sss» no es un componente (Ss, Xs, …, Xi).", ""},
        {"Sss,11,12\nXs,51,46\n", 2,
         "Fila 1 del archivo: «Sss» no es un componente (Ss, Xs, …, Xi).", ""},
        {"\nSss;11,5;1.300\nXs;51;46\n", 2,
         "Fila 2 del archivo: «Sss» no es un componente (Ss, Xs, …, Xi).", ""},
        {";11;12\nXs;51;46\n", 2,
         "Fila 1 del archivo: no empieza por un componente (Ss, Xs, …, Xi).", ""},
        // Un encabezado de verdad sigue siéndolo: sus valores no son números.
        {"Componente;Zona 1;Zona 2\nXs;51;46\n", 2, "", ""},
        {"Componente;1;Zona 2\nXs;51;46\n", 2, "", ""},
        {"Condiciones iniciales\nXs;51;46\n", 2, "", ""},
        // Unas comillas sin cerrar guardarían en un campo el resto del archivo.
        {"h\nSs;\"1;2\nXs;3;4\n", 2, "La línea 2 abre unas comillas que no se cierran.", ""},
        {"\"Componente\nSs;1;2\n", 2, "La línea 1 abre unas comillas que no se cierran.", ""},
        // En un archivo que separa con punto y coma, una fila separada por comas no tiene rótulo.
        {"h\nSs;1\nXs,2,3\n", 2,
         "Fila 3 del archivo: «Xs,2,3» no es un componente (Ss, Xs, …, Xi).", ""},
    };
    for (const auto& c : casos) {
        const auto l = condicionesIniciales::analizarCsv(QString::fromUtf8(c.texto), c.zonas);
        EXPECT_EQ(l.error, QString::fromUtf8(c.error)) << c.texto;
        const QString aviso = QString::fromUtf8(c.aviso);
        EXPECT_TRUE(aviso.isEmpty() ? l.aviso.isEmpty() : l.aviso.startsWith(aviso))
            << c.texto << " -> " << l.aviso.toStdString();
    }
    const auto l = condicionesIniciales::analizarCsv("Xs;1\nSs;2\n", 2);
    ASSERT_EQ(l.filas.size(), 14);
    EXPECT_TRUE(l.filas[0].isEmpty());
    EXPECT_EQ(l.filas[1], QStringList({"Ss", "2"}));
    EXPECT_EQ(l.filas[2], QStringList({"Xs", "1"}));
    EXPECT_TRUE(l.filas[3].isEmpty());
    // Un rótulo largo se acorta; un %1 del archivo queda tal cual.
    EXPECT_TRUE(condicionesIniciales::analizarCsv("h\nSs;1\n" + QString(40, 'x') + ";1\n", 2)
                    .error.startsWith("Fila 3 del archivo: «" + QString(20, 'x') + "…» no es"));
    EXPECT_EQ(condicionesIniciales::analizarCsv("h\nSs;1\n%1 %2;1\n", 2).error,
              "Fila 3 del archivo: «%1 %2» no es un componente (Ss, Xs, …, Xi).");
    // El límite de líneas del archivo de influente: la última sin salto también cuenta.
    QString lineas = "Ss;1;2" + QString(archivoTexto::lineasMaximas, '\n');
    EXPECT_EQ(condicionesIniciales::analizarCsv(lineas, 2).error, "");
    lineas += "x";
    EXPECT_EQ(condicionesIniciales::analizarCsv(lineas, 2).error,
              "Tiene 250001 líneas y el límite para un archivo de condiciones iniciales es de "
              "250000.");
}

TEST(condicionesInicialesSinVentana, componenteDeRotulo) {
    const struct {
        const char* rotulo;
        int componente;
    } casos[] = {{"Ss", 0},        {"ss", 0},           {" Xi ", 12},  {"Salk (g/m3)", 10},
                 {"SNH(G/M3)", 7}, {"Snd  (g/m3) ", 8}, {"S s", -1},   {"Ss (mg/L)", -1},
                 {"", -1},         {"(g/m3)", -1},      {"Xbh;1", -1}, {"Componente", -1}};
    for (const auto& c : casos)
        EXPECT_EQ(condicionesIniciales::componenteDeRotulo(QString::fromUtf8(c.rotulo)),
                  c.componente)
            << c.rotulo;
}

// Lo importado que no es un número ("1;5" entre comillas, un campo vacío) no se acepta hasta
// corregirlo; el resto del archivo y lo que no estaba en él se escriben entonces.
TEST_F(ventanaCondiciones, importarYActualizar) {
    const matriz original = w.modelo.estadoInicial;
    importar(escribirArchivo(dir, "a.csv", "h\nSs;\"1;5\";2.5\nXs;;-3e2\n"));
    EXPECT_EQ(aviso(),
              "La celda Ss, Zona 1 («1;5») y 1 más no son números válidos: no se aceptarán.");
    const mensajeVisto m = pulsarYLeerMensaje(ventana->findChild<QPushButton*>("actualizarButton"));
    EXPECT_TRUE(m.texto.startsWith("No se han actualizado las condiciones iniciales: la celda Ss, "
                                   "Zona 1 («1;5») y 1 más"))
        << m.texto.toStdString();
    EXPECT_EQ(w.modelo.estadoInicial, original);
    editar(0, 0, "1.5");
    editar(1, 0, "0");
    pulsar("actualizarButton");
    const matriz& e = w.modelo.estadoInicial;
    EXPECT_EQ(e(0, 1), 1.5);
    EXPECT_EQ(e(0, 2), 2.5);
    EXPECT_EQ(e(1, 1), 0.0);
    EXPECT_EQ(e(1, 2), -300.0);
    EXPECT_EQ(e(2, 1), 1300.0); // no estaba en el archivo
    EXPECT_EQ(mensajesNuevos(), "Condiciones iniciales actualizadas.\n");
}

// El ejemplo del manual (README) se carga tal como se muestra en la planta por defecto.
TEST_F(ventanaCondiciones, ejemploDelManual) {
    QFile readme(QStringLiteral(RAIZ_PROYECTO "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromUtf8(readme.readAll()).split('\n');
    int i = lineas.indexOf(QRegularExpression("^## Archivo de condiciones iniciales.*"));
    ASSERT_GE(i, 0);
    while (i < lineas.size() && !lineas[i].startsWith("    "))
        ++i;
    QByteArray ejemplo;
    for (; i < lineas.size() && lineas[i].startsWith("    "); ++i)
        ejemplo += lineas[i].mid(4).toUtf8() + "\n";
    importar(escribirArchivo(dir, "manual.csv", ejemplo));
    EXPECT_EQ(aviso(), "");
    pulsar("actualizarButton");
    const matriz& e = w.modelo.estadoInicial;
    const double zona1[13] = {10, 50, 1300, 70, 1400, 0, 5, 5, 0.5, 4, 100, 20, 350};
    const double zona2[13] = {8, 45, 1350, 75, 1400, 2, 7, 2, 0.4, 4, 95, 20, 350};
    for (int r = 0; r < 13; ++r) {
        EXPECT_EQ(e(r, 1), zona1[r]) << r;
        EXPECT_EQ(e(r, 2), zona2[r]) << r;
    }
}

// El mensaje de un archivo que no se leyó se lee entero junto al aviso de celdas: un nombre
// largo se acorta por el medio, y recupera el sitio cuando el aviso desaparece. (El de uno que
// no se pudo abrir lleva además la razón del sistema, que junto a este aviso ya no cabe.)
TEST_F(ventanaCondiciones, nombreLargoAcortadoJuntoAlAviso) {
    editar(7, 0, "cinco");
    ASSERT_FALSE(aviso().isEmpty());
    const QString nombre = QString(60, 'a') + "_condiciones_iniciales_" + QString(60, 'z') + ".csv";
    ventana->importarArchivo(escribirArchivo(dir, nombre, ""));
    const QString conAviso = mensajeEstado();
    EXPECT_TRUE(conAviso.startsWith("No se leyó el archivo aaaa")) << conAviso.toStdString();
    const QString final = "zzzz.csv. Está vacío. La tabla no ha cambiado.";
    EXPECT_TRUE(conAviso.endsWith(final)) << conAviso.toStdString();
    EXPECT_TRUE(conAviso.contains(QChar(0x2026)));
    const auto* etiquetaAviso = ventana->findChild<QLabel*>("avisoCeldas");
    EXPECT_LE(ventana->statusBar()->fontMetrics().horizontalAdvance(conAviso),
              etiquetaAviso->x() - 8);

    editar(7, 0, "5");
    EXPECT_EQ(aviso(), "");
    EXPECT_GT(mensajeEstado().size(), conAviso.size());
    EXPECT_TRUE(mensajeEstado().endsWith(final));

    // Otro mensaje lo sustituye y el aviso ya no lo reescribe.
    importar(escribirArchivo(dir, "b.csv", "h\nSs;1;2\n"));
    editar(7, 0, "cinco");
    EXPECT_EQ(mensajeEstado(), "Condiciones iniciales leídas.");
}

// Un archivo que no se puede abrir (desaparecido entre elegirlo y leerlo, o una carpeta), que no
// puede serlo por su tamaño, que no es texto UTF-8 o del que no se lee nada no se da por leído y
// la tabla, con lo ya tecleado, no cambia.
TEST_F(ventanaCondiciones, archivoQueNoSePuedeLeer) {
    importar(escribirArchivo(dir, "bueno.csv", "h\nSs;1;2\n"));
    editar(1, 1, "77");
    const QStringList z1 = columna(0), z2 = columna(1);
    QByteArray grande(5 * 1024 * 1024, ';');
    // El archivo de dos zonas guardado como "texto Unicode", con su marca de orden de bytes.
    const QString dosZonas = QString::fromUtf8(archivoDosZonas(";", "\r\n", true));
    QByteArray utf16le("\xFF\xFE"), utf16be("\xFE\xFF");
    for (QChar ch : dosZonas) {
        utf16le += QByteArray(1, static_cast<char>(ch.unicode() & 0xFF)) + QByteArray(1, '\0');
        utf16be += QByteArray(1, '\0') + QByteArray(1, static_cast<char>(ch.unicode() & 0xFF));
    }
    const struct {
        QString ruta;
        QString mensaje;
    } casos[] = {
        {dir.filePath("noExiste.csv"),
         "No se pudo abrir el archivo noExiste.csv: " + razonNoExiste},
        {dir.path(), QString("No se leyó el archivo %1. Es una carpeta, no un archivo. La "
                             "tabla no ha cambiado.")
                         .arg(QDir(dir.path()).dirName())},
        {"/dev/zero", "No se leyó el archivo zero. No es un archivo normal: es una tubería o un "
                      "dispositivo. La tabla no ha cambiado."},
        {escribirArchivo(dir, "grande.csv", grande),
         "El archivo grande.csv es demasiado grande para ser de condiciones iniciales. La tabla "
         "no ha cambiado."},
        {escribirArchivo(dir, "utf16le.csv", utf16le),
         "No se leyó el archivo utf16le.csv. Está en UTF-16; guárdelo como texto UTF-8. La tabla "
         "no ha cambiado."},
        {escribirArchivo(dir, "utf16be.csv", utf16be),
         "No se leyó el archivo utf16be.csv. Está en UTF-16; guárdelo como texto UTF-8. La tabla "
         "no ha cambiado."},
        {escribirArchivo(dir, "utf32.csv", QByteArray("\xFF\xFE\0\0S\0\0\0", 8)),
         "No se leyó el archivo utf32.csv. Está en UTF-32; guárdelo como texto UTF-8. La tabla "
         "no ha cambiado."},
        {escribirArchivo(dir, "utf16sinMarca.csv", utf16le.mid(2)),
         "No se leyó el archivo utf16sinMarca.csv. Parece estar en UTF-16; guárdelo como texto "
         "UTF-8. La tabla no ha cambiado."},
        {escribirArchivo(dir, "nulo.csv", QByteArray("h\nSs;1;2\nXs;3;4\0\nXbh;5;6\n", 22)),
         "No se leyó el archivo nulo.csv. La línea 3 tiene un byte nulo: no es un archivo de "
         "texto. La tabla no ha cambiado."},
        {escribirArchivo(dir, "vacio.csv", ""),
         "No se leyó el archivo vacio.csv. Está vacío. La tabla no ha cambiado."},
        {escribirArchivo(dir, "soloEncabezado.csv", "Componente;Zona 1;Zona 2\r\n"),
         "No se leyó el archivo soloEncabezado.csv. Ninguna fila empieza por un componente (Ss, "
         "Xs, …, Xi). La tabla no ha cambiado."},
        {escribirArchivo(dir, "soloRotulos.csv", "Ss\r\nXs\r\n"),
         "No se leyó el archivo soloRotulos.csv. Ninguna fila trae valores tras su componente. "
         "La tabla no ha cambiado."},
        {escribirArchivo(dir, "miles.csv",
                         "Componente;Zona 1;Zona 2\nXbh;1.300;1.350\nSnd;0,5;0,4\n"),
         "No se leyó el archivo miles.csv. Fila 2 del archivo (Xbh, zona 1): ¿1.300 es 1300 o "
         "1.3? La tabla no ha cambiado."},
        // Una hoja de cálculo de números enteros con separador de miles, sin comas decimales.
        {escribirArchivo(dir, "milesSinComa.csv", "Ss;1.300;8\nXs;50;45\n"),
         "No se leyó el archivo milesSinComa.csv. Fila 1 del archivo (Ss, zona 1): ¿1.300 es "
         "1300 o 1.3? La tabla no ha cambiado."},
        {escribirArchivo(dir, "milesTabulador.csv", "Ss\t10\t8\nXbh\t1.300\t1.350\n"),
         "No se leyó el archivo milesTabulador.csv. Fila 2 del archivo (Xbh, zona 1): ¿1.300 es "
         "1300 o 1.3? La tabla no ha cambiado."},
        // Una errata en el rótulo de la primera fila: no es un encabezado, sus valores son
        // números.
        {escribirArchivo(dir, "errata.csv", "Sss;11;12\nXs;51;46\nXbh;1301;1351\n"),
         "No se leyó el archivo errata.csv. Fila 1 del archivo: «Sss» no es un componente (Ss, "
         "Xs, …, Xi). La tabla no ha cambiado."},
        {escribirArchivo(dir, "comillas.csv", "Componente;\"Zona 1;Zona 2\nSs;1;2\nXs;3;4\n"),
         "No se leyó el archivo comillas.csv. La línea 1 abre unas comillas que no se cierran. La "
         "tabla no ha cambiado."},
        {escribirArchivo(dir, "lineas.csv", "Ss;1;2" + QByteArray(250000, '\n') + "Xs;3;4"),
         "No se leyó el archivo lineas.csv. Tiene 250001 líneas y el límite para un archivo de "
         "condiciones iniciales es de 250000. La tabla no ha cambiado."},
        {escribirArchivo(dir, "rotulo.csv", "h\nSs;1;2\n8%1;3;4\n"),
         "No se leyó el archivo rotulo.csv. Fila 3 del archivo: «8%1» no es un componente (Ss, "
         "Xs, …, Xi). La tabla no ha cambiado."},
    };
    for (const auto& c : casos) {
        ventana->importarArchivo(c.ruta);
        EXPECT_EQ(mensajeEstado().toStdString(), c.mensaje.toStdString());
        // Se lee entero junto al aviso de celdas, sin acortar el nombre.
        EXPECT_LE(ventana->statusBar()->fontMetrics().horizontalAdvance(c.mensaje),
                  ventana->findChild<QLabel*>("avisoCeldas")->x() - 8)
            << c.mensaje.toStdString();
        EXPECT_EQ(columna(0), z1);
        EXPECT_EQ(columna(1), z2);
    }
    EXPECT_EQ(z2[1], "77");
    // El aviso no pasa a la siguiente apertura, que muestra el modelo.
    ventana->close();
    abrir();
    EXPECT_EQ(mensajeEstado(), "");
    EXPECT_EQ(columna(1), columnaPorDefecto);
}

// Valores con forma de millares escritos con algo más que se lee igual como número: la coma
// decimal tras los miles, un blanco duro detrás, el signo menos tipográfico. Elegidos en el
// diálogo de archivos, se preguntan como los demás y la tabla, con lo ya tecleado, no cambia.
TEST_F(ventanaCondiciones, millaresConComaDecimalBlancoDuroOSignoMenos) {
    editar(1, 1, "77");
    const QStringList z1 = columna(0), z2 = columna(1);
    const struct {
        const char* nombre;
        QString contenido;
        QString razon;
    } casos[] = {
        {"milesYComa.csv", "Componente;Zona 1;Zona 2\nSs;1.250,5;8\n",
         "Fila 2 del archivo (Ss, zona 1): ¿1.250,5 es 1250.5?"},
        {"milesYComaTabulador.csv", "Ss\t10\t-12.500,25\n",
         "Fila 1 del archivo (Ss, zona 2): ¿-12.500,25 es -12500.25?"},
        // Una errata en el rótulo de la primera fila sigue sin tomarse por un encabezado.
        {"errataMilesYComa.csv", "Sss;1.250,5;12\nXs;51;46\n",
         "Fila 1 del archivo: «Sss» no es un componente (Ss, Xs, …, Xi)."},
        {"blancoDuro.csv", "Ss;10;8\nXbh;1.300\u00a0;1350\n",
         "Fila 2 del archivo (Xbh, zona 1): ¿1.300 es 1300 o 1.3?"},
        {"signoMenos.csv", "Ss;10;8\nSalk;100;\u22121.250\n",
         "Fila 2 del archivo (Salk, zona 2): ¿\u22121.250 es \u22121250 o -1.25?"},
    };
    for (const auto& c : casos) {
        importar(escribirArchivo(dir, c.nombre, c.contenido.toUtf8()));
        const QString mensaje = QString("No se leyó el archivo %1. ").arg(c.nombre) + c.razon +
                                " La tabla no ha cambiado.";
        EXPECT_EQ(mensajeEstado().toStdString(), mensaje.toStdString());
        EXPECT_LE(ventana->statusBar()->fontMetrics().horizontalAdvance(mensaje),
                  ventana->findChild<QLabel*>("avisoCeldas")->x() - 8)
            << c.nombre;
        EXPECT_EQ(columna(0), z1) << c.nombre;
        EXPECT_EQ(columna(1), z2) << c.nombre;
    }
}

// Una tubería con nombre elegida en el diálogo de archivos se rechaza sin abrirla (abrirla
// esperaría a que alguien escribiera en ella) y la ventana sigue respondiendo.
TEST_F(ventanaCondiciones, tuberiaConNombreElegidaEnElDialogo) {
    const QString tuberia = dir.filePath("tuberia.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    editar(0, 1, "33");
    importar(tuberia);
    EXPECT_EQ(mensajeEstado(), "No se leyó el archivo tuberia.csv. No es un archivo normal: es "
                               "una tubería o un dispositivo. La tabla no ha cambiado.");
    EXPECT_EQ(columna(0), columnaPorDefecto);
    EXPECT_EQ(columna(1), QStringList({"33"}) + columnaPorDefecto.mid(1));
    // Sigue en marcha: se puede importar otro archivo y actualizar.
    importar(escribirArchivo(dir, "bueno.csv", "h\nSs;1;2\n"));
    EXPECT_EQ(mensajeEstado(), "Condiciones iniciales leídas.");
    pulsar("actualizarButton");
    EXPECT_EQ(w.modelo.estadoInicial(0, 2), 2.0);
}

TEST(condicionesInicialesSinVentana, cabeceraComponente) {
    EXPECT_EQ(condicionesIniciales::cabeceraComponente(0), "Ss (g/m3)");
    EXPECT_EQ(condicionesIniciales::cabeceraComponente(10), "Salk (g/m3)");
    EXPECT_EQ(condicionesIniciales::cabeceraComponente(12), "Xi (g/m3)");
    EXPECT_EQ(condicionesIniciales::cabeceraComponente(-1), "");
    EXPECT_EQ(condicionesIniciales::cabeceraComponente(13), "");
}

// Una columna por zona, sea cual sea el tamaño de la planta (n unidades = zonas + 5).
TEST(condicionesInicialesSinVentana, columnasSegunLaPlanta) {
    for (int zonas : {0, 1, 3, 12}) {
        matriz e = matriz::Constant(13, zonas + 5, 1.0);
        for (int c = 0; c < e.cols(); ++c)
            e(0, c) = c;
        condicionesIniciales v;
        v.cargarCondicionesIniciales(&e);
        auto* t = v.findChild<QTableWidget*>("tableWidget");
        ASSERT_EQ(t->columnCount(), zonas) << zonas;
        if (zonas > 0) {
            EXPECT_EQ(t->item(0, zonas - 1)->text(), QString::number(zonas)) << zonas;
            EXPECT_EQ(t->model()->headerData(zonas - 1, Qt::Horizontal).toString(),
                      QString("Zona %1").arg(zonas));
        }
        QTest::mouseClick(v.findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
        EXPECT_EQ(e(0, 0), 0.0);
        EXPECT_EQ(e(0, zonas + 1), zonas + 1.0);
    }
}

// El lector CSV: un texto y las filas de campos que da.
TEST(condicionesInicialesSinVentana, leerTablaCsv) {
    using filas = QList<QStringList>;
    const struct {
        const char* texto;
        filas esperado;
    } casos[] = {
        {"", {}},
        {"a", {{"a"}}},
        {"a\n", {{"a"}}},
        {"a;b,c\n", {{"a", "b", "c"}}},
        {"a;b\nc;d", {{"a", "b"}, {"c", "d"}}},       // última línea sin salto
        {"a;b\r\nc;d\r\n", {{"a", "b"}, {"c", "d"}}}, // CR LF
        {"a\rb;c\n", {{"ab", "c"}}},                  // CR suelto fuera de comillas
        {"a;;b\n", {{"a", "", "b"}}},                 // dos separadores: campo vacío
        {";\n", {{"", ""}}},
        {"\n\n", {{""}, {""}}},     // líneas vacías: un campo vacío
        {"a;b;", {{"a", "b", ""}}}, // termina en separador sin salto: también es una fila
        {"x\na;b;", {{"x"}, {"a", "b", ""}}},
        {"\"1;5\";2\n", {{"1;5", "2"}}},              // separador entre comillas
        {"\"a\nb\";c\n", {{"a\nb", "c"}}},            // salto de línea entre comillas
        {"\"a\r\nb\"\n", {{"a\r\nb"}}},               // CR entre comillas se conserva
        {"\"di \"\"hola\"\"\"\n", {{"di \"hola\""}}}, // comillas dobladas
        {"ab\"c;d\"e;f\n", {{"abc;de", "f"}}},        // comillas a mitad de campo
        {"\"\"\n", {{""}}},
        {"\"abc", {{"abc"}}}, // comillas sin cerrar hasta el final
        {"\"a;b\n", {{"a;b\n"}}},
        {" 1 ;\t2\n", {{" 1 ", "", "2"}}}, // los blancos son del campo; el tabulador separa
        {"Ss\t1\t2\n", {{"Ss", "1", "2"}}},
        {"\"a\tb\"\tc\n", {{"a\tb", "c"}}}, // entre comillas, del campo
        {"ñ;µ;€\n", {{"ñ", "µ", "€"}}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(condicionesIniciales::leerTablaCsv(QString::fromUtf8(c.texto)), c.esperado)
            << c.texto;
    }
    // Sin la coma como separador.
    EXPECT_EQ(condicionesIniciales::leerTablaCsv("Ss;1,5;\"2,5\"\nXs,1\n", false),
              filas({{"Ss", "1,5", "2,5"}, {"Xs,1"}}));
}

} // namespace

namespace {

// Un texto sin comillas se puede partir de otra manera, línea a línea: sirve de referencia.
QList<QStringList> partirSinComillas(QString texto) {
    texto.remove(QLatin1Char('\r'));
    const QRegularExpression separador(QStringLiteral("[,;\t]"));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    const QString ultima = lineas.takeLast();
    QList<QStringList> filas;
    for (const QString& l : lineas)
        filas.append(l.split(separador));
    if (!ultima.isEmpty())
        filas.append(ultima.split(separador));
    return filas;
}

QByteArray bytesAlAzar(std::mt19937& azar) {
    // Sobre todo los caracteres que el lector trata aparte, y algún byte cualquiera (UTF-8
    // inválido y NUL incluidos).
    static const char especiales[] = "\"\"\";;,,\n\n\r\t12.5e-x ";
    std::uniform_int_distribution<int> largo(0, 300), cual(0, 9), byte(0, 255),
        especial(0, sizeof(especiales) - 2);
    QByteArray b;
    for (int i = largo(azar); i > 0; --i)
        b.append(cual(azar) < 7 ? especiales[especial(azar)] : static_cast<char>(byte(azar)));
    return b;
}

QByteArray mutar(QByteArray b, std::mt19937& azar) {
    std::uniform_int_distribution<int> cambios(1, 8), tipo(0, 4), byte(0, 255);
    for (int n = cambios(azar); n > 0; --n) {
        const int pos = std::uniform_int_distribution<int>(0, b.size())(azar);
        switch (tipo(azar)) {
        case 0:
            b.insert(pos, static_cast<char>(byte(azar)));
            break;
        case 1:
            b.insert(pos, "\";\n,\r\t"[std::uniform_int_distribution<int>(0, 5)(azar)]);
            break;
        case 2: // un valor con forma de millares
            b.insert(pos, ".300");
            break;
        case 3:
            b.remove(pos, std::uniform_int_distribution<int>(1, 20)(azar));
            break;
        default:
            b.insert(pos, b.mid(std::uniform_int_distribution<int>(0, b.size())(azar), 30));
        }
    }
    return b;
}

// Miles de entradas al azar y de mutaciones de un archivo válido: el lector nunca falla; cada
// archivo importado se lee con su mensaje, o se rechaza con el motivo, la tabla sigue con sus
// 13 x 2 celdas (cada fila la de su componente), el aviso aparece cuando toca y "Actualizar" no
// deja en el modelo nada que no sea un número finito.
TEST(condicionesInicialesSinVentana, entradasAlAzar) {
    std::mt19937 azar(20261217);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath("azar.csv");
    const QByteArray valido = archivoDosZonas(";", "\r\n", true);
    // El mismo con las comas decimales de una hoja de cálculo en español.
    const QByteArray validoConComas = QByteArray(valido).replace(".5", ",5");
    matriz modelo = matriz::Constant(13, 7, 1.0);
    condicionesIniciales v;
    auto* tabla = v.findChild<QTableWidget*>("tableWidget");
    int sinComillas = 0, rechazados = 0, avisados = 0, leidos = 0, actualizados = 0;
    for (int i = 0; i < 4000; ++i) {
        const QByteArray bytes =
            variante(i % 2 ? bytesAlAzar(azar) : mutar(i % 4 ? valido : validoConComas, azar), i);
        QString texto;
        const bool ilegible = !archivoTexto::leerTexto(bytes, &texto).isEmpty();
        const condicionesIniciales::lecturaCsv leido = condicionesIniciales::analizarCsv(texto, 2);
        const bool rechazado = ilegible || !leido.error.isEmpty();
        if (!rechazado) {
            ASSERT_EQ(leido.filas.size(), 14) << i;
            for (int r = 1; r < leido.filas.size(); ++r)
                ASSERT_TRUE(leido.filas[r].isEmpty() ||
                            condicionesIniciales::componenteDeRotulo(leido.filas[r][0]) == r - 1)
                    << i;
        }
        const QList<QStringList> filas = condicionesIniciales::leerTablaCsv(texto);
        int caracteres = 0;
        for (const QStringList& f : filas) {
            ASSERT_FALSE(f.isEmpty());
            for (const QString& campo : f)
                caracteres += campo.size();
        }
        ASSERT_LE(caracteres, texto.size()) << i;
        ASSERT_LE(filas.size(), texto.count(QLatin1Char('\n')) + 1) << i;
        if (!texto.contains(QLatin1Char('"'))) {
            ++sinComillas;
            ASSERT_EQ(filas, partirSinComillas(texto)) << i << " " << bytes.toHex().constData();
        }

        // Por el archivo y la ventana, una de cada siete (escribir miles de archivos solo mide
        // el disco).
        if (i % 7 != 0)
            continue;
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        modelo.setConstant(1.0);
        v.cargarCondicionesIniciales(&modelo);
        mensajeVisto aviso;
        {
            auto vigia =
                cuandoAparezca<QMessageBox>([&](QMessageBox* b) { aviso = cerrarMensaje(b); });
            v.importarArchivo(ruta);
        }
        const bool conAviso = !rechazado && !leido.aviso.isEmpty();
        ASSERT_EQ(aviso.visto, conAviso) << i << " " << aviso.texto.toStdString();
        ++(rechazado ? rechazados : (conAviso ? avisados : leidos));
        ASSERT_TRUE(v.statusBar()->currentMessage().startsWith(
            rechazado ? "No se leyó el archivo azar.csv. " : "Condiciones iniciales leídas."))
            << i;
        ASSERT_EQ(tabla->rowCount(), 13);
        ASSERT_EQ(tabla->columnCount(), 2);
        for (int r = 0; r < 13; ++r)
            for (int c = 0; c < 2; ++c) {
                const QString esperado = !rechazado && c + 1 < leido.filas[r + 1].size()
                                             ? leido.filas[r + 1][c + 1]
                                             : QStringLiteral("1");
                ASSERT_EQ(tabla->item(r, c)->text(), esperado) << i;
            }
        // "Actualizar" escribe la tabla entera o, con alguna celda no válida, nada y lo dice.
        mensajeVisto negativa;
        {
            auto vigia =
                cuandoAparezca<QMessageBox>([&](QMessageBox* b) { negativa = cerrarMensaje(b); });
            QTest::mouseClick(v.findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
        }
        ASSERT_TRUE(modelo.allFinite()) << i;
        ASSERT_LE(modelo.cwiseAbs().maxCoeff(), 1e6) << i;
        if (negativa.visto) {
            ASSERT_TRUE(
                negativa.texto.startsWith("No se han actualizado las condiciones iniciales: "
                                          "la celda "))
                << i;
            ASSERT_TRUE((modelo.array() == 1.0).all()) << i;
        } else {
            ++actualizados;
            for (int r = 0; r < 13; ++r)
                for (int c = 0; c < 2; ++c)
                    ASSERT_EQ(modelo(r, c + 1), tabla->item(r, c)->text().toDouble()) << i;
        }
    }
    EXPECT_GT(actualizados, 10);
    EXPECT_GT(sinComillas, 500); // la referencia se ha usado de verdad
    // Cada camino de la importación se ha recorrido de verdad.
    EXPECT_GT(rechazados, 10);
    EXPECT_GT(avisados, 10);
    EXPECT_GT(leidos, 10);
}

} // namespace
