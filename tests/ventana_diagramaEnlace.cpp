// Recorridos, puntas y etiquetas de los enlaces sobre plantas construidas por la ventana de
// configuración.
#include "ventana_diagramaApoyo.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a polyline from the drawing's segments. The first segment contributes both ends and each
// later one only its end, so the result is meaningful only when every segment starts where the
// previous one ended. For example, one segment (5,0)–(213,0) gives {(5,0),(213,0)}.
QVector<QPointF> poligonal(const dibujoEsquema& d) {
    QVector<QPointF> puntos;
    for (const tramoDibujo& t : d.tramos) {
        if (puntos.isEmpty())
            puntos << t.linea.p1();
        puntos << t.linea.p2();
    }
    return puntos;
}

// Converts a flow in m3/s to m3 per day and prints it with three decimals, so 250/86400 becomes
// "250.000 m3/día". Labels are compared against this text.
QString caudal(double m3s) {
    return QString::number(m3s * 86400, 'f', 3) + " m3/día";
}

// Ventana cargada con una planta; la planta vive en el montaje para que los punteros valgan.
struct montaje {
    // The model is declared before the window, so the window is destroyed first and its links
    // never outlive the model data that cargarModelo gave them.
    modeloPlanta m;
    std::unique_ptr<configuracionReac> v{new configuracionReac};

    // The plant is moved into the member first, and only then loaded. The window therefore refers
    // to m, not to the temporary argument.
    explicit montaje(modeloPlanta planta) : m(std::move(planta)) { cargarModelo(*v, m); }

    const QList<enlace*>& enlaces() { return accesoConfiguracion::enlaces(*v); }
    const QList<zona*>& zonas() { return accesoConfiguracion::zonas(*v); }
    // Table rows are 1-based and getIndice is 0-based, so row 1 matches index 0. Recirculation
    // links are skipped, and the result is nullptr when no link has that index.
    enlace* enlaceTabla(int fila) {
        for (enlace* e : enlaces())
            if (!e->getRecirculacion() && e->getIndice() == fila - 1)
                return e;
        return nullptr;
    }
    // Returns the first link flagged as recirculation, or nullptr if there is none.
    enlace* recirculacion() {
        for (enlace* e : enlaces())
            if (e->getRecirculacion())
                return e;
        return nullptr;
    }
    // Flow leaving unit u, taken from column 0 of the model's flows, in m3/s.
    double Q(int u) const { return m.caudales(u, 0); }
};

} // namespace

// The default plant has five links: the feed, zone 1 to zone 2, the internal return, zone 2 to the
// decanter, and the recirculation.
TEST(enlace, PlantaPorDefecto_AlimentacionYEnlaceEntreZonasSeguidas) {
    montaje p(plantaPorDefecto());
    ASSERT_EQ(p.enlaces().size(), 5);

    const dibujoEsquema alimentacion = p.enlaceTabla(1)->componerDibujo();
    EXPECT_EQ(poligonal(alimentacion), QVector<QPointF>({{5, 0}, {213, 0}}));
    EXPECT_EQ(alimentacion.tramos[0].color, QColor(0, 0, 255, 180));
    ASSERT_EQ(alimentacion.puntas.size(), 1);
    // The single arrowhead sits at the midpoint of the straight run, (5+213)/2 = 109, and points
    // right (direction 1).
    EXPECT_EQ(alimentacion.puntas[0].poligono, p.enlaceTabla(1)->puntaFlecha({109, 0}, 1));
    ASSERT_EQ(alimentacion.textos.size(), 1);
    EXPECT_EQ(alimentacion.textos[0].texto, "Distr.>1\n" + caudal(p.Q(0)));
    // The label starts 30% along the run plus 3: 5 + 0.3·208 + 3 = 70.4. It sits 30 above the line
    // in an 88×88 box.
    EXPECT_EQ(alimentacion.textos[0].rect, QRectF(5 + 0.3 * 208 + 3, -30, 88, 88));

    const dibujoEsquema seguidas = p.enlaceTabla(2)->componerDibujo();
    EXPECT_EQ(poligonal(seguidas), QVector<QPointF>({{297, 0}, {468, 0}}));
    EXPECT_EQ(seguidas.textos[0].texto, "1>2\n" + caudal(p.Q(1)));
    EXPECT_EQ(seguidas.puntas[0].direccion, 1);
}

TEST(enlace, PlantaPorDefecto_RecirculacionInternaAlMezclador) {
    montaje p(plantaPorDefecto());
    enlace* e = p.enlaceTabla(3);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getCarril(), 0);
    const dibujoEsquema d = e->componerDibujo();
    // The return leaves zone 2 at x=552 and goes 40 right. It rises to lane 0 at y=−70, runs back
    // to x=0 and drops to just above the feed line.
    EXPECT_EQ(poligonal(d),
              QVector<QPointF>({{552, 0}, {592, 0}, {592, -70}, {0, -70}, {0, -6.25}}));
    EXPECT_EQ(d.tramos[0].color, QColor(20, 180, 180, 100));
    ASSERT_EQ(d.puntas.size(), 1);
    EXPECT_EQ(d.puntas[0].direccion, 3);
    // The arrow sits at the middle of the long horizontal, (592+0)/2 = 296, and points left
    // (direction 3). Its fill is blue even though the line is teal.
    EXPECT_EQ(d.puntas[0].poligono, e->puntaFlecha({296, -70}, 3));
    EXPECT_EQ(d.puntas[0].relleno, QColor(0, 0, 255, 180));
    ASSERT_EQ(d.textos.size(), 1);
    EXPECT_EQ(d.textos[0].texto, "Rec. Interna\n" + caudal(0.5 * p.Q(2)));
    // Returning links put the label 85 left of the turn and 30 above the lane: 592−85 = 507 and
    // −70−30 = −100.
    EXPECT_EQ(d.textos[0].rect, QRectF(507, -100, 88, 88));
}

TEST(enlace, PlantaPorDefecto_AlimentacionDelDecantador) {
    montaje p(plantaPorDefecto());
    const dibujoEsquema d = p.enlaceTabla(4)->componerDibujo();
    EXPECT_EQ(poligonal(d), QVector<QPointF>({{552, 0}, {740, 0}}));
    EXPECT_EQ(d.puntas[0].poligono, p.enlaceTabla(4)->puntaFlecha({646, 0}, 1));
    EXPECT_EQ(d.textos[0].texto, "2>Decant.\n" + caudal(0.5 * p.Q(2)));
    // Same 30%+3 rule over a run of 188: 552 + 56.4 + 3 = 611.4.
    EXPECT_EQ(d.textos[0].rect, QRectF(552 + 0.3 * 188 + 3, -30, 88, 88));
}

TEST(enlace, PlantaPorDefecto_RecirculacionExternaConLineaDeFangos) {
    montaje p(plantaPorDefecto());
    enlace* e = p.recirculacion();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getIndice(), 5);
    EXPECT_TRUE(e->getConRetFangos());
    EXPECT_EQ(e->getCarril(), 0);
    const dibujoEsquema d = e->componerDibujo();
    // Expected segments, in order: down from the decanter, along to x=0 and up to the feed. Then
    // come the sludge-line pieces at x=382 with gaps between them, and the two returns that meet
    // at x=−25 and join the feed at (−5,0).
    const QVector<QLineF> esperados = {
        {765, 28, 765, 104},  {765, 104, 0, 104},   {0, 104, 0, 5},       {382, 104, 382, 147},
        {382, 188, 382, 205}, {382, 249, 382, 279}, {363, 166, -25, 166}, {-25, 166, -25, 0},
        {337, 227, -25, 227}, {-25, 227, -25, 166}, {-25, 0, -5, 0}};
    ASSERT_EQ(d.tramos.size(), esperados.size());
    for (int i = 0; i < esperados.size(); ++i) {
        EXPECT_EQ(d.tramos[i].linea, esperados[i]) << "tramo s" << i + 1;
        EXPECT_EQ(d.tramos[i].color, QColor(215, 80, 0, 100));
    }
    ASSERT_EQ(d.puntas.size(), 7);
    // The first two arrows sit at fractions 0.89 and 0.84 along the vertical pieces of length 43
    // and 17. The horizontal arrows sit at x=76.5 and 688.5, which are 10% and 90% of 765.
    const QVector<QPair<QPointF, int>> puntas = {{{382, 104 + 0.89 * 43}, 4},
                                                 {{382, 188 + 0.84 * 17}, 4},
                                                 {{382, 279}, 4},
                                                 {{76.5, 166}, 3},
                                                 {{76.5, 227}, 3},
                                                 {{76.5, 104}, 3},
                                                 {{688.5, 104}, 3}};
    for (int i = 0; i < puntas.size(); ++i) {
        EXPECT_EQ(d.puntas[i].poligono, e->puntaFlecha(puntas[i].first, puntas[i].second))
            << "punta " << i;
        EXPECT_EQ(d.puntas[i].relleno, QColor(215, 80, 0, 200));
    }
    ASSERT_EQ(d.textos.size(), 5);
    EXPECT_EQ(d.textos[0].texto, QString("Purga fangos secundarios\n5.000 m3/día"));
    EXPECT_EQ(d.textos[0].rect, QRectF(387, 104 + 4.3, 138, 88));
    EXPECT_EQ(d.textos[1].texto, QString("Retornos clarificados\n4.250 m3/día"));
    EXPECT_EQ(d.textos[1].rect, QRectF(79.5, 168, 138, 88));
    // The same label is checked both as a formula and as a literal, which ties the 0.655 to Q(6)
    // scaled by 0.87333.
    EXPECT_EQ(d.textos[2].texto, "Retornos escurridos\n" + caudal(p.Q(6) * 0.87333));
    EXPECT_EQ(d.textos[2].texto, QString("Retornos escurridos\n0.655 m3/día"));
    EXPECT_EQ(d.textos[2].rect, QRectF(79.5, 229, 138, 88));
    EXPECT_EQ(d.textos[3].texto, QString("Fango deshidratado\n0.095 m3/día"));
    EXPECT_EQ(d.textos[3].rect, QRectF(387, 252, 138, 88));
    EXPECT_EQ(d.textos[4].texto, QString("Recirculación externa\n245.000 m3/día"));
    EXPECT_EQ(d.textos[4].rect, QRectF(79.5, 106, 138, 88));
}

TEST(enlace, AlturaDeLaRecirculacionSegunElCarril) {
    montaje p(plantaPorDefecto());
    enlace* e = p.recirculacion();
    // Each lane lowers the recirculation's bottom run by 35: 104, 139, 174.
    for (auto caso : {std::make_pair(0, 104.0), {1, 139.0}, {2, 174.0}}) {
        e->setCarril(caso.first);
        EXPECT_EQ(e->componerDibujo().tramos[1].linea.y1(), caso.second) << caso.first;
    }
}

// Without the sludge line, the model yields only four zones. The recirculation keeps its four main
// segments, the last being a short purge drop with an arrow at its lower end pointing down
// (direction 4).
TEST(enlace, SinLineaDeFangosLaRecirculacionSoloDibujaLaPurga) {
    modeloPlanta m = plantaPorDefecto();
    m.retFangos = false;
    montaje p(std::move(m));
    EXPECT_EQ(p.zonas().size(), 4);
    enlace* e = p.recirculacion();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->getConRetFangos());
    const dibujoEsquema d = e->componerDibujo();
    ASSERT_EQ(d.tramos.size(), 4);
    EXPECT_EQ(d.tramos[3].linea, QLineF(382.5, 104, 382.5, 134));
    ASSERT_EQ(d.puntas.size(), 3);
    EXPECT_EQ(d.puntas[0].poligono, e->puntaFlecha({382.5, 134}, 4));
    ASSERT_EQ(d.textos.size(), 2);
    EXPECT_EQ(d.textos[0].texto, QString("Caudal purgado\n5.000 m3/día"));
    EXPECT_EQ(d.textos[0].rect, QRectF(387.5, 107, 88, 88));
    EXPECT_EQ(d.textos[1].texto, QString("Recirculación externa\n245.000 m3/día"));
}

TEST(enlace, DosLineas_RecorridosDeCadaTipo) {
    // Zona 2 (final de la línea 1) a la zona 3 (primera de la línea 2) y zona 4 al mezclador.
    montaje p(plantaLineas({2, 2}, {{3, 4, 0.3}, {5, 1, 0.2}}));

    const dibujoEsquema linea1 = p.enlaceTabla(1)->componerDibujo();
    // Each line's feed leaves the distributor at the mid height y=122, turns at x=45 and climbs to
    // its line. The arrow sits at (45+213)/2 = 129.
    EXPECT_EQ(poligonal(linea1), QVector<QPointF>({{5, 122}, {45, 122}, {45, 0}, {213, 0}}));
    EXPECT_EQ(linea1.puntas[0].poligono, p.enlaceTabla(1)->puntaFlecha({129, 0}, 1));
    EXPECT_TRUE(linea1.textos[0].texto.startsWith("Distr.>1\n"));
    EXPECT_EQ(linea1.textos[0].rect, QRectF(45 + 0.3 * 168 + 3, -30, 88, 88));
    const dibujoEsquema linea2 = p.enlaceTabla(2)->componerDibujo();
    EXPECT_EQ(poligonal(linea2), QVector<QPointF>({{5, 122}, {45, 122}, {45, 245}, {213, 245}}));
    // The distributor's flow is split evenly, so each line's feed shows half of Q(0).
    EXPECT_EQ(linea2.textos[0].texto, "Distr.>3\n" + caudal(0.5 * p.Q(0)));

    // Números de unidad seguidos en líneas distintas: recorrido por carril, por debajo.
    enlace* cambio = p.enlaceTabla(3);
    EXPECT_EQ(cambio->getCarril(), 0);
    const dibujoEsquema d = cambio->componerDibujo();
    EXPECT_EQ(poligonal(d),
              QVector<QPointF>({{552, 0}, {592, 0}, {592, 70}, {193, 70}, {193, 245}, {213, 245}}));
    EXPECT_EQ(d.tramos[0].color, QColor(20, 180, 180, 100));
    EXPECT_EQ(d.puntas[0].poligono, cambio->puntaFlecha({392.5, 70}, 3));
    EXPECT_EQ(d.textos[0].texto, "3<2\n" + caudal(0.3 * p.Q(2)));
    // A lane below the lines puts the label 2 under the lane (y=72) instead of 30 above it.
    EXPECT_EQ(d.textos[0].rect, QRectF(507, 72, 88, 88));

    // Retorno al mezclador, que está más arriba: por debajo de la línea 2.
    const dibujoEsquema retorno = p.enlaceTabla(4)->componerDibujo();
    EXPECT_EQ(poligonal(retorno),
              QVector<QPointF>({{552, 245}, {592, 245}, {592, 315}, {0, 315}, {0, 127}}));
    EXPECT_EQ(retorno.textos[0].texto, "Rec. Interna\n" + caudal(0.2 * p.Q(4)));
    EXPECT_EQ(retorno.textos[0].rect, QRectF(507, 317, 88, 88));

    // Las dos líneas alimentan el decantador, que está a la altura media.
    const dibujoEsquema dec1 = p.enlaceTabla(5)->componerDibujo();
    // Links to the decanter turn at x=720, 20 before its inlet, and meet it at mid height 122. The
    // arrow is at (552+720)/2 = 636.
    EXPECT_EQ(poligonal(dec1), QVector<QPointF>({{552, 0}, {720, 0}, {720, 122}, {740, 122}}));
    EXPECT_EQ(dec1.puntas[0].poligono, p.enlaceTabla(5)->puntaFlecha({636, 0}, 1));
    EXPECT_EQ(dec1.textos[0].texto, "2>Decant.\n" + caudal(0.7 * p.Q(2)));
    const dibujoEsquema dec2 = p.enlaceTabla(6)->componerDibujo();
    EXPECT_EQ(poligonal(dec2), QVector<QPointF>({{552, 245}, {720, 245}, {720, 122}, {740, 122}}));
    EXPECT_EQ(dec2.textos[0].texto, "4>Decant.\n" + caudal(0.8 * p.Q(4)));

    // El retorno por la banda de debajo de la última línea baja la línea de fangos y pone la
    // recirculación externa en el carril siguiente.
    enlace* rec = p.recirculacion();
    EXPECT_EQ(rec->getCarril(), 1);
    const dibujoEsquema r = rec->componerDibujo();
    EXPECT_EQ(r.tramos[0].linea, QLineF(765, 150, 765, 383));
    EXPECT_EQ(r.tramos[3].linea, QLineF(382, 383, 382, 426));
}

TEST(enlace, EnlacesLargosHaciaDelanteYHaciaAtras) {
    // Línea de cuatro zonas: de la 1 a la 3 (hacia delante, salta una) y de la 4 a la 2.
    montaje p(plantaLineas({4}, {{2, 4, 0.5}, {5, 3, 0.2}}));
    // A forward link that skips a zone goes over the line in lane 0 (y=−70) and comes back down
    // just before zone 3.
    const dibujoEsquema adelante = p.enlaceTabla(2)->componerDibujo();
    EXPECT_EQ(poligonal(adelante),
              QVector<QPointF>({{297, 0}, {337, 0}, {337, -70}, {703, -70}, {703, 0}, {723, 0}}));
    EXPECT_EQ(adelante.puntas[0].direccion, 1);
    EXPECT_EQ(adelante.textos[0].texto, "1>3\n" + caudal(0.5 * p.Q(1)));
    // Forward long links centre their label: 85 right of the first turn, minus half the 88 box.
    EXPECT_EQ(adelante.textos[0].rect, QRectF(337 + 85 - 44, -100, 88, 88));

    enlace* atras = p.enlaceTabla(3);
    // The backward link gets lane 1 (y=−105) because the forward link already holds lane 0, so
    // their runs do not overlap.
    EXPECT_EQ(atras->getCarril(), 1);
    const dibujoEsquema d = atras->componerDibujo();
    EXPECT_EQ(
        poligonal(d),
        QVector<QPointF>({{1062, 0}, {1102, 0}, {1102, -105}, {448, -105}, {448, 0}, {468, 0}}));
    EXPECT_EQ(d.puntas[0].direccion, 3);
    EXPECT_EQ(d.textos[0].texto, "2<4\n" + caudal(0.2 * p.Q(4)));
    // Backward long links put the label 85 left of the turn at x=1102, and 30 above the lane.
    EXPECT_EQ(d.textos[0].rect, QRectF(1102 - 85, -135, 88, 88));
}

TEST(enlace, EnlaceLargoAlDecantadorDesdeUnaZonaIntermedia) {
    montaje p(plantaLineas({3}, {{2, 5, 0.4}, {2, 3, 0.6}}));
    const dibujoEsquema d = p.enlaceTabla(2)->componerDibujo();
    // El decantador está a la derecha: punta a la derecha y "1>Decant.".
    EXPECT_EQ(d.puntas[0].direccion, 1);
    EXPECT_EQ(d.textos[0].texto, "1>Decant.\n" + caudal(0.4 * p.Q(1)));
}

// With lines of 3 and 1 zones, the decanter is placed after the longer line at x=1020. The short
// line's link runs across to 975 and enters at 995.
TEST(enlace, LineasDeLongitudDistinta_LaMasCortaLlegaAlDecantador) {
    montaje p(plantaLineas({3, 1}));
    const zona* decantador = p.zonas()[5];
    EXPECT_EQ(decantador->pos(), QPointF(1020, 122));
    const dibujoEsquema d = p.enlaceTabla(4)->componerDibujo();
    EXPECT_EQ(poligonal(d), QVector<QPointF>({{297, 245}, {975, 245}, {975, 122}, {995, 122}}));
    EXPECT_TRUE(d.textos[0].texto.startsWith("4>Decant.\n"));
}

// An empty second line still gets a feed, which goes straight from the distributor to the
// decanter. The arrow is at (45+720)/2 = 382.5.
TEST(enlace, LineaSinZonasVaDirectaAlDecantador) {
    modeloPlanta m = plantaLineas({2, 0});
    montaje p(std::move(m));
    const dibujoEsquema d = p.enlaceTabla(2)->componerDibujo();
    // Y = pasoY x 1 (altura de la línea 2).
    EXPECT_EQ(
        poligonal(d),
        QVector<QPointF>({{5, 122}, {45, 122}, {45, 245}, {720, 245}, {720, 122}, {740, 122}}));
    EXPECT_EQ(d.textos[0].texto, "Distr.>Decant.\n" + caudal(0.5 * p.Q(0)));
    EXPECT_EQ(d.puntas[0].poligono, p.enlaceTabla(2)->puntaFlecha({382.5, 245}, 1));
}

// In a two-zone line the decanter is unit 3. A link leaving it draws nothing and adds nothing to
// the per-line lane counts.
TEST(enlace, UnEnlaceQueSaleDelDecantadorNoSeDibujaNiOcupaCarril) {
    montaje p(plantaLineas({2}, {{4, 2, 0.1}}));
    enlace* e = p.enlaceTabla(2);
    ASSERT_EQ(e->getOrigen(), 3);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->componerDibujo().vacio());
    EXPECT_EQ(accesoConfiguracion::enlLargosLinea(*p.v).sum(), 0);
}

// The Spanish locale uses a comma as the decimal mark. The default locale is reset at the end so
// later tests format as before.
TEST(enlace, LosCaudalesSeEscribenConPuntoDecimalSeaCualSeaElIdioma) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    modeloPlanta m = plantaPorDefecto();
    m.qtrat = 1234.5 / 86400;
    montaje p(std::move(m));
    const QString texto = p.enlaceTabla(1)->componerDibujo().textos[0].texto;
    EXPECT_TRUE(texto.contains(".")) << texto.toStdString();
    EXPECT_FALSE(texto.contains(",")) << texto.toStdString();
    QLocale::setDefault(QLocale::c());
}

// The flows, recirculation, purge and fractions are locals that go out of scope before drawing.
// The label still reads 250 m3/day because the link drew from its own copy.
TEST(enlace, DatosDeUnaInstantaneaCopiados) {
    montaje p(plantaPorDefecto());
    enlace* e = p.enlaceTabla(1);
    {
        matriz caudales = matriz::Constant(7, 1, 250.0 / 86400);
        double qrec = 100.0 / 86400, qpurg = 10.0 / 86400;
        matriz fracc = p.m.fraccCaudalFangos;
        e->setDatosCaudal(&caudales, &qrec, &qpurg, &fracc);
    }
    // Los datos de origen ya no existen: el enlace usa su copia.
    EXPECT_EQ(e->componerDibujo().textos[0].texto, QString("Distr.>1\n250.000 m3/día"));
    enlace* rec = p.recirculacion();
    matriz caudales = p.m.caudales;
    double qrec = 300.0 / 86400, qpurg = 20.0 / 86400;
    // Setting qrec to zero after the call leaves the label at 280, which is 300 minus the 20
    // purged. So the value was copied at the call.
    rec->setDatosCaudal(&caudales, &qrec, &qpurg, &p.m.fraccCaudalFangos);
    qrec = 0;
    EXPECT_EQ(rec->componerDibujo().textos.last().texto,
              QString("Recirculación externa\n280.000 m3/día"));
}

// The link is reachable both by Qt meta-object class name and as a QGraphicsItem.
TEST(enlace, ConversionPorNombreDeClase) {
    montaje p(plantaPorDefecto());
    enlace* e = p.enlaces()[0];
    EXPECT_EQ(e->qt_metacast("enlace"), static_cast<void*>(e));
    EXPECT_NE(e->qt_metacast("QGraphicsItem"), nullptr);
    EXPECT_EQ(qgraphicsitem_cast<QGraphicsItem*>(e), static_cast<QGraphicsItem*>(e));
    EXPECT_STREQ(e->metaObject()->className(), "enlace");
}

TEST(enlace, LineaDeUnidad) {
    montaje p(plantaLineas({2, 3}));
    enlace* e = p.enlaces()[0];
    EXPECT_EQ(e->lineaDeUnidad(0), 0);
    EXPECT_EQ(e->lineaDeUnidad(2), 0);
    EXPECT_EQ(e->lineaDeUnidad(3), 1);
    EXPECT_EQ(e->lineaDeUnidad(5), 1);
    EXPECT_EQ(e->lineaDeUnidad(6), 0) << "el decantador no está en ninguna línea";
}

// The copied list is kept to confirm the five old links are still there after the model shrinks.
TEST(enlace, UnaTablaQueEncogeNoHaceLeerFueraDelModelo) {
    montaje p(plantaPorDefecto());
    const QList<enlace*> enlaces = p.enlaces();
    // Una edición de estructura deja la tabla y los caudales más cortos mientras los elementos
    // del esquema anterior siguen a la vista.
    p.m.tablaEnlaces.conservativeResize(2, 3);
    p.m.caudales = matriz::Constant(1, 1, 100.0 / 86400);
    // Lo que sigue en el modelo se lee; lo que ya no está cuenta como caudal nulo.
    EXPECT_EQ(p.enlaceTabla(1)->componerDibujo().textos.value(0).texto,
              "Distr.>1\n" + caudal(100.0 / 86400));
    // Rows 2 and 3 no longer exist in the resized table, so their labels read zero flow while the
    // row-1 label still reads from the model.
    for (int fila : {2, 3}) {
        const QVector<textoDibujo> textos = p.enlaceTabla(fila)->componerDibujo().textos;
        ASSERT_EQ(textos.size(), 1) << fila;
        EXPECT_TRUE(textos[0].texto.endsWith("\n0.000 m3/día")) << textos[0].texto.toStdString();
    }
    const QVector<textoDibujo> recirculacion = p.recirculacion()->componerDibujo().textos;
    ASSERT_EQ(recirculacion.size(), 5);
    EXPECT_EQ(recirculacion[1].texto, QString("Retornos clarificados\n0.000 m3/día"));
    EXPECT_EQ(recirculacion[2].texto, QString("Retornos escurridos\n0.000 m3/día"));
    ASSERT_EQ(enlaces.size(), 5);
    // Rendering the whole scene with the shrunken model exercises painting every stale item.
    QImage imagen(400, 300, QImage::Format_ARGB32);
    QPainter pintor(&imagen);
    accesoConfiguracion::escena(*p.v)->render(&pintor);
}

TEST(enlace, RectanguloQueCubreRecorridosYEtiquetas) {
    montaje p(plantaPorDefecto());
    enlace* e = p.enlaceTabla(3); // de (552, 0) a (-5, 0)
    // The expected rectangle starts 300 left of and 300 above the run's leftmost end, and its
    // width includes the 557 between the two ends.
    EXPECT_EQ(e->boundingRect(), QRectF(-5 - 300, -300, 557 + 600300, 600300));
}
