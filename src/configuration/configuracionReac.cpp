// Ventana de configuración: construcción, carga del modelo en las tablas, aceptar, cancelar y
// cerrar, zoom, clics en las cabeceras y ayuda. El esquema, las ediciones de estructura y las de
// valores están en sus propias fuentes.
#include "configuracionReac.h"
#include "ui_configuracionReac.h"
#include "configuracionReacComun.h"

#include "ayudaWindow.h"
#include "enlace.h"
#include "zona.h"
#include "validadorCampo.h"

#include <QBrush>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTransform>
#include <cmath>

using namespace apoyoConfiguracion;

namespace {

// La hoja de estilo se pone con la caja ya en su celda: puesta antes, el estilo se calcula dos
// veces y rehacer las tablas de una planta grande tarda el doble.
void ponerCaja(QTableWidget* tabla, int fila, int columna, QLineEdit* caja) {
    tabla->setCellWidget(fila, columna, caja);
    caja->setStyleSheet(estiloNormal);
}

} // namespace

// Builds the fixed parts of the window once. Tables, boxes and combos are rebuilt on every
// cargarConfiguracion call, so only the form's own widgets are connected here.
configuracionReac::configuracionReac(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::configuracionReac) {
    ui->setupUi(this);
    setWindowTitle("Configuración EDAR");

    // This is set before the zoom slot is connected further down, so choosing the third entry at
    // start-up does not run zoomChanged and the view keeps its initial transform.
    ui->comboBox->setCurrentIndex(2);

    // The scene is a child of the window and is deleted with it. The logo pixmap is used as its
    // background brush, so it is drawn behind every item of the scheme.
    escena = new QGraphicsScene(this);
    escena->setBackgroundBrush(QBrush(QPixmap(":/new/imagenes/resources/logoKorimSredTrans4.png")));
    ui->graphicsView->setScene(escena);

    connect(ui->RecPrinccheckBox, SIGNAL(clicked(bool)), this, SLOT(recPrinc_activacion(bool)));
    connect(ui->retFangoscheckBox, SIGNAL(clicked(bool)), this, SLOT(retFangos_activacion(bool)));
    // setChecked does not emit clicked, so retFangos_activacion is not run by this call; only a
    // user click reaches the slot.
    ui->retFangoscheckBox->setChecked(true);
    // The slot receives the entry's text, for example "150%", and zoomChanged parses the number in
    // front of the percent sign.
    connect(ui->comboBox, SIGNAL(currentIndexChanged(QString)), this, SLOT(zoomChanged(QString)));
    ui->graphicsView->setDragMode(QGraphicsView::ScrollHandDrag);

    // Conexiones de los elementos fijos del formulario: se hacen una sola vez.
    connect(ui->lineaTable->verticalHeader(), SIGNAL(sectionClicked(int)), this,
            SLOT(lineasSectionClicked(int)));
    connect(ui->zonaTable->verticalHeader(), SIGNAL(sectionClicked(int)), this,
            SLOT(zonaslotSectionClicked(int)));
    connect(ui->enlacesTable->verticalHeader(), SIGNAL(sectionClicked(int)), this,
            SLOT(enlacesSectionClicked(int)));
    connect(ui->rhoFangos_newBox, SIGNAL(textChanged(QString)), this,
            SLOT(rhoFangos_lineedit_textChanged(QString)));
    connect(ui->tsdq_newBox, SIGNAL(textChanged(QString)), this,
            SLOT(tsdq_lineedit_textChanged(QString)));
    connect(ui->fraccEsp_newBox, SIGNAL(textChanged(QString)), this,
            SLOT(fraccEsp_lineedit_textChanged(QString)));
    connect(ui->rendEsp_newBox, SIGNAL(textChanged(QString)), this,
            SLOT(rendEsp_lineedit_textChanged(QString)));
    connect(ui->fraccDesh_newBox, SIGNAL(textChanged(QString)), this,
            SLOT(fraccDesh_lineedit_textChanged(QString)));
    connect(ui->rendDesh_newBox, SIGNAL(textChanged(QString)), this,
            SLOT(rendDesh_lineedit_textChanged(QString)));
    for (QLineEdit* caja : {ui->rhoFangos_newBox, ui->tsdq_newBox, ui->fraccEsp_newBox,
                            ui->rendEsp_newBox, ui->fraccDesh_newBox, ui->rendDesh_newBox}) {
        // Each validator is parented to its box and dies with it. The event filter makes a focus
        // change or Enter commit the text through fijarValorCampo.
        caja->setValidator(validadorNumerico(caja, 0, 1e10, 7));
        caja->installEventFilter(this);
    }

    // A line fraction at or below this is shown as 0, both in the line table and in the value
    // camposNumericos compares against.
    epsilon = 1e-7;
    tamZona = 70;
    pasoX = 255;
    pasoY = 245;
    largoFlechaSalida = 20;
    separacionFangos = 35;
    tamEspecial = 45;
    largoFlechaEntrada = 50;
    nUnidadesFangos = 3;
    // The number of sludge-line links kept as the last rows of tablaEnlaces. llenarTablaEnlaces
    // subtracts it so that these rows never appear in the link table.
    nEnlacesFijos = 3;
    aceptado = false;
    errorFracciones = false;
    errorRendig = false;
    enlLargosLinea = vectorEntero::Zero(1);
    // llenarTablaZonas reselects this row. With only one zone, row 1 is out of range and
    // zonaslotSectionClicked selects the last row, row 0.
    zonaSeleccionada = 1;
    // This is the single, blank vertical header label of the recirculation table's only row.
    filasRecPrinc << "";
}

configuracionReac::~configuracionReac() {
    borrarElementosNoEntregados();
    delete ui;
}

// Seven pointers are not required here: primeraZonaLinea, tipoUnidad, nEnlaces,
// nEnlacesDecantador, enlacesDecantador, factorParticulados and sequedadInicial. Code that uses
// them checks each one, as closeEvent does for the first two.
bool configuracionReac::modeloCargado() const {
    return p.nLineas && p.nzonasLinea && p.fclinea && p.nUnidades && p.vol && p.csg && p.tipoCsg &&
           p.tablaEnlaces && p.fraccionSalida && p.qrec && p.qpurg && p.rendig && p.caudales &&
           p.terminoCaudales && p.matrizCaudales && p.qtrat && p.caudalEfluente &&
           p.fraccCaudalFangos && p.rhoFangos && p.tsdq && p.rendFangos && p.recPrinc &&
           p.retFangos;
}

// ---------------------------------------------------------------------------------------------
// Carga

void configuracionReac::cargarConfiguracion(
    int* nLineas, matriz* nzonasLinea, matriz* fclinea, int* nUnidades, matriz* primeraZonaLinea,
    vectorEntero* tipoUnidad, matriz* vol, matriz* csg, vectorEntero* tipoCsg, int* nEnlaces,
    matriz* tablaEnlaces, matriz* fraccionSalida, int* nEnlacesDecantador,
    matriz* enlacesDecantador, double* qrec, double* qpurg, double* rendig,
    int nTiemposGuardadosModelo, matriz* caudales, matriz* terminoCaudales, matriz* matrizCaudales,
    double* qtrat, double* caudalEfluente, matriz* fraccCaudalFangos, matriz* factorParticulados,
    double* rhoFangos, double* tsdq, matriz* rendFangos, matriz* sequedadInicial, bool* recPrinc,
    bool* retFangos) {
    // The window does not own these pointers. Every later edit writes straight into the caller's
    // model through them, which is why a copy is needed for cancelling.
    p = punterosModelo{nLineas,
                       nzonasLinea,
                       fclinea,
                       nUnidades,
                       primeraZonaLinea,
                       tipoUnidad,
                       vol,
                       csg,
                       tipoCsg,
                       nEnlaces,
                       tablaEnlaces,
                       fraccionSalida,
                       nEnlacesDecantador,
                       enlacesDecantador,
                       qrec,
                       qpurg,
                       rendig,
                       caudales,
                       terminoCaudales,
                       matrizCaudales,
                       qtrat,
                       caudalEfluente,
                       fraccCaudalFangos,
                       factorParticulados,
                       rhoFangos,
                       tsdq,
                       rendFangos,
                       sequedadInicial,
                       recPrinc,
                       retFangos};
    // A nonzero count locks the structure. The add and remove buttons, the link combos and the
    // recirculation checkboxes are disabled while the simulation has stored times.
    nTiemposGuardados = nTiemposGuardadosModelo;

    // The copy is taken on every load, before the loaded check. Cancelling therefore returns the
    // model to its state at the latest load, not at the first opening.
    guardarCopiaModelo();

    // If a required pointer is null, the tables keep whatever they showed before, and aceptado and
    // the error flags are not reset.
    if (!modeloCargado())
        return;

    // This runs before any table is filled, so the boxes show the model as it stands after the
    // balance.
    balanceCaudalesConfiguracion();

    prepararCabeceras(ui->lineaTable, {"Fracción caudal a línea", "Número de zonas línea"}, {135});
    limpiarTablaLineas();
    llenarTablaLineas();

    prepararCabeceras(ui->zonaTable, {"Volumen (m3)", "Valor", "Fijar So/kla", "Línea"},
                      {85, 76, 76, 38});
    // The zone table must be filled before the link table. limpiarTablaZonas empties and
    // llenarTablaZonas refills textosOrigen and textosDestino, which the link combos take as their
    // entries.
    limpiarTablaZonas();
    llenarTablaZonas();

    prepararCabeceras(ui->enlacesTable, {"Z. Origen", "Z. Destino", "Fracción caudal"},
                      {82, 82, 80});
    limpiarTablaEnlaces();
    llenarTablaEnlaces();

    // setChecked emits no clicked signal, so the table's enabled state is set by hand to match the
    // flag.
    ui->RecPrinccheckBox->setChecked(*p.recPrinc);
    ui->recPrincTable->setEnabled(*p.recPrinc);
    ui->retFangoscheckBox->setChecked(*p.retFangos);

    llenarTablaRecirculacion();
    llenarCajasFangos();

    ui->RecPrinccheckBox->setEnabled(nTiemposGuardados == 0);
    // The sludge-return option also needs the main recirculation switched on; with it off, the box
    // stays disabled even when nothing is stored.
    ui->retFangoscheckBox->setEnabled(nTiemposGuardados == 0 && *p.recPrinc);

    // The boxes now show model values, so no red field or pending error from a previous opening
    // can remain.
    aceptado = false;
    errorFracciones = false;
    errorRendig = false;

    actualizarEtiquetasEsquema();
}

// A null pointer leaves its copy field untouched. restaurarCopia skips the same null pointers, so
// such a field is never written back.
void configuracionReac::guardarCopiaModelo() {
    // Copia de todo lo que la ventana puede tocar (las matrices, enteras).
    auto copiar = [](auto* puntero, auto& destino) {
        if (puntero)
            destino = *puntero;
    };
    copiar(p.nLineas, copia.nLineas);
    copiar(p.nzonasLinea, copia.nzonasLinea);
    copiar(p.fclinea, copia.fclinea);
    copiar(p.nUnidades, copia.nUnidades);
    copiar(p.primeraZonaLinea, copia.primeraZonaLinea);
    copiar(p.tipoUnidad, copia.tipoUnidad);
    copiar(p.vol, copia.vol);
    copiar(p.csg, copia.csg);
    copiar(p.tipoCsg, copia.tipoCsg);
    copiar(p.nEnlaces, copia.nEnlaces);
    copiar(p.tablaEnlaces, copia.tablaEnlaces);
    copiar(p.fraccionSalida, copia.fraccionSalida);
    copiar(p.nEnlacesDecantador, copia.nEnlacesDecantador);
    copiar(p.enlacesDecantador, copia.enlacesDecantador);
    copiar(p.qrec, copia.qrec);
    copiar(p.qpurg, copia.qpurg);
    copiar(p.rendig, copia.rendig);
    copiar(p.caudales, copia.caudales);
    copiar(p.terminoCaudales, copia.terminoCaudales);
    copiar(p.matrizCaudales, copia.matrizCaudales);
    copiar(p.qtrat, copia.qtrat);
    copiar(p.caudalEfluente, copia.caudalEfluente);
    copiar(p.fraccCaudalFangos, copia.fraccCaudalFangos);
    copiar(p.factorParticulados, copia.factorParticulados);
    copiar(p.rhoFangos, copia.rhoFangos);
    copiar(p.tsdq, copia.tsdq);
    copiar(p.rendFangos, copia.rendFangos);
    copiar(p.sequedadInicial, copia.sequedadInicial);
    copiar(p.recPrinc, copia.recPrinc);
    copiar(p.retFangos, copia.retFangos);
}

void configuracionReac::llenarTablaRecirculacion() {
    // Tabla de la recirculación externa: una fila con tres cajas nuevas en cada carga.
    QTableWidget* tablaRec = ui->recPrincTable;
    // Dropping to zero rows first removes the previous row and the boxes in it before the new row
    // is created.
    tablaRec->setRowCount(0);
    tablaRec->setColumnCount(3);
    tablaRec->setRowCount(1);
    tablaRec->setSelectionMode(QAbstractItemView::NoSelection);
    tablaRec->setHorizontalHeaderLabels(
        {"Caudal a\ncabecera (m3/día)", "Caudal\npurgado (m3/día)", "Rendimiento\nDecantador"});
    tablaRec->setVerticalHeaderLabels(filasRecPrinc);
    tablaRec->setColumnWidth(0, 108);
    tablaRec->setColumnWidth(1, 108);
    tablaRec->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tablaRec->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tablaRec->horizontalHeader()->setStretchLastSection(true);
    tablaRec->verticalHeader()->setStretchLastSection(true);
    // The list is refilled in the order qrec, qpurg, rendig. rendigBloquea and camposNumericos
    // rely on index 2 being the rendig box.
    cajasRecPrinc.clear();
    // The two flows are kept in the model per second and shown multiplied by segundosDia, matching
    // the per-day headers. The matching slots presumably divide again.
    QLineEdit* cajaQrec =
        crearCaja("qrecedit", *p.qrec * segundosDia, validadorNumerico(nullptr, 0, 1e10, 7));
    QLineEdit* cajaQpurg =
        crearCaja("qpurgedit", *p.qpurg * segundosDia, validadorNumerico(nullptr, 0, 1e10, 7));
    QLineEdit* cajaRendig =
        crearCaja("rendigedit", *p.rendig, validadorNumerico(nullptr, 0, 1e10, 7));
    // The slots are connected after crearCaja has set the text, so filling the boxes does not
    // write back into the model.
    connect(cajaQrec, SIGNAL(textChanged(QString)), this, SLOT(qrec_lineedit_textChanged(QString)));
    connect(cajaQpurg, SIGNAL(textChanged(QString)), this,
            SLOT(qpurg_lineedit_textChanged(QString)));
    connect(cajaRendig, SIGNAL(textChanged(QString)), this,
            SLOT(rendig_lineedit_textChanged(QString)));
    ponerCaja(tablaRec, 0, 0, cajaQrec);
    ponerCaja(tablaRec, 0, 1, cajaQpurg);
    ponerCaja(tablaRec, 0, 2, cajaRendig);
    cajasRecPrinc << cajaQrec << cajaQpurg << cajaRendig;
}

// This also clears any red state left from an earlier opening by resetting both the invalid mark
// and the stored previous value.
void configuracionReac::llenarCajasFangos() {
    // Línea de fangos. Mostrar los valores no debe escribir en el modelo: las señales de las
    // cajas quedan bloqueadas mientras se llenan.
    const int n = *p.nUnidades;
    // A null matrix or a row outside it gives 0 instead of reading out of bounds.
    auto valorFangos = [](const matriz* m, int fila) {
        return (m && fila >= 0 && fila < m->rows()) ? (*m)(fila, 0) : 0.0;
    };
    // The six boxes are editable only when both the main recirculation and the sludge return are
    // on.
    const bool fangosActivos = *p.recPrinc && *p.retFangos;
    const QList<QPair<QLineEdit*, double>> cajasFangos = {
        {ui->rhoFangos_newBox, *p.rhoFangos},
        {ui->tsdq_newBox, *p.tsdq},
        {ui->fraccEsp_newBox, valorFangos(p.fraccCaudalFangos, unidadesDe(n).clarificado)},
        {ui->rendEsp_newBox, valorFangos(p.rendFangos, unidadesDe(n).clarificado)},
        {ui->fraccDesh_newBox, valorFangos(p.fraccCaudalFangos, unidadesDe(n).deshidratador)},
        {ui->rendDesh_newBox, valorFangos(p.rendFangos, unidadesDe(n).deshidratador)}};
    for (const auto& caja : cajasFangos) {
        // The blocker lives for one iteration, so each box is unblocked as soon as its own text
        // and properties are set.
        const QSignalBlocker bloqueo(caja.first);
        caja.first->setEnabled(fangosActivos);
        caja.first->setText(numeroCaja(caja.second));
        caja.first->setStyleSheet(estiloNormal);
        caja.first->setProperty(propiedadNoValido, false);
        caja.first->setProperty(propiedadValorPrevio, QVariant());
    }
}

// The width list may be shorter than the columns. For example, the line table sizes only column 0
// to 135, and its last column stretches to fill the rest.
void configuracionReac::prepararCabeceras(QTableWidget* tabla, const QStringList& cabeceras,
                                          const QList<int>& anchos) {
    tabla->setColumnCount(cabeceras.size());
    tabla->setHorizontalHeaderLabels(cabeceras);
    tabla->horizontalHeader()->setSectionsClickable(false);
    tabla->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabla->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabla->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < anchos.size(); ++i)
        tabla->setColumnWidth(i, anchos[i]);
    tabla->setSelectionBehavior(QAbstractItemView::SelectItems);
}

// Las cajas se llenan y se leen en la notación C (punto decimal, sin separador de miles), sea
// cual sea la configuración regional por defecto; ninguna tecla se descarta (validadorCampo.h).
QDoubleValidator* configuracionReac::validadorNumerico(QObject* padre, double minimo, double maximo,
                                                       int decimales) const {
    return new validadorCampo(minimo, maximo, decimales, padre);
}

QDoubleValidator* configuracionReac::validadorLibre(QObject* padre) const {
    return new validadorCampo(padre);
}

QLineEdit* configuracionReac::crearCaja(const QString& nombre, double valor,
                                        QDoubleValidator* validador) {
    // The box is created without a parent; the table takes ownership when ponerCaja places it in a
    // cell.
    QLineEdit* caja = new QLineEdit;
    caja->setObjectName(nombre);
    caja->setFrame(false);
    if (validador) {
        // Reparenting the validator ties its lifetime to the box, so validators created with a
        // null parent are not leaked.
        validador->setParent(caja);
        caja->setValidator(validador);
    }
    caja->setText(numeroCaja(valor));
    caja->installEventFilter(this);
    return caja;
}

// Una lista desplegable de una tabla sólo cambia con la rueda del ratón si tiene el foco del
// teclado; sin él, la rueda desplaza la tabla. Así, desplazar la tabla de enlaces no cambia a
// escondidas el origen o el destino del enlace que pasa bajo el puntero. La rueda tampoco le
// da el foco.
QComboBox* configuracionReac::crearComboTabla(const QString& nombre) {
    QComboBox* combo = new QComboBox;
    combo->setObjectName(nombre);
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(this);
    return combo;
}

// A box commits on losing focus or on Return or Enter, and the event still continues to the base
// filter, so the box handles it normally too.
bool configuracionReac::eventFilter(QObject* objeto, QEvent* evento) {
    if (QLineEdit* caja = qobject_cast<QLineEdit*>(objeto)) {
        const bool intro = evento->type() == QEvent::KeyPress &&
                           (static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Return ||
                            static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Enter);
        if (evento->type() == QEvent::FocusOut || intro)
            fijarValorCampo(caja);
    }
    if (evento->type() == QEvent::Wheel) {
        const QComboBox* combo = qobject_cast<QComboBox*>(objeto);
        if (combo && !combo->hasFocus()) {
            // Ignorado, el evento pasa a la tabla que contiene la lista.
            evento->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

// The pointer lists are cleared together with the rows. Removing rows deletes the cell widgets, so
// any pointer kept in the lists would dangle.
void configuracionReac::limpiarTablaLineas() {
    cajasFclinea.clear();
    cajasNzonasLinea.clear();
    filasLineas.clear();
    textosLineaZona.clear();
    ui->lineaTable->setRowCount(0);
}

void configuracionReac::limpiarTablaZonas() {
    cajasVol.clear();
    cajasCsg.clear();
    combosTipoCsg.clear();
    cajasVlinea.clear();
    filasZonas.clear();
    textosOrigen.clear();
    textosDestino.clear();
    ui->zonaTable->setRowCount(0);
}

void configuracionReac::limpiarTablaEnlaces() {
    combosOrigen.clear();
    combosDestino.clear();
    cajasFc.clear();
    filasEnlaces.clear();
    ui->enlacesTable->setRowCount(0);
}

void configuracionReac::llenarTablaLineas() {
    // The chosen line is remembered and restored further down, clamped to the new count. For
    // example, with index 2 selected and a line removed, two entries remain and index 1 is chosen.
    // An empty combo returns -1, which becomes 0.
    const int indiceCombo = qMax(0, ui->addZonacomboBox->currentIndex());
    ui->addZonacomboBox->clear();
    QTableWidget* tabla = ui->lineaTable;
    // Todas las filas de una vez y las cabeceras al final: fila a fila, con cada cabecera
    // puesta de nuevo, una planta grande tardaría en rehacer la tabla más que en todo lo demás.
    tabla->setRowCount(static_cast<int>(p.fclinea->rows()));
    for (int k = 1; k <= p.fclinea->rows(); ++k) {
        const int fila = k - 1;
        const double fraccion = (*p.fclinea)(k - 1, 0);
        QLineEdit* cajaFraccion =
            crearCaja(QString("fclineaedit%1").arg(k), fraccion > epsilon ? fraccion : 0,
                      validadorNumerico(nullptr, 0, 1, 7));
        connect(cajaFraccion, SIGNAL(textChanged(QString)), this,
                SLOT(fclinea_lineedit_textChanged(QString)));
        // If nzonasLinea has fewer rows than fclinea, the missing lines show 0 zones.
        const double zonas = k - 1 < p.nzonasLinea->rows() ? (*p.nzonasLinea)(k - 1, 0) : 0;
        QLineEdit* cajaZonas = crearCaja(QString("nzonasLineaedit%1").arg(k), zonas, nullptr);
        // The zone count can only change through the add-zone and remove-zone buttons.
        cajaZonas->setReadOnly(true);
        connect(cajaZonas, SIGNAL(textChanged(QString)), this,
                SLOT(nzonasLinea_lineedit_vChanged(QString)));
        ponerCaja(tabla, fila, 0, cajaFraccion);
        ponerCaja(tabla, fila, 1, cajaZonas);
        cajasFclinea << cajaFraccion;
        cajasNzonasLinea << cajaZonas;
        filasLineas << QString("Línea %1").arg(k);
        textosLineaZona << QString("en Línea %1").arg(k);
        ui->addZonacomboBox->addItem(textosLineaZona.last());
    }
    tabla->setVerticalHeaderLabels(filasLineas);
    ui->addZonacomboBox->setCurrentIndex(qMin(indiceCombo, ui->addZonacomboBox->count() - 1));
    tabla->selectRow(tabla->rowCount() - 1);
    ui->addLineaButton->setEnabled(nTiemposGuardados == 0);
    ui->remLineaButton->setEnabled(nTiemposGuardados == 0);
}

void configuracionReac::llenarTablaZonas() {
    QTableWidget* tabla = ui->zonaTable;
    // Only the destination list starts with the mixer. In llenarTablaEnlaces, destination index
    // equals unit number minus 1 and origin index equals unit number minus 2. This must follow
    // limpiarTablaZonas, or a second "Mezcl." entry is added.
    textosDestino << "Mezcl.";
    // If the unit count is below unidadesFijas, the table gets no rows and the loop does not run.
    const int nZonas = *p.nUnidades - unidadesFijas;
    tabla->setRowCount(qMax(0, nZonas));
    for (int k = 1; k <= nZonas; ++k) {
        const int fila = k - 1;
        // Zone k reads row k of the model, because row 0 belongs to the unit before Zona 1. A
        // missing matrix or row shows 0.
        auto valor = [k](const matriz* m) { return (m && k < m->rows()) ? (*m)(k, 0) : 0.0; };
        QLineEdit* cajaVol = crearCaja(QString("voledit%1").arg(k), valor(p.vol),
                                       validadorNumerico(nullptr, 0, 1e10, 7));
        connect(cajaVol, SIGNAL(textChanged(QString)), this,
                SLOT(vol_lineedit_textChanged(QString)));
        QLineEdit* cajaCsg =
            crearCaja(QString("csgedit%1").arg(k), valor(p.csg), validadorLibre(nullptr));
        connect(cajaCsg, SIGNAL(textChanged(QString)), this,
                SLOT(csg_lineedit_textChanged(QString)));
        QComboBox* comboTipo = crearComboTabla(QString("tipoCsgBox%1").arg(k));
        comboTipo->addItem("So(g/m3)");
        comboTipo->addItem("kla(1/h)");
        // Index 0 is So and index 1 is kla. Zones past the end of tipoCsg start on So.
        comboTipo->setCurrentIndex(k < p.tipoCsg->rows() ? (*p.tipoCsg)(k) : 0);
        connect(comboTipo, SIGNAL(currentIndexChanged(int)), this,
                SLOT(tipoCsg_comboBox_itemChanged(int)));
        QLineEdit* cajaLinea =
            crearCaja(QString("vlineaedit%1").arg(k), lineaDeZona(k) + 1, validadorLibre(nullptr));
        cajaLinea->setReadOnly(true);
        ponerCaja(tabla, fila, 0, cajaVol);
        ponerCaja(tabla, fila, 1, cajaCsg);
        // The combo goes in directly, because ponerCaja only takes line edits.
        tabla->setCellWidget(fila, 2, comboTipo);
        ponerCaja(tabla, fila, 3, cajaLinea);
        cajasVol << cajaVol;
        cajasCsg << cajaCsg;
        combosTipoCsg << comboTipo;
        cajasVlinea << cajaLinea;
        const QString nombre = QString("Zona %1").arg(k);
        filasZonas << nombre;
        textosOrigen << nombre;
        textosDestino << nombre;
    }
    tabla->setVerticalHeaderLabels(filasZonas);
    textosOrigen << "Decant.";
    textosDestino << "Decant.";
    // Reselects the previously selected row, or the last row if the table has shrunk past it.
    zonaslotSectionClicked(zonaSeleccionada);
    ui->addZonaButton->setEnabled(nTiemposGuardados == 0);
    ui->remZonaButton->setEnabled(nTiemposGuardados == 0);
    ui->addZonacomboBox->setEnabled(nTiemposGuardados == 0);
}

void configuracionReac::llenarTablaEnlaces() {
    QTableWidget* tabla = ui->enlacesTable;
    const bool estructuraEditable = nTiemposGuardados == 0;
    // Se muestran los enlaces de usuario y los que alimentan el decantador: ni el del influente, ni
    // los de las líneas, ni los fijos de la línea de fangos.
    const int nMostrados =
        static_cast<int>(p.tablaEnlaces->rows()) - 1 - *p.nLineas - nEnlacesFijos;
    tabla->setRowCount(qMax(0, nMostrados));
    for (int k = 1; k <= nMostrados; ++k) {
        const int r = *p.nLineas + k;
        const int fila = k - 1;
        const int origen = static_cast<int>((*p.tablaEnlaces)(r, 0));
        const int destino = static_cast<int>((*p.tablaEnlaces)(r, 1));
        QComboBox* comboOrigen = crearComboTabla(QString("orgEnlaceBox%1").arg(k));
        comboOrigen->addItems(textosOrigen);
        // Origin Zona 3 is unit 4, so it is index 2. Destination unit 1, the mixer, is index 0.
        // With N zones the decanter is unit N+2: origin index N, destination index N+1.
        comboOrigen->setCurrentIndex(origen - 2);
        QComboBox* comboDestino = crearComboTabla(QString("destEnlaceBox%1").arg(k));
        comboDestino->addItems(textosDestino);
        comboDestino->setCurrentIndex(destino - 1);
        // Un enlace no puede tener como destino su propio origen.
        comboDestino->setItemData(comboOrigen->currentIndex() + 1, 0, rolBanderas);
        connect(comboOrigen, SIGNAL(currentIndexChanged(int)), this,
                SLOT(orgEnlaces_comboBox_itemChanged(int)));
        connect(comboDestino, SIGNAL(currentIndexChanged(int)), this,
                SLOT(destEnlaces_comboBox_itemChanged(int)));
        comboOrigen->setEnabled(estructuraEditable);
        comboDestino->setEnabled(estructuraEditable);
        ui->addEnlaceButton->setEnabled(estructuraEditable);
        ui->remEnlaceButton->setEnabled(estructuraEditable);
        // Column 2 of the link's row holds its flow fraction. The slot connected below edits that
        // same cell.
        QLineEdit* cajaFraccion = crearCaja(QString("fcedit%1").arg(k), (*p.tablaEnlaces)(r, 2),
                                            validadorNumerico(nullptr, 0, 1, 7));
        connect(cajaFraccion, SIGNAL(textChanged(QString)), this,
                SLOT(fc_lineedit_textChanged(QString)));
        tabla->setCellWidget(fila, 0, comboOrigen);
        tabla->setCellWidget(fila, 1, comboDestino);
        ponerCaja(tabla, fila, 2, cajaFraccion);
        combosOrigen << comboOrigen;
        combosDestino << comboDestino;
        cajasFc << cajaFraccion;
        filasEnlaces << QString("Enlace %1").arg(k);
    }
    tabla->setVerticalHeaderLabels(filasEnlaces);
    tabla->selectRow(tabla->rowCount() - 1);
    ui->addEnlaceButton->setEnabled(estructuraEditable);
    ui->remEnlaceButton->setEnabled(estructuraEditable);
}

// ---------------------------------------------------------------------------------------------
// Cierre

void configuracionReac::on_actualizarButton_clicked() {
    // The checks run in order and each stops at the first failure with a five-second message. Only
    // when all of them pass is the model accepted.
    if (errorFracciones) {
        ui->statusBar->showMessage("Error en distribución de cuadales introducidos. Revise "
                                   "fracciones de caudal en color rojo para ajustarlos.",
                                   5000);
        return;
    }
    if (rendigBloquea()) {
        ui->statusBar->showMessage("rendig introducido mayor que 1.", 5000);
        return;
    }
    const QString campo = campoFueraDeRango();
    if (!campo.isEmpty()) {
        ui->statusBar->showMessage("Valor fuera de rango en " + campo +
                                       ": el campo en rojo no se ha guardado. Corríjalo antes de "
                                       "actualizar.",
                                   5000);
        return;
    }
    // A refusal here shows no message from this method.
    if (!plantaAceptable())
        return;
    // This must be set before close(), because closeEvent reads it to choose between keeping the
    // edits and restoring the copy.
    aceptado = true;
    emit cRactualizado();
    close();
}

// Con la recirculación externa desactivada la caja está deshabilitada: su valor no se usa y el
// usuario no la puede corregir. La próxima apertura muestra el valor guardado.
bool configuracionReac::rendigBloquea() const {
    // Index 2 of cajasRecPrinc is the rendig box.
    return errorRendig && cajasRecPrinc.size() >= 3 && cajasRecPrinc[2]->isEnabled();
}

// Un campo en rojo muestra un texto que no se ha guardado: el modelo tiene el último valor
// válido. Aceptar la planta así simularía con un valor que el usuario no ve. Un campo
// deshabilitado ya no está en rojo: muestra de nuevo lo guardado.
QString configuracionReac::campoFueraDeRango() const {
    // Reports the first enabled red box in on-screen order, using the name the message inserts.
    for (const campoNumerico& campo : camposNumericos())
        if (campo.caja->isEnabled() && campo.caja->property(propiedadNoValido).toBool())
            return campo.nombre;
    return QString();
}

// Todos los campos numéricos de la ventana, en el orden en que se ven, con el nombre con que
// los mensajes se refieren a ellos y el valor del modelo que muestran.
QList<configuracionReac::campoNumerico> configuracionReac::camposNumericos() const {
    // With the model not loaded the list is empty, so campoFueraDeRango finds nothing to report.
    QList<campoNumerico> campos;
    if (!modeloCargado())
        return campos;
    auto valor = [](const matriz* m, int fila, int columna) {
        return (fila >= 0 && fila < m->rows() && columna < m->cols()) ? (*m)(fila, columna) : 0.0;
    };
    for (int k = 1; k <= cajasFclinea.size(); ++k) {
        const double fraccion = valor(p.fclinea, k - 1, 0);
        campos.append({cajasFclinea[k - 1], QString("la fracción de caudal de la Línea %1").arg(k),
                       fraccion > epsilon ? fraccion : 0});
    }
    // Stops at the shorter of the two lists, so every pair added has both boxes.
    for (int k = 1; k <= cajasVol.size() && k <= cajasCsg.size(); ++k) {
        campos.append(
            {cajasVol[k - 1], QString("el volumen de la Zona %1").arg(k), valor(p.vol, k, 0)});
        campos.append({cajasCsg[k - 1], QString("el valor de aireación de la Zona %1").arg(k),
                       valor(p.csg, k, 0)});
    }
    for (int k = 1; k <= cajasFc.size(); ++k)
        campos.append({cajasFc[k - 1], QString("la fracción de caudal del Enlace %1").arg(k),
                       valor(p.tablaEnlaces, filaEnlaceMostrado(*p.nLineas, k), 2)});
    if (cajasRecPrinc.size() >= 3) {
        campos.append({cajasRecPrinc[0], "el caudal a cabecera", *p.qrec * segundosDia});
        campos.append({cajasRecPrinc[1], "el caudal purgado", *p.qpurg * segundosDia});
        campos.append({cajasRecPrinc[2], "el rendimiento del decantador", *p.rendig});
    }
    // Gives the rows of the clarified and dewatering units, used below to read their fraction and
    // yield.
    const unidadesFinales fin = unidadesDe(*p.nUnidades);
    campos.append({ui->rhoFangos_newBox, "la densidad del fango (ρfangos)", *p.rhoFangos});
    campos.append({ui->tsdq_newBox, "la relación SST/DQO", *p.tsdq});
    campos.append({ui->fraccEsp_newBox, "\"Fracc. Clarificado\"",
                   valor(p.fraccCaudalFangos, fin.clarificado, 0)});
    campos.append({ui->rendEsp_newBox, "el rendimiento del espesador (ηesp)",
                   valor(p.rendFangos, fin.clarificado, 0)});
    campos.append({ui->fraccDesh_newBox, "\"Fracc. Escurrido\"",
                   valor(p.fraccCaudalFangos, fin.deshidratador, 0)});
    campos.append({ui->rendDesh_newBox, "el rendimiento del deshidratador (ηdesh)",
                   valor(p.rendFangos, fin.deshidratador, 0)});
    return campos;
}

// Clearing the flag first makes closeEvent restore the copy and emit cRcancelado.
void configuracionReac::on_cancelarButton_clicked() {
    aceptado = false;
    close();
}

// Closing with the window button also restores the copy unless aceptado was set, because every
// load resets it to false.
void configuracionReac::closeEvent(QCloseEvent* event) {
    event->accept();
    // Sólo se deshace lo editado en una ventana abierta. La ventana se carga al arrancar sin
    // mostrarse, y después una ejecución puede mover la entrada de historia a la que apunta
    // uno de los punteros: cerrarla oculta no debe escribir nada.
    if (!isVisible() || !modeloCargado())
        return;
    if (aceptado) {
        // Renumbering happens only when both optional pointers exist; the balance runs in either
        // case.
        if (p.primeraZonaLinea && p.tipoUnidad)
            reconstruirNumeracion(*p.nzonasLinea, *p.nUnidades, *p.primeraZonaLinea, *p.tipoUnidad);
        balanceCaudalesConfiguracion();
    } else {
        restaurarCopia();
        listaZonas.clear();
        listaEnlaces.clear();
        actualizarEtiquetasEsquema();
        emit cRcancelado();
    }
}

// This mirrors guardarCopiaModelo field by field. A model field added to one must be added to the
// other, or cancelling would leave it edited.
void configuracionReac::restaurarCopia() {
    auto restaurar = [](auto* puntero, const auto& valor) {
        if (puntero)
            *puntero = valor;
    };
    restaurar(p.nLineas, copia.nLineas);
    restaurar(p.nzonasLinea, copia.nzonasLinea);
    restaurar(p.fclinea, copia.fclinea);
    restaurar(p.nUnidades, copia.nUnidades);
    restaurar(p.primeraZonaLinea, copia.primeraZonaLinea);
    restaurar(p.tipoUnidad, copia.tipoUnidad);
    restaurar(p.vol, copia.vol);
    restaurar(p.csg, copia.csg);
    restaurar(p.tipoCsg, copia.tipoCsg);
    restaurar(p.nEnlaces, copia.nEnlaces);
    restaurar(p.tablaEnlaces, copia.tablaEnlaces);
    restaurar(p.fraccionSalida, copia.fraccionSalida);
    restaurar(p.nEnlacesDecantador, copia.nEnlacesDecantador);
    restaurar(p.enlacesDecantador, copia.enlacesDecantador);
    restaurar(p.qrec, copia.qrec);
    restaurar(p.qpurg, copia.qpurg);
    restaurar(p.rendig, copia.rendig);
    restaurar(p.caudales, copia.caudales);
    restaurar(p.terminoCaudales, copia.terminoCaudales);
    restaurar(p.matrizCaudales, copia.matrizCaudales);
    restaurar(p.qtrat, copia.qtrat);
    restaurar(p.caudalEfluente, copia.caudalEfluente);
    restaurar(p.fraccCaudalFangos, copia.fraccCaudalFangos);
    restaurar(p.factorParticulados, copia.factorParticulados);
    restaurar(p.rhoFangos, copia.rhoFangos);
    restaurar(p.tsdq, copia.tsdq);
    restaurar(p.rendFangos, copia.rendFangos);
    restaurar(p.sequedadInicial, copia.sequedadInicial);
    restaurar(p.recPrinc, copia.recPrinc);
    restaurar(p.retFangos, copia.retFangos);
}

// ---------------------------------------------------------------------------------------------
// Zoom, cabeceras y ayuda

void configuracionReac::zoomChanged(QString scale) {
    // The text "150%" gives a factor of 150 / 100 = 1.5. Text without a percent sign is parsed
    // whole.
    const int posicion = scale.indexOf("%");
    const double factor = (posicion >= 0 ? scale.left(posicion) : scale).toDouble() / 100;
    const QTransform anterior = ui->graphicsView->transform();
    // Resetting before scaling keeps the scroll offset and makes the scale absolute. Choosing 150%
    // and then 200% gives 2.0, not 3.0.
    ui->graphicsView->resetTransform();
    ui->graphicsView->translate(anterior.dx(), anterior.dy());
    ui->graphicsView->scale(factor, factor);
    escena->update();
}

// An out-of-range row selects the last row. With no rows at all, zonaSeleccionada keeps its value.
void configuracionReac::zonaslotSectionClicked(int row) {
    const int filas = ui->zonaTable->rowCount();
    if (row >= 0 && row < filas) {
        ui->zonaTable->selectRow(row);
        zonaSeleccionada = row;
    } else if (filas > 0) {
        ui->zonaTable->selectRow(filas - 1);
        zonaSeleccionada = filas - 1;
    }
}

void configuracionReac::enlacesSectionClicked(int row) {
    ui->enlacesTable->selectRow(row);
}

void configuracionReac::lineasSectionClicked(int row) {
    ui->lineaTable->selectRow(row);
}

void configuracionReac::on_ayudaButton_clicked() {
    // The dialog lives on the stack, so exec blocks until it is closed and it is destroyed on
    // return.
    ayudaWindow ayuda;
    ayuda.setModal(true);
    ayuda.exec();
}
