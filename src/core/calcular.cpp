#include "calcular.h"
#include "campoNoValido.h"
#include "ui_calcular.h"
#include "validadorCampo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QStringList>

// Estado del control de la simulación. Solo existe un diálogo de cálculo en el programa.
static bool calculando = false;      // hay una simulación lanzada desde "Calcular" en marcha
static int tiempoInicial = 0;        // tiempo simulado al preparar el diálogo (s)
static int tiempoSimulado = 0;       // tiempo de la última instantánea conocida (s)
static double intervaloTiempo = 0.0; // paso de tiempo que se entrega al motor (s)
static double tiempoFinal = 0.0;     // tiempo final que se entrega al motor (s)

// La simulación corre dentro de la emisión de calcularSignal. Tras pulsar "Parar" el motor
// aún da un paso antes de detenerse; mientras tanto un segundo clic no debe lanzar otra
// simulación anidada dentro de la que está terminando.
static bool simulacionEnCurso = false;
// El diálogo se cerró mientras corría la simulación: el informe de fin de cálculo se pide al
// terminar ésta, con el tiempo de la parada y la sequedad de todo lo simulado.
static bool informeAlTerminar = false;
// Habilitación de "Ver Resultados" y "Reiniciar" al lanzar la simulación, para devolverla
// si el motor la rechaza sin dar ningún paso.
static bool verResultadosAntes = false;
static bool reiniciarAntes = false;

static const QString estiloError = QStringLiteral("font-weight: bold; color: red");
static const QString estiloNormal = QStringLiteral("font-weight: normal; color: black");

// Rangos de los dos campos: el paso y el tiempo final son segundos enteros.
constexpr int pasoMinimo = 1;
constexpr int pasoMaximo = 1000;
constexpr int finalMinimoValidador = 1;
constexpr int finalMinimo = 2; // el menor tiempo final que "Calcular" admite
constexpr int finalMaximo = 2147483647;

// Un texto que es un entero de 0 al máximo del campo, en notación C (QString::toInt admite
// blancos alrededor y un signo más).
static bool leerEntero(const QString& texto, int maximo, int* valor) {
    bool ok = false;
    *valor = texto.toInt(&ok, 10);
    return ok && *valor >= 0 && *valor <= maximo;
}

// El valor de un campo de tiempo. Cualquier texto que no es un entero del campo (vacío, "1.5",
// "8.64e4", "-5", un número mayor) vale 0, que las comprobaciones rechazan: la simulación nunca
// corre con un número que el usuario no escribió.
static int leerTiempo(const QString& texto, int maximo) {
    int valor = 0;
    return leerEntero(texto, maximo, &valor) ? valor : 0;
}

// Un texto que no es un entero del campo, salvo el vacío (el campo a medio escribir), que solo
// se pone en rojo. Un 0 es un entero, aunque las comprobaciones lo rechacen.
static bool textoNoEsEntero(const QString& texto, int maximo) {
    int valor = 0;
    return !texto.isEmpty() && !leerEntero(texto, maximo, &valor);
}

// El último mensaje del diálogo y la queja de los campos que se está viendo en su lugar.
static QString mensajeDialogo;
static QString quejaVista;

// Porcentaje de avance truncado a entero. Fuera de 0..100 la barra no lo acepta; se devuelve
// -1 también cuando el cociente no es un número finito razonable (tiempo total nulo).
static int porcentaje(double t, double total) {
    const double p = t * 100.0 / total;
    if (!(p > -1.0 && p < 101.0))
        return -1;
    return static_cast<int>(p);
}

calcular::calcular(QWidget* parent) : QDialog(parent), ui(new Ui::calcular) {
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Simulador ASM1"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    ui->tf_lineEdit->setEnabled(true);
    ui->dt_lineEdit->setEnabled(true);

    // Los campos se leen con QString::toInt: solo enteros en notación C, sin separador de
    // miles, aunque la aplicación use la configuración regional española.
    ui->dt_lineEdit->setValidator(new validadorCampoEntero(pasoMinimo, pasoMaximo, this));
    ui->tf_lineEdit->setValidator(
        new validadorCampoEntero(finalMinimoValidador, finalMaximo, this));

    ui->label->setStyleSheet(estiloNormal);
    ui->label_2->setStyleSheet(estiloNormal);

    connect(ui->tf_lineEdit, &QLineEdit::textChanged, this, &calcular::tfModificado);
    connect(ui->dt_lineEdit, &QLineEdit::textChanged, this, &calcular::dtModificado);
    connect(ui->progressBar, &QProgressBar::valueChanged, this, &calcular::cambioValorBarra);

    ui->verResultadosoushButton->setEnabled(false);
    ui->reiniciarPushButton->setEnabled(false);
    calculando = false;
}

calcular::~calcular() {
    delete ui;
}

void calcular::ponerMensaje(const QString& mensaje) {
    mensajeDialogo = mensaje;
    ui->textEdit->setPlainText(mensaje);
}

// Las líneas de la queja por los campos cuyo texto no es un entero, en el orden del diálogo.
QStringList calcular::camposNoEnteros() const {
    QStringList lineas;
    const QString textoFinal = ui->tf_lineEdit->text();
    if (textoNoEsEntero(textoFinal, finalMaximo))
        lineas << campoNoValido::lineaCampoEntero(ui->label->text(), textoFinal, finalMinimo,
                                                  finalMaximo);
    const QString textoPaso = ui->dt_lineEdit->text();
    if (textoNoEsEntero(textoPaso, pasoMaximo))
        lineas << campoNoValido::lineaCampoEntero(ui->label_2->text(), textoPaso, pasoMinimo,
                                                  pasoMaximo);
    return lineas;
}

// Un campo con un texto que no es un entero (una coma, un punto, un exponente, una letra) se
// explica en el cuadro de mensajes mientras dure; corregido, vuelve el mensaje que había. Solo
// se escribe cuando la queja cambia, para no tapar un mensaje posterior con la misma queja.
void calcular::explicarCampos() {
    const QStringList lineas = camposNoEnteros();
    const QString queja =
        lineas.isEmpty()
            ? QString()
            : campoNoValido::mensajeRechazo(QStringLiteral("No se puede calcular."), lineas);
    if (queja == quejaVista)
        return;
    quejaVista = queja;
    ui->textEdit->setPlainText(queja.isEmpty() ? mensajeDialogo : queja);
}

void calcular::prepararCalculo(int* dt, int* tf, int tiempoSim) {
    tiempoInicial = tiempoSim;
    tiempoSimulado = tiempoSim;
    intervaloTiempo = *dt;
    tiempoFinal = *tf;

    // setText ya dispara el slot conectado; la llamada directa lo repite a propósito.
    const QString textoTf = QString::number(tiempoFinal, 'g', 20);
    ui->tf_lineEdit->setText(textoTf);
    tfModificado(textoTf);
    const QString textoDt = QString::number(intervaloTiempo, 'g', 7);
    ui->dt_lineEdit->setText(textoDt);
    dtModificado(textoDt);

    ponerMensaje(QStringLiteral("Todo preparado para calcular.\nTiempo inicial: %1 s (%2 h)")
                     .arg(tiempoSim)
                     .arg(tiempoSim / 3600.0));
    calculando = false;

    if (tiempoSim > 0) {
        ui->verResultadosoushButton->setEnabled(true);
        ui->reiniciarPushButton->setEnabled(true);
        ui->progressBar->setValue(porcentaje(tiempoSim, *tf));
    }
    ui->label_3->setText(QStringLiteral("%1 h").arg(tiempoFinal / 3600));
}

void calcular::entregarTiempos(int* dt, int* tf) {
    if (dt)
        *dt = static_cast<int>(intervaloTiempo);
    if (tf)
        *tf = static_cast<int>(tiempoFinal);
}

void calcular::actualizarProgreso(const int& t) {
    // Se llama en cada paso de la simulación: solo se toca la barra (y se repinta) cuando
    // cambia el porcentaje entero.
    const int valor = porcentaje(t, tiempoFinal);
    if (valor >= 0 && valor != ui->progressBar->value())
        ui->progressBar->setValue(valor);
}

void calcular::simulacionFinalizada(int t) {
    ponerMensaje(QStringLiteral("Simulación finalizada con éxito.\nTiempo simulado: %1 (%2 h)")
                     .arg(t)
                     .arg(t / 3600.0));
    ui->calcularPushButton->setText(QStringLiteral("Calcular"));
    ui->calcularPushButton->setEnabled(true);
    ui->verResultadosoushButton->setEnabled(true);
    ui->tf_lineEdit->setEnabled(true);
    ui->dt_lineEdit->setEnabled(true);
    ui->reiniciarPushButton->setEnabled(true);
    calculando = false;
    ui->calcularPushButton->setEnabled(false);
    tiempoSimulado = t;
    // Vuelve a habilitar "Calcular" solo si el tiempo final supera el ya simulado.
    tfModificado(ui->tf_lineEdit->text());
}

void calcular::simulacionParada(int t) {
    tiempoSimulado = t;
    ponerMensaje(QStringLiteral("Simulación parada. Tiempo simulado: %1 s (%2 h)\nCierre esta "
                                "ventana si desea modificar las condiciones de su reactor.\n")
                     .arg(t)
                     .arg(t / 3600));
    QCoreApplication::processEvents();
    ui->calcularPushButton->setText(QStringLiteral("Calcular"));
    ui->verResultadosoushButton->setEnabled(true);
    ui->reiniciarPushButton->setEnabled(true);
}

void calcular::simulacionRechazada(const QString& motivo) {
    ponerMensaje(motivo);
    ui->calcularPushButton->setText(QStringLiteral("Calcular"));
    ui->verResultadosoushButton->setEnabled(ui->verResultadosoushButton->isEnabled() ||
                                            verResultadosAntes);
    ui->reiniciarPushButton->setEnabled(ui->reiniciarPushButton->isEnabled() || reiniciarAntes);
    // Si el motor se detuvo por su cuenta, el botón no debe seguir haciendo de "Parar".
    calculando = false;
}

void calcular::reject() {
    close();
}

void calcular::on_calcularPushButton_clicked() {
    // Mientras corre la simulación el botón dice "Parar".
    if (calculando) {
        emit cancelarCalculoSignal();
        calculando = false;
        return;
    }
    if (simulacionEnCurso)
        return; // ya se pidió parar; la simulación termina tras su próximo paso

    const int f = leerTiempo(ui->tf_lineEdit->text(), finalMaximo);
    const int d = leerTiempo(ui->dt_lineEdit->text(), pasoMaximo);
    const int s = tiempoSimulado;
    const QString reinicie =
        QStringLiteral("\nReinicie la simulación o aumente el tiempo final a simular");

    // Un texto que no es un entero no se lee como otro número: la queja lo nombra.
    if (!camposNoEnteros().isEmpty()) {
        if (textoNoEsEntero(ui->tf_lineEdit->text(), finalMaximo))
            ui->label->setStyleSheet(estiloError);
        if (textoNoEsEntero(ui->dt_lineEdit->text(), pasoMaximo))
            ui->label_2->setStyleSheet(estiloError);
        quejaVista.clear();
        explicarCampos();
        return;
    }
    if (f < finalMinimo) {
        ui->label->setStyleSheet(estiloError);
        return;
    }
    if (d < pasoMinimo) {
        ui->label_2->setStyleSheet(estiloError);
        return;
    }
    if (f < s) {
        ui->label->setStyleSheet(estiloError);
        ponerMensaje(QStringLiteral("Tiempo introducido menor que tiempo simulado (%1 s)").arg(s) +
                     reinicie);
        return;
    }
    if (f == s) {
        ui->label->setStyleSheet(estiloError);
        ponerMensaje(QStringLiteral("Tiempo introducido igual que tiempo simulado (%1 s)").arg(s) +
                     reinicie);
        return;
    }
    if (static_cast<qint64>(f) < static_cast<qint64>(d) + s) {
        ui->label->setStyleSheet(estiloError);
        ponerMensaje(
            QStringLiteral("Aumentar tiempo final al menos un intervalo de tiempo (%1 s)").arg(s) +
            reinicie);
        return;
    }

    tiempoFinal = f;
    intervaloTiempo = d;
    ponerMensaje(QStringLiteral("Calculando...\nPulse parar si desea detener la simulación."));
    ui->calcularPushButton->setText(QStringLiteral("Parar"));
    verResultadosAntes = ui->verResultadosoushButton->isEnabled();
    reiniciarAntes = ui->reiniciarPushButton->isEnabled();
    ui->verResultadosoushButton->setEnabled(false);
    // Reiniciar borraría las historias que la simulación está llenando.
    ui->reiniciarPushButton->setEnabled(false);
    calculando = true;
    simulacionEnCurso = true;
    // Mientras corre la simulación los tiempos no se editan: vaciar el tiempo final
    // deshabilitaría el botón, que ahora es "Parar".
    ui->tf_lineEdit->setReadOnly(true);
    ui->dt_lineEdit->setReadOnly(true);
    emit calcularSignal();
    ui->tf_lineEdit->setReadOnly(false);
    ui->dt_lineEdit->setReadOnly(false);
    simulacionEnCurso = false;
    if (informeAlTerminar) {
        informeAlTerminar = false;
        if (tiempoSimulado > tiempoInicial)
            emit cerrado_calcular();
    }
}

void calcular::cambioValorBarra(int) {
    // La simulación ocupa el bucle de eventos: se repinta al momento para que la barra avance.
    ui->progressBar->repaint();
}

void calcular::tfModificado(const QString& texto) {
    const double f = leerTiempo(texto, finalMaximo);
    const double d = leerTiempo(ui->dt_lineEdit->text(), pasoMaximo);
    const double s = tiempoSimulado;

    if (f >= 1.999999 && f >= d && f >= d + s) {
        ui->tf_lineEdit->setStyleSheet(estiloNormal);
        ui->label->setStyleSheet(estiloNormal);
        ui->progressBar->setValue(porcentaje(s, f));
        ui->label_3->setText(QStringLiteral("%1 h").arg(f / 3600));
    } else {
        ui->tf_lineEdit->setStyleSheet(estiloError);
        ui->calcularPushButton->setEnabled(false);
        // Un texto que no es un entero no tiene horas: las de lo tecleado antes (las del "8" de
        // "8.64e4") serían un tiempo final que nadie ha escrito.
        if (textoNoEsEntero(texto, finalMaximo))
            ui->label_3->clear();
    }
    if (f > d)
        ui->label_2->setStyleSheet(estiloNormal);
    // La comprobación completa se hace al pulsar "Calcular".
    if (f > s)
        ui->calcularPushButton->setEnabled(true);
    explicarCampos();
}

void calcular::dtModificado(const QString& texto) {
    const double d = leerTiempo(texto, pasoMaximo);
    const double f = leerTiempo(ui->tf_lineEdit->text(), finalMaximo);

    if (d >= 0.999999 && f >= d) {
        ui->dt_lineEdit->setStyleSheet(estiloNormal);
        ui->label_2->setStyleSheet(estiloNormal);
        ui->calcularPushButton->setEnabled(true);
    } else {
        ui->dt_lineEdit->setStyleSheet(estiloError);
        ui->calcularPushButton->setEnabled(false);
    }
    explicarCampos();
}

void calcular::on_verResultadosoushButton_clicked() {
    emit verResultadosSignal();
    close();
}

void calcular::on_reiniciarPushButton_clicked() {
    ui->reiniciarPushButton->setEnabled(false);
    ui->verResultadosoushButton->setEnabled(false);
    ui->calcularPushButton->setEnabled(true);
    ui->progressBar->setValue(0);
    ponerMensaje(QStringLiteral("Simulación reiniciada.\nTodos los valores anteriormente "
                                "calculados han sido eliminados."));
    tiempoInicial = 0;
    tiempoSimulado = 0;
    tfModificado(ui->tf_lineEdit->text());
    dtModificado(ui->dt_lineEdit->text());
    emit reiniciar_simulacion();
}

void calcular::closeEvent(QCloseEvent* evento) {
    // Cerrar durante una simulación la detiene tras su próximo paso. El informe de fin de
    // cálculo se pide si el tiempo simulado avanzó; durante una simulación, cuando ésta termina:
    // hasta entonces no se sabe el tiempo de la parada ni el pico de sequedad de sus pasos.
    if (calculando)
        emit cancelarCalculoSignal();
    if (simulacionEnCurso)
        informeAlTerminar = true;
    else if (tiempoSimulado > tiempoInicial)
        emit cerrado_calcular();
    evento->accept();
}
