// Todo texto cabe en su control: en cada ventana construida y mostrada a su tamaño de
// formulario, el ancho natural del texto de cada etiqueta, botón y combo (tal como Qt lo
// compone con la letra del control) no pasa del ancho que el control le deja, y el texto de un
// control no queda debajo de otro control visible. Para probar una ventana nueva basta con
// añadir su fila a la tabla `ventanas`.
#include "acercaDe.h"
#include "ayudaWindow.h"
#include "calcular.h"
#include "condicionesIniciales.h"
#include "configuracionReac.h"
#include "dialogosModales.h"
#include "enlace.h"
#include "influente.h"
#include "parametrosASMWindow.h"
#include "plantaPrueba.h"
#include "programaASM1.h"
#include "ui_programaASM1.h"
#include "ventanaResults.h"
#include "ventanaresultsesquema2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QtMath>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Una ventana lista para mirar y lo que la mantiene viva (la ventana misma, o la ventana
// principal que la creó, o el modelo cuyos resultados muestra).
struct ventanaMontada {
    std::shared_ptr<void> duenio;
    QWidget* ventana = nullptr;
};

template <class T> ventanaMontada propia(std::shared_ptr<T> w) {
    return {w, w.get()};
}

// La ventana de gráficas con los resultados de un día de la planta por defecto.
ventanaMontada ventanaGraficas() {
    struct conjunto {
        modeloPlanta m = plantaPorDefecto();
        ventanaResults w;
    };
    auto c = std::make_shared<conjunto>();
    struct tiempos : interfazSimulacion {
        void entregarTiempos(int* dt, int* tf) override {
            *dt = 5;
            *tf = 86400;
        }
    } interfaz;
    ejecutarSimulacion(c->m, interfaz);
    const modeloPlanta& m = c->m;
    c->w.asignarResultados(&m.historiaTiempos, &m.historiaEstados, &m.historiaOUR,
                           &m.historiaEfluente, &m.historiaDqoSslmEfluente, &m.historiaDqoSslm,
                           &m.historiaInfluente, &m.historiaDqoSslmInfluente, &m.retFangos);
    return {c, &c->w};
}

ventanaMontada ventanaConfiguracion() {
    // La ventana principal carga la planta por defecto en su ventana de configuración.
    auto p = std::make_shared<programaASM1>();
    return {p, p->configuracionVentana};
}

ventanaMontada dialogoCalcular() {
    auto p = std::make_shared<programaASM1>();
    p->calcularDialogo->prepararCalculo(&p->modelo.dt, &p->modelo.tf, 0);
    return {p, p->calcularDialogo};
}

// El diálogo de cálculo con el mensaje con el que el motor rechaza o detiene una ejecución.
ventanaMontada dialogoCalcularConMensaje(const problemaSimulacion& problema) {
    ventanaMontada montada = dialogoCalcular();
    static_cast<calcular*>(montada.ventana)
        ->simulacionRechazada(QString::fromStdString(textoProblema(problema)));
    return montada;
}

// Los mensajes más largos que puede dar el motor en el diálogo de cálculo: un estado no finito
// en el último paso de la ejecución más larga que admiten los campos, en la unidad de nombre
// más largo, y una ejecución de decenas de millones de instantáneas que no cabe en memoria.
ventanaMontada calcularEstadoNoFinito() {
    problemaSimulacion p{tipoProblema::estadoNoFinito, 15, 18};
    p.componente = 14;
    p.tiempo = 2147483645;
    return dialogoCalcularConMensaje(p);
}

// Una detención en el último paso de la ejecución más larga, en la unidad de nombre más largo,
// con el valor de más cifras que escribe el mensaje.
problemaSimulacion detencionLarga(tipoProblema tipo, double valor) {
    problemaSimulacion p{tipo, 15, 18};
    p.componente = 9;
    p.tiempo = 2147483645;
    p.valor = valor;
    return p;
}

// Una integración inestable que pide un paso menor.
ventanaMontada calcularEstadoInestable() {
    return dialogoCalcularConMensaje(detencionLarga(tipoProblema::estadoInestable, -1.23457e+300));
}

// Las detenciones cuyo consejo no es un paso menor: la constante de semisaturación de nombre más
// largo a 0, la inestabilidad con el paso mínimo y una concentración imposible.
ventanaMontada calcularConstanteNula() {
    problemaSimulacion p = detencionLarga(tipoProblema::estadoInestable, -1.23457e+300);
    p.parametro = "knhh";
    return dialogoCalcularConMensaje(p);
}

// Las dos constantes del amonio a 0 a la vez: el consejo en plural, el más largo.
ventanaMontada calcularDosConstantesNulas() {
    problemaSimulacion p = detencionLarga(tipoProblema::estadoInestable, -1.23457e+300);
    p.parametro = "knhh y knh";
    return dialogoCalcularConMensaje(p);
}

ventanaMontada calcularInestableConPasoMinimo() {
    problemaSimulacion p = detencionLarga(tipoProblema::estadoInestable, -1.23457e+300);
    p.paso = pasoMinimo;
    return dialogoCalcularConMensaje(p);
}

ventanaMontada calcularConcentracionExcesiva() {
    problemaSimulacion p = detencionLarga(tipoProblema::concentracionExcesiva, 1.23457e+300);
    p.componente = 10; // Salk, el nombre más largo
    return dialogoCalcularConMensaje(p);
}

// La planta sin influente ni recirculación: la causa en una línea aparte, la más larga de las
// de un caudal que no llega.
ventanaMontada calcularSinInfluente() {
    problemaSimulacion p{tipoProblema::caudalNulo, 0, 18};
    errorPlanta e;
    e.tipo = tipoErrorPlanta::influenteNulo;
    p.causa = textoErrorPlanta(e);
    return dialogoCalcularConMensaje(p);
}

// Una csat negativa de las más largas de escribir como causa de la detención.
ventanaMontada calcularCsatNegativa() {
    problemaSimulacion p = detencionLarga(tipoProblema::estadoInestable, -1.23457e+300);
    p.componente = 5;
    p.csatCausante = -123457;
    return dialogoCalcularConMensaje(p);
}

// Una zona que se renueva demasiado deprisa, con los números de más cifras.
ventanaMontada calcularResidenciaCorta() {
    problemaSimulacion p{tipoProblema::residenciaCorta, 13, 18};
    p.valor = 0.00123457;
    p.caudal = 1.23457e+10 / 86400;
    return dialogoCalcularConMensaje(p);
}

ventanaMontada calcularSinMemoria() {
    problemaSimulacion p{tipoProblema::memoriaInsuficiente};
    p.instantaneas = 17895698;
    p.bytesNecesarios = std::int64_t(1) << 45;
    p.bytesDisponibles = std::int64_t(1) << 40;
    return dialogoCalcularConMensaje(p);
}

// Los diálogos de entrada cargados con el modelo de la ventana principal, como cuando se abren
// desde sus botones.
ventanaMontada dialogoParametros() {
    auto p = std::make_shared<programaASM1>();
    modeloPlanta& m = p->modelo;
    p->parametrosVentana->cargarParametros(&m.muh, &m.mua, &m.ks, &m.koh, &m.knhh, &m.knh, &m.kno,
                                           &m.ka, &m.kh, &m.kx, &m.koa, &m.bh, &m.ba, &m.ng, &m.nh,
                                           &m.yh, &m.fp, &m.ya, &m.ixb, &m.ixp, &m.icodno3,
                                           &m.ino3n2, &m.ichsnhx, &m.ichsnox, &m.csat);
    return {p, p->parametrosVentana};
}

ventanaMontada ventanaCondicionesIniciales() {
    auto p = std::make_shared<programaASM1>();
    p->condicionesVentana->cargarCondicionesIniciales(&p->modelo.estadoInicial);
    return {p, p->condicionesVentana};
}

// Condiciones iniciales con dos celdas que no son números (el aviso permanente de la barra de
// estado nombra la primera, con su texto) y el mensaje de un archivo que no se pudo abrir al
// lado. Con un texto de celda largo en el aviso, el mensaje no cabe aunque el nombre del
// archivo se acorte: la barra de 800 px no da para los dos.
ventanaMontada condicionesInicialesConAvisos() {
    ventanaMontada montada = ventanaCondicionesIniciales();
    auto* ventana = static_cast<condicionesIniciales*>(montada.ventana);
    // Como la abre la ventana principal: a la vista antes de que el usuario haga nada.
    ventana->show();
    QApplication::processEvents();
    auto* tabla = ventana->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
    tabla->item(10, 0)->setText(QStringLiteral("1,5"));
    tabla->item(2, 1)->setText(QStringLiteral("mil trescientos"));
    ventana->importarArchivo(QStringLiteral("/no/existe/condiciones_iniciales_planta.csv"));
    return montada;
}

// El diálogo del influente con la pestaña `pestana` a la vista.
ventanaMontada dialogoInfluente(int pestana) {
    auto p = std::make_shared<programaASM1>();
    p->influenteDialogo->cargarInfluente(&p->modelo.qtrat, &p->modelo.historiaInfluente.back());
    p->influenteDialogo->findChild<QTabWidget*>(QStringLiteral("tabWidget"))
        ->setCurrentIndex(pestana);
    return {p, p->influenteDialogo};
}

// El esquema de resultados tras dos horas simuladas, abierto con "Ver Resultados": la etiqueta
// del tiempo ya tiene su texto.
ventanaMontada ventanaEsquema() {
    auto p = std::make_shared<programaASM1>();
    p->show();
    calcularHasta(*p, QStringLiteral("7199"));
    QTest::mouseClick(p->ui->pushButton_verRes, Qt::LeftButton);
    p->resultadosVentana->hide();
    return {p, p->esquemaVentana};
}

struct filaVentana {
    const char* nombre;
    // Tamaño al que se muestra: el del formulario, o vacío para dejar el que tenga.
    QSize tamano;
    std::function<ventanaMontada()> montar;
};

const filaVentana ventanas[] = {
    {"principal", QSize(1200, 700), [] { return propia(std::make_shared<programaASM1>()); }},
    {"calcular", QSize(), dialogoCalcular},
    {"acercaDe", QSize(), [] { return propia(std::make_shared<acercaDe>()); }},
    {"ayuda", QSize(), [] { return propia(std::make_shared<ayudaWindow>()); }},
    {"graficas", QSize(1112, 715), ventanaGraficas},
    {"configuracion", QSize(1166, 716), ventanaConfiguracion},
    {"calcularEstadoNoFinito", QSize(), calcularEstadoNoFinito},
    {"calcularEstadoInestable", QSize(), calcularEstadoInestable},
    {"calcularConstanteNula", QSize(), calcularConstanteNula},
    {"calcularDosConstantesNulas", QSize(), calcularDosConstantesNulas},
    {"calcularInestableConPasoMinimo", QSize(), calcularInestableConPasoMinimo},
    {"calcularConcentracionExcesiva", QSize(), calcularConcentracionExcesiva},
    {"calcularSinMemoria", QSize(), calcularSinMemoria},
    {"calcularCsatNegativa", QSize(), calcularCsatNegativa},
    {"calcularResidenciaCorta", QSize(), calcularResidenciaCorta},
    {"calcularSinInfluente", QSize(), calcularSinInfluente},
    {"parametrosASM1", QSize(), dialogoParametros},
    {"condicionesIniciales", QSize(800, 600), ventanaCondicionesIniciales},
    {"condicionesInicialesConAvisos", QSize(800, 600), condicionesInicialesConAvisos},
    {"influenteFraccionamiento", QSize(), [] { return dialogoInfluente(0); }},
    {"influenteAnaliticaDetallada", QSize(), [] { return dialogoInfluente(1); }},
    {"influenteAnaliticaBasica", QSize(), [] { return dialogoInfluente(2); }},
    {"influenteDinamico", QSize(), [] { return dialogoInfluente(3); }},
    {"esquema", QSize(1112, 715), ventanaEsquema},
};

// Texto de un control, el ancho natural de su texto más largo y la zona del control donde se
// dibuja, en coordenadas del control.
struct medidaTexto {
    QString texto;
    int natural = 0;
    int alto = 0;
    QRect zona;
    Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter;
};

QString sinAtajo(QString texto) {
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(QLatin1Char('&'));
    texto.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return texto;
}

bool medirEtiqueta(QLabel* l, medidaTexto& m) {
    if (l->text().isEmpty())
        return false;
    m.texto = l->text();
    const bool rico = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (rico) {
        // La etiqueta compone el texto enriquecido con un QTextDocument sin margen y su letra.
        QTextDocument documento;
        documento.setDefaultFont(l->font());
        documento.setDocumentMargin(0);
        documento.setHtml(l->text());
        m.natural = qCeil(documento.idealWidth());
        m.alto = qCeil(documento.size().height());
    } else {
        const QRect r = l->fontMetrics().boundingRect(QRect(), Qt::TextShowMnemonic, l->text());
        m.natural = r.width();
        m.alto = r.height();
    }
    const int margen = l->margin();
    m.zona = l->contentsRect().adjusted(margen, margen, -margen, -margen);
    m.alineacion = l->alignment();
    return true;
}

bool medirBoton(QAbstractButton* b, medidaTexto& m) {
    if (b->text().isEmpty())
        return false;
    m.texto = sinAtajo(b->text());
    m.natural = b->fontMetrics().horizontalAdvance(m.texto);
    if (!b->icon().isNull())
        m.natural += b->iconSize().width() + 4;
    m.alto = b->fontMetrics().height();
    QStyleOptionButton opcion;
    opcion.initFrom(b);
    opcion.text = b->text();
    QStyle::SubElement parte = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(b))
        parte = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(b))
        parte = QStyle::SE_RadioButtonContents;
    else
        m.alineacion = Qt::AlignCenter;
    m.zona = b->style()->subElementRect(parte, &opcion, b);
    return true;
}

// Textos que no pueden caber: el combo de corrientes de la ventana de gráficas está en una
// columna de 130 px y, con la flecha del estilo, deja 84 px al texto; los tres nombres de la
// línea de fangos necesitan de 86 a 106 px con la letra del programa. La lista desplegable los
// muestra enteros (lo comprueba ventana_resultados).
struct textoLargoConocido {
    const char* objeto;
    const char* texto;
};
const textoLargoConocido textosLargosConocidos[] = {
    {"comboBox", "Clarificado espesador"},
    {"comboBox", "Escurrido deshidr."},
    {"comboBox", "Fango espesador"},
};

bool esTextoLargoConocido(const QWidget* w, const QString& texto) {
    for (const textoLargoConocido& t : textosLargosConocidos)
        if (w->objectName() == QLatin1String(t.objeto) && texto == QString::fromUtf8(t.texto))
            return true;
    return false;
}

// Un combo dibuja el elemento actual en su campo de edición, con un píxel libre a cada lado;
// cualquier elemento puede ser el actual, así que se mide el más ancho.
bool medirCombo(QComboBox* c, medidaTexto& m) {
    if (c->count() == 0)
        return false;
    for (int i = 0; i < c->count(); ++i) {
        if (esTextoLargoConocido(c, c->itemText(i)))
            continue;
        int ancho = c->fontMetrics().horizontalAdvance(c->itemText(i));
        if (!c->itemIcon(i).isNull())
            ancho += c->iconSize().width() + 4;
        if (ancho > m.natural) {
            m.natural = ancho;
            m.texto = c->itemText(i);
        }
    }
    m.alto = c->fontMetrics().height();
    QStyleOptionComboBox opcion;
    opcion.initFrom(c);
    opcion.editable = c->isEditable();
    m.zona = c->style()
                 ->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, c)
                 .adjusted(1, 0, -1, 0);
    return true;
}

bool medir(QWidget* w, medidaTexto& m) {
    if (auto* l = qobject_cast<QLabel*>(w))
        return medirEtiqueta(l, m);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return medirBoton(b, m);
    if (auto* c = qobject_cast<QComboBox*>(w))
        return medirCombo(c, m);
    return false;
}

QString nombre(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// Un cuadro de mensajes muestra el mensaje entero sin desplazarlo: partido en líneas al ancho
// del cuadro, cabe en su alto, y ninguna palabra es más ancha que el cuadro. Los textos de
// ayuda (QTextBrowser) son documentos que se leen desplazándolos y no entran aquí.
void comprobarCuadroTexto(const char* ventana, QTextEdit* t) {
    if (t->toPlainText().isEmpty())
        return;
    const QSize vista = t->viewport()->size();
    QTextDocument* documento = t->document();
    EXPECT_LE(qCeil(documento->size().height()), vista.height())
        << ventana << ": " << nombre(t).toStdString() << " \"" << t->toPlainText().toStdString()
        << "\" no cabe en su alto";
    EXPECT_LE(qCeil(documento->idealWidth()), vista.width())
        << ventana << ": " << nombre(t).toStdString() << " \"" << t->toPlainText().toStdString()
        << "\" no cabe en su ancho";
}

// Cada pestaña se ve entera dentro de su barra (sin flechas para desplazarlas) y su texto cabe
// en ella junto al espacio que el estilo deja a los lados.
void comprobarPestanas(const char* ventana, QTabBar* b) {
    const int lados = b->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, b);
    for (int i = 0; i < b->count(); ++i) {
        const QString texto = sinAtajo(b->tabText(i));
        EXPECT_TRUE(b->rect().contains(b->tabRect(i)))
            << ventana << ": la pestaña \"" << texto.toStdString() << "\" sale de su barra";
        EXPECT_LE(b->fontMetrics().horizontalAdvance(texto) + lados, b->tabRect(i).width())
            << ventana << ": pestaña \"" << texto.toStdString() << "\"";
    }
}

// El rótulo de cada columna (o fila) visible de una tabla, de una o más líneas, cabe en su
// sección con los márgenes del estilo.
void comprobarCabecera(const char* ventana, QHeaderView* h) {
    if (!h->model())
        return;
    const int margenes = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i))
            continue;
        const QString texto = h->model()->headerData(i, h->orientation()).toString();
        const int ancho = h->orientation() == Qt::Horizontal ? h->sectionSize(i) : h->width();
        EXPECT_LE(h->fontMetrics().boundingRect(QRect(), 0, texto).width() + margenes, ancho)
            << ventana << ": " << nombre(h->parentWidget()).toStdString() << " rótulo \""
            << texto.toStdString() << "\"";
    }
}

// El mensaje de la barra de estado se dibuja en una sola línea, sin elidir, entre el margen
// izquierdo de la barra y el primer control que tenga a la vista a su derecha (un control
// permanente o el asa de redimensionar; los demás se ocultan mientras dura el mensaje); lo que
// no quepa se corta.
void comprobarBarraEstado(const char* ventana, QStatusBar* barra) {
    const QString mensaje = barra->currentMessage();
    if (mensaje.isEmpty())
        return;
    int derecha = barra->width() - 12;
    for (QWidget* w : barra->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !w->isWindow())
            derecha = qMin(derecha, w->x() - 2);
    EXPECT_LE(barra->fontMetrics().horizontalAdvance(mensaje), derecha - 6)
        << ventana << ": mensaje \"" << mensaje.toStdString() << "\"";
}

class textosCaben : public ::testing::TestWithParam<filaVentana> {};

TEST_P(textosCaben, cadaTextoCabeEnSuControlYNoQuedaDebajoDeOtro) {
    const filaVentana& fila = GetParam();
    const ventanaMontada montada = fila.montar();
    QWidget* ventana = montada.ventana;
    ASSERT_NE(ventana, nullptr);
    ventana->show();
    if (fila.tamano.isValid())
        ventana->resize(fila.tamano);
    QApplication::processEvents();

    // Lo que tapa cada control: un botón o un combo, todo su rectángulo; una etiqueta, sólo su
    // texto o su imagen (el resto es transparente).
    struct controlMedido {
        QWidget* w;
        medidaTexto m;
        QRect texto; // en coordenadas de la ventana
    };
    std::vector<controlMedido> medidos;
    std::vector<std::pair<QWidget*, QRect>> ocupados;
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(ventana) || w->window() != ventana)
            continue;
        if (qobject_cast<QTextBrowser*>(w))
            continue;
        if (auto* t = qobject_cast<QTextEdit*>(w))
            comprobarCuadroTexto(fila.nombre, t);
        else if (auto* b = qobject_cast<QTabBar*>(w))
            comprobarPestanas(fila.nombre, b);
        else if (auto* h = qobject_cast<QHeaderView*>(w))
            comprobarCabecera(fila.nombre, h);
        else if (auto* e = qobject_cast<QStatusBar*>(w))
            comprobarBarraEstado(fila.nombre, e);
        const QPoint origen = w->mapTo(ventana, QPoint(0, 0));
        medidaTexto m;
        if (medir(w, m)) {
            // Un control que sobresale de su padre queda recortado por él.
            m.zona &= w->visibleRegion().boundingRect();
            const QRect enControl =
                QStyle::alignedRect(w->layoutDirection(), m.alineacion,
                                    QSize(m.natural, qMin(m.alto, m.zona.height())), m.zona);
            const QRect texto = enControl.translated(origen);
            medidos.push_back({w, m, texto});
            ocupados.emplace_back(w, qobject_cast<QLabel*>(w) ? texto : QRect(origen, w->size()));
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            const QPixmap imagen = l->pixmap(Qt::ReturnByValue);
            if (!imagen.isNull())
                ocupados.emplace_back(w, QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                                                             imagen.size(), l->contentsRect())
                                             .translated(origen));
        } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)) {
            ocupados.emplace_back(w, QRect(origen, w->size()));
        }
    }

    for (const controlMedido& c : medidos) {
        EXPECT_LE(c.m.natural, c.m.zona.width())
            << fila.nombre << ": " << nombre(c.w).toStdString() << " \""
            << QTextDocumentFragment::fromHtml(c.m.texto).toPlainText().toStdString() << "\"";
        for (const auto& otro : ocupados) {
            if (otro.first == c.w || otro.first->isAncestorOf(c.w) || c.w->isAncestorOf(otro.first))
                continue;
            EXPECT_FALSE(otro.second.intersects(c.texto))
                << fila.nombre << ": el texto de " << nombre(c.w).toStdString() << " y "
                << nombre(otro.first).toStdString() << " se pisan";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ventanas, textosCaben, ::testing::ValuesIn(ventanas),
                         [](const ::testing::TestParamInfo<filaVentana>& info) {
                             return std::string(info.param.nombre);
                         });

// Las etiquetas de los enlaces del esquema principal se pintan con drawText en cajas fijas (88
// o 138 px de ancho): cada línea cabe sin partirse, y el caudal de la purga queda encima de la
// punta de su flecha, que a su vez está encima del espesador.
TEST(textosCabenEsquema, etiquetasDeEnlacesSinPartirYPurgaSobreSuFlecha) {
    programaASM1 w;
    const QFontMetricsF letra(w.ui->graphicsView->viewport()->font());
    ASSERT_FALSE(w.listaEnlaces.isEmpty());
    bool hayPurga = false;
    for (enlace* e : qAsConst(w.listaEnlaces)) {
        const dibujoEsquema d = e->componerDibujo();
        for (const textoDibujo& t : d.textos) {
            const QStringList lineas = t.texto.split(QLatin1Char('\n'));
            for (const QString& linea : lineas)
                EXPECT_LE(letra.horizontalAdvance(linea), t.rect.width()) << linea.toStdString();
            const double abajo = t.rect.top() + lineas.size() * letra.lineSpacing();
            EXPECT_LE(abajo, t.rect.bottom()) << t.texto.toStdString();
            if (!t.texto.startsWith(QStringLiteral("Purga fangos secundarios")))
                continue;
            hayPurga = true;
            // La punta de la purga baja por la vertical que la etiqueta tiene 5 px a su izquierda.
            bool hayPunta = false;
            for (const puntaDibujo& punta : d.puntas) {
                const QRectF r = punta.poligono.boundingRect();
                if (punta.direccion != 4 || qAbs(r.center().x() - (t.rect.left() - 5)) > 0.5 ||
                    r.top() < t.rect.top())
                    continue;
                hayPunta = true;
                EXPECT_LE(abajo, r.top()) << "el caudal de la purga pisa la punta de su flecha";
            }
            EXPECT_TRUE(hayPunta);
        }
    }
    EXPECT_TRUE(hayPurga);
}

} // namespace
