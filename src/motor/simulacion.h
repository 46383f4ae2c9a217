// Motor de simulación: resultados derivados, memoria de las instantáneas, bucle temporal,
// reinicio de los resultados y sequedad imposible.
#pragma once

#include "problemaSimulacion.h"

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Resultados derivados

// DQO total y sólidos suspendidos de la instantánea k (añade una entrada a cada historia).
void calcularResultadosDerivados(modeloPlanta& m, int k);
// Sequedad (%) de la purga de una unidad de la línea de fangos.
double sequedadPurga(const double* estado, double fraccionCaudal, double rendimiento,
                     double rhoFangos, double tsdq);

// ---------------------------------------------------------------------------------------------
// Memoria de las instantáneas

// Tiempo simulado entre instantáneas (s). Con un paso que lo divide se guardan en sus múltiplos;
// con uno que no lo divide, cada intervalo / paso pasos (cada paso si es mayor que el intervalo).
constexpr int intervaloInstantaneas = 120;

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
// Instantáneas que añade una ejecución desde el tiempo t (nPasos pasos ya dados, que solo
// cuentan con un paso que no divide el intervalo) hasta tf con paso dt, contando la instantánea
// 0 si la ejecución es nueva.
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

// Toma como entradas vigentes de la planta lo que una ventana acaba de aceptar en sus miembros
// (qtrat, influenteVigente, caudales, qrec, qpurg, fraccionSalida, fraccCaudalFangos): rigen
// desde la próxima ejecución. Sin ninguna instantánea guardada son además las de partida (la
// única entrada de cada historia de entrada); las instantáneas guardadas no cambian. Rehace la
// hidráulica con ellas.
void aceptarEntradas(modeloPlanta& m);

// Borra los resultados y deja cada historia de entrada con una sola entrada: la vigente, la que
// muestran las ventanas y usaría una continuación. Con el influente dinámico, el influente y su
// caudal son los de la tabla en t = 0 (los pide a la interfaz) y los caudales se resuelven de
// nuevo con ese caudal.
void reiniciarHistorias(modeloPlanta& m, interfazSimulacion& interfaz);
// Lo mismo sin tabla del influente dinámico: el influente vigente queda como entrada 0.
void reiniciarHistorias(modeloPlanta& m);

// ---------------------------------------------------------------------------------------------
// Sequedad imposible

// Una sequedad de purga por encima de este valor (%) no la puede tener ningún fango.
constexpr double sequedadMaximaPosible = 100;

// Causas que explican el pico de la purga de `unidad` (n-3 espesador, n-1 deshidratador) dado
// en `tiempo`: los caudales son los de la ejecución que guardó ese tiempo; la densidad y los
// rendimientos, los del modelo ahora. Se evalúan al anotar el pico, durante esa ejecución.
causasSequedad causasSequedadImposible(const modeloPlanta& m, int unidad, int tiempo);
