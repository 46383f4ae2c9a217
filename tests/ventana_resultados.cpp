// Ventana de gráficas de resultados manejada como lo haría el usuario: clics en los botones de
// variable, elección de corriente en el combo, clics y arrastres sobre el trazador, menú del
// botón derecho. Los resultados salen de ejecuciones cortas del motor o de historias
// sintéticas cuando hace falta un número exacto de instantáneas.
#include "plantaPrueba.h"
#include "ventanaResults.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

const char* const nombresCortos[16] = {"Ss ",  "Xs ",  "Xbh ",     "Xba ", "Xp ",   "So ",
                                       "Sno ", "Snh ", "Snd ",     "Xnd ", "Salk ", "Si ",
                                       "Xi ",  "DQO ", "SS/SSLM ", "OUR "};

// Título de leyenda de la corriente s en una planta de n unidades.
QString tituloCorriente(int s, int n) {
    if (s == 0)
        return QStringLiteral("Inlfuente");
    if (s <= n - 5)
        return QStringLiteral("Zona %1").arg(s);
    if (s == n - 4)
        return QStringLiteral("Fango espesador");
    if (s == n - 3)
        return QStringLiteral("Clarificado espesador");
    if (s == n - 2)
        return QStringLiteral("Escurrido deshidr.");
    return QStringLiteral("Efluente");
}

QString nombreGrafica(int v, int s, int n) {
    return QString::fromUtf8(nombresCortos[v]) + tituloCorriente(s, n);
}

// Sigue la simulación del modelo (o la empieza) con paso de 5 s hasta el tiempo final tf.
void seguirSimulando(modeloPlanta& m, int tf) {
    struct tiempos : interfazSimulacion {
        int tf;
        explicit tiempos(int t) : tf(t) {}
        void entregarTiempos(int* dt, int* tfinal) override {
            *dt = 5;
            *tfinal = tf;
        }
    } interfaz(tf);
    EXPECT_FALSE(ejecutarSimulacion(m, interfaz).hay());
}

// Planta por defecto, con o sin línea de fangos, simulada desde t = 0 hasta tf.
modeloPlanta ejecutarPlanta(int tf, bool retFangos = true) {
    modeloPlanta m = plantaPorDefecto(true, retFangos);
    seguirSimulando(m, tf);
    return m;
}

// Historias fabricadas a mano: el valor de cada elemento dice de dónde sale.
struct historiasSinteticas {
    std::vector<int> tiempos;
    std::vector<matriz> estados, our, efluente, dqoEfluente, dqo, influente, dqoInfluente;
    bool retFangos = true;
};

double valorEstado(long k, int v, int u) {
    return 1000.0 * u + 10.0 * v + k * 1e-3;
}

// n unidades y N instantáneas cada 120 s. Con `ligeras` (para N grandes) sólo el influente
// está completo: las demás historias tienen matrices vacías salvo en la entrada 0.
std::unique_ptr<historiasSinteticas> sinteticas(int n, long N, bool ligeras = false) {
    auto h = std::make_unique<historiasSinteticas>();
    h->tiempos.reserve(N);
    for (long k = 0; k < N; ++k) {
        h->tiempos.push_back(int(120 * k));
        const bool completa = !ligeras || k == 0;
        matriz e = completa ? matriz(13, n) : matriz();
        matriz d = completa ? matriz(2, n) : matriz();
        matriz o = completa ? matriz(n, 1) : matriz();
        if (completa) {
            for (int u = 0; u < n; ++u) {
                for (int v = 0; v < 13; ++v)
                    e(v, u) = valorEstado(k, v, u);
                d(0, u) = valorEstado(k, 13, u);
                d(1, u) = valorEstado(k, 14, u);
                o(u, 0) = valorEstado(k, 15, u) / 3600.0;
            }
        }
        h->estados.push_back(std::move(e));
        h->dqo.push_back(std::move(d));
        h->our.push_back(std::move(o));
        matriz inf(13, 1);
        for (int v = 0; v < 13; ++v)
            inf(v, 0) = -1.0 - v - k * 1e-3;
        h->influente.push_back(std::move(inf));
        matriz efl = completa ? matriz(13, 1) : matriz();
        matriz dinf = completa ? matriz(2, 1) : matriz();
        matriz defl = completa ? matriz(2, 1) : matriz();
        if (completa) {
            for (int v = 0; v < 13; ++v)
                efl(v, 0) = -100.0 - v - k * 1e-3;
            dinf << -14, -15;
            defl << -114, -115;
        }
        h->efluente.push_back(std::move(efl));
        h->dqoInfluente.push_back(std::move(dinf));
        h->dqoEfluente.push_back(std::move(defl));
    }
    return h;
}

class ventanaResultadosPrueba : public ::testing::Test {
protected:
    void SetUp() override {
        QApplication::setQuitOnLastWindowClosed(false);
        w = std::make_unique<ventanaResults>();
        combo = w->findChild<QComboBox*>("comboBox");
        plot = w->findChild<QCustomPlot*>("customPlot");
        barra = w->findChild<QStatusBar*>("statusBar");
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(plot, nullptr);
        ASSERT_NE(barra, nullptr);
        for (int v = 0; v < 16; ++v) {
            const QString nombre = v == 0 ? QStringLiteral("radioButton")
                                          : QStringLiteral("radioButton_%1").arg(v + 1);
            radio[v] = w->findChild<QRadioButton*>(nombre);
            ASSERT_NE(radio[v], nullptr) << nombre.toStdString();
        }
    }

    void asignar(const modeloPlanta& m) {
        w->asignarResultados(&m.historiaTiempos, &m.historiaEstados, &m.historiaOUR,
                             &m.historiaEfluente, &m.historiaDqoSslmEfluente, &m.historiaDqoSslm,
                             &m.historiaInfluente, &m.historiaDqoSslmInfluente, &m.retFangos);
        n = m.nUnidades;
    }
    void asignar(const historiasSinteticas& h) {
        w->asignarResultados(&h.tiempos, &h.estados, &h.our, &h.efluente, &h.dqoEfluente, &h.dqo,
                             &h.influente, &h.dqoInfluente, &h.retFangos);
        n = h.estados.empty() ? 0 : int(h.estados.front().cols());
    }
    void mostrar() {
        w->resize(1400, 900);
        w->show();
        QApplication::processEvents();
        plot->replot();
    }

    void pulsar(int v) { QTest::mouseClick(radio[v], Qt::LeftButton); }
    void elegir(int fila) { combo->setCurrentIndex(fila); }

    QStringList filasCombo() const {
        QStringList filas;
        for (int i = 0; i < combo->count(); ++i)
            filas << combo->itemText(i);
        return filas;
    }
    bool filaHabilitada(int fila) const {
        auto* modelo = qobject_cast<QStandardItemModel*>(combo->model());
        return modelo->item(fila)->isEnabled();
    }
    QStringList nombresGraficas() const {
        QStringList nombres;
        for (int i = 0; i < plot->graphCount(); ++i)
            nombres << plot->graph(i)->name();
        return nombres;
    }
    QCPGraph* grafica(const QString& nombre) const {
        for (int i = 0; i < plot->graphCount(); ++i)
            if (plot->graph(i)->name() == nombre)
                return plot->graph(i);
        return nullptr;
    }
    std::vector<int> marcados() const {
        std::vector<int> v;
        for (int i = 0; i < 16; ++i)
            if (radio[i]->isChecked())
                v.push_back(i);
        return v;
    }
    QString mensaje() const { return barra->currentMessage(); }

    // La tabla de gráficas y el trazador cuentan lo mismo: cada número de 1 al número de
    // gráficas aparece una vez y la gráfica p muestra la variable y corriente de su entrada.
    void comprobarTabla() const {
        const Eigen::MatrixXi& tabla = w->graficasMostradas();
        ASSERT_EQ(tabla.rows(), 16);
        ASSERT_EQ(tabla.cols(), n + 1);
        std::vector<int> vistas(plot->graphCount() + 1, 0);
        for (int v = 0; v < 16; ++v) {
            for (int s = 0; s < n; ++s) {
                const int p = tabla(v, s);
                if (p == 0)
                    continue;
                ASSERT_GE(p, 1);
                ASSERT_LE(p, plot->graphCount());
                ++vistas[p];
                EXPECT_EQ(plot->graph(p - 1)->name(), nombreGrafica(v, s, n));
            }
        }
        for (int p = 1; p <= plot->graphCount(); ++p)
            EXPECT_EQ(vistas[p], 1) << "gráfica " << p;
    }

    std::unique_ptr<ventanaResults> w;
    QComboBox* combo = nullptr;
    QCustomPlot* plot = nullptr;
    QStatusBar* barra = nullptr;
    QRadioButton* radio[16] = {};
    int n = 0;
};

// ---------------------------------------------------------------------------------------------
// El formulario

TEST_F(ventanaResultadosPrueba, formularioTextosTamanosYBotonesNoExclusivos) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Resultados simulación ASM1"));
    EXPECT_EQ(w->size(), QSize(1112, 715));
    EXPECT_EQ(w->minimumSize(), QSize(1002, 684));
    EXPECT_EQ(w->findChild<QPushButton*>("pushButton")->text(), QStringLiteral("Esquema Reactor"));
    EXPECT_EQ(w->findChild<QPushButton*>("pushButton_seguirSimulando")->text(),
              QStringLiteral("Seguir simulando"));
    EXPECT_EQ(w->findChild<QPushButton*>("pushButton_ModParReac")->text(),
              QStringLiteral("Modificar parámetros de funcionamiento"));
    EXPECT_EQ(plot->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(combo->count(), 0);

    const QString ayuda = w->findChild<QLabel*>("label")->text();
    for (const char* frase :
         {"Sin eje seleccionado, zoom global con rueda del ratón.",
          "Selecciona eje X/Y para desplazar y hacer zoom independientemente con click "
          "izquierdo/rueda del ratón.",
          "Click izquierdo en una gráfica o en su leyenda para seleccionarla y centrarla. ",
          "Click derecho para eliminar gráficas o en leyenda para moverla."})
        EXPECT_TRUE(ayuda.contains(QString::fromUtf8(frase))) << frase;
    EXPECT_TRUE(w->findChild<QLabel*>("logo")->text().contains(
        QStringLiteral(":/new/imagenes/resources/logo.png")));
    EXPECT_TRUE(w->findChild<QLabel*>("label_16")->text().contains(QStringLiteral("OUR (g/m")));

    for (QRadioButton* r : radio) {
        EXPECT_TRUE(r->text().isEmpty());
        EXPECT_FALSE(r->autoExclusive());
    }

    // Sin resultados no se añade nada y ningún botón queda marcado.
    w->show();
    pulsar(0);
    pulsar(6);
    EXPECT_EQ(plot->graphCount(), 0);
    EXPECT_TRUE(marcados().empty());
    w->actualizarResultados();
    EXPECT_EQ(plot->graphCount(), 0);
}

TEST_F(ventanaResultadosPrueba, ventanaNoMenorQueSuMinimo) {
    w->show();
    w->resize(500, 300);
    EXPECT_EQ(w->size(), QSize(1002, 684));
}

// ---------------------------------------------------------------------------------------------
// Estado tras recibir resultados

TEST_F(ventanaResultadosPrueba, arranqueConLineaDeFangos) {
    const modeloPlanta m = ejecutarPlanta(3600);
    ASSERT_EQ(m.historiaTiempos.size(), 31u);
    asignar(m);
    mostrar();

    EXPECT_EQ(filasCombo(), (QStringList{"Influente", "Zona 1", "Zona 2", "Fango espesador",
                                         "Clarificado espesador", "Escurrido deshidr.", "Efluente",
                                         "Todas las zonas"}));
    for (int fila = 0; fila < combo->count(); ++fila)
        EXPECT_TRUE(filaHabilitada(fila)) << fila;
    // El combo, en su columna de 130 px, corta "Clarificado espesador"; la lista desplegada es
    // tan ancha como el nombre más largo.
    combo->showPopup();
    EXPECT_GE(combo->view()->viewport()->width(), combo->view()->sizeHintForColumn(0));
    EXPECT_GT(combo->view()->viewport()->width(),
              combo->fontMetrics().horizontalAdvance(QStringLiteral("Clarificado espesador")));
    combo->hidePopup();
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(nombresGraficas(), (QStringList{"Sno Zona 1", "Sno Zona 2"}));
    EXPECT_EQ(marcados(), std::vector<int>{6});
    EXPECT_TRUE(radio[15]->isEnabled());
    EXPECT_EQ(mensaje(), QStringLiteral("Añadida la gráfica 'Sno Zona 2'."));
    EXPECT_EQ(plot->xAxis->range(), QCPRange(0, 1));
    EXPECT_EQ(plot->xAxis2->range(), QCPRange(0, 1));
    EXPECT_EQ(w->graficasMostradas()(6, 1), 1);
    EXPECT_EQ(w->graficasMostradas()(6, 2), 2);
    comprobarTabla();

    // N instantáneas sin aclarar: N - 1 puntos, el primero la instantánea 1.
    for (int s : {1, 2}) {
        QCPGraph* g = plot->graph(s - 1);
        ASSERT_EQ(g->dataCount(), 30);
        for (int i = 0; i < 30; ++i) {
            EXPECT_DOUBLE_EQ(g->data()->at(i)->key, m.historiaTiempos[i + 1] / 3600.0);
            EXPECT_DOUBLE_EQ(g->data()->at(i)->value, m.historiaEstados[i + 1](6, s));
        }
        EXPECT_EQ(g->lineStyle(), QCPGraph::lsLine);
        EXPECT_EQ(g->scatterStyle().shape(), QCPScatterStyle::ssDisc);
        EXPECT_EQ(g->scatterStyle().size(), 2);
        EXPECT_EQ(g->pen().widthF(), 3);
        EXPECT_EQ(g->pen().color().alpha(), 255);
        for (int canal :
             {g->pen().color().red(), g->pen().color().green(), g->pen().color().blue()}) {
            EXPECT_GE(canal, 10);
            EXPECT_LE(canal, 254);
        }
    }

    // Ejes, título y leyenda.
    EXPECT_EQ(plot->xAxis->label(), QStringLiteral("Tiempo [h]"));
    EXPECT_EQ(plot->yAxis->label(), QStringLiteral("Parámetro [g/m3] [g/(m3h)]"));
    EXPECT_TRUE(plot->xAxis2->visible());
    EXPECT_TRUE(plot->yAxis2->visible());
    auto* titulo = qobject_cast<QCPTextElement*>(plot->plotLayout()->element(0, 0));
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->text(), QStringLiteral("Resultados simulación ASM1"));
    EXPECT_TRUE(plot->legend->visible());
    EXPECT_EQ(plot->legend->font().pointSize(), 10);
    EXPECT_EQ(plot->legend->selectableParts(), QCPLegend::spItems);
    EXPECT_EQ(plot->interactions(), QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectAxes |
                                        QCP::iSelectLegend | QCP::iSelectPlottables);
}

TEST_F(ventanaResultadosPrueba, arranqueSinLineaDeFangos) {
    const modeloPlanta m = ejecutarPlanta(1200, false);
    asignar(m);
    mostrar();
    ASSERT_EQ(combo->count(), 8);
    const bool habilitadas[8] = {true, true, true, false, false, false, true, true};
    for (int fila = 0; fila < 8; ++fila)
        EXPECT_EQ(filaHabilitada(fila), habilitadas[fila]) << fila;
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(nombresGraficas(), (QStringList{"Sno Zona 1", "Sno Zona 2"}));

    // Con el teclado, las filas deshabilitadas se saltan.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Efluente"));
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Zona 2"));

    // "Todas las zonas" son sólo las zonas.
    elegir(7);
    pulsar(0);
    EXPECT_EQ(nombresGraficas(),
              (QStringList{"Sno Zona 1", "Sno Zona 2", "Ss Zona 1", "Ss Zona 2"}));
    comprobarTabla();
}

TEST_F(ventanaResultadosPrueba, plantaDeUnaZonaSinLineaDeFangos) {
    auto h = sinteticas(6, 5);
    h->retFangos = false;
    asignar(*h);
    mostrar();
    EXPECT_EQ(filasCombo(),
              (QStringList{"Influente", "Zona 1", "Fango espesador", "Clarificado espesador",
                           "Escurrido deshidr.", "Efluente", "Todas las zonas"}));
    const bool habilitadas[7] = {true, true, false, false, false, true, true};
    for (int fila = 0; fila < 7; ++fila)
        EXPECT_EQ(filaHabilitada(fila), habilitadas[fila]) << fila;
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(nombresGraficas(), QStringList{"Sno Zona 1"});
    EXPECT_EQ(plot->xAxis->range(), QCPRange(0, 480 / 3600.0));

    // El grupo es la zona 1 sola: Sno ya está completo.
    elegir(6);
    EXPECT_EQ(marcados(), std::vector<int>{6});
    pulsar(12);
    EXPECT_EQ(nombresGraficas(), (QStringList{"Sno Zona 1", "Xi Zona 1"}));
    comprobarTabla();
}

// Una línea sin zonas y sin línea de fangos: no hay ninguna zona que dibujar y "Todas las zonas" no
// agrupa nada, así que ningún botón se muestra marcado ahí ni añade gráficas.
TEST_F(ventanaResultadosPrueba, plantaSinZonasNoTieneGrupo) {
    auto h = sinteticas(5, 4);
    h->retFangos = false;
    asignar(*h);
    mostrar();
    EXPECT_EQ(filasCombo(), (QStringList{"Influente", "Fango espesador", "Clarificado espesador",
                                         "Escurrido deshidr.", "Efluente", "Todas las zonas"}));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(plot->graphCount(), 0);
    EXPECT_EQ(plot->xAxis->range(), QCPRange(0, 360 / 3600.0));

    elegir(5);
    EXPECT_TRUE(marcados().empty());
    pulsar(3);
    EXPECT_EQ(plot->graphCount(), 0);
    elegir(4);
    elegir(5);
    EXPECT_TRUE(marcados().empty());

    // El influente y el efluente sí se dibujan.
    elegir(0);
    pulsar(7);
    EXPECT_EQ(nombresGraficas(), QStringList{"Snh Inlfuente"});
    comprobarTabla();
}

// ---------------------------------------------------------------------------------------------
// Botones de variable

TEST_F(ventanaResultadosPrueba, cadaVariableDeUnaZonaSaleDeSuHistoria) {
    const modeloPlanta m = ejecutarPlanta(1200);
    asignar(m);
    mostrar();
    elegir(1);
    EXPECT_EQ(marcados(), std::vector<int>{6});
    const long N = long(m.historiaTiempos.size());
    for (int v = 0; v < 16; ++v) {
        SCOPED_TRACE(v);
        const int antes = plot->graphCount();
        if (v != 6) {
            pulsar(v);
            ASSERT_EQ(plot->graphCount(), antes + 1);
            EXPECT_EQ(mensaje(),
                      QStringLiteral("Añadida la gráfica '%1'.").arg(nombreGrafica(v, 1, n)));
        }
        EXPECT_TRUE(radio[v]->isChecked());
        QCPGraph* g = grafica(nombreGrafica(v, 1, n));
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->dataCount(), N - 1);
        for (long k = 1; k < N; ++k) {
            double esperado;
            if (v < 13)
                esperado = m.historiaEstados[k](v, 1);
            else if (v < 15)
                esperado = m.historiaDqoSslm[k](v - 13, 1);
            else
                esperado = m.historiaOUR[k](1, 0) * 3600;
            EXPECT_DOUBLE_EQ(g->data()->at(int(k - 1))->value, esperado) << k;
        }
        comprobarTabla();
    }
    // Marcar uno nunca desmarca otro; pulsar uno marcado lo desmarca y quita su gráfica.
    EXPECT_EQ(marcados().size(), 16u);
    pulsar(3);
    EXPECT_FALSE(radio[3]->isChecked());
    EXPECT_EQ(marcados().size(), 15u);
    EXPECT_EQ(grafica(nombreGrafica(3, 1, n)), nullptr);
    comprobarTabla();
}

TEST_F(ventanaResultadosPrueba, influenteYEfluenteSinOUR) {
    auto h = sinteticas(7, 4);
    asignar(*h);
    mostrar();
    struct caso {
        int fila;
        int v;
        double primerValor; // instantánea 1
    };
    for (const caso& c : {caso{0, 0, -1.001}, caso{0, 13, -14}, caso{0, 14, -15},
                          caso{6, 1, -101.001}, caso{6, 13, -114}, caso{6, 14, -115}}) {
        SCOPED_TRACE(c.fila * 100 + c.v);
        elegir(c.fila);
        EXPECT_FALSE(radio[15]->isEnabled());
        pulsar(c.v);
        QCPGraph* g = grafica(nombreGrafica(c.v, c.fila, n));
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->dataCount(), 3);
        EXPECT_DOUBLE_EQ(g->data()->at(0)->value, c.primerValor);
        EXPECT_DOUBLE_EQ(g->data()->at(0)->key, 120 / 3600.0);
    }
    EXPECT_NE(grafica(QStringLiteral("Ss Inlfuente")), nullptr);
    EXPECT_NE(grafica(QStringLiteral("Xs Efluente")), nullptr);
    for (int fila : {1, 2, 3, 4, 5, 7}) {
        elegir(fila);
        EXPECT_TRUE(radio[15]->isEnabled()) << fila;
    }
    elegir(6);
    EXPECT_FALSE(radio[15]->isEnabled());
    comprobarTabla();
}

TEST_F(ventanaResultadosPrueba, unidadesDeLaLineaDeFangosYOUR) {
    auto h = sinteticas(7, 3);
    asignar(*h);
    mostrar();
    // Fila del combo y unidad que lee en la instantánea 1: "Escurrido deshidr." (fila 5) es el
    // agua escurrida, la unidad 6; la unidad 5 (fango espesado) no tiene fila.
    const struct { int fila, unidad; } filas[] = {{3, 3}, {4, 4}, {5, 6}};
    for (const auto& f : filas) {
        elegir(f.fila);
        for (int v : {0, 12, 13, 14, 15}) {
            pulsar(v);
            QCPGraph* g = grafica(nombreGrafica(v, f.fila, n));
            ASSERT_NE(g, nullptr);
            EXPECT_NEAR(g->data()->at(0)->value, valorEstado(1, v, f.unidad), 1e-9)
                << v << " " << f.fila;
        }
    }
    comprobarTabla();
}

// En una ejecución por defecto la corriente "Escurrido deshidr." muestra el agua escurrida de la
// deshidratación (la última unidad), tanto elegida sola como dentro de "Todas las zonas"; su
// DQO es la de un agua clarificada, no la del fango espesado que entra en la deshidratación.
TEST_F(ventanaResultadosPrueba, escurridoDeshidratacionEsLaUltimaUnidad) {
    const modeloPlanta m = ejecutarPlanta(24 * 3600);
    asignar(m);
    mostrar();
    const int escurrido = n - 1;
    const int espesado = n - 2;
    ASSERT_EQ(combo->itemText(espesado), QStringLiteral("Escurrido deshidr."));
    const long N = long(m.historiaTiempos.size());

    const auto comprobar = [&](const QString& nombre) {
        SCOPED_TRACE(nombre.toStdString());
        QCPGraph* g = grafica(nombre);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->dataCount(), N - 1);
        for (long k : {1L, 2L, N / 3, N / 2, N - 1}) {
            const double dato = g->data()->at(int(k - 1))->value;
            if (nombre.startsWith("DQO "))
                EXPECT_EQ(dato, m.historiaDqoSslm[k](0, escurrido)) << k;
            else if (nombre.startsWith("OUR "))
                EXPECT_EQ(dato, m.historiaOUR[k](escurrido, 0) * 3600) << k;
            else
                EXPECT_EQ(dato, m.historiaEstados[k](6, escurrido)) << k;
        }
    };

    elegir(espesado);
    pulsar(13);
    pulsar(15);
    comprobar(QStringLiteral("DQO Escurrido deshidr."));
    comprobar(QStringLiteral("OUR Escurrido deshidr."));
    // El fango espesado lleva casi todos los sólidos purgados; el escurrido, muy pocos.
    const double dqoFinal =
        grafica(QStringLiteral("DQO Escurrido deshidr."))->data()->at(int(N - 2))->value;
    EXPECT_LT(dqoFinal, m.historiaDqoSslm.back()(0, espesado) / 10);

    elegir(combo->count() - 1); // "Todas las zonas"
    pulsar(6);
    comprobar(QStringLiteral("Sno Escurrido deshidr."));
    comprobarTabla();
}

TEST_F(ventanaResultadosPrueba, todasLasZonasConLineaDeFangos) {
    const modeloPlanta m = ejecutarPlanta(1200);
    asignar(m);
    mostrar();
    elegir(7);
    EXPECT_TRUE(radio[15]->isEnabled());
    // Sno está en las zonas pero no en las unidades de fangos: no se marca.
    EXPECT_TRUE(marcados().empty());

    pulsar(0);
    EXPECT_EQ(nombresGraficas(), (QStringList{"Sno Zona 1", "Sno Zona 2", "Ss Zona 1", "Ss Zona 2",
                                              "Ss Fango espesador", "Ss Clarificado espesador",
                                              "Ss Escurrido deshidr."}));
    EXPECT_TRUE(radio[0]->isChecked());
    comprobarTabla();

    // Añadir completa sólo lo que falta.
    pulsar(6);
    EXPECT_EQ(plot->graphCount(), 10);
    EXPECT_EQ(grafica(QStringLiteral("Sno Efluente")), nullptr);
    EXPECT_EQ(grafica(QStringLiteral("Sno Inlfuente")), nullptr);
    comprobarTabla();

    // Al volver al grupo se marca lo que está completo.
    elegir(1);
    elegir(7);
    EXPECT_EQ(marcados(), (std::vector<int>{0, 6}));
    EXPECT_EQ(w->graficasMostradas()(0, n), 1);
    EXPECT_EQ(w->graficasMostradas()(6, n), 1);

    // Desmarcar quita todas las del grupo.
    pulsar(0);
    EXPECT_EQ(plot->graphCount(), 5);
    EXPECT_EQ(marcados(), std::vector<int>{6});
    comprobarTabla();
    // Quitar una de la zona 2 deja el grupo incompleto.
    elegir(2);
    pulsar(6);
    elegir(7);
    EXPECT_TRUE(marcados().empty());
    comprobarTabla();
    // Marcarlo otra vez completa el grupo.
    pulsar(6);
    EXPECT_EQ(plot->graphCount(), 5);
    EXPECT_TRUE(radio[6]->isChecked());
    // Quitar las cinco: la última pasa por eliminar todas.
    pulsar(6);
    EXPECT_EQ(plot->graphCount(), 0);
    EXPECT_EQ(mensaje(), QStringLiteral("Eliminadas todas las gráficas"));
    comprobarTabla();
}

TEST_F(ventanaResultadosPrueba, quitarUnaGraficaRenumeraLasSiguientes) {
    const modeloPlanta m = ejecutarPlanta(1200);
    asignar(m);
    mostrar();
    pulsar(0); // Ss Zona 2, gráfica 3
    const Eigen::MatrixXi& tabla = w->graficasMostradas();
    EXPECT_EQ(tabla(6, 1), 1);
    EXPECT_EQ(tabla(6, 2), 2);
    EXPECT_EQ(tabla(0, 2), 3);

    pulsar(6); // quita la gráfica 2
    EXPECT_EQ(tabla(6, 1), 1);
    EXPECT_EQ(tabla(6, 2), 0);
    EXPECT_EQ(tabla(0, 2), 2);
    EXPECT_EQ(nombresGraficas(), (QStringList{"Sno Zona 1", "Ss Zona 2"}));
    EXPECT_EQ(marcados(), std::vector<int>{0});
    comprobarTabla();

    pulsar(0);
    EXPECT_EQ(nombresGraficas(), QStringList{"Sno Zona 1"});
    EXPECT_NE(mensaje(), QStringLiteral("Eliminadas todas las gráficas"));
    elegir(1);
    pulsar(6); // la única que queda
    EXPECT_EQ(plot->graphCount(), 0);
    EXPECT_EQ(mensaje(), QStringLiteral("Eliminadas todas las gráficas"));
    EXPECT_TRUE(marcados().empty());
    EXPECT_EQ(tabla, Eigen::MatrixXi::Zero(16, n + 1));
}

// Una serie larga de acciones al azar nunca rompe la correspondencia entre la tabla, el
// trazador y los botones marcados.
TEST_F(ventanaResultadosPrueba, accionesAlAzarMantienenLaTabla) {
    auto h = sinteticas(8, 6);
    asignar(*h);
    mostrar();
    std::mt19937 azar(12345);
    for (int paso = 0; paso < 400; ++paso) {
        SCOPED_TRACE(paso);
        const int accion = int(azar() % 10);
        if (accion < 2) {
            elegir(int(azar() % combo->count()));
        } else if (accion == 2 && paso % 7 == 0) {
            QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5),
                                 plot->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(plot, &ev);
            QMenu* menu = w->findChildren<QMenu*>().value(0);
            ASSERT_NE(menu, nullptr);
            menu->actions().value(0)->trigger();
            menu->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            const int v = int(azar() % 16);
            if (radio[v]->isEnabled())
                pulsar(v);
        }
        comprobarTabla();
        const int zona = combo->currentIndex();
        for (int v = 0; v < 16; ++v) {
            bool debe;
            if (zona < n) {
                debe = w->graficasMostradas()(v, zona) > 0;
            } else {
                debe = true;
                for (int t = 1; t <= n - 2; ++t)
                    debe = debe && w->graficasMostradas()(v, t) > 0;
            }
            ASSERT_EQ(radio[v]->isChecked(), debe) << "variable " << v << " zona " << zona;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Aclarado de puntos y refresco

TEST(aclarado, pasoSegunLasInstantaneas) {
    struct caso {
        long long m;
        int paso;
    };
    for (const caso& c :
         {caso{0, 1}, caso{1, 1}, caso{30001, 1}, caso{300000, 1}, caso{300001, 50},
          caso{1000000, 50}, caso{1000001, 100}, caso{2000000, 100}, caso{2000001, 200}})
        EXPECT_EQ(pasoAclaradoAnadir(c.m), c.paso) << c.m;
}

TEST_F(ventanaResultadosPrueba, trescientasMilInstantaneasSinAclarar) {
    auto h = sinteticas(6, 300001, true);
    asignar(*h);
    mostrar();
    elegir(0);
    pulsar(0);
    QCPGraph* g = grafica(QStringLiteral("Ss Inlfuente"));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->dataCount(), 300000);
    EXPECT_DOUBLE_EQ(g->data()->at(0)->key, 120 / 3600.0);
    EXPECT_DOUBLE_EQ(g->data()->at(299999)->key, 120 * 300000 / 3600.0);
    EXPECT_DOUBLE_EQ(g->data()->at(299999)->value, -1.0 - 300.0);
}

TEST_F(ventanaResultadosPrueba, unaInstantaneaMasAclaraIgualAlAnadirYAlRefrescar) {
    auto h = sinteticas(6, 300002, true);
    asignar(*h);
    mostrar();
    elegir(0);
    pulsar(0);
    QCPGraph* g = grafica(QStringLiteral("Ss Inlfuente"));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->dataCount(), 6000);
    EXPECT_DOUBLE_EQ(g->data()->at(0)->key, 120 * 50 / 3600.0);
    EXPECT_DOUBLE_EQ(g->data()->at(0)->value, -1.0 - 0.05);
    EXPECT_DOUBLE_EQ(g->data()->at(5999)->key, 120 * 300000 / 3600.0);
    ASSERT_EQ(plot->graph(0)->name(), QStringLiteral("Sno Zona 1"));
    EXPECT_EQ(plot->graph(0)->dataCount(), 6000);

    // El refresco deja los mismos puntos que añadir la gráfica.
    w->actualizarResultados();
    EXPECT_EQ(mensaje(), QStringLiteral("Resultados actualizados."));
    for (QCPGraph* gr : {g, plot->graph(0)}) {
        ASSERT_EQ(gr->dataCount(), 6000);
        EXPECT_DOUBLE_EQ(gr->data()->at(0)->key, 120 * 50 / 3600.0);
        EXPECT_DOUBLE_EQ(gr->data()->at(5999)->key, 120 * 300000 / 3600.0);
    }
    EXPECT_DOUBLE_EQ(g->data()->at(0)->value, -1.0 - 0.05);
}

TEST_F(ventanaResultadosPrueba, seguirSimulandoRefrescaEnSuSitio) {
    modeloPlanta m = ejecutarPlanta(3600);
    asignar(m);
    mostrar();
    elegir(1);
    pulsar(15);
    const QStringList graficas = nombresGraficas();
    const QCPRange ejeAntes = plot->xAxis->range();

    seguirSimulando(m, 7200);
    ASSERT_EQ(m.historiaTiempos.size(), 61u);
    w->actualizarResultados();

    EXPECT_EQ(mensaje(), QStringLiteral("Resultados actualizados."));
    EXPECT_EQ(nombresGraficas(), graficas);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(marcados(), (std::vector<int>{6, 15}));
    QCPGraph* our = grafica(QStringLiteral("OUR Zona 1"));
    ASSERT_EQ(our->dataCount(), 60);
    EXPECT_DOUBLE_EQ(our->data()->at(59)->key, 2.0);
    EXPECT_DOUBLE_EQ(our->data()->at(59)->value, m.historiaOUR.back()(1, 0) * 3600);
    QCPGraph* sno2 = grafica(QStringLiteral("Sno Zona 2"));
    ASSERT_EQ(sno2->dataCount(), 60);
    EXPECT_DOUBLE_EQ(sno2->data()->at(59)->value, m.historiaEstados.back()(6, 2));
    // Los ejes sólo crecen para abarcar los datos nuevos.
    EXPECT_GE(plot->xAxis->range().upper, 2.0);
    EXPECT_LE(plot->xAxis->range().lower, ejeAntes.lower);
    comprobarTabla();
}

// Cada acción del usuario redibuja el trazador una sola vez, con todas las gráficas ya
// cambiadas: refrescar varias gráficas, añadir el grupo "Todas las zonas" o quitarlo.
TEST_F(ventanaResultadosPrueba, unSoloRedibujadoPorAccion) {
    modeloPlanta m = ejecutarPlanta(3600);
    asignar(m);
    mostrar();
    for (int v : {0, 1, 2, 3})
        pulsar(v);
    QApplication::processEvents();
    ASSERT_EQ(plot->graphCount(), 6);
    QSignalSpy redibujados(plot, &QCustomPlot::afterReplot);
    std::vector<double> ultimos;
    QObject::connect(plot, &QCustomPlot::afterReplot, plot, [&] {
        for (int i = 0; i < plot->graphCount(); ++i)
            ultimos.push_back(plot->graph(i)->data()->at(plot->graph(i)->dataCount() - 1)->key);
    });

    seguirSimulando(m, 7200);
    w->actualizarResultados();
    QApplication::processEvents();
    EXPECT_EQ(redibujados.count(), 1);
    // Lo que se dibujó es el estado final: todas las gráficas llegan ya a las 2 h.
    EXPECT_EQ(ultimos, std::vector<double>(6, 2.0));

    elegir(combo->count() - 1); // "Todas las zonas"
    redibujados.clear();
    pulsar(7); // Snh en las cinco corrientes del grupo
    QApplication::processEvents();
    EXPECT_EQ(plot->graphCount(), 11);
    EXPECT_EQ(redibujados.count(), 1);

    redibujados.clear();
    pulsar(7);
    QApplication::processEvents();
    EXPECT_EQ(plot->graphCount(), 6);
    EXPECT_EQ(redibujados.count(), 1);
}

TEST_F(ventanaResultadosPrueba, volverAAsignarReconstruyeDesdeCero) {
    modeloPlanta m = ejecutarPlanta(1200);
    asignar(m);
    mostrar();
    elegir(0);
    pulsar(0);
    pulsar(13);
    w->close();
    EXPECT_FALSE(w->isVisible());
    seguirSimulando(m, 2400);
    asignar(m);
    EXPECT_EQ(combo->count(), 8);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(nombresGraficas(), (QStringList{"Sno Zona 1", "Sno Zona 2"}));
    EXPECT_EQ(plot->graph(1)->dataCount(), 20);
    EXPECT_EQ(plot->xAxis->range(), QCPRange(0, 2400 / 3600.0));
    comprobarTabla();
}

// ---------------------------------------------------------------------------------------------
// Historias cortas o vaciadas

TEST_F(ventanaResultadosPrueba, unaSolaInstantaneaDaGraficasSinPuntos) {
    auto h = sinteticas(7, 1);
    asignar(*h);
    mostrar();
    EXPECT_EQ(nombresGraficas(), (QStringList{"Sno Zona 1", "Sno Zona 2"}));
    EXPECT_EQ(plot->graph(0)->dataCount(), 0);
    EXPECT_EQ(plot->graph(1)->dataCount(), 0);
    pulsar(15);
    EXPECT_EQ(plot->graph(2)->dataCount(), 0);
    elegir(7);
    pulsar(1);
    w->actualizarResultados();
    for (int i = 0; i < plot->graphCount(); ++i)
        EXPECT_EQ(plot->graph(i)->dataCount(), 0);
    comprobarTabla();
}

TEST_F(ventanaResultadosPrueba, trasReiniciarNadaLeeEntradasQueNoExisten) {
    modeloPlanta m = ejecutarPlanta(1200);
    asignar(m);
    mostrar();
    elegir(0);
    pulsar(0);
    reiniciarHistorias(m);
    ASSERT_TRUE(m.historiaEstados.empty());

    w->actualizarResultados();
    EXPECT_EQ(mensaje(), QStringLiteral("Resultados actualizados."));
    for (int i = 0; i < plot->graphCount(); ++i)
        EXPECT_EQ(plot->graph(i)->dataCount(), 0);
    pulsar(13);
    elegir(1);
    pulsar(15);
    elegir(7);
    pulsar(8);
    pulsar(8);
    elegir(6);
    pulsar(0);
    comprobarTabla();
    for (int i = 0; i < plot->graphCount(); ++i)
        EXPECT_EQ(plot->graph(i)->dataCount(), 0);

    // Una ventana que recibe historias vacías queda vacía.
    asignar(m);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(plot->graphCount(), 0);
    pulsar(6);
    EXPECT_EQ(plot->graphCount(), 0);
    EXPECT_TRUE(marcados().empty());
    w->actualizarResultados();

    // Y la siguiente ejecución vuelve a dar resultados.
    seguirSimulando(m, 600);
    asignar(m);
    EXPECT_EQ(nombresGraficas(), (QStringList{"Sno Zona 1", "Sno Zona 2"}));
    EXPECT_EQ(plot->graph(0)->dataCount(), 5);
}

TEST_F(ventanaResultadosPrueba, historiasDeLongitudDistintaSeRecortan) {
    auto h = sinteticas(7, 10);
    h->our.resize(4);
    h->influente.resize(6);
    asignar(*h);
    mostrar();
    elegir(1);
    pulsar(15);
    EXPECT_EQ(grafica(QStringLiteral("OUR Zona 1"))->dataCount(), 3);
    elegir(0);
    pulsar(0);
    EXPECT_EQ(grafica(QStringLiteral("Ss Inlfuente"))->dataCount(), 5);
    h->tiempos.resize(2);
    w->actualizarResultados();
    EXPECT_EQ(grafica(QStringLiteral("Sno Zona 1"))->dataCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Menú del botón derecho

class menuContextual : public ventanaResultadosPrueba {
protected:
    QMenu* abrirMenu(QPoint pos) {
        QContextMenuEvent ev(QContextMenuEvent::Mouse, pos, plot->mapToGlobal(pos));
        QApplication::sendEvent(plot, &ev);
        const QList<QMenu*> menus = w->findChildren<QMenu*>();
        EXPECT_EQ(menus.size(), 1);
        return menus.value(0);
    }
    void cerrar(QMenu* menu) {
        QPointer<QMenu> vigilado(menu);
        menu->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(vigilado.isNull());
    }
    QPoint centroLeyenda() const { return plot->legend->outerRect().center(); }
};

TEST_F(menuContextual, enLaLeyendaSeisPosiciones) {
    const modeloPlanta m = ejecutarPlanta(1200);
    asignar(m);
    mostrar();
    struct posicion {
        const char* texto;
        int dato;
    };
    const posicion posiciones[6] = {{"Mover arriba izquierda", 33}, {"Move arriba centrado", 36},
                                    {"Mover arriba derecha", 34},   {"Mover abajo izquierda", 65},
                                    {"Mover abajo centrado", 68},   {"Mover abajo derecha", 66}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        QMenu* menu = abrirMenu(centroLeyenda());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->parent(), w.get());
        EXPECT_TRUE(menu->testAttribute(Qt::WA_DeleteOnClose));
        const QList<QAction*> acciones = menu->actions();
        ASSERT_EQ(acciones.size(), 6);
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(acciones[j]->text(), QString::fromUtf8(posiciones[j].texto));
            EXPECT_EQ(acciones[j]->data().toInt(), posiciones[j].dato);
        }
        acciones[i]->trigger();
        EXPECT_EQ(int(plot->axisRect()->insetLayout()->insetAlignment(0)), posiciones[i].dato);
        cerrar(menu);
        QApplication::processEvents();
        plot->replot();
    }
    EXPECT_EQ(plot->graphCount(), 2);
}

TEST_F(menuContextual, fueraDeLaLeyendaEliminarTodas) {
    const modeloPlanta m = ejecutarPlanta(1200);
    asignar(m);
    mostrar();
    pulsar(0);
    const QPoint centro = plot->axisRect()->rect().center();
    ASSERT_LT(plot->legend->selectTest(centro, false), 0);
    QMenu* menu = abrirMenu(centro);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Eliminar todas los gráficas"));
    menu->actions()[0]->trigger();
    cerrar(menu);
    EXPECT_EQ(plot->graphCount(), 0);
    EXPECT_EQ(mensaje(), QStringLiteral("Eliminadas todas las gráficas"));
    EXPECT_TRUE(marcados().empty());
    EXPECT_EQ(w->graficasMostradas(), Eigen::MatrixXi::Zero(16, n + 1));

    // También sin gráficas; y después se puede volver a añadir.
    menu = abrirMenu(centro);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions()[0]->trigger();
    cerrar(menu);
    EXPECT_EQ(mensaje(), QStringLiteral("Eliminadas todas las gráficas"));
    pulsar(6);
    EXPECT_EQ(nombresGraficas(), QStringList{"Sno Zona 2"});
    comprobarTabla();
}

// ---------------------------------------------------------------------------------------------
// Selección, arrastre y zoom

class interaccionTrazador : public ventanaResultadosPrueba {
protected:
    void SetUp() override {
        ventanaResultadosPrueba::SetUp();
        m = ejecutarPlanta(3600);
        asignar(m);
        mostrar();
    }
    void raton(QEvent::Type tipo, QPoint pos, Qt::MouseButton boton, Qt::MouseButtons botones) {
        QMouseEvent ev(tipo, pos, plot->mapToGlobal(pos), boton, botones, Qt::NoModifier);
        QApplication::sendEvent(plot, &ev);
    }
    void clic(QPoint pos) {
        raton(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        raton(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        plot->replot();
    }
    void arrastrar(QPoint desde, QPoint hasta) {
        raton(QEvent::MouseButtonPress, desde, Qt::LeftButton, Qt::LeftButton);
        raton(QEvent::MouseMove, (desde + hasta) / 2, Qt::NoButton, Qt::LeftButton);
        raton(QEvent::MouseMove, hasta, Qt::NoButton, Qt::LeftButton);
        raton(QEvent::MouseButtonRelease, hasta, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    void rueda(QPoint pos) {
        QWheelEvent ev(pos, plot->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &ev);
        QApplication::processEvents();
    }
    QPoint pixel(QCPGraph* g, int i) const {
        const auto* p = g->data()->at(i);
        return QPoint(int(std::lround(g->keyAxis()->coordToPixel(p->key))),
                      int(std::lround(g->valueAxis()->coordToPixel(p->value))));
    }
    // Un punto del área de ejes lejos de toda curva y fuera de la leyenda.
    QPoint vacio() const {
        const QRect r = plot->axisRect()->rect();
        for (int y = r.top() + 10; y < r.bottom() - 10; y += 20) {
            for (int x = r.left() + 10; x < r.right() - 10; x += 20) {
                const QPoint p(x, y);
                bool libre = plot->legend->selectTest(p, false) < 0;
                for (int i = 0; i < plot->graphCount() && libre; ++i) {
                    const double d = plot->graph(i)->selectTest(p, false);
                    libre = d < 0 || d > 3 * plot->selectionTolerance();
                }
                if (libre)
                    return p;
            }
        }
        ADD_FAILURE() << "no hay ningún punto libre";
        return r.center();
    }
    // Un punto de la gráfica g lejos de todas las demás.
    QPoint puntoSolo(QCPGraph* g) const {
        for (int i = 1; i < g->dataCount(); ++i) {
            const QPoint p = pixel(g, i);
            bool solo = plot->axisRect()->rect().contains(p);
            for (int j = 0; j < plot->graphCount() && solo; ++j) {
                if (plot->graph(j) == g)
                    continue;
                const double d = plot->graph(j)->selectTest(p, false);
                solo = d < 0 || d > 3 * plot->selectionTolerance();
            }
            if (solo && plot->legend->selectTest(p, false) < 0)
                return p;
        }
        ADD_FAILURE() << "ningún punto de la gráfica está lejos de las demás";
        return pixel(g, 1);
    }
    // Botón derecho lejos de la leyenda y "Eliminar todas los gráficas".
    void eliminarTodasConElMenu() {
        QContextMenuEvent ev(QContextMenuEvent::Mouse, vacio(), plot->mapToGlobal(vacio()));
        QApplication::sendEvent(plot, &ev);
        QMenu* menu = w->findChildren<QMenu*>().value(0);
        ASSERT_NE(menu, nullptr);
        menu->actions()[0]->trigger();
        menu->close();
    }
    QPoint ejeX() const {
        const QRect r = plot->axisRect()->rect();
        return QPoint(r.center().x(), r.bottom() + 1);
    }
    QPoint ejeY() const {
        const QRect r = plot->axisRect()->rect();
        return QPoint(r.left() - 1, r.center().y());
    }
    modeloPlanta m;
};

TEST_F(interaccionTrazador, clicEnUnaGraficaLaSeleccionaYCentra) {
    QCPGraph* g = plot->graph(0); // Sno Zona 1
    plot->rescaleAxes();
    plot->replot();
    clic(puntoSolo(g));
    EXPECT_TRUE(g->selected());
    EXPECT_TRUE(plot->legend->itemWithPlottable(g)->selected());
    EXPECT_FALSE(plot->graph(1)->selected());
    EXPECT_EQ(mensaje(), QStringLiteral("Seleccionada la gráfica 'Sno Zona 1'."));
    // Los ejes se ajustan a la gráfica elegida.
    EXPECT_DOUBLE_EQ(plot->xAxis->range().lower, g->data()->at(0)->key);
    EXPECT_DOUBLE_EQ(plot->xAxis->range().upper, 1.0);
    bool encontrado = false;
    const QCPRange rv = g->getValueRange(encontrado);
    EXPECT_DOUBLE_EQ(plot->yAxis->range().lower, rv.lower);
    EXPECT_DOUBLE_EQ(plot->yAxis->range().upper, rv.upper);

    // Un clic fuera la deselecciona.
    clic(vacio());
    EXPECT_FALSE(g->selected());
    EXPECT_FALSE(plot->legend->itemWithPlottable(g)->selected());
}

TEST_F(interaccionTrazador, clicEnLaLeyendaSeleccionaSuGrafica) {
    QCPAbstractLegendItem* item = plot->legend->itemWithPlottable(plot->graph(1));
    clic(item->outerRect().center());
    EXPECT_TRUE(item->selected());
    EXPECT_TRUE(plot->graph(1)->selected());
    EXPECT_FALSE(plot->graph(0)->selected());
    EXPECT_EQ(mensaje(), QStringLiteral("Seleccionada la gráfica 'Sno Zona 2'."));
}

TEST_F(interaccionTrazador, ejeSeleccionadoLimitaArrastreYZoom) {
    // Sin eje seleccionado: arrastre y zoom en las dos direcciones.
    raton(QEvent::MouseButtonPress, vacio(), Qt::LeftButton, Qt::LeftButton);
    raton(QEvent::MouseButtonRelease, vacio(), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(plot->axisRect()->rangeDrag(), Qt::Horizontal | Qt::Vertical);
    rueda(vacio());
    EXPECT_EQ(plot->axisRect()->rangeZoom(), Qt::Horizontal | Qt::Vertical);

    // Eje X: se marcan el inferior y el superior, y sólo se mueve el tiempo.
    clic(ejeX());
    const QCPAxis::SelectableParts partes = QCPAxis::spAxis | QCPAxis::spTickLabels;
    EXPECT_EQ(plot->xAxis->selectedParts(), partes);
    EXPECT_EQ(plot->xAxis2->selectedParts(), partes);
    EXPECT_EQ(plot->yAxis->selectedParts(), QCPAxis::spNone);
    const QCPRange x0 = plot->xAxis->range(), y0 = plot->yAxis->range();
    const QPoint centro = plot->axisRect()->rect().center();
    arrastrar(centro, centro + QPoint(100, 60));
    EXPECT_EQ(plot->axisRect()->rangeDrag(), Qt::Horizontal);
    EXPECT_LT(plot->xAxis->range().upper, x0.upper);
    EXPECT_EQ(plot->yAxis->range(), y0);
    EXPECT_EQ(plot->xAxis2->range(), plot->xAxis->range());
    const QCPRange x1 = plot->xAxis->range();
    rueda(centro);
    EXPECT_EQ(plot->axisRect()->rangeZoom(), Qt::Horizontal);
    EXPECT_LT(plot->xAxis->range().size(), x1.size());
    EXPECT_EQ(plot->yAxis->range(), y0);

    // Eje Y: sólo se mueve el valor.
    clic(ejeY());
    EXPECT_EQ(plot->yAxis->selectedParts(), partes);
    EXPECT_EQ(plot->yAxis2->selectedParts(), partes);
    EXPECT_EQ(plot->xAxis->selectedParts(), QCPAxis::spNone);
    const QCPRange x2 = plot->xAxis->range();
    arrastrar(centro, centro + QPoint(100, 60));
    EXPECT_EQ(plot->axisRect()->rangeDrag(), Qt::Vertical);
    EXPECT_EQ(plot->xAxis->range(), x2);
    EXPECT_NE(plot->yAxis->range(), y0);
    EXPECT_EQ(plot->yAxis2->range(), plot->yAxis->range());
    rueda(centro);
    EXPECT_EQ(plot->axisRect()->rangeZoom(), Qt::Vertical);
    EXPECT_EQ(plot->xAxis->range(), x2);
}

TEST_F(interaccionTrazador, mensajesDeLaBarraDeEstadoCaducan) {
    QCPGraph* g = plot->graph(1);
    plot->rescaleAxes();
    plot->replot();
    clic(puntoSolo(g));
    ASSERT_EQ(mensaje(), QStringLiteral("Seleccionada la gráfica 'Sno Zona 2'."));
    // La barra de estado borra cada mensaje con su propio temporizador: su intervalo es lo que
    // dura el mensaje, y sin temporizador activo el mensaje se queda.
    const auto duracion = [this] {
        const QTimer* t = barra->findChild<QTimer*>();
        return t != nullptr && t->isActive() ? t->interval() : 0;
    };
    EXPECT_EQ(duracion(), 1000); // el clic en la gráfica deja su mensaje 1000 ms

    eliminarTodasConElMenu();
    EXPECT_EQ(mensaje(), QStringLiteral("Eliminadas todas las gráficas"));
    EXPECT_EQ(duracion(), 0); // éste se queda
}

// Cada mensaje de la barra de estado con el tiempo que se queda: la barra arranca un temporizador
// propio con la duración pedida (ninguno cuando el mensaje se queda hasta el siguiente).
TEST_F(interaccionTrazador, cadaMensajeConSuDuracion) {
    struct mensajeMostrado {
        QString texto;
        int duracion;
    };
    std::vector<mensajeMostrado> vistos;
    const auto duracionActual = [this] {
        const QTimer* t = barra->findChild<QTimer*>();
        return t != nullptr && t->isActive() ? t->interval() : 0;
    };
    QObject::connect(barra, &QStatusBar::messageChanged, [&](const QString& texto) {
        if (!texto.isEmpty())
            vistos.push_back({texto, duracionActual()});
    });
    const auto comprobar = [&](std::vector<mensajeMostrado> esperados) {
        ASSERT_EQ(vistos.size(), esperados.size());
        for (size_t i = 0; i < esperados.size(); ++i) {
            EXPECT_EQ(vistos[i].texto, esperados[i].texto) << i;
            EXPECT_EQ(vistos[i].duracion, esperados[i].duracion) << i;
        }
        vistos.clear();
    };

    elegir(1);
    pulsar(0);
    comprobar({{QStringLiteral("Añadida la gráfica 'Ss Zona 1'."), 2000}});

    clic(plot->legend->itemWithPlottable(plot->graph(1))->outerRect().center());
    comprobar({{QStringLiteral("Seleccionada la gráfica 'Sno Zona 2'."), 3000}});

    // Un clic en la curva la selecciona (3000 ms) y después avisa del clic (1000 ms): el mismo
    // texto, que se queda el tiempo del último.
    QCPGraph* g = plot->graph(0);
    plot->rescaleAxes();
    plot->replot();
    clic(puntoSolo(g));
    comprobar({{QStringLiteral("Seleccionada la gráfica 'Sno Zona 1'."), 3000}});
    EXPECT_EQ(duracionActual(), 1000);

    w->actualizarResultados();
    comprobar({{QStringLiteral("Actualizando resultados."), 5000},
               {QStringLiteral("Resultados actualizados."), 3000}});

    eliminarTodasConElMenu();
    comprobar({{QStringLiteral("Eliminadas todas las gráficas"), 0}});
}

// Color de cada gráfica nueva: tres sorteos de rand() % 245 + 10, el primero para el azul, el
// segundo para el verde y el tercero para el rojo; opaco.
TEST_F(ventanaResultadosPrueba, colorDeUnaGraficaNuevaConTresSorteos) {
    const modeloPlanta m = ejecutarPlanta(600);
    asignar(m);
    mostrar();
    const struct {
        unsigned semilla;
        int v;
    } casos[] = {{1u, 0}, {4242u, 1}, {20261217u, 15}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.semilla);
        srand(c.semilla);
        const int azul = rand() % 245 + 10;
        const int verde = rand() % 245 + 10;
        const int rojo = rand() % 245 + 10;
        srand(c.semilla);
        pulsar(c.v);
        QCPGraph* g = grafica(nombreGrafica(c.v, 2, n));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->pen().color().name(QColor::HexArgb),
                  QColor(rojo, verde, azul, 255).name(QColor::HexArgb));
    }
}

// ---------------------------------------------------------------------------------------------
// Botones, enlace y cierre

TEST_F(ventanaResultadosPrueba, botonesEmitenSusSenalesYCierran) {
    const modeloPlanta m = ejecutarPlanta(600);
    asignar(m);
    mostrar();
    QSignalSpy esquema(w.get(), &ventanaResults::ventanaEsquemaSignal);
    QSignalSpy seguir(w.get(), &ventanaResults::seguirSimulandoR1);

    QTest::mouseClick(w->findChild<QPushButton*>("pushButton"), Qt::LeftButton);
    EXPECT_EQ(esquema.count(), 1);
    EXPECT_EQ(seguir.count(), 0);
    QTest::mouseClick(w->findChild<QPushButton*>("pushButton_seguirSimulando"), Qt::LeftButton);
    EXPECT_EQ(esquema.count(), 1);
    EXPECT_EQ(seguir.count(), 1);
    EXPECT_TRUE(w->isVisible());

    QTest::mouseClick(w->findChild<QPushButton*>("pushButton_ModParReac"), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    // Oculta, no destruida: conserva sus gráficas.
    EXPECT_EQ(plot->graphCount(), 2);

    w->show();
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(combo->count(), 8);
}

class receptorEnlaces : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abiertas;
public slots:
    void abrir(const QUrl& url) { abiertas << url; }
};

TEST_F(ventanaResultadosPrueba, logoAbreLaDireccionDelFabricante) {
    receptorEnlaces receptor;
    QDesktopServices::setUrlHandler("https", &receptor, "abrir");
    QDesktopServices::setUrlHandler("http", &receptor, "abrir");
    QLabel* logo = w->findChild<QLabel*>("logo");
    EXPECT_FALSE(logo->openExternalLinks());
    emit logo->linkActivated(QStringLiteral("enlace"));
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    ASSERT_EQ(receptor.abiertas.size(), 1);
    EXPECT_TRUE(logo->text().contains(receptor.abiertas[0].toString()));
}

// ---------------------------------------------------------------------------------------------
// Dibujo de las marcas: el mismo aspecto que los discos de la biblioteca, y pocas marcas por
// columna de píxeles cuando hay muchas más instantáneas visibles que píxeles

class dibujoMarcas : public ventanaResultadosPrueba {
protected:
    // "Ss Inlfuente" de N instantáneas con una onda de 20 g/m3 de amplitud y un periodo de
    // `periodo` instantáneas, en una ventana mostrada y sin leyenda.
    QCPGraph* ondaInfluente(long N, double periodo) {
        h = sinteticas(7, N, true);
        for (long k = 0; k < N; ++k)
            h->influente[size_t(k)](0, 0) = 20 * std::sin(2 * M_PI * double(k) / periodo);
        asignar(*h);
        mostrar();
        elegir(0);
        pulsar(0);
        plot->legend->setVisible(false);
        plot->replot();
        return grafica(QStringLiteral("Ss Inlfuente"));
    }
    // Imagen del trazador con sólo la gráfica g a la vista.
    QImage soloGrafica(QCPGraph* g, double escala) {
        for (int i = 0; i < plot->graphCount(); ++i)
            plot->graph(i)->setVisible(plot->graph(i) == g);
        return plot->toPixmap(0, 0, escala).toImage().convertToFormat(QImage::Format_RGB32);
    }
    std::unique_ptr<historiasSinteticas> h;
};

// Cada marca se pega ya pintada; a escala 1 sólo cambian ligeramente los bordes suavizados, y
// donde la imagen se escala (exportación, pantallas de alta densidad) la biblioteca las dibuja.
TEST_F(dibujoMarcas, discosComoLosDeLaBiblioteca) {
    struct caso {
        long N;         // instantáneas
        double periodo; // de la onda, en instantáneas
        double escala;
    };
    for (const caso& c : {caso{60, 20, 1}, caso{7201, 2000, 1}, caso{60, 20, 2}}) {
        SCOPED_TRACE(c.N * 10 + c.escala);
        QCPGraph* g = ondaInfluente(c.N, c.periodo);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->scatterSkip(), 0);
        // La misma curva con una gráfica de la biblioteca.
        QCPGraph* referencia = plot->addGraph();
        referencia->setData(g->data());
        referencia->setPen(g->pen());
        referencia->setLineStyle(g->lineStyle());
        referencia->setScatterStyle(g->scatterStyle());
        const QImage nuestra = soloGrafica(g, c.escala);
        const QImage suya = soloGrafica(referencia, c.escala);
        ASSERT_EQ(nuestra.size(), suya.size());
        // A escala 1 un borde suavizado puede variar algo: cuenta lo que se ve, más de 1/8.
        const int umbral = 32;
        int pintados = 0, distintos = 0, maximo = 0;
        for (int y = 0; y < suya.height(); ++y) {
            for (int x = 0; x < suya.width(); ++x) {
                const QRgb a = nuestra.pixel(x, y), b = suya.pixel(x, y);
                const int d =
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
                pintados += b != qRgb(255, 255, 255);
                distintos += d > (c.escala == 1 ? umbral : 0);
                maximo = std::max(maximo, d);
            }
        }
        if (c.escala != 1) {
            EXPECT_EQ(distintos, 0);
        } else {
            EXPECT_GT(pintados, 1000);
            EXPECT_LT(distintos, pintados / 100) << pintados;
            EXPECT_LE(maximo, 96);
        }
        plot->removeGraph(referencia);
    }
}

// 200.000 puntos en unos 1000 píxeles: se consideran unas pocas marcas por columna, a partir de
// instantáneas fijas para que no bailen al arrastrar. Al acercarse a una hora, todas.
TEST_F(dibujoMarcas, marcasSegunLosPuntosVisiblesPorPixel) {
    QCPGraph* g = ondaInfluente(200001, 20000);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->dataCount(), 200000);
    const auto porColumna = [&] {
        const QCPRange r = plot->xAxis->range();
        const double visibles =
            double(g->data()->findEnd(r.upper, false) - g->data()->findBegin(r.lower, false));
        return visibles / (g->scatterSkip() + 1) / plot->axisRect()->width();
    };
    EXPECT_GT(g->scatterSkip(), 0);
    EXPECT_GE(porColumna(), 2.0);
    EXPECT_LE(porColumna(), 8.0);

    // Un paso de rueda hacia dentro: menos puntos a la vista, menos salto.
    const int antes = g->scatterSkip();
    const QPoint centro = plot->axisRect()->rect().center();
    QWheelEvent ev(centro, plot->mapToGlobal(centro), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &ev);
    QApplication::processEvents();
    EXPECT_LT(g->scatterSkip(), antes);
    EXPECT_GE(porColumna(), 2.0);
    EXPECT_LE(porColumna(), 8.0);

    plot->xAxis->setRange(100, 101);
    plot->replot();
    EXPECT_EQ(g->scatterSkip(), 0);
    EXPECT_EQ(g->dataCount(), 200000);
}

// ---------------------------------------------------------------------------------------------
// Ejecución por defecto completa: puntos por gráfica y captura de la ventana

TEST_F(ventanaResultadosPrueba, ejecucionPorDefectoYCaptura) {
    const modeloPlanta m = ejecutarPlanta(4320000);
    ASSERT_EQ(m.historiaTiempos.size(), 36001u);
    asignar(m);
    w->resize(1600, 950);
    w->show();
    QApplication::processEvents();
    ASSERT_EQ(plot->graphCount(), 2);
    EXPECT_EQ(plot->graph(0)->dataCount(), 36000);
    EXPECT_EQ(plot->graph(1)->dataCount(), 36000);
    EXPECT_EQ(plot->xAxis->range(), QCPRange(0, 1200));

    // Captura para revisarla a ojo (CAPTURA_RESULTADOS=ruta.png).
    const QByteArray ruta = qgetenv("CAPTURA_RESULTADOS");
    if (!ruta.isEmpty()) {
        plot->replot();
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(QString::fromLocal8Bit(ruta)));
    }

    if (!ruta.isEmpty()) {
        // Segunda captura: más variables en la zona 1, una de ellas elegida en la leyenda.
        elegir(1);
        pulsar(7);
        pulsar(15);
        QCPAbstractLegendItem* item = plot->legend->itemWithPlottable(plot->graph(0));
        QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, item->outerRect().center());
        QApplication::processEvents();
        QString segunda = QString::fromLocal8Bit(ruta);
        segunda.replace(QStringLiteral(".png"), QStringLiteral("_2.png"));
        EXPECT_TRUE(w->grab().save(segunda));
        pulsar(7);
        pulsar(15);
    }

    // Refrescar no quita puntos: siguen las 36000 instantáneas.
    w->actualizarResultados();
    EXPECT_EQ(plot->graph(0)->dataCount(), 36000);
    EXPECT_EQ(plot->graph(1)->dataCount(), 36000);
    EXPECT_DOUBLE_EQ(plot->graph(1)->data()->at(35999)->key, 1200.0);
    EXPECT_DOUBLE_EQ(plot->graph(1)->data()->at(35999)->value, m.historiaEstados.back()(6, 2));
}

} // namespace

#include "ventana_resultados.moc"
