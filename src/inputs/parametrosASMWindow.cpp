/*
 * Edits the 25 values of an ASM1 parameter set on working copies held in anonymous-namespace
 * arrays, so every instance shares this state instead of keeping it in the object.
 * cargarParametros copies the model's values into both the loaded and the working arrays and fills
 * the fields. Pressing Return in a field copies its text into the working value when it is a
 * finite number in range. "Actualizar Valores" checks all 25 fields, commits them only if every
 * one passes, and sets the accepted flag before closing. Any other way out (Cancelar, closing the
 * window, Escape) resets the working values to the loaded ones, so devolverParametros, called
 * afterwards, writes either the accepted values or the unchanged originals.
 */
#include "parametrosASMWindow.h"
#include "ui_parametrosASMWindow.h"

#include "campoNoValido.h"
#include "lecturaNumero.h"
#include "validadorCampo.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QStringList>

// Hay un solo diálogo de parámetros en el programa: sus copias viven aquí.
namespace {

// Indices 0 to 23 are the ASM1 parameters and index 24 is the oxygen saturation concentration;
// every array and loop below is sized by this count.
constexpr int nValores = 25;

double valorCargado[nValores]; // el valor del modelo en la última carga
double valorTrabajo[nValores]; // lo que devolverParametros escribirá en el modelo
bool valoresAceptados = false; // solo tras "Actualizar Valores"

// Rango de cada campo: los 18 primeros no admiten negativos; los factores de conversión sí, y la
// concentración de saturación tiene su propio tope.
constexpr int nSinNegativos = 18;
// Indices from nSinNegativos up to nParametrosASM - 1 (18 to 23) may be negative; only index 24
// uses the saturation bound.
constexpr int nParametrosASM = 24;
constexpr double topeParametro = 100;
constexpr double topeSaturacion = 1000000;
constexpr int decimalesCampo = 10;

// Worked examples: index 5 gives 0, index 20 gives -100, index 24 gives -1000000.
double minimoCampo(int i) {
    return i < nSinNegativos ? 0.0 : (i < nParametrosASM ? -topeParametro : -topeSaturacion);
}

// Index 17 gives 100 and index 24 gives 1000000, so the ranges are [0, 100] for indices 0 to 17,
// [-100, 100] for 18 to 23 and [-1000000, 1000000] for 24.
double maximoCampo(int i) {
    return i < nParametrosASM ? topeParametro : topeSaturacion;
}

// Cada campo se nombra en los mensajes como lo muestra su etiqueta.
const char* const nombresVistos[nValores] = {"μh",
                                             "μa",
                                             "Ks",
                                             "KO,H",
                                             "KNH,H",
                                             "KNH",
                                             "KNO",
                                             "ka",
                                             "kh",
                                             "KX",
                                             "KO,A",
                                             "bH",
                                             "bA",
                                             "ηg",
                                             "ηh",
                                             "YH",
                                             "fP",
                                             "YA",
                                             "iXB",
                                             "iXP",
                                             "iCOD_NO3",
                                             "iNO3,N2",
                                             "iCharge_SNHx",
                                             "iCharge_SNOx",
                                             "Concentración de saturación de oxígeno"};

// Undoes every Return-confirmed edit since the last load; called from each path that ends without
// acceptance.
void restaurarCargados() {
    for (int i = 0; i < nValores; ++i)
        valorTrabajo[i] = valorCargado[i];
}

} // namespace

// Campos del formulario en el orden de los 25 valores (el de cargarParametros).
static QLineEdit* campo(Ui::parametrosASMWindow* ui, int i) {
    // The order must match the pointer arrays in cargarParametros and devolverParametros and the
    // slot table in the constructor; i is not checked, so it must lie in 0..24.
    QLineEdit* const campos[nValores] = {
        ui->muh_newBox,     ui->mua_newBox,    ui->ks_newBox,      ui->koh_newBox,
        ui->knhh_newBox,    ui->knh_newBox,    ui->kno_newBox,     ui->ka_newBox,
        ui->kh_newBox,      ui->kx_newBox,     ui->koa_newBox,     ui->bh_newBox,
        ui->ba_newBox,      ui->ng_newBox,     ui->nh_newBox,      ui->yh_newBox,
        ui->fp_newBox,      ui->ya_newBox,     ui->ixb_newBox,     ui->ixp_newBox,
        ui->icodno3_newBox, ui->ino3n2_newBox, ui->ichsnhx_newBox, ui->ichsnox_newBox,
        ui->csat_newBox};
    return campos[i];
}

// Un texto que no es un número dentro del rango del campo no cambia su valor de trabajo.
static bool confirmarCampo(Ui::parametrosASMWindow* ui, int i) {
    // On rejection valorTrabajo[i] keeps its previous value; the per-field slots ignore the
    // returned flag.
    return leerNumeroEnRango(campo(ui, i)->text(), minimoCampo(i), maximoCampo(i),
                             &valorTrabajo[i]);
}

parametrosASMWindow::parametrosASMWindow(QWidget* parent)
    : QDialog(parent), ui(new Ui::parametrosASMWindow) {
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Introducción de parámetros ASM1"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    using slotValor = void (parametrosASMWindow::*)();
    // Entry i is connected to field i, so the slot at position i must call confirmarCampo with
    // that same index.
    const slotValor slotsValor[nValores] = {
        &parametrosASMWindow::muh_cambio_valor,     &parametrosASMWindow::mua_cambio_valor,
        &parametrosASMWindow::ks_cambio_valor,      &parametrosASMWindow::koh_cambio_valor,
        &parametrosASMWindow::knhh_cambio_valor,    &parametrosASMWindow::knh_cambio_valor,
        &parametrosASMWindow::kno_cambio_valor,     &parametrosASMWindow::ka_cambio_valor,
        &parametrosASMWindow::kh_cambio_valor,      &parametrosASMWindow::kx_cambio_valor,
        &parametrosASMWindow::koa_cambio_valor,     &parametrosASMWindow::bh_cambio_valor,
        &parametrosASMWindow::ba_cambio_valor,      &parametrosASMWindow::ng_cambio_valor,
        &parametrosASMWindow::nh_cambio_valor,      &parametrosASMWindow::yh_cambio_valor,
        &parametrosASMWindow::fp_cambio_valor,      &parametrosASMWindow::ya_cambio_valor,
        &parametrosASMWindow::ixb_cambio_valor,     &parametrosASMWindow::ixp_cambio_valor,
        &parametrosASMWindow::icodno3_cambio_valor, &parametrosASMWindow::ino3n2_cambio_valor,
        &parametrosASMWindow::ichsnhx_cambio_valor, &parametrosASMWindow::ichsnox_cambio_valor,
        &parametrosASMWindow::csat_cambio_valor};
    for (int i = 0; i < nValores; ++i) {
        connect(campo(ui, i), &QLineEdit::returnPressed, this, slotsValor[i]);
        // The validator gets the same bounds as confirmarCampo and 10 decimals, and is parented to
        // the field so it is deleted with it.
        campo(ui, i)->setValidator(
            new validadorCampo(minimoCampo(i), maximoCampo(i), decimalesCampo, campo(ui, i)));
    }

    // Escape llama a reject(), que oculta el diálogo sin evento de cierre: también en ese
    // camino el modelo debe quedar como estaba al cargarlo.
    connect(this, &QDialog::rejected, this, [] {
        // After an accepted close the flag is true, so the committed values are not overwritten.
        if (!valoresAceptados)
            restaurarCargados();
    });

    // The flag is shared file-level state, so a new dialog must not inherit acceptance from an
    // earlier one.
    valoresAceptados = false;
}

parametrosASMWindow::~parametrosASMWindow() {
    delete ui;
}

void parametrosASMWindow::cargarParametros(double* muh, double* mua, double* ks, double* koh,
                                           double* knhh, double* knh, double* kno, double* ka,
                                           double* kh, double* kx, double* koa, double* bh,
                                           double* ba, double* ng, double* nh, double* yh,
                                           double* fp, double* ya, double* ixb, double* ixp,
                                           double* icodno3, double* ino3n2, double* ichsnhx,
                                           double* ichsnox, double* csat) {
    double* const p[nValores] = {muh, mua, ks,      koh,    knhh,    knh,     kno, ka, kh,
                                 kx,  koa, bh,      ba,     ng,      nh,      yh,  fp, ya,
                                 ixb, ixp, icodno3, ino3n2, ichsnhx, ichsnox, csat};
    for (int i = 0; i < nValores; ++i) {
        // Both arrays start equal, so a session that ends without acceptance gives back exactly
        // these values.
        valorCargado[i] = valorTrabajo[i] = *p[i];
        // Seven significant digits: 0.123456789 shows as 0.1234568, and because Actualizar reads
        // every field, that shown text is what gets committed even for fields the user never
        // touched.
        campo(ui, i)->setText(QString::number(*p[i], 'g', 7));
        // Clears any invalid mark left by an earlier session.
        campoNoValido::marcar(campo(ui, i), false);
    }
    valoresAceptados = false;
}

void parametrosASMWindow::devolverParametros(double* muh, double* mua, double* ks, double* koh,
                                             double* knhh, double* knh, double* kno, double* ka,
                                             double* kh, double* kx, double* koa, double* bh,
                                             double* ba, double* ng, double* nh, double* yh,
                                             double* fp, double* ya, double* ixb, double* ixp,
                                             double* icodno3, double* ino3n2, double* ichsnhx,
                                             double* ichsnox, double* csat) {
    double* const p[nValores] = {muh, mua, ks,      koh,    knhh,    knh,     kno, ka, kh,
                                 kx,  koa, bh,      ba,     ng,      nh,      yh,  fp, ya,
                                 ixb, ixp, icodno3, ino3n2, ichsnhx, ichsnox, csat};
    // Writes the working values whether or not the dialog was accepted; after a cancel they equal
    // the loaded ones.
    for (int i = 0; i < nValores; ++i)
        *p[i] = valorTrabajo[i];
}

// Each slot commits one field by its index in the campo table; an invalid text is silently ignored
// here and only reported by Actualizar.
void parametrosASMWindow::muh_cambio_valor() {
    confirmarCampo(ui, 0);
}
void parametrosASMWindow::mua_cambio_valor() {
    confirmarCampo(ui, 1);
}
void parametrosASMWindow::ks_cambio_valor() {
    confirmarCampo(ui, 2);
}
void parametrosASMWindow::koh_cambio_valor() {
    confirmarCampo(ui, 3);
}
void parametrosASMWindow::knhh_cambio_valor() {
    confirmarCampo(ui, 4);
}
void parametrosASMWindow::knh_cambio_valor() {
    confirmarCampo(ui, 5);
}
void parametrosASMWindow::kno_cambio_valor() {
    confirmarCampo(ui, 6);
}
void parametrosASMWindow::ka_cambio_valor() {
    confirmarCampo(ui, 7);
}
void parametrosASMWindow::kh_cambio_valor() {
    confirmarCampo(ui, 8);
}
void parametrosASMWindow::kx_cambio_valor() {
    confirmarCampo(ui, 9);
}
void parametrosASMWindow::koa_cambio_valor() {
    confirmarCampo(ui, 10);
}
void parametrosASMWindow::bh_cambio_valor() {
    confirmarCampo(ui, 11);
}
void parametrosASMWindow::ba_cambio_valor() {
    confirmarCampo(ui, 12);
}
void parametrosASMWindow::ng_cambio_valor() {
    confirmarCampo(ui, 13);
}
void parametrosASMWindow::nh_cambio_valor() {
    confirmarCampo(ui, 14);
}
void parametrosASMWindow::yh_cambio_valor() {
    confirmarCampo(ui, 15);
}
void parametrosASMWindow::fp_cambio_valor() {
    confirmarCampo(ui, 16);
}
void parametrosASMWindow::ya_cambio_valor() {
    confirmarCampo(ui, 17);
}
void parametrosASMWindow::ixb_cambio_valor() {
    confirmarCampo(ui, 18);
}
void parametrosASMWindow::ixp_cambio_valor() {
    confirmarCampo(ui, 19);
}
void parametrosASMWindow::icodno3_cambio_valor() {
    confirmarCampo(ui, 20);
}
void parametrosASMWindow::ino3n2_cambio_valor() {
    confirmarCampo(ui, 21);
}
void parametrosASMWindow::ichsnhx_cambio_valor() {
    confirmarCampo(ui, 22);
}
void parametrosASMWindow::ichsnox_cambio_valor() {
    confirmarCampo(ui, 23);
}
void parametrosASMWindow::csat_cambio_valor() {
    confirmarCampo(ui, 24);
}

void parametrosASMWindow::on_actualizarButton_clicked() {
    // Nada se guarda mientras un campo no tenga un número dentro de su rango: vacío, a medio
    // escribir ("1e") o fuera de rango, el valor no es el que el usuario quiso dar.
    QStringList rechazados;
    for (int i = 0; i < nValores; ++i) {
        double valor = 0;
        const QString texto = campo(ui, i)->text();
        // The value goes to a local, so this pass leaves valorTrabajo untouched; marking every
        // field lets the user see all bad entries at once.
        const bool valido = leerNumeroEnRango(texto, minimoCampo(i), maximoCampo(i), &valor);
        campoNoValido::marcar(campo(ui, i), !valido);
        if (!valido)
            rechazados << campoNoValido::lineaCampo(QString::fromUtf8(nombresVistos[i]), texto,
                                                    minimoCampo(i), maximoCampo(i));
    }
    // On any rejection nothing is committed and the dialog stays open, though values already
    // confirmed with Return remain in valorTrabajo.
    if (!rechazados.isEmpty()) {
        QMessageBox::warning(
            this, QStringLiteral("Error"),
            campoNoValido::mensajeRechazo(QStringLiteral("No se ha guardado ningún parámetro."),
                                          rechazados));
        return;
    }
    // Every field passed the check above, so each call now succeeds and the whole set is committed
    // at once.
    for (int i = 0; i < nValores; ++i)
        confirmarCampo(ui, i);
    emit pASMactualizado();
    // Must be set before close(), since closeEvent restores the loaded values and emits
    // pASMcancelado whenever the flag is false.
    valoresAceptados = true;
    close();
}

void parametrosASMWindow::on_cancelarButton_clicked() {
    // closeEvent will restore again and emit pASMcancelado, because the flag is false.
    restaurarCargados();
    valoresAceptados = false;
    close();
}

void parametrosASMWindow::closeEvent(QCloseEvent* event) {
    // Todo cierre que no pase por "Actualizar Valores" (Cancelar, la barra de título, Alt+F4)
    // deja el modelo como estaba y lo comunica.
    if (!valoresAceptados) {
        restaurarCargados();
        emit pASMcancelado();
    }
    // The close is never vetoed; cancelling and accepting both let the window close.
    event->accept();
}
