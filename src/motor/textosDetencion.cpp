// Textos en castellano de los problemas que impiden simular o detienen una ejecución.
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

// Destino de un caudal en una frase: "al decantador", "a la zona 2"...
static std::string aUnidad(int u, int n) {
    // Checks go in a fixed order: unit 0 is always the header mixer, then the final units from
    // unidadesDe(n). Both the clarified and the thickened unit read "al espesador". Any other
    // index is named as a zone by its number, so aUnidad(2, n) gives "a la zona 2" unless 2 is one
    // of the final units for that n.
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

// Indexed by p.componente, so a component index must lie in 0..14. The positions match the
// constants in constanteSemisaturacionCausante (Ss 0, Xs 1, So 5, Sno 6, Snh 7), and 13 and 14
// name OUR and the dryness.
static const char* const nombresComponentes[] = {"Ss",   "Xs",  "Xbh", "Xba", "Xp",
                                                 "So",   "Sno", "Snh", "Snd", "Xnd",
                                                 "Salk", "Si",  "Xi",  "OUR", "sequedad"};

// Número con los decimales justos para un mensaje (QString::arg usa 'g' con 6 cifras).
static std::string numero(double x) {
    // "%g" gives 6 significant digits and drops trailing zeros, so 1.5 prints "1.5" and 1234567
    // prints "1.23457e+06". 32 bytes hold any double printed this way.
    char texto[32];
    std::snprintf(texto, sizeof texto, "%g", x);
    return texto;
}

// Comienzo de los mensajes de una ejecución detenida: cuándo y dónde.
static std::string detenida(const problemaSimulacion& p) {
    // The time is given twice, in seconds and then in hours, followed by the unit's name from
    // nombreUnidad. Callers append the value and the advice.
    return "Simulación detenida en t = " + std::to_string(p.tiempo) + " s (" +
           numero(p.tiempo / segundosHora) + " h): " + nombreUnidad(p.unidad, p.nUnidades);
}

static std::string megabytes(std::int64_t bytes) {
    // Rounds up to whole mebibytes by adding 2^20 - 1 before the shift. 1 byte gives "1 MB",
    // 1048576 gives "1 MB" and 1048577 gives "2 MB".
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

// Lo que se aconseja cuando la integración se detiene por inestable: un paso menor solo si
// puede servir.
static std::string consejoInestable(const problemaSimulacion& p, const std::string& habitual) {
    // Causes are tried in a fixed order: negative csat, then zero half-saturation constants, then
    // a step already at the minimum. Only when none applies is the caller's usual advice returned.
    // csatCausante and parametro are expected to come from saturacionCausante and
    // constanteSemisaturacionCausante, where 0 and an empty string mean no cause was found.
    const std::string conservan = " Se conservan los resultados anteriores.";
    if (p.csatCausante < 0)
        return "La saturación de oxígeno csat vale " + numero(p.csatCausante) +
               " g/m3: con kLa el oxígeno baja de 0 con cualquier paso. Dele un valor no "
               "negativo." +
               conservan;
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
    // When the step is already at most pasoMinimo, asking for a smaller step cannot help, so the
    // blame moves to the parameters or the plant. A step of 0 or less skips this branch.
    if (p.paso > 0 && p.paso <= pasoMinimo)
        return "Los parámetros ASM1 o la planta hacen inestable el modelo aun con el paso mínimo "
               "(" +
               std::to_string(pasoMinimo) + " s): revíselos." + conservan;
    return habitual;
}

// Returns an empty string unless the problem is estadoInestable. Otherwise it collects every
// constant that is exactly 0 and belongs to the component that went negative, joined in table
// order. For example, So (5) with koh = 0 and koa = 0 gives "koh y koa"; with only knh = 0, Snh
// gives "knh".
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

// Returns m.csat only when all of these hold: oxygen (So) went negative, in a valid zone whose
// tipoCsg is 1 with csg > 0, and csat is below 0. In every other case it returns 0, which
// consejoInestable reads as no csat cause. The bounds check on u comes before tipoUnidad and csg
// are called.
double saturacionCausante(const modeloPlanta& m, const problemaSimulacion& p) {
    constexpr int So = 5;
    const int u = p.unidad;
    const bool zonaKla = u >= 0 && u < m.nUnidades && m.tipoUnidad(u) == unidadZona &&
                         m.tipoCsg(u) == 1 && m.csg(u) > 0;
    if (p.tipo == tipoProblema::estadoInestable && p.componente == So && zonaKla && m.csat < 0)
        return m.csat;
    return 0;
}

// La planta valía con el influente anterior: la causa es la tabla, y se dice cuándo.
static std::string textoDetencionPorInfluente(const problemaSimulacion& p) {
    // The copy clears porInfluente so that textoProblema gives the plain balance message instead
    // of calling this function again. Only that message's first line is kept. If it has no '\n',
    // find returns npos and substr keeps the whole text. The flow is multiplied by segundosDia so
    // it reads in m3/day.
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
    // The index is not checked here: every stopped step must carry a component inside the name
    // table.
    const std::string componente = nombresComponentes[p.componente];
    // Non-finite, negative and excessive values each get their own sentence. Every other type that
    // reaches the final return is described as an oscillation.
    if (p.tipo == tipoProblema::estadoNoFinito)
        return detenida(p) + " da un valor no finito de " + componente + ".\n" +
               consejoInestable(p, "Se conservan los resultados anteriores. Reduzca el intervalo "
                                   "de tiempo o revise los parámetros.");
    if (p.tipo == tipoProblema::estadoInestable)
        return detenida(p) + " da un valor negativo de " + componente + " (" + numero(p.valor) +
               " g/m3).\n" + consejoInestable(p, inestable);
    // Excess concentration gets no step-size advice and never goes through consejoInestable.
    if (p.tipo == tipoProblema::concentracionExcesiva)
        return detenida(p) + " da " + componente + " = " + numero(p.valor) +
               " g/m3 (el agua no admite más de " + numero(topeConcentracion) +
               " g/m3).\nRevise los parámetros ASM1 y la consigna de oxígeno. Se conservan los "
               "resultados anteriores.";
    // min and max make the range read from low to high, whichever of the two steps held the larger
    // value.
    return detenida(p) + " da un valor de " + componente +
           " que salta de un paso al siguiente entre " + numero(std::min(p.valor, p.previo)) +
           " y " + numero(std::max(p.valor, p.previo)) + " g/m3.\n" +
           consejoInestable(p, inestable);
}

std::string textoProblema(const problemaSimulacion& p) {
    // porInfluente is tested before the switch and wins over any tipo, so a balance failure caused
    // by the dynamic influent table is reported with its time.
    if (p.porInfluente)
        return textoDetencionPorInfluente(p);
    const std::string unidad = std::to_string(p.unidad);
    switch (p.tipo) {
    case tipoProblema::ninguno:
        // ninguno gives an empty text, the same as a tipo without a case after the switch.
        return "";
    case tipoProblema::volumenNulo:
        return "La zona " + unidad +
               " tiene volumen nulo.\nAsigne un volumen mayor que 0 en la configuración del "
               "reactor antes de calcular.";
    case tipoProblema::caudalNulo:
        // When the problem carries a cause, it replaces the generic advice.
        return "No llega caudal " + aUnidad(p.unidad, p.nUnidades) + ".\n" +
               (p.causa.empty() ? "Revise los enlaces y los caudales de la configuración del "
                                  "reactor antes de calcular."
                                : p.causa);
    case tipoProblema::recirculacionNula:
        return "La recirculación externa está activada con caudal 0.\nIntroduzca un caudal a "
               "cabecera mayor que 0 o desactive la recirculación externa.";
    case tipoProblema::efluenteNulo:
        // The flow is multiplied by segundosDia to print it in m3/day, the same as in the other
        // flow messages.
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
        // Both sizes are rounded up to whole MB by megabytes.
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
        // Only the dewatering unit is named as such; any other unit index is reported as the
        // thickener.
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
    case tipoProblema::residenciaCorta:
        // p.valor is the zone volume and p.caudal its flow, so valor / caudal is the renewal time
        // in seconds. The suggested volume is the one whose renewal time equals pasoMinimo /
        // renovacionesPorPasoInestables.
        return "La zona " + unidad + " tiene un volumen de " + numero(p.valor) +
               " m3 y su agua se renueva cada " + numero(p.valor / p.caudal) +
               " s: la integración es inestable con cualquier paso de " +
               std::to_string(pasoMinimo) + " s o más.\nAsigne a la zona un volumen mayor que " +
               numero(p.caudal * pasoMinimo / renovacionesPorPasoInestables) +
               " m3 en la configuración del reactor antes de calcular.";
    case tipoProblema::aireacionNegativa:
        return "La zona " + unidad +
               " tiene una consigna de oxígeno o un kLa negativo.\nAsigne un valor mayor o "
               "igual que 0 en la configuración del reactor antes de calcular.";
    }
    // Reached only for a tipo value that has no case in the switch.
    return "";
}
