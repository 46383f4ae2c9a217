#include "condicionesIniciales.h"
#include "ui_condicionesIniciales.h"

#include "archivoTexto.h"
#include "campoNoValido.h"
#include "lecturaNumero.h"
#include "problemaSimulacion.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableWidgetItem>

#include <algorithm>

// Un archivo de condiciones iniciales ocupa unos cientos de bytes por zona; uno mucho mayor no
// es de este tipo (alguien eligió otro archivo) y leerlo entero solo agotaría la memoria.
static constexpr qint64 tamanoMaximoArchivo = 4 * 1024 * 1024;

static const QString estiloAviso = QStringLiteral("font-weight: normal; color: red");

condicionesIniciales::condicionesIniciales(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::condicionesIniciales) {
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Condiciones iniciales"));

    // "Actualizar" no acepta una celda que no es un número; el aviso queda a la vista mientras
    // haya alguna, para que una errata como "1,5" no pase inadvertida.
    avisoCeldas = new QLabel(this);
    avisoCeldas->setObjectName(QStringLiteral("avisoCeldas"));
    avisoCeldas->setTextFormat(Qt::PlainText);
    avisoCeldas->setStyleSheet(estiloAviso);
    ui->statusBar->addPermanentWidget(avisoCeldas);
    connect(ui->tableWidget, &QTableWidget::itemChanged, this, [this] {
        if (!llenandoTabla)
            revisarCeldas();
    });
    // Otro mensaje, o ninguno, sustituye al del archivo.
    connect(ui->statusBar, &QStatusBar::messageChanged, this, [this] {
        if (!ajustandoMensaje)
            plantillaMensaje.clear();
    });
}

condicionesIniciales::~condicionesIniciales() {
    delete ui;
}

void condicionesIniciales::cargarCondicionesIniciales(matriz* estadoInicial) {
    pEstadoInicial = estadoInicial;
    copiaEstadoInicial = *estadoInicial;
    QHeaderView* cabeceras[] = {ui->tableWidget->horizontalHeader(),
                                ui->tableWidget->verticalHeader()};
    for (QHeaderView* cabecera : cabeceras) {
        cabecera->setSectionsClickable(false);
        cabecera->setSectionResizeMode(QHeaderView::Fixed);
    }
    ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Un aviso de una apertura anterior ya no habla de esta tabla.
    statusBar()->clearMessage();
    prepararTabla();
    llenarTabla(false);
}

QString condicionesIniciales::cabeceraComponente(int i) {
    static const char* const nombres[nComponentes] = {
        "Ss", "Xs", "Xbh", "Xba", "Xp", "So", "Sno", "Snh", "Snd", "Xnd", "Salk", "Si", "Xi"};
    if (i < 0 || i >= nComponentes)
        return QString();
    return QString::fromLatin1(nombres[i]) + QStringLiteral(" (g/m3)");
}

void condicionesIniciales::prepararTabla() {
    etiquetasZonas.clear();
    etiquetasComponentes.clear();
    ui->tableWidget->clear();
    ui->tableWidget->setRowCount(nComponentes);
    const int unidades = pEstadoInicial ? static_cast<int>(pEstadoInicial->cols()) : 0;
    ui->tableWidget->setColumnCount(std::max(0, unidades - nUnidadesFangos - 2));
}

void condicionesIniciales::llenarTabla(bool desdeArchivo) {
    const int columnas = ui->tableWidget->columnCount();
    llenandoTabla = true;
    for (int r = 0; r < nComponentes; ++r) {
        for (int c = 0; c < columnas; ++c) {
            auto* celda = new QTableWidgetItem;
            if (desdeArchivo && r + 1 < filasArchivo.size() && c + 1 < filasArchivo[r + 1].size())
                celda->setText(filasArchivo[r + 1][c + 1]);
            else
                celda->setText(QString::number((*pEstadoInicial)(r, c + 1), 'g', 7));
            ui->tableWidget->setItem(r, c, celda);
            if (r == 0)
                etiquetasZonas.append(QStringLiteral("Zona %1").arg(c + 1));
        }
        etiquetasComponentes.append(cabeceraComponente(r));
    }
    ui->tableWidget->setHorizontalHeaderLabels(etiquetasZonas);
    ui->tableWidget->setVerticalHeaderLabels(etiquetasComponentes);
    llenandoTabla = false;
    revisarCeldas();
}

// Lo que admite una celda: un número de g/m3 que no pase del tope del motor, también hacia
// abajo (la alcalinidad puede ser negativa; el motor rechaza al calcular los demás negativos).
static bool celdaValida(const QString& texto) {
    double valor = 0;
    return leerNumeroEnRango(texto, -topeConcentracion, topeConcentracion, &valor);
}

// Pone en rojo las celdas que "Actualizar" no aceptará y en negro las demás; devuelve cuántas
// no valen y, en `primera`, el nombre y el texto de la primera ("Xbh, Zona 2 («1,5»)").
int condicionesIniciales::marcarCeldas(QString* primera) {
    int malas = 0;
    const QSignalBlocker bloqueo(ui->tableWidget); // el color no es una edición del usuario
    for (int c = 0; c < ui->tableWidget->columnCount(); ++c) {
        for (int r = 0; r < ui->tableWidget->rowCount(); ++r) {
            QTableWidgetItem* celda = ui->tableWidget->item(r, c);
            const QString texto = celda ? celda->text() : QString();
            const bool valida = celdaValida(texto);
            if (celda)
                celda->setForeground(valida ? QBrush() : QBrush(Qt::red));
            if (valida || malas++ > 0)
                continue;
            const QString nombre = cabeceraComponente(r).section(' ', 0, 0);
            *primera = QStringLiteral("%1, Zona %2 (%3)")
                           .arg(nombre)
                           .arg(c + 1)
                           .arg(campoNoValido::citar(texto, QStringLiteral("vacía")));
        }
    }
    return malas;
}

// "no es un número entre -1000000 y 1000000"
static QString rangoCeldas(bool plural) {
    return QStringLiteral("%1 entre %2 y %3")
        .arg(plural ? QStringLiteral("no son números") : QStringLiteral("no es un número"),
             campoNoValido::numeroLimite(-topeConcentracion),
             campoNoValido::numeroLimite(topeConcentracion));
}

// La barra de estado nombra la primera celda que "Actualizar" no aceptará, y cuántas más hay; el
// rango lo dice el mensaje de "Actualizar" (aquí dejaría sin sitio el del archivo).
void condicionesIniciales::revisarCeldas() {
    QString primera;
    const int malas = marcarCeldas(&primera);
    if (malas == 0)
        avisoCeldas->clear();
    else if (malas == 1)
        avisoCeldas->setText(
            QStringLiteral("La celda %1 no es un número válido: no se aceptará.").arg(primera));
    else
        avisoCeldas->setText(
            QStringLiteral("La celda %1 y %2 más no son números válidos: no se aceptarán.")
                .arg(primera)
                .arg(malas - 1));
    ajustarMensajeArchivo();
}

void condicionesIniciales::on_actualizarButton_clicked() {
    // Nada se escribe mientras una celda no tenga un número aceptable: un texto que no lo es
    // no debe llegar al modelo como un 0 que nadie tecleó.
    QString primera;
    const int malas = marcarCeldas(&primera);
    if (malas > 0) {
        const QString celdas =
            malas == 1 ? QStringLiteral("la celda %1 %2").arg(primera, rangoCeldas(false))
                       : QStringLiteral("la celda %1 y %2 más %3")
                             .arg(primera)
                             .arg(malas - 1)
                             .arg(rangoCeldas(true));
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("No se han actualizado las condiciones iniciales: "
                                            "%1.\nCorrija %2 o pulse «Cancelar».")
                                 .arg(celdas, malas == 1 ? QStringLiteral("la celda en rojo")
                                                         : QStringLiteral("las celdas en rojo")));
        return;
    }
    for (int r = 0; r < nComponentes; ++r) {
        for (int c = 0; c < ui->tableWidget->columnCount(); ++c) {
            const QTableWidgetItem* celda = ui->tableWidget->item(r, c);
            leerNumeroEnRango(celda ? celda->text() : QString(), -topeConcentracion,
                              topeConcentracion, &(*pEstadoInicial)(r, c + 1));
        }
    }
    emit cIactualizado();
    close();
}

void condicionesIniciales::on_cancelarButton_clicked() {
    if (pEstadoInicial)
        *pEstadoInicial = copiaEstadoInicial;
    emit cIcancelado();
    close();
}

void condicionesIniciales::on_actualizarButton_2_clicked() {
    const QString nombre = QFileDialog::getOpenFileName(
        this, tr("Abrir archivo de condiciones iniciales"), QStringLiteral("./"), tr("*.csv"));
    if (nombre.isEmpty())
        return;
    importarArchivo(nombre);
}

void condicionesIniciales::mensajeArchivo(const QString& plantilla, const QString& nombre) {
    plantillaMensaje = plantilla;
    nombreMensaje = nombre;
    ajustarMensajeArchivo();
}

// La barra de estado dibuja su mensaje en una línea, desde 6 px de su borde izquierdo hasta
// 2 px antes del primer control que tiene a la vista (el aviso de celdas o el asa), y corta lo
// que no cabe. El nombre del archivo, que puede ser muy largo, se acorta por el medio para que
// el mensaje se lea entero junto al aviso.
void condicionesIniciales::ajustarMensajeArchivo() {
    if (plantillaMensaje.isEmpty())
        return;
    QStatusBar* barra = statusBar();
    if (barra->layout())
        barra->layout()->activate();
    int derecha = barra->width() - 12;
    for (QWidget* w : barra->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !w->isWindow())
            derecha = std::min(derecha, w->x() - 2);
    // El mensaje puede llevar texto del archivo: se parte por el primer %1 en lugar de usar
    // arg(), que también sustituiría marcas de ese texto.
    const int marca = plantillaMensaje.indexOf(QStringLiteral("%1"));
    const QString antes = plantillaMensaje.left(marca), despues = plantillaMensaje.mid(marca + 2);
    const QFontMetrics letra(barra->font());
    const int resto = letra.horizontalAdvance(antes + despues);
    // Aun sin sitio, el nombre conserva algo de su principio y de su final.
    const int minimo = letra.horizontalAdvance(QStringLiteral("condic…ales.csv"));
    const QString nombre =
        letra.elidedText(nombreMensaje, Qt::ElideMiddle, std::max(derecha - 6 - resto, minimo));
    ajustandoMensaje = true;
    barra->showMessage(antes + nombre + despues);
    ajustandoMensaje = false;
}

// La razón va entre el nombre del archivo y lo que le pasa a la tabla; puede citar el archivo.
static QString plantillaRechazo(const QString& razon) {
    return QStringLiteral("No se leyó el archivo %1. ") + razon +
           QStringLiteral(" La tabla no ha cambiado.");
}

void condicionesIniciales::importarArchivo(const QString& nombreArchivo) {
    const QString nombreCorto = QFileInfo(nombreArchivo).fileName();
    QFile archivo;
    QString porque;
    switch (archivoTexto::abrirParaLeer(nombreArchivo, archivo, &porque)) {
    case archivoTexto::apertura::noRegular:
        mensajeArchivo(plantillaRechazo(porque), nombreCorto);
        return;
    case archivoTexto::apertura::noSeAbre:
        // Con la razón del sistema no queda sitio en la barra, junto al aviso de celdas, para
        // decir que la tabla no ha cambiado: un archivo que no se abre no puede cambiarla.
        mensajeArchivo(QStringLiteral("No se pudo abrir el archivo %1: ") +
                           archivoTexto::frase(porque),
                       nombreCorto);
        return;
    case archivoTexto::apertura::abierto:
        break;
    }
    const QString demasiadoGrande =
        QStringLiteral("El archivo %1 es demasiado grande para ser de condiciones iniciales. "
                       "La tabla no ha cambiado.");
    if (archivo.size() > tamanoMaximoArchivo) {
        mensajeArchivo(demasiadoGrande, nombreCorto);
        return;
    }
    // Solo se usa un archivo leído hasta su final: de una lectura que falla a medias se
    // tomarían las primeras filas como si fueran todo el archivo.
    QByteArray contenido;
    const QString fallo = archivoTexto::leerHastaElFinal(archivo, tamanoMaximoArchivo, &contenido);
    archivo.close();
    if (!fallo.isEmpty()) {
        mensajeArchivo(QStringLiteral("No se pudo leer el archivo %1: ") + fallo, nombreCorto);
        return;
    }
    if (contenido.size() > tamanoMaximoArchivo) { // creció mientras se leía
        mensajeArchivo(demasiadoGrande, nombreCorto);
        return;
    }
    QString texto;
    const QString ilegible = archivoTexto::leerTexto(contenido, &texto);
    if (!ilegible.isEmpty()) {
        mensajeArchivo(plantillaRechazo(ilegible), nombreCorto);
        return;
    }
    const lecturaCsv leido = analizarCsv(texto, ui->tableWidget->columnCount());
    if (!leido.error.isEmpty()) {
        mensajeArchivo(plantillaRechazo(leido.error), nombreCorto);
        return;
    }
    filasArchivo = leido.filas;
    statusBar()->showMessage(QStringLiteral("Condiciones iniciales leídas."), 3000);
    prepararTabla();
    llenarTabla(true);
    // La tabla ya muestra lo leído, para que el usuario vea de qué habla el aviso.
    if (!leido.aviso.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Aviso"),
                             QStringLiteral("Archivo %1 leído.\n%2").arg(nombreCorto, leido.aviso));
}

void condicionesIniciales::closeEvent(QCloseEvent* event) {
    // Cerrar por la barra de título no escribe nada ni avisa: el modelo solo cambia con
    // "Actualizar".
    event->accept();
}

QList<QStringList> condicionesIniciales::leerTablaCsv(const QString& texto, bool comaSepara) {
    return archivoTexto::partirFilas(texto, comaSepara, nullptr);
}

namespace {

const QString unidadRotulo = QStringLiteral("(g/m3)");

// Nombre del componente i, sin la unidad de su rótulo de fila.
QString nombreComponente(int i) {
    return condicionesIniciales::cabeceraComponente(i).section(QLatin1Char(' '), 0, 0);
}

// Un rótulo más largo no es el nombre de un componente: se acorta en los mensajes.
const int longitudRotulo = 20;

QString rotuloVisto(const QString& rotulo) {
    QString visto = rotulo.simplified();
    if (visto.size() > longitudRotulo)
        visto = visto.left(longitudRotulo) + QStringLiteral("…");
    return visto;
}

bool filaEnBlanco(const QStringList& fila) {
    for (const QString& campo : fila)
        if (!campo.trimmed().isEmpty())
            return false;
    return true;
}

// Valores de una fila de datos: sus campos con texto tras el rótulo, hasta el último.
int valoresFila(const QStringList& fila) {
    for (int k = fila.size() - 1; k >= 1; --k)
        if (!fila[k].trimmed().isEmpty())
            return k;
    return 0;
}

// Los mensajes van a la barra de estado, que no parte líneas: la lista de componentes se abrevia.
const QString listaComponentes = QStringLiteral(" (Ss, Xs, …, Xi).");

// Si los valores de una fila (sus campos con texto tras el rótulo, al menos uno) son todos
// números, también con coma decimal si el archivo la tiene, o con forma de millares. Una fila
// así es de datos aunque su rótulo no sea un componente: "Sss;11;12" es una errata, no un
// encabezado, y tomarla por encabezado dejaría Ss sin leer sin decir nada.
bool valoresNumericos(const QStringList& fila, bool comaDecimal) {
    bool alguno = false;
    for (int k = 1; k < fila.size(); ++k) {
        QString valor = fila[k].trimmed();
        if (valor.isEmpty())
            continue;
        const bool millares = archivoTexto::formaDeMillares(valor); // también "1.250,5"
        if (comaDecimal && valor.count(QLatin1Char(',')) == 1)
            valor.replace(QLatin1Char(','), QLatin1Char('.'));
        double numero = 0;
        if (!leerNumeroFinito(valor, &numero) && !millares)
            return false;
        alguno = true;
    }
    return alguno;
}

// Lo que se rechaza del texto antes de partirlo en filas: demasiadas líneas (cada fila ocupa
// mucha más memoria que su texto) o unas comillas sin cerrar. Vacío si nada.
QString rechazoTexto(const QString& texto) {
    const int lineas = archivoTexto::contarLineas(texto);
    if (lineas > archivoTexto::lineasMaximas)
        return QStringLiteral("Tiene %1 líneas y el límite para un archivo de condiciones "
                              "iniciales es de %2.")
            .arg(lineas)
            .arg(archivoTexto::lineasMaximas);
    if (const int linea = archivoTexto::lineaComillasSinCerrar(texto))
        return archivoTexto::rechazoComillas(linea);
    return QString();
}

} // namespace

int condicionesIniciales::componenteDeRotulo(const QString& rotulo) {
    QString nombre = rotulo.simplified();
    if (nombre.endsWith(unidadRotulo, Qt::CaseInsensitive))
        nombre = nombre.left(nombre.size() - unidadRotulo.size()).trimmed();
    for (int i = 0; i < nComponentes; ++i)
        if (nombre.compare(nombreComponente(i), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

// El aviso de un archivo leído: las comas decimales leídas y la primera fila (`extra`, o -1) con
// más valores que zonas.
QString avisoLectura(const archivoTexto::filasLeidas& leidas, int extra, int zonas) {
    QStringList avisos;
    if (leidas.comasDecimales > 0)
        avisos << archivoTexto::avisoComasDecimales(leidas.comasDecimales);
    if (extra >= 0) {
        const QStringList& fila = leidas.filas[extra];
        QString aviso = QStringLiteral("Fila %1 del archivo (%2): tiene %3 valores y la planta %4 "
                                       "zonas; los que sobran se ignoran.")
                            .arg(extra + 1)
                            .arg(rotuloVisto(fila.value(0)))
                            .arg(valoresFila(fila))
                            .arg(zonas);
        // Con la coma como separador, una coma decimal parte cada valor en dos.
        if (leidas.comaSepara)
            aviso += QStringLiteral(" ¿Hay comas decimales? Los decimales se escriben con punto.");
        avisos << aviso;
    }
    return avisos.join(QLatin1Char('\n'));
}

} // namespace

condicionesIniciales::lecturaCsv condicionesIniciales::analizarCsv(const QString& texto,
                                                                   int zonas) {
    lecturaCsv r;
    r.error = rechazoTexto(texto);
    if (!r.error.isEmpty())
        return r;
    // Sin la coma como separador, el rótulo de una fila separada por comas es el principio de su
    // primer campo.
    const archivoTexto::filasLeidas leidas = archivoTexto::partirConReglaDeComa(
        [&](bool comaSepara) { return leerTablaCsv(texto, comaSepara); },
        [](int, const QStringList& fila) {
            return componenteDeRotulo(fila.value(0).section(QLatin1Char(','), 0, 0)) >= 0;
        });
    r.filas = QVector<QStringList>(nComponentes + 1).toList();
    QVector<int> filaDe(nComponentes, -1);
    bool primera = true;
    int extra = -1; // primera fila con más valores que zonas
    for (int i = 0; i < leidas.filas.size(); ++i) {
        const QStringList& fila = leidas.filas[i];
        if (filaEnBlanco(fila))
            continue;
        const int c = componenteDeRotulo(fila.value(0));
        const bool encabezado = primera && c < 0 && !valoresNumericos(fila, !leidas.comaSepara);
        primera = false;
        if (encabezado) {
            r.filas[0] = fila;
            continue;
        }
        // El rótulo viene del archivo: se concatena, no se pasa por arg(), que sustituiría sus %.
        const QString enFila = QStringLiteral("Fila %1 del archivo: ").arg(i + 1);
        if (c < 0) {
            const QString visto = rotuloVisto(fila.value(0));
            r.error = enFila +
                      (visto.isEmpty() ? QStringLiteral("no empieza por un componente")
                                       : QStringLiteral("«") + visto +
                                             QStringLiteral("» no es un componente")) +
                      listaComponentes;
            return r;
        }
        if (filaDe[c] >= 0) {
            r.error = enFila + QStringLiteral("repite %1, ya leído en la fila %2.")
                                   .arg(nombreComponente(c))
                                   .arg(filaDe[c] + 1);
            return r;
        }
        filaDe[c] = i;
        r.filas[c + 1] = fila;
        if (extra < 0 && valoresFila(fila) > zonas)
            extra = i;
    }
    if (std::all_of(filaDe.begin(), filaDe.end(), [](int f) { return f < 0; })) {
        r.error = r.filas[0].isEmpty()
                      ? QStringLiteral("Está vacío.")
                      : QStringLiteral("Ninguna fila empieza por un componente") + listaComponentes;
        return r;
    }
    if (std::all_of(r.filas.begin() + 1, r.filas.end(),
                    [](const QStringList& fila) { return valoresFila(fila) == 0; })) {
        r.error = QStringLiteral("Ninguna fila trae valores tras su componente.");
        return r;
    }
    for (const auto& ambiguo : leidas.puntosAmbiguos) {
        const int i = ambiguo.first, k = ambiguo.second;
        const int c = static_cast<int>(filaDe.indexOf(i));
        // Solo cuentan los valores de las zonas de una fila de componente.
        if (c < 0 || k < 1 || k > zonas)
            continue;
        r.error = QStringLiteral("Fila %1 del archivo (%2, zona %3): ")
                      .arg(i + 1)
                      .arg(nombreComponente(c))
                      .arg(k) +
                  archivoTexto::preguntaPuntoAmbiguo(leidas.filas[i][k]);
        return r;
    }
    r.aviso = avisoLectura(leidas, extra, zonas);
    return r;
}
