// Construcción del esquema por la ventana de configuración: rejilla, listas de elementos,
// textos, carriles de los enlaces largos, rectángulo de la escena y propiedad de los elementos.
#include "ventana_diagramaApoyo.h"

#include "nombreVariable.h"

#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each fixture owns a plant model and a window built from it, and the constructor loads the model
// at once, so every test starts from a scheme that is already built. Because m is declared before
// v, the window is destroyed first, before the model whose members were passed to it by address.
struct montaje {
    modeloPlanta m;
    std::unique_ptr<configuracionReac> v{new configuracionReac};

    // The plant is moved into m before loading. cargarModelo takes addresses of m's members, so
    // the window sees this fixture's copy, not the constructor argument.
    explicit montaje(modeloPlanta planta) : m(std::move(planta)) { cargarModelo(*v, m); }

    const QList<zona*>& zonas() { return accesoConfiguracion::zonas(*v); }
    const QList<zona*>& zonasEsquema() { return accesoConfiguracion::zonasEsquema(*v); }
    const QList<enlace*>& enlaces() { return accesoConfiguracion::enlaces(*v); }
    const QList<enlace*>& enlacesEsquema() { return accesoConfiguracion::enlacesEsquema(*v); }
    QRectF rect() { return accesoConfiguracion::rectEscena(*v); }
    // The positions come in the order of the window's zone list. The default-plant test shows that
    // this order is the unit index order (getIndice equals i).
    QVector<QPointF> posiciones() {
        QVector<QPointF> p;
        for (zona* z : zonas())
            p << z->pos();
        return p;
    }
    // The order follows QGraphicsScene::items(), which is why the tests check only size() and
    // contains() on this list.
    QStringList textosEscena() {
        QStringList textos;
        for (QGraphicsItem* e : accesoConfiguracion::escena(*v)->items())
            if (auto* t = dynamic_cast<QGraphicsTextItem*>(e))
                textos << t->toPlainText();
        return textos;
    }
};

} // namespace

// The default plant gives six units. The mixer, two zones and the settler sit on row 0, with
// columns 255 apart. The two sludge units sit under the line at x 382.
TEST(diagrama, PlantaPorDefecto_RejillaTiposYTextos) {
    montaje p(plantaPorDefecto());
    EXPECT_EQ(p.posiciones(),
              QVector<QPointF>({{0, 0}, {255, 0}, {510, 0}, {765, 0}, {382, 166}, {382, 227}}));
    ASSERT_EQ(p.zonasEsquema().size(), 6);
    const int tipos[] = {2, 1, 1, 3, 4, 5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p.zonas()[i]->getTipo(), tipos[i]);
        EXPECT_EQ(p.zonas()[i]->getIndice(), i);
        EXPECT_EQ(p.zonasEsquema()[i]->getTipo(), tipos[i]);
        // Each scheme copy keeps the type, position and outlet fraction of its window twin. Only
        // the text differs.
        EXPECT_EQ(p.zonasEsquema()[i]->pos(), p.zonas()[i]->pos());
        EXPECT_EQ(p.zonasEsquema()[i]->getTexto(), QString()) << "el esquema escribe los suyos";
        EXPECT_EQ(p.zonas()[i]->getCaudal(), p.m.caudales(i, 0));
        EXPECT_EQ(p.zonasEsquema()[i]->getFraccionSalida(), p.m.fraccionSalida(i, 0));
    }
    // The volume is written with three significant figures, so 91 stays 91 and 128 stays 128. The
    // oxygen text is "So" followed by the csg value.
    EXPECT_EQ(p.zonas()[1]->getTexto(), QString("Zona 1\n91 m3\nSo 0 g/m3"));
    EXPECT_EQ(p.zonas()[2]->getTexto(), QString("Zona 2\n128 m3\nSo 2 g/m3"));
    EXPECT_EQ(p.zonas()[0]->getTexto(), QString());
    EXPECT_EQ(p.zonas()[3]->getTexto(), QString());
    EXPECT_EQ(p.zonas()[4]->getTexto(), QString("   Espesador"));
    EXPECT_EQ(p.zonas()[5]->getTexto(), QString(" Deshidratador"));
}

TEST(diagrama, PlantaPorDefecto_EscenaYEtiquetas) {
    montaje p(plantaPorDefecto());
    // La recirculación interna ocupa el carril 0 de la banda de encima de la línea.
    EXPECT_EQ(accesoConfiguracion::enlLargosLinea(*p.v),
              vectorEntero((vectorEntero(2) << 1, 0).finished()));
    // This test has one long link, which adds one 35-unit lane above the line. Compared with the
    // plant without long links (top -130, height 480), the top becomes -130 - 35 = -165 and the
    // height 480 + 35 = 515.
    EXPECT_EQ(p.rect(), QRectF(-195, -165, 1177, 515));

    // The efluent flow is unit 3's flow minus qrec, times 86400, with three decimals. When
    // recPrinc is false, qrec is not subtracted, as the lists test shows.
    const QString efluente =
        "Efluente: " + QString::number((p.m.caudales(3, 0) - p.m.qrec) * 86400, 'f', 3) + " m3/día";
    EXPECT_EQ(p.textosEscena().size(), 2);
    EXPECT_TRUE(p.textosEscena().contains("Influente: 250.000 m3/día"));
    EXPECT_TRUE(p.textosEscena().contains(efluente));
    QGraphicsTextItem* etiqueta = accesoConfiguracion::etiqueta(*p.v);
    ASSERT_NE(etiqueta, nullptr);
    EXPECT_EQ(etiqueta->toPlainText(), efluente);
    // The efluent label sits 50 to the right of x 790. The influent label checked below sits 150
    // to the left of x -5. Both are at y -20.
    EXPECT_EQ(etiqueta->pos(), QPointF(790 + 50, -20));
    EXPECT_EQ(accesoConfiguracion::posEtiquetaEfluente(*p.v), QPointF(840, -20));
    for (QGraphicsItem* e : accesoConfiguracion::escena(*p.v)->items()) {
        auto* t = dynamic_cast<QGraphicsTextItem*>(e);
        if (t && t->toPlainText().startsWith("Influente")) {
            EXPECT_EQ(t->pos(), QPointF(-5 - 150, -20));
        }
    }
}

TEST(diagrama, RectanguloDeEscenaSinEnlacesLargos) {
    // Planta por defecto sin la recirculación interna: ningún enlace largo.
    modeloPlanta sinLargos = plantaLineas({2}, {{2, 3, 1}});
    montaje p(std::move(sinLargos));
    EXPECT_EQ(p.rect(), QRectF(-195, -130, 1177, 480));

    modeloPlanta sinRecirculacion = plantaLineas({2}, {{2, 3, 1}});
    sinRecirculacion.recPrinc = false;
    montaje q(std::move(sinRecirculacion));
    // Without recPrinc the height drops by 175, from 480 to 305. This is the same drop the default
    // plant shows, from 515 to 245 + 60 + 35 = 340.
    EXPECT_EQ(q.rect().height(), 305);

    modeloPlanta sinFangos = plantaLineas({2}, {{2, 3, 1}});
    sinFangos.retFangos = false;
    montaje r(std::move(sinFangos));
    // Without the sludge line only three 35-unit rows (105) are removed.
    EXPECT_EQ(r.rect().height(), 480 - 3 * 35);
}

TEST(diagrama, ListasDeElementos) {
    montaje p(plantaPorDefecto());
    // Unidades 0 a n-2 con la línea de fangos; enlaces de la tabla y recirculación externa.
    EXPECT_EQ(p.zonas().size(), 6);
    ASSERT_EQ(p.enlaces().size(), 5);
    ASSERT_EQ(p.enlacesEsquema().size(), 5);
    // Index 4 does not appear among the window's link indices. The fifth element is the external
    // recirculation.
    const int indices[] = {0, 1, 2, 3, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.enlaces()[i]->getIndice(), indices[i]);
    EXPECT_TRUE(p.enlaces()[4]->getRecirculacion());
    EXPECT_TRUE(p.enlacesEsquema()[4]->getRecirculacion());
    // Los primeros de cada pareja están en la escena de la ventana, los segundos en ninguna.
    QGraphicsScene* escena = accesoConfiguracion::escena(*p.v);
    // Only the window list is placed in the window scene. The scheme copies stay in no scene until
    // they are delivered.
    for (zona* z : p.zonas())
        EXPECT_EQ(z->scene(), escena);
    for (zona* z : p.zonasEsquema())
        EXPECT_EQ(z->scene(), nullptr);
    for (enlace* e : p.enlacesEsquema())
        EXPECT_EQ(e->scene(), nullptr);

    modeloPlanta m = plantaPorDefecto();
    m.retFangos = false;
    montaje sinFangos(std::move(m));
    // Dropping the sludge line leaves four zones but keeps all five links.
    EXPECT_EQ(sinFangos.zonas().size(), 4) << "unidades 0 a n-4";
    EXPECT_EQ(sinFangos.enlaces().size(), 5);

    modeloPlanta r = plantaPorDefecto();
    r.recPrinc = false;
    montaje sinRecirculacion(std::move(r));
    EXPECT_EQ(sinRecirculacion.zonas().size(), 6);
    EXPECT_EQ(sinRecirculacion.enlaces().size(), 4) << "sin elemento de recirculación";
    EXPECT_EQ(sinRecirculacion.rect().height(), 245 + 60 + 35);
    const QString efluente =
        "Efluente: " + QString::number(sinRecirculacion.m.caudales(3, 0) * 86400, 'f', 3) +
        " m3/día";
    EXPECT_TRUE(sinRecirculacion.textosEscena().contains(efluente));
}

// With two lines, the mixer and the settler are centred between the rows at y 0 and 245. The
// sludge units move down by a whole extra row.
TEST(diagrama, DosLineasDeDosZonas_Rejilla) {
    montaje p(plantaLineas({2, 2}));
    EXPECT_EQ(p.posiciones(), QVector<QPointF>({{0, 122},
                                                {255, 0},
                                                {510, 0},
                                                {255, 245},
                                                {510, 245},
                                                {765, 122},
                                                {382, 410},
                                                {382, 472}}));
    EXPECT_EQ(p.zonas()[3]->getTexto(), QString("Zona 3\n100 m3\nSo 2 g/m3"));
    // The height is one 245 per line plus 60, 70 and 105. The single-line tests show the 70 and
    // 105 disappear together when recPrinc is false, and retFangos alone removes the 105.
    EXPECT_EQ(p.rect(), QRectF(-195, -130, 1177, 2 * 245 + 60 + 70 + 105));
}

// The volume keeps three significant figures: 128.4 becomes 128 and 1234 becomes 1.23e+03. With
// tipoCsg 1 the third line becomes a kla value in 1/h.
TEST(diagrama, TextosDeZonaConTresCifras) {
    modeloPlanta m = plantaLineas({4});
    m.vol(1, 0) = 91;
    m.vol(2, 0) = 128.4;
    m.vol(3, 0) = 0.5;
    m.vol(4, 0) = 1234;
    m.tipoCsg(2) = 1;
    m.tipoCsg(3) = 7; // modo desconocido: sin texto
    montaje p(std::move(m));
    EXPECT_EQ(p.zonas()[1]->getTexto(), QString("Zona 1\n91 m3\nSo 2 g/m3"));
    EXPECT_EQ(p.zonas()[2]->getTexto(), QString("Zona 2\n128 m3\nkla 2 1/h"));
    // An unknown tipoCsg empties the whole text, so the 0.5 m3 volume is never shown.
    EXPECT_EQ(p.zonas()[3]->getTexto(), QString());
    EXPECT_EQ(p.zonas()[4]->getTexto(), QString("Zona 4\n1.23e+03 m3\nSo 2 g/m3"));
}

TEST(diagrama, DosEnlacesLargosEnLaMismaBanda) {
    // Both links leave zone 4 for zones further back on a single three-zone line. They share the
    // band above the line and take lanes 0 and 1.
    montaje p(plantaLineas({3}, {{4, 2, 0.2}, {4, 1, 0.3}}));
    EXPECT_EQ(accesoConfiguracion::enlLargosLinea(*p.v)(0), 2);
    EXPECT_EQ(p.enlaces()[1]->getCarril(), 0);
    EXPECT_EQ(p.enlaces()[2]->getCarril(), 1);
    EXPECT_EQ(p.enlaces()[1]->componerDibujo().tramos[1].linea.p2().y(), -70);
    // Each lane is 35 above the previous one: -70 and -105.
    EXPECT_EQ(p.enlaces()[2]->componerDibujo().tramos[1].linea.p2().y(), -105);
    // Two lanes of 35 raise the top to -70 - 70 - 60 = -200.
    EXPECT_EQ(p.rect().top(), -70 - 2 * 35 - 60);
}

TEST(diagrama, ElCuartoEnlaceLargoEntreDosLineasBajaLasLineasInferiores) {
    montaje p(plantaLineas({2, 2}, {{2, 4, 0.1}, {2, 5, 0.1}, {3, 4, 0.1}, {3, 5, 0.1}}));
    const vectorEntero& carriles = accesoConfiguracion::enlLargosLinea(*p.v);
    // The band between the lines holds four lanes. That one band needs one 35-unit shift, recorded
    // in nDesplazamientos.
    EXPECT_EQ(carriles, vectorEntero((vectorEntero(4) << 0, 4, 0, 0).finished()));
    EXPECT_EQ(accesoConfiguracion::nDesplazamientos(*p.v), 1);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(p.enlaces()[i + 1]->getCarril(), i - 1);
    // El mezclador, las zonas de la línea 1 y el decantador no se mueven; el resto baja 35.
    EXPECT_EQ(p.posiciones(), QVector<QPointF>({{0, 122},
                                                {255, 0},
                                                {510, 0},
                                                {255, 280},
                                                {510, 280},
                                                {765, 122},
                                                {382, 445},
                                                {382, 507}}));
    // Los puntos de conexión siguen a las unidades movidas, en las dos listas.
    EXPECT_EQ(*p.zonas()[3]->getPuntoIzq(), QPointF(213, 280));
    // The point is at x 213, 42 left of the zone at x 255, and at y 280, which is 245 + 35.
    EXPECT_EQ(*p.zonasEsquema()[3]->getPuntoIzq(), QPointF(213, 280));
    EXPECT_EQ(p.enlaces()[2]->componerDibujo().tramos.last().linea.p2(), QPointF(213, 280));
    // The one shift adds a single 35 to the two-line height of 725.
    EXPECT_EQ(p.rect().height(), 2 * 245 + 60 + (0 + 0 + 1) * 35 + 70 + 105);
    // La recirculación externa va por debajo de todos los desplazamientos.
    for (enlace* e : p.enlaces()) {
        if (e->getRecirculacion()) {
            EXPECT_EQ(e->getCarril(), 1);
        }
    }
}

// Delivery hands over the window list and the scheme copies themselves. It also gives the scene
// rectangle, the efluent label position and the two lengths of 20 and 50.
TEST(diagrama, EntregaDelEsquema) {
    montaje p(plantaPorDefecto());
    const QList<zona*> zonas = p.zonas();
    const QList<enlace*> enlaces = p.enlacesEsquema();
    esquemaEntregado e = recogerEsquema(*p.v);
    EXPECT_EQ(e.zonas, zonas);
    EXPECT_EQ(e.enlacesEsquema, enlaces);
    EXPECT_EQ(e.zonasEsquema.size(), 6);
    EXPECT_EQ(e.enlaces.size(), 5);
    EXPECT_EQ(e.rect, QRectF(-195, -165, 1177, 515));
    EXPECT_EQ(e.posEfluente, QPointF(840, -20));
    EXPECT_EQ(e.largoSalida, 20);
    EXPECT_EQ(e.largoEntrada, 50);
    // Quien recibe el esquema se queda con sus elementos.
    QGraphicsScene principal, esquema;
    for (zona* z : e.zonas)
        principal.addItem(z);
    for (enlace* x : e.enlaces)
        principal.addItem(x);
    for (zona* z : e.zonasEsquema)
        esquema.addItem(z);
    for (enlace* x : e.enlacesEsquema)
        esquema.addItem(x);
    const QList<QPointer<enlace>> entregados = vigilar(e.enlaces, e.enlacesEsquema);
    p.v->actualizarEtiquetasEsquema();
    // Both lists of five links survive the rebuild: 10 pointers stay non-null. Each receiving
    // scene counts 6 zones plus 5 links, which gives 11.
    EXPECT_EQ(vivos(entregados), 10) << "una reconstrucción no toca lo entregado";
    EXPECT_EQ(contarElementos(&principal), 11);
    EXPECT_EQ(contarElementos(&esquema), 11);
    // La escena de la ventana sólo tiene el esquema nuevo y sus dos etiquetas.
    EXPECT_EQ(contarElementos(accesoConfiguracion::escena(*p.v)), 11);
    EXPECT_EQ(p.textosEscena().size(), 2);
}

// Without a delivery, each rebuild deletes all 10 links of the previous scheme. Fifty rounds leave
// the scene at 11 elements, with no build-up.
TEST(diagrama, LosElementosNoEntregadosSeBorranEnLaReconstruccionSiguiente) {
    montaje p(plantaPorDefecto());
    QList<QPointer<enlace>> anteriores = vigilar(p.enlaces(), p.enlacesEsquema());
    ASSERT_EQ(vivos(anteriores), 10);
    for (int i = 0; i < 50; ++i) {
        p.v->actualizarEtiquetasEsquema();
        EXPECT_EQ(vivos(anteriores), 0) << "reconstrucción " << i;
        anteriores = vigilar(p.enlaces(), p.enlacesEsquema());
    }
    EXPECT_EQ(contarElementos(accesoConfiguracion::escena(*p.v)), 11);
}

TEST(diagrama, MuchasReconstruccionesPintandoCadaVez) {
    montaje p(plantaLineas({2, 2}, {{3, 4, 0.3}, {5, 1, 0.2}}));
    QGraphicsScene* escena = accesoConfiguracion::escena(*p.v);
    // Cada reconstrucción da el mismo esquema: mismos elementos, mismos recorridos y textos.
    auto textosEnlaces = [&p] {
        QStringList textos;
        for (enlace* e : p.enlaces())
            for (const textoDibujo& t : e->componerDibujo().textos)
                textos << t.texto;
        return textos;
    };
    const int elementos = contarElementos(escena);
    const QStringList textos = textosEnlaces();
    ASSERT_GT(elementos, 0);
    ASSERT_FALSE(textos.isEmpty());
    QGraphicsScene ajena;
    QImage imagen(600, 400, QImage::Format_ARGB32);
    for (int i = 0; i < 100; ++i) {
        // Every tenth round the scheme is delivered. QGraphicsScene::clear() deletes the previous
        // delivery held by ajena. The scheme copies are deleted directly because they belong to no
        // scene.
        if (i % 10 == 0) {
            // De vez en cuando el esquema se entrega y pasa a otra escena, como en la ventana
            // principal.
            esquemaEntregado e = recogerEsquema(*p.v);
            ajena.clear();
            for (zona* z : e.zonas)
                ajena.addItem(z);
            for (enlace* x : e.enlaces)
                ajena.addItem(x);
            for (zona* z : e.zonasEsquema)
                delete z;
            for (enlace* x : e.enlacesEsquema)
                delete x;
            EXPECT_EQ(contarElementos(&ajena), elementos) << "entrega " << i;
        }
        p.v->actualizarEtiquetasEsquema();
        EXPECT_EQ(contarElementos(escena), elementos) << "reconstrucción " << i;
        EXPECT_EQ(textosEnlaces(), textos) << "reconstrucción " << i;
        // Painting both scenes each round draws every item left in them after each delivery and
        // rebuild.
        QPainter pintor(&imagen);
        escena->render(&pintor);
        ajena.render(&pintor);
    }
}

// Indices 0 to 15 give fixed names, including their trailing spaces. Any index outside that range
// gives an empty string.
TEST(diagrama, NombresDeVariables) {
    const char* nombres[] = {"Ss    ",  "Xs    ", "Xbh  ", "Xba  ", "Xp    ", "So    ",
                             "Sno  ",   "Snh  ",  "Snd  ", "Xnd  ", "Salk ",  "Si     ",
                             "Xi     ", "DQO",    "SSLM ", "OUR "};
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ(nombreVariable(v), QString(nombres[v])) << v;
    EXPECT_EQ(nombreVariable(-1), QString());
    EXPECT_EQ(nombreVariable(16), QString());
}

// On a window that has loaded no model, a rebuild builds nothing and a delivery hands back empty
// lists.
TEST(diagrama, SinCargarNoSeConstruyeNada) {
    configuracionReac v;
    v.actualizarEtiquetasEsquema();
    esquemaEntregado e = recogerEsquema(v);
    EXPECT_TRUE(e.zonas.isEmpty());
    EXPECT_TRUE(e.enlaces.isEmpty());
}
