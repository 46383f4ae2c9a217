// Modelo completo de la planta y motor de simulación ASM1.
//
// El modelo es un agregado plano: la ventana principal lo guarda como miembro y entrega
// punteros a sus campos a los diálogos. El motor trabaja sobre él sin depender de ninguna
// ventana, de modo que las pruebas y los bancos de medida lo ejecutan sin pantalla.
#pragma once

#include "unidades.h"

#include <Eigen/Dense>
#include <cstdint>
#include <string>
#include <vector>

using matriz = Eigen::MatrixXd;
using vectorEntero = Eigen::VectorXi;

// Número de componentes de estado ASM1, en el orden Ss, Xs, Xbh, Xba, Xp, So, Sno, Snh, Snd,
// Xnd, Salk, Si, Xi.
constexpr int nComponentes = 13;

// Causas de una sequedad imposible que se reconocen en los valores de la planta.
struct causasSequedad {
    // El caudal a cabecera apenas supera la purga: lo que vuelve a cabecera es poco y el
    // decantador puntual concentra el fango sin límite en un caudal de fondo muy pequeño.
    bool extraccionEscasa = false;
    double qrec = 0, qpurg = 0; // m3/s, los de la ejecución del pico
    // La densidad del fango está muy por debajo de la del agua: tecleada en kg/L o t/m3.
    bool densidadBaja = false;
    double rhoFangos = 0; // g/m3, la de la ejecución del pico
    // Fracción de caudal o rendimiento de la línea de fangos cerca de 1, en el orden fracción
    // y rendimiento del espesador, fracción y rendimiento del deshidratador.
    static constexpr int valoresFangos = 4;
    bool cercaDeUno[valoresFangos] = {false, false, false, false};
    double valores[valoresFangos] = {0, 0, 0, 0};
    bool alguna() const {
        bool alguno = extraccionEscasa || densidadBaja;
        for (bool cerca : cercaDeUno)
            alguno = alguno || cerca;
        return alguno;
    }
};

// Mayor sequedad (%) que ha dado una purga de la línea de fangos en los resultados vigentes, el
// tiempo simulado (s) en que se dio y las causas que la explicaban entonces. Una sequedad por
// encima del 100 % puede darse al principio y desaparecer después: la última instantánea no
// basta para avisar de ella, y los valores de la planta pueden haber cambiado desde el pico.
struct picoSequedad {
    double valor = 0;
    int tiempo = 0;
    causasSequedad causas;
};

struct modeloPlanta {
    // Tiempo y control de la ejecución
    int dt = 0;
    int tf = 0;
    int nPasos = 0;
    bool pararSimulacion = false;
    bool simulacionReiniciada = false;

    // Parámetros ASM1 tal como se teclean (velocidades por día)
    double muh = 0, mua = 0, ks = 0, koh = 0, knhh = 0, knh = 0, kno = 0, ka = 0, kh = 0, kx = 0,
           koa = 0, bh = 0, ba = 0, ng = 0, nh = 0, yh = 0, fp = 0, ya = 0, ixb = 0, ixp = 0,
           icodno3 = 0, ino3n2 = 0, ichsnhx = 0, ichsnox = 0;
    double csat = 0;
    matriz parametros; // 24 x 1, velocidades por segundo

    // Influente
    double qtrat = 0; // m3/s
    bool modoDinamico = false;
    int filaInfluente = 0;

    // Estructura de la planta
    int nLineas = 0;
    matriz fclinea;
    matriz nzonasLinea;
    matriz primeraZonaLinea;
    int nUnidades = 0;
    int nEnlaces = 0;
    matriz vol;
    matriz csg;
    vectorEntero tipoCsg;
    vectorEntero tipoUnidad;
    matriz tablaEnlaces;
    matriz fraccionSalida;
    int nEnlacesDecantador = 0;
    matriz enlacesDecantador;
    matriz enlacesFangos;
    int nUnidadesFangos = unidadesLineaFangos;
    bool recPrinc = true;
    bool retFangos = true;

    // Decantador y línea de fangos
    double qrec = 0;  // m3/s
    double qpurg = 0; // m3/s
    double rendig = 0;
    matriz fraccCaudalFangos;
    matriz rendFangos;
    matriz factorParticulados;
    double rhoFangos = 0;
    double tsdq = 0;

    // Caudales y matrices de trabajo
    matriz caudales;
    matriz matrizCaudales;
    matriz terminoCaudales;
    double caudalEfluente = 0;
    matriz matrizMezcla;
    matriz entradaExterna;
    matriz separacionDecantador;
    std::vector<matriz> matricesSeparacion;
    matriz entradaUnidad;

    // Estado inicial, 13 x n
    matriz estadoInicial;

    // Historias: una entrada por instantánea guardada
    std::vector<int> historiaTiempos;
    std::vector<matriz> historiaEstados;
    std::vector<matriz> historiaOUR;
    std::vector<matriz> historiaEfluente;
    std::vector<matriz> historiaDqoSslm;
    std::vector<matriz> historiaDqoSslmEfluente;
    std::vector<matriz> historiaDqoSslmInfluente;
    std::vector<matriz> historiaInfluente;
    std::vector<matriz> historiaCaudales;
    std::vector<double> historiaCaudalInfluente;
    std::vector<double> historiaQrec;
    std::vector<double> historiaQpurg;
    std::vector<matriz> historiaFraccionSalida;
    std::vector<matriz> historiaFraccCaudalFangos;
    std::vector<matriz> historiaSequedad;
    // Picos de sequedad desde t = 0 de los resultados vigentes: espesador (unidad n-3) y
    // deshidratador (unidad n-1), los mismos valores que guarda `historiaSequedad`.
    picoSequedad picoSequedadEspesador, picoSequedadDeshidratador;
};

// ---------------------------------------------------------------------------------------------
// Valores por defecto

// Carga la planta, los parámetros, el influente y el estado inicial por defecto.
void valoresPorDefecto(modeloPlanta& m);
// Reconstruye `parametros` (24 x 1, por segundo) a partir de los 24 parámetros tecleados.
void construirParametros(modeloPlanta& m);
// Columna de estado inicial por defecto de cualquier unidad (13 x 1).
matriz columnaEstadoInicialPorDefecto();
// Estado inicial por defecto para n unidades: la columna por defecto en todas.
matriz estadoInicialPorDefecto(int nUnidades);
// Arranque sin ventanas, igual que el de la ventana principal: valores por defecto, balance de
// caudales, primera entrada de las historias de entrada e hidráulica.
void iniciarModeloPorDefecto(modeloPlanta& m);
// Primera entrada de las historias de entrada (caudal influente, caudales, qrec, qpurg,
// fracciones de salida y de fangos) tomada de los miembros actuales.
void anotarHistoriasEntrada(modeloPlanta& m);

// ---------------------------------------------------------------------------------------------
// Cinética ASM1

// Avanza un paso de Euler explícito el estado de una zona de reactor.
matriz pasoZonaASM1(const double& caudal, const double& volumen, const matriz& parametros,
                    const matriz& entrada, const matriz& estado, const int& dt, const double& csg,
                    const int& tipoCsg, double& oxigenoAportado, const double& csat);

// Parámetros por segundo y los coeficientes estequiométricos que solo dependen de ellos,
// calculados una vez por ejecución en lugar de en cada paso de cada zona.
struct constantesASM1 {
    double p[24];
    double Y;                    // (1 - yh) / (ino3n2 · yh)
    double unoMenosFp;           // 1 - fp
    double oxigenoHeterotrofa;   // -((1 - yh) / yh)
    double oxigenoAutotrofa;     // (-icodno3 - ya) / ya
    double amonioAutotrofa;      // 1/ya + ixb
    double nitrogenoDecaimiento; // ixb - fp · ixp
    double alcalinidadR1;        // ixb · ichsnhx
    double alcalinidadR2;        // Y · ichsnox + ixb · ichsnhx
    double alcalinidadR3;        // (1/ya + ixb) · ichsnhx - ichsnox / ya
};
constantesASM1 prepararConstantesASM1(const double* parametros);

// ---------------------------------------------------------------------------------------------
// Hidráulica

// Balance de caudales común a la ventana principal y a la de configuración. Escribe la matriz
// del sistema, el término independiente, la solución (n x 1) y el caudal de efluente.
void resolverBalanceCaudales(const matriz& tablaEnlaces, int nUnidades, int nUnidadesFangos,
                             double caudalInfluente, double qrec, double qpurg,
                             const matriz& fraccCaudalFangos, bool recPrinc, bool retFangos,
                             matriz& matrizCaudales, matriz& terminoCaudales, matriz& solucion,
                             double& caudalEfluente);

// Matriz del balance: identidad menos la fracción de cada enlace (la fila 0, el influente, no
// entra). Sólo depende de la estructura de la planta.
void matrizBalanceCaudales(const matriz& tablaEnlaces, int nUnidades, matriz& A);
// Balance con las entradas más recientes de las historias; sobrescribe la entrada más
// reciente de `historiaCaudales`.
void balanceCaudales(modeloPlanta& m);
// Balance con los miembros actuales (qtrat, qrec, qpurg, fraccCaudalFangos); escribe `caudales`.
void balanceCaudalesConfiguracion(modeloPlanta& m);
// Matriz de mezcla, entrada externa y matrices de separación.
void prepararHidraulica(modeloPlanta& m);
// Efluente de la instantánea k (k debe ser la última entrada de historiaEfluente).
void matrizDecantador(modeloPlanta& m, int k);

// Hidráulica de una ejecución con influente dinámico: la estructura de la planta no cambia
// durante la ejecución y sólo el término independiente del balance depende del caudal
// influente, así que la matriz se factoriza una vez y cada instantánea resuelve de nuevo con
// ella; pasada la primera instantánea ya no reserva memoria. Da los mismos números que
// `balanceCaudales` y `prepararHidraulica` salvo el redondeo de la resolución.
class hidraulicaEjecucion {
public:
    // Factoriza la matriz del balance y guarda la mezcla de los enlaces de la planta de m.
    void preparar(const modeloPlanta& m);
    // Lo mismo que `balanceCaudales`: sobrescribe la entrada más reciente de
    // `historiaCaudales`, `terminoCaudales`, `matrizCaudales` y `caudalEfluente`.
    void balanceCaudales(modeloPlanta& m);
    // Lo mismo que `prepararHidraulica`, rehaciendo sólo lo que depende de los caudales.
    void prepararHidraulica(modeloPlanta& m);

private:
    Eigen::PartialPivLU<matriz> lu;
    Eigen::VectorXd termino, solucion;
    matriz mezclaDeEnlaces;
    bool matrizPreparada = false;
    bool hidraulicaCompleta = false;
};

// ---------------------------------------------------------------------------------------------
// Resultados derivados

// DQO total y sólidos suspendidos de la instantánea k (añade una entrada a cada historia).
void calcularResultadosDerivados(modeloPlanta& m, int k);
// Sequedad (%) de la purga de una unidad de la línea de fangos.
double sequedadPurga(const double* estado, double fraccionCaudal, double rendimiento,
                     double rhoFangos, double tsdq);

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
    double valor = 0;    // estadoInestable y los negativos: concentración (g/m3)
    double previo = 0;   // estadoOscilante: la concentración del paso anterior (g/m3)
    double caudal = 0;   // caudalNegativo, efluenteNulo: caudal (m3/s)
    std::string causa;   // efluenteNulo, caudalNulo: lo que lo causa y su remedio
    // parametroNulo: nombre del parámetro; al detenerse una ejecución por inestable, la
    // constante de semisaturación a 0 que la causa, o las dos "koh y koa" (vacío si no es una
    // de ellas).
    std::string parametro;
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
// Comprueba que la hidráulica vigente permite simular sin producir valores no finitos.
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
// La constante de semisaturación a 0 ("ks", "koh"...) que causa la detención `p` de una
// ejecución, las dos si gobiernan el mismo sustrato ("koh y koa"), o vacío. Con una de ellas a 0 su
// término de Monod salta de 0 a 1 en cuanto su sustrato pasa de 0, y ese sustrato baja de 0 con
// cualquier paso: es la causa cuando el valor negativo es el de su sustrato. Una constante a 0 que
// no gobierna el valor que falla no se nombra: la causa puede ser el paso o la planta.
std::string constanteSemisaturacionCausante(const modeloPlanta& m, const problemaSimulacion& p);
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

// ---------------------------------------------------------------------------------------------
// Memoria de las instantáneas

// Tamaño útil que el asignador del proceso da a un bloque de `bytes`, de sus clases de tamaño y
// no de una reserva de prueba: el mismo en cada llamada. Con jemalloc, su clase; con glibc, la
// petición más su cabecera de 8 bytes redondeada a 16 (32 como poco), y páginas enteras desde
// los 128 KiB en que puede proyectar el bloque aparte.
std::int64_t bytesUtilesAsignador(std::size_t bytes);
// Bytes que ocupa una instantánea de una planta de n unidades: los bloques de cada entrada de
// las historias con el tamaño que les da el asignador en uso, la cabecera de cada entrada en su
// vector y lo que el asignador gasta aparte por bloque y por página.
std::int64_t bytesPorInstantanea(int nUnidades);
// Bytes que necesita una ejecución que añade `nuevas` instantáneas a las `guardadas`: las
// nuevas, la copia de las cabeceras de lo guardado al crecer los vectores y un margen fijo por
// las páginas que el asignador estrena sin llenar.
std::int64_t bytesEjecucion(int nUnidades, std::int64_t nuevas, std::int64_t guardadas);
// Bytes de las cabeceras de una instantánea en los vectores de las historias: al crecer, cada
// vector copia las cabeceras de lo ya guardado.
std::int64_t bytesCabecerasInstantanea();
// Instantáneas que añade una ejecución desde el tiempo t (nPasos pasos ya dados) hasta tf con
// paso dt, contando la instantánea 0 si la ejecución es nueva.
std::int64_t instantaneasEjecucion(std::int64_t t, std::int64_t tf, int dt, std::int64_t nPasos,
                                   bool nueva);
// Memoria disponible según /proc/meminfo (MemAvailable), en bytes; -1 si no se puede leer.
std::int64_t memoriaDisponibleSistema();

// ---------------------------------------------------------------------------------------------
// Bucle temporal

// Lo que el bucle pide a las demás ventanas. Las implementaciones por defecto no hacen nada,
// así el motor se ejecuta sin ventanas.
class interfazSimulacion {
public:
    virtual ~interfazSimulacion() = default;
    // Escribe el paso y el tiempo final elegidos por el usuario.
    virtual void entregarTiempos(int* dt, int* tf) { (void)dt, (void)tf; }
    // Tiempo de la última instantánea, tras cada paso.
    virtual void actualizarProgreso(const int& t) { (void)t; }
    // Atiende los eventos pendientes (botón Parar, repintados).
    virtual void procesarEventos() {}
    // Influente dinámico: sitúa la fila de la tabla para el tiempo t.
    virtual void buscarFilaInfluente(int t, int* fila) { (void)t, (void)fila; }
    // Influente dinámico: escribe el influente y su caudal interpolados en t.
    virtual void influenteEnTiempo(int* t, matriz* influente, double* caudal, int* fila) {
        (void)t, (void)influente, (void)caudal, (void)fila;
    }
    virtual void simulacionFinalizada(int t) { (void)t; }
    virtual void simulacionParada(int t) { (void)t; }
    // Al terminar la ejecución (fin o parada): etiquetas del esquema y dibujo del reactor.
    virtual void finEjecucion() {}
    // Memoria que la ejecución puede usar, en bytes (-1: desconocida, no se comprueba).
    virtual std::int64_t memoriaDisponible() { return memoriaDisponibleSistema(); }
    // Solo para medir cuánto cuesta guardar: false recorre el mismo bucle sin guardar
    // instantáneas (las historias no cambian).
    virtual bool guardarInstantaneas() { return true; }
};

// Ejecuta una simulación completa (nueva o continuación de la última instantánea). Si la
// hidráulica, los parámetros, el paso o la memoria no permiten simular, devuelve el problema y
// no toca el modelo. Si el estado deja de ser finito, la ejecución se detiene sin guardar esa
// instantánea (las anteriores se conservan) y devuelve el problema.
problemaSimulacion ejecutarSimulacion(modeloPlanta& m, interfazSimulacion& interfaz);

// Borra los resultados y deja cada historia de entrada con una sola entrada: la más reciente,
// la que muestran las ventanas y usaría una continuación. Con el influente dinámico, el
// influente y su caudal son los de la tabla en t = 0 (los pide a la interfaz) y los caudales se
// resuelven de nuevo con ese caudal.
void reiniciarHistorias(modeloPlanta& m, interfazSimulacion& interfaz);
// Lo mismo sin tabla del influente dinámico: el influente más reciente queda como entrada 0.
void reiniciarHistorias(modeloPlanta& m);

// ---------------------------------------------------------------------------------------------
// Sequedad imposible

// Una sequedad de purga por encima de este valor (%) no la puede tener ningún fango.
constexpr double sequedadMaximaPosible = 100;

// Causas que explican el pico de la purga de `unidad` (n-3 espesador, n-1 deshidratador) dado
// en `tiempo`: los caudales son los de la ejecución que guardó ese tiempo; la densidad y los
// rendimientos, los del modelo ahora. Se evalúan al anotar el pico, durante esa ejecución.
causasSequedad causasSequedadImposible(const modeloPlanta& m, int unidad, int tiempo);
