// Bucle temporal, instantáneas, resultados derivados y reinicio de las historias.
#include "operacionesPlanta.h"
#include "pasoZona.h"
#include "preparadorInstantaneas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Con las matrices de destino ya reservadas (con su forma no se vuelve a reservar).
static void resultadosDerivados(modeloPlanta& m, int k, matriz unidades, matriz efluente,
                                matriz influente) {
    auto sumas = [&m](const double* x, double* dqo, double* sslm) {
        *dqo = x[0] + x[1] + x[2] + x[3] + x[4] + x[11] + x[12];
        *sslm = (x[1] + x[2] + x[3] + x[4] + x[12]) * m.tsdq;
    };
    const matriz& estados = m.historiaEstados[k];
    unidades.resize(2, estados.cols());
    efluente.resize(2, 1);
    influente.resize(2, 1);
    for (int u = 0; u < estados.cols(); ++u)
        sumas(estados.col(u).data(), &unidades(0, u), &unidades(1, u));
    sumas(m.historiaEfluente[k].data(), &efluente(0), &efluente(1));
    sumas(m.historiaInfluente[k].data(), &influente(0), &influente(1));
    m.historiaDqoSslm.push_back(std::move(unidades));
    m.historiaDqoSslmEfluente.push_back(std::move(efluente));
    m.historiaDqoSslmInfluente.push_back(std::move(influente));
}

void calcularResultadosDerivados(modeloPlanta& m, int k) {
    resultadosDerivados(m, k, matriz(), matriz(), matriz());
}

// Divisor de la sequedad de una unidad de fangos: constante durante una ejecución.
static double divisorSequedad(double f, double eta, double rhoFangos, double tsdq) {
    return (1 - f) * (1 - eta) * rhoFangos / tsdq;
}

static double sequedadConDivisor(const double* x, double f, double eta, double divisor) {
    return (x[1] + x[2] + x[3] + x[4] + x[12]) * 100 * f * eta / divisor;
}

double sequedadPurga(const double* x, double f, double eta, double rhoFangos, double tsdq) {
    return sequedadConDivisor(x, f, eta, divisorSequedad(f, eta, rhoFangos, tsdq));
}

// ---------------------------------------------------------------------------------------------

// Destino de un caudal en una frase: "al decantador", "a la zona 2"...
static std::string aUnidad(int u, int n) {
    if (u == 0)
        return "al mezclador de cabecera";
    if (u == n - 4)
        return "al decantador";
    if (u == n - 3 || u == n - 2)
        return "al espesador";
    if (u == n - 1)
        return "al deshidratador";
    return "a la zona " + std::to_string(u);
}

// Nombre de una unidad en una frase: "la zona 2", "el decantador"...
static std::string nombreUnidad(int u, int n) {
    if (u == 0)
        return "el mezclador de cabecera";
    if (u == n - 4)
        return "el decantador";
    if (u == n - 3)
        return "el clarificado del espesador";
    if (u == n - 2)
        return "el espesado del espesador";
    if (u == n - 1)
        return "el deshidratador";
    return "la zona " + std::to_string(u);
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

static std::string megabytes(std::int64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

std::string textoProblema(const problemaSimulacion& p) {
    // La planta valía con el influente anterior: la causa es la tabla, y se dice cuándo.
    if (p.porInfluente) {
        problemaSimulacion balance = p;
        balance.porInfluente = false;
        const std::string texto = textoProblema(balance);
        return "Simulación detenida en t = " + std::to_string(p.tiempo) + " s (" +
               numero(p.tiempo / 3600.0) + " h): la tabla del influente dinámico da un caudal de " +
               numero(p.caudalInfluente * 86400) + " m3/día con el que falla el balance.\n" +
               texto.substr(0, texto.find('\n')) +
               "\nRevise los caudales de la tabla del influente dinámico. Se conservan los "
               "resultados hasta ese tiempo.";
    }
    const std::string unidad = std::to_string(p.unidad);
    switch (p.tipo) {
    case tipoProblema::ninguno:
        return "";
    case tipoProblema::volumenNulo:
        return "La zona " + unidad +
               " tiene volumen nulo.\nAsigne un volumen mayor que 0 en la configuración del "
               "reactor antes de calcular.";
    case tipoProblema::caudalNulo:
        return "No llega caudal " + aUnidad(p.unidad, p.nUnidades) +
               ".\nRevise los enlaces y los caudales de la configuración del reactor antes de "
               "calcular.";
    case tipoProblema::recirculacionNula:
        return "La recirculación externa está activada con caudal 0.\nIntroduzca un caudal a "
               "cabecera mayor que 0 o desactive la recirculación externa.";
    case tipoProblema::efluenteNulo:
        return "El caudal de efluente del decantador es " + numero(p.caudal * 86400) +
               " m3/día y debe ser mayor que 0.\nRevise los caudales de recirculación externa y de "
               "purga antes de calcular.";
    case tipoProblema::caudalNegativo:
        return "El balance de caudales da un caudal negativo en " +
               nombreUnidad(p.unidad, p.nUnidades) + " (" + numero(p.caudal * 86400) +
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
        return "Simulación detenida en t = " + std::to_string(p.tiempo) + " s (" +
               numero(p.tiempo / 3600.0) + " h): " + nombreUnidad(p.unidad, p.nUnidades) +
               " da un valor no finito de " + nombresComponentes[p.componente] +
               ".\nSe conservan los resultados anteriores. Reduzca el intervalo de tiempo o "
               "revise los parámetros.";
    case tipoProblema::estadoInestable:
        return "Simulación detenida en t = " + std::to_string(p.tiempo) + " s (" +
               numero(p.tiempo / 3600.0) + " h): " + nombreUnidad(p.unidad, p.nUnidades) +
               " da un valor negativo de " + nombresComponentes[p.componente] + " (" +
               numero(p.valor) +
               " g/m3).\nLa integración se ha vuelto inestable. Se conservan "
               "los resultados anteriores. Reduzca el intervalo de tiempo.";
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
               (p.unidad == p.nUnidades - 1 ? "del deshidratador" : "del espesador") +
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

// Comprobaciones que dependen de los caudales resueltos: son las únicas que un nuevo caudal
// influente puede cambiar. c es el número de unidades activas.
static problemaSimulacion comprobarCaudalesUnidades(const modeloPlanta& m, int c) {
    const int n = m.nUnidades;
    const matriz& Q = m.historiaCaudales.back();
    if (!Q.allFinite())
        return {tipoProblema::balanceSingular, -1};
    if (!std::isfinite(m.historiaCaudalInfluente.back()))
        return {tipoProblema::valoresNoFinitos, -1};

    // Una zona sin caudal es un reactor discontinuo; cualquier otra unidad sin caudal divide
    // su entrada por 0.
    for (int u = 0; u < c; ++u)
        if (m.tipoUnidad(u) != 1 && Q(u) == 0)
            return {tipoProblema::caudalNulo, u};

    // Un caudal negativo es agua que sale por donde debería entrar: el balance no describe una
    // planta. Se tolera el ruido de redondeo de un caudal que debería ser 0.
    const double escala = Q.cwiseAbs().maxCoeff();
    for (int u = 0; u < n; ++u)
        if (Q(u) < -1e-12 * escala) {
            problemaSimulacion p{tipoProblema::caudalNegativo, u};
            p.caudal = Q(u);
            return p;
        }

    if (m.recPrinc && !(std::isfinite(m.caudalEfluente) && m.caudalEfluente > 0)) {
        problemaSimulacion p{tipoProblema::efluenteNulo, -1};
        p.caudal = m.caudalEfluente;
        return p;
    }
    return {};
}

static problemaSimulacion comprobarHidraulicaUnidades(const modeloPlanta& m) {
    const int n = m.nUnidades;
    const int c = m.retFangos ? n : n - m.nUnidadesFangos;
    if (m.historiaCaudales.empty() || m.historiaQrec.empty() || m.historiaCaudalInfluente.empty())
        return {tipoProblema::valoresNoFinitos, -1};
    const matriz& Q = m.historiaCaudales.back();
    if (Q.rows() != n || m.vol.rows() != n || m.tipoUnidad.rows() != n)
        return {tipoProblema::valoresNoFinitos, -1};

    // Un circuito cerrado sin salida hace singular el sistema; la factorización no lo detecta
    // y devuelve caudales no finitos o enormes.
    matriz A;
    matrizBalanceCaudales(m.tablaEnlaces, n, A);
    if (!Q.allFinite() || !(A.partialPivLu().rcond() > 1e-12))
        return {tipoProblema::balanceSingular, -1};
    if (!std::isfinite(m.historiaCaudalInfluente.back()))
        return {tipoProblema::valoresNoFinitos, -1};

    for (int u = 0; u < c; ++u)
        if (m.tipoUnidad(u) == 1 && !(m.vol(u) > 0))
            return {tipoProblema::volumenNulo, u};

    if (m.recPrinc && m.historiaQrec.back() == 0)
        return {tipoProblema::recirculacionNula, -1};
    if (!m.historiaQpurg.empty() &&
        purgaExcedeExtraccion(m.recPrinc, m.historiaQrec.back(), m.historiaQpurg.back()))
        return {tipoProblema::purgaExcesiva, -1};
    if (const int zona = zonaAireacionNoAdmitida(m.csg, n); zona >= 0)
        return {tipoProblema::aireacionNegativa, zona};

    const problemaSimulacion caudales = comprobarCaudalesUnidades(m, c);
    if (caudales.hay())
        return caudales;

    // La sequedad de cada purga escala los sólidos de la corriente devuelta con
    // f·η / ((1 - f)(1 - η)) y los divide por la densidad: con una fracción o un rendimiento de
    // 1, una fracción de escurrido 0 o una densidad nula no tiene valor.
    if (m.retFangos) {
        const matriz& f = m.historiaFraccCaudalFangos.back();
        for (int u = n - m.nUnidadesFangos; u < n; ++u) {
            const double divisor = divisorSequedad(f(u), m.rendFangos(u), m.rhoFangos, m.tsdq);
            if (!std::isfinite(m.factorParticulados(u)) || std::isnan(divisor) || divisor == 0)
                return {tipoProblema::sequedadIndefinida, u == n - 1 ? u : n - 3};
        }
    }
    return {};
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
    constexpr int alcalinidad = 10;
    int componente = -1;
    for (int j = 0; j < nComponentes; ++j)
        if (j != alcalinidad && x[j] < -toleranciaNegativa && (componente < 0 || x[j] < valor)) {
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
            if (soloZonas && tipoUnidad(u) != 1)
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
constexpr int bytesValor = sizeof(double);
// Lo que el asignador añade a cada bloque: redondeo a 16 bytes y su contabilidad.
std::int64_t bytesBloque(std::int64_t valores) {
    return (valores * bytesValor + 15) / 16 * 16 + 16;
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
    return bloques + bytesCabecerasInstantanea();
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

namespace {

// El estado de trabajo guarda cada unidad en 16 números (13 componentes y 3 ceros): una
// columna son dos registros de AVX-512, cuatro de AVX2 u ocho de SSE2, sin resto que tratar
// aparte. Las operaciones con una columna entera van elemento a elemento, como las de cada
// número. Los registros van con nombre y no en una tabla: así el compilador los deja en
// registros.
constexpr int anchoColumna = columnaVelocidades;
typedef double dos __attribute__((vector_size(16)));
typedef double cuatro __attribute__((vector_size(32)));
typedef double ocho __attribute__((vector_size(64)));

template <typename V> inline V leerRegistro(const double* origen) {
    V v;
    std::memcpy(&v, origen, sizeof v);
    return v;
}

struct columnaDos {
    dos p0, p1, p2, p3, p4, p5, p6, p7;
    static columnaDos leer(const double* x) {
        return {leerRegistro<dos>(x),      leerRegistro<dos>(x + 2), leerRegistro<dos>(x + 4),
                leerRegistro<dos>(x + 6),  leerRegistro<dos>(x + 8), leerRegistro<dos>(x + 10),
                leerRegistro<dos>(x + 12), leerRegistro<dos>(x + 14)};
    }
    void escribir(double* x) const {
        std::memcpy(x, &p0, sizeof p0);
        std::memcpy(x + 2, &p1, sizeof p1);
        std::memcpy(x + 4, &p2, sizeof p2);
        std::memcpy(x + 6, &p3, sizeof p3);
        std::memcpy(x + 8, &p4, sizeof p4);
        std::memcpy(x + 10, &p5, sizeof p5);
        std::memcpy(x + 12, &p6, sizeof p6);
        std::memcpy(x + 14, &p7, sizeof p7);
    }
    template <typename F> columnaDos con(const columnaDos& y, F f) const {
        return {f(p0, y.p0), f(p1, y.p1), f(p2, y.p2), f(p3, y.p3),
                f(p4, y.p4), f(p5, y.p5), f(p6, y.p6), f(p7, y.p7)};
    }
    double oxigeno() const { return p2[1]; }
    void ponerOxigeno(double So) { p2[1] = So; }
};

struct columnaCuatro {
    cuatro p0, p1, p2, p3;
    static columnaCuatro leer(const double* x) {
        return {leerRegistro<cuatro>(x), leerRegistro<cuatro>(x + 4), leerRegistro<cuatro>(x + 8),
                leerRegistro<cuatro>(x + 12)};
    }
    void escribir(double* x) const {
        std::memcpy(x, &p0, sizeof p0);
        std::memcpy(x + 4, &p1, sizeof p1);
        std::memcpy(x + 8, &p2, sizeof p2);
        std::memcpy(x + 12, &p3, sizeof p3);
    }
    template <typename F> columnaCuatro con(const columnaCuatro& y, F f) const {
        return {f(p0, y.p0), f(p1, y.p1), f(p2, y.p2), f(p3, y.p3)};
    }
    double oxigeno() const { return p1[1]; }
    void ponerOxigeno(double So) { p1[1] = So; }
};

struct columnaOcho {
    ocho p0, p1;
    static columnaOcho leer(const double* x) {
        return {leerRegistro<ocho>(x), leerRegistro<ocho>(x + 8)};
    }
    void escribir(double* x) const {
        std::memcpy(x, &p0, sizeof p0);
        std::memcpy(x + 8, &p1, sizeof p1);
    }
    template <typename F> columnaOcho con(const columnaOcho& y, F f) const {
        return {f(p0, y.p0), f(p1, y.p1)};
    }
    double oxigeno() const { return p0[5]; }
    void ponerOxigeno(double So) { p0[5] = So; }
};

template <typename C> inline C operator+(const C& x, const C& y) {
    return x.con(y, [](const auto& a, const auto& b) { return a + b; });
}
template <typename C> inline C operator-(const C& x, const C& y) {
    return x.con(y, [](const auto& a, const auto& b) { return a - b; });
}
template <typename C> inline C operator*(const C& x, const C& y) {
    return x.con(y, [](const auto& a, const auto& b) { return a * b; });
}
template <typename C> inline C operator*(double k, const C& x) {
    return x.con(x, [k](const auto& a, const auto&) { return k * a; });
}
template <typename C> inline C operator*(const C& x, double k) {
    return x.con(x, [k](const auto& a, const auto&) { return a * k; });
}
template <typename C> inline C operator/(const C& x, double k) {
    return x.con(x, [k](const auto& a, const auto&) { return a / k; });
}

// Entradas de cada unidad activa como combinación de las salidas de las demás. Se guardan solo
// los términos no nulos de la matriz de mezcla; sumarlos en el mismo orden da el mismo
// resultado que la suma completa, porque sumar 0 no cambia un número finito.
struct mezclaUnidades {
    struct termino {
        int origen;
        double peso; // matrizMezcla(u, v) * caudal(v)
    };
    std::vector<termino> terminos;
    std::vector<int> inicio;     // terminos de la unidad u: [inicio[u], inicio[u+1])
    std::vector<double> externo; // entradaExterna(u) * caudal influente
    std::vector<double> inversa; // 1 / caudal(u)
    std::vector<char> sinCaudal; // zona sin caudal: paso discontinuo

    void preparar(const modeloPlanta& m, const matriz& caudales, double caudalInfluente, int c) {
        terminos.clear();
        inicio.assign(c + 1, 0);
        externo.assign(c, 0.0);
        inversa.assign(c, 0.0);
        sinCaudal.assign(c, 0);
        for (int u = 0; u < c; ++u) {
            inicio[u] = static_cast<int>(terminos.size());
            for (int v = 0; v < c; ++v) {
                const double w = m.matrizMezcla(u, v) * caudales(v);
                if (w != 0)
                    terminos.push_back({v, w});
            }
            externo[u] = m.entradaExterna(u) * caudalInfluente;
            inversa[u] = 1 / caudales(u);
            sinCaudal[u] = caudales(u) == 0;
        }
        inicio[c] = static_cast<int>(terminos.size());
    }

    // Entrada mezclada de la unidad u a partir del estado en columnas de trabajo. Las
    // operaciones son componente a componente, en el mismo orden que la suma completa; los
    // huecos de las columnas valen 0 y siguen en 0.
    // `ultima` es la columna de la unidad `anterior` recién escrita: se toma del registro y no
    // de la memoria, donde aún se está guardando.
    template <typename C>
    C entrada(int u, const double* estado, const double* influente, int anterior,
              const C& ultima) const {
        if (sinCaudal[u]) {
            // Sin caudal el término hidráulico vale 0: la entrada es la propia unidad.
            return C::leer(estado + anchoColumna * u);
        }
        C suma = {};
        const termino* fin = terminos.data() + inicio[u + 1];
        for (const termino* t = terminos.data() + inicio[u]; t != fin; ++t)
            suma = suma + t->peso * (t->origen == anterior
                                         ? ultima
                                         : C::leer(estado + anchoColumna * t->origen));
        if (externo[u] != 0)
            suma = suma + externo[u] * C::leer(influente);
        return suma * inversa[u];
    }
};

// Columnas de trabajo de una ejecución: anchoColumna números por unidad, alineadas a 64 bytes.
class columnasTrabajo {
public:
    explicit columnasTrabajo(int unidades)
        : reserva(static_cast<std::size_t>(anchoColumna) * unidades + 8, 0.0) {
        const auto direccion = reinterpret_cast<std::uintptr_t>(reserva.data());
        datos = reserva.data() + (64 - direccion % 64) % 64 / sizeof(double);
    }
    double* columna(int u) { return datos + anchoColumna * u; }
    double* data() { return datos; }
    // Copia los 13 componentes de `origen` a la columna u.
    void poner(int u, const double* origen) {
        std::copy(origen, origen + nComponentes, columna(u));
    }

private:
    std::vector<double> reserva;
    double* datos;
};

// Lo que el recorrido de las unidades en un paso lee del modelo y escribe.
struct datosRecorrido {
    const mezclaUnidades* mezcla;
    const int* tipoUnidad;
    const double* caudales;
    const double* vol;
    const double* csg;
    const int* tipoCsg;
    const double* factores;    // columnas de trabajo
    const double* influente;   // una columna de trabajo
    const double* velocidades; // columnas de trabajo, una por zona
    const int* indiceZona;
    double* oxigeno;
    int dt;
    double csat;
};

// Recorre en orden las unidades [desde, hasta) de un paso: cada una ve las anteriores ya
// actualizadas y las siguientes sin actualizar todavía. S es el estado en columnas de trabajo.
template <typename C>
__attribute__((always_inline)) inline void recorrerUnidades(const datosRecorrido& d, double* S,
                                                            int desde, int hasta) {
    const double h = static_cast<double>(d.dt);
    int anterior = -1;
    C ultima = {};
    for (int u = desde; u < hasta; ++u) {
        const C x = d.mezcla->entrada(u, S, d.influente, anterior, ultima);
        switch (d.tipoUnidad[u]) {
        case 1: {
            const double* R = d.velocidades + anchoColumna * d.indiceZona[u];
            const C estado = C::leer(S + anchoColumna * u);
            C nuevo = avanceEuler(estado, C::leer(R), x, h, d.caudales[u], d.vol[u]);
            double So = nuevo.oxigeno();
            oxigenoZona(R[5], x.oxigeno(), estado.oxigeno(), h, d.caudales[u], d.vol[u], d.csg[u],
                        d.tipoCsg[u], d.csat, d.oxigeno[u], So);
            nuevo.ponerOxigeno(So);
            ultima = nuevo;
            break;
        }
        case 2:
            ultima = x;
            break;
        case 3:
        case 4:
            ultima = C::leer(d.factores + anchoColumna * u) * x;
            break;
        default:
            continue;
        }
        ultima.escribir(S + anchoColumna * u);
        anterior = u;
    }
}

typedef void (*recorrido)(const datosRecorrido&, double*, int, int);

void recorrerBase(const datosRecorrido& d, double* S, int desde, int hasta) {
    recorrerUnidades<columnaDos>(d, S, desde, hasta);
}

// Cada procesador recorre con registros de su ancho; todas las versiones hacen las mismas
// operaciones sobre cada número.
#if VERSIONES_POR_PROCESADOR
__attribute__((target("avx512f"))) void recorrerAVX512(const datosRecorrido& d, double* S,
                                                       int desde, int hasta) {
    recorrerUnidades<columnaOcho>(d, S, desde, hasta);
}
__attribute__((target("avx2"))) void recorrerAVX2(const datosRecorrido& d, double* S, int desde,
                                                  int hasta) {
    recorrerUnidades<columnaCuatro>(d, S, desde, hasta);
}
#endif

recorrido elegirRecorrido() {
#if VERSIONES_POR_PROCESADOR
    return segunProcesador<recorrido>(recorrerAVX512, recorrerAVX2, recorrerBase);
#else
    return recorrerBase;
#endif
}

} // namespace

problemaSimulacion ejecutarSimulacion(modeloPlanta& m, interfazSimulacion& interfaz) {
    // Todas las comprobaciones van antes de tocar el modelo: una ejecución rechazada deja las
    // historias y los valores como estaban.
    problemaSimulacion problema = comprobarHidraulica(m);
    if (problema.hay())
        return problema;
    problema = comprobarParametros(m);
    if (problema.hay())
        return problema;

    int dtPedido = m.dt, tfPedido = m.tf;
    interfaz.entregarTiempos(&dtPedido, &tfPedido);
    if (dtPedido < 1)
        return {tipoProblema::intervaloNoValido, -1};

    const int n = m.nUnidades;
    const bool nueva = m.historiaEstados.empty() || m.simulacionReiniciada;
    problema = comprobarValoresNegativos(m, nueva);
    if (problema.hay())
        return problema;

    // Memoria: las instantáneas nuevas y, al crecer los vectores de las historias, la copia de
    // las cabeceras de lo ya guardado.
    {
        const std::int64_t guardadas =
            nueva ? 0 : static_cast<std::int64_t>(m.historiaTiempos.size());
        const std::int64_t nuevas = instantaneasEjecucion(
            nueva ? 0 : m.historiaTiempos.back(), tfPedido, dtPedido, nueva ? 0 : m.nPasos, nueva);
        const std::int64_t necesarios =
            nuevas * bytesPorInstantanea(n) + guardadas * bytesCabecerasInstantanea();
        const std::int64_t disponibles = interfaz.memoriaDisponible();
        if (disponibles >= 0 && necesarios > disponibles) {
            problemaSimulacion p{tipoProblema::memoriaInsuficiente};
            p.instantaneas = nuevas;
            p.bytesNecesarios = necesarios;
            p.bytesDisponibles = disponibles;
            return p;
        }
    }

    const int c = m.retFangos ? n : n - m.nUnidadesFangos;
    if (nueva) {
        // El estado inicial es la instantánea 0: no se guarda si no es finito.
        const matriz ceros = matriz::Zero(n, 1);
        problemaSimulacion p{tipoProblema::estadoNoFinito};
        p.nUnidades = n;
        if (m.estadoInicial.rows() == nComponentes && m.estadoInicial.cols() == n &&
            primerValorNoFinito(m.estadoInicial, ceros, ceros, n, p.unidad, p.componente))
            return p;
    }
    m.dt = dtPedido;
    m.tf = tfPedido;

    // Ejecución nueva: se vacían los resultados y el estado inicial es la instantánea 0.
    if (nueva) {
        m.nPasos = 0;
        m.historiaTiempos.clear();
        m.historiaEstados.clear();
        m.historiaEfluente.clear();
        m.historiaDqoSslm.clear();
        m.historiaDqoSslmEfluente.clear();
        m.historiaOUR.clear();
        m.historiaTiempos.push_back(0);
        m.historiaEstados.push_back(m.estadoInicial);
        m.historiaEfluente.push_back(matriz());
        matrizDecantador(m, 0);
        calcularResultadosDerivados(m, 0);
        m.historiaOUR.push_back(matriz::Zero(n, 1));
        m.simulacionReiniciada = false;
        m.filaInfluente = 0;
    }

    // Los parámetros editados desde la ejecución anterior valen en esta.
    construirParametros(m);

    // Valores de trabajo: copias de las entradas más recientes de las historias.
    // Con pasos de más de 120 s cada paso es una instantánea.
    const int s = std::max(1, 120 / m.dt);
    matriz estado = m.historiaEstados.back();
    matriz influente = m.historiaInfluente.back();
    double caudalInfluente = m.historiaCaudalInfluente.back();
    matriz caudales = m.historiaCaudales.back();
    const double qrec = m.historiaQrec.back();
    const double qpurg = m.historiaQpurg.back();
    const matriz fraccionSalida = m.historiaFraccionSalida.back();
    const matriz fraccFangos = m.historiaFraccCaudalFangos.back();
    matriz oxigeno = m.historiaOUR.back();
    matriz sequedad = m.historiaSequedad.front();
    int t = m.historiaTiempos.back();

    // Influente dinámico: fila de la tabla para el tiempo de arranque.
    if (m.modoDinamico)
        interfaz.buscarFilaInfluente(t, &m.filaInfluente);
    // El efluente de la última instantánea refleja los valores vigentes del decantador.
    matrizDecantador(m, static_cast<int>(m.historiaEfluente.size()) - 1);

    // Factores diagonales del decantador y de las unidades de fangos, en columnas de trabajo.
    matriz factores = matriz::Zero(anchoColumna, n);
    auto prepararFactores = [&]() {
        for (int u = 0; u < n; ++u) {
            if (m.tipoUnidad(u) == 3)
                factores.col(u).head(nComponentes) = m.separacionDecantador.diagonal();
            else if (m.tipoUnidad(u) == 4)
                for (int j = 0; j < nComponentes; ++j)
                    factores(j, u) = m.matricesSeparacion[j](j, u);
        }
    };
    prepararFactores();

    mezclaUnidades mezcla;
    mezcla.preparar(m, caudales, caudalInfluente, c);

    // Influente dinámico: la matriz del balance se factoriza una vez para toda la ejecución.
    hidraulicaEjecucion hidraulica;
    if (m.modoDinamico)
        hidraulica.preparar(m);

    const constantesASM1 cinetica = prepararConstantesASM1(m.parametros.data());

    // Estado e influente de trabajo en columnas de anchoColumna números. El estado vuelve a
    // `estado` en cada instantánea.
    columnasTrabajo trabajo(n), entradaInfluente(1);
    for (int u = 0; u < n; ++u)
        trabajo.poner(u, estado.data() + nComponentes * u);
    entradaInfluente.poner(0, influente.data());

    // Pasada previa de la línea de fangos: recalcula sus estados y la sequedad de la última
    // instantánea. Sus nuevos estados solo entran en el estado que ven las demás unidades
    // después de actualizar la primera unidad del primer paso.
    columnasTrabajo pendiente(m.retFangos ? n : 0);
    if (m.retFangos) {
        matriz& sequedadGuardada = m.historiaSequedad.back();
        for (int u = 0; u < c; ++u) {
            if (m.tipoUnidad(u) != 4)
                continue;
            const columnaDos x =
                mezcla.entrada(u, trabajo.data(), entradaInfluente.data(), -1, columnaDos{});
            double* col = pendiente.columna(u);
            (columnaDos::leer(factores.data() + anchoColumna * u) * x).escribir(col);
            sequedadGuardada(u) =
                sequedadPurga(col, fraccFangos(u), m.rendFangos(u), m.rhoFangos, m.tsdq);
        }
    }

    // Reserva de las historias para toda la ejecución, para no copiar entradas al crecer. La
    // memoria ya se comprobó; de lo reservado y no usado (si el usuario para antes) solo se
    // llega a tocar lo poco que el hilo auxiliar prepara por delante.
    const bool guardar = interfaz.guardarInstantaneas();
    const std::int64_t nuevas = instantaneasEjecucion(t, m.tf, m.dt, m.nPasos, false);
    // Las historias que crecen en cada instantánea.
    auto cadaHistoria = [&m](auto&& f) {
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
    };
    if (guardar)
        cadaHistoria([nuevas](auto& h) { h.reserve(h.size() + static_cast<std::size_t>(nuevas)); });

    // Las ejecuciones largas preparan en otro hilo la memoria de sus instantáneas (las matrices
    // y los huecos recién reservados de las historias); en las cortas no compensa crear el hilo.
    std::unique_ptr<preparadorInstantaneas> preparador;
    if (guardar && nuevas >= instantaneasPreparadas) {
        using P = preparadorInstantaneas;
        P::formas f;
        auto forma = [&f](int i, const matriz& x) { f[i] = {x.rows(), x.cols()}; };
        forma(P::influente, influente);
        forma(P::fraccionSalida, fraccionSalida);
        forma(P::fraccFangos, fraccFangos);
        forma(P::sequedad, sequedad);
        forma(P::estados, estado);
        forma(P::our, oxigeno);
        forma(P::caudales, caudales);
        f[P::efluente] = {nComponentes, 1};
        f[P::dqoSslm] = {2, estado.cols()};
        f[P::dqoSslmEfluente] = f[P::dqoSslmInfluente] = {2, 1};
        std::vector<P::zonaReservada> huecos;
        cadaHistoria([&huecos](auto& h) {
            huecos.push_back({reinterpret_cast<char*>(h.data() + h.size()), sizeof(h[0])});
        });
        preparador = std::make_unique<P>(f, nuevas, std::move(huecos));
    }

    // El divisor de la sequedad no cambia en la ejecución: una división menos por paso y unidad.
    std::vector<double> divisor(n, 0.0);
    for (int u = 0; u < c; ++u)
        if (m.tipoUnidad(u) == 4)
            divisor[u] = divisorSequedad(fraccFangos(u), m.rendFangos(u), m.rhoFangos, m.tsdq);
    const double* vol = m.vol.data();
    const double* csg = m.csg.data();
    const int* tipoCsg = m.tipoCsg.data();
    const int* tipoUnidad = m.tipoUnidad.data();
    bool parada = false;
    bool primerPaso = true;
    // nPasos mod s llevado paso a paso: una división entera por paso se nota en el bucle.
    int restoPasos = m.nPasos % s;
    // Zonas de reactor activas y la posición de sus velocidades de reacción (una columna de
    // trabajo por zona).
    std::vector<int> zonas, indiceZona(c, -1);
    for (int u = 0; u < c; ++u)
        if (tipoUnidad[u] == 1) {
            indiceZona[u] = static_cast<int>(zonas.size());
            zonas.push_back(u);
        }
    const int nZonas = static_cast<int>(zonas.size());
    columnasTrabajo velocidades(nZonas);
    // Las unidades [0, finZonas) incluyen todas las zonas. Las velocidades del primer paso se
    // calculan aquí; las de cada paso siguiente, en el anterior.
    const int finZonas = nZonas > 0 ? zonas.back() + 1 : 0;
    const recorrido recorrerUnidades = elegirRecorrido();
    const velocidadesZonas calcularVelocidades = elegirVelocidadesZonas();
    if (nZonas > 0)
        calcularVelocidades(cinetica, trabajo.data(), zonas.data(), nZonas, velocidades.data());
    // Lo que lee y escribe el recorrido: las mismas direcciones toda la ejecución (los caudales
    // nuevos del influente dinámico se copian sobre los anteriores).
    double* S = trabajo.data();
    const datosRecorrido datos{&mezcla,
                               tipoUnidad,
                               caudales.data(),
                               vol,
                               csg,
                               tipoCsg,
                               factores.data(),
                               entradaInfluente.data(),
                               velocidades.data(),
                               indiceZona.data(),
                               oxigeno.data(),
                               m.dt,
                               m.csat};

    while (static_cast<std::int64_t>(t) + m.dt <= m.tf) {
        t += m.dt;
        ++m.nPasos;
        if (++restoPasos == s)
            restoPasos = 0;
        auto recorrer = [&](int desde, int hasta) {
            if (primerPaso && m.retFangos && desde == 0 && hasta > 0) {
                recorrerUnidades(datos, S, 0, 1);
                for (int v = 1; v < c; ++v)
                    if (tipoUnidad[v] == 4)
                        std::copy(pendiente.columna(v), pendiente.columna(v) + nComponentes,
                                  trabajo.columna(v));
                desde = 1;
            }
            if (desde < hasta)
                recorrerUnidades(datos, S, desde, hasta);
        };
        recorrer(0, finZonas);
        // Con la última zona al día ya están los estados de los que parten las velocidades del
        // paso siguiente: se calculan mientras avanzan el decantador y la línea de fangos.
        if (nZonas > 0)
            calcularVelocidades(cinetica, S, zonas.data(), nZonas, velocidades.data());
        recorrer(finZonas, c);
        primerPaso = false;

        const bool ultimo = static_cast<std::int64_t>(t) + m.dt > m.tf;
        if (restoPasos == 0 || ultimo) {
            for (int u = 0; u < c; ++u) {
                std::copy(trabajo.columna(u), trabajo.columna(u) + nComponentes,
                          estado.data() + nComponentes * u);
                // La sequedad solo se lee en las instantáneas.
                if (tipoUnidad[u] == 4)
                    sequedad(u) = sequedadConDivisor(trabajo.columna(u), fraccFangos(u),
                                                     m.rendFangos(u), divisor[u]);
            }
            // Un estado no finito, o con una concentración negativa (integración inestable), no
            // se guarda: la ejecución se detiene con las instantáneas anteriores intactas.
            problemaSimulacion noFinito;
            if (estadoNoValido(estado, oxigeno, sequedad, m.tipoUnidad, c, noFinito)) {
                // La divergencia nace en una zona de reactor (Euler) y se propaga por la mezcla:
                // se nombra la zona antes que el mezclador o el decantador que la recogen.
                for (int u = c - 1; u >= 0; --u)
                    if (tipoUnidad[u] == 1)
                        for (int j = nComponentes - 1; j >= 0; --j)
                            if (!std::isfinite(estado(j, u))) {
                                noFinito.unidad = u;
                                noFinito.componente = j;
                            }
                noFinito.tiempo = t;
                noFinito.nUnidades = n;
                problema = noFinito;
                parada = true;
                break;
            }
            // Sin guardar (solo para medir) el bucle es el mismo.
            if (guardar) {
                // Influente dinámico: el de la tabla en el tiempo de la instantánea.
                // Rige desde el paso siguiente.
                if (m.modoDinamico) {
                    interfaz.influenteEnTiempo(&t, &influente, &caudalInfluente, &m.filaInfluente);
                    entradaInfluente.poner(0, influente.data());
                }
                // Valores de trabajo de la instantánea, en las matrices preparadas si las hay.
                using P = preparadorInstantaneas;
                P::lote* lote = preparador ? preparador->siguiente() : nullptr;
                if (preparador && !lote)
                    preparador->omitir();
                auto guardarMatriz = [lote](std::vector<matriz>& h, int i, const matriz& x) {
                    if (lote)
                        h.push_back(P::llenar((*lote)[i], x));
                    else
                        h.push_back(x);
                };
                m.historiaTiempos.push_back(t);
                guardarMatriz(m.historiaInfluente, P::influente, influente);
                m.historiaCaudalInfluente.push_back(caudalInfluente);
                m.historiaQrec.push_back(qrec);
                m.historiaQpurg.push_back(qpurg);
                guardarMatriz(m.historiaFraccionSalida, P::fraccionSalida, fraccionSalida);
                guardarMatriz(m.historiaFraccCaudalFangos, P::fraccFangos, fraccFangos);
                guardarMatriz(m.historiaSequedad, P::sequedad, sequedad);
                guardarMatriz(m.historiaEstados, P::estados, estado);
                guardarMatriz(m.historiaOUR, P::our, oxigeno);
                guardarMatriz(m.historiaCaudales, P::caudales, caudales);
                // Influente dinámico: caudales de nuevo con el nuevo caudal influente.
                if (m.modoDinamico) {
                    const double efluenteAnterior = m.caudalEfluente;
                    hidraulica.balanceCaudales(m);
                    // Lo que no depende de los caudales ya se comprobó al empezar la ejecución.
                    problema = comprobarCaudalesUnidades(m, c);
                    problema.nUnidades = n;
                    if (problema.hay()) {
                        problema.porInfluente = true;
                        problema.tiempo = t;
                        problema.caudalInfluente = caudalInfluente;
                        // Se conservan los caudales anteriores y la ejecución se detiene.
                        m.historiaCaudales.back() = caudales;
                        m.caudalEfluente = efluenteAnterior;
                        parada = true;
                    } else {
                        caudales = m.historiaCaudales.back();
                        hidraulica.prepararHidraulica(m);
                        prepararFactores();
                        mezcla.preparar(m, caudales, caudalInfluente, c);
                    }
                }
                // Efluente del decantador y DQO y sólidos de la instantánea.
                m.historiaEfluente.push_back(lote ? std::move((*lote)[P::efluente]) : matriz());
                matrizDecantador(m, static_cast<int>(m.historiaEfluente.size()) - 1);
                const int k = static_cast<int>(m.historiaTiempos.size()) - 1;
                if (lote) {
                    resultadosDerivados(m, k, std::move((*lote)[P::dqoSslm]),
                                        std::move((*lote)[P::dqoSslmEfluente]),
                                        std::move((*lote)[P::dqoSslmInfluente]));
                    preparador->soltar();
                } else {
                    calcularResultadosDerivados(m, k);
                }
                if (parada)
                    break;
            }
        }

        if (m.pararSimulacion) {
            parada = true;
            break;
        }
        interfaz.actualizarProgreso(m.historiaTiempos.back());
        interfaz.procesarEventos();
    }

    // El hilo auxiliar termina aquí; lo que preparó de más se libera.
    preparador.reset();

    if (parada || m.pararSimulacion) {
        interfaz.simulacionParada(m.historiaTiempos.back());
        m.pararSimulacion = false;
    } else {
        interfaz.simulacionFinalizada(m.historiaTiempos.back());
    }
    m.qtrat = m.historiaCaudalInfluente.back();
    m.caudales = m.historiaCaudales.back();
    interfaz.finEjecucion();
    return problema;
}

void reiniciarHistorias(modeloPlanta& m) {
    m.historiaInfluente.resize(std::min<std::size_t>(1, m.historiaInfluente.size()));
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
}
