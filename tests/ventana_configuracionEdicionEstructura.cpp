// Ventana de configuración: añadir y quitar líneas, zonas y enlaces y repartir el caudal entre
// las líneas, con los botones de la ventana.
#include "ventana_configuracionEdicionApoyo.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <functional>

TEST(edicionEstructura, anadirZonaALaPlantaPorDefecto) {
    ventanaEdicion p(plantaPorDefecto());
    const double efluenteAntes = p.m.caudalEfluente;
    ASSERT_GT(efluenteAntes, 0);
    p.pulsar("addZonaButton");
    EXPECT_EQ(p.mensaje(), QString("Zona 3 añadida en línea 1."));
    EXPECT_EQ(p.m.nUnidades, 8);
    EXPECT_TRUE(mismaMatriz(p.m.tablaEnlaces, tablaDe({{0, 1, 1},
                                                       {1, 2, 1},
                                                       {2, 3, 1},
                                                       {3, 4, 0.5},
                                                       {3, 1, 0.5},
                                                       {4, 5, 1},
                                                       {6, 1, 1},
                                                       {7, 8, 1},
                                                       {8, 1, 0.87333}})));
    EXPECT_EQ(p.m.vol(3, 0), 30);
    EXPECT_EQ(p.m.csg(3, 0), 0);
    EXPECT_EQ(p.m.tipoCsg(3), 0);
    EXPECT_EQ(p.m.historiaSequedad.front().rows(), 8);
    // Las tablas muestran la zona nueva y sus enlaces.
    ASSERT_EQ(p.filas("zonaTable"), 3);
    EXPECT_EQ(p.caja("zonaTable", 2, 0)->text(), QString("30"));
    EXPECT_EQ(p.caja("zonaTable", 2, 0)->objectName(), QString("voledit3"));
    EXPECT_EQ(p.caja("lineaTable", 0, 1)->text(), QString("3"));
    ASSERT_EQ(p.filas("enlacesTable"), 4);
    EXPECT_EQ(p.combo("enlacesTable", 3, 0)->currentText(), QString("Zona 3"));
    EXPECT_EQ(p.combo("enlacesTable", 3, 1)->currentText(), QString("Decant."));
    // El esquema de la ventana tiene la zona nueva con su texto.
    const QList<zona*>& zonas = accesoConfiguracion::zonas(*p.v);
    ASSERT_EQ(zonas.size(), 7);
    EXPECT_EQ(zonas[3]->getTexto(), QString("Zona 3\n30 m3\nSo 0 g/m3"));
    EXPECT_EQ(p.m.caudales.rows(), 8);
    // La zona nueva lleva toda su salida al decantador: nada sale de la planta en ella, el
    // efluente es el de antes y "Actualizar" acepta la planta tal como está.
    EXPECT_EQ(zonas[3]->getFraccionSalida(), 0);
    EXPECT_EQ(p.caja("enlacesTable", 3, 2)->text(), QString("1"));
    EXPECT_NEAR(p.m.caudalEfluente, efluenteAntes, 1e-15);
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    p.pulsar("actualizarButton");
    EXPECT_EQ(actualizado.count(), 1) << p.mensaje().toStdString();
}

TEST(edicionEstructura, lineaNuevaYZonaEnElla) {
    ventanaEdicion p(plantaPorDefecto());
    p.pulsar("addLineaButton");
    EXPECT_EQ(p.mensaje(), QString("Línea 2 añadida."));
    EXPECT_EQ(p.m.nLineas, 2);
    EXPECT_TRUE(mismaMatriz(p.m.fclinea, (matriz(2, 1) << 1, 0).finished()));
    EXPECT_TRUE(
        mismaMatriz(p.m.tablaEnlaces.topRows(3), tablaDe({{0, 1, 1}, {1, 2, 1}, {1, 4, 0}})));
    EXPECT_EQ(p.caja("lineaTable", 1, 0)->text(), QString("0"));
    QComboBox* lineaZona = p.w<QComboBox>("addZonacomboBox");
    EXPECT_EQ(lineaZona->count(), 2);

    p.elegir(lineaZona, 1);
    p.pulsar("addZonaButton");
    EXPECT_EQ(p.mensaje(), QString("Zona 3 añadida en línea 2."));
    // La línea alimenta la zona nueva, la zona 2 conserva su enlace al decantador y la zona
    // nueva lleva al decantador toda su salida.
    EXPECT_TRUE(mismaMatriz(p.m.tablaEnlaces, tablaDe({{0, 1, 1},
                                                       {1, 2, 1},
                                                       {1, 4, 0},
                                                       {2, 3, 1},
                                                       {3, 1, 0.5},
                                                       {3, 5, 0.5},
                                                       {4, 5, 1},
                                                       {6, 1, 1},
                                                       {7, 8, 1},
                                                       {8, 1, 0.87333}})));
    EXPECT_EQ(p.caja("zonaTable", 2, 3)->text(), QString("2")) << "línea de la zona 3";
}

TEST(edicionEstructura, quitarZonas) {
    // Una línea de tres zonas en serie y una segunda línea de una zona.
    ventanaEdicion p(plantaLineas({3, 1}, {{2, 3, 1}, {3, 4, 1}}));
    // Quitar la primera zona de la línea 1: la línea alimenta la siguiente.
    p.seleccionarFila("zonaTable", 0);
    p.pulsar("remZonaButton");
    EXPECT_EQ(p.mensaje(), QString("Zona 1 (en línea 1) eliminada."));
    EXPECT_EQ(p.m.nUnidades, 8);
    EXPECT_TRUE(mismaMatriz(p.m.tablaEnlaces, tablaDe({{0, 1, 1},
                                                       {1, 2, 0.5},
                                                       {1, 4, 0.5},
                                                       {2, 3, 1},
                                                       {3, 5, 1},
                                                       {4, 5, 1},
                                                       {6, 1, 1},
                                                       {7, 8, 1},
                                                       {8, 1, 0.87333}})));
    EXPECT_EQ(p.filas("zonaTable"), 3);

    // La zona 3 es la única de la línea 2: se quita su línea, aunque la elegida en la tabla de
    // líneas sea la 1.
    p.seleccionarFila("lineaTable", 0);
    p.seleccionarFila("zonaTable", 2);
    p.pulsar("remZonaButton");
    EXPECT_EQ(p.mensaje(), QString("Línea 2 eliminada."));
    EXPECT_EQ(p.m.nLineas, 1);
    EXPECT_EQ(p.m.nUnidades, 7);
    // La línea 1 se lleva también la mitad del caudal que iba a la 2.
    EXPECT_TRUE(mismaMatriz(
        p.m.tablaEnlaces,
        tablaDe(
            {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {5, 1, 1}, {6, 7, 1}, {7, 1, 0.87333}})));

    // Con una sola línea de varias zonas no se quita la línea.
    p.pulsar("remLineaButton");
    EXPECT_EQ(p.mensaje(), QString("Sólo hay una línea. No se puede eliminar."));
    EXPECT_EQ(p.m.nUnidades, 7);
}

// Planta por defecto: "Eliminar zona" en la zona 2, "Añadir línea", "en Línea 2", tres veces
// "Añadir zona" y "Eliminar zona" en la zona 1, la única de la línea 1. Se va la línea 1 con
// su zona, sea cual sea la línea elegida en la tabla de líneas, y la línea 2 queda entera.
TEST(edicionEstructura, quitarLaUnicaZonaDeUnaLineaQuitaSuLinea) {
    for (const int elegida : {-1, 0, 1}) {
        SCOPED_TRACE(elegida);
        ventanaEdicion p(plantaPorDefecto());
        p.seleccionarFila("zonaTable", 1);
        p.pulsar("remZonaButton");
        EXPECT_EQ(p.mensaje(), QString("Zona 2 (en línea 1) eliminada."));
        p.pulsar("addLineaButton");
        p.elegir(p.w<QComboBox>("addZonacomboBox"), 1);
        for (int k = 0; k < 3; ++k)
            p.pulsar("addZonaButton");
        EXPECT_EQ(p.mensaje(), QString("Zona 4 añadida en línea 2."));
        ASSERT_EQ(p.filas("zonaTable"), 4);
        if (elegida >= 0)
            p.seleccionarFila("lineaTable", elegida);
        p.seleccionarFila("zonaTable", 0);
        p.pulsar("remZonaButton");
        EXPECT_EQ(p.mensaje(), QString("Línea 1 eliminada."));
        EXPECT_EQ(p.m.nLineas, 1);
        EXPECT_TRUE(mismaMatriz(p.m.nzonasLinea, (matriz(1, 1) << 3).finished()));
        EXPECT_EQ(p.m.nUnidades, 8);
        // La línea que queda es la que tenía las tres zonas en serie, hasta el decantador, y
        // recibe ahora todo el caudal que iba a la línea 1.
        EXPECT_TRUE(mismaMatriz(p.m.tablaEnlaces, tablaDe({{0, 1, 1},
                                                           {1, 2, 1},
                                                           {2, 3, 1},
                                                           {3, 4, 1},
                                                           {4, 5, 1},
                                                           {6, 1, 1},
                                                           {7, 8, 1},
                                                           {8, 1, 0.87333}})))
            << p.m.tablaEnlaces;
        ASSERT_EQ(p.filas("zonaTable"), 3);
        EXPECT_EQ(p.caja("zonaTable", 0, 0)->text(), QString("30"));
        EXPECT_EQ(p.filas("lineaTable"), 1);
        EXPECT_EQ(p.w<QComboBox>("addZonacomboBox")->count(), 1);
    }
}

TEST(edicionEstructura, unaSolaLineaDeUnaZonaNoSeQuita) {
    ventanaEdicion p(plantaLineas({1}));
    const matriz tabla = p.m.tablaEnlaces;
    p.pulsar("remZonaButton");
    EXPECT_EQ(p.mensaje(), QString("Sólo hay una línea con una zona. No se puede eliminar."));
    p.pulsar("remLineaButton");
    EXPECT_EQ(p.mensaje(), QString("Sólo hay una línea con una zona. No se puede eliminar."));
    EXPECT_TRUE(mismaMatriz(p.m.tablaEnlaces, tabla));
    EXPECT_EQ(p.m.nUnidades, 6);
}

TEST(edicionEstructura, quitarLaPrimeraDeTresLineas) {
    ventanaEdicion p(plantaLineas({2, 1, 1}, {{2, 3, 1}}));
    p.seleccionarFila("lineaTable", 0);
    p.pulsar("remLineaButton");
    EXPECT_EQ(p.mensaje(), QString("Línea 1 eliminada."));
    EXPECT_EQ(p.m.nLineas, 2);
    EXPECT_EQ(p.m.nUnidades, 7);
    EXPECT_TRUE(mismaMatriz(p.m.nzonasLinea, (matriz(2, 1) << 1, 1).finished()));
    EXPECT_TRUE(mismaMatriz(p.m.tablaEnlaces.topRows(5),
                            tablaDe({{0, 1, 1}, {1, 2, 0.5}, {1, 3, 0.5}, {2, 4, 1}, {3, 4, 1}})));
    EXPECT_EQ(p.filas("lineaTable"), 2);
    EXPECT_EQ(p.w<QComboBox>("addZonacomboBox")->count(), 2);
    // Las líneas restantes se reparten la parte de la que se fue: el distribuidor no deja
    // salir nada y "Actualizar" acepta la planta.
    EXPECT_EQ(p.caja("lineaTable", 0, 0)->text(), QString("0.5"));
    EXPECT_NEAR(p.m.fraccionSalida(0, 0), 0, 1e-15);
    EXPECT_NEAR(accesoConfiguracion::zonas(*p.v)[0]->getFraccionSalida(), 0, 1e-15);
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    p.pulsar("actualizarButton");
    EXPECT_EQ(actualizado.count(), 1) << p.mensaje().toStdString();
    EXPECT_FALSE(p.v->isVisible());
}

TEST(edicionEstructura, distribucionUniforme) {
    ventanaEdicion p(plantaLineas({1, 1, 1}));
    p.teclear(p.caja("lineaTable", 0, 0), "0.9");
    EXPECT_EQ(p.caja("lineaTable", 0, 0)->styleSheet(), estiloRojo);
    p.pulsar("duniformepushButton");
    EXPECT_EQ(p.mensaje(), QString("Caudales uniformemente distribuidos por líneas."));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(p.caja("lineaTable", k, 0)->text(), QString("0.33333333"));
        EXPECT_EQ(p.caja("lineaTable", k, 0)->styleSheet(), estiloNegro);
        EXPECT_EQ(p.m.fclinea(k, 0), 0.33333333);
        EXPECT_EQ(p.m.tablaEnlaces(k + 1, 2), 0.33333333);
    }
    EXPECT_FALSE(accesoConfiguracion::errorFracciones(*p.v));
}

TEST(edicionEstructura, enlacesNuevosYQuitados) {
    ventanaEdicion p(plantaPorDefecto());
    p.pulsar("addEnlaceButton");
    EXPECT_EQ(p.mensaje(), QString("Enlace 4 añadido."));
    ASSERT_EQ(p.filas("enlacesTable"), 4);
    EXPECT_EQ(p.combo("enlacesTable", 3, 0)->currentText(), QString("Zona 2"));
    EXPECT_EQ(p.combo("enlacesTable", 3, 1)->currentText(), QString("Decant."));
    EXPECT_EQ(p.caja("enlacesTable", 3, 2)->text(), QString("0"));
    EXPECT_EQ(p.m.tablaEnlaces.rows(), 9);

    p.seleccionarFila("enlacesTable", 1);
    p.pulsar("remEnlaceButton");
    EXPECT_EQ(p.mensaje(), QString("Enlace 2 eliminado."));
    EXPECT_TRUE(mismaMatriz(p.m.tablaEnlaces.middleRows(2, 3),
                            tablaDe({{2, 3, 1}, {3, 4, 0.5}, {3, 4, 0}})));
    // La mitad de la salida de la zona 2 sale ahora de la planta allí.
    EXPECT_EQ(p.m.fraccionSalida(2, 0), 0.5);
    EXPECT_EQ(accesoConfiguracion::zonas(*p.v)[2]->getFraccionSalida(), 0.5);

    for (int i = 0; i < 3; ++i)
        p.pulsar("remEnlaceButton");
    EXPECT_EQ(p.filas("enlacesTable"), 0);
    p.pulsar("remEnlaceButton");
    EXPECT_EQ(p.mensaje(), QString("No hay enlaces para eliminar."));
}

// Ningún botón deja la planta sin zonas: ni "Eliminar línea" en la línea que las tiene todas
// (aunque haya otra, vacía) ni "Eliminar zona" en la única zona; la planta no cambia y
// "Actualizar" la acepta.
TEST(edicionEstructura, laUltimaZonaNoSeQuita) {
    struct caso {
        const char* nombre;
        modeloPlanta planta;
        const char* tabla;
        int fila;
        const char* boton;
        QString mensaje;
    };
    const caso casos[] = {
        {"línea 1 de dos, la segunda vacía", plantaLineas({2, 0}), "lineaTable", 0,
         "remLineaButton", "La línea 1 tiene todas las zonas de la planta. No se puede eliminar."},
        {"línea 2 de tres, las otras vacías", plantaLineas({0, 1, 0}), "lineaTable", 1,
         "remLineaButton", "La línea 2 tiene todas las zonas de la planta. No se puede eliminar."},
        {"la única zona, en la primera de dos líneas", plantaLineas({1, 0}), "zonaTable", 0,
         "remZonaButton", "Zona 1 es la única zona de la planta. No se puede eliminar."},
        {"la única zona de la única línea", plantaLineas({1}), "zonaTable", 0, "remZonaButton",
         "Sólo hay una línea con una zona. No se puede eliminar."},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ventanaEdicion p(c.planta);
        // Cada edición recalcula el reparto de salida de todas las unidades a partir de los
        // enlaces.
        modeloPlanta antes = p.m;
        antes.fraccionSalida = calcularFraccionSalida(antes.tablaEnlaces, antes.nUnidades);
        p.seleccionarFila(c.tabla, c.fila);
        p.pulsar(c.boton);
        EXPECT_EQ(p.mensaje(), c.mensaje);
        EXPECT_EQ(p.m.nUnidades, antes.nUnidades);
        EXPECT_TRUE(mismaMatriz(p.m.tablaEnlaces, antes.tablaEnlaces)) << p.m.tablaEnlaces;
        EXPECT_TRUE(mismaMatriz(p.m.nzonasLinea, antes.nzonasLinea));
        EXPECT_TRUE(mismaMatriz(p.m.fclinea, antes.fclinea));
        EXPECT_EQ(p.filas("zonaTable"), antes.nUnidades - 5);
        EXPECT_EQ(p.filas("lineaTable"), antes.nLineas);
    }
    // Desde la planta por defecto, con los botones.
    ventanaEdicion p(plantaPorDefecto());
    p.pulsar("addLineaButton");
    p.seleccionarFila("lineaTable", 0);
    p.pulsar("remLineaButton");
    EXPECT_EQ(p.mensaje(),
              QString("La línea 1 tiene todas las zonas de la planta. No se puede eliminar."));
    EXPECT_EQ(p.m.nUnidades, 7);
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    p.pulsar("actualizarButton");
    EXPECT_EQ(actualizado.count(), 1) << p.mensaje().toStdString();
}

// Una planta sin zonas (que los botones ya no dejan, pero que puede llegar cargada) no se
// acepta; se le puede añadir una zona, que la línea alimenta y que lleva todo al decantador.
TEST(edicionEstructura, plantaSinZonas) {
    ventanaEdicion p(plantaLineas({0}));
    EXPECT_EQ(p.filas("zonaTable"), 0);
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    p.pulsar("actualizarButton");
    EXPECT_EQ(actualizado.count(), 0);
    EXPECT_TRUE(p.v->isVisible());
    EXPECT_EQ(p.mensaje(),
              QString("La planta no tiene zonas. Añada al menos una zona a una línea."));
    p.pulsar("remZonaButton");
    EXPECT_EQ(p.mensaje(), QString("No hay zonas para eliminar."));
    p.pulsar("addEnlaceButton");
    EXPECT_EQ(p.mensaje(), QString("No hay zonas que enlazar."));
    EXPECT_EQ(p.m.tablaEnlaces.rows(), 5);

    p.pulsar("addZonaButton");
    EXPECT_EQ(p.mensaje(), QString("Zona 1 añadida en línea 1."));
    EXPECT_TRUE(mismaMatriz(
        p.m.tablaEnlaces,
        tablaDe({{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {4, 1, 1}, {5, 6, 1}, {6, 1, 0.87333}})));
    p.pulsar("actualizarButton");
    EXPECT_EQ(actualizado.count(), 1) << p.mensaje().toStdString();
}

// "Añadir línea" dos veces, una zona en la línea 2 y otra en la 3, "Distr. uniforme" y
// "Eliminar zona" en la zona 3: se va la línea 2 y su parte pasa a las otras dos, que se
// reparten todo el caudal; nada queda en rojo y la planta tiene el efluente de la de partida.
TEST(edicionEstructura, quitarUnaLineaRepartoSuCaudal) {
    ventanaEdicion p(plantaPorDefecto());
    const double efluente = p.m.caudalEfluente;
    p.pulsar("addLineaButton");
    p.pulsar("addLineaButton");
    QComboBox* linea = p.w<QComboBox>("addZonacomboBox");
    p.elegir(linea, 1);
    p.pulsar("addZonaButton");
    p.elegir(linea, 2);
    p.pulsar("addZonaButton");
    p.pulsar("duniformepushButton");
    p.seleccionarFila("zonaTable", 2);
    p.pulsar("remZonaButton");
    EXPECT_EQ(p.mensaje(), QString("Línea 2 eliminada."));
    ASSERT_EQ(p.filas("lineaTable"), 2);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(p.caja("lineaTable", k, 0)->text(), QString("0.5"));
        EXPECT_EQ(p.caja("lineaTable", k, 0)->styleSheet(), estiloNegro);
        EXPECT_EQ(p.m.tablaEnlaces(k + 1, 2), p.m.fclinea(k, 0));
    }
    EXPECT_NEAR(p.m.fclinea(0, 0) + p.m.fclinea(1, 0), 1, 1e-7);
    EXPECT_NEAR(p.m.fraccionSalida(0, 0), 0, 1e-7);
    EXPECT_NEAR(p.m.caudalEfluente, efluente, 1e-7 * efluente);
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    p.pulsar("actualizarButton");
    EXPECT_EQ(actualizado.count(), 1) << p.mensaje().toStdString();
}

// "Añadir línea" dos veces, una zona en la línea 2 y "Eliminar línea" en la línea 1: todo el
// caudal que iba a la línea 1 pasa a la línea 2, que tiene la zona; la línea 3, vacía, no
// recibe nada, porque lo llevaría sin tratar al decantador.
TEST(edicionEstructura, quitarUnaLineaNoMandaAguaALineasSinZonas) {
    ventanaEdicion p(plantaPorDefecto());
    p.pulsar("addLineaButton");
    p.pulsar("addLineaButton");
    p.elegir(p.w<QComboBox>("addZonacomboBox"), 1);
    p.pulsar("addZonaButton");
    p.seleccionarFila("lineaTable", 0);
    p.pulsar("remLineaButton");
    EXPECT_EQ(p.mensaje(), QString("Línea 1 eliminada."));
    ASSERT_EQ(p.filas("lineaTable"), 2);
    EXPECT_EQ(p.caja("lineaTable", 0, 0)->text(), QString("1"));
    EXPECT_EQ(p.caja("lineaTable", 1, 0)->text(), QString("0"));
    // La línea 3 va del mezclador al decantador: no le llega agua.
    const int n = p.m.nUnidades;
    EXPECT_TRUE(
        mismaMatriz(p.m.tablaEnlaces.topRows(3), tablaDe({{0, 1, 1}, {1, 2, 1}, {1, 3, 0}})));
    EXPECT_EQ(n, 6);
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    p.pulsar("actualizarButton");
    EXPECT_EQ(actualizado.count(), 1) << p.mensaje().toStdString();
}

// "Añadir zona" y "Eliminar zona" en la zona añadida deja la planta por defecto tal cual;
// quitar la del medio de tres reconecta la serie y la planta se acepta.
TEST(edicionEstructura, quitarUnaZonaReconectaLaSerie) {
    const modeloPlanta defecto = plantaPorDefecto();
    ventanaEdicion p(plantaPorDefecto());
    p.pulsar("addZonaButton");
    p.seleccionarFila("zonaTable", 2);
    p.pulsar("remZonaButton");
    EXPECT_EQ(p.mensaje(), QString("Zona 3 (en línea 1) eliminada."));
    EXPECT_TRUE(mismaMatriz(p.m.tablaEnlaces, defecto.tablaEnlaces)) << p.m.tablaEnlaces;
    for (const auto& [x, y] : {std::pair<const matriz*, const matriz*>{&p.m.vol, &defecto.vol},
                               {&p.m.csg, &defecto.csg},
                               {&p.m.nzonasLinea, &defecto.nzonasLinea},
                               {&p.m.fclinea, &defecto.fclinea},
                               {&p.m.rendFangos, &defecto.rendFangos},
                               {&p.m.fraccCaudalFangos, &defecto.fraccCaudalFangos},
                               {&p.m.factorParticulados, &defecto.factorParticulados}})
        EXPECT_TRUE(mismaMatriz(*x, *y));
    EXPECT_TRUE(mismaMatriz(p.m.tipoCsg, defecto.tipoCsg));
    ASSERT_EQ(p.filas("enlacesTable"), 3);
    EXPECT_EQ(p.combo("enlacesTable", 2, 0)->currentText(), QString("Zona 2"));
    EXPECT_EQ(p.combo("enlacesTable", 2, 1)->currentText(), QString("Decant."));
    EXPECT_EQ(p.caja("enlacesTable", 2, 2)->text(), QString("0.5"));

    p.pulsar("addZonaButton");
    p.seleccionarFila("zonaTable", 1);
    p.pulsar("remZonaButton");
    EXPECT_EQ(p.mensaje(), QString("Zona 2 (en línea 1) eliminada."));
    // La zona 1 reparte ahora como repartía la zona quitada.
    const QStringList enlaces[] = {
        {"Zona 1", "Zona 2", "0.5"}, {"Zona 1", "Mezcl.", "0.5"}, {"Zona 2", "Decant.", "1"}};
    ASSERT_EQ(p.filas("enlacesTable"), 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(p.combo("enlacesTable", k, 0)->currentText(), enlaces[k][0]);
        EXPECT_EQ(p.combo("enlacesTable", k, 1)->currentText(), enlaces[k][1]);
        EXPECT_EQ(p.caja("enlacesTable", k, 2)->text(), enlaces[k][2]);
    }
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    p.pulsar("actualizarButton");
    EXPECT_EQ(actualizado.count(), 1) << p.mensaje().toStdString();
}

TEST(edicionEstructura, unExcesoSigueMarcadoTrasUnaEdicionDeEstructura) {
    // La zona 2 reparte de más; añadir una línea rehace las tablas y vuelve a colorear cada
    // fracción según el reparto de su unidad.
    ventanaEdicion p(plantaPorDefecto());
    p.teclear(p.caja("enlacesTable", 1, 2), "0.6");
    EXPECT_TRUE(accesoConfiguracion::errorFracciones(*p.v));
    p.pulsar("addLineaButton");
    EXPECT_TRUE(accesoConfiguracion::errorFracciones(*p.v));
    EXPECT_EQ(p.caja("enlacesTable", 0, 2)->styleSheet(), estiloNegro);
    EXPECT_EQ(p.caja("enlacesTable", 1, 2)->styleSheet(), estiloRojo);
    EXPECT_EQ(p.caja("enlacesTable", 2, 2)->styleSheet(), estiloRojo);
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    p.pulsar("actualizarButton");
    EXPECT_EQ(actualizado.count(), 0);
    EXPECT_EQ(p.mensaje(), QString("Error en distribución de cuadales introducidos. Revise "
                                   "fracciones de caudal en color rojo para ajustarlos."));
}

TEST(edicionEstructura, conInstantaneasLosBotonesNoCambianNada) {
    ventanaEdicion p(plantaPorDefecto(), 4);
    const matriz tabla = p.m.tablaEnlaces;
    for (const char* boton : {"addLineaButton", "remLineaButton", "addZonaButton", "remZonaButton",
                              "addEnlaceButton", "remEnlaceButton"})
        p.pulsar(boton);
    EXPECT_TRUE(mismaMatriz(p.m.tablaEnlaces, tabla));
    EXPECT_EQ(p.m.nUnidades, 7);
}

// "Añadir zona" deja seleccionada la zona nueva, así que "Eliminar zona" justo después la quita
// y devuelve la planta de antes, también cuando la zona entra en una línea que no es la última
// y las zonas siguientes bajan una fila. Como la zona nueva es la última de su línea, tras
// quitarla queda seleccionada la anterior de esa línea: añadir dos zonas y quitar dos también
// devuelve la planta, sin tocar las zonas de la línea siguiente.
TEST(edicionEstructura, anadirYQuitarZonaDevuelveLaPlanta) {
    struct caso {
        const char* nombre;
        modeloPlanta planta;
        int linea;       // desde 0
        int filaNueva;   // fila de la zona añadida
        int filaDespues; // fila seleccionada tras quitarla
    };
    const caso casos[] = {
        {"planta por defecto", plantaPorDefecto(), 0, 2, 1},
        {"primera de dos líneas", plantaLineas({2, 2}, {{2, 3, 1}, {4, 5, 1}}), 0, 2, 1},
        {"línea central de tres", plantaLineas({1, 2, 1}, {{3, 4, 1}}), 1, 3, 2},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ventanaEdicion p(c.planta);
        // Cada edición recalcula el reparto de salida de todas las unidades a partir de los
        // enlaces; lo demás vuelve a ser exactamente lo de antes.
        modeloPlanta antes = p.m;
        antes.fraccionSalida = calcularFraccionSalida(antes.tablaEnlaces, antes.nUnidades);
        p.elegir(p.w<QComboBox>("addZonacomboBox"), c.linea);
        p.pulsar("addZonaButton");
        QTableWidget* zonas = p.tabla("zonaTable");
        EXPECT_EQ(filasSeleccionadas(zonas), QList<int>({c.filaNueva}));
        EXPECT_EQ(p.caja("zonaTable", c.filaNueva, 0)->text(), QString("30"));
        EXPECT_EQ(p.caja("zonaTable", c.filaNueva, 3)->text(), QString::number(c.linea + 1));
        p.pulsar("remZonaButton");
        EXPECT_EQ(
            p.mensaje(),
            QString("Zona %1 (en línea %2) eliminada.").arg(c.filaNueva + 1).arg(c.linea + 1));
        comprobarMismoModelo(p.m, antes);
        EXPECT_EQ(filasSeleccionadas(zonas), QList<int>({c.filaDespues}));

        p.elegir(p.w<QComboBox>("addZonacomboBox"), c.linea);
        p.pulsar("addZonaButton");
        p.pulsar("addZonaButton");
        EXPECT_EQ(filasSeleccionadas(zonas), QList<int>({c.filaNueva + 1}));
        p.pulsar("remZonaButton");
        EXPECT_EQ(filasSeleccionadas(zonas), QList<int>({c.filaNueva}));
        p.pulsar("remZonaButton");
        comprobarMismoModelo(p.m, antes);
    }
}

// Al quitar una línea anterior a la zona seleccionada, la selección sigue a la zona en su nueva
// fila; si se quitan la zona y su línea, queda la zona que ocupa su puesto. "Añadir línea" no
// mueve la selección.
TEST(edicionEstructura, laSeleccionSigueALaZona) {
    modeloPlanta planta = plantaLineas({2, 2, 1}, {{2, 3, 1}, {4, 5, 1}});
    planta.vol(4, 0) = 44;
    planta.vol(5, 0) = 55;
    ventanaEdicion p(planta);
    QTableWidget* zonas = p.tabla("zonaTable");
    p.seleccionarFila("zonaTable", 3);
    ASSERT_EQ(filasSeleccionadas(zonas), QList<int>({3}));
    p.pulsar("addLineaButton");
    EXPECT_EQ(filasSeleccionadas(zonas), QList<int>({3}));
    p.seleccionarFila("lineaTable", 0);
    p.pulsar("remLineaButton");
    EXPECT_EQ(p.mensaje(), QString("Línea 1 eliminada."));
    ASSERT_EQ(filasSeleccionadas(zonas), QList<int>({1}));
    EXPECT_EQ(p.caja("zonaTable", 1, 0)->text(), QString("44"));
    // La zona 3 (la de 55 m3) es la única de su línea: se va con ella y queda seleccionada la
    // última zona, la única que queda detrás.
    p.seleccionarFila("zonaTable", 2);
    p.pulsar("remZonaButton");
    EXPECT_EQ(p.mensaje(), QString("Línea 2 eliminada."));
    ASSERT_EQ(p.filas("zonaTable"), 2);
    EXPECT_EQ(filasSeleccionadas(zonas), QList<int>({1}));
    EXPECT_EQ(p.caja("zonaTable", 1, 0)->text(), QString("44"));
}

// La zona se elige también con las flechas desde una cabecera o entrando en una de sus cajas:
// su cabecera queda en negrita. "Añadir línea" no cambia esa elección, y "Eliminar zona" quita
// la zona elegida.
TEST(edicionEstructura, anadirLineaRespetaLaZonaElegidaSinLaCabecera) {
    struct caso {
        const char* nombre;
        std::function<void(ventanaEdicion&)> elegirZona3;
    };
    const caso casos[] = {
        {"flechas desde la cabecera de la zona 1",
         [](ventanaEdicion& p) {
             p.seleccionarFila("zonaTable", 0);
             QTest::keyClick(p.tabla("zonaTable"), Qt::Key_Down);
             QTest::keyClick(p.tabla("zonaTable"), Qt::Key_Down);
         }},
        {"clic en el volumen de la zona 3",
         [](ventanaEdicion& p) {
             p.seleccionarFila("zonaTable", 0);
             QTest::mouseClick(p.caja("zonaTable", 2, 0), Qt::LeftButton);
         }},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta planta = plantaLineas({3});
        planta.vol(1, 0) = 11;
        planta.vol(2, 0) = 22;
        planta.vol(3, 0) = 33;
        ventanaEdicion p(planta);
        QTableWidget* zonas = p.tabla("zonaTable");
        c.elegirZona3(p);
        QApplication::processEvents();
        ASSERT_TRUE(zonas->selectionModel()->isRowSelected(2, QModelIndex()) ||
                    zonas->selectionModel()->isSelected(zonas->model()->index(2, 0)));
        p.pulsar("addLineaButton");
        EXPECT_EQ(filasSeleccionadas(zonas), QList<int>({2}));
        p.pulsar("remZonaButton");
        EXPECT_EQ(p.mensaje(), QString("Zona 3 (en línea 1) eliminada."));
        ASSERT_EQ(p.m.nUnidades, 7);
        EXPECT_EQ(p.m.vol(1, 0), 11);
        EXPECT_EQ(p.m.vol(2, 0), 22);
    }
}
