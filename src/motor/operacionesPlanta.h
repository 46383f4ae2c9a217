// Ediciones de la estructura de la planta y comprobaciones de la planta editada.
//
// La ventana de configuración edita el modelo en vivo a través de punteros a sus miembros; estas
// operaciones trabajan sobre esos mismos miembros, sin ventanas, para que la numeración de las
// unidades, la tabla de enlaces y cada vector por unidad se mantengan coherentes y se puedan
// probar sin pantalla.
//
// Disposición de `tablaEnlaces` que todas conservan: fila 0 el influente (0, 1, 1); filas
// 1..nLineas los enlaces del mezclador a cada línea; después los enlaces que muestra la tabla de
// enlaces (de usuario y al decantador); al final las tres filas de la línea de fangos.
#pragma once

#include "simulacion.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Sube los picos de sequedad de las dos purgas con los valores del tiempo t (s): la pasada previa
// de la línea de fangos da el de la primera instantánea de la ejecución y el bucle, al terminar,
// el mayor de sus pasos hasta la última instantánea guardada. Un pico nuevo guarda las causas que
// lo explican con los valores de la ejecución que lo da. Un valor no finito no cuenta (la ejecución
// se detiene por él).
inline void anotarPicoSequedad(modeloPlanta& m, int t, double espesador, double deshidratador) {
    const int n = m.nUnidades;
    if (espesador > m.picoSequedadEspesador.valor && std::isfinite(espesador))
        m.picoSequedadEspesador = {espesador, t, causasSequedadImposible(m, n - 3, t)};
    if (deshidratador > m.picoSequedadDeshidratador.valor && std::isfinite(deshidratador))
        m.picoSequedadDeshidratador = {deshidratador, t, causasSequedadImposible(m, n - 1, t)};
}

// Tolerancia de todas las comprobaciones de fracciones.
constexpr double epsilonFracciones = 1e-7;
// Filas finales de `tablaEnlaces` que son los enlaces de la línea de fangos.
constexpr int nEnlacesFijos = 3;
// Volumen (m3) de una zona recién añadida.
constexpr double volumenZonaNueva = 30;

// Miembros del modelo que cambian las ediciones de estructura.
struct estructuraPlanta {
    int* nLineas = nullptr;
    matriz* nzonasLinea = nullptr;
    matriz* fclinea = nullptr;
    int* nUnidades = nullptr;
    matriz* vol = nullptr;
    matriz* csg = nullptr;
    vectorEntero* tipoCsg = nullptr;
    matriz* tablaEnlaces = nullptr;
    matriz* fraccionSalida = nullptr;
    matriz* fraccCaudalFangos = nullptr;
    matriz* factorParticulados = nullptr;
    matriz* rendFangos = nullptr;
    // Primera entrada de `historiaSequedad`.
    matriz* sequedadInicial = nullptr;
};

// La estructura de un modelo completo (sequedad: la primera entrada de su historia).
estructuraPlanta estructuraDe(modeloPlanta& m);

// ---------------------------------------------------------------------------------------------
// Filas

// Quita la fila r; las siguientes suben un puesto. Nada si r no es una fila.
void eliminarFila(matriz& m, int r);
void eliminarFila(vectorEntero& v, int r);
// Inserta en la fila r de una columna el valor dado; las filas r.. bajan un puesto. Nada si r es
// mayor que el número de filas.
void insertarFila(matriz& m, int r, double valor);
void insertarFila(vectorEntero& v, int r, int valor);
// Lo mismo para una fila (origen, destino, fracción) de una tabla de enlaces.
void insertarFilaEnlace(matriz& tabla, int r, double origen, double destino, double fraccion);

// ---------------------------------------------------------------------------------------------
// Consultas

// Línea (desde 0) de la zona de número `numeroZona` (desde 1); 0 si ninguna la contiene.
int lineaDeZonaPlanta(const matriz& nzonasLinea, int numeroZona);
// Zonas de las líneas 0..hastaLinea (0 si hastaLinea < 0).
int sumaZonas(const matriz& nzonasLinea, int hastaLinea);
// Parte de la salida de cada unidad que ninguna fila de la tabla envía a otra unidad.
matriz calcularFraccionSalida(const matriz& tablaEnlaces, int nUnidades);
// Enlaces que muestra la tabla de enlaces de la ventana.
int enlacesMostrados(const matriz& tablaEnlaces, int nLineas);
// Fila de `tablaEnlaces` del enlace mostrado k (desde 1).
inline int filaEnlaceMostrado(int nLineas, int k) {
    return nLineas + k;
}

// ---------------------------------------------------------------------------------------------
// Ediciones de estructura. Todas dejan `fraccionSalida` recalculada.

// Línea nueva sin zonas: recibe lo que el mezclador no reparte y lo lleva al decantador.
// Devuelve el nuevo número de líneas.
int anadirLinea(estructuraPlanta& p);

enum class resultadoEliminarLinea {
    eliminada,
    unicaLinea,
    unicaLineaUnaZona,
    todasLasZonas, // la línea tiene todas las zonas de la planta: quedaría sin ninguna
};
// Quita la línea L (desde 0) con todas sus zonas y su enlace; no quita la única línea ni la que
// tiene todas las zonas. Su parte del caudal pasa a las demás líneas con zonas en proporción a
// las suyas, de modo que el mezclador reparte lo mismo que antes (a partes iguales si no
// recibían nada); una línea sin zonas, que no trata el agua, no recibe más.
resultadoEliminarLinea eliminarLinea(estructuraPlanta& p, int L);

// Añade una zona al final de la línea a (desde 0), en serie: recibe lo que la unidad anterior
// de la línea mandaba al decantador y lo manda entero al decantador; la primera zona de una
// línea la alimenta el enlace de la línea. Devuelve su índice de unidad.
int anadirZona(estructuraPlanta& p, int a);

// Quita la zona de índice u (1..n-5) y renumera; no quita la última zona de la planta
// (devuelve false sin cambiar nada). La serie se reconecta: cada enlace A->zona (fracción f) y
// cada enlace zona->B (fracción g) dan un enlace A->B con f·g, que se suma a un A->B que ya
// hubiera o toma el puesto del último de los dos enlaces que sustituye; así "Añadir zona" y
// luego quitarla deja la tabla como estaba. Un A->A que resulte se quita repartiendo su parte
// entre los demás enlaces de A. El enlace de la línea a su primera zona pasa a la siguiente.
bool eliminarZona(estructuraPlanta& p, int u);

struct resultadoEliminarZona {
    int linea = -1;           // línea (desde 0) de la zona; -1 si u no es una zona
    bool lineaEntera = false; // era la única zona de su línea: se quita esa línea entera
    resultadoEliminarLinea resultadoLinea = resultadoEliminarLinea::eliminada;
};
// "Eliminar zona": quita la zona de índice u, o su línea entera si es su única zona (lo que
// `eliminarLinea` no permite con la única línea).
resultadoEliminarZona eliminarZonaOLinea(estructuraPlanta& p, int u);

// Enlace nuevo de la última zona al decantador con lo que esa zona no reparte. Devuelve false
// (sin cambiar nada) si la planta no tiene zonas.
bool anadirEnlace(estructuraPlanta& p);

// Quita el enlace mostrado k (desde 1).
void eliminarEnlace(estructuraPlanta& p, int k);

// Cambios de un enlace mostrado k (desde 1), con números de unidad desde 1.
void cambiarFraccionEnlace(estructuraPlanta& p, int k, double fraccion);
void cambiarDestinoEnlace(estructuraPlanta& p, int k, int destino);
// Fracción que toma un enlace al pasar a salir de la unidad de índice u: lo que u no reparte,
// o 0 si ya reparte toda su salida.
double fraccionLibre(const matriz& fraccionSalida, int u);
// Destino que toma un enlace cuyo nuevo origen coincide con su destino: la unidad siguiente, o
// el mezclador si el origen es el decantador.
int destinoTrasCambioOrigen(int origen, int nUnidades);
// Cambio de origen completo: origen, fracción libre del nuevo origen y destino distinto de él.
void cambiarOrigenEnlace(estructuraPlanta& p, int k, int origen);

// Numeración que la planta aceptada necesita y que las ediciones no mantienen: la primera zona
// de cada línea (números desde 1) y el tipo de cada unidad.
void reconstruirNumeracion(const matriz& nzonasLinea, int nUnidades, matriz& primeraZonaLinea,
                           vectorEntero& tipoUnidad);

// ---------------------------------------------------------------------------------------------
// Comprobaciones de la planta editada antes de aceptarla

enum class tipoErrorPlanta {
    ninguno,
    sinZonas,                 // ninguna línea tiene zonas: no hay nada que simular
    fraccionesExcedidas,      // una unidad reparte más de toda su salida
    enlaceDesdeDecantador,    // un enlace saca caudal del decantador (crearía agua)
    balanceSinSolucion,       // circuito de enlaces sin salida
    caudalNegativo,           // el balance da un caudal negativo
    efluenteNoPositivo,       // caudal de efluente 0 o negativo (sin otra causa que nombrar)
    influenteNulo,            // no entra agua: no hay efluente
    efluentePorSalidas,       // sale agua sin decantar y llega poca al decantador
    efluentePorPurga,         // la purga saca de la planta todo el influente o más
    recirculacionNula,        // recirculación externa activada sin caudal a cabecera
    purgaExcedeRecirculacion, // se purga todo el caudal a cabecera o más
};

// Agua que sale de la planta por una unidad sin pasar por el decantador.
struct salidaPlanta {
    int unidad = 0;    // índice de unidad: el mezclador o una zona
    double caudal = 0; // m3/s
};

struct errorPlanta {
    tipoErrorPlanta tipo = tipoErrorPlanta::ninguno;
    int unidad = -1;   // índice de la unidad afectada
    int enlace = -1;   // enlace mostrado (desde 1)
    double valor = 0;  // fracción excedida o caudal (m3/s); el caudal a cabecera si se purga
                       // de más
    double purga = 0;  // caudal purgado (m3/s) si se purga de más
    int nUnidades = 0; // para nombrar la unidad
    // Efluente no positivo: de dónde sale el agua que no llega al efluente (caudales en m3/s).
    std::vector<salidaPlanta> salidas;
    double influente = 0;
    double llegaDecantador = 0;
    double qrec = 0;
    bool recPrinc = false;
    bool hay() const { return tipo != tipoErrorPlanta::ninguno; }
};

// Planta sin zonas; después, reparto de la salida de cada unidad: excesos y enlaces del
// decantador. Lo que el mezclador o una zona no reparte sale de la planta en esa unidad (un
// bypass o un vertido lateral): el esquema lo dibuja como efluente y el balance lo cuenta
// como salida.
errorPlanta comprobarRepartoPlanta(const matriz& tablaEnlaces, int nUnidades, int nLineas);
// Balance ya resuelto: solución única, ningún caudal negativo y efluente positivo.
errorPlanta comprobarBalancePlanta(const matriz& matrizCaudales, const matriz& terminoCaudales,
                                   const matriz& caudales, double caudalEfluente);
// Lo que el mezclador y cada zona no reparten sale de la planta allí: su caudal con el balance
// ya resuelto, en orden de unidad. Sólo las unidades que dejan salir algo.
std::vector<salidaPlanta> salidasSinDecantar(const matriz& tablaEnlaces, const matriz& caudales,
                                             int nUnidades);
// Línea sin zonas a la que el mezclador manda agua: la lleva sin tratar al decantador.
struct lineaSinTratar {
    int linea = 0;     // desde 0
    double caudal = 0; // m3/s
};
// Las líneas sin zonas que reciben agua, con su caudal, con el balance ya resuelto; no las que
// reciben menos de `caudalVisibleDia`.
std::vector<lineaSinTratar> lineasSinTratar(const matriz& nzonasLinea, const matriz& tablaEnlaces,
                                            const matriz& caudales, int nUnidades);
// Caudal (m3/día) por debajo del cual una zona no recibe agua: el esquema lo escribe como 0.000.
constexpr double caudalVisibleDia = 0.0005;
// Zonas (índices de unidad) a las que no llega agua aunque el mezclador reciba; una zona así no
// trata nada. Vacío si no entra agua en la planta.
std::vector<int> zonasSinCaudal(const matriz& caudales, int nUnidades);
// Unidades que una lista de salidas de la barra de estado nombra una a una; las demás se cuentan
// juntas, para que el texto quepa.
constexpr size_t salidasNombradas = 2;
// "la zona 3 (224.950 m3/día) y el mezclador (10.000 m3/día)": cada unidad con su caudal,
// escrito por `caudal` a partir de m3/día. Con más de `nombradas` unidades, nombra las
// `nombradas` - 1 primeras y cuenta las demás juntas.
std::string textoSalidas(const std::vector<salidaPlanta>& salidas, int nUnidades,
                         const std::function<std::string(double)>& caudal,
                         size_t nombradas = salidasNombradas);
// Un efluente no positivo tiene una causa que el usuario puede corregir: no entra influente,
// sale agua sin decantar antes del decantador o la purga se lleva todo el influente. Cambia el
// tipo del error por el de esa causa y guarda los caudales que la muestran.
void explicarEfluente(errorPlanta& e, const matriz& tablaEnlaces, const matriz& caudales,
                      double caudalInfluente, bool recPrinc, double qrec);
// La causa de un efluente no positivo ya explicado, en minúscula, como sigue a los dos puntos
// del mensaje, y con su remedio si lo tiene.
std::string causaEfluente(const errorPlanta& e);
// Con la recirculación externa activada, `qrec` es toda la extracción por el fondo del
// decantador y la purga `qpurg` sale de ella. Purgarla entera o más deja la recirculación
// en 0 o negativa: el decantador puntual concentra entonces el fango sin límite (sequedades
// de más del 100 %) o resta sólidos que no tiene (concentraciones negativas).
bool purgaExcedeExtraccion(bool recPrinc, double qrec, double qpurg);
// Decantador con la recirculación externa activada: sus factores de concentración dividen por
// `qrec`, que debe ser mayor que 0 y mayor que la purga.
errorPlanta comprobarRecirculacionPlanta(bool recPrinc, double qrec, double qpurg, int nUnidades);
// Consigna de oxígeno o kLa admisibles: ninguno de los dos puede ser negativo (0 es una zona
// sin airear).
inline bool aireacionAdmitida(double valor) {
    return valor >= 0;
}
// Primera zona (índice de unidad) con un valor de aireación no admitido; -1 si no hay.
int zonaAireacionNoAdmitida(const matriz& csg, int nUnidades);
// Texto en castellano (UTF-8) para la barra de estado.
std::string textoErrorPlanta(const errorPlanta& e);
