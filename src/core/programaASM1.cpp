#include "programaASM1.h"
#include "ui_programaASM1.h"

#include "acercaDe.h"
#include "calcular.h"
#include "direccionFabricante.h"
#include "condicionesIniciales.h"
#include "configuracionReac.h"
#include "influente.h"
#include "parametrosASMWindow.h"
#include "ventanaResults.h"
#include "ventanaresultsesquema2.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPixmap>
#include <QStatusTipEvent>
#include <QTransform>
#include <QUrl>

namespace {

// Lo que la barra de estado no deja para su mensaje: los márgenes del texto a cada lado y el
// agarre de la esquina.
const int holguraBarraEstado = 40;

// Lo que el bucle de simulación pide a las ventanas: tiempos y progreso al diálogo de cálculo,
// el influente dinámico al diálogo del influente y el esquema al terminar.
class enlaceVentanas : public interfazSimulacion {
public:
    explicit enlaceVentanas(programaASM1& p) : principal(p) { reloj.start(); }

    void entregarTiempos(int* dt, int* tf) override {
        principal.calcularDialogo->entregarTiempos(dt, tf);
        paso = *dt;
        tiempoFinal = *tf;
    }
    void actualizarProgreso(const int& t) override {
        principal.calcularDialogo->actualizarProgreso(t);
        // El último paso siempre se guarda: t es entonces el tiempo de ese paso.
        ultimoPaso = static_cast<qint64>(t) + paso > tiempoFinal;
    }
    // Atender eventos en cada paso costaría más que el propio paso; basta con hacerlo cada
    // pocos milisegundos para que "Parar" y las ventanas respondan. La parada se lee tras el
    // paso siguiente al que procesa el clic, igual que si se atendieran en cada paso. Tras el
    // último paso se atienden siempre: un "Parar" pendiente convierte el final en una parada.
    void procesarEventos() override {
        if (!ultimoPaso && ((++pasos & 63) != 0 || reloj.elapsed() < 15))
            return;
        reloj.restart();
        QCoreApplication::processEvents();
    }
    void buscarFilaInfluente(int t, int* fila) override {
        principal.influenteDialogo->buscarFilaInfluente(t, fila);
    }
    void influenteEnTiempo(int* t, matriz* influente, double* caudal, int* fila) override {
        principal.influenteDialogo->influenteEnTiempo(t, *influente, *caudal, fila);
    }
    void simulacionFinalizada(int t) override {
        principal.calcularDialogo->simulacionFinalizada(t);
    }
    void simulacionParada(int t) override { principal.calcularDialogo->simulacionParada(t); }
    void finEjecucion() override {
        principal.configuracionVentana->actualizarEtiquetasEsquema();
        principal.dibujarReactor();
        principal.mostrarAvisoSalidas();
        QCoreApplication::processEvents();
    }

private:
    programaASM1& principal;
    QElapsedTimer reloj;
    unsigned pasos = 0;
    int paso = 1, tiempoFinal = 0;
    bool ultimoPaso = false;
};

// Una sequedad por encima del 100 % no es posible: el decantador puntual no limita cuánto se
// concentra el fango. Puede darse al principio de una ejecución y desaparecer después, así que
// se avisa por el pico de los resultados vigentes. Una línea por purga que lo supera, con su
// valor y su tiempo, y después las causas que se reconocen en la planta.
QString lineaPicoSequedad(const char* purga, const picoSequedad& pico) {
    return QStringLiteral("Atención: la sequedad de la purga del %1 supera el 100 %, un valor "
                          "imposible: llegó al %2 % en t = %3 s (%4 h).\n")
        .arg(QString::fromUtf8(purga))
        .arg(pico.valor)
        .arg(pico.tiempo)
        .arg(pico.tiempo / segundosHora);
}

QString consejoSequedad(const causasSequedad& c) {
    QString texto;
    if (c.extraccionEscasa)
        texto += QStringLiteral("Causa probable: el caudal a cabecera (%1 m3/día) apenas supera "
                                "el purgado (%2 m3/día). Aumente el caudal a cabecera.\n")
                     .arg(c.qrec * segundosDia)
                     .arg(c.qpurg * segundosDia);
    if (c.densidadBaja)
        texto += QStringLiteral("Causa probable: ρfangos vale %1 g/m3, muy por debajo de la "
                                "densidad del agua (1e+06 g/m3). Escríbala en g/m3, no en kg/L "
                                "ni en t/m3.\n")
                     .arg(c.rhoFangos);
    const char* const campos[causasSequedad::valoresFangos] = {"\"Fracc. Clarificado\"", "ηesp",
                                                               "\"Fracc. Escurrido\"", "ηdesh"};
    for (int i = 0; i < causasSequedad::valoresFangos; ++i)
        if (c.cercaDeUno[i])
            texto += QStringLiteral("Causa probable: %1 vale %2, demasiado cerca de 1.\n")
                         .arg(QString::fromUtf8(campos[i]))
                         .arg(c.valores[i]);
    if (texto.isEmpty())
        texto = QStringLiteral("Revise el caudal a cabecera, la purga y los valores de la línea "
                               "de fangos en la configuración del reactor.\n");
    return texto;
}

QString avisoSequedad(const modeloPlanta& m) {
    const struct {
        const char* purga;
        const picoSequedad& pico;
    } purgas[] = {{"espesador", m.picoSequedadEspesador},
                  {"deshidratador", m.picoSequedadDeshidratador}};
    QString aviso;
    causasSequedad causas;
    for (const auto& p : purgas) {
        if (!(p.pico.valor > sequedadMaximaPosible))
            continue;
        aviso += lineaPicoSequedad(p.purga, p.pico);
        const causasSequedad& estas = p.pico.causas;
        if (estas.extraccionEscasa && !causas.extraccionEscasa) {
            causas.extraccionEscasa = true;
            causas.qrec = estas.qrec;
            causas.qpurg = estas.qpurg;
        }
        if (estas.densidadBaja) {
            causas.densidadBaja = true;
            causas.rhoFangos = estas.rhoFangos;
        }
        for (int i = 0; i < causasSequedad::valoresFangos; ++i)
            if (estas.cercaDeUno[i]) {
                causas.cercaDeUno[i] = true;
                causas.valores[i] = estas.valores[i];
            }
    }
    if (aviso.isEmpty())
        return aviso;
    return aviso + consejoSequedad(causas);
}

} // namespace

programaASM1::programaASM1(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::programaASM1), parametrosVentana(new parametrosASMWindow),
      resultadosVentana(new ventanaResults), calcularDialogo(new calcular),
      configuracionVentana(new configuracionReac), influenteDialogo(new influente),
      condicionesVentana(new condicionesIniciales), esquemaVentana(new ventanaresultsesquema2) {
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    QLocale::setDefault(espanol);
    setLocale(espanol);

    ui->setupUi(this);
    setWindowTitle("Simulador Korim ASM1 v2.4");
    ui->pushButton_verRes->setEnabled(false);

    connect(ui->logo, &QLabel::linkActivated, this, &programaASM1::logoLinkPulsado);
    connect(ui->actionAcerca_de_Korim_Simulations_2, &QAction::triggered, this,
            &programaASM1::aboutUs);
    connect(ui->pushButton_parametrosASM, &QPushButton::clicked, this,
            &programaASM1::paramtetrosASMButtonPressed);
    connect(ui->pushButton_configuracion, &QPushButton::clicked, this,
            &programaASM1::configuracionButtonPressed);
    connect(ui->pushButton_influente, &QPushButton::clicked, this,
            &programaASM1::influenteButtonPressed);
    connect(ui->pushButton_calcular, &QPushButton::clicked, this,
            &programaASM1::calcularButtonPressed);
    connect(ui->comboBox, SIGNAL(currentIndexChanged(QString)), this, SLOT(zoomChanged(QString)));
    connect(parametrosVentana, &parametrosASMWindow::pASMactualizado, this, &programaASM1::pASMact);
    connect(parametrosVentana, &parametrosASMWindow::pASMcancelado, this, &programaASM1::pASMcanc);
    parametrosVentana->setModal(true);
    connect(configuracionVentana, &configuracionReac::cRactualizado, this, &programaASM1::cRact);
    connect(configuracionVentana, &configuracionReac::cRcancelado, this, &programaASM1::cRcanc);
    configuracionVentana->setWindowModality(Qt::ApplicationModal);
    connect(influenteDialogo, &influente::InfActualizado, this, &programaASM1::infAct);
    connect(influenteDialogo, &influente::InfCancelado, this, &programaASM1::infCanc);
    influenteDialogo->setModal(true);
    connect(calcularDialogo, &calcular::calcularSignal, this, &programaASM1::ProcesadoThread);
    connect(calcularDialogo, &calcular::verResultadosSignal, this,
            &programaASM1::ventanaResultados);
    connect(calcularDialogo, &calcular::cancelarCalculoSignal, this, &programaASM1::cerrarCalculo);
    connect(calcularDialogo, &calcular::cerrado_calcular, this, &programaASM1::calculoCerrado);
    connect(calcularDialogo, &calcular::reiniciar_simulacion, this,
            &programaASM1::reiniciarSimulacion);
    calcularDialogo->setModal(true);
    connect(condicionesVentana, &condicionesIniciales::cIactualizado, this, &programaASM1::cIact);
    connect(condicionesVentana, &condicionesIniciales::cIcancelado, this, &programaASM1::cIcanc);
    condicionesVentana->setWindowModality(Qt::ApplicationModal);
    connect(resultadosVentana, &ventanaResults::seguirSimulandoR1, this,
            &programaASM1::calcularButtonPressed);
    connect(resultadosVentana, &ventanaResults::ventanaEsquemaSignal, this,
            &programaASM1::esquemaSignal);

    escena = new QGraphicsScene(this);
    escena->setBackgroundBrush(QBrush(QPixmap(":/new/imagenes/resources/logoKorimSredTrans4.png")));
    ui->graphicsView->setDragMode(QGraphicsView::ScrollHandDrag);
    ui->graphicsView->setScene(escena);

    agregarMensaje("Modifique parámetros y configure su reactor ASM.\n");
    ui->comboBox->setCurrentIndex(2);

    const QPixmap logo(":/new/imagenes/resources/logoKorimASM1_black.png");
    const QRect r = ui->label->rect();
    ui->label->setPixmap(
        logo.scaled(r.width(), r.height(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    // El mismo arranque que el del motor sin ventanas; la ventana de configuración recibe la
    // planta ya resuelta y dibuja su esquema.
    iniciarModeloPorDefecto(modelo);
    cargarConfiguracionVentana();
    dibujarReactor();
}

programaASM1::~programaASM1() {
    // Las siete ventanas no tienen padre Qt: se liberan aquí. Los elementos del esquema apuntan
    // a valores de la ventana de configuración, así que las escenas que los tienen (la de la
    // ventana del esquema y la propia) se van antes que ella.
    delete esquemaVentana;
    delete escena;
    escena = nullptr;
    delete resultadosVentana;
    delete condicionesVentana;
    delete influenteDialogo;
    delete configuracionVentana;
    delete calcularDialogo;
    delete parametrosVentana;
    delete ui;
}

void programaASM1::agregarMensaje(const QString& texto) {
    // Añade al final sin párrafo nuevo: cada mensaje termina ya en salto de línea.
    QTextCursor cursor = ui->textEdit->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(texto);
    ui->textEdit->setTextCursor(cursor);
    ui->textEdit->ensureCursorVisible();
}

void programaASM1::cerrarVentanasResultados() {
    resultadosVentana->close();
    esquemaVentana->close();
}

void programaASM1::entregarElementos() {
    configuracionVentana->entregarElementosEsquema(
        &listaZonas, &listaEnlaces, &listaZonasEsquema, &listaEnlacesEsquema, &rectEscena,
        &posEtiquetaEfluente, &largoFlechaSalida, &largoFlechaEntrada);
}

void programaASM1::cargarConfiguracionVentana() {
    configuracionVentana->cargarConfiguracion(
        &modelo.nLineas, &modelo.nzonasLinea, &modelo.fclinea, &modelo.nUnidades,
        &modelo.primeraZonaLinea, &modelo.tipoUnidad, &modelo.vol, &modelo.csg, &modelo.tipoCsg,
        &modelo.nEnlaces, &modelo.tablaEnlaces, &modelo.fraccionSalida, &modelo.nEnlacesDecantador,
        &modelo.enlacesDecantador, &modelo.qrec, &modelo.qpurg, &modelo.rendig,
        static_cast<int>(modelo.historiaTiempos.size()), &modelo.caudales, &modelo.terminoCaudales,
        &modelo.matrizCaudales, &modelo.qtrat, &modelo.caudalEfluente, &modelo.fraccCaudalFangos,
        &modelo.factorParticulados, &modelo.rhoFangos, &modelo.tsdq, &modelo.rendFangos,
        &modelo.historiaSequedad.front(), &modelo.recPrinc, &modelo.retFangos);
}

void programaASM1::logoLinkPulsado() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(direccionFabricante)));
}

void programaASM1::zoomChanged(QString scale) {
    const int fin = scale.indexOf('%');
    const double s = (fin < 0 ? scale : scale.left(fin)).toDouble() / 100;
    const QTransform actual = ui->graphicsView->transform();
    const qreal dx = actual.dx(), dy = actual.dy();
    ui->graphicsView->resetTransform();
    ui->graphicsView->translate(dx, dy);
    ui->graphicsView->scale(s, s);
}

void programaASM1::paramtetrosASMButtonPressed() {
    cerrarVentanasResultados();
    modeloPlanta& m = modelo;
    parametrosVentana->cargarParametros(&m.muh, &m.mua, &m.ks, &m.koh, &m.knhh, &m.knh, &m.kno,
                                        &m.ka, &m.kh, &m.kx, &m.koa, &m.bh, &m.ba, &m.ng, &m.nh,
                                        &m.yh, &m.fp, &m.ya, &m.ixb, &m.ixp, &m.icodno3, &m.ino3n2,
                                        &m.ichsnhx, &m.ichsnox, &m.csat);
    parametrosVentana->exec();
    parametrosVentana->devolverParametros(&m.muh, &m.mua, &m.ks, &m.koh, &m.knhh, &m.knh, &m.kno,
                                          &m.ka, &m.kh, &m.kx, &m.koa, &m.bh, &m.ba, &m.ng, &m.nh,
                                          &m.yh, &m.fp, &m.ya, &m.ixb, &m.ixp, &m.icodno3,
                                          &m.ino3n2, &m.ichsnhx, &m.ichsnox, &m.csat);
}

void programaASM1::pASMact() {
    agregarMensaje("Constantes ASM actualizadas.\n");
}

void programaASM1::pASMcanc() {
    agregarMensaje("Actualización de constantes ASM cancelada.\n");
}

void programaASM1::configuracionButtonPressed() {
    cerrarVentanasResultados();
    // `caudales` son ya los vigentes: los de la última instantánea o los de lo aceptado después.
    cargarConfiguracionVentana();
    configuracionVentana->showMaximized();
}

void programaASM1::cRact() {
    agregarMensaje("Reactor Actualizado. Condiciones iniciales reiniciadas\n");
    entregarElementos();
    // Rige desde la próxima ejecución; lo ya simulado no cambia.
    aceptarEntradas(modelo);
    dibujarReactor();
    modelo.estadoInicial = estadoInicialPorDefecto(modelo.nUnidades);
    // La ventana de configuración se cierra al aceptar: el aviso de la planta (agua que sale sin
    // decantar o sin tratar, zonas sin caudal) se da aquí, donde el usuario sigue, y el cuadro de
    // mensajes nombra cada unidad, línea y zona.
    if (mostrarAvisoSalidas())
        agregarMensaje(configuracionReac::textoAvisoPlanta(modelo.nzonasLinea, modelo.tablaEnlaces,
                                                           modelo.caudales, modelo.nUnidades,
                                                           configuracionReac::nombrarTodas) +
                       "\n");
}

// La barra de estado da el aviso de la planta con los caudales vigentes (los de la última
// instantánea o los aceptados después, que usará la próxima ejecución): se rehace cada vez que
// se resuelven de nuevo (planta aceptada, influente cambiado, reinicio, fin de una ejecución).
// Una lista larga se abrevia, y si aun así no cabe en la ventana a su ancho mínimo, sólo se
// cuenta. Devuelve si hay aviso.
bool programaASM1::mostrarAvisoSalidas() {
    const matriz& caudales = modelo.caudales;
    auto aviso = [&](size_t nombradas) {
        return configuracionReac::textoAvisoPlanta(modelo.nzonasLinea, modelo.tablaEnlaces,
                                                   caudales, modelo.nUnidades, nombradas);
    };
    QString texto = aviso(salidasNombradas);
    const int ancho = minimumWidth() - holguraBarraEstado;
    if (QFontMetrics(ui->statusBar->font()).horizontalAdvance(texto) > ancho)
        texto = aviso(0);
    avisoPlanta = texto;
    if (texto.isEmpty())
        ui->statusBar->clearMessage();
    else
        ui->statusBar->showMessage(texto);
    return !texto.isEmpty();
}

// Un menú manda un texto vacío a la barra de estado al recorrer sus entradas y al cerrarse, y la
// ventana lo escribiría encima del aviso de la planta: en su lugar vuelve el aviso.
bool programaASM1::event(QEvent* evento) {
    if (evento->type() == QEvent::StatusTip &&
        static_cast<QStatusTipEvent*>(evento)->tip().isEmpty()) {
        if (avisoPlanta.isEmpty())
            ui->statusBar->clearMessage();
        else
            ui->statusBar->showMessage(avisoPlanta);
        return true;
    }
    return QMainWindow::event(evento);
}

void programaASM1::cRcanc() {
    agregarMensaje("Configuración de reactor cancelada.\n");
}

void programaASM1::influenteButtonPressed() {
    cerrarVentanasResultados();
    influenteDialogo->cargarInfluente(&modelo.qtrat, &modelo.influenteVigente);
    influenteDialogo->exec();
}

void programaASM1::infAct(int modoInfluente) {
    if (modoInfluente == 3) {
        modelo.modoDinamico = true;
        int t = modelo.historiaTiempos.empty() ? 0 : modelo.historiaTiempos.back();
        influenteDialogo->buscarFilaInfluente(t, &modelo.filaInfluente);
        influenteDialogo->influenteEnTiempo(&t, modelo.influenteVigente, modelo.qtrat,
                                            &modelo.filaInfluente);
        agregarMensaje("Parámetros de influente actualizados.\nMODO INFLUENTE DINÁMICO "
                       "Introducido\n");
    } else {
        agregarMensaje("Parámetros de influente actualizados.\n");
        modelo.modoDinamico = false;
    }
    configuracionVentana->balanceCaudalesConfiguracion();
    configuracionVentana->actualizarEtiquetasEsquema();
    entregarElementos();
    // Rige desde la próxima ejecución; lo ya simulado no cambia.
    aceptarEntradas(modelo);
    dibujarReactor();
    mostrarAvisoSalidas();
}

void programaASM1::infCanc() {
    agregarMensaje("Actualización de parámetros de influente cancelada.\n");
}

void programaASM1::calcularButtonPressed() {
    const int simulado = modelo.historiaTiempos.empty() ? 0 : modelo.historiaTiempos.back();
    calcularDialogo->prepararCalculo(&modelo.dt, &modelo.tf, simulado);
    calcularDialogo->exec();
    const bool hayResultados = !modelo.historiaTiempos.empty();
    ui->pushButton_cond_iniciales->setEnabled(!hayResultados);
    ui->pushButton_verRes->setEnabled(hayResultados);
    QCoreApplication::processEvents();
}

void programaASM1::cerrarCalculo() {
    modelo.pararSimulacion = true;
}

void programaASM1::calculoCerrado() {
    if (modelo.simulacionReiniciada) {
        ui->textEdit->setPlainText("Simulación Reiniciada. Resultados previamente calculados han "
                                   "sido eliminados.\nModifique parámetros y configure su "
                                   "reactor ASM.\n");
        modelo.simulacionReiniciada = false;
        return;
    }
    const int T = modelo.historiaTiempos.empty() ? 0 : modelo.historiaTiempos.back();
    if (T > 0)
        agregarMensaje(QString("Tiempo simulado: %1 s (%2 h)\nModifique las condiciones de su "
                               "reactor.\nPosteriormente puede seguir simulando.\n")
                           .arg(T)
                           .arg(T / 3600.0));
    if (modelo.retFangos) {
        const matriz& s = modelo.historiaSequedad.back();
        const int n = modelo.nUnidades;
        agregarMensaje(QString("Sequedad de la purga del espesador:\n%1%\nSequedad de la purga "
                               "del deshidratador:\n%2%\n")
                           .arg(s(n - 3))
                           .arg(s(n - 1)));
        agregarMensaje(avisoSequedad(modelo));
    }
}

void programaASM1::reiniciarSimulacion() {
    if (esquemaVentana->isVisible()) {
        esquemaVentana->reiniciarEsquema();
        esquemaVentana->close();
    }
    if (resultadosVentana->isVisible())
        resultadosVentana->close();
    modelo.simulacionReiniciada = true;
    calculoCerrado();
    // Con el influente dinámico la nueva ejecución parte de la tabla en t = 0: el diálogo del
    // influente la da a través del mismo enlace que usa el bucle.
    enlaceVentanas ventanas(*this);
    reiniciarHistorias(modelo, ventanas);
    if (modelo.modoDinamico) {
        // El influente y los caudales han cambiado: el esquema los muestra de nuevo.
        configuracionVentana->actualizarEtiquetasEsquema();
        entregarElementos();
        dibujarReactor();
    }
    mostrarAvisoSalidas();
    ui->pushButton_cond_iniciales->setEnabled(true);
    ui->pushButton_verRes->setEnabled(false);
}

void programaASM1::ventanaResultados() {
    const modeloPlanta& m = modelo;
    auto asignarEsquema = [this, &m] {
        esquemaVentana->asignarResultadosEsquema(
            &m.historiaTiempos, &m.historiaEstados, &m.historiaOUR, &m.historiaEfluente,
            &m.historiaDqoSslmEfluente, &m.historiaDqoSslm, &m.historiaInfluente,
            &m.historiaDqoSslmInfluente, &m.recPrinc, &m.retFangos, &m.historiaCaudalInfluente,
            &listaZonasEsquema, &listaEnlacesEsquema, etiquetaInfluenteEsquema,
            etiquetaEfluenteEsquema, &m.historiaCaudales, &m.vol, &m.historiaQrec,
            &m.historiaFraccionSalida, &m.historiaFraccCaudalFangos, &m.historiaQpurg,
            &m.historiaSequedad);
        esquemaVentana->asignarRepartoEnlaces(&m.historiaInicioReparto, &m.historiaRepartoEnlaces);
    };
    if (resultadosVentana->isVisible()) {
        resultadosVentana->actualizarResultados();
    } else {
        resultadosVentana->asignarResultados(&m.historiaTiempos, &m.historiaEstados, &m.historiaOUR,
                                             &m.historiaEfluente, &m.historiaDqoSslmEfluente,
                                             &m.historiaDqoSslm, &m.historiaInfluente,
                                             &m.historiaDqoSslmInfluente, &m.retFangos);
        resultadosVentana->showMaximized();
    }
    if (esquemaVentana->isVisible())
        asignarEsquema();
    resultadosVentana->show();
    asignarEsquema();
    esquemaVentana->show();
}

void programaASM1::ProcesadoThread() {
    enlaceVentanas ventanas(*this);
    const problemaSimulacion problema = ejecutarSimulacion(modelo, ventanas);
    if (problema.hay())
        calcularDialogo->simulacionRechazada(QString::fromStdString(textoProblema(problema)));
}

void programaASM1::aboutUs(bool) {
    acercaDe dialogo;
    dialogo.setModal(true);
    dialogo.exec();
}

void programaASM1::esquemaSignal() {
    if (!esquemaVentana->isVisible())
        esquemaVentana->showMaximized();
}

void programaASM1::on_pushButton_verRes_clicked() {
    ventanaResultados();
}

void programaASM1::on_pushButton_cond_iniciales_clicked() {
    condicionesVentana->cargarCondicionesIniciales(&modelo.estadoInicial);
    condicionesVentana->show();
}

void programaASM1::cIact() {
    agregarMensaje("Condiciones iniciales actualizadas.\n");
}

void programaASM1::cIcanc() {
    agregarMensaje("Actualización de condiciones iniciales cancelada.\n");
}

void programaASM1::closeEvent(QCloseEvent* event) {
    cerrarVentanasResultados();
    event->accept();
}
