// Ventana de configuración: valores tecleados o elegidos (fracciones, volúmenes, aireación,
// enlaces, recirculación, purga, decantador, línea de fangos, interruptores) y lo que
// "Actualizar" rechaza.
#include "ventana_configuracionEdicionApoyo.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <cmath>

namespace {

bool habilitado(QComboBox* c, int i) {
    return qobject_cast<QStandardItemModel*>(c->model())->item(i)->isEnabled();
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
    p.teclear(rendig, "1.01");
    EXPECT_EQ(rendig->styleSheet(), estiloRojo);
    EXPECT_EQ(p.m.rendig, 1.0) << "guarda el último valor admitido (1.0 al teclear 1.01)";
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
        {"purga mayor que el influente", "250", "300",
         "El caudal de efluente es -50.000 m3/día: el caudal a cabecera supera el que llega al "
         "decantador."},
        {"purga mayor que influente y recirculación", "100", "400",
         "El balance de caudales da un caudal negativo en el mezclador (-50.000 m3/día). "
         "Revise los caudales a cabecera y purgado."},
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
            // No bloquea "Actualizar".
            p.pulsar("actualizarButton");
            EXPECT_FALSE(p.v->isVisible());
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
