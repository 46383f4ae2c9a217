// Problemas que impiden simular o detienen una ejecución: sus tipos, sus textos y las
// comprobaciones que los encuentran.
#pragma once

#include "modeloPlanta.h"

#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------------------------
// Problemas que impiden simular

enum class tipoProblema {
    ninguno,
    volumenNulo,         // zona de reactor con volumen 0
    caudalNulo,          // mezclador, decantador o unidad de fangos activa sin caudal
    recirculacionNula,   // recirculación externa activada con qrec = 0
    efluenteNulo,        // caudal de efluente 0 o negativo con la recirculación activada
    balanceSingular,     // el balance de caudales no tiene solución única
    valoresNoFinitos,    // caudales o parámetros no finitos
    sequedadIndefinida,  // línea de fangos con valores que dejan sin valor la sequedad
    intervaloNoValido,   // paso de tiempo menor que 1 s
    caudalNegativo,      // el balance da un caudal negativo en alguna unidad
    parametroNulo,       // yh, ya o ino3n2 valen 0: la estequiometría divide por ellos
    memoriaInsuficiente, // las instantáneas de la ejecución no caben en la memoria libre
    estadoNoFinito,      // el estado calculado tiene un valor no finito: la ejecución se detiene
    purgaExcesiva,       // recirculación externa activada con qpurg >= qrec
    aireacionNegativa,   // zona con consigna de oxígeno o kLa negativo
    // Una concentración calculada es negativa: la integración se ha vuelto inestable y la
    // ejecución se detiene.
    estadoInestable,
    // El influente vigente tiene una concentración negativa.
    influenteNegativo,
    // El estado inicial tiene una concentración negativa.
    estadoInicialNegativo,
    // Una zona llega a una concentración mayor que topeConcentracion: los parámetros o la
    // consigna no describen un fango activado y la ejecución se detiene.
    concentracionExcesiva,
    // Un componente de una zona salta de un paso al siguiente arriba y abajo, sin amortiguarse:
    // el paso está por encima del límite de estabilidad de Euler aunque ningún valor sea
    // negativo, y cada instantánea muestra una sola de las dos fases.
    estadoOscilante,
    // Una zona se renueva tan deprisa que la integración es inestable aun con el paso mínimo.
    residenciaCorta,
};

struct problemaSimulacion {
    problemaSimulacion() = default;
    problemaSimulacion(tipoProblema t, int u = -1, int n = 0) : tipo(t), unidad(u), nUnidades(n) {}

    tipoProblema tipo = tipoProblema::ninguno;
    int unidad = -1;   // índice de unidad afectada, -1 si no aplica
    int nUnidades = 0; // unidades de la planta, para nombrar la unidad afectada
    // Detalles según el tipo de problema.
    int componente = -1; // 0..12; en estadoNoFinito, 13 OUR y 14 sequedad
    int tiempo = 0;      // estadoNoFinito, estadoInestable: tiempo simulado (s)
    int paso = 0;        // estadoNoFinito, estadoInestable: paso de tiempo (s)
    double valor = 0;    // estadoInestable y los negativos: concentración (g/m3);
                         // residenciaCorta: volumen de la zona (m3)
    double previo = 0;   // estadoOscilante: la concentración del paso anterior (g/m3)
    double caudal = 0;   // caudalNegativo, efluenteNulo, residenciaCorta: caudal (m3/s)
    std::string causa;   // efluenteNulo, caudalNulo: lo que lo causa y su remedio
    // parametroNulo: nombre del parámetro; al detenerse una ejecución por inestable, la
    // constante de semisaturación a 0 que la causa, o las dos "koh y koa" (vacío si no es una
    // de ellas).
    std::string parametro;
    // Al detenerse una ejecución por inestable, la concentración de saturación de oxígeno (csat)
    // negativa que la causa: el oxígeno de la zona aireada por kLa que falla tiende a ella. 0 si
    // no es la causa.
    double csatCausante = 0;
    std::int64_t instantaneas = 0;     // memoriaInsuficiente: instantáneas nuevas
    std::int64_t bytesNecesarios = 0;  // memoriaInsuficiente
    std::int64_t bytesDisponibles = 0; // memoriaInsuficiente
    // El caudal de la tabla del influente dinámico en `tiempo` (s) hace fallar el balance de
    // caudales; `caudalInfluente` es ese caudal (m3/s).
    bool porInfluente = false;
    double caudalInfluente = 0;
    bool hay() const { return tipo != tipoProblema::ninguno; }
};

// Texto en castellano (UTF-8) que explica el problema al usuario.
std::string textoProblema(const problemaSimulacion& p);

// Los valores de la planta que decide la configuración, con sus caudales ya resueltos: lo que
// comprueban tanto el inicio de una ejecución (con las entradas más recientes de las historias)
// como "Actualizar" en la ventana de configuración (con la planta que se está editando).
struct vistaPlanta {
    int nUnidades = 0;
    const vectorEntero* tipoUnidad = nullptr;
    const matriz* vol = nullptr;
    const matriz* csg = nullptr;
    const matriz* tablaEnlaces = nullptr;
    const matriz* caudales = nullptr; // n x 1, m3/s
    const matriz* fraccCaudalFangos = nullptr;
    const matriz* rendFangos = nullptr;
    const matriz* factorParticulados = nullptr; // opcional
    bool recPrinc = false;
    bool retFangos = false;
    double qrec = 0;  // m3/s
    double qpurg = 0; // m3/s
    double caudalEfluente = 0;
    double caudalInfluente = 0; // m3/s; sólo para explicar un efluente o un caudal nulos
    double rhoFangos = 0;
    double tsdq = 0;
};

// Comprobaciones de la planta que impiden simular: volúmenes, recirculación y purga,
// aireación, caudales y sequedades de la línea de fangos. No mira el influente, los
// parámetros, el paso ni la memoria.
problemaSimulacion comprobarPlanta(const vistaPlanta& p);
// Comprueba que la hidráulica con la que arrancaría la próxima ejecución (la entrada 0 de las
// historias de entrada si es nueva, las entradas vigentes si continúa) permite simular sin
// producir valores no finitos.
problemaSimulacion comprobarHidraulica(const modeloPlanta& m);
// Comprueba que ningún parámetro que divide la estequiometría (yh, ya, ino3n2) vale 0.
problemaSimulacion comprobarParametros(const modeloPlanta& m);

// Primer valor no finito del estado de las unidades 0..c-1 (13 x n por columnas), del oxígeno
// aportado o de la sequedad (n x 1 cada uno). Devuelve false si todo es finito; si no, la
// unidad y el componente (0..12, 13 el oxígeno aportado, 14 la sequedad).
bool primerValorNoFinito(const matriz& estado, const matriz& oxigeno, const matriz& sequedad, int c,
                         int& unidad, int& componente);

// Una concentración por debajo de -toleranciaNegativa (g/m3) no la da una integración estable:
// las ejecuciones estables no guardan ningún valor negativo, mientras que un paso demasiado
// largo para Euler explícito hace bajar de 0 el oxígeno, el nitrato o el amonio de alguna zona
// y, pasado su coeficiente de semisaturación, el término de Monod cambia de signo y el valor
// se hunde sin remedio. La tolerancia queda muy por encima del redondeo de concentraciones de
// hasta 10^5 g/m3 y por debajo del menor coeficiente de semisaturación por defecto (knhh, 0.05).
constexpr double toleranciaNegativa = 1e-3;
// Ninguna sustancia disuelta o suspendida en agua llega a 10^6 g/m3 (sería más densa que el agua):
// una zona que pasa de ahí tiene parámetros o una consigna que no describen un fango activado.
constexpr double topeConcentracion = 1e6;
// La alcalinidad (Salk) es el único componente sin límite inferior.
constexpr int componenteAlcalinidad = 10;
// Paso de tiempo más corto que admite el diálogo de cálculo (s): si la integración es inestable
// con él, no sirve pedir uno menor.
constexpr int pasoMinimo = 1;
// El factor 1 - Q·dt/V con que cada paso de Euler multiplica la desviación de una zona frente a
// lo que le entra llega a -1 con Q·dt/V = 2: los componentes que ninguna reacción amortigua (Si,
// Xi) saltan entonces entre pasos alternos sin apagarse, y por encima crecen. Si ya pasa con el
// paso mínimo, ningún paso sirve. Medido con la planta por defecto y pasos de 1 s: con la zona 1
// o la 2 de un volumen que da Q·1 s/V = 2 la ejecución se detiene (en 3 s y en 720 s), y con
// Q·1 s/V = 1.98 termina.
constexpr double renovacionesPorPasoInestables = 2;
// La constante de semisaturación a 0 ("ks", "koh"...) que causa la detención `p` de una
// ejecución, las dos si gobiernan el mismo sustrato ("koh y koa"), o vacío. Con una de ellas a 0 su
// término de Monod salta de 0 a 1 en cuanto su sustrato pasa de 0, y ese sustrato baja de 0 con
// cualquier paso: es la causa cuando el valor negativo es el de su sustrato. Una constante a 0 que
// no gobierna el valor que falla no se nombra: la causa puede ser el paso o la planta.
std::string constanteSemisaturacionCausante(const modeloPlanta& m, const problemaSimulacion& p);
// La csat negativa que causa la detención `p` de una ejecución, o 0. Una zona aireada por kLa
// recibe csg/3600·(csat - So) de oxígeno: con csat < 0 su oxígeno tiende a un valor negativo con
// cualquier paso, y es la causa cuando lo que baja de 0 es el oxígeno de esa zona.
double saturacionCausante(const modeloPlanta& m, const problemaSimulacion& p);
// Cada paso de Euler explícito multiplica la desviación del estado de una zona frente a lo que le
// entra por 1 - Q·dt/V antes de las reacciones. La primera zona activa (unidades 0..c-1) en la
// que eso hace la integración inestable aun con el paso mínimo (residenciaCorta), con su volumen
// y su caudal.
problemaSimulacion comprobarResidencias(const modeloPlanta& m);
// Concentración más negativa del estado de las unidades 0..c-1 si baja de -toleranciaNegativa.
// La alcalinidad no cuenta: ASM1 no la limita y con un influente poco alcalino baja de 0 en
// ejecuciones estables. Se nombra antes una zona de reactor (donde nace la inestabilidad) que el
// mezclador o el decantador que recogen su salida. Devuelve false si no hay ninguna.
bool concentracionNegativa(const matriz& estado, const vectorEntero& tipoUnidad, int c, int& unidad,
                           int& componente, double& valor);
// Estado del bucle en una instantánea: un valor no finito (estadoNoFinito) o una concentración
// negativa (estadoInestable) detienen la ejecución. Rellena el tipo, la unidad, el componente y
// el valor; el tiempo y las unidades de la planta los pone quien llama.
bool estadoNoValido(const matriz& estado, const matriz& oxigeno, const matriz& sequedad,
                    const vectorEntero& tipoUnidad, int c, problemaSimulacion& p);
// Concentraciones negativas en el influente vigente o, en una ejecución nueva, en el estado
// inicial: se rechazan antes de simular para no tomarlas por una integración inestable.
problemaSimulacion comprobarValoresNegativos(const modeloPlanta& m, bool nueva);
