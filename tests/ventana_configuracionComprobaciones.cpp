// Ventana de configuración: "Actualizar" rechaza lo que "Calcular" rechazaría, con el mismo
// mensaje en una línea; los rechazos por el efluente nombran su causa; un rendimiento del
// decantador en rojo que no se puede editar no bloquea; y al aceptar una planta de la que sale
// agua sin decantar, la ventana principal nombra cada unidad con su caudal.
#include "ventana_configuracionEdicionApoyo.h"

#include "programaASM1.h"
#include "ui_programaASM1.h"

#include "dialogosModales.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTextEdit>
#include <functional>

namespace {

// La ventana de configuración abierta desde la ventana principal, como la abre el usuario.
struct configuracionAbierta {
    programaASM1 w;
    ventanaEdicion p{static_cast<configuracionReac*>(nullptr)};

    configuracionAbierta() {
        QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
        QApplication::processEvents();
        p.v = w.configuracionVentana;
    }
    bool reactorActualizado() {
        return w.ui->textEdit->toPlainText().contains("Reactor Actualizado");
    }
};

// La ventana se muestra maximizada; su formulario mide 1166 píxeles de ancho, lo menos que
// ocupa en una pantalla de escritorio.
const int anchoFormulario = 1166;
// Lo que el estilo deja a cada lado del mensaje de la barra de estado.
const int margenBarra = 8;

// El mensaje de la barra de estado cabe entero en la ventana a su ancho de formulario.
void comprobarQueCabe(ventanaEdicion& p) {
    p.v->showNormal();
    p.v->resize(anchoFormulario, p.v->height());
    QApplication::processEvents();
    QStatusBar* barra = p.w<QStatusBar>("statusBar");
    const int ancho = QFontMetrics(barra->font()).horizontalAdvance(barra->currentMessage());
    EXPECT_LE(ancho, barra->width() - 2 * margenBarra) << barra->currentMessage().toStdString();
}

// Lo que la ventana principal haría con la planta editada si la aceptara, para preguntar al
// motor por ella.
modeloPlanta comoLaSimularia(const modeloPlanta& editada) {
    modeloPlanta m = editada;
    reconstruirNumeracion(m.nzonasLinea, m.nUnidades, m.primeraZonaLinea, m.tipoUnidad);
    m.historiaCaudales.back() = m.caudales;
    m.historiaQrec.back() = m.qrec;
    m.historiaQpurg.back() = m.qpurg;
    m.historiaFraccCaudalFangos.back() = m.fraccCaudalFangos;
    return m;
}

} // namespace

// Purga nula con la línea de fangos: "Actualizar" la rechaza con el mensaje del inicio de una
// ejecución (el salto de línea como un espacio), la ventana sigue abierta y la ventana principal
// no cambia; corregido el valor, se acepta. (Un volumen o una densidad del fango nulos ya no
// llegan al modelo: sus campos los rechazan nombrándose.)
TEST(comprobacionesActualizar, rechazaLoQueRechazaElCalculo) {
    struct caso {
        const char* nombre;
        std::function<QLineEdit*(ventanaEdicion&)> caja;
        const char* malo;
        const char* bueno;
        const char* mensaje;
    };
    const caso casos[] = {
        {"purga nula con la línea de fangos",
         [](ventanaEdicion& p) { return p.caja("recPrincTable", 0, 1); }, "0", "5",
         "No llega caudal al espesador. Revise los enlaces y los caudales de la configuración "
         "del reactor antes de calcular."},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        configuracionAbierta a;
        const modeloPlanta antes = a.w.modelo;
        ventanaEdicion& p = a.p;
        QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
        p.teclear(c.caja(p), c.malo);
        p.pulsar("actualizarButton");
        EXPECT_EQ(p.mensaje(), QString(c.mensaje));
        comprobarQueCabe(p);
        EXPECT_TRUE(p.v->isVisible());
        EXPECT_EQ(actualizado.count(), 0);
        EXPECT_FALSE(a.reactorActualizado());
        EXPECT_EQ(a.w.modelo.historiaQpurg, antes.historiaQpurg);
        EXPECT_TRUE(mismaMatriz(a.w.modelo.historiaCaudales.back(), antes.historiaCaudales.back()));

        // El mismo mensaje que da el motor al empezar a simular esa planta.
        const problemaSimulacion problema = comprobarHidraulica(comoLaSimularia(a.w.modelo));
        EXPECT_EQ(QString::fromStdString(textoProblema(problema)).replace('\n', ' '),
                  QString(c.mensaje));

        p.teclear(c.caja(p), c.bueno);
        p.pulsar("actualizarButton");
        EXPECT_FALSE(p.v->isVisible()) << p.mensaje().toStdString();
        EXPECT_EQ(actualizado.count(), 1);
        EXPECT_TRUE(a.reactorActualizado());
    }
}

// Un efluente 0 o negativo se rechaza nombrando lo que lo causa: la recirculación desactivada
// sin enlace al decantador o con la línea a fracción 0, un influente nulo, o agua que sale sin
// decantar de modo que al decantador llega menos que el caudal a cabecera.
TEST(comprobacionesActualizar, elRechazoDelEfluenteNombraSuCausa) {
    struct caso {
        const char* nombre;
        double influente; // m3/día
        std::function<void(ventanaEdicion&)> editar;
        const char* mensaje;
        std::function<modeloPlanta()> planta = [] { return plantaPorDefecto(); };
    };
    auto sinRecirculacion = [](ventanaEdicion& p) { p.marcar("RecPrinccheckBox"); };
    const caso casos[] = {
        {"sin recirculación y sin enlace al decantador", 250,
         [&](ventanaEdicion& p) {
             sinRecirculacion(p);
             ASSERT_EQ(p.combo("enlacesTable", 2, 1)->currentText(), QString("Decant."));
             p.seleccionarFila("enlacesTable", 2);
             p.pulsar("remEnlaceButton");
             ASSERT_EQ(p.filas("enlacesTable"), 2);
         },
         "El caudal de efluente es 0.000 m3/día: sale agua sin decantar por la zona 2 (250.000 "
         "m3/día); no llega agua al decantador."},
        {"sin recirculación y línea a fracción 0", 250,
         [&](ventanaEdicion& p) {
             sinRecirculacion(p);
             p.teclear(p.caja("lineaTable", 0, 0), "0");
         },
         "El caudal de efluente es 0.000 m3/día: sale agua sin decantar por el mezclador "
         "(250.000 m3/día); no llega agua al decantador."},
        {"influente nulo", 0, [](ventanaEdicion&) {},
         "El caudal influente es 0.000 m3/día: no entra agua en la planta y no hay efluente. "
         "Indique un caudal mayor que 0 en la ventana \"Influente\"."},
        {"influente nulo sin recirculación", 0, sinRecirculacion,
         "El caudal influente es 0.000 m3/día: no entra agua en la planta y no hay efluente. "
         "Indique un caudal mayor que 0 en la ventana \"Influente\"."},
        {"la zona 2 deja salir un cuarto", 250,
         [](ventanaEdicion& p) { p.teclear(p.caja("enlacesTable", 2, 2), "0.25"); },
         "El caudal de efluente es -0.048 m3/día: sale agua sin decantar por la zona 2 (249.952 "
         "m3/día); al decantador llegan 249.952 m3/día, no más que el caudal a cabecera "
         "(250.000 m3/día)."},
        // Tres líneas de una zona: el mezclador deja salir una décima parte y cada zona casi
        // toda su salida. Es el mensaje más largo de esta ventana.
        {"una planta grande que vierte por todas partes", 38000,
         [](ventanaEdicion& p) {
             for (int k = 0; k < 3; ++k)
                 p.teclear(p.caja("lineaTable", k, 0), "0.3");
             for (int k = 0; k < 3; ++k)
                 p.teclear(p.caja("enlacesTable", k, 2), "0.001");
         },
         "El caudal de efluente es -215.575 m3/día: sale agua sin decantar por el mezclador "
         "(3824.990 m3/día) y 3 unidades más (34390.490 m3/día); al decantador llegan 34.425 "
         "m3/día, no más que el caudal a cabecera (250.000 m3/día).",
         [] {
             modeloPlanta m = plantaLineas({1, 1, 1});
             balanceCaudalesConfiguracion(m);
             anotarHistoriasEntrada(m);
             return m;
         }},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = c.planta();
        m.qtrat = c.influente / 86400;
        ventanaEdicion p(std::move(m));
        c.editar(p);
        QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
        p.pulsar("actualizarButton");
        EXPECT_EQ(p.mensaje(), QString(c.mensaje));
        comprobarQueCabe(p);
        EXPECT_EQ(actualizado.count(), 0);
        EXPECT_TRUE(p.v->isVisible());
    }
}

// "Rendimiento Decantador" en rojo bloquea "Actualizar" mientras se puede corregir; con la
// recirculación externa desactivada la caja queda deshabilitada y vuelve a mostrar, en negro, el
// último rendimiento admitido, el que se usa al volver a activarla y con el que se acepta la
// planta. El 1 a medio teclear de "1.01" no es un rendimiento admitido: lo es el de antes.
TEST(comprobacionesActualizar, rendimientoEnRojoDeshabilitadoNoBloquea) {
    ventanaEdicion p(plantaPorDefecto());
    QLineEdit* rendig = p.caja("recPrincTable", 0, 2);
    p.teclear(rendig, "1.01");
    ASSERT_EQ(rendig->styleSheet(), estiloRojo);
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    p.pulsar("actualizarButton");
    EXPECT_EQ(p.mensaje(), QString("rendig introducido mayor que 1."));
    EXPECT_EQ(actualizado.count(), 0);

    p.marcar("RecPrinccheckBox");
    EXPECT_FALSE(rendig->isEnabled());
    EXPECT_EQ(rendig->text(), QString("0.995"));
    EXPECT_EQ(rendig->styleSheet(), estiloNegro);
    p.marcar("RecPrinccheckBox");
    EXPECT_TRUE(rendig->isEnabled());
    EXPECT_EQ(rendig->text(), QString("0.995"));
    EXPECT_EQ(rendig->styleSheet(), estiloNegro);

    p.marcar("RecPrinccheckBox");
    EXPECT_FALSE(p.m.recPrinc);
    p.pulsar("actualizarButton");
    EXPECT_EQ(actualizado.count(), 1) << p.mensaje().toStdString();
    EXPECT_FALSE(p.v->isVisible());
    EXPECT_EQ(p.m.rendig, 0.995);
}

// Al aceptar una planta de la que sale agua sin decantar, la barra de estado de la ventana
// principal nombra cada unidad con su caudal (en m3/día, como el esquema); una planta cuyo
// agua sale toda por el decantador no deja aviso.
TEST(comprobacionesActualizar, aguaQueSaleSinDecantarSeNombraAlAceptar) {
    struct caso {
        const char* nombre;
        const char* fraccionLinea;
        const char* fraccionDecantador; // de la zona 2
        const char* aviso;
        const char* fraccionZona1 = "1"; // de la zona 1 a la 2
        // Lo que el cuadro de mensajes añade: cada unidad nombrada (vacío: como el aviso).
        const char* lista = "";
    };
    const caso casos[] = {
        {"todo al decantador", "1", "0.5", ""},
        // Q0 = 250 + 245 + 4.25 + 0.87333 · 0.75 + 0.5 · Q2 y Q2 = Q0 = 999.81 m3/día.
        {"la zona 2 deja salir 0.05", "1", "0.45",
         "Planta aceptada. Sale agua sin decantar, con la composición de su unidad, por la zona "
         "2 (49.990 m3/día)."},
        // Q0 · 0.55 = 499.905 y Q2 = 0.9 · Q0.
        {"el mezclador y la zona 2", "0.9", "0.45",
         "Planta aceptada. Sale agua sin decantar, con la composición de su unidad, por el "
         "mezclador (90.892 m3/día) y la zona 2 (40.901 m3/día)."},
        // Con tres unidades la barra de estado nombra la primera y suma las demás; el cuadro
        // de mensajes las nombra todas.
        {"el mezclador y las dos zonas", "0.9", "0.45",
         "Planta aceptada. Sale agua sin decantar, con la composición de su unidad, por el "
         "mezclador (84.018 m3/día) y 2 unidades más (109.643 m3/día).",
         "0.9",
         "Planta aceptada. Sale agua sin decantar, con la composición de su unidad, por el "
         "mezclador (84.018 m3/día), la zona 1 (75.616 m3/día) y la zona 2 (34.027 m3/día)."},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        configuracionAbierta a;
        ventanaEdicion& p = a.p;
        a.w.ui->statusBar->showMessage("anterior");
        p.teclear(p.caja("lineaTable", 0, 0), c.fraccionLinea);
        p.teclear(p.caja("enlacesTable", 0, 2), c.fraccionZona1);
        p.teclear(p.caja("enlacesTable", 2, 2), c.fraccionDecantador);
        const QString antes = a.w.ui->textEdit->toPlainText();
        p.pulsar("actualizarButton");
        ASSERT_FALSE(p.v->isVisible()) << p.mensaje().toStdString();
        EXPECT_TRUE(a.reactorActualizado());
        EXPECT_EQ(a.w.ui->statusBar->currentMessage(), QString(c.aviso));
        const QString lista = *c.lista ? c.lista : c.aviso;
        const QString mensajes = a.w.ui->textEdit->toPlainText();
        if (!lista.isEmpty()) {
            EXPECT_TRUE(mensajes.endsWith(lista + "\n")) << mensajes.toStdString();
        }
        EXPECT_EQ(mensajes.count("Sale agua sin decantar") - antes.count("Sale agua sin decantar"),
                  lista.isEmpty() ? 0 : 1);
        // Cabe en la ventana principal a su tamaño de formulario.
        a.w.show();
        QApplication::processEvents();
        const int ancho = QFontMetrics(a.w.ui->statusBar->font()).horizontalAdvance(c.aviso);
        EXPECT_LE(ancho, a.w.ui->statusBar->width() - 2 * margenBarra) << a.w.width();
    }
}

// Una línea sin zonas que recibe agua la lleva sin tratar al decantador, y una zona a la que no
// llega agua no trata nada. La planta se acepta, y la barra de estado de la ventana principal y
// su cuadro de mensajes nombran cada línea con su caudal y cada zona; una planta sin nada de eso
// no deja aviso. Las plantas se dibujan con los botones, desde la de por defecto.
TEST(comprobacionesActualizar, lineasSinZonasYZonasSinCaudalSeNombranAlAceptar) {
    struct caso {
        const char* nombre;
        std::function<void(ventanaEdicion&)> editar;
        const char* aviso;
        // Lo que el cuadro de mensajes añade (vacío: como el aviso).
        const char* lista = "";
    };
    auto lineaNueva = [](ventanaEdicion& p, int lineas) {
        for (int k = 0; k < lineas; ++k)
            p.pulsar("addLineaButton");
    };
    auto zonaEn = [](ventanaEdicion& p, int linea) {
        p.elegir(p.w<QComboBox>("addZonacomboBox"), linea);
        p.pulsar("addZonaButton");
    };
    auto fracciones = [](ventanaEdicion& p, std::vector<const char*> f) {
        for (size_t k = 0; k < f.size(); ++k)
            p.teclear(p.caja("lineaTable", static_cast<int>(k), 0), f[k]);
    };
    const caso casos[] = {
        {"planta por defecto", [](ventanaEdicion&) {}, ""},
        // Mitad del caudal del mezclador a cada línea: Q0 = 250 + 245 + 4.905 + 0.5 · 0.5 · Q0,
        // Q0 = 666.54 m3/día, y la línea 2 lleva la mitad.
        {"reparto uniforme con una línea vacía",
         [&](ventanaEdicion& p) {
             lineaNueva(p, 1);
             p.pulsar("duniformepushButton");
         },
         "Planta aceptada. La línea 2, sin zonas, lleva 333.270 m3/día sin tratar al "
         "decantador."},
        // Q0 = 499.905 / (1 - 0.5 · 0.6) = 714.15 m3/día; la línea 2 lleva el 10 %.
        {"tres líneas con la segunda vacía",
         [&](ventanaEdicion& p) {
             lineaNueva(p, 2);
             zonaEn(p, 2);
             fracciones(p, {"0.6", "0.1", "0.3"});
         },
         "Planta aceptada. La línea 2, sin zonas, lleva 71.415 m3/día sin tratar al "
         "decantador."},
        // 5e-7 del caudal del mezclador son 0.0003 m3/día: el esquema escribe 0.000, como en una
        // zona que no recibe caudal. No se nombra como agua sin tratar.
        {"una fracción diminuta a una línea vacía",
         [&](ventanaEdicion& p) {
             lineaNueva(p, 1);
             fracciones(p, {"0.9999995", "0.0000005"});
         },
         ""},
        {"zona en una línea nueva sin caudal",
         [&](ventanaEdicion& p) {
             lineaNueva(p, 1);
             zonaEn(p, 1);
         },
         "Planta aceptada. La zona 3 no recibe caudal."},
        // Q0 = 499.905 / (1 - 0.5 · 0.9) = 908.918 m3/día.
        {"una línea vacía y una zona sin caudal",
         [&](ventanaEdicion& p) {
             lineaNueva(p, 2);
             zonaEn(p, 2);
             fracciones(p, {"0.9", "0.1", "0"});
         },
         "Planta aceptada. La línea 2, sin zonas, lleva 90.892 m3/día sin tratar al "
         "decantador. La zona 3 no recibe caudal."},
        // Un tercio a cada línea: Q0 = 499.905 / (1 - 0.5 · 0.33333333) = 599.886 m3/día.
        {"dos líneas vacías",
         [&](ventanaEdicion& p) {
             lineaNueva(p, 2);
             p.pulsar("duniformepushButton");
         },
         "Planta aceptada. Las líneas sin zonas llevan su agua sin tratar al decantador: la "
         "línea 2 (199.962 m3/día) y la línea 3 (199.962 m3/día)."},
        // Todo a la vez no cabe en la barra de estado: se cuenta, y el cuadro de mensajes nombra
        // cada unidad, línea y zona.
        {"de todo",
         [&](ventanaEdicion& p) {
             lineaNueva(p, 4);
             zonaEn(p, 3);
             zonaEn(p, 4);
             fracciones(p, {"0.5", "0.2", "0.2", "0", "0"});
             p.teclear(p.caja("enlacesTable", 2, 2), "0.45");
         },
         // Q0 = 499.905 / (1 - 0.5 · 0.5) = 666.54 m3/día: el mezclador deja salir el 10 %, la
         // zona 2 el 5 % de la mitad y cada línea vacía lleva el 20 %.
         "Planta aceptada. Sale agua sin decantar por 2 unidades (83.317 m3/día). 2 líneas sin "
         "zonas llevan 266.616 m3/día sin tratar al decantador. 2 zonas no reciben caudal.",
         "Planta aceptada. Sale agua sin decantar, con la composición de su unidad, por el "
         "mezclador (66.654 m3/día) y la zona 2 (16.663 m3/día). Las líneas sin zonas llevan su "
         "agua sin tratar al decantador: la línea 2 (133.308 m3/día) y la línea 3 (133.308 "
         "m3/día). La zona 3 no recibe caudal, ni la zona 4."},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        configuracionAbierta a;
        ventanaEdicion& p = a.p;
        a.w.ui->statusBar->showMessage("anterior");
        c.editar(p);
        const QString antes = a.w.ui->textEdit->toPlainText();
        p.pulsar("actualizarButton");
        ASSERT_FALSE(p.v->isVisible()) << p.mensaje().toStdString();
        EXPECT_TRUE(a.reactorActualizado());
        EXPECT_EQ(a.w.ui->statusBar->currentMessage(), QString(c.aviso));
        const QString lista = *c.lista ? c.lista : c.aviso;
        const QString mensajes = a.w.ui->textEdit->toPlainText();
        EXPECT_EQ(mensajes.count("Planta aceptada") - antes.count("Planta aceptada"),
                  lista.isEmpty() ? 0 : 1);
        if (!lista.isEmpty()) {
            EXPECT_TRUE(mensajes.endsWith(lista + "\n")) << mensajes.toStdString();
        }
        // Cabe en la ventana principal a su ancho mínimo.
        a.w.show();
        a.w.resize(a.w.minimumWidth(), a.w.height());
        QApplication::processEvents();
        const int ancho = QFontMetrics(a.w.ui->statusBar->font())
                              .horizontalAdvance(a.w.ui->statusBar->currentMessage());
        EXPECT_LE(ancho, a.w.ui->statusBar->width() - 2 * margenBarra) << a.w.width();
    }
}

// En una planta grande (números de zona de dos cifras, caudales de miles de m3/día) el aviso de
// una salida, una línea vacía y una zona sin caudal cabe en la barra de estado de la ventana
// principal a su ancho mínimo: la forma corta calla la composición del agua que sale, que el
// cuadro de mensajes sigue dando.
TEST(comprobacionesActualizar, elAvisoDeUnaPlantaGrandeCabeEnLaBarra) {
    programaASM1 w;
    cuandoHayaModal([](QWidget* d) {
        QLineEdit* caudal = d->findChild<QLineEdit*>("qtrat_newBox");
        caudal->selectAll();
        QTest::keyClicks(caudal, "15000");
        QTest::mouseClick(d->findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
    });
    QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    QApplication::processEvents();
    ventanaEdicion p(w.configuracionVentana);
    for (int i = 0; i < 10; ++i)
        p.pulsar("addZonaButton");
    p.pulsar("addLineaButton");
    p.pulsar("addLineaButton");
    p.elegir(p.w<QComboBox>("addZonacomboBox"), 2);
    p.pulsar("addZonaButton");
    p.teclear(p.caja("lineaTable", 0, 0), "0.45");
    p.teclear(p.caja("lineaTable", 1, 0), "0.5");
    p.teclear(p.caja("lineaTable", 2, 0), "0");
    p.pulsar("actualizarButton");
    ASSERT_FALSE(p.v->isVisible()) << p.mensaje().toStdString();
    // La zona 2 devuelve la mitad de lo suyo (0.45 · Q0) al mezclador:
    // Q0 = (15000 + 245 + 4.905) / (1 - 0.225) = 19677.297 m3/día; el mezclador deja salir el
    // 5 % y la línea 2 lleva la mitad.
    EXPECT_EQ(w.ui->statusBar->currentMessage(),
              QString("Planta aceptada. Sale agua sin decantar por el mezclador (983.865 "
                      "m3/día). La línea 2, sin zonas, lleva 9838.648 m3/día sin tratar al "
                      "decantador. La zona 13 no recibe caudal."));
    EXPECT_TRUE(w.ui->textEdit->toPlainText().endsWith(
        "Planta aceptada. Sale agua sin decantar, con la composición de su unidad, por el "
        "mezclador (983.865 m3/día). La línea 2, sin zonas, lleva 9838.648 m3/día sin tratar al "
        "decantador. La zona 13 no recibe caudal.\n"))
        << w.ui->textEdit->toPlainText().toStdString();
    w.show();
    w.resize(w.minimumWidth(), w.height());
    QApplication::processEvents();
    const int ancho =
        QFontMetrics(w.ui->statusBar->font()).horizontalAdvance(w.ui->statusBar->currentMessage());
    EXPECT_LE(ancho, w.ui->statusBar->width() - 2 * margenBarra) << w.width();
}
