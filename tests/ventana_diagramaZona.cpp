// Elemento gráfico de una unidad: tamaños, puntos de conexión, flechas propias y puntas.
#include "zona.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Valores de trazado por defecto del esquema.
struct trazado {
    int tamZona = 70;
    int tamEspecial = 45;
    int largoFlechaSalida = 20;
    int largoFlechaEntrada = 50;
};

struct zonaPrueba {
    trazado t;
    // The member order matters here: `t` is declared before `z`, so the sizes exist before the
    // zone is built with pointers to them. The zone reads them through those pointers, so a test
    // that edits `t` (as with `largoFlechaEntrada` below) changes the next drawing.
    zona z{&t.tamZona, &t.tamEspecial, &t.largoFlechaSalida, &t.largoFlechaEntrada};

    // `setPos` must come before `setTipo`, because the connection points are computed from the
    // position at the moment the type is set and do not follow later moves.
    zonaPrueba(double x, double y, int tipo) {
        z.setPos(x, y);
        z.setTipo(tipo);
    }
};

// These are the expected width, height and the four connection points for one type. A point the
// type does not set is left as the default-constructed `nada`.
struct casoPuntos {
    int tipo;
    QPointF pos;
    int ancho, alto;
    QPointF izq, der, sup, inf;
};

} // namespace

TEST(zona, TamanosYPuntosDeConexionDeCadaTipo) {
    const QPointF nada;
    const casoPuntos casos[] = {
        {1, {255, 0}, 84, 67, {213, 0}, {297, 0}, nada, nada},
        {2, {0, 0}, 11, 11, {-5, 0}, {5, 0}, {0, -5}, {0, 5}},
        {3, {765, 0}, 60, 60, {740, 0}, {790, 0}, {765, -30}, {765, 28}},
        {4, {382, 166}, 45, 45, {363, 166}, {404, 166}, {382, 147}, {382, 188}},
        {5, {382, 227}, 90, 45, {337, 227}, {427, 227}, {382, 205}, {382, 249}},
    };
    // `SCOPED_TRACE` tags each failure with the type. Worked example for type 1 at x = 255 with
    // width 84: left = 255 - 42 = 213 and right = 255 + 42 = 297.
    for (const casoPuntos& c : casos) {
        SCOPED_TRACE(c.tipo);
        zonaPrueba p(c.pos.x(), c.pos.y(), c.tipo);
        EXPECT_EQ(p.z.getTipo(), c.tipo);
        EXPECT_EQ(p.z.getAncho(), c.ancho);
        EXPECT_EQ(p.z.getAlto(), c.alto);
        EXPECT_EQ(*p.z.getPuntoIzq(), c.izq);
        EXPECT_EQ(*p.z.getPuntoDer(), c.der);
        EXPECT_EQ(*p.z.getPuntoSup(), c.sup);
        EXPECT_EQ(*p.z.getPuntoInf(), c.inf);
    }
}

TEST(zona, LosPuntosNoSiguenAlElementoHastaOtroSetTipo) {
    zonaPrueba p(255, 0, 1);
    // The pointer is taken before moving, to show that the stored point keeps its old value after
    // `setPos`.
    const QPointF* der = p.z.getPuntoDer();
    p.z.setPos(255, 35);
    EXPECT_EQ(*der, QPointF(297, 0));
    // Setting the same type again recomputes the points in place. Holders of the earlier pointer,
    // such as links built from `getPuntoDer`, then see the new y = 35.
    p.z.setTipo(p.z.getTipo());
    EXPECT_EQ(p.z.getPuntoDer(), der) << "el puntero a un punto vale toda la vida del elemento";
    EXPECT_EQ(*der, QPointF(297, 35));
}

TEST(zona, UnTipoFueraDeRangoSoloGuardaElTipo) {
    zonaPrueba p(255, 0, 1);
    p.z.setPos(0, 100);
    // An unknown type only replaces the stored number. Width and points keep the values from type
    // 1 at x = 255, even though the position moved to (0, 100).
    p.z.setTipo(7);
    EXPECT_EQ(p.z.getTipo(), 7);
    EXPECT_EQ(p.z.getAncho(), 84);
    EXPECT_EQ(*p.z.getPuntoIzq(), QPointF(213, 0));
    // Pintarlo no dibuja nada propio de una zona y no falla.
    QImage imagen(400, 400, QImage::Format_ARGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    // Painting gets null option and widget. The check is only that nothing is drawn as arrows and
    // that painting returns.
    p.z.paint(&pintor, nullptr, nullptr);
    EXPECT_TRUE(p.z.componerFlechas().vacio());
}

TEST(zona, RectanguloQueCubreFlechasYEtiqueta) {
    zonaPrueba p(255, 0, 1);
    // x0 = -42, y0 = -33: izquierda x0 - 50 - 20, arriba y0 - 15 - 30.
    EXPECT_EQ(p.z.boundingRect(), QRectF(-112, -78, 84 + 40 + 100, 15 + 134 + 30));
    // El distribuidor de ancho impar: x0 = -5.
    zonaPrueba d(0, 0, 2);
    // For the distributor the left edge lies 70 px to the left of its half-width x0 = -5.
    EXPECT_EQ(d.z.boundingRect().left(), -5 - 70);
    // Su etiqueta de efluente sube 13 px por encima del margen superior (y0 - 45 = -50) y
    // también queda dentro.
    d.z.setCaudal(1.0 / 86400);
    d.z.setFraccionSalida(1);
    const dibujoEsquema flechas = d.z.componerFlechas();
    ASSERT_EQ(flechas.textos.size(), 1);
    // The label top is -63 = -50 - 13, above the margin, and the bounding rect grows to include
    // it.
    EXPECT_EQ(flechas.textos[0].rect.top(), -63);
    EXPECT_TRUE(d.z.boundingRect().contains(flechas.textos[0].rect));
    EXPECT_EQ(d.z.boundingRect().top(), -63);
    EXPECT_EQ(d.z.boundingRect().bottom(), -50 + 15 + 22 + 30);
    // El texto del espesador y del deshidratador, a la derecha del cuerpo, queda dentro.
    zonaPrueba e(0, 0, 4);
    EXPECT_TRUE(e.z.boundingRect().contains(QRectF(-22 - 22 + 100, -22 + 10, 200, 45)));
    zonaPrueba s(0, 0, 5);
    EXPECT_TRUE(s.z.boundingRect().contains(QRectF(-45 + 100, -22 + 10, 200, 45)));
}

TEST(zona, EfluenteSegunFraccionDeSalida) {
    struct caso {
        double fraccion;
        bool dibuja;
    };
    // Each end of the accepted fraction range is bracketed by one value just inside and one just
    // outside. Negative and zero fractions never draw.
    const caso casos[] = {{1.0, true},        {0.5, true},  {1.0000002, false}, {0.0000001, false},
                          {1.00000005, true}, {0.0, false}, {-0.2, false},      {0.00000012, true}};
    for (int tipo : {1, 2}) {
        for (const caso& c : casos) {
            SCOPED_TRACE(QString("tipo %1 fraccion %2").arg(tipo).arg(c.fraccion).toStdString());
            zonaPrueba p(255, 0, tipo);
            // This is 100 m3/día for every case, so only the fraction decides whether an effluent
            // is drawn.
            p.z.setCaudal(100.0 / 86400);
            p.z.setFraccionSalida(c.fraccion);
            EXPECT_EQ(p.z.tieneEfluente(), c.dibuja);
            const dibujoEsquema d = p.z.componerFlechas();
            bool hayEtiqueta = false;
            for (const textoDibujo& t : d.textos)
                hayEtiqueta = hayEtiqueta || t.texto.startsWith("Efluente:\n");
            EXPECT_EQ(hayEtiqueta, c.dibuja);
        }
    }
}

TEST(zona, EfluenteDeUnaZona) {
    zonaPrueba p(255, 0, 1);
    p.z.setCaudal(200.0 / 86400);
    // The effluent is 200 m3/día × 0.25 = 50, shown below as "50.000 m3/día".
    p.z.setFraccionSalida(0.25);
    const dibujoEsquema d = p.z.componerFlechas();
    ASSERT_EQ(d.tramos.size(), 2);
    // The exit starts at the right edge (84 / 2 = 42) at y = -18 and runs largoFlechaSalida = 20
    // px to x = 62. It then rises to y0 = -33, where the upward-pointing tip sits.
    EXPECT_EQ(d.tramos[0].linea, QLineF(42, -18, 62, -18));
    EXPECT_EQ(d.tramos[1].linea, QLineF(62, -18, 62, -33));
    EXPECT_EQ(d.tramos[0].color, QColor(0, 0, 255, 180));
    EXPECT_EQ(d.tramos[0].ancho, 2);
    ASSERT_EQ(d.puntas.size(), 1);
    EXPECT_EQ(d.puntas[0].direccion, 2);
    EXPECT_EQ(d.puntas[0].poligono, p.z.puntaFlecha(QPointF(62, -33), 4, 4, 2));
    ASSERT_EQ(d.textos.size(), 1);
    EXPECT_EQ(d.textos[0].texto, QString("Efluente:\n50.000 m3/día"));
    // The label box is 90 × 35, placed 70 px to the left of and 30 px above the label point (62,
    // -33).
    EXPECT_EQ(d.textos[0].rect, QRectF(62 - 70, -33 - 30, 90, 35));
}

TEST(zona, EfluenteDelDistribuidor) {
    zonaPrueba p(0, 0, 2);
    p.z.setCaudal(1.0 / 86400);
    p.z.setFraccionSalida(1);
    const dibujoEsquema d = p.z.componerFlechas();
    // Salida del efluente y flecha de entrada a la planta.
    ASSERT_EQ(d.tramos.size(), 3);
    // The distributor's exit leaves from its left edge at x = -5, going left and then up to -18.
    EXPECT_EQ(d.tramos[0].linea, QLineF(-5, -3, -7, -3));
    EXPECT_EQ(d.tramos[1].linea, QLineF(-7, -3, -7, -18));
    ASSERT_EQ(d.textos.size(), 1);
    EXPECT_EQ(d.textos[0].texto, QString("Efluente:\n1.000\nm3/día"));
    // This narrower box is sized from tamZona = 70, so the number and the unit go on separate
    // lines.
    EXPECT_EQ(d.textos[0].rect, QRectF(-5 - 49, -18 - 45, 0.72 * 70, 0.7 * 70));
}

TEST(zona, SinCaudalNoHayEfluentePeroSeActualizanLosPuntosDeSalida) {
    zonaPrueba p(255, 0, 1);
    p.z.setFraccionSalida(0.5);
    // With zero flow nothing is drawn, but the exit start, end and label point are still updated
    // from the geometry.
    p.z.setCaudal(0);
    const dibujoEsquema d = p.z.componerFlechas();
    EXPECT_TRUE(d.vacio());
    EXPECT_EQ(p.z.getInicioSalida(), QPointF(42, -18));
    EXPECT_EQ(p.z.getFinSalida(), QPointF(62, -18));
    EXPECT_EQ(p.z.getPuntoEtiqueta(), QPointF(62, -33));
}

TEST(zona, ElDecantadorSiempreDibujaSuSalidaDeFangos) {
    zonaPrueba p(765, 0, 3);
    p.z.setCaudal(0);
    // With fraction 1 and zero flow, the only drawing is the sludge exit to the right, with a tip
    // facing right at x = 80.
    p.z.setFraccionSalida(1); // el decantador nunca dibuja efluente propio
    p.z.setTexto("texto guardado");
    EXPECT_EQ(p.z.getTexto(), QString("texto guardado"));
    const dibujoEsquema d = p.z.componerFlechas();
    ASSERT_EQ(d.tramos.size(), 1);
    EXPECT_EQ(d.tramos[0].linea, QLineF(25, 0, 80, 0));
    ASSERT_EQ(d.puntas.size(), 1);
    EXPECT_EQ(d.puntas[0].direccion, 1);
    EXPECT_EQ(d.puntas[0].poligono, p.z.puntaFlecha(QPointF(80, 0), 4, 4, 1));
    EXPECT_TRUE(d.textos.isEmpty());
}

TEST(zona, EntradaALaPlantaEnElDistribuidor) {
    zonaPrueba p(0, 0, 2);
    const dibujoEsquema d = p.z.componerFlechas();
    ASSERT_EQ(d.tramos.size(), 1);
    // The inlet arrow is largoFlechaEntrada = 50 long, ending at the left edge: -5 - 50 = -55.
    EXPECT_EQ(d.tramos[0].linea, QLineF(-55, 0, -5, 0));
    EXPECT_EQ(p.z.getPuntoEntrada(), QPointF(-5, 0));
    ASSERT_EQ(d.puntas.size(), 1);
    // La punta, hacia la derecha, con el vértice en el extremo exterior.
    EXPECT_EQ(d.puntas[0].poligono, p.z.puntaFlecha(QPointF(-55, 0), 4, 4, 1));
}

TEST(zona, LosLargosDeFlechaSeLeenEnCadaUso) {
    zonaPrueba p(0, 0, 2);
    p.t.largoFlechaEntrada = 80;
    const dibujoEsquema d = p.z.componerFlechas();
    // The new length 80 is used without calling `setTipo` again: -5 - 80 = -85.
    EXPECT_EQ(d.tramos[0].linea, QLineF(-85, 0, -5, 0));
}

TEST(zona, PuntaDeFlechaEnLasCuatroDirecciones) {
    trazado t;
    zona z(&t.tamZona, &t.tamEspecial, &t.largoFlechaSalida, &t.largoFlechaEntrada);
    // Directions 1 to 4 give right, up, left and down tips with the vertex at the truncated point.
    // Any other code gives an empty polygon.
    const QPointF p(10.7, 20.2); // se trunca a (10, 20)
    EXPECT_EQ(z.puntaFlecha(p, 4, 4, 1), QPolygonF({{6, 20}, {6, 24}, {10, 20}, {6, 16}}));
    EXPECT_EQ(z.puntaFlecha(p, 4, 4, 2), QPolygonF({{10, 20}, {14, 20}, {10, 16}, {6, 20}}));
    EXPECT_EQ(z.puntaFlecha(p, 4, 4, 3), QPolygonF({{10, 20}, {10, 16}, {6, 20}, {10, 24}}));
    EXPECT_EQ(z.puntaFlecha(p, 4, 4, 4), QPolygonF({{10, 20}, {6, 20}, {10, 24}, {14, 20}}));
    EXPECT_TRUE(z.puntaFlecha(p, 4, 4, 0).isEmpty());
    EXPECT_TRUE(z.puntaFlecha(p, 4, 4, 5).isEmpty());
    // La truncación es hacia cero también con coordenadas negativas.
    EXPECT_EQ(z.puntaFlecha(QPointF(-3.7, -0.5), 2, 3, 1).at(2), QPointF(-3, 0));
}

TEST(zona, PintaCadaTipoSinFallar) {
    QGraphicsScene escena;
    trazado t;
    QList<zona*> zonas;
    for (int tipo = 1; tipo <= 5; ++tipo) {
        // `addItem` hands each zone to the scene, which deletes it when the scene is destroyed.
        zona* z = new zona(&t.tamZona, &t.tamEspecial, &t.largoFlechaSalida, &t.largoFlechaEntrada);
        escena.addItem(z);
        z->setPos(200 * tipo, 100);
        z->setTipo(tipo);
        z->setTexto("Zona 1\n91 m3\nSo 0 g/m3");
        z->setCaudal(10.0 / 86400);
        z->setFraccionSalida(1);
        zonas << z;
    }
    // Only the first zone is highlighted, so the pixel check below reads that zone's body.
    zonas[0]->setResaltada(true);
    EXPECT_TRUE(zonas[0]->getResaltada());
    QImage imagen(1300, 300, QImage::Format_ARGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    // The source and target rectangles are equal, so scene coordinates map one to one onto image
    // pixels.
    escena.render(&pintor, QRectF(0, 0, 1300, 300), QRectF(0, 0, 1300, 300));
    // The painter is ended before pixels are read, so the rendering is complete.
    pintor.end();
    // El cuerpo de la zona resaltada se rellena de rojo oscuro translúcido.
    const QColor relleno = imagen.pixelColor(200 + 35, 100 + 30);
    EXPECT_GT(relleno.red(), relleno.blue());
}
