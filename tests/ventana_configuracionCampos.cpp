// Ventana de configuración: la regla común de sus campos numéricos. Un texto que no es un número
// finito dentro del rango del campo lo pone en rojo, no llega al modelo y hace que "Actualizar"
// rechace la planta nombrando el campo; un campo deshabilitado en rojo y una tabla rehecha
// muestran el último valor válido. Y el aviso del agua que sale sin decantar de la ventana
// principal sigue a los caudales vigentes.
#include "ventana_configuracionEdicionApoyo.h"

#include "dialogosModales.h"
#include "programaASM1.h"
#include "tecladoCampos.h"
#include "ui_programaASM1.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Lo que el estilo deja a cada lado del mensaje de la barra de estado.
const int margenBarra = 8;

QString mensajeCampo(const QString& nombre) {
    return "Valor fuera de rango en " + nombre +
           ": el campo en rojo no se ha guardado. Corríjalo antes de actualizar.";
}

// Un campo numérico de la planta por defecto: dónde está, cómo lo nombra "Actualizar", qué
// valor del modelo muestra (en las unidades del campo), los valores fuera de su rango y
// algunos válidos.
struct campo {
    const char* nombre;
    std::function<QLineEdit*(ventanaEdicion&)> caja;
    std::function<double(const modeloPlanta&)> valor;
    std::vector<const char*> fuera;
    std::vector<const char*> validos;
};

std::function<QLineEdit*(ventanaEdicion&)> enTabla(const char* tabla, int fila, int columna) {
    return [=](ventanaEdicion& p) { return p.caja(tabla, fila, columna); };
}

std::function<QLineEdit*(ventanaEdicion&)> fija(const char* nombre) {
    return [=](ventanaEdicion& p) { return p.w<QLineEdit>(nombre); };
}

const std::vector<campo>& camposPlantaPorDefecto() {
    static const std::vector<campo> campos = {
        {"la fracción de caudal de la Línea 1",
         enTabla("lineaTable", 0, 0),
         [](const modeloPlanta& m) { return m.fclinea(0, 0); },
         {"-0.1", "1.5"},
         {"0", "0.25", "1"}},
        {"el volumen de la Zona 1",
         enTabla("zonaTable", 0, 0),
         [](const modeloPlanta& m) { return m.vol(1, 0); },
         {"0", "1e-320", "-5", "2e10", "1e308"},
         {"0.001", "100", "1e10"}},
        {"el valor de aireación de la Zona 1",
         enTabla("zonaTable", 0, 1),
         [](const modeloPlanta& m) { return m.csg(1, 0); },
         {"-2", "1001", "1e308"},
         {"0", "2", "1000"}},
        // Enlace 1: de la zona 1 a la zona 2, toda su salida.
        {"la fracción de caudal del Enlace 1",
         enTabla("enlacesTable", 0, 2),
         [](const modeloPlanta& m) { return m.tablaEnlaces(2, 2); },
         {"-0.5", "1.5"},
         {"0", "0.5", "1"}},
        {"el caudal a cabecera",
         enTabla("recPrincTable", 0, 0),
         [](const modeloPlanta& m) { return m.qrec * segundosDia; },
         {"-1", "1e11"},
         {"0", "250", "1e10"}},
        {"el caudal purgado",
         enTabla("recPrincTable", 0, 1),
         [](const modeloPlanta& m) { return m.qpurg * segundosDia; },
         {"-1", "1e11"},
         {"0", "5", "1e10"}},
        {"el rendimiento del decantador",
         enTabla("recPrincTable", 0, 2),
         [](const modeloPlanta& m) { return m.rendig; },
         {"-0.5", "1.01", "2"},
         {"0", "0.5", "1.0000005"}},
        // La densidad tecleada en kg/L o en kg/m3 la explica el aviso de sequedad: se admite.
        {"la densidad del fango (ρfangos)",
         fija("rhoFangos_newBox"),
         [](const modeloPlanta& m) { return m.rhoFangos; },
         {"0", "1e-320", "-1", "1e11"},
         {"1", "1.07", "1000", "1070000", "1e10"}},
        {"la relación SST/DQO",
         fija("tsdq_newBox"),
         [](const modeloPlanta& m) { return m.tsdq; },
         {"0", "1e-320", "-0.75", "11", "1e308"},
         {"0.001", "0.75", "1.42", "10"}},
        {"\"Fracc. Clarificado\"",
         fija("fraccEsp_newBox"),
         [](const modeloPlanta& m) { return m.fraccCaudalFangos(4, 0); },
         {"0", "1e-320", "1", "1.01", "-0.5"},
         {"0.5", "0.995"}},
        {"el rendimiento del espesador (ηesp)",
         fija("rendEsp_newBox"),
         [](const modeloPlanta& m) { return m.rendFangos(4, 0); },
         {"1", "1.0000005", "-0.1"},
         {"0", "0.96", "0.995"}},
        {"\"Fracc. Escurrido\"",
         fija("fraccDesh_newBox"),
         [](const modeloPlanta& m) { return m.fraccCaudalFangos(6, 0); },
         {"0", "1e-320", "1", "1.01", "-0.5"},
         {"0.5", "0.995"}},
        {"el rendimiento del deshidratador (ηdesh)",
         fija("rendDesh_newBox"),
         [](const modeloPlanta& m) { return m.rendFangos(6, 0); },
         {"1", "1.0000005", "-0.1"},
         {"0", "0.96", "0.995"}},
    };
    return campos;
}

// Textos que no son un número de ningún campo.
std::vector<QString> textosQueNoSonNumero() {
    return {"", "abc", "1e", "1e309", "nan", "inf", "-inf", "1" + QString(399, '0'), "1.5.0"};
}

// El texto entra entero en el campo. El validador filtra las teclas, pero la regla del campo
// no cuenta con él: lo que llega al slot es el texto de la caja, sea cual sea.
void ponerTexto(QLineEdit* caja, const QString& texto) {
    caja->setText(texto);
    QApplication::processEvents();
}

} // namespace

// Cada campo con cada texto que no es un número y con cada valor fuera de su rango: rojo,
// "Actualizar" rechaza nombrando el campo, la ventana sigue abierta y el modelo no cambia.
// Los valores válidos del campo se guardan y el campo queda en negro.
TEST(camposNumericos, unTextoNoValidoNoLlegaAlModeloYBloqueaActualizar) {
    for (const campo& c : camposPlantaPorDefecto()) {
        SCOPED_TRACE(c.nombre);
        ventanaEdicion p(plantaPorDefecto());
        const modeloPlanta antes = p.m;
        QLineEdit* caja = c.caja(p);
        ASSERT_NE(caja, nullptr);
        const QString original = caja->text();
        QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));

        std::vector<QString> malos = textosQueNoSonNumero();
        malos.insert(malos.end(), c.fuera.begin(), c.fuera.end());
        for (const QString& malo : malos) {
            SCOPED_TRACE("'" + malo.left(12).toStdString() + "'");
            ponerTexto(caja, malo);
            EXPECT_EQ(caja->text(), malo);
            EXPECT_EQ(caja->styleSheet(), estiloRojo);
            comprobarMismoModelo(p.m, antes);
            p.pulsar("actualizarButton");
            EXPECT_TRUE(p.v->isVisible());
            EXPECT_EQ(actualizado.count(), 0);
            // Un rendimiento del decantador por encima de 1 tiene su propio mensaje.
            bool numero = false;
            const double v = malo.toDouble(&numero);
            const bool rendigAlto = c.nombre == std::string("el rendimiento del decantador") &&
                                    numero && std::isfinite(v) && v > 1;
            EXPECT_EQ(p.mensaje(), rendigAlto ? QString("rendig introducido mayor que 1.")
                                              : mensajeCampo(c.nombre));
            // El mensaje cabe en la barra de estado de la ventana a su tamaño mínimo.
            QStatusBar* barra = p.w<QStatusBar>("statusBar");
            EXPECT_LE(QFontMetrics(barra->font()).horizontalAdvance(p.mensaje()),
                      barra->width() - 2 * margenBarra);
            comprobarMismoModelo(p.m, antes);
        }
        for (const char* valido : c.validos) {
            SCOPED_TRACE(valido);
            ponerTexto(caja, valido);
            EXPECT_EQ(caja->styleSheet(), estiloNegro);
            EXPECT_DOUBLE_EQ(c.valor(p.m), QString(valido).toDouble());
        }
        ponerTexto(caja, original);
        EXPECT_EQ(caja->styleSheet(), estiloNegro);
        p.pulsar("actualizarButton");
        EXPECT_FALSE(p.v->isVisible()) << p.mensaje().toStdString();
        EXPECT_EQ(actualizado.count(), 1);
    }
}

// Tecla a tecla, como el usuario: tras cada texto tecleado el campo muestra el valor del
// modelo o está en rojo, y en rojo "Actualizar" lo nombra.
TEST(camposNumericos, tecleadoElCampoMuestraElModeloOEstaEnRojo) {
    for (const campo& c : camposPlantaPorDefecto()) {
        SCOPED_TRACE(c.nombre);
        ventanaEdicion p(plantaPorDefecto());
        QLineEdit* caja = c.caja(p);
        std::vector<QString> textos = textosQueNoSonNumero();
        textos.insert(textos.end(), c.fuera.begin(), c.fuera.end());
        textos.insert(textos.end(), c.validos.begin(), c.validos.end());
        for (const QString& texto : textos) {
            SCOPED_TRACE("'" + texto.left(12).toStdString() + "'");
            p.teclear(caja, texto);
            if (caja->styleSheet() == estiloRojo) {
                p.pulsar("actualizarButton");
                ASSERT_TRUE(p.v->isVisible());
                EXPECT_TRUE(p.mensaje().contains(c.nombre) ||
                            p.mensaje() == "rendig introducido mayor que 1.")
                    << p.mensaje().toStdString();
            } else {
                EXPECT_EQ(caja->styleSheet(), estiloNegro);
                EXPECT_DOUBLE_EQ(c.valor(p.m), caja->text().toDouble())
                    << caja->text().toStdString();
            }
        }
    }
}

// Un campo en rojo que se deshabilita vuelve a mostrar, en negro, el último valor válido; la
// planta se acepta con él y, al volver a abrir y habilitar el campo, es el que se ve y se usa.
// Un número a medio teclear que ya valía (el 0 de "096" por 0.96) no es un valor válido que
// nadie haya dado: mientras el campo está en rojo el modelo guarda el de antes de teclear.
TEST(camposNumericos, unCampoDeshabilitadoEnRojoMuestraElUltimoValorValido) {
    struct caso {
        const char* nombre;
        std::function<QLineEdit*(ventanaEdicion&)> caja;
        const char* casilla;
        const char* tecleado;
        const char* guardado;
        std::function<double(const modeloPlanta&)> valor;
    };
    const caso casos[] = {
        {"rendimiento del decantador", enTabla("recPrincTable", 0, 2), "RecPrinccheckBox", "2",
         "0.995", [](const modeloPlanta& m) { return m.rendig; }},
        {"rendimiento del deshidratador vacío", fija("rendDesh_newBox"), "retFangoscheckBox", "",
         "0.96", [](const modeloPlanta& m) { return m.rendFangos(6, 0); }},
        {"relación SST/DQO", fija("tsdq_newBox"), "retFangoscheckBox", "0", "0.75",
         [](const modeloPlanta& m) { return m.tsdq; }},
        {"rendimiento del deshidratador sin el punto", fija("rendDesh_newBox"), "retFangoscheckBox",
         "096", "0.96", [](const modeloPlanta& m) { return m.rendFangos(6, 0); }},
        {"rendimiento del decantador sin el punto", enTabla("recPrincTable", 0, 2),
         "RecPrinccheckBox", "0995", "0.995", [](const modeloPlanta& m) { return m.rendig; }},
        {"caudal a cabecera con un cero de más", enTabla("recPrincTable", 0, 0), "RecPrinccheckBox",
         "25000000000", "250", [](const modeloPlanta& m) { return m.qrec * segundosDia; }},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ventanaEdicion p(plantaPorDefecto());
        const modeloPlanta antes = p.m;
        QLineEdit* caja = c.caja(p);
        p.teclear(caja, c.tecleado);
        ASSERT_EQ(caja->styleSheet(), estiloRojo);
        EXPECT_DOUBLE_EQ(c.valor(p.m), QString(c.guardado).toDouble());
        comprobarMismoModelo(p.m, antes);
        p.marcar(c.casilla);
        ASSERT_FALSE(caja->isEnabled());
        EXPECT_EQ(caja->text(), QString(c.guardado));
        EXPECT_EQ(caja->styleSheet(), estiloNegro);
        QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
        p.pulsar("actualizarButton");
        ASSERT_EQ(actualizado.count(), 1) << p.mensaje().toStdString();
        EXPECT_DOUBLE_EQ(c.valor(p.m), QString(c.guardado).toDouble());

        cargarModelo(*p.v, p.m);
        p.v->show();
        p.marcar(c.casilla);
        caja = c.caja(p);
        ASSERT_TRUE(caja->isEnabled());
        EXPECT_EQ(caja->text(), QString(c.guardado));
        EXPECT_EQ(caja->styleSheet(), estiloNegro);
    }
}

// Un valor a medio teclear en rojo y después una edición de estructura que rehace su tabla: la
// tabla rehecha muestra en negro el último valor válido, que es el del modelo, y la planta se
// acepta con él. El 1e3 de "1e308" o el 200 de "20000" no los ha dado nadie.
TEST(camposNumericos, unaTablaRehechaMuestraElUltimoValorValido) {
    struct caso {
        const char* nombre;
        std::function<QLineEdit*(ventanaEdicion&)> caja;
        const char* tecleado;
        const char* boton;
        const char* guardado;
        std::function<double(const modeloPlanta&)> valor;
    };
    // La zona 2 tiene 128 m3 y 2 g/m3; "Añadir zona" la añade tras ella, en la línea 1.
    const caso casos[] = {
        {"aireación negativa", enTabla("zonaTable", 1, 1), "-2", "addZonaButton", "2",
         [](const modeloPlanta& m) { return m.csg(2, 0); }},
        {"volumen vacío", enTabla("zonaTable", 1, 0), "", "addZonaButton", "128",
         [](const modeloPlanta& m) { return m.vol(2, 0); }},
        {"volumen excesivo", enTabla("zonaTable", 1, 0), "1e308", "addZonaButton", "128",
         [](const modeloPlanta& m) { return m.vol(2, 0); }},
        {"aireación con ceros de más", enTabla("zonaTable", 1, 1), "20000", "addLineaButton", "2",
         [](const modeloPlanta& m) { return m.csg(2, 0); }},
        // La zona 2 manda 0.5 al mezclador y 0.5 al decantador: el 1 de "1.5" la excedería.
        {"fracción de enlace", enTabla("enlacesTable", 1, 2), "1.5", "addEnlaceButton", "0.5",
         [](const modeloPlanta& m) { return m.tablaEnlaces(3, 2); }},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ventanaEdicion p(plantaPorDefecto());
        const modeloPlanta antes = p.m;
        QLineEdit* caja = c.caja(p);
        p.teclear(caja, c.tecleado);
        ASSERT_EQ(caja->styleSheet(), estiloRojo);
        EXPECT_DOUBLE_EQ(c.valor(p.m), QString(c.guardado).toDouble());
        // El reparto de salida de cada unidad lo recalcula cada comprobación de fracciones.
        modeloPlanta esperado = antes;
        esperado.fraccionSalida = p.m.fraccionSalida;
        comprobarMismoModelo(p.m, esperado);
        p.pulsar(c.boton);
        caja = c.caja(p);
        EXPECT_EQ(caja->text(), QString(c.guardado));
        EXPECT_EQ(caja->styleSheet(), estiloNegro);
        QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
        p.pulsar("actualizarButton");
        EXPECT_EQ(actualizado.count(), 1) << p.mensaje().toStdString();
        EXPECT_DOUBLE_EQ(c.valor(p.m), QString(c.guardado).toDouble());
    }
}

// Lo tecleado y dejado en negro (el usuario pasó a otro campo) es el último valor válido: un
// texto en rojo tecleado después vuelve a él, no al valor de la apertura ni a un prefijo.
TEST(camposNumericos, unTextoEnRojoVuelveAlValorTecleadoAntes) {
    ventanaEdicion p(plantaPorDefecto());
    QLineEdit* rendimiento = p.w<QLineEdit>("rendDesh_newBox");
    p.teclear(rendimiento, "0.9");
    p.teclear(p.w<QLineEdit>("tsdq_newBox"), "0.7");
    p.teclear(rendimiento, "096");
    ASSERT_EQ(rendimiento->styleSheet(), estiloRojo);
    EXPECT_EQ(p.m.rendFangos(6, 0), 0.9);
    EXPECT_DOUBLE_EQ(p.m.factorParticulados(6, 0), (1 - 0.9) / p.m.fraccCaudalFangos(6, 0));
    p.teclear(rendimiento, "0.95");
    EXPECT_EQ(rendimiento->styleSheet(), estiloNegro);
    EXPECT_EQ(p.m.rendFangos(6, 0), 0.95);
    EXPECT_EQ(p.m.tsdq, 0.7);
}

namespace {

// El caudal del influente tecleado en su diálogo y aceptado.
void cambiarInfluente(programaASM1& w, const char* caudalDia) {
    cuandoHayaModal([caudalDia](QWidget* d) {
        QLineEdit* caudal = d->findChild<QLineEdit*>("qtrat_newBox");
        caudal->selectAll();
        QTest::keyClicks(caudal, caudalDia);
        QTest::mouseClick(d->findChild<QPushButton*>("actualizarButton"), Qt::LeftButton);
    });
    QTest::mouseClick(w.ui->pushButton_influente, Qt::LeftButton);
}

const campo& campoLlamado(const char* nombre) {
    for (const campo& c : camposPlantaPorDefecto())
        if (QString::fromUtf8(c.nombre) == QString::fromUtf8(nombre))
            return c;
    ADD_FAILURE() << nombre;
    return camposPlantaPorDefecto().front();
}
} // namespace

// Con un teclado español la coma es el punto decimal: en cada campo, "91,5" es 91.5 y se ve
// con punto, no 915. La tecla decimal del teclado numérico escribe también una coma.
TEST(camposNumericos, laComaTecleadaEsElPuntoDecimal) {
    const struct {
        const char* campo;
        const char* tecleado;
        const char* queda;
    } casos[] = {
        {"la fracción de caudal de la Línea 1", "0,99", "0.99"},
        {"el volumen de la Zona 1", "91,5", "91.5"},
        {"el valor de aireación de la Zona 1", "2,5", "2.5"},
        {"la fracción de caudal del Enlace 1", "0,99", "0.99"},
        {"el caudal a cabecera", "250,5", "250.5"},
        {"el caudal purgado", "5,5", "5.5"},
        {"el rendimiento del decantador", "0,995", "0.995"},
        {"la densidad del fango (ρfangos)", "1,07", "1.07"},
        {"la relación SST/DQO", "0,75", "0.75"},
        {"\"Fracc. Clarificado\"", "0,5", "0.5"},
        {"el rendimiento del espesador (ηesp)", "0,96", "0.96"},
        {"\"Fracc. Escurrido\"", "0,5", "0.5"},
        {"el rendimiento del deshidratador (ηdesh)", "0,96", "0.96"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        const campo& f = campoLlamado(c.campo);
        ventanaEdicion p(plantaPorDefecto());
        QLineEdit* caja = f.caja(p);
        p.teclear(caja, c.tecleado);
        EXPECT_EQ(caja->text(), c.queda);
        EXPECT_EQ(caja->styleSheet(), estiloNegro);
        EXPECT_DOUBLE_EQ(f.valor(p.m), QString(c.queda).toDouble());
        // La misma coma con la tecla decimal del teclado numérico.
        p.teclear(caja, QString(c.tecleado).section(',', 0, 0));
        QTest::keyClick(caja, Qt::Key_Comma, Qt::KeypadModifier);
        QTest::keyClicks(caja, QString(c.tecleado).section(',', 1));
        EXPECT_EQ(caja->text(), c.queda);
        EXPECT_DOUBLE_EQ(f.valor(p.m), QString(c.queda).toDouble());
        QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
        p.pulsar("actualizarButton");
        EXPECT_EQ(actualizado.count(), 1) << p.mensaje().toStdString();
        EXPECT_DOUBLE_EQ(f.valor(p.m), QString(c.queda).toDouble());
    }
}

// Un carácter que el campo no admite (un signo menos, una letra, un segundo punto, un blanco en
// medio) queda escrito tal cual: el campo se pone en rojo, el modelo conserva su valor y
// "Actualizar" nombra el campo. Descartarlo juntaría las cifras de sus lados en otro número
// ("-0.5" daría 0.5 como rendimiento del decantador).
TEST(camposNumericos, unaTeclaQueElCampoNoAdmiteQuedaEscritaYEnRojo) {
    const char* const tecleados[] = {"-0.5", "0.5a", "0.5.5", "0 5"};
    for (const campo& c : camposPlantaPorDefecto()) {
        SCOPED_TRACE(c.nombre);
        for (const char* tecleado : tecleados) {
            SCOPED_TRACE(tecleado);
            ventanaEdicion p(plantaPorDefecto());
            const modeloPlanta antes = p.m;
            QLineEdit* caja = c.caja(p);
            p.teclear(caja, tecleado);
            EXPECT_EQ(caja->text(), tecleado);
            EXPECT_EQ(caja->styleSheet(), estiloRojo);
            // El reparto de salida de cada unidad lo recalcula cada comprobación de fracciones.
            modeloPlanta esperado = antes;
            esperado.fraccionSalida = p.m.fraccionSalida;
            comprobarMismoModelo(p.m, esperado);
            p.pulsar("actualizarButton");
            EXPECT_TRUE(p.v->isVisible());
            EXPECT_EQ(p.mensaje(), mensajeCampo(c.nombre));
            comprobarMismoModelo(p.m, esperado);
        }
    }
}

// Un valor pegado (una celda copiada de una hoja de cálculo) pierde los blancos y el salto de
// línea que lo rodean, y la coma es el punto decimal; lo que queda sigue la regla de lo
// tecleado. Antes, un texto pegado que el validador no admitía desaparecía sin más.
TEST(camposNumericos, unValorPegado) {
    const struct {
        const char* campo;
        const char* portapapeles;
        const char* queda;
        bool valido;
    } casos[] = {
        {"el volumen de la Zona 1", " 91,5 \n", "91.5", true},
        {"el caudal purgado", "5\r\n", "5", true},
        {"la relación SST/DQO", "\t0,75\n", "0.75", true},
        {"el valor de aireación de la Zona 1", "2 g/m3", "2 g/m3", false},
        {"el rendimiento del decantador", "-0,5\n", "-0.5", false},
        {"\"Fracc. Escurrido\"", "1.234,5", "1.234.5", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.portapapeles);
        const campo& f = campoLlamado(c.campo);
        ventanaEdicion p(plantaPorDefecto());
        const double antes = f.valor(p.m);
        QLineEdit* caja = f.caja(p);
        pegarEnCampo(caja, QString::fromLatin1(c.portapapeles));
        QApplication::processEvents();
        EXPECT_EQ(caja->text(), c.queda);
        EXPECT_EQ(caja->styleSheet(), c.valido ? estiloNegro : estiloRojo);
        EXPECT_DOUBLE_EQ(f.valor(p.m), c.valido ? QString(c.queda).toDouble() : antes);
        p.pulsar("actualizarButton");
        EXPECT_EQ(p.v->isVisible(), !c.valido);
        if (!c.valido) {
            EXPECT_EQ(p.mensaje(), mensajeCampo(c.campo));
        }
    }
}

// Aceptada una planta de la que sale agua sin decantar por el mezclador y la zona 2, un cambio
// del influente a 1000 m3/día rehace el aviso de la barra de estado con los caudales nuevos.
TEST(avisoSalidas, sigueAlInfluente) {
    programaASM1 w;
    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    QApplication::processEvents();
    ventanaEdicion p(w.configuracionVentana);
    p.teclear(p.caja("lineaTable", 0, 0), "0.9");
    p.teclear(p.caja("enlacesTable", 2, 2), "0.45");
    p.pulsar("actualizarButton");
    ASSERT_FALSE(p.v->isVisible()) << p.mensaje().toStdString();
    EXPECT_EQ(w.ui->statusBar->currentMessage(),
              "Planta aceptada. Sale agua sin decantar, con la composición de su unidad, por el "
              "mezclador (90.892 m3/día) y la zona 2 (40.901 m3/día).");

    cambiarInfluente(w, "1000");
    ASSERT_EQ(w.modelo.qtrat, 1000 / segundosDia);
    // Del mezclador sale sin decantar el 10 % de su caudal (2272.55 m3/día), y de la zona 2,
    // que recibe el 90 % y devuelve la mitad al mezclador, el 5 % del suyo.
    EXPECT_EQ(w.ui->statusBar->currentMessage(),
              "Planta aceptada. Sale agua sin decantar, con la composición de su unidad, por el "
              "mezclador (227.255 m3/día) y la zona 2 (102.265 m3/día).");
}

// Aceptado el reparto uniforme con una línea vacía, un cambio del influente a 1000 m3/día rehace
// el caudal que la línea lleva sin tratar al decantador; "Reiniciar" lo conserva.
TEST(avisoSalidas, laLineaSinZonasSigueAlInfluente) {
    programaASM1 w;
    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    QApplication::processEvents();
    ventanaEdicion p(w.configuracionVentana);
    p.pulsar("addLineaButton");
    p.pulsar("duniformepushButton");
    p.pulsar("actualizarButton");
    ASSERT_FALSE(p.v->isVisible()) << p.mensaje().toStdString();
    EXPECT_EQ(w.ui->statusBar->currentMessage(),
              "Planta aceptada. La línea 2, sin zonas, lleva 333.270 m3/día sin tratar al "
              "decantador.");

    cambiarInfluente(w, "1000");
    ASSERT_EQ(w.modelo.qtrat, 1000 / segundosDia);
    // Q0 = (1000 + 245 + 4.905) / 0.75 y la línea 2 lleva la mitad.
    const QString aviso = "Planta aceptada. La línea 2, sin zonas, lleva 833.270 m3/día sin "
                          "tratar al decantador.";
    EXPECT_EQ(w.ui->statusBar->currentMessage(), aviso);

    // Una ejecución corta y "Reiniciar", desde el diálogo de cálculo: el aviso sigue ahí.
    cuandoHayaModal([](QWidget* d) {
        QLineEdit* tf = d->findChild<QLineEdit*>("tf_lineEdit");
        tf->selectAll();
        QTest::keyClicks(tf, "600");
        QTest::mouseClick(d->findChild<QPushButton*>("calcularPushButton"), Qt::LeftButton);
        d->close();
    });
    QTest::mouseClick(w.ui->pushButton_calcular, Qt::LeftButton);
    ASSERT_EQ(w.modelo.historiaTiempos.back(), 600);
    EXPECT_EQ(w.ui->statusBar->currentMessage(), aviso);
    cuandoHayaModal([](QWidget* d) {
        QTest::mouseClick(d->findChild<QPushButton*>("reiniciarPushButton"), Qt::LeftButton);
        d->close();
    });
    QTest::mouseClick(w.ui->pushButton_calcular, Qt::LeftButton);
    ASSERT_TRUE(w.modelo.historiaTiempos.empty());
    EXPECT_EQ(w.ui->statusBar->currentMessage(), aviso);
}

// Pasar por el menú de la ventana principal no borra el aviso de la planta: el menú no tiene
// textos para la barra de estado, y al recorrerlo vuelve el aviso.
TEST(avisoSalidas, elMenuNoBorraElAviso) {
    programaASM1 w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    QApplication::processEvents();
    ventanaEdicion p(w.configuracionVentana);
    p.pulsar("addLineaButton");
    p.pulsar("duniformepushButton");
    p.pulsar("actualizarButton");
    ASSERT_FALSE(p.v->isVisible()) << p.mensaje().toStdString();
    const QString aviso = "Planta aceptada. La línea 2, sin zonas, lleva 333.270 m3/día sin "
                          "tratar al decantador.";
    ASSERT_EQ(w.ui->statusBar->currentMessage(), aviso);

    QMenu* menu = w.ui->menuAcerca_de_Korim_Simulations;
    QTest::mouseClick(w.ui->menuBar, Qt::LeftButton, Qt::NoModifier,
                      w.ui->menuBar->actionGeometry(menu->menuAction()).center());
    QApplication::processEvents();
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseMove(menu, menu->actionGeometry(menu->actions().first()).center());
    QApplication::processEvents();
    EXPECT_EQ(w.ui->statusBar->currentMessage(), aviso);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(w.ui->menuBar, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(w.ui->statusBar->currentMessage(), aviso);
}
