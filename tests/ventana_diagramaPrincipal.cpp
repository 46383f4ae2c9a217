// El esquema de la planta en la ventana principal y en la escena del esquema de resultados:
// arranque, configuración aceptada o cancelada, fin de una simulación y reconstrucciones
// repetidas sin elementos colgando.
#include "dialogosModales.h"
#include "programaASM1.h"
#include "ui_programaASM1.h"
#include "ventana_configuracionEdicionApoyo.h"
#include "ventanaresultsesquema2.h"

#include "nombreVariable.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

QList<QGraphicsTextItem*> etiquetas(QGraphicsScene* escena) {
    QList<QGraphicsTextItem*> textos;
    for (QGraphicsItem* e : escena->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(e))
            textos << t;
    return textos;
}

void pintar(QGraphicsScene* escena) {
    QImage imagen(800, 500, QImage::Format_ARGB32);
    QPainter pintor(&imagen);
    escena->render(&pintor);
}

QList<QPointer<enlace>> vigilar(const programaASM1& w) {
    return vigilar(w.listaEnlaces, w.listaEnlacesEsquema);
}

QString textoInfluente(const modeloPlanta& m) {
    QString texto =
        "Influente: " + QString::number(m.historiaCaudalInfluente.back() * 86400, 'f', 3) +
        " m3/día\n";
    for (int v = 0; v < 13; ++v)
        texto += nombreVariable(v) + " " +
                 QString::number(m.historiaInfluente.back()(v, 0), 'f', 3) + " g/m3\n";
    return texto;
}

} // namespace

TEST(diagramaPrincipal, ArranqueConLaPlantaPorDefecto) {
    programaASM1 w;
    QGraphicsScene* esquema = w.esquemaVentana->getEscena();
    ASSERT_EQ(w.listaZonas.size(), 6);
    ASSERT_EQ(w.listaEnlaces.size(), 5);
    ASSERT_EQ(w.listaZonasEsquema.size(), 6);
    ASSERT_EQ(w.listaEnlacesEsquema.size(), 5);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w.listaZonas[i]->scene(), w.escena);
        EXPECT_EQ(w.listaZonasEsquema[i]->scene(), esquema);
        EXPECT_FALSE(w.listaZonas[i]->getResaltada());
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w.listaEnlaces[i]->scene(), w.escena);
        EXPECT_EQ(w.listaEnlacesEsquema[i]->scene(), esquema);
    }
    EXPECT_EQ(contarElementos(w.escena), 11);
    EXPECT_EQ(contarElementos(esquema), 11);
    EXPECT_EQ(w.rectEscena, QRectF(-195, -165, 1177, 515));
    EXPECT_EQ(w.ui->graphicsView->sceneRect(), w.rectEscena);
    EXPECT_EQ(esquema->sceneRect(), w.rectEscena);
    EXPECT_EQ(w.posEtiquetaEfluente, QPointF(840, -20));
    EXPECT_EQ(w.largoFlechaSalida, 20);
    EXPECT_EQ(w.largoFlechaEntrada, 50);

    // Etiquetas de la escena principal: influente con sus 13 concentraciones y efluente.
    const modeloPlanta& m = w.modelo;
    EXPECT_EQ(etiquetas(w.escena).size(), 2);
    ASSERT_NE(w.etiquetaInfluente, nullptr);
    EXPECT_EQ(w.etiquetaInfluente->toPlainText(), textoInfluente(m));
    EXPECT_TRUE(w.etiquetaInfluente->toPlainText().contains("Ss     241.500 g/m3\n"));
    EXPECT_TRUE(w.etiquetaInfluente->toPlainText().endsWith("Xi      15.700 g/m3\n"));
    EXPECT_EQ(w.etiquetaInfluente->pos(), QPointF(-5 - 150 - 10, -20 - 75));
    const QString efluente =
        "Efluente: " + QString::number((m.historiaCaudales.back()(3, 0) - m.qrec) * 86400, 'f', 3) +
        " m3/día";
    ASSERT_NE(w.etiquetaEfluente, nullptr);
    EXPECT_EQ(w.etiquetaEfluente->toPlainText(), efluente);
    EXPECT_EQ(w.etiquetaEfluente->pos(), QPointF(840, -20));

    // Las del esquema de resultados: sólo el caudal de influente, y el efluente más arriba.
    EXPECT_EQ(etiquetas(esquema).size(), 2);
    ASSERT_NE(w.etiquetaInfluenteEsquema, nullptr);
    EXPECT_EQ(w.etiquetaInfluenteEsquema->toPlainText(), QString("Influente: 250.000 m3/día"));
    EXPECT_EQ(w.etiquetaInfluenteEsquema->pos(), w.etiquetaInfluente->pos());
    EXPECT_EQ(w.etiquetaEfluenteEsquema->toPlainText(), efluente);
    EXPECT_EQ(w.etiquetaEfluenteEsquema->pos(), QPointF(850, -95));

    // La escena de la ventana de configuración se queda con sus dos etiquetas.
    QGraphicsScene* configuracion = accesoConfiguracion::escena(*w.configuracionVentana);
    EXPECT_EQ(contarElementos(configuracion), 0);
    EXPECT_EQ(etiquetas(configuracion).size(), 2);
    pintar(w.escena);
    pintar(esquema);
}

TEST(diagramaPrincipal, SinRecirculacionElEfluenteEsTodoElCaudalDelDecantador) {
    programaASM1 w;
    w.modelo.recPrinc = false;
    w.modelo.qrec = 0;
    w.configuracionVentana->balanceCaudalesConfiguracion();
    w.configuracionVentana->actualizarEtiquetasEsquema();
    w.modelo.historiaCaudales.back() = w.modelo.caudales;
    w.dibujarReactor();
    EXPECT_EQ(w.listaEnlaces.size(), 4);
    const QString efluente =
        "Efluente: " + QString::number(w.modelo.caudales(3, 0) * 86400, 'f', 3) + " m3/día";
    EXPECT_EQ(w.etiquetaEfluente->toPlainText(), efluente);
    EXPECT_EQ(w.etiquetaEfluenteEsquema->toPlainText(), efluente);
    EXPECT_EQ(w.etiquetaEfluente->toPlainText(), QString("Efluente: 250.000 m3/día"));
}

// El caudal que el usuario da al influente se escribe igual en la escena principal, en la de
// la configuración y en la del esquema de resultados, como en las etiquetas de los enlaces:
// con tres decimales mientras cabe en una etiqueta de enlace y sin ellos desde 10 000 m3/día.
TEST(diagramaPrincipal, UnCaudalSeEscribeIgualEnTodosLosEsquemas) {
    const struct {
        const char* tecleado;
        const char* escrito;
    } casos[] = {
        {"250", "250.000"}, {"9999.5", "9999.500"}, {"38000", "38000"}, {"1000000", "1000000"}};
    programaASM1 w;
    for (const auto& c : casos) {
        cuandoHayaModal([&](QWidget* d) {
            QLineEdit* campo = d->findChild<QLineEdit*>("qtrat_newBox");
            campo->selectAll();
            QTest::keyClicks(campo, c.tecleado);
            QTest::mouseClick(d->findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
        });
        QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
        const QString influente = QString("Influente: %1 m3/día").arg(c.escrito);
        EXPECT_TRUE(w.etiquetaInfluente->toPlainText().startsWith(influente + "\n"))
            << w.etiquetaInfluente->toPlainText().toStdString();
        EXPECT_EQ(w.etiquetaInfluenteEsquema->toPlainText(), influente);
        QStringList configuracion;
        for (QGraphicsTextItem* t : etiquetas(accesoConfiguracion::escena(*w.configuracionVentana)))
            configuracion << t->toPlainText();
        EXPECT_TRUE(configuracion.contains(influente)) << configuracion.join('|').toStdString();

        // El efluente, el mismo texto en las tres escenas.
        const QString efluente = w.etiquetaEfluente->toPlainText();
        EXPECT_EQ(w.etiquetaEfluenteEsquema->toPlainText(), efluente);
        EXPECT_TRUE(configuracion.contains(efluente)) << efluente.toStdString();
    }
    // Desde 10 000 m3/día el efluente tampoco lleva decimales.
    EXPECT_TRUE(QRegularExpression("^Efluente: \\d+ m3/día$")
                    .match(w.etiquetaEfluente->toPlainText())
                    .hasMatch())
        << w.etiquetaEfluente->toPlainText().toStdString();
}

TEST(diagramaPrincipal, CadaDibujoBorraElAnteriorYNoDejaNadaColgando) {
    programaASM1 w;
    QGraphicsScene* esquema = w.esquemaVentana->getEscena();
    for (int i = 0; i < 60; ++i) {
        const QList<QPointer<enlace>> anteriores = vigilar(w);
        w.configuracionVentana->actualizarEtiquetasEsquema();
        // Construido y no mostrado: lo anterior sigue a la vista.
        EXPECT_EQ(vivos(anteriores), 10);
        pintar(w.escena);
        if (i % 3 == 0)
            continue; // una reconstrucción que nadie muestra se borra en la siguiente
        w.dibujarReactor();
        EXPECT_EQ(vivos(anteriores), 0) << "vuelta " << i;
        EXPECT_EQ(contarElementos(w.escena), 11);
        EXPECT_EQ(contarElementos(esquema), 11);
        EXPECT_EQ(w.escena->items().size(), 13);
        EXPECT_EQ(esquema->items().size(), 13);
        pintar(w.escena);
        pintar(esquema);
    }
}

TEST(diagramaPrincipal, DibujarDosVecesSinReconstruirConservaLosElementos) {
    programaASM1 w;
    const QList<QPointer<enlace>> actuales = vigilar(w);
    w.dibujarReactor();
    EXPECT_EQ(vivos(actuales), 10);
    EXPECT_EQ(contarElementos(w.escena), 11);
    EXPECT_EQ(etiquetas(w.escena).size(), 2);
    pintar(w.escena);
}

TEST(diagramaPrincipal, ConfiguracionAceptadaMuestraElEsquemaNuevo) {
    programaASM1 w;
    const QList<QPointer<enlace>> antes = vigilar(w);
    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    ASSERT_TRUE(w.configuracionVentana->isVisible());
    // Mientras se edita, la ventana principal sigue mostrando el esquema anterior.
    EXPECT_EQ(vivos(antes), 10);
    pintar(w.escena);
    QTest::mouseClick(w.configuracionVentana->findChild<QPushButton*>("actualizarButton"),
                      Qt::LeftButton);
    EXPECT_FALSE(w.configuracionVentana->isVisible());
    EXPECT_EQ(vivos(antes), 0);
    EXPECT_EQ(contarElementos(w.escena), 11);
    EXPECT_EQ(contarElementos(w.esquemaVentana->getEscena()), 11);
    EXPECT_EQ(w.listaZonas[0]->scene(), w.escena);
    pintar(w.escena);
}

TEST(diagramaPrincipal, ConfiguracionCanceladaDejaElEsquemaDeAntes) {
    programaASM1 w;
    const QList<zona*> zonas = w.listaZonas;
    const QList<QPointer<enlace>> antes = vigilar(w);
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
        QTest::mouseClick(w.configuracionVentana->findChild<QPushButton*>("cancelarButton"),
                          Qt::LeftButton);
    }
    EXPECT_EQ(vivos(antes), 10);
    EXPECT_EQ(w.listaZonas, zonas);
    EXPECT_EQ(contarElementos(w.escena), 11);
    pintar(w.escena);
    pintar(w.esquemaVentana->getEscena());
    // Lo construido por esas aperturas se borra al mostrar el siguiente esquema.
    w.configuracionVentana->actualizarEtiquetasEsquema();
    w.dibujarReactor();
    EXPECT_EQ(vivos(antes), 0);
}

TEST(diagramaPrincipal, AlFinalDeCadaSimulacionSeRedibujaConLosCaudalesNuevos) {
    programaASM1 w;
    const QList<QPointer<enlace>> antes = vigilar(w);
    calcularHasta(w, "600");
    ASSERT_EQ(w.modelo.historiaTiempos.back(), 600);
    EXPECT_EQ(vivos(antes), 0);
    EXPECT_EQ(contarElementos(w.escena), 11);
    EXPECT_EQ(w.etiquetaInfluente->toPlainText(), textoInfluente(w.modelo));

    // La ventana del esquema apunta sus enlaces a una instantánea. Cuando una simulación añade
    // entradas, las anteriores cambian de sitio; el esquema se sigue pintando sin problemas.
    modeloPlanta& m = w.modelo;
    for (enlace* e : w.listaEnlacesEsquema)
        e->setDatosCaudal(&m.historiaCaudales[2], &m.historiaQrec[2], &m.historiaQpurg[2],
                          &m.historiaFraccCaudalFangos[2]);
    const size_t entradas = m.historiaCaudales.size();
    for (int i = 0; i < 200; ++i) {
        m.historiaCaudales.push_back(m.historiaCaudales.back());
        m.historiaQrec.push_back(m.historiaQrec.back());
        m.historiaQpurg.push_back(m.historiaQpurg.back());
        m.historiaFraccCaudalFangos.push_back(m.historiaFraccCaudalFangos.back());
    }
    pintar(w.esquemaVentana->getEscena());
    m.historiaCaudales.resize(entradas);
    m.historiaQrec.resize(entradas);
    m.historiaQpurg.resize(entradas);
    m.historiaFraccCaudalFangos.resize(entradas);

    calcularHasta(w, "1200");
    ASSERT_EQ(w.modelo.historiaTiempos.back(), 1200);
    EXPECT_EQ(contarElementos(w.esquemaVentana->getEscena()), 11);
    pintar(w.escena);
    pintar(w.esquemaVentana->getEscena());
}

// La planta por defecto con el enlace de la zona 2 al decantador en 0.4: la zona 2 deja salir
// de la planta 0.1 de su salida. "Actualizar" la acepta, el esquema principal dibuja el
// efluente de la zona 2 con el caudal del balance y un día de simulación es finito y conserva
// el agua.
TEST(diagramaPrincipal, UnaZonaQueVierteParteDeSuSalida) {
    programaASM1 w;
    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    configuracionReac* v = w.configuracionVentana;
    ASSERT_TRUE(v->isVisible());
    ventanaEdicion p(v);
    ASSERT_EQ(p.combo("enlacesTable", 2, 0)->currentText(), QString("Zona 2"));
    ASSERT_EQ(p.combo("enlacesTable", 2, 1)->currentText(), QString("Decant."));
    p.teclear(p.caja("enlacesTable", 2, 2), "0.4");
    EXPECT_EQ(p.caja("enlacesTable", 2, 2)->styleSheet(), estiloNegro);
    p.pulsar("actualizarButton");
    ASSERT_FALSE(v->isVisible()) << p.mensaje().toStdString();

    const modeloPlanta& m = w.modelo;
    const matriz& Q = m.historiaCaudales.back();
    EXPECT_NEAR(m.fraccionSalida(2, 0), 0.1, 1e-15);
    // Q(2) = 2 (250 + 245 + 5 · 0.85 + 0.87333 · 5 · 0.15) m3/día: 0.1 de ella sale en la zona 2.
    const double vertido = Q(2, 0) * m.fraccionSalida(2, 0) * 86400;
    EXPECT_NEAR(vertido, 0.2 * (250 + 245 + 4.25 + 0.87333 * 0.75), 1e-9);

    // La flecha sube del lado derecho de la zona 2 y su etiqueta da el caudal del balance.
    ASSERT_EQ(w.listaZonas.size(), 6);
    zona* z = w.listaZonas[2];
    EXPECT_EQ(z->scene(), w.escena);
    const dibujoEsquema flechas = z->componerFlechas();
    ASSERT_EQ(flechas.textos.size(), 1);
    EXPECT_EQ(flechas.textos[0].texto,
              "Efluente:\n" + QString::number(vertido, 'f', 3) + " m3/día");
    EXPECT_EQ(flechas.textos[0].texto, QString("Efluente:\n99.981 m3/día"));
    ASSERT_EQ(flechas.tramos.size(), 2);
    EXPECT_EQ(z->mapToScene(flechas.tramos[0].linea.p1()), QPointF(552, -18));
    EXPECT_EQ(z->mapToScene(flechas.tramos[1].linea.p2()), QPointF(572, -33));
    // Las demás unidades no vierten.
    for (int u : {0, 1})
        EXPECT_TRUE(w.listaZonas[u]->componerFlechas().textos.isEmpty()) << u;
    pintar(w.escena);

    modeloPlanta& modelo = w.modelo;
    modelo.dt = 5;
    modelo.tf = 86400;
    interfazSimulacion sinVentanas;
    const problemaSimulacion problema = ejecutarSimulacion(modelo, sinVentanas);
    ASSERT_FALSE(problema.hay()) << textoProblema(problema);
    EXPECT_EQ(modelo.historiaTiempos.back(), 86400);
    for (const matriz& estado : modelo.historiaEstados)
        ASSERT_TRUE(estado.allFinite());
    for (const matriz& efluente : modelo.historiaEfluente)
        ASSERT_TRUE(efluente.allFinite());
    // El agua que entra sale por el efluente, el fango deshidratado y la zona 2.
    const int n = modelo.nUnidades;
    const matriz& caudales = modelo.historiaCaudales.back();
    const double fango = (1 - modelo.fraccCaudalFangos(n - 1, 0)) * caudales(n - 1, 0);
    EXPECT_GT(modelo.caudalEfluente, 0);
    EXPECT_NEAR(modelo.caudalEfluente + fango + caudales(2, 0) * 0.1, modelo.qtrat, 1e-15);
}
