// Comprobaciones antes de una ejecución: planta, hidráulica vigente, parámetros, valores
// negativos, memoria y, en cada paso, los límites del estado.
#include "simulacionInterna.h"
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

entradasEjecucion entradasHistorias(const modeloPlanta& m) {
    return {&m.historiaInfluente.back(),
            m.historiaCaudalInfluente.back(),
            &m.historiaCaudales.back(),
            m.historiaQrec.back(),
            m.historiaQpurg.back(),
            &m.historiaFraccionSalida.back(),
            &m.historiaFraccCaudalFangos.back()};
}

entradasEjecucion entradasVigentes(const modeloPlanta& m) {
    return {&m.influenteVigente, m.qtrat, &m.caudales, m.qrec, m.qpurg, &m.fraccionSalida,
            &m.fraccCaudalFangos};
}

bool ejecucionNueva(const modeloPlanta& m) {
    return m.historiaEstados.empty() || m.simulacionReiniciada;
}

entradasEjecucion entradasDeArranque(const modeloPlanta& m, bool nueva) {
    return nueva ? entradasHistorias(m) : entradasVigentes(m);
}

// La planta tal como la simula la ejecución con las entradas e.
static vistaPlanta vistaEntradas(const modeloPlanta& m, const entradasEjecucion& e) {
    vistaPlanta p;
    p.nUnidades = m.nUnidades;
    p.tipoUnidad = &m.tipoUnidad;
    p.vol = &m.vol;
    p.csg = &m.csg;
    p.tablaEnlaces = &m.tablaEnlaces;
    p.caudales = e.caudales;
    p.fraccCaudalFangos = e.fraccFangos;
    p.rendFangos = &m.rendFangos;
    p.factorParticulados = &m.factorParticulados;
    p.recPrinc = m.recPrinc;
    p.retFangos = m.retFangos;
    p.qrec = e.qrec;
    p.qpurg = e.qpurg;
    p.caudalEfluente = m.caudalEfluente;
    p.caudalInfluente = e.caudalInfluente;
    p.rhoFangos = m.rhoFangos;
    p.tsdq = m.tsdq;
    return p;
}

static bool historiasVigentes(const modeloPlanta& m) {
    return !m.historiaCaudales.empty() && !m.historiaQrec.empty() && !m.historiaQpurg.empty() &&
           !m.historiaCaudalInfluente.empty() && !m.historiaFraccCaudalFangos.empty() &&
           !m.historiaFraccionSalida.empty() && !m.historiaInfluente.empty();
}

// El influente no es de la planta: su caudal no finito se nombra aparte.
static bool caudalInfluenteNoFinito(const entradasEjecucion& e) {
    return e.caudales->allFinite() && !std::isfinite(e.caudalInfluente);
}

// Lo que la ejecución copia sin mirar: el influente y las fracciones de salida, con su tamaño.
static bool entradasCompletas(const modeloPlanta& m, const entradasEjecucion& e) {
    return e.influente->size() == nComponentes && e.fraccionSalida->rows() == m.nUnidades;
}

// La primera zona activa que los caudales Q renuevan demasiado deprisa para el paso mínimo.
static problemaSimulacion residenciasConCaudales(const modeloPlanta& m, const matriz& Q);

problemaSimulacion comprobarCaudalesUnidades(const modeloPlanta& m, int c) {
    const entradasEjecucion e = entradasHistorias(m);
    if (caudalInfluenteNoFinito(e))
        return {tipoProblema::valoresNoFinitos, -1};
    const problemaSimulacion p = comprobarCaudalesPlanta(vistaEntradas(m, e), c);
    // Un caudal mayor de la tabla del influente dinámico puede renovar una zona demasiado
    // deprisa para cualquier paso, aunque valiera con el caudal con el que empezó la ejecución.
    return p.hay() ? p : residenciasConCaudales(m, *e.caudales);
}

static problemaSimulacion comprobarHidraulicaUnidades(const modeloPlanta& m, bool nueva) {
    if (!historiasVigentes(m))
        return {tipoProblema::valoresNoFinitos, -1};
    const entradasEjecucion e = entradasDeArranque(m, nueva);
    if (!entradasCompletas(m, e) || caudalInfluenteNoFinito(e))
        return {tipoProblema::valoresNoFinitos, -1};
    return comprobarPlantaUnidades(vistaEntradas(m, e));
}

static problemaSimulacion comprobarHidraulica(const modeloPlanta& m, bool nueva) {
    problemaSimulacion p = comprobarHidraulicaUnidades(m, nueva);
    p.nUnidades = m.nUnidades;
    return p;
}

problemaSimulacion comprobarHidraulica(const modeloPlanta& m) {
    return comprobarHidraulica(m, ejecucionNueva(m));
}

problemaSimulacion comprobarResidencias(const modeloPlanta& m) {
    // Los caudales con que arrancaría la ejecución: en una continuación, los vigentes.
    return residenciasConCaudales(m, *entradasDeArranque(m, ejecucionNueva(m)).caudales);
}

static problemaSimulacion residenciasConCaudales(const modeloPlanta& m, const matriz& Q) {
    const int n = m.nUnidades;
    const int c = m.retFangos ? n : n - unidadesLineaFangos;
    for (int u = 0; u < c; ++u)
        if (m.tipoUnidad(u) == unidadZona &&
            Q(u) * pasoMinimo >= renovacionesPorPasoInestables * m.vol(u)) {
            problemaSimulacion p{tipoProblema::residenciaCorta, u, n};
            p.valor = m.vol(u);
            p.caudal = Q(u);
            return p;
        }
    return {};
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
    const matriz* influente =
        nueva ? (m.historiaInfluente.empty() ? nullptr : &m.historiaInfluente.back())
              : &m.influenteVigente;
    if (influente && influente->size() == nComponentes) {
        p.componente = componenteNegativo(influente->data(), p.valor);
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

} // namespace

// Todas las comprobaciones van antes de tocar el modelo: una ejecución rechazada deja las
// historias y los valores como estaban. Escribe en dt y tf los tiempos que pide el usuario.
problemaSimulacion comprobarArranque(const modeloPlanta& m, interfazSimulacion& interfaz,
                                     bool nueva, int& dt, int& tf) {
    problemaSimulacion problema = comprobarHidraulica(m, nueva);
    if (problema.hay())
        return problema;
    problema = comprobarParametros(m);
    if (problema.hay())
        return problema;
    problema = comprobarResidencias(m);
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
