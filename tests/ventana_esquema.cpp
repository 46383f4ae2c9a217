// Ventana del esquema de resultados manejada como lo haría el usuario: barra de tiempo, botones
// de variable, zoom y logotipo. Se leen los textos de los elementos del esquema, no píxeles.
// Unas pruebas usan el programa entero (simulación, gráficas, reinicio); otras, historias
// fabricadas a mano cuando hace falta un valor exacto.
#include "dialogosModales.h"
#include "enlace.h"
#include "nombreVariable.h"
#include "programaASM1.h"
#include "ui_programaASM1.h"
#include "ventanaResults.h"
#include "ventanaresultsesquema2.h"
#include "ventana_diagramaApoyo.h"
#include "zona.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Los textos en claro en los mensajes de las pruebas.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

const double dia = 86400;

QString F(double x) {
    return QString::number(x, 'f', 3);
}

QString nombreBoton(int v) {
    return v == 0 ? QString("radioButton") : QString("radioButton_%1").arg(v + 1);
}

// Piezas de la ventana que maneja el usuario.
struct piezas {
    QWidget* v;
    QSlider* barra() const { return v->findChild<QSlider*>("horizontalSlider"); }
    QLabel* etiquetaTiempo() const { return v->findChild<QLabel*>("label_17"); }
    QComboBox* zoom() const { return v->findChild<QComboBox*>("comboBox"); }
    QGraphicsView* vista() const { return v->findChild<QGraphicsView*>("graphicsView2"); }
    QRadioButton* boton(int variable) const {
        return v->findChild<QRadioButton*>(nombreBoton(variable));
    }
    std::vector<int> marcados() const {
        std::vector<int> r;
        for (int j = 0; j < 16; ++j)
            if (boton(j)->isChecked())
                r.push_back(j);
        return r;
    }
    void pulsar(int variable) const { QTest::mouseClick(boton(variable), Qt::LeftButton); }
    void tecla(Qt::Key k) const { QTest::keyClick(barra(), k); }
};

// Pinta la escena entera: los elementos leen sus datos al pintarse.
void pintar(QGraphicsScene* escena) {
    QImage imagen(600, 300, QImage::Format_ARGB32);
    QPainter p(&imagen);
    escena->render(&p);
}

// Los textos que esperan las zonas: "Zona i", nombre, valor y unidad.
QString textoZona(int i, const QString& nombre, double valor, const char* unidad = "g/m3") {
    return QString("Zona %1\n").arg(i) + nombre + "\n" + F(valor) + "\n" + unidad;
}

// ---------------------------------------------------------------------------------------------
// Programa entero

// Escribe en un campo como el usuario: clic en él (el foco) y el texto sobre lo que había. Sin
// el foco en el campo, un botón enfocado que se deshabilita al escribir le pasa el foco y el
// campo selecciona entero su texto a mitad de la escritura.
void escribir(QLineEdit* campo, const QString& texto) {
    campo->setFocus(Qt::MouseFocusReason);
    campo->selectAll();
    QTest::keyClicks(campo, texto);
}

// Abre "CALCULAR", escribe paso y tiempo final, calcula y cierra el diálogo.
QString calcularCon(programaASM1& w, const QString& dt, const QString& tf) {
    QString mensaje;
    cuandoHayaModal([&](QWidget* d) {
        for (auto campo : {std::make_pair("dt_lineEdit", dt), std::make_pair("tf_lineEdit", tf)}) {
            escribir(d->findChild<QLineEdit*>(campo.first), campo.second);
        }
        QTest::mouseClick(d->findChild<QPushButton*>("calcularPushButton"), Qt::LeftButton);
        mensaje = d->findChild<QTextEdit*>("textEdit")->toPlainText();
        d->close();
    });
    QTest::mouseClick(w.ui->pushButton_calcular, Qt::LeftButton);
    return mensaje;
}

class esquemaPrograma : public ::testing::Test {
protected:
    programaASM1 w;
    piezas e{w.esquemaVentana};

    void SetUp() override { w.show(); }
    // Como al cerrar el programa: las ventanas de resultados, sin padre, se cierran con la
    // principal y no vuelven a pintarse con el modelo ya destruido.
    void TearDown() override { w.close(); }

    void verResultados() { QTest::mouseClick(w.ui->pushButton_verRes, Qt::LeftButton); }

    // "Seguir simulando" en la ventana de gráficas hasta tf; con `ver`, "Ver Resultados" en el
    // diálogo, si no se cierra.
    void seguirDesdeGraficas(const QString& tf, bool ver) {
        cuandoHayaModal([&](QWidget* d) {
            escribir(d->findChild<QLineEdit*>("tf_lineEdit"), tf);
            QTest::mouseClick(d->findChild<QPushButton*>("calcularPushButton"), Qt::LeftButton);
            if (ver)
                QTest::mouseClick(d->findChild<QPushButton*>("verResultadosoushButton"),
                                  Qt::LeftButton);
            d->close();
        });
        QTest::mouseClick(
            w.resultadosVentana->findChild<QPushButton*>("pushButton_seguirSimulando"),
            Qt::LeftButton);
    }

    void reiniciar() {
        cuandoHayaModal([](QWidget* d) {
            QTest::mouseClick(d->findChild<QPushButton*>("reiniciarPushButton"), Qt::LeftButton);
            d->close();
        });
        QTest::mouseClick(w.ui->pushButton_calcular, Qt::LeftButton);
    }

    QStringList textos() const {
        QStringList r;
        for (zona* z : w.listaZonasEsquema)
            r << z->getTexto();
        return r;
    }
    QString influente() const { return w.etiquetaInfluenteEsquema->toPlainText(); }
    QString efluente() const { return w.etiquetaEfluenteEsquema->toPlainText(); }

    // Lo que deben mostrar los elementos del esquema en la instantánea k con la variable v.
    void comprobarInstante(size_t k, int v) const {
        const modeloPlanta& m = w.modelo;
        ASSERT_LT(k, m.historiaTiempos.size());
        EXPECT_EQ(e.etiquetaTiempo()->text(), QString("%1 (h)").arg(m.historiaTiempos[k] / 3600));
        const int n = m.nUnidades;
        for (int i = 0; i < w.listaZonasEsquema.size(); ++i) {
            zona* z = w.listaZonasEsquema[i];
            if (z->getTipo() == 1) {
                const double valor = v <= 12   ? m.historiaEstados[k](v, i)
                                     : v <= 14 ? m.historiaDqoSslm[k](v - 13, i)
                                               : m.historiaOUR[k](i) * 3600;
                EXPECT_EQ(z->getTexto(),
                          textoZona(i, nombreVariable(v), valor, v == 15 ? "g/m3h" : "g/m3"));
            } else if (z->getTipo() == 4) {
                EXPECT_EQ(z->getTexto(), "Sequedad de la purga del espesador:\n" +
                                             F(m.historiaSequedad[k](n - 3)) + " %");
            } else if (z->getTipo() == 5) {
                EXPECT_EQ(z->getTexto(), "Sequedad de la purga del deshidratador:\n" +
                                             F(m.historiaSequedad[k](n - 1)) + " %");
            } else {
                EXPECT_EQ(z->getTexto(), QString());
            }
        }
        EXPECT_TRUE(influente().startsWith("Influente: " + F(m.historiaCaudalInfluente[k] * dia) +
                                           " m3/día\nSs     " + F(m.historiaInfluente[k](0)) +
                                           " g/m3\n"));
        const double q = m.historiaCaudales[k](n - 4) - (m.recPrinc ? m.historiaQrec[k] : 0);
        EXPECT_TRUE(efluente().startsWith("Efluente: " + F(q * dia) + " m3/día\nSs     " +
                                          F(m.historiaEfluente[k](0)) + " g/m3\n"))
            << efluente().toStdString();
        EXPECT_TRUE(
            efluente().endsWith("SS     " + F(m.historiaDqoSslmEfluente[k](1)) + " g/m3\n"));
    }
};

TEST_F(esquemaPrograma, primeraAperturaEnLaUltimaInstantaneaConSno) {
    calcularCon(w, "1", "7199");
    verResultados();
    ASSERT_TRUE(w.esquemaVentana->isVisible());
    const size_t N = w.modelo.historiaTiempos.size();
    EXPECT_EQ(w.modelo.historiaTiempos.back(), 7199);
    EXPECT_EQ(e.barra()->maximum(), int(N) - 1);
    EXPECT_EQ(e.barra()->value(), int(N) - 1);
    EXPECT_EQ(e.etiquetaTiempo()->text(), "1 (h)");
    EXPECT_EQ(e.marcados(), std::vector<int>{6});
    comprobarInstante(N - 1, 6);
    EXPECT_EQ(textos()[1].section('\n', 0, 1), "Zona 1\nSno  ");
}

TEST_F(esquemaPrograma, dosHorasJustasSeRotulanComoDos) {
    calcularCon(w, "5", "7200");
    verResultados();
    EXPECT_EQ(e.etiquetaTiempo()->text(), "2 (h)");
    e.tecla(Qt::Key_Home);
    EXPECT_EQ(e.etiquetaTiempo()->text(), "0 (h)");
}

TEST_F(esquemaPrograma, etiquetaDelInfluenteCompleta) {
    calcularCon(w, "5", "600");
    verResultados();
    const QString esperado = "Influente: 250.000 m3/día\n"
                             "Ss     241.500 g/m3\n"
                             "Xs     225.700 g/m3\n"
                             "Xbh   21.000 g/m3\n"
                             "Xba   0.000 g/m3\n"
                             "Xp     0.000 g/m3\n"
                             "So     0.000 g/m3\n"
                             "Sno   0.850 g/m3\n"
                             "Snh   45.900 g/m3\n"
                             "Snd   7.200 g/m3\n"
                             "Xnd   6.770 g/m3\n"
                             "Salk  100.000 g/m3\n"
                             "Si      21.000 g/m3\n"
                             "Xi      15.700 g/m3\n"
                             "DQO 524.900 g/m3\n"
                             "SS     196.800 g/m3\n";
    EXPECT_EQ(influente(), esperado);
    // Las dos últimas líneas no dependen de la variable elegida.
    for (int v : {0, 13, 14, 15}) {
        e.pulsar(v);
        const QStringList lineas = influente().split('\n');
        ASSERT_EQ(lineas.size(), 17);
        EXPECT_EQ(lineas[14], "DQO 524.900 g/m3");
        EXPECT_EQ(lineas[15], "SS     196.800 g/m3");
    }
}

TEST_F(esquemaPrograma, botonesDeVariable) {
    calcularCon(w, "5", "600");
    verResultados();
    const size_t k = w.modelo.historiaTiempos.size() - 1;

    // El botón marcado se desmarca y nada más cambia.
    const QStringList antes = textos();
    e.pulsar(6);
    EXPECT_TRUE(e.marcados().empty());
    EXPECT_EQ(textos(), antes);

    // Cada botón muestra su variable y queda como único marcado.
    for (int v = 0; v < 16; ++v) {
        e.pulsar(v);
        EXPECT_EQ(e.marcados(), std::vector<int>{v});
        comprobarInstante(k, v);
    }
    // La zona 1 no está aireada: su OUR es 0 en g/m3h; la zona 2 sí.
    EXPECT_EQ(textos()[1], "Zona 1\nOUR \n0.000\ng/m3h");
    EXPECT_GT(w.modelo.historiaOUR[k](2), 0);
}

TEST_F(esquemaPrograma, otraVariableSoloReescribeLasZonas) {
    calcularCon(w, "5", "600");
    verResultados();
    auto datos = [&] {
        QStringList r{influente(), efluente(), textos()[4], textos()[5]};
        for (zona* z : w.listaZonasEsquema)
            r << F(z->getCaudal()) + "/" + F(z->getFraccionSalida());
        for (enlace* x : w.listaEnlacesEsquema)
            for (const textoDibujo& t : x->componerDibujo().textos)
                r << t.texto;
        return r;
    };
    const QStringList antes = datos();
    const QString zona2 = textos()[2];
    e.pulsar(0);
    EXPECT_EQ(datos(), antes);
    EXPECT_NE(textos()[2], zona2);
}

TEST_F(esquemaPrograma, laBarraCambiaTodosLosTextosALaVez) {
    // Un influente que cambia con el tiempo no hace falta: el estado, el efluente y las
    // sequedades cambian de una instantánea a otra.
    calcularCon(w, "5", "1200");
    verResultados();
    e.pulsar(15);
    e.tecla(Qt::Key_Home);
    EXPECT_EQ(e.barra()->value(), 0);
    comprobarInstante(0, 15);
    const QStringList enCero = textos();
    const QString efluenteCero = efluente();
    e.tecla(Qt::Key_Right);
    e.tecla(Qt::Key_Right);
    EXPECT_EQ(e.barra()->value(), 2);
    comprobarInstante(2, 15);
    EXPECT_NE(textos()[2], enCero[2]);
    EXPECT_NE(efluente(), efluenteCero);
    pintar(w.esquemaVentana->getEscena());
}

TEST_F(esquemaPrograma, seguirSimulandoConservaInstanteYVariable) {
    calcularCon(w, "5", "600");
    verResultados();
    e.pulsar(13);
    e.tecla(Qt::Key_Home);
    e.tecla(Qt::Key_Right);
    e.tecla(Qt::Key_Right);
    seguirDesdeGraficas("1200", true);
    ASSERT_EQ(w.modelo.historiaTiempos.size(), 11u);
    EXPECT_TRUE(w.esquemaVentana->isVisible());
    EXPECT_EQ(e.barra()->maximum(), 10);
    EXPECT_EQ(e.barra()->value(), 2);
    EXPECT_EQ(e.marcados(), std::vector<int>{13});
    comprobarInstante(2, 13);
    e.tecla(Qt::Key_End);
    comprobarInstante(10, 13);
}

// Seguir simulando con el esquema abierto reconstruye el esquema: la ventana escribe en los
// elementos nuevos, los enlaces se quedan con copias de su instantánea y un reinicio no deja
// nada colgando. Con la compilación con sanitizadores, cualquier lectura de elementos borrados
// o de entradas movidas de las historias se detecta aquí.
TEST_F(esquemaPrograma, vidaDeLosElementosAlSeguirYReiniciar) {
    calcularCon(w, "5", "600");
    verResultados();
    QGraphicsScene* escena = w.esquemaVentana->getEscena();
    e.pulsar(7);
    e.tecla(Qt::Key_Home);
    e.tecla(Qt::Key_Right);
    comprobarInstante(1, 7);
    pintar(escena);

    const QList<QPointer<enlace>> anteriores = vigilar(w.listaEnlacesEsquema, {});
    seguirDesdeGraficas("1200", false);
    EXPECT_EQ(w.modelo.historiaTiempos.back(), 1200);
    EXPECT_TRUE(w.esquemaVentana->isVisible());
    EXPECT_EQ(vivos(anteriores), 0) << "el esquema se reconstruyó al terminar";
    for (zona* z : w.listaZonasEsquema)
        EXPECT_EQ(z->scene(), escena);
    comprobarInstante(1, 7);
    pintar(escena);
    e.tecla(Qt::Key_Right);
    comprobarInstante(2, 7);
    pintar(escena);
    // Cerrada y vuelta a abrir desde las gráficas, sin asignación nueva.
    w.esquemaVentana->close();
    QTest::mouseClick(w.resultadosVentana->findChild<QPushButton*>("pushButton"), Qt::LeftButton);
    EXPECT_TRUE(w.esquemaVentana->isVisible());
    comprobarInstante(2, 7);
    pintar(escena);

    reiniciar();
    EXPECT_FALSE(w.esquemaVentana->isVisible());
    EXPECT_TRUE(w.modelo.historiaTiempos.empty());
    EXPECT_EQ(e.barra()->value(), 0);
    pintar(escena);

    calcularCon(w, "5", "300");
    pintar(escena);
    verResultados();
    // 0, 120, 240 y 300 s.
    EXPECT_EQ(e.barra()->maximum(), 3);
    EXPECT_EQ(e.barra()->value(), 0);
    EXPECT_EQ(e.marcados(), std::vector<int>{7});
    comprobarInstante(0, 7);
    e.tecla(Qt::Key_End);
    comprobarInstante(3, 7);
    pintar(escena);
}

TEST_F(esquemaPrograma, reinicioConLaVentanaOcultaTraeLaBarraASuRango) {
    calcularCon(w, "5", "1200");
    verResultados();
    EXPECT_EQ(e.barra()->value(), 10);
    w.esquemaVentana->close();
    reiniciar();
    EXPECT_EQ(e.barra()->value(), 10) << "oculta, el reinicio no la toca";
    // Una planta aceptada sin resultados reconstruye el esquema: no hay nada que escribir.
    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    QTest::mouseClick(w.configuracionVentana->findChild<QPushButton*>("actualizarButton"),
                      Qt::LeftButton);
    for (const QString& t : textos())
        EXPECT_EQ(t, QString());
    pintar(w.esquemaVentana->getEscena());
    calcularCon(w, "5", "300");
    verResultados();
    EXPECT_EQ(e.barra()->maximum(), 3);
    EXPECT_EQ(e.barra()->value(), 3);
    comprobarInstante(3, 6);
}

TEST_F(esquemaPrograma, sinLineaDeFangos) {
    modeloPlanta& m = w.modelo;
    m.retFangos = false;
    balanceCaudalesConfiguracion(m);
    m.historiaCaudales.back() = m.caudales;
    prepararHidraulica(m);
    calcularCon(w, "5", "600");
    verResultados();
    ASSERT_EQ(w.listaZonasEsquema.size(), 4);
    const size_t k = m.historiaTiempos.size() - 1;
    for (const QString& t : textos())
        EXPECT_FALSE(t.contains("Sequedad"));
    comprobarInstante(k, 6);
    zona* decantador = w.listaZonasEsquema[3];
    EXPECT_EQ(decantador->getTipo(), 3);
    EXPECT_EQ(decantador->getCaudal(), m.historiaCaudales[k](3));
    EXPECT_EQ(decantador->getFraccionSalida(), m.historiaFraccionSalida[k](3));
}

TEST_F(esquemaPrograma, dosLineasDeDosZonas) {
    modeloPlanta& m = w.modelo;
    // En cada línea la primera zona manda todo a la segunda (números de unidad desde 1).
    m = plantaLineas({2, 2}, {{2, 3, 1}, {4, 5, 1}});
    balanceCaudalesConfiguracion(m);
    anotarHistoriasEntrada(m);
    prepararHidraulica(m);
    // La planta nueva llega al esquema aceptándola en la ventana de configuración.
    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    QTest::mouseClick(w.configuracionVentana->findChild<QPushButton*>("actualizarButton"),
                      Qt::LeftButton);
    calcularCon(w, "5", "600");
    verResultados();
    ASSERT_EQ(w.listaZonasEsquema.size(), 8);
    const QStringList t = textos();
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(t[i].startsWith(QString("Zona %1\nSno  \n").arg(i))) << t[i].toStdString();
    comprobarInstante(m.historiaTiempos.size() - 1, 6);
}

TEST_F(esquemaPrograma, zoomConservaLaTraslacion) {
    calcularCon(w, "5", "600");
    verResultados();
    QGraphicsView* vista = e.vista();
    EXPECT_EQ(e.zoom()->currentText(), "150%");
    EXPECT_DOUBLE_EQ(vista->transform().m11(), 1.0);
    vista->translate(13, -7);
    const QTransform antes = vista->transform();
    e.zoom()->setCurrentIndex(4);
    EXPECT_EQ(e.zoom()->currentText(), "100%");
    EXPECT_DOUBLE_EQ(vista->transform().m11(), 1.0);
    EXPECT_DOUBLE_EQ(vista->transform().m22(), 1.0);
    EXPECT_DOUBLE_EQ(vista->transform().dx(), antes.dx());
    EXPECT_DOUBLE_EQ(vista->transform().dy(), antes.dy());
    e.zoom()->setCurrentIndex(2);
    EXPECT_DOUBLE_EQ(vista->transform().m11(), 1.5);
    EXPECT_DOUBLE_EQ(vista->transform().m22(), 1.5);
    EXPECT_DOUBLE_EQ(vista->transform().dx(), antes.dx());
    EXPECT_DOUBLE_EQ(vista->transform().dy(), antes.dy());
}

// ---------------------------------------------------------------------------------------------
// Ventana sola, con historias fabricadas

class receptorEnlaces : public QObject {
    Q_OBJECT
public slots:
    void abrir(const QUrl& url) { abiertas << url; }

public:
    QList<QUrl> abiertas;
};

// Planta de una línea de dos zonas (n = 7) con sus elementos de esquema puestos a mano en la
// escena de la ventana: mezclador, dos zonas, decantador y, con línea de fangos, espesador y
// deshidratador; un enlace de la zona 1 a la 2 y la recirculación externa.
class esquemaSintetico : public ::testing::Test {
protected:
    int tamZona = 70, tamEspecial = 45, largoSalida = 20, largoEntrada = 50, pasoY = 245,
        separacion = 35, nFangos = 3;
    matriz nzonasLinea = matriz::Constant(1, 1, 2);
    matriz tabla, caudalesModelo = matriz::Zero(7, 1), fraccModelo = matriz::Zero(7, 1);
    double qrecModelo = 0, qpurgModelo = 0;

    std::vector<int> tiempos;
    std::vector<matriz> estados, our, efluente, dqoEfluente, dqo, influente, dqoInfluente, caudales,
        fraccionSalida, fraccFangos, sequedad;
    std::vector<double> caudalInfluente, qrec, qpurg;
    matriz vol = matriz::Zero(7, 1);
    bool recPrinc = true, retFangos = true;

    std::unique_ptr<ventanaresultsesquema2> v;
    QList<zona*> zonas;
    QList<enlace*> enlaces;
    QGraphicsTextItem* etiquetaInfluente = nullptr;
    QGraphicsTextItem* etiquetaEfluente = nullptr;
    piezas p{nullptr};

    void SetUp() override {
        tabla = matriz(5, 3);
        tabla << 0, 1, 1, 1, 2, 1, 2, 3, 1, 3, 1, 0.5, 3, 4, 0.5;
        v = std::make_unique<ventanaresultsesquema2>();
        p.v = v.get();
    }

    // N instantáneas más: el valor de cada dato dice de qué instantánea y unidad sale.
    void llenar(int N) {
        const int primera = static_cast<int>(tiempos.size());
        for (int k = primera; k < primera + N; ++k) {
            tiempos.push_back(120 * k);
            matriz e(13, 7);
            for (int c = 0; c < 13; ++c)
                for (int u = 0; u < 7; ++u)
                    e(c, u) = 1000 * u + 10 * c + k;
            estados.push_back(e);
            matriz o = matriz::Zero(7, 1);
            o(2) = (k + 1) / 3600.0;
            our.push_back(o);
            efluente.push_back(matriz::Constant(13, 1, 5 + k));
            dqoEfluente.push_back((matriz(2, 1) << 50 + k, 20 + k).finished());
            matriz d(2, 7);
            for (int u = 0; u < 7; ++u)
                d(0, u) = 100 * u + k, d(1, u) = 200 * u + k;
            dqo.push_back(d);
            matriz in = matriz::Constant(13, 1, 1);
            in(0) = 241.5;
            influente.push_back(in);
            dqoInfluente.push_back((matriz(2, 1) << 524.9, 196.8).finished());
            caudalInfluente.push_back((250.0 + k) / dia);
            matriz q(7, 1);
            for (int u = 0; u < 7; ++u)
                q(u) = (100.0 * u + k) / dia;
            caudales.push_back(q);
            fraccionSalida.push_back(matriz::Constant(7, 1, 0.25 + 0.01 * k));
            fraccFangos.push_back(
                (matriz(7, 1) << 0, 0, 0, 0, 0.85, 0.15, 0.8 + 0.01 * k).finished());
            sequedad.push_back((matriz(7, 1) << 0, 0, 0, 0, 0.0293 + k, 0, 22.5 + k).finished());
            qrec.push_back((250.0 + k) / dia);
            qpurg.push_back((5.0 + k) / dia);
        }
    }

    zona* nuevaZona(int indice, double x, int tipo) {
        auto* z = new zona(&tamZona, &tamEspecial, &largoSalida, &largoEntrada);
        z->setIndice(indice);
        z->setPos(x, 0);
        z->setTipo(tipo);
        // Valores del dibujo del esquema, distintos de los de cualquier instantánea.
        z->setCaudal(-1);
        z->setFraccionSalida(-1);
        v->getEscena()->addItem(z);
        zonas << z;
        return z;
    }

    enlace* nuevoEnlace() {
        auto* x = new enlace(&nzonasLinea, &vol, &tabla, &caudalesModelo, &fraccModelo, &tamZona,
                             &tamEspecial, &largoSalida, &pasoY, &separacion, &qrecModelo,
                             &qpurgModelo, &nFangos);
        v->getEscena()->addItem(x);
        enlaces << x;
        return x;
    }

    void construir() {
        nuevaZona(0, 0, 2);
        nuevaZona(1, 255, 1);
        nuevaZona(2, 510, 1);
        nuevaZona(3, 765, 3);
        if (retFangos) {
            nuevaZona(4, 382, 4);
            nuevaZona(5, 382, 5);
        }
        enlace* e12 = nuevoEnlace();
        e12->setIndice(1);
        e12->setOrigen(zonas[1]->getPuntoDer(), 1);
        e12->setDestino(zonas[2]->getPuntoIzq(), 2);
        e12->setOrigenInferior(zonas[1]->getPuntoInf());
        e12->setDestinoInferior(zonas[2]->getPuntoInf());
        enlace* r = nuevoEnlace();
        r->setIndice(3);
        r->setOrigen(zonas[3]->getPuntoDer(), 3);
        r->setDestino(zonas[0]->getPuntoIzq(), 0);
        r->setOrigenInferior(zonas[3]->getPuntoInf());
        r->setDestinoInferior(zonas[0]->getPuntoInf());
        r->setRecirculacion(true, false);
        etiquetaInfluente = v->getEscena()->addText("Influente: ");
        etiquetaEfluente = v->getEscena()->addText("Efluente: ");
    }

    void asignar() {
        v->asignarResultadosEsquema(&tiempos, &estados, &our, &efluente, &dqoEfluente, &dqo,
                                    &influente, &dqoInfluente, &recPrinc, &retFangos,
                                    &caudalInfluente, &zonas, &enlaces, etiquetaInfluente,
                                    etiquetaEfluente, &caudales, &vol, &qrec, &fraccionSalida,
                                    &fraccFangos, &qpurg, &sequedad);
    }

    void preparar(int N) {
        llenar(N);
        construir();
        asignar();
        v->show();
    }

    QString textoEnlace(int i) const {
        const dibujoEsquema d = enlaces[i]->componerDibujo();
        return d.textos.isEmpty() ? QString() : d.textos.last().texto;
    }
};

TEST_F(esquemaSintetico, formulario) {
    EXPECT_EQ(v->windowTitle(), "Resultados simulacion ASM1: Esquema");
    EXPECT_EQ(v->size(), QSize(1112, 715));
    EXPECT_EQ(v->minimumSize(), QSize(1002, 684));
    QStringList zooms;
    for (int i = 0; i < p.zoom()->count(); ++i)
        zooms << p.zoom()->itemText(i);
    EXPECT_EQ(zooms, (QStringList{"200%", "175%", "150%", "125%", "100%", "75%", "50%"}));
    EXPECT_EQ(p.zoom()->currentText(), "150%");
    EXPECT_DOUBLE_EQ(p.vista()->transform().m11(), 1.0);
    EXPECT_EQ(p.vista()->dragMode(), QGraphicsView::ScrollHandDrag);
    EXPECT_EQ(p.vista()->scene(), v->getEscena());
    EXPECT_EQ(p.marcados(), std::vector<int>{6});

    // Botones sin exclusión automática, cada uno con su etiqueta de texto enriquecido.
    const char* etiquetas[16] = {"label_2",  "label_8",  "label_9",  "label_3",
                                 "label_4",  "label_10", "label_11", "label_5",
                                 "label_12", "label_6",  "label_7",  "label_13",
                                 "label_18", "label_14", "label_16", "label_19"};
    const QStringList textos{"SS (g/m3)",  "XS (g/m3)",  "XBH (g/m3)",     "XBA (g/m3)",
                             "XP (g/m3)",  "SO (g/m3)",  "SNO (g/m3)",     "SNH (g/m3)",
                             "SND (g/m3)", "XND (g/m3)", "SALK (g/m3)",    "Si (g/m3)",
                             "Xi (g/m3)",  "DQO (g/m3)", "SS/SSLM (g/m3)", "OUR (g/m3·h)"};
    for (int j = 0; j < 16; ++j) {
        EXPECT_FALSE(p.boton(j)->autoExclusive()) << j;
        EXPECT_EQ(p.boton(j)->text(), QString());
        auto* l = v->findChild<QLabel*>(etiquetas[j]);
        ASSERT_NE(l, nullptr) << etiquetas[j];
        EXPECT_EQ(l->parentWidget(), p.boton(j)->parentWidget());
        QTextDocument d;
        d.setHtml(l->text());
        EXPECT_EQ(d.toPlainText(), textos[j]) << j;
    }
    QTextDocument instruccion;
    instruccion.setHtml(v->findChild<QLabel*>("label")->text());
    EXPECT_EQ(instruccion.toPlainText(),
              "Elija la variable a mostrar.\nMueva la barra para ver valor en el tiempo "
              "seleccionado.");
    QTextDocument tiempo;
    tiempo.setHtml(p.etiquetaTiempo()->text());
    EXPECT_EQ(tiempo.toPlainText(), "TextLabel");
}

TEST_F(esquemaSintetico, formatoDeTresDecimales) {
    preparar(3);
    EXPECT_EQ(p.barra()->value(), 2);
    // La zona 1 con 241.5, el espesador con 0.0293 y el influente con 250 m3/día.
    estados[2](6, 1) = 241.5;
    sequedad[2](4) = 0.0293;
    caudalInfluente[2] = 250.0 / dia;
    p.pulsar(0);
    p.pulsar(6);
    EXPECT_EQ(zonas[1]->getTexto(), "Zona 1\nSno  \n241.500\ng/m3");
    EXPECT_EQ(zonas[4]->getTexto(), "Sequedad de la purga del espesador:\n0.029 %");
    EXPECT_EQ(zonas[5]->getTexto(), "Sequedad de la purga del deshidratador:\n24.500 %");
    EXPECT_TRUE(etiquetaInfluente->toPlainText().startsWith("Influente: 250.000 m3/día\n"));
}

// Los caudales del influente y del efluente se escriben como los de los enlaces: con tres
// decimales mientras caben en una etiqueta de enlace, sin ellos desde 10 000 m3/día y con un
// exponente corto desde 10 000 000.
TEST_F(esquemaSintetico, caudalesDeLasEtiquetasComoLosDeLosEnlaces) {
    preparar(3);
    const struct {
        double m3dia;
        const char* escrito;
    } casos[] = {{250, "250.000"}, {9999.5, "9999.500"}, {38000, "38000"}, {2.5e7, "2.5e7"}};
    for (const auto& c : casos) {
        caudalInfluente[2] = c.m3dia / dia;
        caudales[2](1) = c.m3dia / dia; // la zona 1 lo pasa entero a la zona 2
        qrec[2] = 0;
        caudales[2](3) = c.m3dia / dia; // sin retorno, todo lo del decantador es efluente
        p.tecla(Qt::Key_Home);
        p.tecla(Qt::Key_End);
        const QString caudal = QString("%1 m3/día").arg(c.escrito);
        EXPECT_TRUE(etiquetaInfluente->toPlainText().startsWith("Influente: " + caudal + "\n"))
            << etiquetaInfluente->toPlainText().toStdString();
        EXPECT_TRUE(etiquetaEfluente->toPlainText().startsWith("Efluente: " + caudal + "\n"))
            << etiquetaEfluente->toPlainText().toStdString();
        EXPECT_EQ(textoEnlace(0), "1>2\n" + caudal);
    }
}

TEST_F(esquemaSintetico, caudalesFraccionesYEnlacesDeLaInstantanea) {
    preparar(3);
    p.tecla(Qt::Key_Home);
    p.tecla(Qt::Key_Right);
    // Mezclador y zonas reciben la instantánea 1; con línea de fangos, el decantador, el
    // espesador y el deshidratador se quedan con los valores del dibujo.
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(zonas[i]->getCaudal(), (100.0 * i + 1) / dia) << i;
        EXPECT_DOUBLE_EQ(zonas[i]->getFraccionSalida(), 0.26) << i;
    }
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(zonas[i]->getCaudal(), -1) << i;
        EXPECT_EQ(zonas[i]->getFraccionSalida(), -1) << i;
    }
    EXPECT_EQ(textoEnlace(0), "1>2\n" + F(101.0) + " m3/día");
    EXPECT_EQ(textoEnlace(1), "Recirculación externa\n" + F(251.0 - 6.0) + " m3/día");
    // Los enlaces guardan copias: borrar las historias no les quita sus valores.
    tiempos.clear();
    caudales.clear();
    qrec.clear();
    qpurg.clear();
    fraccFangos.clear();
    EXPECT_EQ(textoEnlace(0), "1>2\n" + F(101.0) + " m3/día");
    pintar(v->getEscena());
}

TEST_F(esquemaSintetico, sinLineaDeFangosElDecantadorRecibeSuCaudal) {
    retFangos = false;
    preparar(2);
    ASSERT_EQ(zonas.size(), 4);
    EXPECT_DOUBLE_EQ(zonas[3]->getCaudal(), 301.0 / dia);
    EXPECT_DOUBLE_EQ(zonas[3]->getFraccionSalida(), 0.26);
    for (zona* z : zonas)
        EXPECT_FALSE(z->getTexto().contains("Sequedad"));
}

TEST_F(esquemaSintetico, efluenteConYSinRecirculacion) {
    preparar(2);
    // Caudal del decantador 301 m3/día, recirculación 251.
    EXPECT_TRUE(etiquetaEfluente->toPlainText().startsWith("Efluente: " + F(301.0 - 251.0) +
                                                           " m3/día\nSs     6.000 g/m3\n"));
    recPrinc = false;
    p.pulsar(0);
    EXPECT_TRUE(etiquetaEfluente->toPlainText().startsWith("Efluente: 301.000 m3/día\n"));
    EXPECT_TRUE(etiquetaEfluente->toPlainText().endsWith("DQO 51.000 g/m3\nSS     21.000 g/m3\n"));
}

TEST_F(esquemaSintetico, variablesDerivadasYOUR) {
    preparar(2);
    p.pulsar(13);
    EXPECT_EQ(zonas[2]->getTexto(), "Zona 2\nDQO\n201.000\ng/m3");
    p.pulsar(14);
    EXPECT_EQ(zonas[2]->getTexto(), "Zona 2\nSSLM \n401.000\ng/m3");
    p.pulsar(15);
    EXPECT_EQ(zonas[1]->getTexto(), "Zona 1\nOUR \n0.000\ng/m3h");
    EXPECT_EQ(zonas[2]->getTexto(), "Zona 2\nOUR \n2.000\ng/m3h");
    // El mezclador y el decantador nunca reciben texto.
    EXPECT_EQ(zonas[0]->getTexto(), QString());
    EXPECT_EQ(zonas[3]->getTexto(), QString());
}

// Tras reconstruirse el esquema, la ventana escribe en los elementos nuevos y nunca en los
// borrados.
TEST_F(esquemaSintetico, elementosNuevosTrasReconstruir) {
    preparar(3);
    for (QGraphicsItem* x : v->getEscena()->items())
        if (!x->parentItem())
            delete x;
    zonas.clear();
    enlaces.clear();
    v->asignarElementosEsquema(&zonas, &enlaces, nullptr, nullptr);
    p.tecla(Qt::Key_Home);
    p.pulsar(3);
    construir();
    v->asignarElementosEsquema(&zonas, &enlaces, etiquetaInfluente, etiquetaEfluente);
    EXPECT_EQ(zonas[1]->getTexto(), "Zona 1\nXba  \n1030.000\ng/m3");
    EXPECT_TRUE(etiquetaInfluente->toPlainText().startsWith("Influente: 250.000 m3/día\n"));
    pintar(v->getEscena());
}

// Sin instantánea válida (historias vacías tras un reinicio) la ventana no escribe nada.
TEST_F(esquemaSintetico, sinResultadosNoSeEscribeNada) {
    preparar(2);
    const QString antes = zonas[1]->getTexto();
    for (auto* h : {&estados, &our, &efluente, &dqoEfluente, &dqo})
        h->clear();
    tiempos.clear();
    p.pulsar(0);
    p.tecla(Qt::Key_Home);
    EXPECT_EQ(zonas[1]->getTexto(), antes);
    EXPECT_EQ(p.etiquetaTiempo()->text(), QString());
}

TEST_F(esquemaSintetico, tiempoEnHorasEnteras) {
    llenar(3);
    tiempos = {0, 3599, 7199};
    construir();
    asignar();
    EXPECT_EQ(p.etiquetaTiempo()->text(), "1 (h)");
    p.tecla(Qt::Key_Left);
    EXPECT_EQ(p.etiquetaTiempo()->text(), "0 (h)");
    // Una instantánea más, como tras seguir simulando.
    llenar(1);
    tiempos[3] = 7200;
    asignar();
    EXPECT_EQ(p.barra()->maximum(), 3);
    EXPECT_EQ(p.barra()->value(), 1) << "las aperturas siguientes conservan la instantánea";
    EXPECT_EQ(zonas[1]->getTexto(), "Zona 1\nSno  \n1061.000\ng/m3");
    p.tecla(Qt::Key_End);
    EXPECT_EQ(p.etiquetaTiempo()->text(), "2 (h)");
    EXPECT_EQ(zonas[1]->getTexto(), "Zona 1\nSno  \n1063.000\ng/m3");
}

TEST_F(esquemaSintetico, unaSolaInstantaneaTambienSeEscribe) {
    preparar(1);
    EXPECT_EQ(p.barra()->maximum(), 0);
    EXPECT_EQ(p.etiquetaTiempo()->text(), "0 (h)");
    EXPECT_EQ(zonas[1]->getTexto(), "Zona 1\nSno  \n1060.000\ng/m3");
}

TEST_F(esquemaSintetico, reiniciarVuelveALaPrimeraInstantanea) {
    preparar(4);
    p.pulsar(0);
    v->reiniciarEsquema();
    EXPECT_EQ(p.barra()->value(), 0);
    EXPECT_EQ(p.etiquetaTiempo()->text(), "0 (h)");
    EXPECT_EQ(zonas[1]->getTexto(), "Zona 1\nSs    \n1000.000\ng/m3");
}

TEST_F(esquemaSintetico, logoAbreLaDireccionDelFabricante) {
    receptorEnlaces receptor;
    QDesktopServices::setUrlHandler("https", &receptor, "abrir");
    QDesktopServices::setUrlHandler("http", &receptor, "abrir");
    QLabel* logo = v->findChild<QLabel*>("logo");
    emit logo->linkActivated(QStringLiteral("cualquier cosa"));
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    ASSERT_EQ(receptor.abiertas.size(), 1);
    EXPECT_EQ(receptor.abiertas[0], QUrl("https://www.example.com/korim"));
    EXPECT_TRUE(logo->text().contains(receptor.abiertas[0].toString()));
}

} // namespace

#include "ventana_esquema.moc"
