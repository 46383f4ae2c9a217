// Ventana de configuración: valores tecleados o elegidos (fracciones, volúmenes, aireación,
// enlaces, recirculación, purga, decantador, línea de fangos, interruptores) y lo que
// "Actualizar" rechaza.
#include "ventana_configuracionEdicionApoyo.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QStandardItemModel>
#include <QWheelEvent>
#include <cmath>
#include <vector>

namespace {

bool habilitado(QComboBox* c, int i) {
    return qobject_cast<QStandardItemModel*>(c->model())->item(i)->isEnabled();
}

// Nombre con que "Actualizar" se refiere a cada campo de la línea de fangos.
QString nombreCampo(const QString& caja) {
    if (caja == "fraccEsp_newBox")
        return "\"Fracc. Clarificado\"";
    if (caja == "rendEsp_newBox")
        return "el rendimiento del espesador (ηesp)";
    if (caja == "fraccDesh_newBox")
        return "\"Fracc. Escurrido\"";
    return "el rendimiento del deshidratador (ηdesh)";
}

const char* const mensajeFracciones = "Error en distribución de cuadales introducidos. Revise "
                                      "fracciones de caudal en color rojo para ajustarlos.";

} // namespace

TEST(edicionValores, fraccionExcesivaDeUnaZona) {
    ventanaEdicion p(plantaPorDefecto());
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    p.teclear(p.caja("enlacesTable", 1, 2), "0.6");
    EXPECT_EQ(p.m.tablaEnlaces(3, 2), 0.6);
    EXPECT_EQ(p.caja("enlacesTable", 1, 2)->styleSheet(), estiloRojo);
    EXPECT_EQ(p.caja("enlacesTable", 2, 2)->styleSheet(), estiloRojo);
    EXPECT_EQ(p.caja("enlacesTable", 0, 2)->styleSheet(), estiloNegro);
    p.pulsar("actualizarButton");
    EXPECT_EQ(p.mensaje(), QString(mensajeFracciones));
    EXPECT_EQ(actualizado.count(), 0);

    p.teclear(p.caja("enlacesTable", 1, 2), "0.5");
    EXPECT_EQ(p.caja("enlacesTable", 1, 2)->styleSheet(), estiloNegro);
    EXPECT_EQ(p.caja("enlacesTable", 2, 2)->styleSheet(), estiloNegro);
    p.pulsar("actualizarButton");
    EXPECT_EQ(actualizado.count(), 1);
    EXPECT_FALSE(p.v->isVisible());
}

TEST(edicionValores, fraccionesDeLineas) {
    ventanaEdicion p(plantaLineas({1, 1}));
    p.teclear(p.caja("lineaTable", 0, 0), "0.7");
    p.teclear(p.caja("lineaTable", 1, 0), "0.4");
    EXPECT_EQ(p.m.fclinea(1, 0), 0.4);
    EXPECT_EQ(p.m.tablaEnlaces(2, 2), 0.4);
    EXPECT_EQ(p.caja("lineaTable", 0, 0)->styleSheet(), estiloRojo);
    EXPECT_EQ(p.caja("lineaTable", 1, 0)->styleSheet(), estiloRojo);
    EXPECT_TRUE(accesoConfiguracion::errorFracciones(*p.v));
    p.teclear(p.caja("lineaTable", 1, 0), "0.3");
    EXPECT_EQ(p.caja("lineaTable", 0, 0)->styleSheet(), estiloNegro);
    EXPECT_EQ(p.caja("lineaTable", 1, 0)->styleSheet(), estiloNegro);
    EXPECT_FALSE(accesoConfiguracion::errorFracciones(*p.v));
    // El esquema ya muestra el caudal de cada línea.
    EXPECT_NEAR(p.m.caudales(1, 0), 0.7 * p.m.caudales(0, 0), 1e-15);
}

TEST(edicionValores, cambioDeOrigen) {
    // Zona 1 a zona 2 con 0.75: la zona 1 deja 0.25 libre.
    ventanaEdicion p(plantaPorDefecto());
    p.teclear(p.caja("enlacesTable", 0, 2), "0.75");
    // Enlace 2 (zona 2 al mezclador) pasa a salir de la zona 1: toma 0.25.
    p.elegir(p.combo("enlacesTable", 1, 0), 0);
    EXPECT_EQ(p.caja("enlacesTable", 1, 2)->text(), QString("0.25"));
    EXPECT_TRUE(mismaMatriz(p.m.tablaEnlaces.row(3), tablaDe({{2, 1, 0.25}})));
    QComboBox* destino = p.combo("enlacesTable", 1, 1);
    EXPECT_FALSE(habilitado(destino, 1)) << "el propio origen";
    EXPECT_TRUE(habilitado(destino, 2));

    // Enlace 1 pasa a salir de la zona 2, que ya reparte toda su salida salvo lo que sólo
    // deja al irse el enlace 2: toma 0.5, y su destino (zona 2) pasa a la siguiente entrada.
    p.elegir(p.combo("enlacesTable", 0, 0), 1);
    EXPECT_EQ(p.caja("enlacesTable", 0, 2)->text(), QString("0.5"));
    EXPECT_EQ(p.combo("enlacesTable", 0, 1)->currentText(), QString("Decant."));
    EXPECT_TRUE(mismaMatriz(p.m.tablaEnlaces.row(2), tablaDe({{3, 4, 0.5}})));

    // Enlace 3 (zona 2 al decantador) a la zona 1, que reparte ya toda su salida: toma 0.
    p.teclear(p.caja("enlacesTable", 1, 2), "1");
    p.elegir(p.combo("enlacesTable", 2, 0), 0);
    EXPECT_EQ(p.caja("enlacesTable", 2, 2)->text(), QString("0"));

    // Origen en el decantador, la última entrada, con destino el decantador: pasa a "Mezcl.".
    p.elegir(p.combo("enlacesTable", 0, 0), 2);
    EXPECT_EQ(p.combo("enlacesTable", 0, 1)->currentText(), QString("Mezcl."));
    EXPECT_EQ(p.m.tablaEnlaces(2, 1), 1);
    // Un enlace que sale del decantador crearía agua: "Actualizar" no lo acepta.
    p.pulsar("actualizarButton");
    EXPECT_TRUE(p.v->isVisible());
    EXPECT_EQ(p.mensaje(),
              QString("El enlace 1 sale del decantador, cuyo caudal sólo sale como efluente y "
                      "recirculación externa. Cambie su origen o elimínelo."));
}

TEST(edicionValores, destinoElegido) {
    ventanaEdicion p(plantaPorDefecto());
    const double antes = p.m.caudales(0, 0);
    // La recirculación interna de la zona 2 pasa del mezclador a la zona 1.
    p.elegir(p.combo("enlacesTable", 1, 1), 1);
    EXPECT_EQ(p.m.tablaEnlaces(3, 1), 2);
    EXPECT_NEAR(p.m.caudales(0, 0), antes - 0.5 * p.m.caudales(2, 0), 1e-15);
    EXPECT_NEAR(p.m.caudales(1, 0), p.m.caudales(0, 0) + 0.5 * p.m.caudales(2, 0), 1e-15);
}

TEST(edicionValores, volumenYAireacionEnElEsquema) {
    ventanaEdicion p(plantaPorDefecto());
    p.elegir(p.combo("zonaTable", 1, 2), 1);
    EXPECT_EQ(p.m.tipoCsg(2), 1);
    const QList<zona*>& zonas = accesoConfiguracion::zonas(*p.v);
    EXPECT_EQ(zonas[2]->getTexto(), QString("Zona 2\n128 m3\nkla 2 1/h"));
    p.teclear(p.caja("zonaTable", 1, 0), "1500");
    p.teclear(p.caja("zonaTable", 1, 1), "4.5");
    EXPECT_EQ(p.m.vol(2, 0), 1500);
    EXPECT_EQ(p.m.csg(2, 0), 4.5);
    EXPECT_EQ(zonas[2]->getTexto(), QString("Zona 2\n1.5e+03 m3\nkla 4.5 1/h"));
    // Un número que no cabe en un double no se guarda como infinito.
    p.teclear(p.caja("zonaTable", 0, 1), "1e400");
    EXPECT_TRUE(std::isfinite(p.m.csg(1, 0)));
}

TEST(edicionValores, recirculacionPurgaYRendimiento) {
    ventanaEdicion p(plantaPorDefecto());
    p.teclear(p.caja("recPrincTable", 0, 0), "500");
    EXPECT_EQ(p.m.qrec, 500.0 / 86400);
    p.teclear(p.caja("recPrincTable", 0, 1), "10");
    EXPECT_EQ(p.m.qpurg, 10.0 / 86400);
    // El efluente del esquema sigue al balance.
    EXPECT_EQ(accesoConfiguracion::etiqueta(*p.v)->toPlainText(),
              "Efluente: " + QString::number((p.m.caudales(3, 0) - p.m.qrec) * 86400, 'f', 3) +
                  " m3/día");

    QLineEdit* rendig = p.caja("recPrincTable", 0, 2);
    p.teclear(rendig, "1.0000005");
    EXPECT_EQ(rendig->styleSheet(), estiloNegro);
    EXPECT_EQ(p.m.rendig, 1.0000005);
    QTest::keyClick(rendig, Qt::Key_Return);
    p.teclear(rendig, "1.01");
    EXPECT_EQ(rendig->styleSheet(), estiloRojo);
    EXPECT_EQ(p.m.rendig, 1.0000005)
        << "guarda el último valor admitido, no el 1 a medio teclear de 1.01";
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    p.pulsar("actualizarButton");
    EXPECT_EQ(p.mensaje(), QString("rendig introducido mayor que 1."));
    EXPECT_EQ(actualizado.count(), 0);
}

TEST(edicionValores, purgaYRecirculacionQueDejanElBalanceSinSentido) {
    struct caso {
        const char* nombre;
        const char* qrec;
        const char* qpurg;
        const char* mensaje;
    };
    // Sin línea de fangos: el influente es 250 m3/día.
    const caso casos[] = {
        {"purga mayor que el influente", "400", "300",
         "El caudal de efluente es -50.000 m3/día: la purga saca de la planta 300.000 m3/día y "
         "el influente sólo aporta 250.000 m3/día. Reduzca el caudal purgado."},
        {"purga mayor que la extracción", "1.5", "5",
         "Caudal purgado (5.000 m3/día) mayor o igual que el caudal a cabecera (1.500 m3/día): "
         "la purga sale de lo que el decantador extrae por el fondo. Indique un caudal a "
         "cabecera mayor que el purgado."},
        {"purga mayor que influente y extracción", "100", "400",
         "Caudal purgado (400.000 m3/día) mayor o igual que el caudal a cabecera (100.000 "
         "m3/día): la purga sale de lo que el decantador extrae por el fondo. Indique un caudal "
         "a cabecera mayor que el purgado."},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaLineas({1});
        m.retFangos = false;
        ventanaEdicion p(std::move(m));
        p.teclear(p.caja("recPrincTable", 0, 0), c.qrec);
        p.teclear(p.caja("recPrincTable", 0, 1), c.qpurg);
        QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
        p.pulsar("actualizarButton");
        EXPECT_EQ(p.mensaje(), QString(c.mensaje));
        EXPECT_EQ(actualizado.count(), 0);
        EXPECT_TRUE(p.v->isVisible());
    }
}

TEST(edicionValores, lineaDeFangos) {
    struct caso {
        const char* caja;
        const char* texto;
        bool admitido;
    };
    // Fracciones estrictamente entre 0 y 1 y rendimientos por debajo de 1: los factores de
    // concentración y la sequedad dividen por ellos.
    const caso casos[] = {
        {"fraccEsp_newBox", "0.5", true},        {"fraccEsp_newBox", "0", false},
        {"fraccEsp_newBox", "1", false},         {"fraccEsp_newBox", "1.01", false},
        {"rendEsp_newBox", "0.9", true},         {"rendEsp_newBox", "1", false},
        {"rendEsp_newBox", "0", true},           {"fraccDesh_newBox", "0.9", true},
        {"fraccDesh_newBox", "0", false},        {"fraccDesh_newBox", "1", false},
        {"rendDesh_newBox", "0.5", true},        {"rendDesh_newBox", "1", false},
        {"rendDesh_newBox", "1.0000005", false},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(std::string(c.caja) + " " + c.texto);
        ventanaEdicion p(plantaPorDefecto());
        const modeloPlanta antes = plantaPorDefecto();
        QLineEdit* caja = p.w<QLineEdit>(c.caja);
        p.teclear(caja, c.texto);
        EXPECT_EQ(caja->styleSheet(), c.admitido ? estiloNegro : estiloRojo);
        EXPECT_TRUE(p.m.factorParticulados.allFinite());
        const double v = QString(c.texto).toDouble();
        const QString nombre = c.caja;
        if (!c.admitido) {
            // Queda guardado lo último admitido mientras se tecleaba.
            EXPECT_TRUE(p.m.fraccCaudalFangos(4, 0) > 0 && p.m.fraccCaudalFangos(4, 0) < 1);
            EXPECT_TRUE(p.m.fraccCaudalFangos(6, 0) > 0 && p.m.fraccCaudalFangos(6, 0) < 1);
            EXPECT_LT(p.m.rendFangos(4, 0), 1);
            EXPECT_LT(p.m.rendFangos(6, 0), 1);
            // El campo en rojo no muestra lo guardado: "Actualizar" lo rechaza y lo nombra.
            p.pulsar("actualizarButton");
            EXPECT_TRUE(p.v->isVisible());
            EXPECT_EQ(p.mensaje(), "Valor fuera de rango en " + nombreCampo(nombre) +
                                       ": el campo en rojo no se ha guardado. Corríjalo antes "
                                       "de actualizar.");
            continue;
        }
        if (nombre == "fraccEsp_newBox") {
            EXPECT_EQ(p.m.fraccCaudalFangos(4, 0), v);
            EXPECT_EQ(p.m.fraccCaudalFangos(5, 0), 1 - v);
            EXPECT_EQ(p.m.factorParticulados(4, 0), (1 - 0.96) / v);
            EXPECT_EQ(p.m.factorParticulados(5, 0), 0.96 / (1 - v));
            EXPECT_NEAR(p.m.caudales(4, 0), p.m.qpurg * v, 1e-18);
        } else if (nombre == "rendEsp_newBox") {
            EXPECT_EQ(p.m.rendFangos(4, 0), v);
            EXPECT_EQ(p.m.factorParticulados(4, 0), (1 - v) / 0.85);
            EXPECT_EQ(p.m.factorParticulados(5, 0), v / antes.fraccCaudalFangos(5, 0));
        } else if (nombre == "fraccDesh_newBox") {
            EXPECT_EQ(p.m.fraccCaudalFangos(6, 0), v);
            EXPECT_EQ(p.m.tablaEnlaces(7, 2), v);
            EXPECT_EQ(p.m.factorParticulados(6, 0), (1 - 0.96) / v);
        } else {
            EXPECT_EQ(p.m.rendFangos(6, 0), v);
            EXPECT_EQ(p.m.factorParticulados(6, 0), (1 - v) / 0.87333);
        }
    }
}

// Un campo en rojo de la línea de fangos apagada no se usa ni se puede corregir: no bloquea
// "Actualizar", y la próxima apertura muestra el valor guardado.
TEST(edicionValores, campoEnRojoDeLaLineaDeFangosApagada) {
    ventanaEdicion p(plantaPorDefecto());
    QLineEdit* caja = p.w<QLineEdit>("rendEsp_newBox");
    p.teclear(caja, "1.5");
    ASSERT_EQ(caja->styleSheet(), estiloRojo);
    p.marcar("retFangoscheckBox");
    ASSERT_FALSE(caja->isEnabled());
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    p.pulsar("actualizarButton");
    EXPECT_EQ(actualizado.count(), 1) << p.mensaje().toStdString();
    cargarModelo(*p.v, p.m);
    EXPECT_EQ(caja->text(), QString::number(p.m.rendFangos(4, 0), 'g', 7));
    EXPECT_EQ(caja->styleSheet(), estiloNegro);
}

TEST(edicionValores, densidadYSolidos) {
    ventanaEdicion p(plantaPorDefecto());
    p.teclear(p.w<QLineEdit>("rhoFangos_newBox"), "1050000");
    p.teclear(p.w<QLineEdit>("tsdq_newBox"), "0.8");
    EXPECT_EQ(p.m.rhoFangos, 1050000);
    EXPECT_EQ(p.m.tsdq, 0.8);
}

TEST(edicionValores, interruptores) {
    ventanaEdicion p(plantaPorDefecto());
    const char* fangos[] = {"rhoFangos_newBox", "tsdq_newBox",      "fraccEsp_newBox",
                            "rendEsp_newBox",   "fraccDesh_newBox", "rendDesh_newBox"};
    p.marcar("RecPrinccheckBox");
    EXPECT_FALSE(p.m.recPrinc);
    EXPECT_FALSE(p.m.retFangos);
    EXPECT_FALSE(p.tabla("recPrincTable")->isEnabled());
    EXPECT_FALSE(p.w<QCheckBox>("retFangoscheckBox")->isEnabled());
    EXPECT_TRUE(p.w<QCheckBox>("retFangoscheckBox")->isChecked());
    for (const char* c : fangos)
        EXPECT_FALSE(p.w<QLineEdit>(c)->isEnabled()) << c;
    // Sin recirculación el efluente es todo el caudal del decantador.
    EXPECT_EQ(p.m.caudalEfluente, p.m.caudales(3, 0));
    EXPECT_EQ(accesoConfiguracion::zonas(*p.v).size(), 4);

    p.marcar("RecPrinccheckBox");
    EXPECT_TRUE(p.m.recPrinc);
    EXPECT_TRUE(p.m.retFangos);
    for (const char* c : fangos)
        EXPECT_TRUE(p.w<QLineEdit>(c)->isEnabled()) << c;

    p.marcar("retFangoscheckBox");
    EXPECT_FALSE(p.m.retFangos);
    for (const char* c : fangos)
        EXPECT_FALSE(p.w<QLineEdit>(c)->isEnabled()) << c;
    p.marcar("RecPrinccheckBox");
    p.marcar("RecPrinccheckBox");
    EXPECT_TRUE(p.m.recPrinc);
    EXPECT_FALSE(p.m.retFangos) << "la casilla de fangos seguía sin marca";
    EXPECT_EQ(accesoConfiguracion::zonas(*p.v).size(), 4);
}

TEST(edicionValores, conInstantaneasLosValoresSiguenEditables) {
    ventanaEdicion p(plantaPorDefecto(), 3);
    p.teclear(p.caja("zonaTable", 0, 0), "95");
    p.teclear(p.caja("enlacesTable", 1, 2), "0.4");
    EXPECT_EQ(p.m.vol(1, 0), 95);
    EXPECT_EQ(p.m.tablaEnlaces(3, 2), 0.4);
}

// Una consigna de oxígeno o un kLa negativos no existen: el campo se pone en rojo, no se guarda
// y "Actualizar" lo rechaza nombrándolo hasta que se corrige.
TEST(edicionValores, aireacionNegativa) {
    for (const int modo : {0, 1}) {
        SCOPED_TRACE(modo == 0 ? "consigna de oxígeno" : "kLa");
        ventanaEdicion p(plantaPorDefecto());
        p.elegir(p.combo("zonaTable", 1, 2), modo);
        QLineEdit* valor = p.caja("zonaTable", 1, 1);
        p.teclear(valor, "-1");
        EXPECT_EQ(valor->styleSheet(), estiloRojo);
        // Ni el campo vacío ni "-" ni -1 son una aireación: queda el valor de antes.
        EXPECT_EQ(p.m.csg(2, 0), 2);
        EXPECT_EQ(accesoConfiguracion::zonas(*p.v)[2]->getTexto(),
                  modo == 0 ? QString("Zona 2\n128 m3\nSo 2 g/m3")
                            : QString("Zona 2\n128 m3\nkla 2 1/h"));
        QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
        p.pulsar("actualizarButton");
        EXPECT_EQ(actualizado.count(), 0);
        EXPECT_EQ(p.mensaje(),
                  QString("Valor fuera de rango en el valor de aireación de la Zona 2: "
                          "el campo en rojo no se ha guardado. Corríjalo antes de "
                          "actualizar."));
        p.teclear(valor, "3");
        EXPECT_EQ(valor->styleSheet(), estiloNegro);
        EXPECT_EQ(p.m.csg(2, 0), 3);
        p.pulsar("actualizarButton");
        EXPECT_EQ(actualizado.count(), 1);
    }
}

// Un reparto excesivo corregido cambiando el origen de un enlace: las fracciones de la unidad
// que el enlace deja vuelven a negro, y las de la nueva muestran su propio reparto.
TEST(edicionValores, laMarcaRojaSigueAlRepartoTrasUnCambioDeOrigen) {
    ventanaEdicion p(plantaPorDefecto());
    // Zona 2: 0.6 al mezclador y 0.5 al decantador.
    p.teclear(p.caja("enlacesTable", 1, 2), "0.6");
    EXPECT_EQ(p.caja("enlacesTable", 1, 2)->styleSheet(), estiloRojo);
    EXPECT_EQ(p.caja("enlacesTable", 2, 2)->styleSheet(), estiloRojo);
    // El enlace 2 pasa a salir de la zona 1, que ya lo reparte todo: toma 0.
    p.elegir(p.combo("enlacesTable", 1, 0), 0);
    EXPECT_EQ(p.caja("enlacesTable", 1, 2)->text(), QString("0"));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(p.caja("enlacesTable", k, 2)->styleSheet(), estiloNegro) << "enlace " << k + 1;
    EXPECT_FALSE(accesoConfiguracion::errorFracciones(*p.v));

    // Al revés: un enlace que lleva a la zona 2 la fracción que ya reparte la zona 1 la
    // excede; al devolverlo, la zona 2 vuelve a negro y la zona 1 sigue en negro.
    p.teclear(p.caja("enlacesTable", 1, 2), "0.6");
    EXPECT_EQ(p.caja("enlacesTable", 0, 2)->styleSheet(), estiloRojo);
    p.elegir(p.combo("enlacesTable", 1, 0), 1);
    EXPECT_EQ(p.caja("enlacesTable", 0, 2)->styleSheet(), estiloNegro);
    EXPECT_EQ(p.caja("enlacesTable", 1, 2)->text(), QString("0.5"));
    EXPECT_EQ(p.caja("enlacesTable", 1, 2)->styleSheet(), estiloNegro);
    EXPECT_EQ(p.caja("enlacesTable", 2, 2)->styleSheet(), estiloNegro);
    EXPECT_FALSE(accesoConfiguracion::errorFracciones(*p.v));
}

namespace {

// Un paso de la rueda del ratón hacia abajo sobre el centro del control, como lo entrega el
// sistema de ventanas (un evento espontáneo, que Qt propaga a los padres si nadie lo acepta).
void girarRueda(QWidget* w) {
    const QPointF centro = QRectF(w->rect()).center();
    QWheelEvent evento(centro, QPointF(w->mapToGlobal(centro.toPoint())), QPoint(), QPoint(0, -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&evento);
    qApp->notify(w, &evento);
    QApplication::processEvents();
}

} // namespace

// La rueda sobre una lista de las tablas sin el foco del teclado desplaza la tabla y no cambia
// la planta; con el foco cambia la lista, como cualquier lista.
TEST(edicionValores, laRuedaSoloCambiaUnaListaConElFoco) {
    std::vector<filaEnlace> serie;
    for (int z = 1; z < 30; ++z)
        serie.push_back({double(z + 1), double(z + 2), 1});
    ventanaEdicion p(plantaLineas({30}, serie));
    const struct {
        const char* tabla;
        int columna;
    } listas[] = {{"enlacesTable", 0}, {"enlacesTable", 1}, {"zonaTable", 2}};
    for (const auto& l : listas) {
        SCOPED_TRACE(std::string(l.tabla) + " " + std::to_string(l.columna));
        QTableWidget* tabla = p.tabla(l.tabla);
        tabla->scrollToTop();
        QApplication::processEvents();
        QScrollBar* barra = tabla->verticalScrollBar();
        ASSERT_GT(barra->maximum(), 0);
        QComboBox* lista = p.combo(l.tabla, 0, l.columna);
        const int indice = lista->currentIndex();
        const matriz tablaAntes = p.m.tablaEnlaces;
        const vectorEntero tipoAntes = p.m.tipoCsg;
        p.w<QPushButton>("actualizarButton")->setFocus();
        ASSERT_FALSE(lista->hasFocus());

        girarRueda(lista);
        EXPECT_EQ(lista->currentIndex(), indice);
        EXPECT_GT(barra->value(), 0) << "la tabla se desplaza";
        EXPECT_FALSE(lista->hasFocus()) << "la rueda no da el foco";
        EXPECT_TRUE(mismaMatriz(p.m.tablaEnlaces, tablaAntes));
        EXPECT_TRUE(mismaMatriz(p.m.tipoCsg, tipoAntes));

        tabla->scrollToTop();
        QApplication::setActiveWindow(p.v);
        lista->setFocus();
        ASSERT_TRUE(lista->hasFocus());
        girarRueda(lista);
        EXPECT_NE(lista->currentIndex(), indice);
        EXPECT_EQ(barra->value(), 0);
    }
}

// Un circuito que devuelve toda su salida deja el balance sin solución mientras se edita: el
// esquema no escribe "nan" ni "inf", sino un guion, y la barra de estado dice por qué. Un
// caudal enorme se escribe en una forma que cabe en su etiqueta.
TEST(edicionValores, elEsquemaNoMuestraCaudalesNoFinitos) {
    ventanaEdicion p(plantaPorDefecto());
    auto textosEsquema = [&p] {
        QStringList textos;
        for (QGraphicsItem* e : accesoConfiguracion::escena(*p.v)->items()) {
            if (auto* z = dynamic_cast<zona*>(e))
                for (const textoDibujo& t : z->componerFlechas().textos)
                    textos << t.texto;
            if (auto* l = dynamic_cast<enlace*>(e))
                for (const textoDibujo& t : l->componerDibujo().textos)
                    textos << t.texto;
            if (auto* t = dynamic_cast<QGraphicsTextItem*>(e))
                textos << t->toPlainText();
        }
        return textos;
    };
    const QRegularExpression noFinito("\\b(inf|nan)\\b", QRegularExpression::CaseInsensitiveOption);

    // La zona 2 devuelve al mezclador toda su salida (y aún manda 0.5 al decantador).
    p.teclear(p.caja("enlacesTable", 1, 2), "1");
    ASSERT_FALSE(p.m.caudales.allFinite());
    const QStringList textos = textosEsquema();
    EXPECT_TRUE(textos.filter(noFinito).isEmpty()) << textos.join(" | ").toStdString();
    EXPECT_FALSE(textos.filter("— m3/día").isEmpty()) << textos.join(" | ").toStdString();
    EXPECT_EQ(p.mensaje(), QString("Con el reparto actual el balance de caudales no tiene solución "
                                   "finita (un circuito de enlaces devuelve toda su salida o "
                                   "más): el esquema muestra esos caudales con un guion."));

    // Corregido, los números vuelven; un caudal a cabecera enorme se escribe con exponente.
    p.teclear(p.caja("enlacesTable", 1, 2), "0.5");
    p.teclear(p.caja("recPrincTable", 0, 0), "1000000000");
    EXPECT_TRUE(textosEsquema().filter(noFinito).isEmpty());
    EXPECT_TRUE(textosEsquema().contains("Recirculación externa\n1e9 m3/día"))
        << textosEsquema().join(" | ").toStdString();
}

// Cada caudal cabe en su etiqueta de 88 píxeles con " m3/día" detrás.
TEST(edicionValores, numerosDeCaudalEnElEsquema) {
    const struct {
        double caudal;
        const char* texto;
    } casos[] = {
        {250, "250.000"},    {-3.5, "-3.500"},     {-9999.9994, "-9999.999"},
        {10000, "10000"},    {152345.6, "152346"}, {-9999999.4, "-9999999"},
        {1e7, "1e7"},        {1.2345e9, "1.23e9"}, {-2.5e15, "-2.5e15"},
        {1e300, "1e300"},    {HUGE_VAL, "—"},      {-HUGE_VAL, "—"},
        {std::nan(""), "—"},
    };
    const QFontMetricsF letra(QApplication::font());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caudal);
        EXPECT_EQ(numeroCaudalEsquema(c.caudal), QString(c.texto));
        EXPECT_LE(letra.horizontalAdvance(numeroCaudalEsquema(c.caudal) + " m3/día"), 88);
    }
}
