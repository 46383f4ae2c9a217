#include "ventanaResults.h"
#include "direccionFabricante.h"
#include "ui_ventanaResults.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QMenu>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int nVariables = 16;
constexpr int variableSno = 6;
constexpr int variableOUR = 15;

// Entrada k de una historia, o nullptr si la historia no la tiene.
const matriz* entradaHistoria(const std::vector<matriz>* historia, long long k) {
    if (historia == nullptr || k < 0 || k >= static_cast<long long>(historia->size()))
        return nullptr;
    return &(*historia)[static_cast<size_t>(k)];
}

// Elemento (fila, columna) de una entrada; 0 si la entrada no tiene ese elemento.
double elementoEntrada(const matriz& m, int fila, int columna) {
    if (fila < 0 || fila >= m.rows() || columna < 0 || columna >= m.cols())
        return 0.0;
    return m(fila, columna);
}

QString mensajeGrafica(const QString& prefijo, const QString& nombre) {
    return prefijo + QString("'%1'.").arg(nombre);
}

// Marcas que se consideran por columna de píxeles antes de que la biblioteca elija las que
// dibuja. Con más, una ejecución larga a escala completa dibujaría decenas de discos en cada
// columna sin que se vea diferencia; con menos, la curva perdería discos donde sube o baja.
constexpr double marcasPorPixel = 4.0;

// Posiciones por debajo del píxel en que se pinta de antemano cada marca, en cada eje.
constexpr int fasesPorPixel = 4;

// Las marcas mayores (en píxeles) se dibujan como siempre: no merece la pena guardarlas.
constexpr double tamanoMaximoSello = 32;

// Una marca ya pintada en cada posición por debajo del píxel: pegar una imagen pequeña cuesta
// una fracción de lo que cuesta trazar el disco con una pluma ancha y suavizado.
struct sellosMarca {
    QCPScatterStyle::ScatterShape forma = QCPScatterStyle::ssNone;
    double tamano = 0;
    QPen pluma;
    QBrush relleno;
    QPainter::RenderHints pistas;
    QCPPainter::PainterModes modos;
    int radio = 0;                // píxeles del centro al borde de la imagen
    std::vector<QImage> imagenes; // fasesPorPixel x fasesPorPixel, fila = fase vertical

    bool sirve(const QCPScatterStyle& estilo, const QPen& plumaEfectiva,
               const QCPPainter& pintor) const {
        return forma == estilo.shape() && tamano == estilo.size() && pluma == plumaEfectiva &&
               relleno == estilo.brush() && pistas == pintor.renderHints() &&
               modos == pintor.modes();
    }
};

// Pinta la marca con el mismo estilo, pluma y suavizado que usaría la biblioteca, con su centro
// desplazado (fx, fy) píxeles del centro de la imagen.
QImage pintarSello(const QCPScatterStyle& estilo, const QPen& plumaGrafica,
                   const QCPPainter& modelo, int radio, double fx, double fy) {
    const int lado = 2 * radio + 2;
    QImage imagen(lado, lado, QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    QCPPainter pintor(&imagen);
    pintor.setModes(modelo.modes());
    pintor.setAntialiasing(modelo.antialiasing());
    pintor.setRenderHints(modelo.renderHints());
    estilo.applyTo(&pintor, plumaGrafica);
    // El pintor suavizado se desplaza medio píxel por su cuenta: se descuenta para que el
    // centro caiga en el píxel (radio, radio) más la fase.
    const QTransform t = pintor.deviceTransform();
    estilo.drawShape(&pintor, radio + fx - t.dx(), radio + fy - t.dy());
    return imagen;
}

// Gráfica de resultados: la de la biblioteca, dibujada más deprisa sin cambiar su aspecto.
// Los discos se pegan ya pintados y, cuando hay muchas más instantáneas visibles que píxeles,
// se consideran sólo unas pocas por columna de píxeles. Los puntos de la curva no cambian.
class graficaResultados : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    void draw(QCPPainter* painter) override {
        setScatterSkip(saltoMarcas());
        QCPGraph::draw(painter);
    }
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& marcas,
                         const QCPScatterStyle& estilo) const override;

private:
    mutable std::vector<sellosMarca> sellos;

    int saltoMarcas() const;
    const sellosMarca& sellosPara(const QCPScatterStyle& estilo, const QCPPainter& pintor) const;
};

// Instantáneas que se saltan entre dos marcas consideradas, según cuántas hay visibles por
// píxel en el rango actual del eje de tiempos (se recalcula en cada dibujado, así que sigue al
// zoom, al arrastre y al tamaño de la ventana).
int graficaResultados::saltoMarcas() const {
    const QCPAxis* eje = keyAxis();
    if (eje == nullptr || mDataContainer->isEmpty())
        return 0;
    const QCPRange rango = eje->range();
    const double visibles = double(mDataContainer->findEnd(rango.upper, false) -
                                   mDataContainer->findBegin(rango.lower, false));
    const double pixeles =
        std::abs(eje->coordToPixel(rango.upper) - eje->coordToPixel(rango.lower));
    if (!(pixeles >= 1.0))
        return 0;
    const double porMarca = visibles / pixeles / marcasPorPixel;
    return porMarca >= 2.0 ? int(std::min(porMarca, 1e9)) - 1 : 0;
}

const sellosMarca& graficaResultados::sellosPara(const QCPScatterStyle& estilo,
                                                 const QCPPainter& pintor) const {
    const QPen plumaEfectiva = estilo.isPenDefined() ? estilo.pen() : mPen;
    for (const sellosMarca& s : sellos)
        if (s.sirve(estilo, plumaEfectiva, pintor))
            return s;
    // Pocas combinaciones a la vez (normal y seleccionada): al cambiar de color o de estilo se
    // rehacen.
    constexpr size_t maximoSellos = 4;
    if (sellos.size() >= maximoSellos)
        sellos.erase(sellos.begin());
    sellosMarca nuevo;
    nuevo.forma = estilo.shape();
    nuevo.tamano = estilo.size();
    nuevo.pluma = plumaEfectiva;
    nuevo.relleno = estilo.brush();
    nuevo.pistas = pintor.renderHints();
    nuevo.modos = pintor.modes();
    nuevo.radio = int(std::ceil(estilo.size() / 2 + plumaEfectiva.widthF() / 2)) + 1;
    for (int fy = 0; fy < fasesPorPixel; ++fy)
        for (int fx = 0; fx < fasesPorPixel; ++fx)
            nuevo.imagenes.push_back(pintarSello(estilo, mPen, pintor, nuevo.radio,
                                                 double(fx) / fasesPorPixel,
                                                 double(fy) / fasesPorPixel));
    sellos.push_back(std::move(nuevo));
    return sellos.back();
}

void graficaResultados::drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& marcas,
                                        const QCPScatterStyle& estilo) const {
    applyScattersAntialiasingHint(painter);
    const QTransform aDispositivo = painter->deviceTransform();
    // Exportaciones vectoriales, pantallas con escala o marcas enormes: como la biblioteca.
    const bool pegar = !painter->modes().testFlag(QCPPainter::pmVectorized) &&
                       aDispositivo.type() <= QTransform::TxTranslate &&
                       estilo.size() <= tamanoMaximoSello && painter->device() != nullptr;
    if (!pegar) {
        QCPGraph::drawScatterPlot(painter, marcas, estilo);
        return;
    }
    const sellosMarca& s = sellosPara(estilo, *painter);
    const QRectF dispositivo(-s.radio - 1, -s.radio - 1,
                             painter->device()->width() + 2 * s.radio + 2,
                             painter->device()->height() + 2 * s.radio + 2);
    painter->save();
    painter->setWorldTransform(QTransform());
    for (const QPointF& marca : marcas) {
        const QPointF p = aDispositivo.map(marca);
        if (!dispositivo.contains(p))
            continue; // fuera de la imagen: no se vería
        const double xf = std::floor(p.x() * fasesPorPixel + 0.5) / fasesPorPixel;
        const double yf = std::floor(p.y() * fasesPorPixel + 0.5) / fasesPorPixel;
        const int x = int(std::floor(xf));
        const int y = int(std::floor(yf));
        const int fase =
            int((yf - y) * fasesPorPixel) * fasesPorPixel + int((xf - x) * fasesPorPixel);
        painter->drawImage(QPoint(x - s.radio, y - s.radio), s.imagenes[size_t(fase)]);
    }
    painter->restore();
}

} // namespace

int pasoAclaradoAnadir(long long m) {
    if (m <= 300000)
        return 1;
    if (m <= 1000000)
        return 50;
    if (m <= 2000000)
        return 100;
    return 200;
}

ventanaResults::ventanaResults(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::ventanaResults), nUnidadesFangos(3) {
    // Los colores de las gráficas salen de rand(): cada sesión, colores distintos.
    srand(static_cast<unsigned>(QDateTime::currentDateTime().toSecsSinceEpoch()));

    ui->setupUi(this);
    setWindowTitle("Resultados simulación ASM1");

    QCustomPlot* cp = ui->customPlot;
    cp->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectAxes | QCP::iSelectLegend |
                        QCP::iSelectPlottables);
    cp->setPlottingHint(QCP::phFastPolylines, true);
    cp->axisRect()->setupFullAxesBox(false);

    cp->plotLayout()->insertRow(0);
    const QFont fuentePlot = cp->font();
    cp->plotLayout()->addElement(
        0, 0,
        new QCPTextElement(
            cp, "Resultados simulación ASM1",
            QFont(fuentePlot.family(), int(fuentePlot.pointSize() * 1.5), QFont::Bold)));

    cp->xAxis->setLabel("Tiempo [h]");
    cp->yAxis->setLabel("Parámetro [g/m3] [g/(m3h)]");

    cp->legend->setVisible(true);
    QFont fuenteLeyenda = font();
    fuenteLeyenda.setPointSize(10);
    cp->legend->setFont(fuenteLeyenda);
    cp->legend->setSelectedFont(fuenteLeyenda);
    cp->legend->setSelectableParts(QCPLegend::spItems);

    connect(cp, &QCustomPlot::selectionChangedByUser, this, &ventanaResults::selectionChanged);
    connect(cp, &QCustomPlot::mousePress, this, &ventanaResults::mousePress);
    connect(cp, &QCustomPlot::mouseWheel, this, &ventanaResults::mouseWheel);
    connect(cp->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), cp->xAxis2,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    connect(cp->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), cp->yAxis2,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    connect(cp, &QCustomPlot::plottableClick, this, &ventanaResults::graphClicked);
    cp->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cp, &QWidget::customContextMenuRequested, this, &ventanaResults::contextMenuRequest);
    connect(ui->comboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ventanaResults::zonaCambiada);

    using slotVariable = void (ventanaResults::*)(bool);
    const slotVariable ranuras[nVariables] = {
        &ventanaResults::radioButton_clicked,   &ventanaResults::radioButton2_clicked,
        &ventanaResults::radioButton3_clicked,  &ventanaResults::radioButton4_clicked,
        &ventanaResults::radioButton5_clicked,  &ventanaResults::radioButton6_clicked,
        &ventanaResults::radioButton7_clicked,  &ventanaResults::radioButton8_clicked,
        &ventanaResults::radioButton9_clicked,  &ventanaResults::radioButton10_clicked,
        &ventanaResults::radioButton11_clicked, &ventanaResults::radioButton12_clicked,
        &ventanaResults::radioButton13_clicked, &ventanaResults::radioButton14_clicked,
        &ventanaResults::radioButton15_clicked, &ventanaResults::radioButton16_clicked};
    for (int v = 0; v < nVariables; ++v)
        connect(botonVariable(v), &QAbstractButton::clicked, this, ranuras[v]);

    connect(ui->logo, &QLabel::linkActivated, this, &ventanaResults::logoLinkPulsado);
}

ventanaResults::~ventanaResults() {
    delete ui;
}

QRadioButton* ventanaResults::botonVariable(int v) const {
    QRadioButton* const botones[nVariables] = {
        ui->radioButton,    ui->radioButton_2,  ui->radioButton_3,  ui->radioButton_4,
        ui->radioButton_5,  ui->radioButton_6,  ui->radioButton_7,  ui->radioButton_8,
        ui->radioButton_9,  ui->radioButton_10, ui->radioButton_11, ui->radioButton_12,
        ui->radioButton_13, ui->radioButton_14, ui->radioButton_15, ui->radioButton_16};
    return botones[v];
}

int ventanaResults::unidades() const {
    return matrizGraficas.cols() > 0 ? int(matrizGraficas.cols()) - 1 : 0;
}

long long ventanaResults::instantaneas() const {
    return historiaEstados ? static_cast<long long>(historiaEstados->size()) : 0;
}

int ventanaResults::ultimaDelGrupo() const {
    const bool conFangos = retFangos != nullptr && *retFangos;
    return conFangos ? unidades() - 2 : unidades() - 2 - nUnidadesFangos;
}

int ventanaResults::entradaGrafica(int v, int s) const {
    if (v < 0 || v >= matrizGraficas.rows() || s < 0 || s >= matrizGraficas.cols())
        return 0;
    return matrizGraficas(v, s);
}

void ventanaResults::asignarResultados(
    const std::vector<int>* historiaTiempos, const std::vector<matriz>* historiaEstados,
    const std::vector<matriz>* historiaOUR, const std::vector<matriz>* historiaEfluente,
    const std::vector<matriz>* historiaDqoSslmEfluente, const std::vector<matriz>* historiaDqoSslm,
    const std::vector<matriz>* historiaInfluente,
    const std::vector<matriz>* historiaDqoSslmInfluente, const bool* retFangos) {
    this->historiaTiempos = historiaTiempos;
    this->historiaEstados = historiaEstados;
    this->historiaOUR = historiaOUR;
    this->historiaEfluente = historiaEfluente;
    this->historiaDqoSslmEfluente = historiaDqoSslmEfluente;
    this->historiaDqoSslm = historiaDqoSslm;
    this->historiaInfluente = historiaInfluente;
    this->historiaDqoSslmInfluente = historiaDqoSslmInfluente;
    this->retFangos = retFangos;

    QCustomPlot* cp = ui->customPlot;
    cp->clearGraphs();

    // Sin ninguna instantánea no hay planta que mostrar: la ventana queda vacía.
    const matriz* primera = entradaHistoria(historiaEstados, 0);
    const int n = primera ? int(primera->cols()) : 0;
    matrizGraficas = n > 0 ? Eigen::MatrixXi::Zero(nVariables, n + 1) : Eigen::MatrixXi();

    QComboBox* combo = ui->comboBox;
    combo->clear();
    zonaActual = 0;
    if (n > 0) {
        combo->addItem("Influente");
        if (n - nUnidadesFangos > 2) {
            for (int s = 1; s <= n - nUnidadesFangos - 2; ++s) {
                combo->addItem(QString("Zona %1").arg(s));
                addGraph(variableSno, s);
            }
        }
        combo->addItem("Fango espesador");
        combo->addItem("Clarificado espesador");
        combo->addItem("Escurrido deshidr.");
        combo->addItem("Efluente");
        combo->addItem("Todas las zonas");
        // La columna de 130 px corta los nombres de corriente más largos: la lista desplegable
        // se ensancha para mostrarlos enteros.
        QAbstractItemView* lista = combo->view();
        lista->setMinimumWidth(lista->sizeHintForColumn(0) + 2 * lista->frameWidth());

        zonaActual = std::max(0, n - nUnidadesFangos - 2);
        combo->setCurrentIndex(zonaActual);

        if (historiaTiempos != nullptr && !historiaTiempos->empty())
            cp->xAxis->setRange(0, historiaTiempos->back() / 3600.0);
    }
    recheckear();

    if (n > 0 && retFangos != nullptr && !*retFangos) {
        const int filas = combo->count();
        for (int fila = filas - 5; fila <= filas - 3; ++fila)
            combo->setItemData(fila, 0, Qt::UserRole - 1);
    }
    // Redibujar siempre: si la ventana vuelve a mostrarse con el mismo tamaño, el trazador no
    // se redibuja solo y enseñaría las gráficas y el eje anteriores.
    redibujar();
}

void ventanaResults::llenarSerie(int v, int s, int d, QVector<double>& claves,
                                 QVector<double>& valores) const {
    const int n = unidades();
    const long long m = instantaneas() - 1;
    const int puntos = (m > 0 && d > 0) ? int(m / d) : 0;
    claves.resize(puntos);
    valores.resize(puntos);

    // Historia y elemento de donde sale cada valor; sin historia el valor se queda en 0.
    const std::vector<matriz>* fuente = nullptr;
    int fila = 0;
    int columna = 0;
    double factor = 1.0;
    if (s == 0) {
        if (v < 13) {
            fuente = historiaInfluente;
            fila = v;
        } else if (v < 15) {
            fuente = historiaDqoSslmInfluente;
            fila = v - 13;
        }
    } else if (s == n - 1) {
        if (v < 13) {
            fuente = historiaEfluente;
            fila = v;
        } else if (v < 15) {
            fuente = historiaDqoSslmEfluente;
            fila = v - 13;
        }
    } else if (s >= 1 && s <= n - 2) {
        // "Escurrido deshidr." es el agua escurrida que la deshidratación devuelve a cabecera,
        // la última unidad; el fango espesado que le llega (la unidad anterior) no se muestra.
        const int unidad = s == n - 2 ? n - 1 : s;
        columna = unidad;
        if (v < 13) {
            fuente = historiaEstados;
            fila = v;
        } else if (v < 15) {
            fuente = historiaDqoSslm;
            fila = v - 13;
        } else {
            // El OUR se guarda por segundo y se dibuja por hora.
            fuente = historiaOUR;
            fila = unidad;
            columna = 0;
            factor = 3600.0;
        }
    }

    const long long nTiempos =
        historiaTiempos ? static_cast<long long>(historiaTiempos->size()) : 0;
    int i = 0;
    for (; i < puntos; ++i) {
        const long long k = static_cast<long long>(i + 1) * d;
        if (k >= nTiempos)
            break;
        claves[i] = (*historiaTiempos)[static_cast<size_t>(k)] / 3600.0;
        if (fuente != nullptr) {
            const matriz* entrada = entradaHistoria(fuente, k);
            if (entrada == nullptr)
                break;
            valores[i] = elementoEntrada(*entrada, fila, columna) * factor;
        } else {
            valores[i] = 0.0;
        }
    }
    // Historias más cortas de lo esperado: se dibuja sólo lo que existe.
    if (i < puntos) {
        claves.resize(i);
        valores.resize(i);
    }
}

void ventanaResults::addGraph(int variable, int zona) {
    const int n = unidades();
    if (zona < n) {
        addGr(variable, zona);
        return;
    }
    for (int t = primeraDelGrupo(); t <= ultimaDelGrupo(); ++t)
        addGr(variable, t);
}

void ventanaResults::addGr(int variable, int zona) {
    const int n = unidades();
    if (variable < 0 || variable >= nVariables || zona < 0 || zona >= n)
        return;
    if (matrizGraficas(variable, zona) != 0)
        return;

    QVector<double> claves, valores;
    llenarSerie(variable, zona, pasoAclaradoAnadir(instantaneas() - 1), claves, valores);

    QCustomPlot* cp = ui->customPlot;
    QCPGraph* grafica = new graficaResultados(cp->xAxis, cp->yAxis);
    grafica->setData(claves, valores, std::is_sorted(claves.cbegin(), claves.cend()));
    matrizGraficas(variable, zona) = cp->graphCount();
    grafica->setName(tituloVariable(variable, zona));
    ui->statusBar->showMessage(mensajeGrafica("Añadida la gráfica ", grafica->name()), 2000);
    grafica->setLineStyle(QCPGraph::lsLine);
    grafica->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 2));

    const int azul = rand() % 245 + 10;
    const int verde = rand() % 245 + 10;
    const int rojo = rand() % 245 + 10;
    QPen pluma;
    pluma.setColor(QColor(rojo, verde, azul, 255));
    pluma.setWidthF(3);
    grafica->setPen(pluma);

    grafica->rescaleAxes(false);
    redibujar();
}

void ventanaResults::quitarGrafica(int v, int s) {
    const int p = entradaGrafica(v, s);
    if (p <= 0)
        return;
    ui->customPlot->removeGraph(p - 1);
    auto columnas = matrizGraficas.leftCols(unidades());
    for (int c = 0; c < columnas.cols(); ++c)
        for (int r = 0; r < columnas.rows(); ++r)
            if (columnas(r, c) > p)
                --columnas(r, c);
    matrizGraficas(v, s) = 0;
}

void ventanaResults::removeGraph(int variable, int zona) {
    const int n = unidades();
    QCustomPlot* cp = ui->customPlot;
    if (n > 0 && variable >= 0 && variable < nVariables) {
        if (zonaActual < n) {
            // Sólo se quita una gráfica que existe.
            if (entradaGrafica(variable, zona) > 0) {
                if (cp->graphCount() == 1) {
                    removeAllGraphs();
                } else {
                    quitarGrafica(variable, zona);
                    redibujar();
                }
            }
        } else {
            for (int t = primeraDelGrupo(); t <= ultimaDelGrupo(); ++t) {
                if (entradaGrafica(variable, t) <= 0)
                    continue;
                if (cp->graphCount() == 1) {
                    removeAllGraphs();
                    break;
                }
                quitarGrafica(variable, t);
                redibujar();
            }
        }
    }
    recheckear();
}

void ventanaResults::removeAllGraphs() {
    ui->customPlot->clearGraphs();
    matrizGraficas.setZero();
    ui->statusBar->showMessage("Eliminadas todas las gráficas", 0);
    recheckear();
    redibujar();
}

void ventanaResults::todas_zonas() {
    const int n = unidades();
    if (n <= 0)
        return;
    const int primera = primeraDelGrupo();
    const int ultima = ultimaDelGrupo();
    for (int v = 0; v < nVariables; ++v) {
        // Un grupo vacío no tiene ninguna gráfica completa.
        bool todas = ultima >= primera;
        for (int t = primera; t <= ultima && todas; ++t)
            todas = entradaGrafica(v, t) > 0;
        matrizGraficas(v, n) = todas ? 1 : 0;
    }
}

void ventanaResults::recheckear() {
    todas_zonas();
    const int n = unidades();
    for (int v = 0; v < nVariables; ++v)
        botonVariable(v)->setChecked(entradaGrafica(v, zonaActual) > 0);
    ui->radioButton_16->setEnabled(zonaActual != 0 && zonaActual != n - 1);
}

void ventanaResults::zonaCambiada(int zona) {
    if (zona < 0)
        return;
    zonaActual = zona;
    recheckear();
}

void ventanaResults::variablePulsada(int v, bool click) {
    if (unidades() <= 0) {
        // Sin resultados no hay gráficas: el botón vuelve a su estado.
        recheckear();
        return;
    }
    if (!click)
        removeGraph(v, zonaActual);
    else if (entradaGrafica(v, zonaActual) == 0)
        addGraph(v, zonaActual);
}

void ventanaResults::radioButton_clicked(bool click) {
    variablePulsada(0, click);
}
void ventanaResults::radioButton2_clicked(bool click) {
    variablePulsada(1, click);
}
void ventanaResults::radioButton3_clicked(bool click) {
    variablePulsada(2, click);
}
void ventanaResults::radioButton4_clicked(bool click) {
    variablePulsada(3, click);
}
void ventanaResults::radioButton5_clicked(bool click) {
    variablePulsada(4, click);
}
void ventanaResults::radioButton6_clicked(bool click) {
    variablePulsada(5, click);
}
void ventanaResults::radioButton7_clicked(bool click) {
    variablePulsada(6, click);
}
void ventanaResults::radioButton8_clicked(bool click) {
    variablePulsada(7, click);
}
void ventanaResults::radioButton9_clicked(bool click) {
    variablePulsada(8, click);
}
void ventanaResults::radioButton10_clicked(bool click) {
    variablePulsada(9, click);
}
void ventanaResults::radioButton11_clicked(bool click) {
    variablePulsada(10, click);
}
void ventanaResults::radioButton12_clicked(bool click) {
    variablePulsada(11, click);
}
void ventanaResults::radioButton13_clicked(bool click) {
    variablePulsada(12, click);
}
void ventanaResults::radioButton14_clicked(bool click) {
    variablePulsada(13, click);
}
void ventanaResults::radioButton15_clicked(bool click) {
    variablePulsada(14, click);
}
void ventanaResults::radioButton16_clicked(bool click) {
    variablePulsada(variableOUR, click);
}

void ventanaResults::actualizarResultados() {
    ui->statusBar->showMessage("Actualizando resultados.", 5000);

    const int n = unidades();
    QCustomPlot* cp = ui->customPlot;
    // Cada gráfica refrescada tiene los mismos puntos que tendría añadida de nuevo: con un paso
    // de aclarado mayor, un ciclo diario visto una vez cada muchas horas se dibujaría como
    // oscilaciones de varios días que no existen. Los mismos vectores sirven a todas.
    const int d = pasoAclaradoAnadir(instantaneas() - 1);
    QVector<double> claves, valores;
    for (int v = 0; v < nVariables; ++v) {
        for (int s = 0; s < n; ++s) {
            const int p = matrizGraficas(v, s);
            if (p <= 0 || p > cp->graphCount())
                continue;
            llenarSerie(v, s, d, claves, valores);
            QCPGraph* grafica = cp->graph(p - 1);
            grafica->setData(claves, valores, std::is_sorted(claves.cbegin(), claves.cend()));
            grafica->rescaleAxes(true);
        }
    }
    redibujar();

    ui->statusBar->showMessage("Resultados actualizados.", 3000);
}

QString ventanaResults::tituloVariable(int nVar, int zona) {
    static const char* const nombres[nVariables] = {
        "Ss ",  "Xs ",  "Xbh ",  "Xba ", "Xp ", "So ",  "Sno ",     "Snh ",
        "Snd ", "Xnd ", "Salk ", "Si ",  "Xi ", "DQO ", "SS/SSLM ", "OUR "};
    const int n = unidades();
    QString nombre;
    if (nVar >= 0 && nVar < nVariables)
        nombre = nombres[nVar];

    QString titulo;
    if (zona == 0)
        titulo = "Inlfuente";
    else if (zona >= 1 && zona <= n - 5)
        titulo = QString("Zona %1").arg(zona);
    else if (zona == n - 4 && zona > 0)
        titulo = "Fango espesador";
    else if (zona == n - 3 && zona > 0)
        titulo = "Clarificado espesador";
    else if (zona == n - 2 && zona > 0)
        titulo = "Escurrido deshidr.";
    else if (zona == n - 1 && zona > 0)
        titulo = "Efluente";
    return nombre + titulo;
}

void ventanaResults::selectionChanged() {
    QCustomPlot* cp = ui->customPlot;
    const auto ejeOEtiquetas = [](QCPAxis* eje) {
        return eje->selectedParts().testFlag(QCPAxis::spAxis) ||
               eje->selectedParts().testFlag(QCPAxis::spTickLabels);
    };
    const QCPAxis::SelectableParts partes = QCPAxis::spAxis | QCPAxis::spTickLabels;
    if (ejeOEtiquetas(cp->xAxis) || ejeOEtiquetas(cp->xAxis2)) {
        cp->xAxis2->setSelectedParts(partes);
        cp->xAxis->setSelectedParts(partes);
    }
    if (ejeOEtiquetas(cp->yAxis) || ejeOEtiquetas(cp->yAxis2)) {
        cp->yAxis2->setSelectedParts(partes);
        cp->yAxis->setSelectedParts(partes);
    }

    for (int i = 0; i < cp->graphCount(); ++i) {
        QCPGraph* grafica = cp->graph(i);
        QCPPlottableLegendItem* item = cp->legend->itemWithPlottable(grafica);
        if ((item != nullptr && item->selected()) || grafica->selected()) {
            if (item != nullptr)
                item->setSelected(true);
            grafica->setSelection(QCPDataSelection(grafica->data()->dataRange()));
            grafica->rescaleAxes(false);
            ui->statusBar->showMessage(mensajeGrafica("Seleccionada la gráfica ", grafica->name()),
                                       3000);
        }
    }
}

// Con el eje inferior o el izquierdo seleccionado, arrastre y zoom sólo en su dirección.
static Qt::Orientations orientacionesLibres(const QCustomPlot* cp) {
    if (cp->xAxis->selectedParts().testFlag(QCPAxis::spAxis))
        return cp->xAxis->orientation();
    if (cp->yAxis->selectedParts().testFlag(QCPAxis::spAxis))
        return cp->yAxis->orientation();
    return Qt::Horizontal | Qt::Vertical;
}

void ventanaResults::mousePress() {
    ui->customPlot->axisRect()->setRangeDrag(orientacionesLibres(ui->customPlot));
}

void ventanaResults::mouseWheel() {
    ui->customPlot->axisRect()->setRangeZoom(orientacionesLibres(ui->customPlot));
}

void ventanaResults::graphClicked(QCPAbstractPlottable* plottable) {
    if (plottable == nullptr)
        return;
    ui->statusBar->showMessage(mensajeGrafica("Seleccionada la gráfica ", plottable->name()), 1000);
}

void ventanaResults::contextMenuRequest(QPoint pos) {
    QCustomPlot* cp = ui->customPlot;
    QMenu* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);

    if (cp->legend->selectTest(pos, false) >= 0) {
        const struct {
            const char* texto;
            Qt::Alignment alineacion;
        } posiciones[] = {
            {"Mover arriba izquierda", Qt::AlignTop | Qt::AlignLeft},
            {"Move arriba centrado", Qt::AlignTop | Qt::AlignHCenter},
            {"Mover arriba derecha", Qt::AlignTop | Qt::AlignRight},
            {"Mover abajo izquierda", Qt::AlignBottom | Qt::AlignLeft},
            {"Mover abajo centrado", Qt::AlignBottom | Qt::AlignHCenter},
            {"Mover abajo derecha", Qt::AlignBottom | Qt::AlignRight},
        };
        for (const auto& p : posiciones)
            menu->addAction(p.texto, this, &ventanaResults::moveLegend)
                ->setData(static_cast<int>(p.alineacion));
    } else {
        menu->addAction("Eliminar todas los gráficas", this, &ventanaResults::removeAllGraphs);
    }
    menu->popup(cp->mapToGlobal(pos));
}

void ventanaResults::moveLegend() {
    QAction* accion = qobject_cast<QAction*>(sender());
    if (accion == nullptr)
        return;
    bool ok = false;
    const int alineacion = accion->data().toInt(&ok);
    if (!ok)
        return;
    QCustomPlot* cp = ui->customPlot;
    cp->axisRect()->insetLayout()->setInsetAlignment(0, static_cast<Qt::Alignment>(alineacion));
    redibujar();
}

void ventanaResults::redibujar() {
    // Un redibujado completo de muchas gráficas cuesta decenas de milisegundos: se pide a la
    // cola de eventos, y todas las peticiones de una misma acción del usuario se atienden con
    // un solo redibujado, con el estado final de las gráficas.
    ui->customPlot->replot(QCustomPlot::rpQueuedReplot);
}

void ventanaResults::logoLinkPulsado() {
    QDesktopServices::openUrl(QUrl(direccionFabricante));
}

void ventanaResults::on_pushButton_clicked() {
    emit ventanaEsquemaSignal();
}

void ventanaResults::on_pushButton_seguirSimulando_clicked() {
    emit seguirSimulandoR1();
}

void ventanaResults::on_pushButton_ModParReac_clicked() {
    close();
}

void ventanaResults::closeEvent(QCloseEvent* event) {
    // Sólo se oculta: la ventana vive hasta que termina el programa.
    event->accept();
}
