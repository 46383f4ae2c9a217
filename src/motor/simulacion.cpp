// Bucle temporal, instantáneas, resultados derivados y reinicio de las historias.
#include "columnasRegistro.h"
#include "operacionesPlanta.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

void calcularResultadosDerivados(modeloPlanta& m, int k) {
    auto sumas = [&m](const double* x, double* dqo, double* sslm) {
        *dqo = x[0] + x[1] + x[2] + x[3] + x[4] + x[11] + x[12];
        *sslm = (x[1] + x[2] + x[3] + x[4] + x[12]) * m.tsdq;
    };
    const matriz& estados = m.historiaEstados[k];
    matriz unidades(2, estados.cols()), efluente(2, 1), influente(2, 1);
    for (int u = 0; u < estados.cols(); ++u)
        sumas(estados.col(u).data(), &unidades(0, u), &unidades(1, u));
    sumas(m.historiaEfluente[k].data(), &efluente(0), &efluente(1));
    sumas(m.historiaInfluente[k].data(), &influente(0), &influente(1));
    m.historiaDqoSslm.push_back(std::move(unidades));
    m.historiaDqoSslmEfluente.push_back(std::move(efluente));
    m.historiaDqoSslmInfluente.push_back(std::move(influente));
}

// Divisor de la sequedad de una unidad de fangos: constante durante una ejecución.
static double divisorSequedad(double f, double eta, double rhoFangos, double tsdq) {
    return (1 - f) * (1 - eta) * rhoFangos / tsdq;
}

// DQO particulada de una corriente: lo que la sequedad escala.
static double particulados(const double* x) {
    return x[1] + x[2] + x[3] + x[4] + x[12];
}

static double sequedadDeParticulados(double suma, double f, double eta, double divisor) {
    return suma * 100 * f * eta / divisor;
}

static double sequedadConDivisor(const double* x, double f, double eta, double divisor) {
    return sequedadDeParticulados(particulados(x), f, eta, divisor);
}

double sequedadPurga(const double* x, double f, double eta, double rhoFangos, double tsdq) {
    return sequedadConDivisor(x, f, eta, divisorSequedad(f, eta, rhoFangos, tsdq));
}

// ---------------------------------------------------------------------------------------------

// Destino de un caudal en una frase: "al decantador", "a la zona 2"...
static std::string aUnidad(int u, int n) {
    if (u == 0)
        return "al mezclador de cabecera";
    const unidadesFinales f = unidadesDe(n);
    if (u == f.decantador)
        return "al decantador";
    if (u == f.clarificado || u == f.espesado)
        return "al espesador";
    if (u == f.deshidratador)
        return "al deshidratador";
    return "a la zona " + std::to_string(u);
}

static const char* const nombresComponentes[] = {"Ss",   "Xs",  "Xbh", "Xba", "Xp",
                                                 "So",   "Sno", "Snh", "Snd", "Xnd",
                                                 "Salk", "Si",  "Xi",  "OUR", "sequedad"};

// Número con los decimales justos para un mensaje (QString::arg usa 'g' con 6 cifras).
static std::string numero(double x) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%g", x);
    return texto;
}

// Comienzo de los mensajes de una ejecución detenida: cuándo y dónde.
static std::string detenida(const problemaSimulacion& p) {
    return "Simulación detenida en t = " + std::to_string(p.tiempo) + " s (" +
           numero(p.tiempo / segundosHora) + " h): " + nombreUnidad(p.unidad, p.nUnidades);
}

static std::string megabytes(std::int64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

// Lo que se aconseja cuando la integración se detiene por inestable: un paso menor solo si
// puede servir.
static std::string consejoInestable(const problemaSimulacion& p, const std::string& habitual) {
    const std::string conservan = " Se conservan los resultados anteriores.";
    if (!p.parametro.empty()) {
        // Dos constantes del mismo sustrato llegan juntas, "koh y koa".
        if (p.parametro.find(' ') != std::string::npos)
            return "Las constantes de semisaturación " + p.parametro +
                   " valen 0: el modelo es inestable con cualquier paso. Deles un valor mayor que "
                   "0." +
                   conservan;
        return "La constante de semisaturación " + p.parametro +
               " vale 0 y hace inestable el modelo con cualquier paso. Dele un valor mayor que 0." +
               conservan;
    }
    if (p.paso > 0 && p.paso <= pasoMinimo)
        return "Los parámetros ASM1 o la planta hacen inestable el modelo aun con el paso mínimo "
               "(" +
               std::to_string(pasoMinimo) + " s): revíselos." + conservan;
    return habitual;
}

std::string constanteSemisaturacionCausante(const modeloPlanta& m, const problemaSimulacion& p) {
    // Cada constante con el componente de su término de Monod S/(K + S): con K = 0 el término
    // vale 1 mientras quede algo de S, el consumo no se frena al agotarse y S baja de 0 con
    // cualquier paso.
    constexpr int Ss = 0, Xs = 1, So = 5, Sno = 6, Snh = 7;
    const struct {
        const char* nombre;
        double valor;
        int componente;
    } constantes[] = {{"ks", m.ks, Ss},    {"koh", m.koh, So},  {"knhh", m.knhh, Snh},
                      {"knh", m.knh, Snh}, {"kno", m.kno, Sno}, {"koa", m.koa, So},
                      {"kx", m.kx, Xs}};
    // Cualquier otro valor que falla puede deberse al paso o a la planta, también con una
    // constante a 0 (knhh 0 con la planta por defecto termina con 16 s y no con 20 s).
    // Dos constantes gobiernan el oxígeno (koh y koa) y dos el amonio (knhh y knh): con las dos
    // a 0, dar valor a una sola no basta y se nombran juntas.
    std::string nombres;
    if (p.tipo == tipoProblema::estadoInestable)
        for (const auto& k : constantes)
            if (k.valor == 0 && k.componente == p.componente)
                nombres += (nombres.empty() ? "" : " y ") + std::string(k.nombre);
    return nombres;
}

// La planta valía con el influente anterior: la causa es la tabla, y se dice cuándo.
static std::string textoDetencionPorInfluente(const problemaSimulacion& p) {
    problemaSimulacion balance = p;
    balance.porInfluente = false;
    const std::string texto = textoProblema(balance);
    return "Simulación detenida en t = " + std::to_string(p.tiempo) + " s (" +
           numero(p.tiempo / segundosHora) +
           " h): la tabla del influente dinámico da un caudal de " +
           numero(p.caudalInfluente * segundosDia) + " m3/día con el que falla el balance.\n" +
           texto.substr(0, texto.find('\n')) +
           "\nRevise los caudales de la tabla del influente dinámico. Se conservan los "
           "resultados hasta ese tiempo.";
}

// Un paso que deja una zona fuera de sus límites: qué valor, dónde y qué hacer.
static std::string textoDetencionPaso(const problemaSimulacion& p) {
    const std::string inestable = "La integración se ha vuelto inestable. Se conservan los "
                                  "resultados anteriores. Reduzca el intervalo de tiempo.";
    const std::string componente = nombresComponentes[p.componente];
    if (p.tipo == tipoProblema::estadoNoFinito)
        return detenida(p) + " da un valor no finito de " + componente + ".\n" +
               consejoInestable(p, "Se conservan los resultados anteriores. Reduzca el intervalo "
                                   "de tiempo o revise los parámetros.");
    if (p.tipo == tipoProblema::estadoInestable)
        return detenida(p) + " da un valor negativo de " + componente + " (" + numero(p.valor) +
               " g/m3).\n" + consejoInestable(p, inestable);
    if (p.tipo == tipoProblema::concentracionExcesiva)
        return detenida(p) + " da " + componente + " = " + numero(p.valor) +
               " g/m3 (el agua no admite más de " + numero(topeConcentracion) +
               " g/m3).\nRevise los parámetros ASM1 y la consigna de oxígeno. Se conservan los "
               "resultados anteriores.";
    return detenida(p) + " da un valor de " + componente +
           " que salta de un paso al siguiente entre " + numero(std::min(p.valor, p.previo)) +
           " y " + numero(std::max(p.valor, p.previo)) + " g/m3.\n" +
           consejoInestable(p, inestable);
}

std::string textoProblema(const problemaSimulacion& p) {
    if (p.porInfluente)
        return textoDetencionPorInfluente(p);
    const std::string unidad = std::to_string(p.unidad);
    switch (p.tipo) {
    case tipoProblema::ninguno:
        return "";
    case tipoProblema::volumenNulo:
        return "La zona " + unidad +
               " tiene volumen nulo.\nAsigne un volumen mayor que 0 en la configuración del "
               "reactor antes de calcular.";
    case tipoProblema::caudalNulo:
        return "No llega caudal " + aUnidad(p.unidad, p.nUnidades) + ".\n" +
               (p.causa.empty() ? "Revise los enlaces y los caudales de la configuración del "
                                  "reactor antes de calcular."
                                : p.causa);
    case tipoProblema::recirculacionNula:
        return "La recirculación externa está activada con caudal 0.\nIntroduzca un caudal a "
               "cabecera mayor que 0 o desactive la recirculación externa.";
    case tipoProblema::efluenteNulo:
        return "El caudal de efluente del decantador es " + numero(p.caudal * segundosDia) +
               " m3/día y debe ser mayor que 0.\n" +
               (p.causa.empty() ? "Revise los caudales de recirculación externa y de purga antes "
                                  "de calcular."
                                : p.causa);
    case tipoProblema::caudalNegativo:
        return "El balance de caudales da un caudal negativo en " +
               nombreUnidad(p.unidad, p.nUnidades) + " (" + numero(p.caudal * segundosDia) +
               " m3/día).\nRevise las fracciones de los enlaces y los caudales de recirculación "
               "y purga antes de calcular.";
    case tipoProblema::parametroNulo:
        return "El parámetro " + p.parametro +
               " vale 0 y la estequiometría ASM1 divide por él.\nAsigne un valor distinto de 0 "
               "en los parámetros ASM1 antes de calcular.";
    case tipoProblema::memoriaInsuficiente:
        return "No hay memoria suficiente para esta simulación: guardar sus " +
               std::to_string(p.instantaneas) + " instantáneas necesita unos " +
               megabytes(p.bytesNecesarios) + " y hay " + megabytes(p.bytesDisponibles) +
               " libres.\nReduzca el tiempo final o simule menos días en cada ejecución. Los "
               "resultados guardados se conservan.";
    case tipoProblema::estadoNoFinito:
    case tipoProblema::estadoInestable:
    case tipoProblema::concentracionExcesiva:
    case tipoProblema::estadoOscilante:
        return textoDetencionPaso(p);
    case tipoProblema::influenteNegativo:
        return std::string("El influente tiene un valor negativo de ") +
               nombresComponentes[p.componente] + " (" + numero(p.valor) +
               " g/m3).\nCorrija el influente antes de calcular.";
    case tipoProblema::estadoInicialNegativo:
        return "Las condiciones iniciales dan " + aUnidad(p.unidad, p.nUnidades) +
               " un valor negativo de " + nombresComponentes[p.componente] + " (" +
               numero(p.valor) + " g/m3).\nCorrija las condiciones iniciales antes de calcular.";
    case tipoProblema::balanceSingular:
        return "El balance de caudales no tiene solución: algún circuito de enlaces no tiene "
               "salida.\nRevise los enlaces de la configuración del reactor.";
    case tipoProblema::valoresNoFinitos:
        return "Los caudales de la planta no son números finitos.\nRevise la configuración del "
               "reactor y el influente.";
    case tipoProblema::sequedadIndefinida:
        return std::string("No se puede calcular la sequedad de la purga ") +
               (p.unidad == unidadesDe(p.nUnidades).deshidratador ? "del deshidratador"
                                                                  : "del espesador") +
               ".\nSu fracción de caudal debe ser mayor que 0 y menor que 1, su rendimiento "
               "menor que 1 y la densidad del fango mayor que 0.";
    case tipoProblema::intervaloNoValido:
        return "El intervalo de tiempo debe ser de al menos 1 s.";
    case tipoProblema::purgaExcesiva:
        return "El caudal purgado es mayor o igual que el caudal a cabecera, del que sale.\n"
               "Indique un caudal a cabecera mayor que el purgado en la configuración del "
               "reactor antes de calcular.";
    case tipoProblema::aireacionNegativa:
        return "La zona " + unidad +
               " tiene una consigna de oxígeno o un kLa negativo.\nAsigne un valor mayor o "
               "igual que 0 en la configuración del reactor antes de calcular.";
    }
    return "";
}

// Lo que dice la configuración al rechazar una planta sin influente, con su caudal.
static std::string causaInfluenteNulo(double caudalInfluente, int n) {
    errorPlanta e;
    e.tipo = tipoErrorPlanta::influenteNulo;
    e.nUnidades = n;
    e.influente = caudalInfluente;
    return textoErrorPlanta(e);
}

// Comprobaciones que dependen de los caudales resueltos: son las únicas que un nuevo caudal
// influente puede cambiar. c es el número de unidades activas.
static problemaSimulacion comprobarCaudalesPlanta(const vistaPlanta& p, int c) {
    const int n = p.nUnidades;
    const matriz& Q = *p.caudales;
    if (!Q.allFinite())
        return {tipoProblema::balanceSingular, -1};

    // Una zona sin caudal es un reactor discontinuo; cualquier otra unidad sin caudal divide
    // su entrada por 0.
    for (int u = 0; u < c; ++u)
        if ((*p.tipoUnidad)(u) != unidadZona && Q(u) == 0) {
            problemaSimulacion problema{tipoProblema::caudalNulo, u};
            // Sin influente no entra agua en la planta: eso se corrige, no los enlaces.
            if (!(p.caudalInfluente > 0))
                problema.causa = causaInfluenteNulo(p.caudalInfluente, n);
            return problema;
        }

    // Un caudal negativo es agua que sale por donde debería entrar: el balance no describe una
    // planta. Se tolera el ruido de redondeo de un caudal que debería ser 0.
    const double escala = Q.cwiseAbs().maxCoeff();
    for (int u = 0; u < n; ++u)
        if (Q(u) < -toleranciaCaudalSimulacion * escala) {
            problemaSimulacion problema{tipoProblema::caudalNegativo, u};
            problema.caudal = Q(u);
            return problema;
        }

    if (p.recPrinc && !(std::isfinite(p.caudalEfluente) && p.caudalEfluente > 0)) {
        problemaSimulacion problema{tipoProblema::efluenteNulo, -1};
        problema.caudal = p.caudalEfluente;
        errorPlanta e;
        e.tipo = tipoErrorPlanta::efluenteNoPositivo;
        e.valor = p.caudalEfluente;
        explicarEfluente(e, *p.tablaEnlaces, Q, p.caudalInfluente, p.recPrinc, p.qrec);
        if (e.tipo != tipoErrorPlanta::efluenteNoPositivo) {
            problema.causa = causaEfluente(e);
            // La causa empieza en minúscula tras unos dos puntos; aquí abre una línea.
            problema.causa[0] =
                static_cast<char>(std::toupper(static_cast<unsigned char>(problema.causa[0])));
        }
        return problema;
    }
    return {};
}

// La sequedad de cada purga escala los sólidos de la corriente devuelta con
// f·η / ((1 - f)(1 - η)) y los divide por la densidad: con una fracción o un rendimiento de 1,
// una fracción de escurrido 0 o una densidad nula no tiene valor.
static problemaSimulacion comprobarSequedades(const vistaPlanta& p) {
    const int n = p.nUnidades;
    const unidadesFinales fin = unidadesDe(n);
    for (int u = fin.clarificado; u < n; ++u) {
        const double divisor =
            divisorSequedad((*p.fraccCaudalFangos)(u), (*p.rendFangos)(u), p.rhoFangos, p.tsdq);
        const bool factorFinito =
            !p.factorParticulados || std::isfinite((*p.factorParticulados)(u));
        if (!factorFinito || std::isnan(divisor) || divisor == 0)
            return {tipoProblema::sequedadIndefinida, u == fin.deshidratador ? u : fin.clarificado};
    }
    return {};
}

static problemaSimulacion comprobarPlantaUnidades(const vistaPlanta& p) {
    const int n = p.nUnidades;
    const int c = p.retFangos ? n : n - unidadesLineaFangos;
    auto filas = [n](const auto* v) { return v && v->rows() == n; };
    if (n < unidadesFijas || !filas(p.caudales) || !filas(p.vol) || !filas(p.tipoUnidad) ||
        !filas(p.csg) || !filas(p.fraccCaudalFangos) || !filas(p.rendFangos) ||
        (p.factorParticulados && !filas(p.factorParticulados)) || !p.tablaEnlaces)
        return {tipoProblema::valoresNoFinitos, -1};

    // Un circuito cerrado sin salida hace singular el sistema; la factorización no lo detecta
    // y devuelve caudales no finitos o enormes.
    matriz A;
    matrizBalanceCaudales(*p.tablaEnlaces, n, A);
    if (!p.caudales->allFinite() || !(A.partialPivLu().rcond() > condicionMinimaBalance))
        return {tipoProblema::balanceSingular, -1};

    for (int u = 0; u < c; ++u)
        if ((*p.tipoUnidad)(u) == unidadZona && !((*p.vol)(u) > 0))
            return {tipoProblema::volumenNulo, u};

    if (p.recPrinc && p.qrec == 0)
        return {tipoProblema::recirculacionNula, -1};
    if (purgaExcedeExtraccion(p.recPrinc, p.qrec, p.qpurg))
        return {tipoProblema::purgaExcesiva, -1};
    if (const int zona = zonaAireacionNoAdmitida(*p.csg, n); zona >= 0)
        return {tipoProblema::aireacionNegativa, zona};

    const problemaSimulacion caudales = comprobarCaudalesPlanta(p, c);
    if (caudales.hay())
        return caudales;
    return p.retFangos ? comprobarSequedades(p) : problemaSimulacion{};
}

problemaSimulacion comprobarPlanta(const vistaPlanta& p) {
    problemaSimulacion problema = comprobarPlantaUnidades(p);
    problema.nUnidades = p.nUnidades;
    return problema;
}

// La planta tal como la simula la ejecución: las entradas más recientes de las historias.
static vistaPlanta vistaVigente(const modeloPlanta& m) {
    vistaPlanta p;
    p.nUnidades = m.nUnidades;
    p.tipoUnidad = &m.tipoUnidad;
    p.vol = &m.vol;
    p.csg = &m.csg;
    p.tablaEnlaces = &m.tablaEnlaces;
    p.caudales = &m.historiaCaudales.back();
    p.fraccCaudalFangos = &m.historiaFraccCaudalFangos.back();
    p.rendFangos = &m.rendFangos;
    p.factorParticulados = &m.factorParticulados;
    p.recPrinc = m.recPrinc;
    p.retFangos = m.retFangos;
    p.qrec = m.historiaQrec.back();
    p.qpurg = m.historiaQpurg.back();
    p.caudalEfluente = m.caudalEfluente;
    p.caudalInfluente = m.historiaCaudalInfluente.back();
    p.rhoFangos = m.rhoFangos;
    p.tsdq = m.tsdq;
    return p;
}

static bool historiasVigentes(const modeloPlanta& m) {
    return !m.historiaCaudales.empty() && !m.historiaQrec.empty() && !m.historiaQpurg.empty() &&
           !m.historiaCaudalInfluente.empty() && !m.historiaFraccCaudalFangos.empty();
}

// El influente no es de la planta: su caudal no finito se nombra aparte.
static bool caudalInfluenteNoFinito(const modeloPlanta& m) {
    return m.historiaCaudales.back().allFinite() &&
           !std::isfinite(m.historiaCaudalInfluente.back());
}

static problemaSimulacion comprobarCaudalesUnidades(const modeloPlanta& m, int c) {
    if (caudalInfluenteNoFinito(m))
        return {tipoProblema::valoresNoFinitos, -1};
    return comprobarCaudalesPlanta(vistaVigente(m), c);
}

static problemaSimulacion comprobarHidraulicaUnidades(const modeloPlanta& m) {
    if (!historiasVigentes(m) || caudalInfluenteNoFinito(m))
        return {tipoProblema::valoresNoFinitos, -1};
    return comprobarPlantaUnidades(vistaVigente(m));
}

problemaSimulacion comprobarHidraulica(const modeloPlanta& m) {
    problemaSimulacion p = comprobarHidraulicaUnidades(m);
    p.nUnidades = m.nUnidades;
    return p;
}

problemaSimulacion comprobarParametros(const modeloPlanta& m) {
    const std::pair<const char*, double> divisores[] = {
        {"yh", m.yh}, {"ya", m.ya}, {"ino3n2", m.ino3n2}};
    for (const auto& [nombre, valor] : divisores)
        if (valor == 0) {
            problemaSimulacion p{tipoProblema::parametroNulo};
            p.parametro = nombre;
            return p;
        }
    return {};
}

bool primerValorNoFinito(const matriz& estado, const matriz& oxigeno, const matriz& sequedad, int c,
                         int& unidad, int& componente) {
    // Se recorre sin ramas y solo si algo falla se busca el primero: la comprobación se hace
    // en cada instantánea y no debe notarse en el tiempo de la ejecución.
    const double* x = estado.data();
    double suma = 0;
    for (int i = 0; i < nComponentes * c; ++i)
        suma += x[i] * 0;
    for (int u = 0; u < c; ++u)
        suma += oxigeno(u) * 0 + sequedad(u) * 0;
    if (suma == 0)
        return false;
    for (int u = 0; u < c; ++u) {
        for (int j = 0; j < nComponentes; ++j)
            if (!std::isfinite(estado(j, u))) {
                unidad = u;
                componente = j;
                return true;
            }
        if (!std::isfinite(oxigeno(u))) {
            unidad = u;
            componente = nComponentes;
            return true;
        }
        if (!std::isfinite(sequedad(u))) {
            unidad = u;
            componente = nComponentes + 1;
            return true;
        }
    }
    return false;
}

// Componente más negativo (por debajo de -toleranciaNegativa) de una columna de 13
// concentraciones, sin contar la alcalinidad; -1 si no hay ninguno.
static int componenteNegativo(const double* x, double& valor) {
    int componente = -1;
    for (int j = 0; j < nComponentes; ++j)
        if (j != componenteAlcalinidad && x[j] < -toleranciaNegativa &&
            (componente < 0 || x[j] < valor)) {
            componente = j;
            valor = x[j];
        }
    return componente;
}

bool concentracionNegativa(const matriz& estado, const vectorEntero& tipoUnidad, int c, int& unidad,
                           int& componente, double& valor) {
    // Como la de valores no finitos, se hace en cada instantánea: un mínimo de todo el estado,
    // que Eigen recorre con registros vectoriales, y solo si algo baja de la tolerancia se busca
    // dónde (y si no es solo la alcalinidad).
    const double* x = estado.data();
    if (c <= 0 || estado.leftCols(c).minCoeff() >= -toleranciaNegativa)
        return false;
    for (const bool soloZonas : {true, false}) {
        int u0 = -1, j0 = -1;
        double v0 = 0;
        for (int u = 0; u < c; ++u) {
            if (soloZonas && tipoUnidad(u) != unidadZona)
                continue;
            double v = 0;
            const int j = componenteNegativo(x + nComponentes * u, v);
            if (j >= 0 && (u0 < 0 || v < v0)) {
                u0 = u;
                j0 = j;
                v0 = v;
            }
        }
        if (u0 >= 0) {
            unidad = u0;
            componente = j0;
            valor = v0;
            return true;
        }
    }
    return false;
}

bool estadoNoValido(const matriz& estado, const matriz& oxigeno, const matriz& sequedad,
                    const vectorEntero& tipoUnidad, int c, problemaSimulacion& p) {
    if (primerValorNoFinito(estado, oxigeno, sequedad, c, p.unidad, p.componente)) {
        p.tipo = tipoProblema::estadoNoFinito;
        return true;
    }
    if (concentracionNegativa(estado, tipoUnidad, c, p.unidad, p.componente, p.valor)) {
        p.tipo = tipoProblema::estadoInestable;
        return true;
    }
    return false;
}

problemaSimulacion comprobarValoresNegativos(const modeloPlanta& m, bool nueva) {
    problemaSimulacion p{tipoProblema::influenteNegativo, -1, m.nUnidades};
    if (!m.historiaInfluente.empty() && m.historiaInfluente.back().size() == nComponentes) {
        p.componente = componenteNegativo(m.historiaInfluente.back().data(), p.valor);
        if (p.componente >= 0)
            return p;
    }
    const matriz& inicial = m.estadoInicial;
    if (nueva && inicial.rows() == nComponentes && inicial.cols() == m.nUnidades) {
        p.tipo = tipoProblema::estadoInicialNegativo;
        for (int u = 0; u < m.nUnidades; ++u) {
            p.componente = componenteNegativo(inicial.col(u).data(), p.valor);
            if (p.componente >= 0) {
                p.unidad = u;
                return p;
            }
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Memoria de las instantáneas

namespace {
constexpr std::int64_t bytesValor = sizeof(double);

// Lo que el asignador gasta por bloque fuera de su tamaño útil: la cabecera de 8 bytes de glibc
// redondeada a su alineación de 16; jemalloc guarda la ocupación de sus bloques pequeños en
// mapas de bits aparte, menos de un byte por bloque.
constexpr std::int64_t bytesContabilidadBloque = 16;

// Margen fijo de cada ejecución: jemalloc sirve la memoria en páginas enormes de 2 MB y, según
// dónde caigan sus extensiones, una misma ejecución estrena hasta dos páginas más que otra
// (medido: 4 MB de diferencia entre ejecuciones iguales). Se cuentan cuatro.
constexpr std::int64_t bytesMargenEjecucion = std::int64_t(8) << 20;

// Margen, en milésimas, por lo que el asignador reserva por páginas y extensiones y no por
// bloques: los metadatos de cada losa de jemalloc y las páginas enormes (2 MB) que llena a
// medias. Medido con el crecimiento real del proceso (RSS) en ejecuciones de plantas de 7 a 60
// unidades: sin él, el proceso crecía hasta la suma de los bloques, y cada día más de una
// ejecución hasta un 3 % por encima de ella.
constexpr std::int64_t margenPaginasMilesimas = 50;

// Bloques de glibc: cada uno lleva delante su tamaño (8 bytes), se redondea a 16 y no baja de
// 32; su tamaño útil es el bloque menos esa cabecera.
constexpr std::size_t cabeceraGlibc = 8;
constexpr std::size_t alineacionGlibc = 16;
constexpr std::size_t bloqueMinimoGlibc = 32;
// Desde 128 KiB (el umbral de partida de glibc) un bloque puede salir de una proyección propia
// con mmap: dos cabeceras y páginas enteras. Se cuenta así aunque glibc, al subir su umbral, lo
// saque del montón por menos.
constexpr std::size_t umbralProyeccionGlibc = std::size_t(128) << 10;
constexpr std::size_t paginaGlibc = 4096;

std::size_t redondearArriba(std::size_t bytes, std::size_t multiplo) {
    return (bytes + multiplo - 1) / multiplo * multiplo;
}

std::size_t bytesUtilesGlibc(std::size_t bytes) {
    const std::size_t bloque =
        std::max(bloqueMinimoGlibc, redondearArriba(bytes + cabeceraGlibc, alineacionGlibc));
    if (bytes < umbralProyeccionGlibc)
        return bloque - cabeceraGlibc;
    return redondearArriba(bloque + cabeceraGlibc, paginaGlibc) - 2 * cabeceraGlibc;
}

// Bytes que Eigen pide al asignador para una matriz de `valores` números. Si el asignador no
// garantiza la alineación que Eigen quiere, pide esa alineación de más para desplazar el bloque.
std::size_t bytesPedidosMatriz(std::int64_t valores) {
    std::size_t bytes = static_cast<std::size_t>(valores * bytesValor);
#if !EIGEN_MALLOC_ALREADY_ALIGNED
    bytes += EIGEN_DEFAULT_ALIGN_BYTES;
#endif
    return bytes;
}
} // namespace

// jemalloc (y tcmalloc) dicen sin reservar nada a qué clase de tamaño va una petición. La
// referencia es débil: sin uno de ellos enlazado en el proceso queda nula y manda glibc.
extern "C" std::size_t nallocx(std::size_t size, int flags) __attribute__((weak));

std::int64_t bytesUtilesAsignador(std::size_t bytes) {
    const std::size_t util = nallocx != nullptr ? nallocx(bytes, 0) : bytesUtilesGlibc(bytes);
    return static_cast<std::int64_t>(std::max(util, bytes));
}

namespace {
std::int64_t bytesBloque(std::int64_t valores) {
    return bytesUtilesAsignador(bytesPedidosMatriz(valores)) + bytesContabilidadBloque;
}
} // namespace

std::int64_t bytesCabecerasInstantanea() {
    // Once historias de matrices, la de tiempos (int) y tres de números (double).
    return 11 * static_cast<std::int64_t>(sizeof(matriz)) + sizeof(int) + 3 * sizeof(double);
}

std::int64_t bytesPorInstantanea(int n) {
    const std::int64_t bloques = bytesBloque(13 * n)   // estados
                                 + 5 * bytesBloque(n)  // OUR, caudales, fracciones, sequedad
                                 + 2 * bytesBloque(13) // efluente, influente
                                 + bytesBloque(2 * n)  // DQO y SSLM de las unidades
                                 + 2 * bytesBloque(2); // DQO y SSLM de efluente e influente
    const std::int64_t bytes = bloques + bytesCabecerasInstantanea();
    return bytes + (bytes * margenPaginasMilesimas + 999) / 1000;
}

std::int64_t bytesEjecucion(int nUnidades, std::int64_t nuevas, std::int64_t guardadas) {
    return nuevas * bytesPorInstantanea(nUnidades) + guardadas * bytesCabecerasInstantanea() +
           bytesMargenEjecucion;
}

std::int64_t instantaneasEjecucion(std::int64_t t, std::int64_t tf, int dt, std::int64_t nPasos,
                                   bool nueva) {
    const std::int64_t inicial = nueva ? 1 : 0;
    if (dt < 1 || tf < t + dt)
        return inicial;
    const std::int64_t s = std::max(1, 120 / dt);
    const std::int64_t pasos = (tf - t) / dt;
    const std::int64_t ultimo = nPasos + pasos;
    // Una por cada múltiplo de s entre los pasos de la ejecución, más el último si no lo es.
    return inicial + ultimo / s - nPasos / s + (ultimo % s != 0 ? 1 : 0);
}

std::int64_t memoriaDisponibleSistema() {
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f)
        return -1;
    char linea[256];
    std::int64_t kb = -1;
    while (std::fgets(linea, sizeof linea, f))
        if (std::strncmp(linea, "MemAvailable:", 13) == 0) {
            long long valor = 0;
            if (std::sscanf(linea + 13, "%lld", &valor) == 1)
                kb = valor;
            break;
        }
    std::fclose(f);
    return kb < 0 ? -1 : kb * 1024;
}

// ---------------------------------------------------------------------------------------------
// Arranque de una ejecución

namespace {

// Memoria: las instantáneas nuevas y, al crecer los vectores de las historias, la copia de las
// cabeceras de lo ya guardado.
problemaSimulacion comprobarMemoria(const modeloPlanta& m, interfazSimulacion& interfaz, int dt,
                                    int tf, bool nueva) {
    const std::int64_t guardadas = nueva ? 0 : static_cast<std::int64_t>(m.historiaTiempos.size());
    const std::int64_t nuevas = instantaneasEjecucion(nueva ? 0 : m.historiaTiempos.back(), tf, dt,
                                                      nueva ? 0 : m.nPasos, nueva);
    const std::int64_t necesarios = bytesEjecucion(m.nUnidades, nuevas, guardadas);
    const std::int64_t disponibles = interfaz.memoriaDisponible();
    if (disponibles >= 0 && necesarios > disponibles) {
        problemaSimulacion p{tipoProblema::memoriaInsuficiente};
        p.instantaneas = nuevas;
        p.bytesNecesarios = necesarios;
        p.bytesDisponibles = disponibles;
        return p;
    }
    return {};
}

// Todas las comprobaciones van antes de tocar el modelo: una ejecución rechazada deja las
// historias y los valores como estaban. Escribe en dt y tf los tiempos que pide el usuario.
problemaSimulacion comprobarArranque(const modeloPlanta& m, interfazSimulacion& interfaz,
                                     bool nueva, int& dt, int& tf) {
    problemaSimulacion problema = comprobarHidraulica(m);
    if (problema.hay())
        return problema;
    problema = comprobarParametros(m);
    if (problema.hay())
        return problema;

    interfaz.entregarTiempos(&dt, &tf);
    if (dt < 1)
        return {tipoProblema::intervaloNoValido, -1};
    problema = comprobarMemoria(m, interfaz, dt, tf, nueva);
    if (problema.hay())
        return problema;

    problema = comprobarValoresNegativos(m, nueva);
    if (problema.hay())
        return problema;
    if (nueva) {
        // El estado inicial es la instantánea 0: no se guarda si no es finito.
        const int n = m.nUnidades;
        const matriz ceros = matriz::Zero(n, 1);
        problemaSimulacion p{tipoProblema::estadoNoFinito};
        p.nUnidades = n;
        if (m.estadoInicial.rows() == nComponentes && m.estadoInicial.cols() == n &&
            primerValorNoFinito(m.estadoInicial, ceros, ceros, n, p.unidad, p.componente))
            return p;
    }
    return {};
}

// Ejecución nueva: se vacían los resultados y el estado inicial es la instantánea 0.
void empezarDeCero(modeloPlanta& m) {
    m.nPasos = 0;
    m.historiaTiempos.clear();
    m.historiaEstados.clear();
    m.historiaEfluente.clear();
    m.historiaDqoSslm.clear();
    m.historiaDqoSslmEfluente.clear();
    m.historiaOUR.clear();
    // La entrada 0 de la DQO del influente es la del influente de la entrada 0.
    m.historiaDqoSslmInfluente.clear();
    m.picoSequedadEspesador = {};
    m.picoSequedadDeshidratador = {};
    m.historiaTiempos.push_back(0);
    m.historiaEstados.push_back(m.estadoInicial);
    m.historiaEfluente.push_back(matriz());
    matrizDecantador(m, 0);
    calcularResultadosDerivados(m, 0);
    m.historiaOUR.push_back(matriz::Zero(m.nUnidades, 1));
    m.simulacionReiniciada = false;
    m.filaInfluente = 0;
}

// Aplica f a cada historia que crece en cada instantánea.
template <typename F> void cadaHistoria(modeloPlanta& m, F&& f) {
    f(m.historiaTiempos);
    f(m.historiaEstados);
    f(m.historiaOUR);
    f(m.historiaEfluente);
    f(m.historiaDqoSslm);
    f(m.historiaDqoSslmEfluente);
    f(m.historiaDqoSslmInfluente);
    f(m.historiaInfluente);
    f(m.historiaCaudales);
    f(m.historiaCaudalInfluente);
    f(m.historiaQrec);
    f(m.historiaQpurg);
    f(m.historiaFraccionSalida);
    f(m.historiaFraccCaudalFangos);
    f(m.historiaSequedad);
}

// ---------------------------------------------------------------------------------------------
// Una ejecución del bucle temporal: los valores de trabajo, copias de las entradas más recientes
// de las historias, y lo que se prepara una vez para todos los pasos.

class ejecucion {
public:
    ejecucion(modeloPlanta& modelo, interfazSimulacion& ui);
    ejecucion(const ejecucion&) = delete;
    ejecucion& operator=(const ejecucion&) = delete;

    // Pasos hasta el tiempo final, hasta un problema o hasta que el usuario para.
    problemaSimulacion bucle();
    // Fin o parada: avisa a la interfaz y deja los miembros actuales en la última instantánea.
    void terminar(bool parada);

private:
    void prepararFactores();
    void prepararColumnas();
    void pasadaPreviaFangos();
    void reservarHistorias();
    void prepararZonas();
    bool darPaso();
    bool tramoPrimerPaso(int desde, int hasta, recorrido recorrer);
    problemaSimulacion problemaDelPaso();
    // La sequedad de cada purga es proporcional a los particulados de su corriente, con un
    // factor fijo en toda la ejecución: su pico en cada paso (instantáneas incluidas) es el de
    // los particulados, que se siguen sin dividir y se pasan a sequedad al terminar. Un valor no
    // finito no cuenta: la instantánea siguiente detiene la ejecución por él.
    struct picoParticulados {
        double suma = -std::numeric_limits<double>::infinity();
        int tiempo = 0;
    };
    picoParticulados picosPaso[2];
    // Los picos hasta la última instantánea guardada: los pasos de después se pierden si la
    // ejecución se detiene, y la continuación los vuelve a dar con los valores de entonces.
    picoParticulados picosGuardados[2];
    // Columnas de trabajo de las dos purgas (espesador y deshidratador); nulas sin línea de
    // fangos.
    const double* columnasPurga[2] = {nullptr, nullptr};
    void seguirPicos() {
        for (int i = 0; i < 2; ++i) {
            const double suma = particulados(columnasPurga[i]);
            if (suma > picosPaso[i].suma && suma < std::numeric_limits<double>::infinity())
                picosPaso[i] = {suma, t};
        }
    }
    void volcarPicos();
    problemaSimulacion comprobarInstantanea();
    problemaSimulacion guardarInstantanea();
    // El influente de trabajo y su caudal.
    struct vigente {
        matriz influente;
        double caudal;
    };
    problemaSimulacion resolverInfluenteDinamico(vigente& anterior);
    // Euler pasado de su límite en una zona rígida puede quedarse saltando entre dos valores
    // positivos en pasos alternos: nada baja de la tolerancia y, con un número par de pasos por
    // instantánea, todas muestran la misma fase. Vigilarlo en cada paso costaría tanto como el
    // paso; basta mirarlo en cada instantánea y en el último paso, que caen siempre en una fase:
    // se guardan las zonas en los dos pasos anteriores (x[N-2] en `hace2`, x[N-1] en `hace1`).
    int pasosHastaInstantanea() const;
    void guardarZonas(std::vector<double>& destino);
    int saltoMayor(bool ultimo);
    // saltoMayor si ya hay dos avances que comparar (desde el segundo paso de la ejecución).
    int saltoSostenido(bool ultimo);
    problemaSimulacion problemaOscilacion(int salto);
    // Columnas de trabajo de las unidades [0, finZonas), que incluyen todas las zonas: se copian
    // de una vez.
    std::vector<double> hace1, hace2;
    bool hace2Guardado = false;
    // Amplitud del salto de cada componente de cada zona en la comprobación anterior (0 si no
    // saltaba), y cuántas comprobaciones seguidas lleva sin reducirse. Una sola puede crecer al
    // arrancar, cuando el estado inicial aún no cuadra con lo que entra (el decantador, las
    // recirculaciones); dos seguidas ya no son un transitorio que se apaga.
    std::vector<double> amplitudAnterior;
    std::vector<char> vecesSinReducirse;
    // Zonas con algún componente saltando en la comprobación anterior.
    std::vector<char> zonaSaltaba;

    modeloPlanta& m;
    interfazSimulacion& interfaz;
    const int n;
    // Unidades activas: sin la línea de fangos sus tres unidades quedan congeladas.
    const int c;
    const unidadesFinales fin;
    // Pasos entre instantáneas; con pasos de más de 120 s cada paso es una instantánea.
    const int s;

    // Valores de trabajo.
    matriz estado, influente;
    double caudalInfluente;
    matriz caudales;
    const double qrec, qpurg;
    const matriz fraccionSalida, fraccFangos;
    matriz oxigeno, sequedad;
    int t;

    // Factores diagonales del decantador y de las unidades de fangos, en columnas de trabajo.
    matriz factores;
    mezclaUnidades mezcla;
    // Influente dinámico: la matriz del balance se factoriza una vez para toda la ejecución.
    hidraulicaEjecucion hidraulica;
    const constantesASM1 cinetica;
    // Estado e influente de trabajo en columnas de anchoColumna números. El estado vuelve a
    // `estado` en cada instantánea.
    columnasTrabajo trabajo, entradaInfluente;
    // Estados de la línea de fangos de la pasada previa, que entran en el primer paso.
    columnasTrabajo pendiente;

    const bool guardar;
    std::int64_t nuevas = 0;

    // El divisor de la sequedad no cambia en la ejecución: una división menos por paso y unidad.
    std::vector<double> divisor;
    // Zonas de reactor activas y la posición de sus velocidades de reacción (una columna de
    // trabajo por zona). Las unidades [0, finZonas) incluyen todas las zonas.
    std::vector<int> zonas, indiceZona;
    int nZonas = 0, finZonas = 0;
    columnasTrabajo velocidades{0};
    // Con la comprobación de los límites de las zonas, y sin ella.
    recorrido recorrerUnidades, recorrerSinZonas;
    velocidadesZonas calcularVelocidades;
    datosRecorrido datos{};
    bool primerPaso = true;
    // nPasos mod s, puesto al día en cada instantánea: una división entera por paso se notaría en
    // el bucle.
    int restoPasos;
    // nPasos en la última instantánea guardada. Los pasos dados después se pierden al parar, y
    // una continuación arranca de esa instantánea: contarlos desplazaría las instantáneas
    // siguientes fuera de la rejilla de una ejecución sin paradas.
    int pasosGuardados;
};

ejecucion::ejecucion(modeloPlanta& modelo, interfazSimulacion& ui)
    : m(modelo), interfaz(ui), n(m.nUnidades), c(m.retFangos ? n : n - m.nUnidadesFangos),
      fin(unidadesDe(n)), s(std::max(1, 120 / m.dt)), estado(m.historiaEstados.back()),
      influente(m.historiaInfluente.back()), caudalInfluente(m.historiaCaudalInfluente.back()),
      caudales(m.historiaCaudales.back()), qrec(m.historiaQrec.back()),
      qpurg(m.historiaQpurg.back()), fraccionSalida(m.historiaFraccionSalida.back()),
      fraccFangos(m.historiaFraccCaudalFangos.back()), oxigeno(m.historiaOUR.back()),
      sequedad(m.historiaSequedad.front()), t(m.historiaTiempos.back()),
      factores(matriz::Zero(anchoColumna, n)),
      cinetica(prepararConstantesASM1(m.parametros.data())), trabajo(n), entradaInfluente(1),
      pendiente(m.retFangos ? n : 0), guardar(interfaz.guardarInstantaneas()),
      restoPasos(m.nPasos % s), pasosGuardados(m.nPasos) {
    // Influente dinámico: fila de la tabla para el tiempo de arranque.
    if (m.modoDinamico)
        interfaz.buscarFilaInfluente(t, &m.filaInfluente);
    // El efluente de la última instantánea refleja los valores vigentes del decantador.
    matrizDecantador(m, static_cast<int>(m.historiaEfluente.size()) - 1);
    prepararFactores();
    mezcla.preparar(m, caudales, caudalInfluente, c);
    if (m.modoDinamico)
        hidraulica.preparar(m);
    prepararColumnas();
    pasadaPreviaFangos();
    reservarHistorias();
    prepararZonas();
}

void ejecucion::prepararFactores() {
    for (int u = 0; u < n; ++u) {
        if (m.tipoUnidad(u) == unidadDecantador)
            factores.col(u).head(nComponentes) = m.separacionDecantador.diagonal();
        else if (m.tipoUnidad(u) == unidadFangos)
            for (int j = 0; j < nComponentes; ++j)
                factores(j, u) = m.matricesSeparacion[j](j, u);
    }
}

void ejecucion::prepararColumnas() {
    for (int u = 0; u < n; ++u)
        trabajo.poner(u, estado.data() + nComponentes * u);
    entradaInfluente.poner(0, influente.data());
}

// Pasada previa de la línea de fangos: recalcula sus estados y la sequedad de la última
// instantánea. Sus nuevos estados solo entran en el estado que ven las demás unidades después
// de actualizar la primera unidad del primer paso.
void ejecucion::pasadaPreviaFangos() {
    if (!m.retFangos)
        return;
    matriz& sequedadGuardada = m.historiaSequedad.back();
    for (int u = 0; u < c; ++u) {
        if (m.tipoUnidad(u) != unidadFangos)
            continue;
        const columnaDos x =
            mezcla.entrada(u, trabajo.data(), entradaInfluente.data(), -1, columnaDos{});
        double* col = pendiente.columna(u);
        (columnaDos::leer(factores.data() + anchoColumna * u) * x).escribir(col);
        sequedadGuardada(u) =
            sequedadPurga(col, fraccFangos(u), m.rendFangos(u), m.rhoFangos, m.tsdq);
    }
    // En una ejecución nueva es la sequedad de la instantánea 0; en una continuación, la de la
    // última instantánea, que se guarda así.
    anotarPicoSequedad(m, t, sequedadGuardada(n - 3), sequedadGuardada(n - 1));
}

// Reserva de las historias para toda la ejecución, para no copiar entradas al crecer. La memoria
// ya se comprobó; lo reservado y no usado (si el usuario para antes) no se llega a tocar.
void ejecucion::reservarHistorias() {
    nuevas = instantaneasEjecucion(t, m.tf, m.dt, m.nPasos, false);
    if (guardar)
        cadaHistoria(m,
                     [this](auto& h) { h.reserve(h.size() + static_cast<std::size_t>(nuevas)); });
}

void ejecucion::prepararZonas() {
    divisor.assign(n, 0.0);
    for (int u = 0; u < c; ++u)
        if (m.tipoUnidad(u) == unidadFangos)
            divisor[u] = divisorSequedad(fraccFangos(u), m.rendFangos(u), m.rhoFangos, m.tsdq);
    indiceZona.assign(c, -1);
    for (int u = 0; u < c; ++u)
        if (m.tipoUnidad(u) == unidadZona) {
            indiceZona[u] = static_cast<int>(zonas.size());
            zonas.push_back(u);
        }
    nZonas = static_cast<int>(zonas.size());
    amplitudAnterior.assign(static_cast<std::size_t>(nComponentes) * nZonas, 0.0);
    vecesSinReducirse.assign(static_cast<std::size_t>(nComponentes) * nZonas, 0);
    zonaSaltaba.assign(nZonas, 0);
    velocidades = columnasTrabajo(nZonas);
    finZonas = nZonas > 0 ? zonas.back() + 1 : 0;
    hace1.assign(static_cast<std::size_t>(anchoColumna) * finZonas, 0.0);
    hace2 = hace1;
    if (m.retFangos) {
        columnasPurga[0] = trabajo.columna(fin.clarificado);
        columnasPurga[1] = trabajo.columna(fin.deshidratador);
    }
    recorrerUnidades = elegirRecorrido(true);
    recorrerSinZonas = elegirRecorrido(false);
    calcularVelocidades = elegirVelocidadesZonas();
    // Las velocidades del primer paso se calculan aquí; las de cada paso siguiente, en el
    // anterior.
    if (nZonas > 0)
        calcularVelocidades(cinetica, trabajo.data(), zonas.data(), nZonas, velocidades.data());
    // Lo que lee y escribe el recorrido: las mismas direcciones toda la ejecución (los caudales
    // nuevos del influente dinámico se copian sobre los anteriores).
    datos = {&mezcla,
             m.tipoUnidad.data(),
             caudales.data(),
             m.vol.data(),
             m.csg.data(),
             m.tipoCsg.data(),
             factores.data(),
             entradaInfluente.data(),
             velocidades.data(),
             indiceZona.data(),
             oxigeno.data(),
             m.dt,
             m.csat};
}

// Las unidades [desde, hasta) del primer paso: tras la primera unidad entran los estados de la
// pasada previa de la línea de fangos. Devuelve true si una zona salió de sus límites.
bool ejecucion::tramoPrimerPaso(int desde, int hasta, recorrido recorrer) {
    double* S = trabajo.data();
    bool fuera = false;
    if (m.retFangos && desde == 0 && hasta > 0) {
        fuera = recorrer(datos, S, 0, 1);
        for (int v = 1; v < c; ++v)
            if (m.tipoUnidad(v) == unidadFangos)
                std::copy(pendiente.columna(v), pendiente.columna(v) + nComponentes,
                          trabajo.columna(v));
        desde = 1;
    }
    if (desde < hasta)
        fuera |= recorrer(datos, S, desde, hasta);
    return fuera;
}

// Un paso: las unidades hasta la última zona, comprobando los límites de las zonas, y después el
// decantador y la línea de fangos. Devuelve true si una zona salió de sus límites.
bool ejecucion::darPaso() {
    double* S = trabajo.data();
    const bool fuera = primerPaso ? tramoPrimerPaso(0, finZonas, recorrerUnidades)
                                  : recorrerUnidades(datos, S, 0, finZonas);
    // Con la última zona al día ya están los estados de los que parten las velocidades del paso
    // siguiente: se calculan mientras avanzan el decantador y la línea de fangos.
    if (nZonas > 0)
        calcularVelocidades(cinetica, S, zonas.data(), nZonas, velocidades.data());
    if (primerPaso)
        tramoPrimerPaso(finZonas, c, recorrerSinZonas);
    else
        recorrerSinZonas(datos, S, finZonas, c);
    primerPaso = false;
    return fuera;
}

problemaSimulacion ejecucion::bucle() {
    // Pasos hasta la próxima instantánea o el último paso, este incluido.
    int faltan = pasosHastaInstantanea();
    while (static_cast<std::int64_t>(t) + m.dt <= m.tf) {
        t += m.dt;
        ++m.nPasos;
        // El estado antes del paso es x[N-1] si este paso es una instantánea, x[N-2] si lo es el
        // siguiente.
        if (faltan <= 2)
            guardarZonas(faltan == 1 ? hace1 : hace2);
        // Un paso que deja una zona fuera de sus límites no se guarda nunca.
        if (darPaso())
            return problemaDelPaso();
        // La sequedad de las purgas puede pasar del 100 % entre dos instantáneas: su pico se
        // sigue en cada paso.
        if (columnasPurga[0])
            seguirPicos();
        // Instantánea o último paso.
        if (--faltan == 0) {
            const bool ultimo = static_cast<std::int64_t>(t) + m.dt > m.tf;
            restoPasos = m.nPasos % s;
            faltan = pasosHastaInstantanea();
            const int salto = saltoSostenido(ultimo);
            if (salto >= 0)
                return problemaOscilacion(salto);
            problemaSimulacion problema = comprobarInstantanea();
            // Sin guardar (solo para medir) el bucle es el mismo.
            if (!problema.hay() && guardar)
                problema = guardarInstantanea();
            if (problema.hay())
                return problema;
        }
        if (m.pararSimulacion)
            return {};
        interfaz.actualizarProgreso(m.historiaTiempos.back());
        interfaz.procesarEventos();
    }
    return {};
}

// Qué zona y qué componente salieron de sus límites en el paso que acaba de llegar a t. Se nombra
// primero un valor no finito, si no la concentración más negativa y si no la mayor.
problemaSimulacion ejecucion::problemaDelPaso() {
    problemaSimulacion p{tipoProblema::estadoNoFinito, nZonas > 0 ? zonas.front() : -1, n};
    p.tiempo = t;
    p.paso = m.dt;
    p.componente = 0;
    constexpr int ninguna = 3;
    std::pair<int, double> peor{ninguna, 0};
    for (const int u : zonas) {
        const double* x = trabajo.columna(u);
        for (int j = 0; j < nComponentes; ++j) {
            std::pair<int, double> clave{ninguna, 0};
            if (!std::isfinite(x[j]))
                clave = {0, 0};
            else if (j != componenteAlcalinidad && x[j] < -toleranciaNegativa)
                clave = {1, x[j]};
            else if (x[j] > topeConcentracion)
                clave = {2, -x[j]};
            if (clave < peor) {
                peor = clave;
                p.unidad = u;
                p.componente = j;
                p.valor = x[j];
            }
        }
    }
    const tipoProblema tipos[] = {tipoProblema::estadoNoFinito, tipoProblema::estadoInestable,
                                  tipoProblema::concentracionExcesiva};
    if (peor.first != ninguna)
        p.tipo = tipos[peor.first];
    return p;
}

int ejecucion::pasosHastaInstantanea() const {
    const std::int64_t restantes = (static_cast<std::int64_t>(m.tf) - t) / m.dt;
    return static_cast<int>(std::min<std::int64_t>(s - restoPasos, restantes));
}

void ejecucion::guardarZonas(std::vector<double>& destino) {
    if (!destino.empty())
        std::memcpy(destino.data(), trabajo.data(), destino.size() * sizeof(double));
    if (&destino == &hace2)
        hace2Guardado = true;
}

// Lo que un componente puede saltar de un paso al siguiente sin que cuente como oscilación: lo
// mismo que se admite entre un resultado y el del paso de 1 s.
constexpr double saltoRelativo = 0.03;
constexpr double saltoAbsoluto = 0.02; // g/m3

// El menor producto de los dos últimos avances de los componentes de una columna de trabajo
// (los huecos dan 0). Si no baja de -saltoAbsoluto², ningún componente salta más de lo admitido.
static double menorProductoAvances(const double* x, const double* x1, const double* x2) {
    const columnaDos a = columnaDos::leer(x), b = columnaDos::leer(x1), c = columnaDos::leer(x2);
    const columnaDos p = (a - b) * (b - c);
    const dos menor =
        menorElemento(menorElemento(menorElemento(p.p0, p.p1), menorElemento(p.p2, p.p3)),
                      menorElemento(menorElemento(p.p4, p.p5), menorElemento(p.p6, p.p7)));
    return std::min(menor[0], menor[1]);
}

// En la instantánea del paso N: un componente cuyos dos últimos avances (x[N] - x[N-1] y
// x[N-1] - x[N-2]) tienen signo contrario y superan los dos lo admitido está saltando entre pasos
// alternos. Devuelve la posición (zona por 13 más componente) del salto más grande, en veces lo
// admitido, que no se ha reducido desde la comprobación anterior, o de cualquiera si es el
// último paso (el resultado mostraría una de las fases); -1 si no hay ninguno. Un salto que se
// va apagando (el arranque) no cuenta.
int ejecucion::saltoMayor(bool ultimo) {
    const double minimo = -saltoAbsoluto * saltoAbsoluto;
    int peor = -1;
    double mayor = 0;
    for (int z = 0; z < nZonas; ++z) {
        const int u = zonas[z];
        const double* x = trabajo.columna(u);
        const double* x1 = hace1.data() + anchoColumna * u;
        const double* x2 = hace2.data() + anchoColumna * u;
        // Casi siempre los avances van en el mismo sentido o son mínimos: basta el producto, y
        // para toda la columna a la vez.
        if (!zonaSaltaba[z] && !(menorProductoAvances(x, x1, x2) < minimo))
            continue;
        zonaSaltaba[z] = 0;
        for (int j = 0; j < nComponentes; ++j) {
            const int i = nComponentes * z + j;
            const double avance = x[j] - x1[j], avancePrevio = x1[j] - x2[j];
            if (!(avance * avancePrevio < minimo)) {
                amplitudAnterior[i] = 0;
                vecesSinReducirse[i] = 0;
                continue;
            }
            const double amplitud = std::min(std::abs(avance), std::abs(avancePrevio));
            const double admitido =
                saltoRelativo * std::max(std::abs(x[j]), std::abs(x1[j])) + saltoAbsoluto;
            const bool salta = amplitud > admitido;
            constexpr char comprobacionesSinReducirse = 2;
            const bool noSeReduce =
                salta && amplitudAnterior[i] > 0 && amplitud >= amplitudAnterior[i];
            vecesSinReducirse[i] =
                noSeReduce ? std::min<char>(vecesSinReducirse[i] + 1, comprobacionesSinReducirse)
                           : 0;
            const bool sostenido =
                salta && (ultimo || vecesSinReducirse[i] >= comprobacionesSinReducirse);
            amplitudAnterior[i] = salta ? amplitud : 0;
            zonaSaltaba[z] |= salta;
            if (sostenido && amplitud / admitido > mayor) {
                mayor = amplitud / admitido;
                peor = i;
            }
        }
    }
    return peor;
}

int ejecucion::saltoSostenido(bool ultimo) {
    // Con s = 1 dos comprobaciones seguidas comparten un avance, y con la deriva del resto del
    // estado el menor de los dos puede ser ese mismo: un salto que se apaga parecería no
    // reducirse. Se compara entonces una comprobación de cada dos, sin avances comunes.
    const bool mirar = hace2Guardado && (ultimo || s > 1 || m.nPasos % 2 == 0);
    const int salto = mirar ? saltoMayor(ultimo) : -1;
    // Con s = 1 cada paso es una instantánea: el x[N-1] de esta es el x[N-2] de la siguiente.
    std::swap(hace1, hace2);
    hace2Guardado = true;
    return salto;
}

// La detención por el salto en la posición `i` de saltoSostenido.
problemaSimulacion ejecucion::problemaOscilacion(int i) {
    const int j = i % nComponentes;
    problemaSimulacion p(tipoProblema::estadoOscilante, zonas[i / nComponentes], n);
    p.componente = j;
    p.valor = trabajo.columna(p.unidad)[j];
    p.previo = hace2[anchoColumna * p.unidad + j];
    p.tiempo = t;
    p.paso = m.dt;
    return p;
}

// Pasa el estado de trabajo a `estado` y la sequedad a `sequedad`. Un estado no finito, o con
// una concentración negativa (integración inestable), no se guarda: la ejecución se detiene con
// las instantáneas anteriores intactas.
problemaSimulacion ejecucion::comprobarInstantanea() {
    for (int u = 0; u < c; ++u) {
        std::copy(trabajo.columna(u), trabajo.columna(u) + nComponentes,
                  estado.data() + nComponentes * u);
        // La sequedad solo se lee en las instantáneas.
        if (m.tipoUnidad(u) == unidadFangos)
            sequedad(u) =
                sequedadConDivisor(trabajo.columna(u), fraccFangos(u), m.rendFangos(u), divisor[u]);
    }
    problemaSimulacion noValido;
    if (!estadoNoValido(estado, oxigeno, sequedad, m.tipoUnidad, c, noValido))
        return {};
    // La divergencia nace en una zona de reactor (Euler) y se propaga por la mezcla: se nombra
    // la zona antes que el mezclador o el decantador que la recogen.
    for (int u = c - 1; u >= 0; --u)
        if (m.tipoUnidad(u) == unidadZona)
            for (int j = nComponentes - 1; j >= 0; --j)
                if (!std::isfinite(estado(j, u))) {
                    noValido.unidad = u;
                    noValido.componente = j;
                }
    noValido.tiempo = t;
    noValido.paso = m.dt;
    noValido.nUnidades = n;
    return noValido;
}

// Guarda la instantánea del tiempo t. Devuelve el
// problema del nuevo balance de caudales del influente dinámico, con la instantánea ya guardada.
problemaSimulacion ejecucion::guardarInstantanea() {
    // Influente dinámico: el de la tabla en el tiempo de la instantánea. Rige desde el paso
    // siguiente, si el balance de caudales lo admite; si no, sigue el vigente.
    vigente anterior{matriz(), caudalInfluente};
    if (m.modoDinamico) {
        anterior.influente = influente;
        interfaz.influenteEnTiempo(&t, &influente, &caudalInfluente, &m.filaInfluente);
        entradaInfluente.poner(0, influente.data());
    }
    pasosGuardados = m.nPasos;
    std::copy(picosPaso, picosPaso + 2, picosGuardados);
    m.historiaTiempos.push_back(t);
    m.historiaInfluente.push_back(influente);
    m.historiaCaudalInfluente.push_back(caudalInfluente);
    m.historiaQrec.push_back(qrec);
    m.historiaQpurg.push_back(qpurg);
    m.historiaFraccionSalida.push_back(fraccionSalida);
    m.historiaFraccCaudalFangos.push_back(fraccFangos);
    // Su pico ya lo ha seguido el paso que llegó a t.
    m.historiaSequedad.push_back(sequedad);
    m.historiaEstados.push_back(estado);
    m.historiaOUR.push_back(oxigeno);
    m.historiaCaudales.push_back(caudales);
    const problemaSimulacion problema =
        m.modoDinamico ? resolverInfluenteDinamico(anterior) : problemaSimulacion{};
    // Efluente del decantador y DQO y sólidos de la instantánea.
    m.historiaEfluente.push_back(matriz());
    matrizDecantador(m, static_cast<int>(m.historiaEfluente.size()) - 1);
    calcularResultadosDerivados(m, static_cast<int>(m.historiaTiempos.size()) - 1);
    return problema;
}

// Influente dinámico: caudales de nuevo con el nuevo caudal influente, en la entrada de
// `historiaCaudales` recién guardada. `anterior` es el influente con el que se resolvieron los
// caudales vigentes.
problemaSimulacion ejecucion::resolverInfluenteDinamico(vigente& anterior) {
    const double efluenteAnterior = m.caudalEfluente;
    matriz terminoAnterior = m.terminoCaudales;
    hidraulica.balanceCaudales(m);
    // Lo que no depende de los caudales ya se comprobó al empezar la ejecución.
    problemaSimulacion problema = comprobarCaudalesUnidades(m, c);
    problema.nUnidades = n;
    if (problema.hay()) {
        // El balance falla por el caudal de la tabla del influente: el mensaje lo dice.
        problema.porInfluente = true;
        problema.tiempo = t;
        problema.caudalInfluente = caudalInfluente;
        // La ejecución se detiene con los caudales vigentes y el influente para el que se
        // resolvieron, también en la instantánea recién guardada: su agua sigue cuadrando.
        m.historiaCaudales.back() = caudales;
        m.caudalEfluente = efluenteAnterior;
        m.terminoCaudales.swap(terminoAnterior);
        influente.swap(anterior.influente);
        caudalInfluente = anterior.caudal;
        entradaInfluente.poner(0, influente.data());
        m.historiaInfluente.back() = influente;
        m.historiaCaudalInfluente.back() = caudalInfluente;
        return problema;
    }
    caudales = m.historiaCaudales.back();
    hidraulica.prepararHidraulica(m);
    prepararFactores();
    mezcla.preparar(m, caudales, caudalInfluente, c);
    return problema;
}

void ejecucion::volcarPicos() {
    const int purgas[2] = {fin.clarificado, fin.deshidratador};
    for (int i = 0; i < 2; ++i) {
        const int u = purgas[i];
        const picoParticulados& pico = picosGuardados[i];
        if (!(pico.suma > -std::numeric_limits<double>::infinity()))
            continue;
        const double valor =
            sequedadDeParticulados(pico.suma, fraccFangos(u), m.rendFangos(u), divisor[u]);
        anotarPicoSequedad(m, pico.tiempo, i == 0 ? valor : 0, i == 1 ? valor : 0);
    }
}

void ejecucion::terminar(bool parada) {
    volcarPicos();
    m.nPasos = pasosGuardados;
    if (parada || m.pararSimulacion) {
        interfaz.simulacionParada(m.historiaTiempos.back());
        m.pararSimulacion = false;
    } else {
        interfaz.simulacionFinalizada(m.historiaTiempos.back());
    }
    m.qtrat = m.historiaCaudalInfluente.back();
    m.caudales = m.historiaCaudales.back();
    interfaz.finEjecucion();
}

} // namespace

problemaSimulacion ejecutarSimulacion(modeloPlanta& m, interfazSimulacion& interfaz) {
    const bool nueva = m.historiaEstados.empty() || m.simulacionReiniciada;
    int dt = m.dt, tf = m.tf;
    const problemaSimulacion rechazo = comprobarArranque(m, interfaz, nueva, dt, tf);
    if (rechazo.hay())
        return rechazo;
    m.dt = dt;
    m.tf = tf;
    if (nueva)
        empezarDeCero(m);
    // Los parámetros editados desde la ejecución anterior valen en esta.
    construirParametros(m);

    ejecucion e(m, interfaz);
    problemaSimulacion problema = e.bucle();
    problema.parametro = constanteSemisaturacionCausante(m, problema);
    e.terminar(problema.hay());
    return problema;
}

void reiniciarHistorias(modeloPlanta& m, interfazSimulacion& interfaz) {
    // El influente vigente es la entrada más reciente: la que muestra y escribe el diálogo del
    // influente y la que usaría una continuación. La primera no es la vigente si el usuario
    // aceptó otro influente entre ejecuciones.
    if (!m.historiaInfluente.empty()) {
        m.historiaInfluente.front() = m.historiaInfluente.back();
        m.historiaInfluente.resize(1);
    }
    // La nueva ejecución empieza en t = 0: con el influente dinámico, la tabla en ese tiempo, y
    // los caudales con su caudal.
    if (m.modoDinamico && !m.historiaInfluente.empty()) {
        int t = 0;
        m.filaInfluente = 0;
        interfaz.buscarFilaInfluente(t, &m.filaInfluente);
        interfaz.influenteEnTiempo(&t, &m.historiaInfluente.front(), &m.qtrat, &m.filaInfluente);
        balanceCaudalesConfiguracion(m);
        prepararHidraulica(m);
    }
    m.historiaSequedad.resize(std::min<std::size_t>(1, m.historiaSequedad.size()));
    m.historiaCaudalInfluente = {m.qtrat};
    m.historiaCaudales = {m.caudales};
    m.historiaQrec = {m.qrec};
    m.historiaQpurg = {m.qpurg};
    m.historiaFraccionSalida = {m.fraccionSalida};
    m.historiaFraccCaudalFangos = {m.fraccCaudalFangos};
    m.historiaEstados.clear();
    m.historiaDqoSslmInfluente.clear();
    m.historiaEfluente.clear();
    m.historiaDqoSslm.clear();
    m.historiaDqoSslmEfluente.clear();
    m.historiaOUR.clear();
    m.historiaTiempos.clear();
    m.picoSequedadEspesador = {};
    m.picoSequedadDeshidratador = {};
}

void reiniciarHistorias(modeloPlanta& m) {
    interfazSimulacion sinTabla;
    reiniciarHistorias(m, sinTabla);
}

// ---------------------------------------------------------------------------------------------
// Sequedad imposible

namespace {
// Con la recirculación externa, el fondo del decantador (qrec) lleva la purga y lo que vuelve a
// cabecera. Si vuelve menos de lo que se purga (qrec < 2·qpurg), el fondo es un caudal pequeño
// frente al influente y el decantador puntual, que no limita la concentración, lo espesa más de
// lo que cabe: es el caso de 5.2 m3/día a cabecera con 5 de purga.
constexpr double extraccionFrenteAPurga = 2;
// La densidad de un fango es algo mayor que la del agua, 1e6 g/m3. Por debajo de una décima
// parte solo puede ser un valor escrito en otra unidad (1 en kg/L o t/m3, 1000 en kg/m3).
constexpr double densidadMinimaFango = 1e5;
// Una fracción de caudal f o un rendimiento η de la línea de fangos multiplican la sequedad por
// f / (1 - f) y η / (1 - η): por encima de 0.99 el factor pasa de 99 y basta para dar una
// sequedad imposible con cualquier fango.
constexpr double fraccionCercaDeUno = 0.99;
} // namespace

causasSequedad causasSequedadImposible(const modeloPlanta& m, int unidad, int tiempo) {
    causasSequedad causas;
    const int n = m.nUnidades;
    // La ejecución que dio el pico es la de la primera instantánea en o tras su tiempo.
    const auto& tiempos = m.historiaTiempos;
    std::size_t k = static_cast<std::size_t>(
        std::lower_bound(tiempos.begin(), tiempos.end(), tiempo) - tiempos.begin());
    auto entrada = [&k](const auto& historia, const auto& actual) {
        return historia.empty() ? actual : historia[std::min(k, historia.size() - 1)];
    };
    causas.qrec = entrada(m.historiaQrec, m.qrec);
    causas.qpurg = entrada(m.historiaQpurg, m.qpurg);
    causas.extraccionEscasa = m.recPrinc && causas.qrec < extraccionFrenteAPurga * causas.qpurg;
    causas.rhoFangos = m.rhoFangos;
    causas.densidadBaja = m.rhoFangos < densidadMinimaFango;

    const matriz f = entrada(m.historiaFraccCaudalFangos, m.fraccCaudalFangos);
    const unidadesFinales fin = unidadesDe(n);
    if (n < unidadesFijas || f.rows() != n || m.rendFangos.rows() != n)
        return causas;
    // El deshidratador recibe el fango espesado: los valores del espesador también cuentan.
    const double valores[causasSequedad::valoresFangos] = {
        f(fin.clarificado), m.rendFangos(fin.clarificado), f(fin.deshidratador),
        m.rendFangos(fin.deshidratador)};
    const int cuantos = unidad == fin.deshidratador ? causasSequedad::valoresFangos : 2;
    for (int i = 0; i < cuantos; ++i) {
        causas.valores[i] = valores[i];
        causas.cercaDeUno[i] = valores[i] > fraccionCercaDeUno;
    }
    return causas;
}
