/*
 * Shows one stored simulation snapshot on the plant scheme. The slider picks the snapshot index
 * and sixteen radio buttons pick the variable; textoSolucion then writes that value into each zone
 * label, fills the influent and effluent labels, and passes flows to zones and links. No results
 * are copied: asignarResultadosEsquema keeps pointers to the histories, and guardarElementos
 * copies only the lists of zone and link pointers. Slider moves, variable changes and new elements
 * or link distributions all end in textoSolucion, which first asks instanteValido whether snapshot
 * indiceTiempo exists with the shapes it reads, so nothing is drawn before pointers are assigned.
 */
#include "ventanaresultsesquema2.h"
#include "ui_ventanaresultsesquema2.h"

#include "dibujoEsquema.h"
#include "direccionFabricante.h"
#include "enlace.h"
#include "nombreVariable.h"
#include "zona.h"

#include <QBrush>
#include <QDesktopServices>
#include <QPixmap>
#include <QRadioButton>
#include <QTransform>
#include <QUrl>

namespace {

// Fixed notation with three decimals, so 2.5 prints as "2.500" in every label.
QString numero(double x) {
    return QString::number(x, 'f', 3);
}

// La matriz tiene al menos esas filas y columnas.
bool cabe(const matriz& m, Eigen::Index filas, Eigen::Index columnas) {
    // Only a lower bound: larger matrices pass, and callers read just the leading rows and
    // columns.
    return m.rows() >= filas && m.cols() >= columnas;
}

// One call rejects both a null history and an index past its end, so instanteValido can chain the
// checks for every history.
template <class T> bool tieneEntrada(const std::vector<T>* historia, size_t k) {
    return historia && k < historia->size();
}

// Etiqueta del influente o del efluente: caudal, los 13 componentes, DQO y sólidos.
QString textoCorriente(const QString& titulo, double caudal, const matriz& componentes,
                       const matriz& dqoSslm) {
    // The flow is multiplied by segundosDia before formatting so it matches the m3/día unit
    // written after it.
    QString texto = titulo + numeroCaudalEsquema(caudal * segundosDia) + " m3/día\n";
    // Reads rows 0 to 12 of column 0; instanteValido has checked both stream matrices have at
    // least 13 rows.
    for (int v = 0; v < 13; ++v)
        texto += nombreVariable(v) + " " + numero(componentes(v, 0)) + " g/m3\n";
    // Row 0 of dqoSslm is labelled with variable name 13 and row 1 as solids, the same order
    // textoSolucion uses for zone variables 13 and 14.
    texto += nombreVariable(13) + " " + numero(dqoSslm(0, 0)) + " g/m3\n";
    texto += "SS     " + numero(dqoSslm(1, 0)) + " g/m3\n";
    return texto;
}

} // namespace

ventanaresultsesquema2::ventanaresultsesquema2(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::ventanaresultsesquema2) {
    ui->setupUi(this);
    setWindowTitle("Resultados simulacion ASM1: Esquema");
    // Antes de conectar el combo: la vista sigue a escala 1 hasta que el usuario elija un zoom.
    ui->comboBox->setCurrentIndex(2);

    // The scene has the window as Qt parent, so it is destroyed with the window and getEscena
    // hands out a pointer it does not own.
    escenaEsquema = new QGraphicsScene(this);
    escenaEsquema->setBackgroundBrush(
        QBrush(QPixmap(":/new/imagenes/resources/logoKorimSredTrans4.png")));
    ui->graphicsView2->setDragMode(QGraphicsView::ScrollHandDrag);
    ui->graphicsView2->setScene(escenaEsquema);

    // String-based connections are resolved at run time, so a mismatched slot signature only fails
    // when connecting, not at compile time.
    connect(ui->horizontalSlider, SIGNAL(valueChanged(int)), this, SLOT(tiempoCambiado(int)));
    connect(ui->comboBox, SIGNAL(currentIndexChanged(QString)), this, SLOT(zoomChanged(QString)));
    connect(ui->logo, SIGNAL(linkActivated(QString)), this, SLOT(logoLinkPulsado(QString)));
    connect(ui->radioButton, SIGNAL(clicked(bool)), this, SLOT(radioButton_clicked(bool)));
    connect(ui->radioButton_2, SIGNAL(clicked(bool)), this, SLOT(radioButton2_clicked(bool)));
    connect(ui->radioButton_3, SIGNAL(clicked(bool)), this, SLOT(radioButton3_clicked(bool)));
    connect(ui->radioButton_4, SIGNAL(clicked(bool)), this, SLOT(radioButton4_clicked(bool)));
    connect(ui->radioButton_5, SIGNAL(clicked(bool)), this, SLOT(radioButton5_clicked(bool)));
    connect(ui->radioButton_6, SIGNAL(clicked(bool)), this, SLOT(radioButton6_clicked(bool)));
    connect(ui->radioButton_7, SIGNAL(clicked(bool)), this, SLOT(radioButton7_clicked(bool)));
    connect(ui->radioButton_8, SIGNAL(clicked(bool)), this, SLOT(radioButton8_clicked(bool)));
    connect(ui->radioButton_9, SIGNAL(clicked(bool)), this, SLOT(radioButton9_clicked(bool)));
    connect(ui->radioButton_10, SIGNAL(clicked(bool)), this, SLOT(radioButton10_clicked(bool)));
    connect(ui->radioButton_11, SIGNAL(clicked(bool)), this, SLOT(radioButton11_clicked(bool)));
    connect(ui->radioButton_12, SIGNAL(clicked(bool)), this, SLOT(radioButton12_clicked(bool)));
    connect(ui->radioButton_13, SIGNAL(clicked(bool)), this, SLOT(radioButton13_clicked(bool)));
    connect(ui->radioButton_14, SIGNAL(clicked(bool)), this, SLOT(radioButton14_clicked(bool)));
    connect(ui->radioButton_15, SIGNAL(clicked(bool)), this, SLOT(radioButton15_clicked(bool)));
    connect(ui->radioButton_16, SIGNAL(clicked(bool)), this, SLOT(radioButton16_clicked(bool)));

    // Starts on variable 6, the seventh button; with no histories yet, recheckear only checks that
    // button and no labels are written.
    variableSeleccionada = 6;
    recheckear();
    indiceTiempo = 0;
}

ventanaresultsesquema2::~ventanaresultsesquema2() {
    delete ui;
}

QGraphicsScene* ventanaresultsesquema2::getEscena() {
    return escenaEsquema;
}

// Stores every history pointer as given; the window reads through them on each redraw, so they
// must outlive it or be reassigned.
void ventanaresultsesquema2::asignarResultadosEsquema(
    const std::vector<int>* historiaTiempos, const std::vector<matriz>* historiaEstados,
    const std::vector<matriz>* historiaOUR, const std::vector<matriz>* historiaEfluente,
    const std::vector<matriz>* historiaDqoSslmEfluente, const std::vector<matriz>* historiaDqoSslm,
    const std::vector<matriz>* historiaInfluente,
    const std::vector<matriz>* historiaDqoSslmInfluente, const bool* recPrinc,
    const bool* retFangos, const std::vector<double>* historiaCaudalInfluente,
    const QList<zona*>* listaZonasEsquema, const QList<enlace*>* listaEnlacesEsquema,
    QGraphicsTextItem* etiquetaInfluenteEsquema, QGraphicsTextItem* etiquetaEfluenteEsquema,
    const std::vector<matriz>* historiaCaudales, const matriz* vol,
    const std::vector<double>* historiaQrec, const std::vector<matriz>* historiaFraccionSalida,
    const std::vector<matriz>* historiaFraccCaudalFangos, const std::vector<double>* historiaQpurg,
    const std::vector<matriz>* historiaSequedad) {
    this->historiaTiempos = historiaTiempos;
    this->historiaEstados = historiaEstados;
    this->historiaOUR = historiaOUR;
    this->historiaEfluente = historiaEfluente;
    this->historiaDqoSslmEfluente = historiaDqoSslmEfluente;
    this->historiaDqoSslm = historiaDqoSslm;
    this->historiaInfluente = historiaInfluente;
    this->historiaDqoSslmInfluente = historiaDqoSslmInfluente;
    this->recPrinc = recPrinc;
    this->retFangos = retFangos;
    this->historiaCaudalInfluente = historiaCaudalInfluente;
    this->historiaCaudales = historiaCaudales;
    this->vol = vol;
    this->historiaQrec = historiaQrec;
    this->historiaFraccionSalida = historiaFraccionSalida;
    this->historiaFraccCaudalFangos = historiaFraccCaudalFangos;
    this->historiaQpurg = historiaQpurg;
    this->historiaSequedad = historiaSequedad;
    guardarElementos(listaZonasEsquema, listaEnlacesEsquema, etiquetaInfluenteEsquema,
                     etiquetaEfluenteEsquema);

    // With no snapshots the slider keeps its old range and no labels are touched.
    const int cuenta = numeroInstantes();
    if (cuenta == 0)
        return;
    // Tras un reinicio con la ventana oculta, la instantánea elegida puede no existir en la
    // ejecución nueva: bajar el máximo de la barra la trae a su rango (tiempoCambiado) antes de
    // leer nada, y si la barra no se movió se lleva aquí a la última.
    const bool fueraDeRango = indiceTiempo > cuenta - 1;
    ui->horizontalSlider->setMaximum(cuenta - 1);

    // The first assignment with data jumps to the newest snapshot, e.g. 25 snapshots give slider
    // maximum 24 and indiceTiempo 24.
    if (primeraVez) {
        indiceTiempo = cuenta - 1;
        ui->label_17->setText(textoTiempo(cuenta - 1));
        irAInstante(cuenta - 1);
        primeraVez = false;
    } else if (fueraDeRango) {
        indiceTiempo = cuenta - 1;
        ui->label_17->setText(textoTiempo(cuenta - 1));
        irAInstante(cuenta - 1);
    } else {
        // Tras un reinicio con la ventana oculta la misma instantánea puede ser de otro tiempo
        // (la ejecución nueva puede tener otro paso): el rótulo se escribe de nuevo.
        ui->label_17->setText(textoTiempo(indiceTiempo));
        // Index still in range: only the labels and flows are redrawn for the same snapshot.
        textoSolucion(variableSeleccionada);
    }
}

void ventanaresultsesquema2::asignarElementosEsquema(const QList<zona*>* listaZonasEsquema,
                                                     const QList<enlace*>* listaEnlacesEsquema,
                                                     QGraphicsTextItem* etiquetaInfluenteEsquema,
                                                     QGraphicsTextItem* etiquetaEfluenteEsquema) {
    guardarElementos(listaZonasEsquema, listaEnlacesEsquema, etiquetaInfluenteEsquema,
                     etiquetaEfluenteEsquema);
    // Before the first results assignment there is nothing valid to draw, so the new elements are
    // only stored.
    if (!primeraVez)
        textoSolucion(variableSeleccionada);
}

void ventanaresultsesquema2::guardarElementos(const QList<zona*>* listaZonasEsquema,
                                              const QList<enlace*>* listaEnlacesEsquema,
                                              QGraphicsTextItem* etiquetaInfluenteEsquema,
                                              QGraphicsTextItem* etiquetaEfluenteEsquema) {
    // A null list becomes an empty one so the loops in textoSolucion and instanteValido simply see
    // no zones or links.
    this->listaZonasEsquema = listaZonasEsquema ? *listaZonasEsquema : QList<zona*>();
    this->listaEnlacesEsquema = listaEnlacesEsquema ? *listaEnlacesEsquema : QList<enlace*>();
    this->etiquetaInfluenteEsquema = etiquetaInfluenteEsquema;
    this->etiquetaEfluenteEsquema = etiquetaEfluenteEsquema;
}

void ventanaresultsesquema2::asignarRepartoEnlaces(
    const std::vector<int>* historiaInicioReparto,
    const std::vector<matriz>* historiaRepartoEnlaces) {
    this->historiaInicioReparto = historiaInicioReparto;
    this->historiaRepartoEnlaces = historiaRepartoEnlaces;
    // Redraws at once; textoSolucion returns early when the current snapshot is not complete.
    textoSolucion(variableSeleccionada);
}

void ventanaresultsesquema2::reiniciarEsquema() {
    indiceTiempo = 0;
    // The label is only rewritten when snapshot 0 exists.
    if (numeroInstantes() > 0)
        ui->label_17->setText(textoTiempo(0));
    // The slider emits valueChanged only if its value changes, so if it is already at 0 no redraw
    // happens here.
    ui->horizontalSlider->setValue(0);
}

int ventanaresultsesquema2::numeroInstantes() const {
    return historiaTiempos ? static_cast<int>(historiaTiempos->size()) : 0;
}

QString ventanaresultsesquema2::textoTiempo(int i) const {
    if (i < 0 || i >= numeroInstantes())
        return QString();
    // Stored times are in seconds and divided as integers, so 5400 s shows as "1 (h)";
    // out-of-range indices give an empty label.
    return QString("%1 (h)").arg((*historiaTiempos)[static_cast<size_t>(i)] / 3600);
}

void ventanaresultsesquema2::irAInstante(int i) {
    // Setting an unchanged value emits no signal, so this branch calls the slot directly to make
    // sure the snapshot is redrawn once.
    if (ui->horizontalSlider->value() == i)
        tiempoCambiado(i);
    else
        ui->horizontalSlider->setValue(i);
}

void ventanaresultsesquema2::tiempoCambiado(int tiempol) {
    ui->label_17->setText(textoTiempo(tiempol));
    indiceTiempo = tiempol;
    textoSolucion(variableSeleccionada);
}

// Every pointer and every history entry k is checked before textoSolucion indexes into them.
bool ventanaresultsesquema2::instanteValido() const {
    if (indiceTiempo < 0 || !vol || !recPrinc || !retFangos)
        return false;
    const size_t k = static_cast<size_t>(indiceTiempo);
    if (!tieneEntrada(historiaTiempos, k) || !tieneEntrada(historiaEstados, k) ||
        !tieneEntrada(historiaOUR, k) || !tieneEntrada(historiaEfluente, k) ||
        !tieneEntrada(historiaDqoSslmEfluente, k) || !tieneEntrada(historiaDqoSslm, k) ||
        !tieneEntrada(historiaInfluente, k) || !tieneEntrada(historiaDqoSslmInfluente, k) ||
        !tieneEntrada(historiaCaudalInfluente, k) || !tieneEntrada(historiaCaudales, k) ||
        !tieneEntrada(historiaQrec, k) || !tieneEntrada(historiaQpurg, k) ||
        !tieneEntrada(historiaFraccionSalida, k) || !tieneEntrada(historiaFraccCaudalFangos, k) ||
        !tieneEntrada(historiaSequedad, k))
        return false;
    const Eigen::Index n = vol->rows();
    // n is the row count of vol and the column count expected in the state matrix; at least 5 rows
    // are needed because textoSolucion reads caudal row n-4 and sequedad rows n-3 and n-1, and
    // zones may not outnumber n-1 columns.
    return n >= 5 && listaZonasEsquema.size() <= n - 1 && (*historiaEstados)[k].rows() == 13 &&
           (*historiaEstados)[k].cols() == n && cabe((*historiaDqoSslm)[k], 2, n) &&
           cabe((*historiaOUR)[k], n, 1) && cabe((*historiaSequedad)[k], n, 1) &&
           cabe((*historiaCaudales)[k], n, 1) && cabe((*historiaFraccionSalida)[k], n, 1) &&
           cabe((*historiaInfluente)[k], 13, 1) && cabe((*historiaDqoSslmInfluente)[k], 2, 1) &&
           cabe((*historiaEfluente)[k], 13, 1) && cabe((*historiaDqoSslmEfluente)[k], 2, 1);
}

void ventanaresultsesquema2::textoSolucion(int nVar) {
    if (!instanteValido())
        return;
    const size_t k = static_cast<size_t>(indiceTiempo);
    const int n = static_cast<int>(vol->rows());

    if (etiquetaInfluenteEsquema)
        etiquetaInfluenteEsquema->setPlainText(
            textoCorriente("Influente: ", (*historiaCaudalInfluente)[k], (*historiaInfluente)[k],
                           (*historiaDqoSslmInfluente)[k]));
    if (etiquetaEfluenteEsquema) {
        // Effluent flow is row n-4 of the flow vector minus the recirculation when recPrinc is
        // set, e.g. 0.5 - 0.2 = 0.3 before the daily scaling.
        const double retorno = *recPrinc ? (*historiaQrec)[k] : 0;
        etiquetaEfluenteEsquema->setPlainText(
            textoCorriente("Efluente: ", (*historiaCaudales)[k](n - 4, 0) - retorno,
                           (*historiaEfluente)[k], (*historiaDqoSslmEfluente)[k]));
    }

    const matriz& estados = (*historiaEstados)[k];
    const matriz& sequedad = (*historiaSequedad)[k];
    const int columnas = static_cast<int>(estados.cols());
    // A variable outside 0..15 leaves zone labels unchanged but flows and links are still updated
    // below.
    if (nVar >= 0 && nVar <= 15) {
        for (int i = 0; i < listaZonasEsquema.size(); ++i) {
            zona* z = listaZonasEsquema[i];
            // Type 1 zones show the selected variable, types 4 and 5 show sludge dryness, other
            // types keep their text.
            switch (z->getTipo()) {
            case 1: {
                double valor;
                QString unidad = "\ng/m3";
                if (nVar <= 12) {
                    // Zone i is column i of the state matrix; rows 0 to 12 are the 13 components.
                    valor = estados(nVar, i);
                } else if (nVar <= 14) {
                    // Variables 13 and 14 map to rows 0 and 1 of the COD and solids matrix.
                    valor = (*historiaDqoSslm)[k](nVar - 13, i);
                } else {
                    // OUR is multiplied by 3600 so the value matches the per-hour unit in the
                    // label.
                    valor = (*historiaOUR)[k](i, 0) * 3600;
                    unidad = "\ng/m3h";
                }
                z->setTexto(QString("Zona %1\n").arg(i) + tituloVariable(nVar) + "\n" +
                            numero(valor) + unidad);
                break;
            }
            case 4:
                // Dryness is read relative to the column count: with n = 8 the thickener uses row
                // 5 and the dewatering unit row 7.
                z->setTexto("Sequedad de la purga del espesador:\n" +
                            numero(sequedad(columnas - 3, 0)) + " %");
                break;
            case 5:
                z->setTexto("Sequedad de la purga del deshidratador:\n" +
                            numero(sequedad(columnas - 1, 0)) + " %");
                break;
            default:
                break;
            }
        }
    }

    // With retFangos the last three zones get no outflow fraction or flow; fewer than three zones
    // make m negative and the loop is skipped.
    const int m = *retFangos ? listaZonasEsquema.size() - 3 : listaZonasEsquema.size();
    for (int i = 0; i < m; ++i) {
        listaZonasEsquema[i]->setFraccionSalida((*historiaFraccionSalida)[k](i, 0));
        listaZonasEsquema[i]->setCaudal((*historiaCaudales)[k](i, 0));
    }

    // Los enlaces se quedan con copias de los valores: las entradas de las historias se mueven
    // cuando una ejecución continuada añade instantáneas y desaparecen con un reinicio.
    const matriz* reparto =
        historiaInicioReparto && historiaRepartoEnlaces
            ? repartoEnlacesEn(*historiaInicioReparto, *historiaRepartoEnlaces, k)
            : nullptr;
    // Each link receives the four entries of snapshot k and the distribution for k, which is null
    // when either distribution history is unassigned.
    for (enlace* e : qAsConst(listaEnlacesEsquema)) {
        e->setDatosCaudal(&(*historiaCaudales)[k], &(*historiaQrec)[k], &(*historiaQpurg)[k],
                          &(*historiaFraccCaudalFangos)[k]);
        e->setRepartoInstante(reparto);
    }

    // A null rectangle asks the scene to repaint everything, so all updated labels and links
    // appear together.
    escenaEsquema->update(QRectF());
}

// Unchecking is ignored; the stored variable is reused by later slider moves and reassignments.
void ventanaresultsesquema2::elegirVariable(int variable, bool click) {
    if (!click)
        return;
    variableSeleccionada = variable;
    textoSolucion(variable);
    recheckear();
}

// Button radioButton_N selects variable N-1, so the sixteen buttons cover variables 0 to 15.
void ventanaresultsesquema2::radioButton_clicked(bool click) {
    elegirVariable(0, click);
}
void ventanaresultsesquema2::radioButton2_clicked(bool click) {
    elegirVariable(1, click);
}
void ventanaresultsesquema2::radioButton3_clicked(bool click) {
    elegirVariable(2, click);
}
void ventanaresultsesquema2::radioButton4_clicked(bool click) {
    elegirVariable(3, click);
}
void ventanaresultsesquema2::radioButton5_clicked(bool click) {
    elegirVariable(4, click);
}
void ventanaresultsesquema2::radioButton6_clicked(bool click) {
    elegirVariable(5, click);
}
void ventanaresultsesquema2::radioButton7_clicked(bool click) {
    elegirVariable(6, click);
}
void ventanaresultsesquema2::radioButton8_clicked(bool click) {
    elegirVariable(7, click);
}
void ventanaresultsesquema2::radioButton9_clicked(bool click) {
    elegirVariable(8, click);
}
void ventanaresultsesquema2::radioButton10_clicked(bool click) {
    elegirVariable(9, click);
}
void ventanaresultsesquema2::radioButton11_clicked(bool click) {
    elegirVariable(10, click);
}
void ventanaresultsesquema2::radioButton12_clicked(bool click) {
    elegirVariable(11, click);
}
void ventanaresultsesquema2::radioButton13_clicked(bool click) {
    elegirVariable(12, click);
}
void ventanaresultsesquema2::radioButton14_clicked(bool click) {
    elegirVariable(13, click);
}
void ventanaresultsesquema2::radioButton15_clicked(bool click) {
    elegirVariable(14, click);
}
void ventanaresultsesquema2::radioButton16_clicked(bool click) {
    elegirVariable(15, click);
}

QString ventanaresultsesquema2::tituloVariable(int nVar) {
    return nombreVariable(nVar);
}

void ventanaresultsesquema2::recheckear() {
    // Fixed order matching the variable index, so variableSeleccionada checks exactly one button.
    QRadioButton* const botones[16] = {
        ui->radioButton,    ui->radioButton_2,  ui->radioButton_3,  ui->radioButton_4,
        ui->radioButton_5,  ui->radioButton_6,  ui->radioButton_7,  ui->radioButton_8,
        ui->radioButton_9,  ui->radioButton_10, ui->radioButton_11, ui->radioButton_12,
        ui->radioButton_13, ui->radioButton_14, ui->radioButton_15, ui->radioButton_16};
    for (int j = 0; j < 16; ++j)
        botones[j]->setChecked(j == variableSeleccionada);
}

// "150%" is cut before the sign and gives scale 1.5; text without a percent sign is parsed whole.
void ventanaresultsesquema2::zoomChanged(QString scale) {
    const int fin = scale.indexOf('%');
    const double s = (fin < 0 ? scale : scale.left(fin)).toDouble() / 100;
    const QTransform actual = ui->graphicsView2->transform();
    // The current translation is kept and reapplied, but any earlier scale is discarded so zoom
    // levels do not multiply.
    const qreal dx = actual.dx(), dy = actual.dy();
    ui->graphicsView2->resetTransform();
    ui->graphicsView2->translate(dx, dy);
    ui->graphicsView2->scale(s, s);
}

void ventanaresultsesquema2::logoLinkPulsado(QString) {
    // The link text is ignored; the fixed address is parsed in tolerant mode and opened with the
    // system handler.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(direccionFabricante), QUrl::TolerantMode));
}
