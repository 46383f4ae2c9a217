#include "influente.h"
#include "archivoTexto.h"
#include "campoNoValido.h"
#include "lecturaNumero.h"
#include "ui_influente.h"
#include "validadorCampo.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidgetItem>
#include <algorithm>
#include <cmath>

namespace {

// Rango de todos los campos del diálogo (caudal en m3/día, concentraciones en g/m3).
constexpr double minimoCampo = 0;
constexpr double maximoCampo = 1000000;
constexpr int decimalesCampo = 7;

// Los campos se escriben, validan y leen en notación C (punto decimal, sin separador de
// miles), aunque la aplicación use la configuración regional española.
void ponerValidador(QLineEdit* campo) {
    campo->setValidator(new validadorCampo(minimoCampo, maximoCampo, decimalesCampo, campo));
}

// El valor de un campo que ya se ha comprobado (revisarCampos) o que se confirma con Intro: un
// texto que no es un número del rango deja `valor` como estaba, y el modelo con él.
bool leerCampo(const QLineEdit* campo, double* valor) {
    return leerNumeroEnRango(campo->text(), minimoCampo, maximoCampo, valor);
}

double valorCampo(const QLineEdit* campo) {
    double valor = 0;
    leerCampo(campo, &valor);
    return valor;
}

// Nombres de las concentraciones en los mensajes, en el orden del modelo.
const char* const nombresComponentes[nComponentes] = {
    "Ss", "Xs", "Xbh", "Xba", "Xp", "So", "Sno", "Snh", "Snd", "Xnd", "Salk", "Si", "Xi"};

// Devuelve al negro los 21 campos de valor.
void quitarMarcas(QWidget* dialogo) {
    const QRegularExpression campoValor(QStringLiteral("_newBox"));
    for (QLineEdit* campo : dialogo->findChildren<QLineEdit*>(campoValor))
        campoNoValido::marcar(campo, false);
}

// Fracciones de la analítica: el nitrato supuesto en la básica y el nitrógeno que llevan las
// fracciones de la DQO (Snd + Xnd, y el de la biomasa y la materia inerte).
constexpr double nitratoAnaliticaBasica = 0.5;
constexpr double nitrogenoOrganicoDqo = 0.0267;
constexpr double nitrogenoBiomasaInerteDqo = 0.00398;
// Holgura relativa al comparar el nitrógeno total con su mínimo: el mínimo que el mensaje pide
// teclear ("15.84") no debe rechazarse por el redondeo de la suma (15.840000000000002).
constexpr double holguraRedondeo = 1e-9;

QString numeroTexto(double v) {
    return QString::number(v, 'g', 7);
}

bool cabeEnMinimo(double valor, double minimo) {
    return valor >= minimo * (1 - holguraRedondeo);
}

// El mínimo de un campo tal como el mensaje lo pide: con las 7 cifras con que se muestran los
// números, y redondeado hacia arriba si hace falta, para que teclear lo que se lee se acepte
// (con la DQO por defecto el mínimo es 16.603932, y "16.60393" no llega).
QString minimoTecleable(double minimo) {
    const QString cercano = numeroTexto(minimo);
    if (cabeEnMinimo(cercano.toDouble(), minimo))
        return cercano;
    constexpr int cifras = 7;
    const double paso = std::pow(10.0, std::floor(std::log10(minimo)) - (cifras - 1));
    return numeroTexto(std::ceil(minimo / paso) * paso);
}

const char* const cabecerasTabla[tablaInfluente::nColumnas] = {
    "Tiempo (días)", "Caudal (m3/día)", "Si (g/m3)",  "Ss (g/m3)",   "So (g/m3)",
    "Sno (g/m3)",    "Snh (g/m3)",      "Snd (g/m3)", "Salk (g/m3)", "Xi (g/m3)",
    "Xs (g/m3)",     "Xbh (g/m3)",      "Xba (g/m3)", "Xp (g/m3)",   "Xnd (g/m3)"};

// Filas cuyas celdas se crean al llenar la tabla, más que las que caben a la vista.
constexpr int filasCreadasAlLlenar = 100;
// La cabecera de filas mide su ancho con sus 100 primeras y 100 últimas secciones.
constexpr int seccionesMedidasCabecera = 100;

} // namespace

// Las celdas de la tabla dinámica se crean cuando se van a pintar: un año de datos cada 5
// minutos son más de un millón y medio de celdas, y crearlas todas congelaría el diálogo y
// ocuparía cientos de MB. Los textos de todas las filas están en la lista que se le da.
class celdasAlVerse : public QObject {
public:
    celdasAlVerse(QTableWidget* tabla, const QList<QStringList>* textos)
        : QObject(tabla), tabla(tabla), textos(textos) {
        tabla->viewport()->installEventFilter(this);
        tabla->verticalHeader()->viewport()->installEventFilter(this);
    }

    // Crea las celdas y la etiqueta vacía de las filas [desde, hasta] que aún no las tienen.
    void crearFilas(int desde, int hasta) {
        const QSignalBlocker bloqueo(tabla); // no son ediciones del usuario
        hasta = std::min(hasta, std::min(tabla->rowCount(), static_cast<int>(textos->size())) - 1);
        for (int i = std::max(desde, 0); i <= hasta; ++i) {
            if (!tabla->verticalHeaderItem(i))
                tabla->setVerticalHeaderItem(i, new QTableWidgetItem(QString()));
            if (tabla->item(i, 0))
                continue;
            const QStringList& fila = (*textos)[i];
            for (int k = 0; k < tablaInfluente::nColumnas; ++k)
                tabla->setItem(i, k, new QTableWidgetItem(fila.value(k)));
        }
    }

    // Antes de pintar la tabla o su cabecera de filas, las filas a la vista tienen sus celdas.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Paint && tabla->rowCount() > 0) {
            const int primera = tabla->rowAt(0);
            const int ultima = tabla->rowAt(tabla->viewport()->height() - 1);
            crearFilas(primera, ultima < 0 ? tabla->rowCount() - 1 : ultima);
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    QTableWidget* tabla;
    const QList<QStringList>* textos;
};

influente::influente(QWidget* parent) : QDialog(parent), ui(new Ui::influente) {
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Caracterización del Influente"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    connect(ui->qtrat_newBox, &QLineEdit::returnPressed, this, &influente::qtrat_cambio_valor);
    ponerValidador(ui->qtrat_newBox);

    ui->tabWidget->setTabText(0, QStringLiteral("Fraccionamiento ASM1"));
    camposConcentracion = {
        ui->cinl1_newBox,  ui->cinl2_newBox,  ui->cinl3_newBox, ui->cinl4_newBox, ui->cinl5_newBox,
        ui->cinl6_newBox,  ui->cinl7_newBox,  ui->cinl8_newBox, ui->cinl9_newBox, ui->cinl10_newBox,
        ui->cinl11_newBox, ui->cinl12_newBox, ui->cinl13_newBox};
    void (influente::*const confirmar[nComponentes])() = {
        &influente::cinl1_cambio_valor,  &influente::cinl2_cambio_valor,
        &influente::cinl3_cambio_valor,  &influente::cinl4_cambio_valor,
        &influente::cinl5_cambio_valor,  &influente::cinl6_cambio_valor,
        &influente::cinl7_cambio_valor,  &influente::cinl8_cambio_valor,
        &influente::cinl9_cambio_valor,  &influente::cinl10_cambio_valor,
        &influente::cinl11_cambio_valor, &influente::cinl12_cambio_valor,
        &influente::cinl13_cambio_valor};
    for (int i = 0; i < nComponentes; ++i) {
        connect(camposConcentracion[i], &QLineEdit::returnPressed, this, confirmar[i]);
        ponerValidador(camposConcentracion[i]);
    }

    ui->tabWidget->setTabText(1, QStringLiteral("Analítica detallada"));
    for (QLineEdit* campo :
         {ui->cinl1_newBox_8, ui->cinl2_newBox_8, ui->cinl3_newBox_8, ui->cinl4_newBox_8})
        ponerValidador(campo);
    ui->tabWidget->setTabText(2, QStringLiteral("Analítica básica"));
    for (QLineEdit* campo : {ui->cinl1_newBox_7, ui->cinl2_newBox_7, ui->cinl3_newBox_7})
        ponerValidador(campo);
    ui->tabWidget->setTabText(3, QStringLiteral("Fraccionamiento ASM1 DINÁMICO"));

    QTableWidget* tabla = ui->tableWidget;
    tabla->horizontalHeader()->setSectionsClickable(false);
    tabla->verticalHeader()->setSectionsClickable(false);
    tabla->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabla->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabla->setSelectionBehavior(QAbstractItemView::SelectItems);
    tabla->setColumnCount(tablaInfluente::nColumnas);
    QStringList cabeceras;
    for (const char* c : cabecerasTabla)
        cabeceras << QString::fromUtf8(c);
    tabla->setHorizontalHeaderLabels(cabeceras);
    connect(tabla, &QTableWidget::cellChanged, this, &influente::celdaEditada);
    celdas = new celdasAlVerse(tabla, &textosTabla);

    ui->tabWidget->setCurrentIndex(0);
    aceptado = false;
}

influente::~influente() {
    delete ui;
}

void influente::cargarInfluente(double* qtrat, matriz* influente) {
    copiaQtrat = *qtrat;
    pQtrat = qtrat;
    ui->qtrat_newBox->setText(numeroTexto(*qtrat * 24 * 3600));

    pInfluente = influente;
    copiaInfluente.resize(influente->rows(), influente->cols());
    copiaInfluente = *influente;
    const matriz& x = *influente;
    quitarMarcas(this);
    for (int i = 0; i < nComponentes; ++i)
        camposConcentracion[i]->setText(numeroTexto(i < x.size() ? x(i) : 0.0));

    if (x.size() >= nComponentes) {
        const double dqo = x(0) + x(1) + x(2) + x(3) + x(4) + x(11) + x(12);
        const double ntot = x(6) + x(7) + x(8) + x(9) + 0.01 * x(11) + 0.03 * x(12) +
                            0.067 * (x(2) + x(3)) + 0.06 * x(4);
        ui->cinl1_newBox_8->setText(numeroTexto(dqo));
        ui->cinl2_newBox_8->setText(numeroTexto(x(6)));
        ui->cinl3_newBox_8->setText(numeroTexto(x(7)));
        ui->cinl4_newBox_8->setText(numeroTexto(x(10)));
        ui->cinl1_newBox_7->setText(numeroTexto(dqo));
        ui->cinl2_newBox_7->setText(numeroTexto(ntot));
        ui->cinl3_newBox_7->setText(numeroTexto(x(10)));
    }
    aceptado = false;
    // La tabla dinámica también vuelve a como está ahora si el diálogo no se acepta.
    copiaTabla = {filasArchivo, textosTabla, datosTabla};
    tablaCambiada = false;
}

void influente::qtrat_cambio_valor() {
    double caudal = 0;
    if (pQtrat && leerCampo(ui->qtrat_newBox, &caudal))
        *pQtrat = caudal / 24 / 3600;
}

void influente::commitConcentracion(int elemento) {
    if (pInfluente && pInfluente->size() > elemento)
        leerCampo(camposConcentracion[elemento], &(*pInfluente)(elemento));
}

void influente::cinl1_cambio_valor() {
    commitConcentracion(0);
}
void influente::cinl2_cambio_valor() {
    commitConcentracion(1);
}
void influente::cinl3_cambio_valor() {
    commitConcentracion(2);
}
void influente::cinl4_cambio_valor() {
    commitConcentracion(3);
}
void influente::cinl5_cambio_valor() {
    commitConcentracion(4);
}
void influente::cinl6_cambio_valor() {
    commitConcentracion(5);
}
void influente::cinl7_cambio_valor() {
    commitConcentracion(6);
}
void influente::cinl8_cambio_valor() {
    commitConcentracion(7);
}
void influente::cinl9_cambio_valor() {
    commitConcentracion(8);
}
void influente::cinl10_cambio_valor() {
    commitConcentracion(9);
}
void influente::cinl11_cambio_valor() {
    commitConcentracion(10);
}
void influente::cinl12_cambio_valor() {
    commitConcentracion(11);
}
void influente::cinl13_cambio_valor() {
    commitConcentracion(12);
}

// Los campos que lee el modo (el caudal en todos), con su nombre en los mensajes.
QList<QPair<QLineEdit*, QString>> influente::camposDelModo(int modo) const {
    QList<QPair<QLineEdit*, QString>> campos = {{ui->qtrat_newBox, QStringLiteral("Caudal")}};
    if (modo == 0) {
        for (int i = 0; i < nComponentes; ++i)
            campos.append({camposConcentracion[i], QString::fromLatin1(nombresComponentes[i])});
    } else if (modo == 1) {
        campos.append({{ui->cinl1_newBox_8, QStringLiteral("DQO")},
                       {ui->cinl2_newBox_8, QStringLiteral("NNO3")},
                       {ui->cinl3_newBox_8, QStringLiteral("NNH4")},
                       {ui->cinl4_newBox_8, QStringLiteral("Salk")}});
    } else if (modo == 2) {
        campos.append({{ui->cinl1_newBox_7, QStringLiteral("DQO")},
                       {ui->cinl2_newBox_7, QStringLiteral("NTOT")},
                       {ui->cinl3_newBox_7, QStringLiteral("Salk")}});
    }
    return campos;
}

// Pone en rojo los campos del modo que no tienen un número del rango (y en negro todos los
// demás) y devuelve una línea por cada uno; ninguna si todos valen.
QStringList influente::revisarCampos(int modo) {
    quitarMarcas(this);
    QStringList rechazados;
    for (const auto& campo : camposDelModo(modo)) {
        double valor = 0;
        if (leerCampo(campo.first, &valor))
            continue;
        campoNoValido::marcar(campo.first, true);
        rechazados << campoNoValido::lineaCampo(campo.second, campo.first->text(), minimoCampo,
                                                maximoCampo);
    }
    return rechazados;
}

// En la analítica básica el amonio es lo que queda del nitrógeno total tras el nitrato supuesto
// y el de las fracciones de la DQO: un total menor daría un amonio negativo. Vacío si cabe.
QString influente::rechazoNitrogenoTotal() {
    const double c = valorCampo(ui->cinl1_newBox_7);
    const double ntot = valorCampo(ui->cinl2_newBox_7);
    const double organico = (nitrogenoOrganicoDqo + nitrogenoBiomasaInerteDqo) * c;
    const double minimo = nitratoAnaliticaBasica + organico;
    if (cabeEnMinimo(ntot, minimo))
        return QString();
    campoNoValido::marcar(ui->cinl2_newBox_7, true);
    return QStringLiteral("El nitrógeno total (NTOT = %1 g/m3) es menor que el que ya contienen "
                          "las fracciones de la DQO de %2 g/m3: %3 g/m3 de nitrato más %4 g/m3 "
                          "de nitrógeno orgánico, %5 g/m3 en total. El amonio quedaría negativo "
                          "(%6 g/m3).\nIndique un NTOT de al menos %5 g/m3 o una DQO menor.")
        .arg(numeroTexto(ntot), numeroTexto(c), numeroTexto(nitratoAnaliticaBasica),
             numeroTexto(organico), minimoTecleable(minimo), numeroTexto(ntot - minimo));
}

void influente::on_actualizarButton_clicked() {
    const int modo = ui->tabWidget->currentIndex();
    // Nada llega al modelo mientras un campo del modo no tenga un número del rango.
    const QStringList rechazados = revisarCampos(modo);
    if (!rechazados.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             campoNoValido::mensajeRechazo(
                                 QStringLiteral("No se ha guardado ningún valor."), rechazados));
        return;
    }
    const QString nitrogeno = modo == 2 ? rechazoNitrogenoTotal() : QString();
    if (!nitrogeno.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Error"), nitrogeno);
        return;
    }
    qtrat_cambio_valor();
    if (modo == 0) {
        for (int i = 0; i < nComponentes; ++i)
            commitConcentracion(i);
    } else if (modo == 1 || modo == 2) {
        const double c = valorCampo(modo == 1 ? ui->cinl1_newBox_8 : ui->cinl1_newBox_7);
        double sno, snh, salk;
        if (modo == 1) {
            sno = valorCampo(ui->cinl2_newBox_8);
            snh = valorCampo(ui->cinl3_newBox_8);
            salk = valorCampo(ui->cinl4_newBox_8);
        } else {
            sno = nitratoAnaliticaBasica;
            // Con el total justo en el mínimo, el redondeo no deja un amonio de -1e-15.
            snh = std::max(0.0, valorCampo(ui->cinl2_newBox_7) - nitratoAnaliticaBasica -
                                    nitrogenoOrganicoDqo * c - nitrogenoBiomasaInerteDqo * c);
            salk = valorCampo(ui->cinl3_newBox_7);
        }
        matriz x(nComponentes, 1);
        x << 0.46 * c, 0.43 * c, 0.04 * c, 0, 0, 0, sno, snh, 0.0138 * c, 0.0129 * c, salk,
            0.04 * c, 0.03 * c;
        if (pInfluente)
            *pInfluente = x;
    } else if (ui->tableWidget->rowCount() == 0) {
        QMessageBox::warning(nullptr, QStringLiteral("Error"),
                             QStringLiteral("Introduzca datos del influente o cambie el modo de "
                                            "introducción."));
        return;
    }
    aceptado = true;
    emit InfActualizado(modo);
    close();
}

void influente::on_cancelarButton_clicked() {
    aceptado = false;
    close();
}

void influente::devolverCopia() {
    if (pQtrat)
        *pQtrat = copiaQtrat;
    if (pInfluente) {
        pInfluente->resize(copiaInfluente.rows(), copiaInfluente.cols());
        *pInfluente = copiaInfluente;
    }
    if (tablaCambiada) {
        filasArchivo = copiaTabla.filasArchivo;
        textosTabla = copiaTabla.textos;
        datosTabla = copiaTabla.datos;
        periodoInfluente = datosTabla.periodo;
        tablaCambiada = false;
        mostrarTabla();
    }
}

void influente::closeEvent(QCloseEvent* event) {
    if (!aceptado) {
        devolverCopia();
        emit InfCancelado();
    }
    event->accept();
}

void influente::reject() {
    if (!aceptado && isVisible())
        devolverCopia();
    QDialog::reject();
}

QList<QStringList> influente::leerTablaTexto(const QString& text) {
    return tablaInfluente::leerTablaTexto(text);
}

void influente::on_pushButton_clicked() {
    const QString nombre = QFileDialog::getOpenFileName(
        this, tr("Abrir archivo de condiciones influente"), "./", tr("*.txt"));
    if (nombre.isEmpty())
        return;
    cargarArchivoInfluente(nombre);
}

bool influente::cargarArchivoInfluente(const QString& nombre) {
    const QString archivo = QFileInfo(nombre).fileName();
    auto rechazar = [&](const QString& porque) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("No se ha cargado el archivo %1.\n%2\nSe conserva la "
                                            "tabla anterior.")
                                 .arg(archivo, porque));
        return false;
    };
    QFile f;
    QString porque;
    switch (archivoTexto::abrirParaLeer(nombre, f, &porque)) {
    case archivoTexto::apertura::noRegular:
        return rechazar(porque);
    case archivoTexto::apertura::noSeAbre:
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("No se puede abrir el archivo %1:\n%2\nSe conserva "
                                            "la tabla anterior.")
                                 .arg(archivo, porque));
        return false;
    case archivoTexto::apertura::abierto:
        break;
    }
    // Un archivo demasiado grande no se llega a leer entero.
    const QString grande = tablaInfluente::rechazoPorTamano(f.size());
    if (!grande.isEmpty())
        return rechazar(grande);
    // Solo se usa un archivo leído hasta su final: una lectura que falla a medias daría una
    // tabla más corta, con otro periodo y la última fila cortada.
    QByteArray bytes;
    const QString ilegible =
        archivoTexto::leerHastaElFinal(f, tablaInfluente::tamanoMaximoArchivo, &bytes);
    f.close();
    if (!ilegible.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("No se puede leer el archivo %1:\n%2\nSe conserva "
                                            "la tabla anterior.")
                                 .arg(archivo, ilegible));
        return false;
    }
    // Se comprueban las filas antes de tocar la tabla: un archivo rechazado deja la tabla, el
    // modo y el modelo como estaban.
    QList<QStringList> filas;
    tablaInfluente::analisis a = tablaInfluente::analizarArchivo(bytes, filas);
    if (!a.valida)
        return rechazar(a.error);
    filasArchivo = filas;
    llenarTablaInfluente(&a.tabla);
    if (!a.aviso.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Aviso"),
                             QStringLiteral("Archivo %1 cargado.\n%2").arg(archivo, a.aviso));
    return true;
}

void influente::llenarTablaInfluente(tablaInfluente::datos* convertida) {
    // 15 textos por fila: los del archivo tal cual, "0" en los campos que faltan. Las filas
    // completas comparten sus textos con `filasArchivo`.
    const QString cero = numeroTexto(0);
    QList<QStringList> datos;
    QList<int> numeros;
    for (int j = tablaInfluente::nFilasCabecera; j < filasArchivo.size(); ++j) {
        if (tablaInfluente::filaEnBlanco(filasArchivo[j]))
            continue;
        QStringList celdas = filasArchivo[j];
        if (celdas.size() > tablaInfluente::nColumnas)
            celdas.erase(celdas.begin() + tablaInfluente::nColumnas, celdas.end());
        while (celdas.size() < tablaInfluente::nColumnas)
            celdas << cero;
        datos.append(celdas);
        numeros.append(datos.size());
    }
    textosTabla = datos;
    if (convertida) {
        datosTabla = std::move(*convertida);
    } else {
        const tablaInfluente::analisis a =
            tablaInfluente::analizarFilas(datos, numeros, QStringLiteral("Fila %1 de la tabla"));
        datosTabla = a.valida ? a.tabla : tablaInfluente::datos();
    }
    periodoInfluente = datosTabla.periodo;
    tablaCambiada = true;
    mostrarTabla();
}

void influente::mostrarTabla() {
    QTableWidget* tabla = ui->tableWidget;
    const QSignalBlocker bloqueo(tabla);
    const int n = textosTabla.size();
    tabla->clearContents();
    tabla->setRowCount(n);
    // Las demás celdas se crean al pintarse. Las filas sin etiqueta mostrarían su número y
    // la cabecera de filas tomaría el ancho del número de las últimas.
    celdas->crearFilas(0, filasCreadasAlLlenar - 1);
    for (int i = std::max(0, n - seccionesMedidasCabecera); i < n; ++i)
        if (!tabla->verticalHeaderItem(i))
            tabla->setVerticalHeaderItem(i, new QTableWidgetItem(QString()));
    ajustarAnchos();
}

void influente::ajustarAnchos() {
    QTableWidget* tabla = ui->tableWidget;
    tabla->resizeColumnsToContents();
    // Eso mide solo celdas ya creadas: el texto más largo de cada columna puede estar más
    // abajo. Con cifras de igual ancho, el de más caracteres es el más ancho.
    const QString* largo[tablaInfluente::nColumnas] = {};
    for (const QStringList& fila : textosTabla)
        for (int k = 0; k < tablaInfluente::nColumnas; ++k)
            if (!largo[k] || fila[k].size() > largo[k]->size())
                largo[k] = &fila[k];
    const QFontMetrics letra(tabla->font());
    // Margen del texto en la celda (el del delegado) y la línea de la rejilla.
    const int margen =
        2 * (tabla->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabla) + 1) + 1;
    for (int k = 0; k < tablaInfluente::nColumnas; ++k) {
        if (!largo[k])
            continue;
        const int ancho = letra.horizontalAdvance(*largo[k]) + margen;
        if (ancho > tabla->columnWidth(k))
            tabla->setColumnWidth(k, ancho);
    }
}

void influente::celdaEditada(int fila, int columna) {
    QTableWidget* tabla = ui->tableWidget;
    if (fila < 0 || fila >= textosTabla.size() || fila >= datosTabla.filas() || columna < 0 ||
        columna >= tablaInfluente::nColumnas)
        return;
    QTableWidgetItem* item = tabla->item(fila, columna);
    const QString anterior = textosTabla[fila][columna];
    textosTabla[fila][columna] = item ? item->text() : QString();
    // El resto de la tabla ya era válido: basta comprobar la fila y su tiempo frente a las
    // vecinas.
    tablaInfluente::valoresFila valores;
    const tablaInfluente::analisis a = tablaInfluente::analizarFilaEditada(
        textosTabla, fila, QStringLiteral("Fila %1 de la tabla"), valores);
    if (!a.valida) {
        // La celda vuelve a su valor anterior: la tabla sigue siendo válida.
        textosTabla[fila][columna] = anterior;
        if (item) {
            const QSignalBlocker bloqueo(tabla);
            item->setText(anterior);
        }
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("No se admite el cambio.\n%1").arg(a.error));
        return;
    }
    tablaInfluente::guardarFila(datosTabla, fila, valores);
    datosTabla.periodo = datosTabla.tiempos.back();
    periodoInfluente = datosTabla.periodo;
    tablaCambiada = true;
    if (!a.aviso.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Aviso"), a.aviso);
}

void influente::buscarFilaInfluente(int t, int* fila) {
    tablaInfluente::buscarFilaInfluente(datosTabla, t, fila, nPeriodos);
}

void influente::influenteEnTiempo(const int* t, matriz& influente, double& caudal, int* fila) {
    tablaInfluente::influenteEnTiempo(datosTabla, *t, influente, caudal, fila, nPeriodos);
}
