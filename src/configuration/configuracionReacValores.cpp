// Ediciones de valores de la ventana de configuración: fracciones, volúmenes, aireación,
// enlaces, recirculación y purga, rendimiento del decantador, línea de fangos y los dos
// interruptores; y las comprobaciones que bloquean "Actualizar".
#include "configuracionReac.h"
#include "configuracionReacComun.h"
#include "dibujoEsquema.h"
#include "ui_configuracionReac.h"
#include "zona.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QTableWidget>

using namespace apoyoConfiguracion;

namespace {
// Milisegundos que la barra de estado muestra por qué "Actualizar" no acepta la planta.
const int duracionRechazo = 5000;
} // namespace

int configuracionReac::filaEmisor(const QString& prefijo) const {
    const QObject* emisor = sender();
    if (!emisor)
        return -1;
    const QString nombre = emisor->objectName();
    if (!nombre.contains(prefijo))
        return -1;
    bool ok = false;
    const int k = nombre.split(prefijo).value(1).toInt(&ok, 10);
    return ok ? k : -1;
}

// ---------------------------------------------------------------------------------------------
// Comprobación de fracciones

namespace {
// Cambiar la hoja de estilo repule la caja aunque sea la misma: sólo se cambia si hace falta.
void ponerEstilo(QLineEdit* caja, bool error) {
    const QString estilo = error ? estiloError : estiloNormal;
    if (caja->styleSheet() != estilo)
        caja->setStyleSheet(estilo);
}

bool textoNoValido(const QLineEdit* caja) {
    return caja->property(propiedadNoValido).toBool();
}
} // namespace

// La regla de todo campo numérico: el texto ha de ser un número finito dentro del rango del
// campo, en las unidades del campo (el modelo guarda el valor dividido por `escala`). Si no lo
// es, la caja queda en rojo y marcada, y *valor (el modelo) vuelve al valor que tenía antes de
// que el usuario empezara a teclear en ella: el número que un texto a medio escribir ya formaba
// (el 0 de "096", el 1e3 de "1e308") no lo ha dado nadie. Devuelve si el slot ha de aplicar
// *valor: un valor leído, o uno devuelto que difiere del que había.
bool configuracionReac::leerCampo(QLineEdit* caja, const QString& texto, double minimo,
                                  double maximo, double* valor, double escala) {
    QVariant previo = caja->property(propiedadValorPrevio);
    if (!previo.isValid()) {
        previo = *valor;
        caja->setProperty(propiedadValorPrevio, previo);
    }
    double leido = 0;
    const bool valido = leerNumeroEnRango(texto, minimo, maximo, &leido);
    caja->setProperty(propiedadNoValido, !valido);
    ponerEstilo(caja, !valido);
    if (valido) {
        *valor = leido / escala;
        // Un texto que no llega del teclado (reparto uniforme, cambio de origen) queda fijado.
        if (!caja->hasFocus())
            fijarValorCampo(caja);
        return true;
    }
    if (*valor == previo.toDouble())
        return false;
    *valor = previo.toDouble();
    return true;
}

// Lo que la caja muestra en negro pasa a ser su último valor válido: el próximo texto se
// teclea sobre él.
void configuracionReac::fijarValorCampo(QLineEdit* caja) {
    if (!textoNoValido(caja))
        caja->setProperty(propiedadValorPrevio, QVariant());
}

bool configuracionReac::colorearFracciones() {
    *p.fraccionSalida = calcularFraccionSalida(*p.tablaEnlaces, *p.nUnidades);
    auto excede = [this](int u) {
        return u >= 0 && u < p.fraccionSalida->rows() && (*p.fraccionSalida)(u, 0) + epsilon < 0;
    };
    // Una caja con un texto no válido sigue en rojo aunque su unidad reparta bien.
    const bool mezclador = excede(0);
    for (QLineEdit* caja : qAsConst(cajasFclinea))
        ponerEstilo(caja, mezclador || textoNoValido(caja));
    bool error = mezclador;
    for (int j = 0; j < combosOrigen.size() && j < cajasFc.size(); ++j) {
        const bool unidad = excede(combosOrigen[j]->currentIndex() + 1);
        ponerEstilo(cajasFc[j], unidad || textoNoValido(cajasFc[j]));
        error = error || unidad;
    }
    return error;
}

// Se colorean todas las unidades, no sólo la editada: un cambio de origen cambia el reparto de
// dos unidades, y una marca roja que sobrevive a la corrección engaña al usuario.
void configuracionReac::comprobarFracciones() {
    if (!modeloCargado())
        return;
    errorFracciones = colorearFracciones();
    balanceCaudalesConfiguracion();
    actualizarEtiquetasEsquema();
}

bool configuracionReac::plantaAceptable() {
    const errorPlanta reparto = comprobarRepartoPlanta(*p.tablaEnlaces, *p.nUnidades, *p.nLineas);
    // Una unidad que reparte de más queda en rojo para que el usuario la vea.
    if (reparto.tipo == tipoErrorPlanta::fraccionesExcedidas)
        comprobarFracciones();
    errorPlanta error = reparto;
    // Sin extracción por el fondo los factores del decantador dividen por 0, y una purga que
    // la iguala o la supera da concentraciones negativas o sequedades imposibles.
    if (!error.hay())
        error = comprobarRecirculacionPlanta(*p.recPrinc, *p.qrec, *p.qpurg, *p.nUnidades);
    if (!error.hay()) {
        balanceCaudalesConfiguracion();
        error = comprobarBalancePlanta(*p.matrizCaudales, *p.terminoCaudales, *p.caudales,
                                       *p.caudalEfluente);
        explicarEfluente(error, *p.tablaEnlaces, *p.caudales, *p.qtrat, *p.recPrinc, *p.qrec);
    }
    if (error.hay()) {
        mostrarMensaje(QString::fromStdString(textoErrorPlanta(error)), duracionRechazo);
        return false;
    }
    // Lo que "Calcular" rechazaría se rechaza aquí, donde el usuario puede corregirlo.
    const QString problema = problemaAlSimular();
    if (problema.isEmpty())
        return true;
    mostrarMensaje(problema, duracionRechazo);
    return false;
}

QString configuracionReac::problemaAlSimular() const {
    const int n = static_cast<int>(p.vol->rows());
    matriz primeraZona;
    vectorEntero tipos;
    reconstruirNumeracion(*p.nzonasLinea, n, primeraZona, tipos);
    vistaPlanta v;
    v.nUnidades = n;
    v.tipoUnidad = &tipos;
    v.vol = p.vol;
    v.csg = p.csg;
    v.tablaEnlaces = p.tablaEnlaces;
    v.caudales = p.caudales;
    v.fraccCaudalFangos = p.fraccCaudalFangos;
    v.rendFangos = p.rendFangos;
    v.factorParticulados = p.factorParticulados;
    v.recPrinc = *p.recPrinc;
    v.retFangos = *p.retFangos;
    v.qrec = *p.qrec;
    v.qpurg = *p.qpurg;
    v.caudalEfluente = *p.caudalEfluente;
    v.caudalInfluente = *p.qtrat;
    v.rhoFangos = *p.rhoFangos;
    v.tsdq = *p.tsdq;
    const problemaSimulacion problema = comprobarPlanta(v);
    // Los mensajes de la ejecución separan el problema del remedio con un salto de línea; la
    // barra de estado tiene una sola línea, así que el salto se escribe como un espacio.
    return QString::fromStdString(textoProblema(problema)).replace('\n', ' ');
}

// ---------------------------------------------------------------------------------------------
// Líneas y zonas

void configuracionReac::fclinea_lineedit_textChanged(QString texto) {
    const int k = filaEmisor("fclineaedit");
    if (!modeloCargado() || k < 1 || k > p.fclinea->rows() || k >= p.tablaEnlaces->rows() ||
        k > cajasFclinea.size())
        return;
    double valor = (*p.fclinea)(k - 1, 0);
    if (!leerCampo(cajasFclinea[k - 1], texto, 0, fraccionMaxima, &valor))
        return;
    (*p.tablaEnlaces)(k, 2) = valor;
    (*p.fclinea)(k - 1, 0) = valor;
    comprobarFracciones();
}

void configuracionReac::actualizarTextoZona(int k) {
    if (k < 0 || k >= listaZonas.size() || k >= p.vol->rows())
        return;
    const QString texto = textoZona(k, (*p.vol)(k, 0), (*p.csg)(k, 0), (*p.tipoCsg)(k));
    if (!texto.isEmpty())
        listaZonas[k]->setTexto(texto);
}

void configuracionReac::vol_lineedit_textChanged(QString texto) {
    const int k = filaEmisor("voledit");
    if (!modeloCargado() || k < 1 || k >= p.vol->rows() || k > cajasVol.size())
        return;
    if (!leerCampo(cajasVol[k - 1], texto, volumenMinimo, volumenMaximo, &(*p.vol)(k, 0)))
        return;
    actualizarTextoZona(k);
    escena->update();
}

void configuracionReac::csg_lineedit_textChanged(QString texto) {
    const int k = filaEmisor("csgedit");
    if (!modeloCargado() || k < 1 || k >= p.csg->rows() || k > cajasCsg.size())
        return;
    // Una consigna de oxígeno o un kLa negativos no existen: se marcan y no se guardan.
    if (!leerCampo(cajasCsg[k - 1], texto, 0, aireacionMaxima, &(*p.csg)(k, 0)))
        return;
    actualizarTextoZona(k);
    escena->update();
}

void configuracionReac::nzonasLinea_lineedit_vChanged(QString) {}

void configuracionReac::tipoCsg_comboBox_itemChanged(int tipoCsg) {
    const int k = filaEmisor("tipoCsgBox");
    if (!modeloCargado() || k < 1 || k >= p.tipoCsg->rows())
        return;
    (*p.tipoCsg)(k) = tipoCsg;
    actualizarTextoZona(k);
}

// ---------------------------------------------------------------------------------------------
// Enlaces

void configuracionReac::orgEnlaces_comboBox_itemChanged(int origen) {
    const int k = filaEmisor("orgEnlaceBox");
    if (!modeloCargado() || k < 1 || k > enlacesMostrados(*p.tablaEnlaces, *p.nLineas) ||
        k > cajasFc.size() || k > combosDestino.size() || origen < 0)
        return;
    const int r = filaEnlaceMostrado(*p.nLineas, k);
    // Lo que el nuevo origen no reparte, contando aún este enlace en su origen anterior.
    const double libre =
        fraccionLibre(calcularFraccionSalida(*p.tablaEnlaces, *p.nUnidades), origen + 1);
    (*p.tablaEnlaces)(r, 0) = origen + 2;
    cajasFc[k - 1]->setText(numeroCaja(libre));

    QComboBox* destino = combosDestino[k - 1];
    for (int i = 0; i < destino->count(); ++i)
        destino->setItemData(i, banderasHabilitado, rolBanderas);
    if (destino->currentIndex() == origen + 1)
        destino->setCurrentIndex(origen + 1 < destino->count() - 1 ? origen + 2 : 0);
    destino->setItemData(origen + 1, 0, rolBanderas);
    comprobarFracciones();
}

void configuracionReac::destEnlaces_comboBox_itemChanged(int destino) {
    const int k = filaEmisor("destEnlaceBox");
    if (!modeloCargado() || k < 1 || k > enlacesMostrados(*p.tablaEnlaces, *p.nLineas) ||
        destino < 0)
        return;
    (*p.tablaEnlaces)(filaEnlaceMostrado(*p.nLineas, k), 1) = destino + 1;
    balanceCaudalesConfiguracion();
    actualizarEtiquetasEsquema();
}

void configuracionReac::fc_lineedit_textChanged(QString texto) {
    const int k = filaEmisor("fcedit");
    if (!modeloCargado() || k < 1 || k > enlacesMostrados(*p.tablaEnlaces, *p.nLineas) ||
        k > combosOrigen.size() || k > cajasFc.size())
        return;
    if (!leerCampo(cajasFc[k - 1], texto, 0, fraccionMaxima,
                   &(*p.tablaEnlaces)(filaEnlaceMostrado(*p.nLineas, k), 2)))
        return;
    comprobarFracciones();
}

// ---------------------------------------------------------------------------------------------
// Recirculación externa, purga y decantador

void configuracionReac::qrec_lineedit_textChanged(QString texto) {
    if (!modeloCargado() || cajasRecPrinc.size() < 3 ||
        !leerCampo(cajasRecPrinc[0], texto, 0, caudalMaximoDia, p.qrec, segundosDia))
        return;
    balanceCaudalesConfiguracion();
    actualizarEtiquetasEsquema();
}

void configuracionReac::qpurg_lineedit_textChanged(QString texto) {
    if (!modeloCargado() || cajasRecPrinc.size() < 3 ||
        !leerCampo(cajasRecPrinc[1], texto, 0, caudalMaximoDia, p.qpurg, segundosDia))
        return;
    balanceCaudalesConfiguracion();
    actualizarEtiquetasEsquema();
}

void configuracionReac::rendig_lineedit_textChanged(QString texto) {
    if (!modeloCargado() || cajasRecPrinc.size() < 3)
        return;
    leerCampo(cajasRecPrinc[2], texto, 0, rendimientoDecantadorMaximo, p.rendig);
    // Un número por encima de 1 tiene su propio mensaje; otro texto no válido se nombra como
    // el de cualquier campo.
    double valor = 0;
    errorRendig = leerNumeroFinito(texto, &valor) && valor > rendimientoDecantadorMaximo;
    actualizarEtiquetasEsquema();
}

void configuracionReac::recPrinc_activacion(bool click) {
    if (!modeloCargado())
        return;
    *p.recPrinc = click;
    ui->RecPrinccheckBox->setChecked(click);
    ui->recPrincTable->setEnabled(click);
    ui->retFangoscheckBox->setEnabled(click);
    const QList<QLineEdit*> cajasFangos = {ui->rhoFangos_newBox, ui->tsdq_newBox,
                                           ui->fraccEsp_newBox,  ui->rendEsp_newBox,
                                           ui->fraccDesh_newBox, ui->rendDesh_newBox};
    if (click) {
        if (ui->retFangoscheckBox->isChecked()) {
            *p.retFangos = true;
            for (QLineEdit* caja : cajasFangos)
                caja->setEnabled(true);
        }
    } else {
        *p.retFangos = false;
        for (QLineEdit* caja : cajasFangos)
            caja->setEnabled(false);
        mostrarModeloEnCamposDeshabilitados();
    }
    balanceCaudalesConfiguracion();
    actualizarEtiquetasEsquema();
}

void configuracionReac::retFangos_activacion(bool click) {
    if (!modeloCargado())
        return;
    *p.retFangos = click;
    ui->retFangoscheckBox->setChecked(click);
    for (QLineEdit* caja : {ui->rhoFangos_newBox, ui->tsdq_newBox, ui->fraccEsp_newBox,
                            ui->rendEsp_newBox, ui->fraccDesh_newBox, ui->rendDesh_newBox})
        caja->setEnabled(click);
    mostrarModeloEnCamposDeshabilitados();
    balanceCaudalesConfiguracion();
    actualizarEtiquetasEsquema();
}

// Un campo deshabilitado en rojo no se puede corregir: vuelve a mostrar, en negro, el último
// valor válido, que es el que el modelo guarda y el que se usa si se vuelve a habilitar.
void configuracionReac::mostrarModeloEnCamposDeshabilitados() {
    for (const campoNumerico& campo : camposNumericos()) {
        if (campo.caja->isEnabled() || !textoNoValido(campo.caja))
            continue;
        const QSignalBlocker bloqueo(campo.caja);
        campo.caja->setText(numeroCaja(campo.valorModelo));
        campo.caja->setProperty(propiedadNoValido, false);
        campo.caja->setProperty(propiedadValorPrevio, QVariant());
        ponerEstilo(campo.caja, false);
        if (cajasRecPrinc.size() >= 3 && campo.caja == cajasRecPrinc[2])
            errorRendig = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Línea de fangos
//
// Los factores de concentración dividen por la fracción de clarificado, por su complemento y
// por la fracción de escurrido, y la sequedad de cada purga por (1 - fracción) y
// (1 - rendimiento): las fracciones han de quedar entre 0 y 1 sin tocarlos y los rendimientos
// por debajo de 1 (los rangos de configuracionReacComun.h).

void configuracionReac::rhoFangos_lineedit_textChanged(QString texto) {
    if (!modeloCargado())
        return;
    leerCampo(ui->rhoFangos_newBox, texto, densidadMinima, densidadMaxima, p.rhoFangos);
}

void configuracionReac::tsdq_lineedit_textChanged(QString texto) {
    if (!modeloCargado() ||
        !leerCampo(ui->tsdq_newBox, texto, relacionSolidosMinima, relacionSolidosMaxima, p.tsdq))
        return;
    balanceCaudalesConfiguracion();
    actualizarEtiquetasEsquema();
}

void configuracionReac::fraccEsp_lineedit_textChanged(QString texto) {
    if (!modeloCargado())
        return;
    const unidadesFinales fin = unidadesDe(*p.nUnidades);
    matriz& fracc = *p.fraccCaudalFangos;
    if (leerCampo(ui->fraccEsp_newBox, texto, fraccionFangosMinima, fraccionFangosMaxima,
                  &fracc(fin.clarificado, 0))) {
        matriz& factor = *p.factorParticulados;
        const matriz& rend = *p.rendFangos;
        factor(fin.clarificado, 0) = (1 - rend(fin.clarificado, 0)) / fracc(fin.clarificado, 0);
        fracc(fin.espesado, 0) = 1 - fracc(fin.clarificado, 0);
        factor(fin.espesado, 0) = rend(fin.clarificado, 0) / fracc(fin.espesado, 0);
        balanceCaudalesConfiguracion();
    }
    actualizarEtiquetasEsquema();
}

void configuracionReac::rendEsp_lineedit_textChanged(QString texto) {
    if (!modeloCargado())
        return;
    const unidadesFinales fin = unidadesDe(*p.nUnidades);
    double& eta = (*p.rendFangos)(fin.clarificado, 0);
    if (leerCampo(ui->rendEsp_newBox, texto, 0, rendimientoFangosMaximo, &eta)) {
        matriz& fracc = *p.fraccCaudalFangos;
        matriz& factor = *p.factorParticulados;
        factor(fin.clarificado, 0) = (1 - eta) / fracc(fin.clarificado, 0);
        factor(fin.espesado, 0) = eta / fracc(fin.espesado, 0);
        balanceCaudalesConfiguracion();
    }
}

void configuracionReac::fraccDesh_lineedit_textChanged(QString texto) {
    if (!modeloCargado())
        return;
    const unidadesFinales fin = unidadesDe(*p.nUnidades);
    double& f = (*p.fraccCaudalFangos)(fin.deshidratador, 0);
    if (leerCampo(ui->fraccDesh_newBox, texto, fraccionFangosMinima, fraccionFangosMaxima, &f)) {
        (*p.factorParticulados)(fin.deshidratador, 0) =
            (1 - (*p.rendFangos)(fin.deshidratador, 0)) / f;
        (*p.tablaEnlaces)(p.tablaEnlaces->rows() - 1, 2) = f;
        balanceCaudalesConfiguracion();
    }
    actualizarEtiquetasEsquema();
}

void configuracionReac::rendDesh_lineedit_textChanged(QString texto) {
    if (!modeloCargado())
        return;
    const unidadesFinales fin = unidadesDe(*p.nUnidades);
    double& eta = (*p.rendFangos)(fin.deshidratador, 0);
    if (leerCampo(ui->rendDesh_newBox, texto, 0, rendimientoFangosMaximo, &eta)) {
        (*p.factorParticulados)(fin.deshidratador, 0) =
            (1 - eta) / (*p.fraccCaudalFangos)(fin.deshidratador, 0);
        balanceCaudalesConfiguracion();
    }
}
