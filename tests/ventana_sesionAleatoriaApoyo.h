// Sesión de usuario al azar sobre la ventana principal y todas sus ventanas: una secuencia de
// acciones elegidas con una semilla (clics, texto tecleado, listas, diálogos de archivo con
// archivos pequeños generados, cuadros de mensaje contestados) y, tras cada acción, las
// comprobaciones de lo que siempre debe cumplirse en el modelo y en las ventanas.
#pragma once

#include "apoyoInfluente.h"
#include "dialogosModales.h"
#include "plantaPrueba.h"
#include "ventana_configuracionEdicionApoyo.h"

#include "acercaDe.h"
#include "ayudaWindow.h"
#include "calcular.h"
#include "condicionesIniciales.h"
#include "configuracionReac.h"
#include "influente.h"
#include "parametrosASMWindow.h"
#include "programaASM1.h"
#include "ui_programaASM1.h"
#include "ventanaResults.h"
#include "ventanaresultsesquema2.h"

#include <qcustomplot.h>

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

// Tolerancia relativa del balance de agua: redondeo de la solución del sistema de caudales.
constexpr double toleranciaBalanceAgua = 1e-9;
// Y su suelo absoluto (m3/s, unos 0.1 ml/día): con un influente de 0 la tolerancia relativa es 0
// y el redondeo de los caudales que circulan (del orden de 1e-19 m3/s) no cabría en ella.
constexpr double toleranciaBalanceAguaMinima = 1e-12;

// Límites de una sesión: lo que una semilla puede hacer crecer la planta y la simulación.
struct limitesSesion {
    int zonasMaximas = 6;             // zonas de la planta como mucho
    int lineasMaximas = 3;            // líneas como mucho
    int pasosMaximosEjecucion = 2000; // pasos de tiempo de una ejecución
    int tiempoMaximo = 2 * 86400;     // tiempo simulado total antes de reiniciar (s)
};

// Lo que la ventana de configuración puede cambiar en el modelo. "Cancelar" y cerrar la ventana
// sin aceptar han de dejarlo tal como estaba al abrirla.
struct copiaConfiguracion {
    int nLineas = 0, nUnidades = 0, nEnlaces = 0, nEnlacesDecantador = 0;
    matriz nzonasLinea, fclinea, primeraZonaLinea, vol, csg, tablaEnlaces, fraccionSalida,
        enlacesDecantador, caudales, fraccCaudalFangos, factorParticulados, rendFangos, sequedad;
    vectorEntero tipoUnidad, tipoCsg;
    double qrec = 0, qpurg = 0, rendig = 0, qtrat = 0, caudalEfluente = 0, rhoFangos = 0, tsdq = 0;
    bool recPrinc = false, retFangos = false;

    explicit copiaConfiguracion(const modeloPlanta& m)
        : nLineas(m.nLineas), nUnidades(m.nUnidades), nEnlaces(m.nEnlaces),
          nEnlacesDecantador(m.nEnlacesDecantador), nzonasLinea(m.nzonasLinea), fclinea(m.fclinea),
          primeraZonaLinea(m.primeraZonaLinea), vol(m.vol), csg(m.csg),
          tablaEnlaces(m.tablaEnlaces), fraccionSalida(m.fraccionSalida),
          enlacesDecantador(m.enlacesDecantador), caudales(m.caudales),
          fraccCaudalFangos(m.fraccCaudalFangos), factorParticulados(m.factorParticulados),
          rendFangos(m.rendFangos), sequedad(m.historiaSequedad.front()), tipoUnidad(m.tipoUnidad),
          tipoCsg(m.tipoCsg), qrec(m.qrec), qpurg(m.qpurg), rendig(m.rendig), qtrat(m.qtrat),
          caudalEfluente(m.caudalEfluente), rhoFangos(m.rhoFangos), tsdq(m.tsdq),
          recPrinc(m.recPrinc), retFangos(m.retFangos) {}

    // Nombre del primer valor que difiere del modelo; vacío si todos coinciden.
    std::string diferencia(const modeloPlanta& m) const {
        const std::pair<const char*, bool> iguales[] = {
            {"nLineas", nLineas == m.nLineas},
            {"nUnidades", nUnidades == m.nUnidades},
            {"nEnlaces", nEnlaces == m.nEnlaces},
            {"nEnlacesDecantador", nEnlacesDecantador == m.nEnlacesDecantador},
            {"nzonasLinea", mismaMatriz(nzonasLinea, m.nzonasLinea)},
            {"fclinea", mismaMatriz(fclinea, m.fclinea)},
            {"primeraZonaLinea", mismaMatriz(primeraZonaLinea, m.primeraZonaLinea)},
            {"vol", mismaMatriz(vol, m.vol)},
            {"csg", mismaMatriz(csg, m.csg)},
            {"tablaEnlaces", mismaMatriz(tablaEnlaces, m.tablaEnlaces)},
            {"fraccionSalida", mismaMatriz(fraccionSalida, m.fraccionSalida)},
            {"enlacesDecantador", mismaMatriz(enlacesDecantador, m.enlacesDecantador)},
            {"caudales", mismaMatriz(caudales, m.caudales)},
            {"fraccCaudalFangos", mismaMatriz(fraccCaudalFangos, m.fraccCaudalFangos)},
            {"factorParticulados", mismaMatriz(factorParticulados, m.factorParticulados)},
            {"rendFangos", mismaMatriz(rendFangos, m.rendFangos)},
            {"historiaSequedad[0]", mismaMatriz(sequedad, m.historiaSequedad.front())},
            {"tipoUnidad", mismaMatriz(tipoUnidad, m.tipoUnidad)},
            {"tipoCsg", mismaMatriz(tipoCsg, m.tipoCsg)},
            {"qrec", qrec == m.qrec},
            {"qpurg", qpurg == m.qpurg},
            {"rendig", rendig == m.rendig},
            {"qtrat", qtrat == m.qtrat},
            {"caudalEfluente", caudalEfluente == m.caudalEfluente},
            {"rhoFangos", rhoFangos == m.rhoFangos},
            {"tsdq", tsdq == m.tsdq},
            {"recPrinc", recPrinc == m.recPrinc},
            {"retFangos", retFangos == m.retFangos}};
        for (const auto& [nombre, igual] : iguales)
            if (!igual)
                return nombre;
        return "";
    }
};

// Alguna unidad deja salir agua (reparte menos que toda su salida).
inline bool hayDescargas(const modeloPlanta& m) {
    for (int u = 0; u <= m.nUnidades - 5; ++u)
        if (std::abs(m.fraccionSalida(u, 0)) > epsilonFracciones)
            return true;
    return false;
}

// Concentración guardada más baja de un estado de 13 filas, sin la alcalinidad, que ASM1 no
// limita y baja de 0 en ejecuciones estables con un influente poco alcalino.
inline double minimoSinAlcalinidad(const matriz& x) {
    constexpr int filaAlcalinidad = 10;
    double minimo = 0;
    if (x.rows() != nComponentes)
        return minimo;
    for (int j = 0; j < x.cols(); ++j)
        for (int i = 0; i < nComponentes; ++i)
            if (i != filaAlcalinidad)
                minimo = std::min(minimo, x(i, j));
    return minimo;
}

// Lo que la ventana de gráficas muestra: nombres cortos de las 16 variables en la leyenda.
inline const char* nombreCortoVariable(int v) {
    static const char* nombres[16] = {"Ss ",  "Xs ",  "Xbh ",     "Xba ", "Xp ",   "So ",
                                      "Sno ", "Snh ", "Snd ",     "Xnd ", "Salk ", "Si ",
                                      "Xi ",  "DQO ", "SS/SSLM ", "OUR "};
    return v >= 0 && v < 16 ? nombres[v] : "";
}

// Archivos pequeños para los diálogos de archivo: influentes válidos, con aviso y rechazados,
// y condiciones iniciales de cualquier número de zonas.
class archivosSesion {
public:
    archivosSesion() = default;
    QString escribir(const QString& nombre, const QByteArray& bytes) {
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return ruta;
    }
    // Influente diario de `filas` filas con valores razonables; `aviso` mete un texto que no
    // es un número (se lee como 0 y se avisa). Los valores llevan cuatro decimales: con punto y
    // coma, uno de tres ("264.517") tendría la forma de los miles y se preguntaría.
    QString influenteDiario(int filas, bool aviso, std::mt19937& azar) {
        QByteArray t = cabeceraInfluente().toUtf8();
        std::uniform_real_distribution<double> f(0.5, 1.5);
        for (int i = 0; i < filas; ++i) {
            t += QByteArray::number(i) + ";" + QByteArray::number(250 * f(azar), 'f', 4);
            const double base[13] = {21,   241.5, 0,  0.85, 45.9, 7.2, 100,
                                     15.7, 225.7, 21, 0,    0,    6.77};
            for (double b : base)
                t += ";" + QByteArray::number(b * f(azar), 'f', 4);
            if (aviso && i == filas / 2)
                t += ";3,2e2";
            t += "\n";
        }
        return escribir(QString("influente%1.txt").arg(contador++), t);
    }
    // Un influente que el lector rechaza, de varias clases.
    QString influenteRechazado(std::mt19937& azar) {
        const QString c = cabeceraInfluente();
        const QString casos[] = {
            "a\nb\n",          c + "0;100\n\n",      c + "0.5;1\n1;2\n",
            c + "0;1\n1;-2\n", c + "0;1\n1;2;inf\n", c + "0;1\n0;2\n",
            QString(),
        };
        const int i = std::uniform_int_distribution<int>(0, 6)(azar);
        if (i == 6) {
            QByteArray bytes(std::uniform_int_distribution<int>(1, 300)(azar), '\0');
            for (char& b : bytes)
                b = static_cast<char>(azar());
            return escribir(QString("bytes%1.txt").arg(contador++), bytes);
        }
        return escribir(QString("rechazado%1.txt").arg(contador++), casos[i].toUtf8());
    }
    // Condiciones iniciales de `zonas` zonas con valores positivos; con `roto`, un archivo
    // que la ventana no puede usar entero (celdas que no son números, filas cortas).
    QString condicionesIniciales(int zonas, bool roto, std::mt19937& azar) {
        const char* nombres[13] = {"Ss",  "Xs",  "Xbh", "Xba",  "Xp", "So", "Sno",
                                   "Snh", "Snd", "Xnd", "Salk", "Si", "Xi"};
        const double base[13] = {10, 50, 1300, 70, 1400, 0, 5, 5, 0.5, 4, 100, 20, 350};
        std::uniform_real_distribution<double> f(0.5, 1.5);
        QByteArray t = "Componente";
        for (int z = 1; z <= zonas; ++z)
            t += ",Zona " + QByteArray::number(z);
        t += "\n";
        for (int r = 0; r < 13; ++r) {
            t += nombres[r];
            for (int z = 1; z <= zonas; ++z)
                t += "," + (roto && (r + z) % 5 == 0
                                ? QByteArray("x")
                                : QByteArray::number(base[r] * f(azar), 'g', 6));
            if (roto && r == 7)
                break;
            t += "\n";
        }
        return escribir(QString("condiciones%1.csv").arg(contador++), t);
    }

private:
    QTemporaryDir dir;
    int contador = 0;
};

class sesionAleatoria {
public:
    sesionAleatoria(programaASM1& ventana, unsigned semilla, limitesSesion lim = {})
        : w(ventana), azar(semilla), limites(lim) {
        contestador.setInterval(3);
        QObject::connect(&contestador, &QTimer::timeout, [this] { contestar(); });
        contestador.start();
    }

    // Ejecuta acciones al azar hasta llegar a `total`, comprobando tras cada una. Se detiene en
    // el primer fallo.
    // Casi todas las sesiones empiezan por una planta de varias líneas y zonas hecha con los
    // botones, para que sus ejecuciones no sean todas de la planta por defecto.
    void ejecutar(int total) {
        if (acciones == 0 && total > 0 && entre(0, 3) > 0) {
            ++acciones;
            construirPlanta();
            comprobar();
        }
        while (acciones < total && !::testing::Test::HasFailure()) {
            accionAlAzar();
            comprobar();
        }
    }

    // Lo hecho hasta ahora, una acción por línea (las últimas `ultimas`, todas por defecto).
    std::string registroReciente(int ultimas = 100000) const {
        std::string r;
        const int desde = std::max(0, static_cast<int>(registro.size()) - ultimas);
        for (int i = desde; i < static_cast<int>(registro.size()); ++i)
            r += std::to_string(i + 1) + ": " + registro[i] + "\n";
        return r;
    }
    int accionesHechas() const { return acciones; }

    // --- Comprobaciones ---------------------------------------------------------------------

    // Todo lo que debe cumplirse entre dos acciones.
    void comprobar() {
        comprobarModelo(true);
        if (!w.configuracionVentana->isVisible())
            comprobarBalanceAgua();
        comprobarHistorias();
        comprobarBotonesPrincipal();
        comprobarGraficas();
        comprobarEsquema();
        comprobarTextos();
    }

    // Vectores por unidad del tamaño de la planta y ningún valor guardado no finito. Con
    // `completo` también lo que solo se rehace al aceptar la planta (tipos de unidad y estado
    // inicial); mientras la ventana de configuración está abierta no se exige.
    void comprobarModelo(bool completo) {
        const modeloPlanta& m = w.modelo;
        const int n = m.nUnidades;
        ASSERT_EQ(m.fclinea.rows(), m.nLineas) << "fclinea";
        ASSERT_EQ(m.nzonasLinea.rows(), m.nLineas) << "nzonasLinea";
        ASSERT_EQ(static_cast<int>(m.nzonasLinea.sum()) + 5, n) << "nzonasLinea y nUnidades";
        // Ninguna edición quita la última zona de la planta.
        ASSERT_GE(n - 5, 1) << "planta sin zonas";
        for (const auto& [nombre, filas] :
             {std::pair<const char*, Eigen::Index>{"vol", m.vol.rows()},
              {"csg", m.csg.rows()},
              {"tipoCsg", m.tipoCsg.rows()},
              {"fraccionSalida", m.fraccionSalida.rows()},
              {"caudales", m.caudales.rows()},
              {"fraccCaudalFangos", m.fraccCaudalFangos.rows()},
              {"rendFangos", m.rendFangos.rows()},
              {"factorParticulados", m.factorParticulados.rows()},
              {"historiaSequedad[0]", m.historiaSequedad.front().rows()}})
            ASSERT_EQ(filas, n) << nombre;
        if (completo) {
            ASSERT_EQ(m.tipoUnidad.rows(), n) << "tipoUnidad";
            ASSERT_EQ(m.estadoInicial.cols(), n) << "estadoInicial";
            ASSERT_EQ(m.estadoInicial.rows(), nComponentes) << "estadoInicial";
            ASSERT_EQ(m.primeraZonaLinea.rows(), m.nLineas) << "primeraZonaLinea";
            ASSERT_EQ(m.matrizMezcla.rows(), n) << "matrizMezcla";
            ASSERT_TRUE(m.estadoInicial.allFinite()) << "estadoInicial";
            // El estado inicial no se mira: la tabla de condiciones iniciales guarda lo que se
            // teclea, también un valor negativo, y es la ejecución la que lo rechaza.
        }
        // Mientras se edita una planta imposible (sin salida, por ejemplo) el balance no tiene
        // solución y la ventana de configuración deja caudales no finitos hasta que se corrige
        // o se cancela; "Actualizar" la rechaza. Se anota para el informe.
        if (!completo && !m.caudales.allFinite()) {
            anotar("  (caudales no finitos durante la edición)");
            ++caudalesNoFinitosEnEdicion;
        } else {
            ASSERT_TRUE(m.caudales.allFinite() && std::isfinite(m.caudalEfluente))
                << "caudales no finitos";
        }
        for (const auto& [nombre, x] : {std::pair<const char*, const matriz*>{"vol", &m.vol},
                                        {"csg", &m.csg},
                                        {"fclinea", &m.fclinea},
                                        {"tablaEnlaces", &m.tablaEnlaces},
                                        {"fraccionSalida", &m.fraccionSalida},
                                        {"fraccCaudalFangos", &m.fraccCaudalFangos},
                                        {"rendFangos", &m.rendFangos},
                                        {"factorParticulados", &m.factorParticulados},
                                        {"parametros", &m.parametros}})
            ASSERT_TRUE(x->allFinite()) << nombre << " no finito";
        const double escalares[] = {
            m.qtrat, m.qrec, m.qpurg, m.rendig,  m.rhoFangos, m.tsdq,    m.csat,   m.muh,
            m.mua,   m.ks,   m.koh,   m.knhh,    m.knh,       m.kno,     m.ka,     m.kh,
            m.kx,    m.koa,  m.bh,    m.ba,      m.ng,        m.nh,      m.yh,     m.fp,
            m.ya,    m.ixb,  m.ixp,   m.icodno3, m.ino3n2,    m.ichsnhx, m.ichsnox};
        for (double x : escalares)
            ASSERT_TRUE(std::isfinite(x)) << "escalar del modelo no finito";
        ASSERT_TRUE(m.historiaInfluente.back().allFinite()) << "influente no finito";
    }

    // Historias de resultados de igual longitud, las de entrada con al menos una entrada, cada
    // entrada del tamaño de la planta y con valores finitos (se miran solo las nuevas y la
    // última, que los diálogos sobrescriben).
    void comprobarHistorias() {
        const modeloPlanta& m = w.modelo;
        const size_t N = m.historiaTiempos.size();
        for (size_t t : {m.historiaEstados.size(), m.historiaOUR.size(), m.historiaEfluente.size(),
                         m.historiaDqoSslm.size(), m.historiaDqoSslmEfluente.size()})
            ASSERT_EQ(t, N) << "historias de resultados de longitud distinta";
        const size_t actuales = std::max<size_t>(N, 1);
        for (size_t t : {m.historiaInfluente.size(), m.historiaCaudales.size(),
                         m.historiaCaudalInfluente.size(), m.historiaQrec.size(),
                         m.historiaQpurg.size(), m.historiaFraccionSalida.size(),
                         m.historiaFraccCaudalFangos.size(), m.historiaSequedad.size()})
            ASSERT_EQ(t, actuales) << "historias de entrada de longitud distinta";
        ASSERT_LE(m.historiaDqoSslmInfluente.size(), actuales);
        if (N < revisadas)
            revisadas = 0; // reinicio: las historias empiezan de nuevo
        const int n = m.nUnidades;
        for (size_t k = revisadas == 0 ? 0 : revisadas - 1; k < N; ++k) {
            ASSERT_EQ(m.historiaEstados[k].cols(), n) << "instantánea " << k;
            ASSERT_EQ(m.historiaOUR[k].rows(), n) << "instantánea " << k;
            ASSERT_EQ(m.historiaDqoSslm[k].cols(), n) << "instantánea " << k;
            ASSERT_EQ(m.historiaCaudales[k].rows(), n) << "instantánea " << k;
            ASSERT_EQ(m.historiaSequedad[k].rows(), n) << "instantánea " << k;
            if (k > 0) {
                ASSERT_GT(m.historiaTiempos[k], m.historiaTiempos[k - 1]) << "instantánea " << k;
            }
            for (const matriz* x :
                 {&m.historiaEstados[k], &m.historiaOUR[k], &m.historiaEfluente[k],
                  &m.historiaDqoSslm[k], &m.historiaDqoSslmEfluente[k], &m.historiaInfluente[k],
                  &m.historiaCaudales[k], &m.historiaFraccionSalida[k],
                  &m.historiaFraccCaudalFangos[k], &m.historiaSequedad[k]})
                ASSERT_TRUE(x->allFinite()) << "valor no finito en la instantánea " << k;
            for (double x : {m.historiaCaudalInfluente[k], m.historiaQrec[k], m.historiaQpurg[k]})
                ASSERT_TRUE(std::isfinite(x)) << "valor no finito en la instantánea " << k;
            for (const matriz* x : {&m.historiaEstados[k], &m.historiaEfluente[k]})
                ASSERT_GE(minimoSinAlcalinidad(*x), -toleranciaNegativa)
                    << "concentración negativa guardada en la instantánea " << k;
        }
        revisadas = N;
        ASSERT_EQ(m.historiaCaudales.back().rows(), n);
        ASSERT_TRUE(m.historiaCaudales.back().allFinite());
    }

    // El agua de la planta aceptada se conserva: el influente sale por el efluente del
    // decantador, por las descargas del mezclador y de las zonas y por la purga.
    void comprobarBalanceAgua() {
        const modeloPlanta& m = w.modelo;
        const double salida = m.caudalEfluente + salidaPorDescargas(m) + salidaPorPurga(m);
        ASSERT_NEAR(salida, m.qtrat,
                    std::max(toleranciaBalanceAgua * m.qtrat, toleranciaBalanceAguaMinima))
            << "balance de agua: efluente " << m.caudalEfluente * 86400 << ", descargas "
            << salidaPorDescargas(m) * 86400 << ", purga " << salidaPorPurga(m) * 86400
            << " m3/día para un influente de " << m.qtrat * 86400 << " m3/día";
    }

    // Lo que la ventana de configuración recibe al abrirse: el modelo con sus caudales vigentes
    // (los de la última instantánea o los de un influente aceptado después; la ventana los
    // vuelve a calcular al cargarse).
    copiaConfiguracion copiaAlAbrir() const { return copiaConfiguracion(w.modelo); }

    // "Cancelar" o cerrar la ventana de configuración sin aceptar deja el modelo como estaba.
    void comprobarRestaurado(const copiaConfiguracion& antes) {
        ASSERT_FALSE(w.configuracionVentana->isVisible());
        const std::string distinto = antes.diferencia(w.modelo);
        ASSERT_TRUE(distinto.empty()) << distinto << " no se restauró al no aceptar la planta";
    }

    // "Ver resultados" solo con resultados; las condiciones iniciales solo sin ellos.
    void comprobarBotonesPrincipal() {
        const bool hay = !w.modelo.historiaTiempos.empty();
        ASSERT_EQ(w.ui->pushButton_verRes->isEnabled(), hay) << "botón Ver resultados";
        ASSERT_EQ(w.ui->pushButton_cond_iniciales->isEnabled(), !hay)
            << "botón Condiciones iniciales";
    }

    // La tabla de gráficas numera exactamente las gráficas del trazador, cada una con su
    // variable, y los botones de variable la reflejan.
    void comprobarGraficas() {
        ventanaResults* r = w.resultadosVentana;
        const Eigen::MatrixXi& g = r->graficasMostradas();
        auto* trazador = r->findChild<QCustomPlot*>("customPlot");
        if (g.size() == 0) {
            ASSERT_EQ(trazador->graphCount(), 0);
            return;
        }
        const int n = static_cast<int>(g.cols()) - 1;
        std::vector<int> vistas(trazador->graphCount() + 1, 0);
        for (int v = 0; v < 16; ++v)
            for (int s = 0; s < n; ++s) {
                const int p = g(v, s);
                if (p == 0)
                    continue;
                ASSERT_GE(p, 1);
                ASSERT_LE(p, trazador->graphCount()) << "variable " << v << ", corriente " << s;
                ++vistas[p];
                ASSERT_TRUE(trazador->graph(p - 1)->name().startsWith(nombreCortoVariable(v)))
                    << trazador->graph(p - 1)->name().toStdString() << " en la posición " << p
                    << " no es la variable " << v;
            }
        for (int p = 1; p <= trazador->graphCount(); ++p)
            ASSERT_EQ(vistas[p], 1) << "gráfica " << p << " numerada " << vistas[p] << " veces";
        for (int p = 0; p < trazador->graphCount(); ++p)
            for (auto it = trazador->graph(p)->data()->constBegin();
                 it != trazador->graph(p)->data()->constEnd(); ++it)
                ASSERT_TRUE(std::isfinite(it->key) && std::isfinite(it->value))
                    << "punto no finito en la gráfica " << p + 1;
        if (!r->isVisible())
            return;
        ASSERT_EQ(n, w.modelo.nUnidades) << "la ventana de gráficas muestra otra planta";
        auto* combo = r->findChild<QComboBox*>("comboBox");
        const int s = combo->currentIndex();
        ASSERT_GE(s, 0);
        ASSERT_LE(s, n);
        // En "Todas las zonas" la marca del grupo se recalcula en el siguiente cambio: el botón
        // recién pulsado puede ir por delante de ella.
        for (int v = 0; v < 16 && s < n; ++v) {
            auto* b = r->findChild<QRadioButton*>(nombreBoton(v));
            ASSERT_EQ(b->isChecked(), g(v, s) > 0) << "botón de la variable " << v;
        }
        auto* our = r->findChild<QRadioButton*>("radioButton_16");
        ASSERT_EQ(our->isEnabled(), s != 0 && s != n - 1) << "botón OUR";
    }

    // El esquema solo elige instantáneas que existen y su rótulo de tiempo es el de la elegida.
    void comprobarEsquema() {
        ventanaresultsesquema2* e = w.esquemaVentana;
        if (!e->isVisible())
            return;
        const auto& tiempos = w.modelo.historiaTiempos;
        ASSERT_FALSE(tiempos.empty()) << "esquema visible sin resultados";
        auto* barra = e->findChild<QSlider*>("horizontalSlider");
        ASSERT_LE(barra->maximum(), static_cast<int>(tiempos.size()) - 1);
        ASSERT_GE(barra->value(), 0);
        ASSERT_LE(barra->value(), barra->maximum());
        auto* rotulo = e->findChild<QLabel*>("label_17");
        ASSERT_EQ(rotulo->text(), QString("%1 (h)").arg(tiempos[barra->value()] / 3600));
    }

    // Ningún texto de la ventana principal ni del diálogo de cálculo muestra "nan" o "inf".
    void comprobarTextos() {
        static const QRegularExpression noFinito("\\b(nan|inf|infinity)\\b",
                                                 QRegularExpression::CaseInsensitiveOption);
        const QString principal = w.ui->textEdit->toPlainText();
        ASSERT_FALSE(principal.contains(noFinito)) << principal.toStdString();
        const QString calculo = w.calcularDialogo->findChild<QTextEdit*>("textEdit")->toPlainText();
        ASSERT_FALSE(calculo.contains(noFinito)) << calculo.toStdString();
    }

    // --- Acciones ---------------------------------------------------------------------------

    void accionAlAzar() {
        ++acciones;
        // Un archivo que ninguna acción llegó a pedir no vale para la siguiente.
        archivosPendientes.clear();
        const bool graficas = w.resultadosVentana->isVisible();
        const bool esquema = w.esquemaVentana->isVisible();
        const int r = entre(0, 99);
        if (graficas && r < 30)
            return accionGraficas();
        if (esquema && r >= 30 && r < 45)
            return accionEsquema();
        switch (entre(0, 11)) {
        case 0:
            return dialogoParametros();
        case 1:
        case 2:
            return ventanaConfiguracion();
        case 3:
            return dialogoInfluente();
        case 4:
            return ventanaCondiciones();
        case 5:
        case 6:
        case 7:
            return dialogoCalculo();
        case 8:
            return verResultados();
        case 9:
            return zoomPrincipal();
        case 10:
            return dialogoAcercaDe();
        default:
            if (entre(0, 1) == 0)
                return construirPlanta();
            return dialogoCalculo();
        }
    }

    // Ejecuta `disparar`, que abre con exec() un diálogo de la clase T, y maneja el diálogo con
    // `accion` en cuanto aparece. Si no aparece, no hace nada más.
    template <class T>
    bool conDialogo(std::function<void()> disparar, std::function<void(T*)> accion) {
        bool visto = false;
        QTimer vigia;
        vigia.setInterval(2);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                vigia.stop();
                visto = true;
                accion(d);
                // El diálogo siempre acaba cerrado, pase lo que pase dentro.
                if (d->isVisible())
                    d->close();
            }
        });
        vigia.start();
        disparar();
        return visto;
    }

    void dialogoParametros() {
        anotar("Parámetros ASM1");
        conDialogo<parametrosASMWindow>(
            [this] { clic(w.ui->pushButton_parametrosASM); },
            [this](parametrosASMWindow* d) {
                const auto campos = d->findChildren<QLineEdit*>(QRegularExpression("_newBox$"));
                for (int k = entre(0, 4); k > 0; --k) {
                    QLineEdit* c = campos[entre(0, campos.size() - 1)];
                    const QString texto =
                        elegir<QString>({"0", "1", "0.5", "6", "20", "1e3", "-1", "abc", "",
                                         "0.000001", "7e-3", c->text()});
                    anotar("  " + c->objectName() + " := '" + texto + "'");
                    teclear(c, texto);
                    ++acciones;
                }
                switch (entre(0, 3)) {
                case 0:
                    anotar("  Actualizar");
                    return clic(d->findChild<QPushButton*>("actualizarButton"));
                case 1:
                    anotar("  Cancelar");
                    return clic(d->findChild<QPushButton*>("cancelarButton"));
                case 2:
                    anotar("  Escape");
                    return QTest::keyClick(d, Qt::Key_Escape);
                default:
                    anotar("  cerrar");
                    d->close();
                }
            });
    }

    void dialogoInfluente() {
        anotar("Influente");
        conDialogo<influente>([this] { clic(w.ui->pushButton_influente); },
                              [this](influente* d) { manejarInfluente(d); });
    }

    void manejarInfluente(influente* d) {
        auto* pestanas = d->findChild<QTabWidget*>("tabWidget");
        for (int k = entre(1, 5); k > 0; --k) {
            ++acciones;
            switch (entre(0, 4)) {
            case 0: {
                const int t = entre(0, 3);
                anotar(QString("  pestaña %1").arg(t));
                QTest::mouseClick(pestanas->tabBar(), Qt::LeftButton, Qt::NoModifier,
                                  pestanas->tabBar()->tabRect(t).center());
                break;
            }
            case 1:
            case 2: {
                const auto campos = d->findChildren<QLineEdit*>(QRegularExpression("_newBox"));
                QLineEdit* c = campos[entre(0, campos.size() - 1)];
                const QString texto =
                    elegir<QString>({"0", "250", "400", "1000", "45.9", "1e6", "abc", "", "-5"});
                anotar("  " + c->objectName() + " := '" + texto + "'");
                teclear(c, texto);
                break;
            }
            case 3: {
                cargarInfluente(d, entre(0, 2));
                break;
            }
            default: {
                anotar("  archivo cancelado");
                archivosPendientes.push_back(QString());
                pulsarImportar(d);
            }
            }
            comprobarModelo(true);
            if (::testing::Test::HasFailure())
                return;
        }
        switch (entre(0, 4)) {
        case 0:
        case 1:
            anotar("  Actualizar");
            return clic(d->findChild<QPushButton*>("actualizarButton"));
        case 2:
            anotar("  Cancelar");
            return clic(d->findChild<QPushButton*>("cancelarButton"));
        case 3:
            anotar("  Escape");
            return QTest::keyClick(d, Qt::Key_Escape);
        default:
            anotar("  cerrar");
            d->close();
        }
    }

    // Carga un archivo en el diálogo del influente: 0 rechazado, 1 con aviso, 2 válido.
    void cargarInfluente(influente* d, int clase, int filas = 0) {
        if (filas == 0)
            filas = entre(2, 30);
        const QString ruta = clase == 0 ? archivos.influenteRechazado(azar)
                                        : archivos.influenteDiario(filas, clase == 1, azar);
        anotar(QString("  archivo de influente %1 (%2)")
                   .arg(QFileInfo(ruta).fileName())
                   .arg(clase == 0   ? "rechazado"
                        : clase == 1 ? "con aviso"
                                     : "válido"));
        archivosPendientes.push_back(ruta);
        pulsarImportar(d);
    }

    // "Importar datos de archivo" está en la pestaña del modo dinámico.
    static void pulsarImportar(influente* d) {
        auto* pestanas = d->findChild<QTabWidget*>("tabWidget");
        QTest::mouseClick(pestanas->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          pestanas->tabBar()->tabRect(3).center());
        clic(d->findChild<QPushButton*>("pushButton"));
    }

    void ventanaCondiciones() {
        if (!w.ui->pushButton_cond_iniciales->isEnabled())
            return;
        anotar("Condiciones iniciales");
        clic(w.ui->pushButton_cond_iniciales);
        condicionesIniciales* c = w.condicionesVentana;
        if (!c->isVisible())
            return;
        auto* tabla = c->findChild<QTableWidget*>("tableWidget");
        for (int k = entre(0, 4); k > 0 && tabla; --k) {
            ++acciones;
            if (entre(0, 2) == 0) {
                const int zonas = entre(0, 3) == 0 ? entre(1, 7) : w.modelo.nUnidades - 5;
                const bool roto = entre(0, 3) == 0;
                const QString ruta = archivos.condicionesIniciales(zonas, roto, azar);
                anotar(QString("  importar %1 zonas%2").arg(zonas).arg(roto ? " (roto)" : ""));
                archivosPendientes.push_back(ruta);
                clic(c->findChild<QPushButton*>("actualizarButton_2"));
            } else if (tabla->rowCount() > 0 && tabla->columnCount() > 0) {
                const int f = entre(0, tabla->rowCount() - 1),
                          col = entre(0, tabla->columnCount() - 1);
                const QString texto = elegir<QString>({"0", "10", "1300", "-3", "x", "", "1e300"});
                anotar(QString("  celda (%1, %2) := '%3'").arg(f).arg(col).arg(texto));
                editarCelda(tabla, f, col, texto);
            }
        }
        switch (entre(0, 2)) {
        case 0:
            anotar("  Actualizar");
            clic(c->findChild<QPushButton*>("actualizarButton"));
            break;
        case 1:
            anotar("  Cancelar");
            clic(c->findChild<QPushButton*>("cancelarButton"));
            break;
        default:
            anotar("  cerrar");
            c->close();
        }
        if (c->isVisible())
            c->close();
    }

    void ventanaConfiguracion() {
        anotar("Configuración EDAR");
        const copiaConfiguracion antes = copiaAlAbrir();
        clic(w.ui->pushButton_configuracion);
        configuracionReac* v = w.configuracionVentana;
        if (!v->isVisible())
            return;
        ventanaEdicion e(v);
        // Con resultados guardados la estructura de la planta no se puede cambiar.
        const bool sinResultados = w.modelo.historiaTiempos.empty();
        for (const char* b : {"addLineaButton", "remLineaButton", "addZonaButton", "remZonaButton",
                              "addEnlaceButton", "remEnlaceButton"})
            ASSERT_EQ(e.w<QPushButton>(b)->isEnabled(), sinResultados) << b;
        ASSERT_EQ(e.w<QCheckBox>("RecPrinccheckBox")->isEnabled(), sinResultados);
        if (trasEdicionConfiguracion)
            trasEdicionConfiguracion(e);
        for (int k = entre(1, 8); k > 0; --k) {
            ++acciones;
            edicionConfiguracion(e);
            if (::testing::Test::HasFailure())
                return;
            comprobarModelo(false);
            if (trasEdicionConfiguracion)
                trasEdicionConfiguracion(e);
            if (::testing::Test::HasFailure())
                return;
        }
        terminarConfiguracion(e, antes);
    }

    // Sale de la ventana de configuración de una de las maneras del usuario y comprueba lo que
    // queda: la planta aceptada o la de antes de abrirla.
    void terminarConfiguracion(ventanaEdicion& e, const copiaConfiguracion& antes) {
        configuracionReac* v = e.v;
        switch (entre(0, 4)) {
        case 0:
        case 1:
            anotar("  Actualizar");
            e.pulsar("actualizarButton");
            if (v->isVisible()) {
                anotar("  (rechazado: " + e.mensaje() + ") Cancelar");
                e.pulsar("cancelarButton");
                comprobarRestaurado(antes);
            } else {
                ++plantasAceptadas;
                comprobarBalanceAgua();
            }
            return;
        case 2:
            anotar("  Cancelar");
            e.pulsar("cancelarButton");
            break;
        case 3:
            anotar("  ayuda y Cancelar");
            e.pulsar("ayudaButton");
            e.pulsar("cancelarButton");
            break;
        default:
            anotar("  cerrar");
            v->close();
        }
        if (v->isVisible())
            v->close();
        comprobarRestaurado(antes);
    }

    // Una planta de varias líneas y zonas hecha sólo con "Añadir línea", "Añadir zona" y, a
    // veces, "Distr. uniforme", y aceptada con "Actualizar" (con "Reiniciar" antes si hay
    // resultados, que bloquean la estructura). Cada zona nueva va en serie hasta el decantador:
    // si la planta de partida no dejaba salir agua en ninguna unidad, la construida tampoco, y
    // "Actualizar" no puede rechazarla por sus caudales.
    void construirPlanta() {
        anotar("Construir planta");
        if (!w.modelo.historiaTiempos.empty())
            conDialogo<calcular>([this] { clic(w.ui->pushButton_calcular); },
                                 [this](calcular* d) {
                                     anotar("  Reiniciar");
                                     clic(d->findChild<QPushButton*>("reiniciarPushButton"));
                                     revisadas = 0;
                                 });
        if (!w.modelo.historiaTiempos.empty())
            return;
        const copiaConfiguracion antes = copiaAlAbrir();
        clic(w.ui->pushButton_configuracion);
        configuracionReac* v = w.configuracionVentana;
        if (!v->isVisible())
            return;
        ventanaEdicion e(v);
        const bool sinDescargasAntes = !hayDescargas(w.modelo);
        const int lineas = entre(std::min(2, limites.lineasMaximas), limites.lineasMaximas);
        const int zonas = entre(std::min(3, limites.zonasMaximas), limites.zonasMaximas);
        const modeloPlanta& m = w.modelo;
        while (m.nLineas < lineas && m.nUnidades - 5 < zonas) {
            anotar("  añadir línea");
            e.pulsar("addLineaButton");
        }
        // Primero una zona en cada línea vacía; después, en líneas al azar.
        for (int L = 0; L < m.nLineas && m.nUnidades - 5 < zonas; ++L)
            if (m.nzonasLinea(L, 0) == 0)
                anadirZonaEnLinea(e, L);
        while (m.nUnidades - 5 < zonas)
            anadirZonaEnLinea(e, entre(0, m.nLineas - 1));
        if (entre(0, 3) > 0) {
            anotar("  reparto uniforme");
            e.pulsar("duniformepushButton");
        }
        anotar(QString("  Actualizar (%1 líneas, %2 zonas)").arg(m.nLineas).arg(m.nUnidades - 5));
        e.pulsar("actualizarButton");
        if (v->isVisible()) {
            const QString rechazo = e.mensaje();
            anotar("  (rechazado: " + rechazo + ") Cancelar");
            EXPECT_FALSE(sinDescargasAntes && rechazoPorCaudales(rechazo))
                << "planta hecha con los botones rechazada: " << rechazo.toStdString();
            e.pulsar("cancelarButton");
            comprobarRestaurado(antes);
            return;
        }
        ++plantasAceptadas;
        ++plantasConstruidas;
        EXPECT_FALSE(sinDescargasAntes && hayDescargas(m))
            << "los botones han dejado salir agua en una unidad";
        comprobarBalanceAgua();
    }

    void anadirZonaEnLinea(ventanaEdicion& e, int L) {
        auto* combo = e.w<QComboBox>("addZonacomboBox");
        e.elegir(combo, L);
        anotar("  añadir zona en " + combo->currentText());
        e.pulsar("addZonaButton");
    }

    // Rechazos de "Actualizar" por el reparto o el balance de caudales.
    static bool rechazoPorCaudales(const QString& mensaje) {
        for (const char* motivo : {"Error en distribución", "caudal de efluente", "caudal negativo",
                                   "no tiene solución"})
            if (mensaje.contains(QString::fromUtf8(motivo)))
                return true;
        return false;
    }

    void edicionConfiguracion(ventanaEdicion& e) {
        const modeloPlanta& m = w.modelo;
        const int zonas = m.nUnidades - 5;
        switch (entre(0, 14)) {
        case 0:
            if (m.nLineas < limites.lineasMaximas && zonas < limites.zonasMaximas) {
                anotar("  añadir línea");
                e.pulsar("addLineaButton");
            }
            return;
        case 1:
            e.seleccionarFila("lineaTable", entre(0, std::max(0, e.filas("lineaTable") - 1)));
            anotar("  quitar línea");
            e.pulsar("remLineaButton");
            return;
        case 2:
            if (zonas < limites.zonasMaximas) {
                auto* combo = e.w<QComboBox>("addZonacomboBox");
                if (combo->isEnabled() && combo->count() > 0)
                    e.elegir(combo, entre(0, combo->count() - 1));
                anotar("  añadir zona en " + combo->currentText());
                e.pulsar("addZonaButton");
            }
            return;
        case 3:
            if (e.filas("zonaTable") > 0)
                e.seleccionarFila("zonaTable", entre(0, e.filas("zonaTable") - 1));
            anotar("  quitar zona");
            e.pulsar("remZonaButton");
            return;
        case 4:
            anotar("  añadir enlace");
            e.pulsar("addEnlaceButton");
            return;
        case 5:
            if (e.filas("enlacesTable") > 0)
                e.seleccionarFila("enlacesTable", entre(0, e.filas("enlacesTable") - 1));
            anotar("  quitar enlace");
            e.pulsar("remEnlaceButton");
            return;
        case 6:
            anotar("  reparto uniforme");
            e.pulsar("duniformepushButton");
            return;
        case 7:
            return teclearEnTabla(e, "lineaTable", 0,
                                  {"0", "0.3", "0.5", "1", "0.25", "", "1e", "1.5", "abc"});
        case 8:
            return teclearEnTabla(e, "zonaTable", entre(0, 1),
                                  {"0", "50", "128", "1000", "2", "0.5", "", "1e5", "-2", "1e",
                                   "1e308", "1e-320", "nan"});
        case 9:
            return elegirEnTabla(e, "zonaTable", 2);
        case 10:
            if (entre(0, 2) == 0)
                return teclearEnTabla(e, "enlacesTable", 2,
                                      {"0", "0.5", "1", "0.3", "0.99", "", "1e", "2"});
            return elegirEnTabla(e, "enlacesTable", entre(0, 1));
        case 11: {
            const int col = entre(0, 2);
            QLineEdit* c = e.caja("recPrincTable", 0, col);
            if (!c || !c->isEnabled())
                return;
            const QString texto =
                col == 2 ? elegir<QString>({"0.995", "0.9", "1", "1.5", "0", "", "2", "1e"})
                         : elegir<QString>({"250", "5", "0", "400", "10", "", "1e11", "1e"});
            anotar(QString("  recirculación col %1 := '%2'").arg(col).arg(texto));
            e.teclear(c, texto);
            return;
        }
        case 12: {
            const char* cajas[] = {"rhoFangos_newBox", "tsdq_newBox",      "fraccEsp_newBox",
                                   "rendEsp_newBox",   "fraccDesh_newBox", "rendDesh_newBox"};
            QLineEdit* c = e.w<QLineEdit>(cajas[entre(0, 5)]);
            if (!c->isEnabled())
                return;
            const QString texto = elegir<QString>(
                {"0", "0.5", "0.85", "0.96", "1", "1070000", "", "1e", "1e-320", "1e308"});
            anotar("  " + c->objectName() + " := '" + texto + "'");
            e.teclear(c, texto);
            return;
        }
        case 13: {
            const char* casilla = entre(0, 1) ? "RecPrinccheckBox" : "retFangoscheckBox";
            if (!e.w<QCheckBox>(casilla)->isEnabled())
                return;
            anotar(QString("  marcar ") + casilla);
            e.marcar(casilla);
            return;
        }
        default: {
            auto* zoom = e.w<QComboBox>("comboBox");
            const int i = entre(0, zoom->count() - 1);
            anotar("  zoom " + zoom->itemText(i));
            e.elegir(zoom, i);
        }
        }
    }

    void teclearEnTabla(ventanaEdicion& e, const char* tabla, int col,
                        std::initializer_list<QString> textos) {
        const int filas = e.filas(tabla);
        if (filas == 0)
            return;
        const int f = entre(0, filas - 1);
        QLineEdit* c = e.caja(tabla, f, col);
        if (!c || !c->isEnabled() || c->isReadOnly())
            return;
        const QString texto = elegir<QString>(textos);
        anotar(QString("  %1 (%2, %3) := '%4'").arg(tabla).arg(f).arg(col).arg(texto));
        e.teclear(c, texto);
    }

    void elegirEnTabla(ventanaEdicion& e, const char* tabla, int col) {
        const int filas = e.filas(tabla);
        if (filas == 0)
            return;
        const int f = entre(0, filas - 1);
        QComboBox* c = e.combo(tabla, f, col);
        if (!c || !c->isEnabled() || c->count() == 0)
            return;
        const int i = entre(0, c->count() - 1);
        anotar(QString("  %1 (%2, %3) elige %4").arg(tabla).arg(f).arg(col).arg(c->itemText(i)));
        e.elegir(c, i);
    }

    void dialogoCalculo() { dialogoCalculoDesde(w.ui->pushButton_calcular); }

    // Abre el diálogo de cálculo con `abrir` (el botón "CALCULAR" o "Seguir simulando") y hace
    // una o varias cosas en él.
    void dialogoCalculoDesde(QAbstractButton* abrir) {
        anotar("Calcular (" + abrir->objectName() + ")");
        conDialogo<calcular>([abrir] { clic(abrir); }, [this](calcular* d) { manejarCalculo(d); });
    }

    void manejarCalculo(calcular* d) {
        // "Ver Resultados" solo se ofrece con resultados que enseñar.
        if (d->findChild<QPushButton*>("verResultadosoushButton")->isEnabled()) {
            ASSERT_FALSE(w.modelo.historiaTiempos.empty()) << "Ver Resultados sin resultados";
        }
        for (int k = entre(1, 3); k > 0 && d->isVisible(); --k) {
            ++acciones;
            auto* reiniciar = d->findChild<QPushButton*>("reiniciarPushButton");
            const int r = entre(0, 9);
            if (r == 0 && reiniciar->isEnabled()) {
                anotar("  Reiniciar");
                clic(reiniciar);
                revisadas = 0;
            } else if (r == 1) {
                escribirTiempos(d, QString::number(entre(0, 100)), QString::number(entre(0, 50)));
                calcularContando(d);
            } else {
                lanzarEjecucion(d);
            }
            comprobarModelo(true);
            comprobarHistorias();
            comprobarTextos();
            if (::testing::Test::HasFailure())
                return;
        }
        auto* ver = d->findChild<QPushButton*>("verResultadosoushButton");
        if (ver->isEnabled() && entre(0, 2) == 0) {
            anotar("  Ver Resultados");
            return clic(ver);
        }
        if (entre(0, 1)) {
            anotar("  Escape");
            QTest::keyClick(d, Qt::Key_Escape);
        } else {
            anotar("  cerrar");
            d->close();
        }
    }

    void escribirTiempos(calcular* d, const QString& tf, const QString& dt) {
        anotar("  tf = " + tf + ", dt = " + dt);
        teclear(d->findChild<QLineEdit*>("dt_lineEdit"), dt);
        teclear(d->findChild<QLineEdit*>("tf_lineEdit"), tf);
    }

    // Un tiempo final y un paso al azar (a veces inestables, hasta 1000 s) y "Calcular"; a veces
    // "Parar" o cerrar el diálogo a media ejecución.
    void lanzarEjecucion(calcular* d) {
        const modeloPlanta& m = w.modelo;
        const int simulado = m.historiaTiempos.empty() ? 0 : m.historiaTiempos.back();
        if (simulado >= limites.tiempoMaximo) {
            auto* reiniciar = d->findChild<QPushButton*>("reiniciarPushButton");
            anotar("  Reiniciar (tiempo máximo)");
            clic(reiniciar);
            revisadas = 0;
            return;
        }
        const int dt = elegir<int>({1, 5, 5, 5, 10, 20, 30, 60, 120, 240, 300, 600, 1000});
        const int pasos = std::min(limites.pasosMaximosEjecucion,
                                   elegir<int>({1, 2, 10, 100, 1000, 5000, 20000}));
        const qint64 tf = static_cast<qint64>(simulado) + static_cast<qint64>(pasos) * dt +
                          (entre(0, 3) == 0 ? entre(0, dt - 1) : 0);
        escribirTiempos(d, QString::number(tf), QString::number(dt));
        const int interrupcion = entre(0, 9);
        if (interrupcion == 0) {
            anotar("  ... Parar a media ejecución");
            QTimer::singleShot(entre(0, 20), d, [d] {
                auto* b = d->findChild<QPushButton*>("calcularPushButton");
                if (b->text() == "Parar")
                    QTest::mouseClick(b, Qt::LeftButton);
            });
        } else if (interrupcion == 1) {
            anotar("  ... cerrar a media ejecución");
            QTimer::singleShot(entre(0, 20), d, [d] { d->close(); });
        }
        anotar("  Calcular");
        calcularContando(d);
        anotar("  -> " + d->findChild<QTextEdit*>("textEdit")->toPlainText().replace('\n', ' '));
    }

    // "Calcular", y cuenta la ejecución si ha guardado algo, según la planta simulada.
    void calcularContando(calcular* d) {
        const auto& t = w.modelo.historiaTiempos;
        const size_t antes = t.size();
        const int ultimo = t.empty() ? -1 : t.back();
        clic(d->findChild<QPushButton*>("calcularPushButton"));
        if (t.empty() || (t.size() == antes && t.back() == ultimo))
            return;
        ++ejecuciones;
        if (w.modelo.nUnidades - 5 >= 3)
            ++ejecucionesTresZonas;
        if (w.modelo.nLineas >= 2)
            ++ejecucionesDosLineas;
    }

    void verResultados() {
        if (!w.ui->pushButton_verRes->isEnabled())
            return;
        anotar("VER RESULTADOS");
        clic(w.ui->pushButton_verRes);
    }

    void zoomPrincipal() {
        const int i = entre(0, w.ui->comboBox->count() - 1);
        anotar("zoom principal " + w.ui->comboBox->itemText(i));
        elegirConTeclado(w.ui->comboBox, i);
    }

    void dialogoAcercaDe() {
        anotar("Acerca de");
        w.ui->actionAcerca_de_Korim_Simulations_2->trigger();
    }

    void accionGraficas() {
        ventanaResults* r = w.resultadosVentana;
        auto* combo = r->findChild<QComboBox*>("comboBox");
        auto* trazador = r->findChild<QCustomPlot*>("customPlot");
        switch (entre(0, 12)) {
        case 0:
        case 1: {
            const int i = entre(0, combo->count() - 1);
            anotar("gráficas: corriente " + combo->itemText(i));
            elegirConTeclado(combo, i);
            return;
        }
        case 2:
        case 3:
        case 4: {
            auto* b = r->findChild<QRadioButton*>(nombreBoton(entre(0, 15)));
            if (!b->isEnabled())
                return;
            anotar("gráficas: " + b->objectName() + (b->isChecked() ? " (quitar)" : " (añadir)"));
            clic(b);
            return;
        }
        case 5: {
            anotar("gráficas: rueda");
            QWheelEvent rueda(
                QPointF(trazador->width() / 2, trazador->height() / 2),
                trazador->mapToGlobal(QPoint(trazador->width() / 2, trazador->height() / 2)),
                QPoint(), QPoint(0, entre(0, 1) ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(trazador, &rueda);
            return;
        }
        case 6: {
            anotar("gráficas: clic y arrastre");
            const QPoint a(entre(5, trazador->width() - 5), entre(5, trazador->height() - 5));
            const QPoint b(entre(5, trazador->width() - 5), entre(5, trazador->height() - 5));
            QTest::mousePress(trazador, Qt::LeftButton, Qt::NoModifier, a);
            QTest::mouseMove(trazador, b);
            QTest::mouseRelease(trazador, Qt::LeftButton, Qt::NoModifier, b);
            return;
        }
        case 7:
            return menuGraficas(r, trazador);
        case 8:
            anotar("gráficas: Esquema Reactor");
            return clic(r->findChild<QPushButton*>("pushButton"));
        case 9:
        case 10:
            return dialogoCalculoDesde(r->findChild<QPushButton*>("pushButton_seguirSimulando"));
        case 11:
            anotar("gráficas: Modificar parámetros de funcionamiento");
            return clic(r->findChild<QPushButton*>("pushButton_ModParReac"));
        default:
            anotar("gráficas: cerrar");
            r->close();
        }
    }

    // Clic derecho en el trazador y una de las acciones del menú.
    void menuGraficas(ventanaResults* r, QCustomPlot* trazador) {
        QPoint p(entre(5, trazador->width() - 5), entre(5, trazador->height() - 5));
        if (entre(0, 1) && trazador->legend->visible())
            p = trazador->legend->outerRect().center();
        anotar(QString("gráficas: menú en (%1, %2)").arg(p.x()).arg(p.y()));
        QContextMenuEvent evento(QContextMenuEvent::Mouse, p, trazador->mapToGlobal(p));
        QApplication::sendEvent(trazador, &evento);
        for (QMenu* menu : r->findChildren<QMenu*>()) {
            if (!menu->isVisible())
                continue;
            const auto acciones = menu->actions();
            if (!acciones.isEmpty()) {
                QAction* a = acciones[entre(0, acciones.size() - 1)];
                anotar("  " + a->text());
                a->trigger();
            }
            menu->close();
        }
    }

    void accionEsquema() {
        ventanaresultsesquema2* e = w.esquemaVentana;
        auto* barra = e->findChild<QSlider*>("horizontalSlider");
        switch (entre(0, 5)) {
        case 0:
        case 1: {
            const Qt::Key teclas[] = {Qt::Key_Left, Qt::Key_Right,  Qt::Key_Home,
                                      Qt::Key_End,  Qt::Key_PageUp, Qt::Key_PageDown};
            const Qt::Key t = teclas[entre(0, 5)];
            anotar(QString("esquema: tecla %1 en la barra").arg(t));
            barra->setFocus();
            QTest::keyClick(barra, t);
            return;
        }
        case 2:
        case 3: {
            auto* b = e->findChild<QRadioButton*>(nombreBoton(entre(0, 15)));
            anotar("esquema: " + b->objectName());
            clic(b);
            return;
        }
        case 4: {
            auto* zoom = e->findChild<QComboBox*>("comboBox");
            const int i = entre(0, zoom->count() - 1);
            anotar("esquema: zoom " + zoom->itemText(i));
            elegirConTeclado(zoom, i);
            return;
        }
        default:
            anotar("esquema: cerrar");
            e->close();
        }
    }

    // --- Ayudas -----------------------------------------------------------------------------

    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); }
    template <class T> T elegir(std::initializer_list<T> opciones) {
        return *(opciones.begin() + entre(0, static_cast<int>(opciones.size()) - 1));
    }
    void anotar(const QString& texto) { registro.push_back(texto.toStdString()); }
    static void clic(QAbstractButton* b) {
        if (b && b->isVisible() && b->isEnabled())
            QTest::mouseClick(b, Qt::LeftButton);
    }
    // Elige un elemento de una lista con las flechas, como el usuario (las filas desactivadas
    // se saltan). La ayuda de la ventana de configuración hace lo mismo con cualquier lista.
    static void elegirConTeclado(QComboBox* c, int indice) {
        ventanaEdicion sinVentana(static_cast<configuracionReac*>(nullptr));
        sinVentana.elegir(c, indice);
    }
    static void teclear(QLineEdit* c, const QString& texto) {
        c->setFocus();
        c->selectAll();
        QTest::keyClick(c, Qt::Key_Backspace);
        QTest::keyClicks(c, texto);
    }
    static const char* nombreBoton(int v) {
        static const char* nombres[16] = {
            "radioButton",    "radioButton_2",  "radioButton_3",  "radioButton_4",
            "radioButton_5",  "radioButton_6",  "radioButton_7",  "radioButton_8",
            "radioButton_9",  "radioButton_10", "radioButton_11", "radioButton_12",
            "radioButton_13", "radioButton_14", "radioButton_15", "radioButton_16"};
        return nombres[v];
    }
    static void editarCelda(QTableWidget* tabla, int fila, int columna, const QString& texto) {
        tabla->setCurrentCell(fila, columna);
        QTest::keyClick(tabla, Qt::Key_F2);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : tabla->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        if (!editor)
            return;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Contesta lo que aparezca sin que la acción lo maneje: cuadros de mensaje (Aceptar),
    // diálogos de archivo (el siguiente archivo pendiente, o cancelar), ayuda y "Acerca de".
    void contestar() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* caja = qobject_cast<QMessageBox*>(modal)) {
            anotar("  mensaje: " + caja->text().left(120).replace('\n', ' '));
            mensajes << caja->text();
            QAbstractButton* b = caja->button(QMessageBox::Ok);
            if (!b && !caja->buttons().isEmpty())
                b = caja->buttons().first();
            if (b)
                QTest::mouseClick(b, Qt::LeftButton);
            else
                caja->close();
        } else if (auto* fd = qobject_cast<QFileDialog*>(modal)) {
            // El diálogo ya contestado puede tardar en cerrarse: se contesta una sola vez.
            if (fd == archivoContestado.data())
                return;
            archivoContestado = fd;
            const QString ruta =
                archivosPendientes.empty() ? QString() : archivosPendientes.front();
            if (!archivosPendientes.empty())
                archivosPendientes.pop_front();
            if (ruta.isEmpty()) {
                fd->reject();
                return;
            }
            QLineEdit* nombre = fd->findChild<QLineEdit*>("fileNameEdit");
            nombre->setText(ruta);
            QTest::keyClick(nombre, Qt::Key_Return);
        } else if (qobject_cast<ayudaWindow*>(modal) || qobject_cast<acercaDe*>(modal)) {
            modal->close();
        }
    }

    programaASM1& w;
    std::mt19937 azar;
    limitesSesion limites;
    archivosSesion archivos;
    std::deque<QString> archivosPendientes;
    QStringList mensajes;
    std::vector<std::string> registro;
    int acciones = 0;
    int caudalesNoFinitosEnEdicion = 0;
    // Para el informe: ejecuciones que guardaron algo, las de plantas de 3 zonas o más y las de
    // 2 líneas o más; plantas aceptadas y, de ellas, las hechas por `construirPlanta`.
    int ejecuciones = 0, ejecucionesTresZonas = 0, ejecucionesDosLineas = 0;
    int plantasAceptadas = 0, plantasConstruidas = 0;
    size_t revisadas = 0; // instantáneas ya comprobadas
    // Comprobación de la ventana de configuración abierta tras cada edición (y al abrirla).
    std::function<void(ventanaEdicion&)> trasEdicionConfiguracion;

private:
    QTimer contestador;
    QPointer<QFileDialog> archivoContestado;
};
