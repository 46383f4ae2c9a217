// Simulación con influente dinámico desde la ventana principal: la tabla se carga en el
// diálogo, se acepta en el modo dinámico y cada instantánea guarda el influente interpolado y
// los caudales resueltos con él.
#include "apoyoInfluente.h"
#include "dialogosModales.h"
#include "ui_programaASM1.h"
#include "ventanaResults.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Tabla de periodo 0.05 días (4320 s) con filas en múltiplos de 120 s: tiempo (días), caudal
// (m3/día) y una concentración base de la que salen las 13.
struct filaFija {
    double t, q, c;
};
const filaFija filas[] = {{0, 250, 10}, {0.0125, 400, 30}, {0.025, 150, 5}, {0.05, 250, 10}};

QString textoTabla() {
    QString s = cabeceraInfluente();
    for (const filaFija& f : filas) {
        s += QString("%1;%2").arg(f.t).arg(f.q);
        for (int k = 2; k < 15; ++k)
            s += QString(";%1").arg(f.c * k);
        s += "\n";
    }
    return s;
}

// Interpolación calculada aparte: tiempo en días dentro del periodo, tramo que lo contiene y
// peso. En el tiempo exacto del periodo vale la última fila.
void esperado(int t, double& q, matriz& x) {
    const double periodo = filas[3].t;
    double td = t / 86400.0;
    if (td > periodo)
        td -= std::floor(td / periodo) * periodo;
    int i = 0;
    while (i < 3 && filas[i + 1].t <= td)
        ++i;
    x.resize(13, 1);
    // Columna de cada componente en el orden ASM1.
    const int columna[13] = {3, 10, 11, 12, 13, 4, 5, 6, 7, 14, 8, 2, 9};
    if (i == 3) {
        q = filas[3].q / 86400;
        for (int j = 0; j < 13; ++j)
            x(j) = filas[3].c * columna[j];
        return;
    }
    const double w = (td - filas[i].t) / (filas[i + 1].t - filas[i].t);
    q = (filas[i].q + (filas[i + 1].q - filas[i].q) * w) / 86400;
    for (int j = 0; j < 13; ++j)
        x(j) = (filas[i].c + (filas[i + 1].c - filas[i].c) * w) * columna[j];
}

} // namespace

TEST(influenteDinamico, simulacionSigueLaTabla) {
    programaASM1 w;
    archivoTemporal f(textoTabla());
    cuandoHayaModal([&](QWidget* d) {
        d->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(3);
        const mensajeVisto m = elegirArchivo(*d, f.ruta());
        EXPECT_FALSE(m.visto) << m.texto.toStdString();
        QTest::mouseClick(d->findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
    });
    QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
    EXPECT_TRUE(w.ui->textEdit->toPlainText().endsWith(
        "Parámetros de influente actualizados.\nMODO INFLUENTE DINÁMICO Introducido\n"));
    const modeloPlanta& m = w.modelo;
    ASSERT_TRUE(m.modoDinamico);
    // Al entrar en el modo, sin instantáneas: la tabla en t = 0.
    EXPECT_EQ(m.qtrat, 250.0 / 24 / 3600);
    EXPECT_EQ(m.historiaCaudalInfluente.back(), m.qtrat);
    EXPECT_EQ(m.historiaInfluente.back()(0), 30.0);
    EXPECT_EQ(m.historiaCaudales.back(), m.caudales);

    calcularHasta(w, "10000");
    ASSERT_EQ(m.historiaTiempos.back(), 10000);
    const int n = static_cast<int>(m.historiaTiempos.size());
    ASSERT_EQ(n, 10000 / 120 + 2);
    // Instantáneas elegidas: inicio, tiempo de una fila, mitad de tramo, fin del periodo,
    // comienzo del segundo y del tercero, y la última (fuera de la cadencia de 120 s).
    for (int t : {0, 120, 1080, 1200, 2160, 3000, 4320, 4440, 5400, 8640, 8760, 9960, 10000}) {
        int k = 0;
        while (k < n && m.historiaTiempos[k] != t)
            ++k;
        ASSERT_LT(k, n) << t;
        double q;
        matriz x;
        esperado(t, q, x);
        EXPECT_NEAR(m.historiaCaudalInfluente[k], q, 1e-12 * q) << t;
        EXPECT_TRUE(m.historiaInfluente[k].isApprox(x, 1e-12)) << t;
        // Caudales resueltos con el caudal influente de esa instantánea.
        matriz A, b, caudales;
        double efluente;
        resolverBalanceCaudales(m.tablaEnlaces, m.nUnidades, m.nUnidadesFangos,
                                m.historiaCaudalInfluente[k], m.historiaQrec[k], m.historiaQpurg[k],
                                m.historiaFraccCaudalFangos[k], m.recPrinc, m.retFangos, A, b,
                                caudales, efluente);
        EXPECT_TRUE(m.historiaCaudales[k].isApprox(caudales, 1e-12)) << t;
    }
    // Al terminar, qtrat es el último caudal influente.
    EXPECT_EQ(m.qtrat, m.historiaCaudalInfluente.back());

    // Aceptar de nuevo el modo dinámico tras la ejecución toma la tabla en el tiempo de la
    // última instantánea (10000 s) para el influente más reciente y qtrat.
    const std::size_t instantaneas = m.historiaInfluente.size();
    cuandoHayaModal([&](QWidget* d) {
        EXPECT_EQ(d->findChild<QTabWidget*>("tabWidget")->currentIndex(), 3);
        QTest::mouseClick(d->findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
    });
    QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
    ASSERT_EQ(m.historiaInfluente.size(), instantaneas);
    double q;
    matriz x;
    esperado(10000, q, x);
    EXPECT_NEAR(m.qtrat, q, 1e-12 * q);
    EXPECT_EQ(m.historiaCaudalInfluente.back(), m.qtrat);
    EXPECT_TRUE(m.historiaInfluente.back().isApprox(x, 1e-12));
}

TEST(influenteDinamico, volverAUnModoFijoMantieneElInfluente) {
    programaASM1 w;
    archivoTemporal f(textoTabla());
    cuandoHayaModal([&](QWidget* d) {
        d->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(3);
        elegirArchivo(*d, f.ruta());
        QTest::mouseClick(d->findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
    });
    QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
    ASSERT_TRUE(w.modelo.modoDinamico);
    cuandoHayaModal([&](QWidget* d) {
        d->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(0);
        QTest::mouseClick(d->findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
    });
    QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
    EXPECT_FALSE(w.modelo.modoDinamico);
    EXPECT_TRUE(w.ui->textEdit->toPlainText().endsWith(
        "Introducido\nParámetros de influente actualizados.\n"));
    calcularHasta(w, "1200");
    for (double q : w.modelo.historiaCaudalInfluente)
        EXPECT_EQ(q, 250.0 / 24 / 3600);
}

namespace {

// Tabla de filas {tiempo (días), caudal (m3/día), Ss (g/m3)}; las demás concentraciones 20.
struct filaSs {
    double t, q, ss;
};

QString textoFilas(const std::vector<filaSs>& filas) {
    QString s = cabeceraInfluente();
    for (const filaSs& f : filas) {
        s += QString("%1;%2;20;%3").arg(f.t, 0, 'g', 17).arg(f.q).arg(f.ss);
        for (int k = 4; k < 15; ++k)
            s += ";20";
        s += "\n";
    }
    return s;
}

// Caudal (m3/s) y Ss interpolados aparte entre las dos filas que rodean t, plegado por el
// periodo.
void interpolar(const std::vector<filaSs>& filas, int t, double& q, double& ss) {
    const double periodo = filas.back().t;
    double td = t / 86400.0;
    if (td > periodo)
        td -= std::floor(td / periodo) * periodo;
    std::size_t i = 0;
    while (i + 1 < filas.size() && filas[i + 1].t <= td)
        ++i;
    const double w = i + 1 < filas.size() ? (td - filas[i].t) / (filas[i + 1].t - filas[i].t) : 0;
    const filaSs& b = filas[std::min(i + 1, filas.size() - 1)];
    q = (filas[i].q + (b.q - filas[i].q) * w) / 86400;
    ss = filas[i].ss + (b.ss - filas[i].ss) * w;
}

// Abre el influente, carga el archivo en la pestaña dinámica y acepta.
void aceptarTabla(programaASM1& w, const QString& ruta) {
    cuandoHayaModal([&](QWidget* d) {
        d->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(3);
        const mensajeVisto m = elegirArchivo(*d, ruta);
        EXPECT_FALSE(m.visto) << m.texto.toStdString();
        QTest::mouseClick(d->findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
    });
    QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
    ASSERT_TRUE(w.modelo.modoDinamico);
}

} // namespace

TEST(influenteDinamico, filasMasJuntasQueLasInstantaneas) {
    // Caudal 500 y 10 m3/día y Ss 100 y 1 g/m3 alternos, filas cada 50 o 60 s durante una hora:
    // cada instantánea guarda la interpolación entre las dos filas que la rodean, nunca un
    // valor negativo, y la ejecución llega al final.
    for (int separacion : {50, 60}) {
        std::vector<filaSs> filas;
        for (int i = 0; i * separacion <= 3600; ++i)
            filas.push_back({i * separacion / 86400.0, i % 2 ? 10.0 : 500.0, i % 2 ? 1.0 : 100.0});
        archivoTemporal f(textoFilas(filas));
        programaASM1 w;
        aceptarTabla(w, f.ruta());
        const QString mensaje = calcularHasta(w, "5000");
        const modeloPlanta& m = w.modelo;
        ASSERT_EQ(m.historiaTiempos.back(), 5000) << separacion << ": " << mensaje.toStdString();
        for (std::size_t k = 0; k < m.historiaTiempos.size(); ++k) {
            const int t = m.historiaTiempos[k];
            double q, ss;
            interpolar(filas, t, q, ss);
            EXPECT_NEAR(m.historiaCaudalInfluente[k], q, 1e-12 * q) << separacion << ", " << t;
            EXPECT_NEAR(m.historiaInfluente[k](0), ss, 1e-12 * ss) << separacion << ", " << t;
            EXPECT_GE(m.historiaInfluente[k].minCoeff(), 0.0) << separacion << ", " << t;
            EXPECT_GE(m.historiaCaudales[k].minCoeff(), 0.0) << separacion << ", " << t;
        }
    }
}

TEST(influenteDinamico, unaTablaCanceladaNoLlegaALaEjecucion) {
    // Se acepta una tabla; luego se carga otra y se cancela, se cierra o se pulsa Escape.
    // La ejecución sigue la aceptada.
    const std::vector<filaSs> aceptada = {{0, 250, 30}, {0.0125, 400, 60}, {0.025, 150, 10}};
    const std::vector<filaSs> cancelada = {{0, 900, 5}, {0.02, 800, 5}};
    archivoTemporal fa(textoFilas(aceptada)), fc(textoFilas(cancelada));
    enum salida { cancelar, cerrar, escape };
    for (salida s : {cancelar, cerrar, escape}) {
        programaASM1 w;
        aceptarTabla(w, fa.ruta());
        cuandoHayaModal([&](QWidget* d) {
            elegirArchivo(*d, fc.ruta());
            if (s == cancelar)
                QTest::mouseClick(d->findChild<QPushButton*>("cancelarButton"), Qt::LeftButton);
            else if (s == cerrar)
                d->close();
            else
                QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
        EXPECT_EQ(w.ui->textEdit->toPlainText().endsWith(
                      "Actualización de parámetros de influente cancelada.\n"),
                  s != escape)
            << s;
        calcularHasta(w, "3000");
        const modeloPlanta& m = w.modelo;
        ASSERT_EQ(m.historiaTiempos.back(), 3000) << s;
        for (std::size_t k = 0; k < m.historiaTiempos.size(); ++k) {
            double q, ss;
            interpolar(aceptada, m.historiaTiempos[k], q, ss);
            EXPECT_NEAR(m.historiaCaudalInfluente[k], q, 1e-12 * q) << s << ", " << k;
            EXPECT_NEAR(m.historiaInfluente[k](0), ss, 1e-12 * ss) << s << ", " << k;
        }
    }
}

TEST(influenteDinamico, balanceQueFallaPorLaTabla) {
    // A los 1080 s la tabla da caudal 0: el efluente del decantador sería negativo. El mensaje
    // culpa a la tabla y da el tiempo, no manda a revisar la configuración del reactor.
    const std::vector<filaSs> filas = {{0, 250, 30}, {0.0125, 0, 30}, {0.025, 250, 30}};
    archivoTemporal f(textoFilas(filas));
    programaASM1 w;
    aceptarTabla(w, f.ruta());
    const QString mensaje = calcularHasta(w, "3000");
    EXPECT_EQ(mensaje, "Simulación detenida en t = 1080 s (0.3 h): la tabla del influente "
                       "dinámico da un caudal de 0 m3/día con el que falla el balance.\nEl caudal "
                       "de efluente del decantador es -0.0950025 m3/día y debe ser mayor que "
                       "0.\nRevise los caudales de la tabla del influente dinámico. Se conservan "
                       "los resultados hasta ese tiempo.");
    const modeloPlanta& m = w.modelo;
    ASSERT_EQ(m.historiaTiempos.back(), 1080);
    // El caudal 0 no se admite: la instantánea de 1080 s y el modelo siguen con el de 960 s,
    // con el que se resolvieron sus caudales.
    const std::size_t k = m.historiaTiempos.size();
    double q, ss;
    interpolar(filas, 960, q, ss);
    EXPECT_NEAR(m.historiaCaudalInfluente[k - 2], q, 1e-12 * q);
    EXPECT_EQ(m.historiaCaudalInfluente[k - 1], m.historiaCaudalInfluente[k - 2]);
    EXPECT_EQ(m.historiaInfluente[k - 1], m.historiaInfluente[k - 2]);
    EXPECT_EQ(m.historiaCaudales[k - 1], m.historiaCaudales[k - 2]);
    EXPECT_EQ(m.qtrat, m.historiaCaudalInfluente[k - 1]);
}

// Influente fijo, una ejecución, la tabla aceptada a mitad y "Reiniciar": la nueva ejecución
// empieza con la tabla en t = 0 (Ss 30, 250 m3/día), no con el influente fijo de la primera ni
// con el de la tabla en el tiempo en que se aceptó.
TEST(influenteDinamico, reiniciarEmpiezaConLaTablaEnCero) {
    programaASM1 w;
    calcularHasta(w, "3600");
    archivoTemporal f(textoTabla());
    cuandoHayaModal([&](QWidget* d) {
        d->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(3);
        const mensajeVisto m = elegirArchivo(*d, f.ruta());
        EXPECT_FALSE(m.visto) << m.texto.toStdString();
        QTest::mouseClick(d->findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
    });
    QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
    const modeloPlanta& m = w.modelo;
    ASSERT_TRUE(m.modoDinamico);
    calcularHasta(w, "5000");
    ASSERT_NE(m.historiaInfluente.back()(0), 30.0);

    reiniciarDesdeCalcular(w);
    double q0;
    matriz x0;
    esperado(0, q0, x0);
    ASSERT_EQ(x0(0), 30.0);
    ASSERT_EQ(q0, 250.0 / 86400);
    EXPECT_EQ(m.qtrat, q0);
    ASSERT_EQ(m.historiaInfluente.size(), 1u);
    EXPECT_TRUE(m.historiaInfluente[0].isApprox(x0, 1e-12));

    calcularHasta(w, "600");
    ASSERT_EQ(m.historiaTiempos.size(), 6u);
    for (std::size_t k = 0; k < m.historiaTiempos.size(); ++k) {
        const int t = m.historiaTiempos[k];
        double q;
        matriz x;
        esperado(t, q, x);
        EXPECT_NEAR(m.historiaCaudalInfluente[k], q, 1e-12 * q) << t;
        EXPECT_TRUE(m.historiaInfluente[k].isApprox(x, 1e-12)) << t;
        const matriz& inf = m.historiaInfluente[k];
        EXPECT_DOUBLE_EQ(m.historiaDqoSslmInfluente[k](0),
                         inf(0) + inf(1) + inf(2) + inf(3) + inf(4) + inf(11) + inf(12))
            << t;
        matriz A, b, caudales;
        double efluente;
        resolverBalanceCaudales(m.tablaEnlaces, m.nUnidades, m.nUnidadesFangos,
                                m.historiaCaudalInfluente[k], m.historiaQrec[k], m.historiaQpurg[k],
                                m.historiaFraccCaudalFangos[k], m.recPrinc, m.retFangos, A, b,
                                caudales, efluente);
        EXPECT_TRUE(m.historiaCaudales[k].isApprox(caudales, 1e-12)) << t;
    }
}

namespace {

// Puntos de una gráfica como pares (tiempo, valor).
std::vector<std::pair<double, double>> puntos(const QCPGraph* g) {
    std::vector<std::pair<double, double>> p;
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
        p.emplace_back(it->key, it->value);
    return p;
}

QCPGraph* graficaLlamada(QCustomPlot* plot, const QString& nombre) {
    for (int i = 0; i < plot->graphCount(); ++i)
        if (plot->graph(i)->name() == nombre)
            return plot->graph(i);
    return nullptr;
}

} // namespace

// Un influente con ciclo diario, 20 días con las gráficas abiertas y después "Seguir simulando"
// hasta 42 días (30241 instantáneas) y "Ver Resultados": cada gráfica refrescada tiene todos los
// puntos, los mismos que al quitarla y añadirla de nuevo con su botón, y conserva su nombre, su
// sitio en la leyenda y su pluma. Con una instantánea de cada muchas el ciclo diario se vería
// como oscilaciones de varios días.
TEST(influenteDinamico, graficasRefrescadasConLosPuntosDeUnaNueva) {
    const std::vector<filaSs> filas = {
        {0, 200, 50}, {0.25, 350, 150}, {0.5, 250, 100}, {0.75, 150, 30}, {1, 200, 50}};
    archivoTemporal f(textoFilas(filas));
    programaASM1 w;
    w.show();
    aceptarTabla(w, f.ruta());
    calcularHasta(w, QString::number(20 * 86400));
    QTest::mouseClick(w.ui->pushButton_verRes, Qt::LeftButton);
    ventanaResults* r = w.resultadosVentana;
    ASSERT_TRUE(r->isVisible());
    auto* plot = r->findChild<QCustomPlot*>("customPlot");
    auto* combo = r->findChild<QComboBox*>("comboBox");
    auto* dqo = r->findChild<QRadioButton*>("radioButton_14");
    auto* sno = r->findChild<QRadioButton*>("radioButton_7");
    combo->setCurrentIndex(3); // "Fango espesador"
    QTest::mouseClick(dqo, Qt::LeftButton);
    const QStringList nombres = {"Sno Zona 1", "Sno Zona 2", "DQO Fango espesador"};
    QStringList vistos;
    std::vector<QPen> plumas;
    for (int i = 0; i < plot->graphCount(); ++i) {
        vistos << plot->graph(i)->name();
        plumas.push_back(plot->graph(i)->pen());
    }
    ASSERT_EQ(vistos, nombres);

    cuandoHayaModal([&](QWidget* d) {
        QLineEdit* tf = d->findChild<QLineEdit*>("tf_lineEdit");
        tf->selectAll();
        QTest::keyClicks(tf, QString::number(42 * 86400));
        QTest::mouseClick(d->findChild<QPushButton*>("calcularPushButton"), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton*>("verResultadosoushButton"), Qt::LeftButton);
    });
    QTest::mouseClick(r->findChild<QPushButton*>("pushButton_seguirSimulando"), Qt::LeftButton);
    ASSERT_EQ(w.modelo.historiaTiempos.size(), 30241u);
    ASSERT_TRUE(r->isVisible());
    for (int i = 0; i < plot->graphCount(); ++i) {
        EXPECT_EQ(plot->graph(i)->name(), nombres[i]);
        EXPECT_EQ(plot->graph(i)->pen(), plumas[size_t(i)]) << i;
        EXPECT_EQ(plot->graph(i)->dataCount(), 30240) << i;
        EXPECT_DOUBLE_EQ(plot->graph(i)->data()->at(30239)->key, 42 * 24.0) << i;
    }
    EXPECT_EQ(plot->legend->itemCount(), 3);
    // Captura del refresco para revisarla a ojo (CAPTURA_REFRESCO=ruta.png).
    const QByteArray captura = qgetenv("CAPTURA_REFRESCO");
    if (!captura.isEmpty()) {
        r->resize(1600, 950);
        plot->replot();
        EXPECT_TRUE(r->grab().save(QString::fromLocal8Bit(captura)));
    }

    // Quitar y volver a añadir cada gráfica con su botón da exactamente los mismos puntos.
    const struct {
        int fila;
        QRadioButton* boton;
        QString nombre;
    } casos[] = {{3, dqo, nombres[2]}, {1, sno, nombres[0]}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre.toStdString());
        const auto refrescados = puntos(graficaLlamada(plot, c.nombre));
        combo->setCurrentIndex(c.fila);
        QTest::mouseClick(c.boton, Qt::LeftButton);
        ASSERT_EQ(graficaLlamada(plot, c.nombre), nullptr);
        QTest::mouseClick(c.boton, Qt::LeftButton);
        const QCPGraph* nueva = graficaLlamada(plot, c.nombre);
        ASSERT_NE(nueva, nullptr);
        EXPECT_TRUE(puntos(nueva) == refrescados);
    }
    // El ciclo diario se ve en la curva: el nitrato cambia dentro de un mismo día.
    const auto snoZona1 = puntos(graficaLlamada(plot, nombres[0]));
    const auto [minimo, maximo] =
        std::minmax_element(snoZona1.end() - 720, snoZona1.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_GT(maximo->second - minimo->second, 0.1);
}
