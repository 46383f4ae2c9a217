// Ediciones de estructura de la planta y comprobaciones de la planta editada.
#include "operacionesPlanta.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

// Bundles pointers to the model's own members, so every edit made through the returned structure
// changes m directly.
estructuraPlanta estructuraDe(modeloPlanta& m) {
    estructuraPlanta p;
    p.nLineas = &m.nLineas;
    p.nzonasLinea = &m.nzonasLinea;
    p.fclinea = &m.fclinea;
    p.nUnidades = &m.nUnidades;
    p.vol = &m.vol;
    p.csg = &m.csg;
    p.tipoCsg = &m.tipoCsg;
    p.tablaEnlaces = &m.tablaEnlaces;
    p.fraccionSalida = &m.fraccionSalida;
    p.fraccCaudalFangos = &m.fraccCaudalFangos;
    p.factorParticulados = &m.factorParticulados;
    p.rendFangos = &m.rendFangos;
    // With an empty history the pointer stays null, and paraCadaVectorUnidad then skips that
    // vector instead of resizing it.
    p.sequedadInicial = m.historiaSequedad.empty() ? nullptr : &m.historiaSequedad.front();
    return p;
}

// ---------------------------------------------------------------------------------------------
// Filas

namespace {

// Moves the rows below r up one place and then drops the last row. Example: 4 rows and r = 1 gives
// bajo = 2, so rows 2..3 are copied onto 1..2 and the matrix shrinks to 3 rows. When r is out of
// range, nothing changes.
template <class M> void quitarFila(M& m, int r) {
    const int filas = static_cast<int>(m.rows());
    if (r < 0 || r >= filas)
        return;
    const int bajo = filas - r - 1;
    if (bajo > 0)
        m.middleRows(r, bajo) = m.middleRows(r + 1, bajo).eval();
    m.conservativeResize(filas - 1, m.cols());
}

// r may equal the row count, which appends at the end. The matrix grows by one row, rows r.. move
// down one place (read from an evaluated copy because the blocks overlap), and row r is filled
// from valores.
template <class M, class V> void ponerFila(M& m, int r, const V* valores) {
    const int filas = static_cast<int>(m.rows());
    if (r < 0 || r > filas)
        return;
    // A matrix with no columns is given one, so a single value can still be stored. valores must
    // hold `columnas` entries.
    const int columnas = m.cols() > 0 ? static_cast<int>(m.cols()) : 1;
    m.conservativeResize(filas + 1, columnas);
    const int bajo = filas - r;
    if (bajo > 0)
        m.middleRows(r + 1, bajo) = m.middleRows(r, bajo).eval();
    for (int c = 0; c < columnas; ++c)
        m(r, c) = valores[c];
}

} // namespace

void eliminarFila(matriz& m, int r) {
    quitarFila(m, r);
}

void eliminarFila(vectorEntero& v, int r) {
    quitarFila(v, r);
}

// Passes the address of a single value, so m is expected to have at most one column.
void insertarFila(matriz& m, int r, double valor) {
    ponerFila(m, r, &valor);
}

// Shifts the rows one by one from the end towards r, so each value is read before it is
// overwritten. Example: {5,6,7} with r = 1 and value 9 gives {5,9,6,7}.
void insertarFila(vectorEntero& v, int r, int valor) {
    const int filas = static_cast<int>(v.rows());
    if (r < 0 || r > filas)
        return;
    v.conservativeResize(filas + 1);
    for (int i = filas; i > r; --i)
        v(i) = v(i - 1);
    v(r) = valor;
}

// An empty table with a different column count is reshaped to three columns first, so ponerFila
// writes all three values. A non-empty table keeps its shape.
void insertarFilaEnlace(matriz& tabla, int r, double origen, double destino, double fraccion) {
    const double fila[3] = {origen, destino, fraccion};
    if (tabla.cols() != 3 && tabla.rows() == 0)
        tabla.resize(0, 3);
    ponerFila(tabla, r, fila);
}

// ---------------------------------------------------------------------------------------------
// Consultas

int lineaDeZonaPlanta(const matriz& nzonasLinea, int numeroZona) {
    int suma = 0;
    for (int i = 0; i < nzonasLinea.rows(); ++i) {
        suma += static_cast<int>(nzonasLinea(i, 0));
        if (suma > numeroZona - 1)
            return i;
    }
    return 0;
}

// Each unit starts with its whole output free. Each row from 1 on subtracts its fraction from its
// origin (numbered from 1, hence the -1), and row 0, the influent, is skipped. Example: mixer
// links of 0.6 and 0.4 leave the mixer at 0. A negative result means the unit gives away more than
// its output. Origins outside 1..nUnidades are ignored.
matriz calcularFraccionSalida(const matriz& tablaEnlaces, int nUnidades) {
    matriz fraccion = matriz::Ones(nUnidades, 1);
    for (int r = 1; r < tablaEnlaces.rows(); ++r) {
        const int u = static_cast<int>(tablaEnlaces(r, 0)) - 1;
        if (u >= 0 && u < nUnidades)
            fraccion(u, 0) -= tablaEnlaces(r, 2);
    }
    return fraccion;
}

int enlacesMostrados(const matriz& tablaEnlaces, int nLineas) {
    // Example: 10 rows and 2 lines give 10 - 1 (influent) - 2 (line links) - 3 (sludge line) = 4
    // displayed links.
    return static_cast<int>(tablaEnlaces.rows()) - 1 - nLineas - nEnlacesFijos;
}

int sumaZonas(const matriz& nzonasLinea, int hastaLinea) {
    // The loop also stops at the last row, so a hastaLinea beyond the table counts every line.
    int suma = 0;
    for (int i = 0; i <= hastaLinea && i < nzonasLinea.rows(); ++i)
        suma += static_cast<int>(nzonasLinea(i, 0));
    return suma;
}

namespace {

// Every structural edit ends here, so fraccionSalida always matches the table just left behind.
void actualizarFraccionSalida(estructuraPlanta& p) {
    *p.fraccionSalida = calcularFraccionSalida(*p.tablaEnlaces, *p.nUnidades);
}

// Cada vector por unidad, con el valor que toma una unidad nueva.
template <class F> void paraCadaVectorUnidad(estructuraPlanta& p, F accion) {
    // vol comes first, and the callers read nUnidades back from its row count. tipoCsg holds
    // integers and is not in this list, so each caller inserts or removes its row separately.
    accion(*p.vol, volumenZonaNueva);
    accion(*p.csg, 0.0);
    accion(*p.fraccionSalida, 0.0);
    accion(*p.fraccCaudalFangos, 0.0);
    accion(*p.factorParticulados, 0.0);
    accion(*p.rendFangos, 0.0);
    if (p.sequedadInicial)
        accion(*p.sequedadInicial, 0.0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Líneas

int anadirLinea(estructuraPlanta& p) {
    // The new line receives what the mixer (row 0) does not hand out yet, clamped to 0 if the
    // mixer already gives away more than its output.
    const int n = *p.nUnidades;
    const double libre = calcularFraccionSalida(*p.tablaEnlaces, n)(0, 0);
    const double fraccion = libre < 0 ? 0 : libre;
    insertarFila(*p.nzonasLinea, static_cast<int>(p.nzonasLinea->rows()), 0.0);
    *p.nLineas = static_cast<int>(p.nzonasLinea->rows());
    insertarFila(*p.fclinea, static_cast<int>(p.fclinea->rows()), fraccion);
    // The row index is the updated nLineas: the earlier line links occupy rows 1..nLineas-1, so
    // the new one lands right after them. Example: going from 2 to 3 lines puts it in row 3. It
    // runs from the mixer (1) to the settler (n-3, numbered from 1).
    insertarFilaEnlace(*p.tablaEnlaces, *p.nLineas, 1, n - 3, fraccion);
    actualizarFraccionSalida(p);
    return *p.nLineas;
}

namespace {

int zonasPlanta(const matriz& nzonasLinea) {
    return sumaZonas(nzonasLinea, static_cast<int>(nzonasLinea.rows()) - 1);
}

// La parte `quitada` del caudal de una línea que se va pasa a las `restantes` que tienen zonas,
// en proporción a las suyas: el mezclador sigue repartiendo lo mismo, y unas fracciones que
// sumaban 1 siguen sumando 1. Si esas líneas no recibían nada, se reparte entre ellas a partes
// iguales. Una línea sin zonas lleva su parte directamente al decantador, sin tratar: conserva
// la suya y no recibe más.
void repartirParteDeLinea(matriz& restantes, const matriz& zonasRestantes, double quitada) {
    // Example: remaining {0.3, 0.2}, both with zones, and quitada 0.5 give suma 0.5 and a factor
    // of 2, so the result is {0.6, 0.4}. With suma at or below epsilonFracciones, each of the
    // lines with zones gets (suma + quitada) / count. Nothing changes when quitada is exactly 0.
    const int N = static_cast<int>(restantes.rows());
    if (N == 0 || quitada == 0)
        return;
    std::vector<int> conZonas;
    for (int k = 0; k < N; ++k)
        if (zonasRestantes(k, 0) > 0)
            conZonas.push_back(k);
    // Ninguna edición deja la planta sin zonas; si llegara así, todas las líneas cuentan.
    if (conZonas.empty())
        for (int k = 0; k < N; ++k)
            conZonas.push_back(k);
    double suma = 0;
    for (int k : conZonas)
        suma += restantes(k, 0);
    for (int k : conZonas)
        restantes(k, 0) = suma > epsilonFracciones
                              ? restantes(k, 0) * ((suma + quitada) / suma)
                              : (suma + quitada) / static_cast<double>(conZonas.size());
}

} // namespace

// An out-of-range L is also reported as unicaLinea. With a single line, the result only tells
// whether it has more than one zone.
resultadoEliminarLinea eliminarLinea(estructuraPlanta& p, int L) {
    matriz& nz = *p.nzonasLinea;
    if (L < 0 || L >= nz.rows())
        return resultadoEliminarLinea::unicaLinea;
    if (nz.rows() <= 1)
        return nz(L, 0) > 1 ? resultadoEliminarLinea::unicaLinea
                            : resultadoEliminarLinea::unicaLineaUnaZona;
    const int zonas = static_cast<int>(nz(L, 0));
    if (zonas > 0 && zonas == zonasPlanta(nz))
        return resultadoEliminarLinea::todasLasZonas;
    // sumaZonas(nz, L) is the number of the line's current last zone, and it drops by one after
    // each removal, so the zones go from last to first. Example: {2,3} and L = 1 remove units 5, 4
    // and 3. The zones must go while the line's row and link are still in place, because
    // eliminarZona looks up the line in nz and keeps its link row.
    for (int k = 0; k < zonas; ++k)
        eliminarZona(p, sumaZonas(nz, L));
    // The line's share is read before its row is removed.
    const double parte = (*p.fclinea)(L, 0);
    eliminarFila(nz, L);
    *p.nLineas = static_cast<int>(nz.rows());
    eliminarFila(*p.fclinea, L);
    // Row L + 1 is this line's link from the mixer.
    eliminarFila(*p.tablaEnlaces, L + 1);
    repartirParteDeLinea(*p.fclinea, nz, parte);
    // Table rows 1..nLineas carry the same fractions as fclinea rows 0..nLineas-1, so the
    // redistributed shares are copied back.
    for (int k = 1; k <= *p.nLineas; ++k)
        (*p.tablaEnlaces)(k, 2) = (*p.fclinea)(k - 1, 0);
    actualizarFraccionSalida(p);
    return resultadoEliminarLinea::eliminada;
}

// ---------------------------------------------------------------------------------------------
// Zonas

int anadirZona(estructuraPlanta& p, int a) {
    // Returns -1 for a line that does not exist, with nothing changed.
    matriz& nz = *p.nzonasLinea;
    if (a < 0 || a >= nz.rows())
        return -1;
    nz(a, 0) += 1;
    const bool lineaVacia = static_cast<int>(nz(a, 0)) == 1;
    // La zona nueva ocupa el último puesto de su línea; e es también el número (desde 1) de la
    // unidad que la precede: la última zona anterior o, si no hay ninguna, el mezclador.
    const int e = sumaZonas(nz, a);
    // The new zone is inserted at index e of every per-unit vector, with the defaults from
    // paraCadaVectorUnidad. Example: {2,3} and a = 0 become {3,3}, so e = 3: the new zone is unit
    // index 3 and number 4 (g), and unit 3, the old last zone, precedes it.
    paraCadaVectorUnidad(p, [e](auto& v, double valor) { insertarFila(v, e, valor); });
    insertarFila(*p.tipoCsg, e, 0);
    *p.nUnidades = static_cast<int>(p.vol->rows());
    const int n = *p.nUnidades;
    // The settler is numbered n-3 (from 1) after the insertion and n-4 before it. g is the new
    // zone's number from 1.
    const int decantadorAntes = n - 4, decantador = n - 3, g = e + 1;

    matriz& t = *p.tablaEnlaces;
    const int nL = *p.nLineas;
    bool enSerie = false;
    // Each branch advances i itself: rows that are rewritten and inserted are skipped so they are
    // not renumbered twice.
    for (int i = 1; i < t.rows();) {
        const int o = static_cast<int>(t(i, 0));
        const int d = static_cast<int>(t(i, 1));
        // En una línea que ya tenía zonas, lo que su última zona mandaba al decantador pasa a
        // la zona nueva, que lo lleva entero al decantador: así ninguna parte de su salida se
        // queda sin repartir y sale de la planta sin que nadie lo haya pedido. Una línea vacía
        // no sigue a la unidad anterior, que conserva su enlace; los enlaces de línea nunca se
        // toman por el de la unidad anterior.
        if (!lineaVacia && i > nL && o == e && d == decantadorAntes) {
            // Un segundo enlace de la unidad anterior al decantador también va a la zona nueva.
            if (enSerie) {
                // The origin e is not above e, so only the destination changes.
                t(i, 1) = g;
                ++i;
                continue;
            }
            const double f = t(i, 2);
            t(i, 0) = g;
            t(i, 1) = decantador;
            t(i, 2) = 1;
            // Delante de la fila anterior, pero nunca entre los enlaces de línea.
            const int fila = i - 1 > nL ? i - 1 : i;
            // Inserting at i-1 pushes that row to i and the rewritten row to i+1; inserting at i
            // puts the rewritten row at i+1. Either way i += 2 lands on the first unprocessed row.
            insertarFilaEnlace(t, fila, e, g, f);
            enSerie = true;
            i += 2;
            continue;
        }
        // Units after the insertion point move up one number; this includes the settler and the
        // sludge units in the fixed rows.
        if (o > e)
            t(i, 0) = o + 1;
        if (d > e)
            t(i, 1) = d + 1;
        ++i;
    }
    // The empty line's link, already renumbered to the new settler by the loop, now feeds the new
    // zone instead.
    if (lineaVacia)
        t(a + 1, 1) = g;
    // Sin enlace al decantador que heredar, la zona manda igualmente toda su salida al
    // decantador.
    if (!enSerie)
        insertarFilaEnlace(t, static_cast<int>(t.rows()) - nEnlacesFijos, g, decantador, 1);
    // Returns e, the new zone's unit index from 0, which also equals the number of units before
    // it.
    actualizarFraccionSalida(p);
    return e;
}

namespace {

// Enlace que sustituye a un enlace hacia la zona quitada y a otro desde ella.
struct puenteZona {
    int puesto;  // fila de la tabla, antes de quitar nada, cuyo lugar toma
    int origen;  // números de unidad desde 1, antes de renumerar
    int destino; //
    // Product of the entering and leaving fractions it replaces.
    double fraccion;
};

// Enlaces que reconectan la serie al quitar la zona de número f: cada fila que entra en ella
// por cada fila que sale, salvo el enlace de la línea (fila b). Los que van a una unidad que
// ya recibía un enlace del mismo origen se suman a él; los que vuelven a su origen se
// acumulan en `bucles` (origen, fracción).
std::vector<puenteZona> puentesZona(matriz& t, int f, int b, std::map<int, double>& bucles) {
    // Self-links are skipped, so a self-link of f is simply dropped later with the other rows that
    // touch f. Row b is skipped so the line link is kept rather than bridged.
    std::vector<int> entradas, salidas;
    for (int i = 1; i < t.rows(); ++i) {
        const int o = static_cast<int>(t(i, 0)), d = static_cast<int>(t(i, 1));
        if (i == b || o == d)
            continue;
        if (d == f)
            entradas.push_back(i);
        else if (o == f)
            salidas.push_back(i);
    }
    std::vector<puenteZona> puentes;
    for (int e : entradas)
        for (int s : salidas) {
            const int A = static_cast<int>(t(e, 0)), B = static_cast<int>(t(s, 1));
            // Example: A->f at 0.5 and f->B at 0.8 give A->B at 0.4.
            const double fraccion = t(e, 2) * t(s, 2);
            if (A == B) {
                bucles[A] += fraccion;
                continue;
            }
            int existente = -1;
            for (int i = 1; i < t.rows() && existente < 0; ++i)
                if (static_cast<int>(t(i, 0)) == A && static_cast<int>(t(i, 1)) == B)
                    existente = i;
            if (existente >= 0)
                t(existente, 2) += fraccion;
            else
                puentes.push_back({std::max(e, s), A, B, fraccion});
        }
    return puentes;
}

// El agua que una unidad se mandaría a sí misma vuelve a salir por sus otros enlaces: cada uno
// se lleva su parte de lo que no vuelve (una serie geométrica).
void quitarBucle(matriz& t, int origen, double fraccion) {
    // A loop fraction of 1 or more (or NaN) is left alone, since dividing by 1 - fraccion would be
    // by zero or a negative number.
    if (!(fraccion < 1))
        return;
    for (int i = 1; i < t.rows(); ++i)
        if (static_cast<int>(t(i, 0)) == origen)
            t(i, 2) /= 1 - fraccion;
}

} // namespace

bool eliminarZona(estructuraPlanta& p, int u) {
    matriz& nz = *p.nzonasLinea;
    const int n = *p.nUnidades;
    // Units are the mixer, n-5 zones, the settler and three sludge units. A plant with one zone or
    // none is refused.
    if (u < 1 || u > n - 5 || n - 5 <= 1)
        return false;
    // u is the zone's index from 0 and f its number from 1. Because the mixer is unit 0, u is also
    // the zone's number when counting zones, as lineaDeZonaPlanta expects.
    const int f = u + 1;
    const int linea = lineaDeZonaPlanta(nz, u);
    // El enlace de la línea se queda: tras renumerar, su destino f es la zona siguiente.
    const int b = linea + 1;
    matriz& t = *p.tablaEnlaces;
    std::map<int, double> bucles;
    // The bridges are collected against the old row positions and numbering before the table is
    // rebuilt.
    const std::vector<puenteZona> puentes = puentesZona(t, f, b, bucles);
    matriz nueva(0, 3);
    // Units after f move down one number. f itself keeps its number, so links to it, such as the
    // line link, now reach the following zone.
    auto renumerar = [f](int x) { return x > f ? x - 1 : x; };
    for (int i = 0; i < t.rows(); ++i) {
        // A bridge enters just ahead of the old row it replaces, and that row itself is dropped
        // below.
        for (const puenteZona& q : puentes)
            if (q.puesto == i)
                insertarFilaEnlace(nueva, static_cast<int>(nueva.rows()), renumerar(q.origen),
                                   renumerar(q.destino), q.fraccion);
        const int o = static_cast<int>(t(i, 0)), d = static_cast<int>(t(i, 1));
        if (i != b && (o == f || d == f))
            continue;
        insertarFilaEnlace(nueva, static_cast<int>(nueva.rows()), renumerar(o), renumerar(d),
                           t(i, 2));
    }
    // Loops are removed from the rebuilt table, so their origins need the new numbering.
    for (const auto& [origen, fraccion] : bucles)
        quitarBucle(nueva, renumerar(origen), fraccion);
    t = nueva;
    nz(linea, 0) -= 1;
    paraCadaVectorUnidad(p, [u](auto& v, double) { eliminarFila(v, u); });
    eliminarFila(*p.tipoCsg, u);
    *p.nUnidades = static_cast<int>(p.vol->rows());
    actualizarFraccionSalida(p);
    return true;
}

// r keeps linea = -1 when u is not a zone index, and nothing is changed then.
resultadoEliminarZona eliminarZonaOLinea(estructuraPlanta& p, int u) {
    resultadoEliminarZona r;
    const matriz& nz = *p.nzonasLinea;
    if (u < 1 || u > *p.nUnidades - 5)
        return r;
    r.linea = lineaDeZonaPlanta(nz, u);
    if (static_cast<int>(nz(r.linea, 0)) == 1) {
        // Su única zona: se va la línea de la zona, no la que esté seleccionada.
        r.lineaEntera = true;
        r.resultadoLinea = eliminarLinea(p, r.linea);
        return r;
    }
    // Here the line has at least two zones, so the plant does too and eliminarZona does not
    // refuse.
    eliminarZona(p, u);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Enlaces

bool anadirEnlace(estructuraPlanta& p) {
    const int n = *p.nUnidades;
    if (n - 5 < 1)
        return false;
    // Unit index n-5 is the last zone; the new link carries its free part, or 0 if that part is
    // within epsilonFracciones of nothing.
    const double libre = calcularFraccionSalida(*p.tablaEnlaces, n)(n - 5, 0);
    // Inserted just before the three sludge rows, so it becomes the last displayed link. Origin
    // n-4 and destination n-3 are the last zone and the settler, numbered from 1.
    insertarFilaEnlace(*p.tablaEnlaces, static_cast<int>(p.tablaEnlaces->rows()) - nEnlacesFijos,
                       n - 4, n - 3, libre > epsilonFracciones ? libre : 0);
    actualizarFraccionSalida(p);
    return true;
}

void eliminarEnlace(estructuraPlanta& p, int k) {
    // k outside 1..enlacesMostrados is ignored.
    if (k < 1 || k > enlacesMostrados(*p.tablaEnlaces, *p.nLineas))
        return;
    eliminarFila(*p.tablaEnlaces, filaEnlaceMostrado(*p.nLineas, k));
    actualizarFraccionSalida(p);
}

void cambiarFraccionEnlace(estructuraPlanta& p, int k, double fraccion) {
    if (k < 1 || k > enlacesMostrados(*p.tablaEnlaces, *p.nLineas))
        return;
    (*p.tablaEnlaces)(filaEnlaceMostrado(*p.nLineas, k), 2) = fraccion;
    actualizarFraccionSalida(p);
}

void cambiarDestinoEnlace(estructuraPlanta& p, int k, int destino) {
    if (k < 1 || k > enlacesMostrados(*p.tablaEnlaces, *p.nLineas))
        return;
    (*p.tablaEnlaces)(filaEnlaceMostrado(*p.nLineas, k), 1) = destino;
    actualizarFraccionSalida(p);
}

double fraccionLibre(const matriz& fraccionSalida, int u) {
    if (u < 0 || u >= fraccionSalida.rows())
        return 0;
    // The result is x when x is positive and 0 otherwise.
    const double x = fraccionSalida(u, 0);
    return x + epsilonFracciones >= 0 && x > 0 ? x : 0;
}

int destinoTrasCambioOrigen(int origen, int nUnidades) {
    // Example: with n = 8 (zones 2..4, settler 5, numbered from 1), origin 4 gives 5, while origin
    // 5 or higher gives the mixer, 1.
    return origen < nUnidades - 3 ? origen + 1 : 1;
}

void cambiarOrigenEnlace(estructuraPlanta& p, int k, int origen) {
    if (k < 1 || k > enlacesMostrados(*p.tablaEnlaces, *p.nLineas))
        return;
    const int r = filaEnlaceMostrado(*p.nLineas, k);
    matriz& t = *p.tablaEnlaces;
    // Elegir el mismo origen no cambia nada, como en la lista desplegable.
    if (static_cast<int>(t(r, 0)) != origen) {
        // The free part is computed with this row still counted under its old origin, so the new
        // origin's free part does not include it. The old fraction is discarded, even if the
        // result is 0.
        const double x = fraccionLibre(calcularFraccionSalida(t, *p.nUnidades), origen - 1);
        t(r, 0) = origen;
        t(r, 2) = x;
        // Keeps the link from pointing at its own origin.
        if (static_cast<int>(t(r, 1)) == origen)
            t(r, 1) = destinoTrasCambioOrigen(origen, *p.nUnidades);
    }
    actualizarFraccionSalida(p);
}

void reconstruirNumeracion(const matriz& nzonasLinea, int n, matriz& primeraZonaLinea,
                           vectorEntero& tipoUnidad) {
    const int L = static_cast<int>(nzonasLinea.rows());
    primeraZonaLinea = matriz::Zero(L, 1);
    for (int i = 0; i < L; ++i)
        primeraZonaLinea(i, 0) = i == 0 ? 2 : primeraZonaLinea(i - 1, 0) + nzonasLinea(i - 1, 0);
    // Every unit is a zone unless set below. With fewer than 4 units, no unit is given a special
    // type.
    tipoUnidad = vectorEntero::Constant(n, unidadZona);
    if (n >= 4) {
        const unidadesFinales f = unidadesDe(n);
        tipoUnidad(0) = unidadMezclador;
        tipoUnidad(f.decantador) = unidadDecantador;
        tipoUnidad(f.clarificado) = tipoUnidad(f.espesado) = tipoUnidad(f.deshidratador) =
            unidadFangos;
    }
}

// ---------------------------------------------------------------------------------------------
// Comprobaciones

errorPlanta comprobarRepartoPlanta(const matriz& tablaEnlaces, int n, int nLineas) {
    errorPlanta e;
    e.nUnidades = n;
    // The error reports the first problem found, in this order: no zones, over-distribution, then
    // a link leaving the settler.
    if (n <= unidadesFijas) {
        e.tipo = tipoErrorPlanta::sinZonas;
        return e;
    }
    const matriz fraccion = calcularFraccionSalida(tablaEnlaces, n);
    for (int u = 0; u < n; ++u)
        if (fraccion(u, 0) + epsilonFracciones < 0) {
            e.tipo = tipoErrorPlanta::fraccionesExcedidas;
            e.unidad = u;
            e.valor = fraccion(u, 0);
            return e;
        }
    // Only the displayed links are checked, so the fixed sludge-line rows at the end are never
    // flagged.
    const int mostrados = enlacesMostrados(tablaEnlaces, nLineas);
    for (int k = 1; k <= mostrados; ++k) {
        const int r = filaEnlaceMostrado(nLineas, k);
        const int decantador = unidadesDe(n).decantador;
        // Table origins count from 1, hence decantador + 1. A link with fraction 0 is allowed.
        if (static_cast<int>(tablaEnlaces(r, 0)) == decantador + 1 && tablaEnlaces(r, 2) > 0) {
            e.tipo = tipoErrorPlanta::enlaceDesdeDecantador;
            e.enlace = k;
            e.unidad = decantador;
            return e;
        }
    }
    return e;
}

errorPlanta comprobarBalancePlanta(const matriz& matrizCaudales, const matriz& terminoCaudales,
                                   const matriz& caudales, double caudalEfluente) {
    errorPlanta e;
    const int n = static_cast<int>(caudales.rows());
    e.nUnidades = n;
    // The reciprocal condition estimate from a partial-pivot LU rejects singular or near-singular
    // systems, and the negated comparison also rejects a NaN estimate.
    if (!caudales.allFinite() || !std::isfinite(caudalEfluente) ||
        !(matrizCaudales.partialPivLu().rcond() > condicionMinimaBalance)) {
        e.tipo = tipoErrorPlanta::balanceSinSolucion;
        return e;
    }
    // Los errores de redondeo de la solución son relativos a los caudales que entran.
    const double escala = terminoCaudales.size() > 0 ? terminoCaudales.cwiseAbs().maxCoeff() : 0;
    // Example: doubling the largest entry of terminoCaudales doubles the tolerance. An empty term
    // vector gives a tolerance of 0.
    const double tolerancia = toleranciaCaudalEdicion * escala;
    for (int u = 0; u < n; ++u)
        if (caudales(u, 0) < -tolerancia) {
            e.tipo = tipoErrorPlanta::caudalNegativo;
            e.unidad = u;
            e.valor = caudales(u, 0);
            return e;
        }
    // Only the general type is set here; explicarEfluente can then replace it with a specific
    // cause.
    if (caudalEfluente <= tolerancia) {
        e.tipo = tipoErrorPlanta::efluenteNoPositivo;
        e.valor = caudalEfluente;
    }
    return e;
}

namespace {

// formato must consume exactly one double; longer output is cut to fit the 64-character buffer.
std::string numero(double x, const char* formato) {
    char texto[64];
    std::snprintf(texto, sizeof texto, formato, x);
    return texto;
}

} // namespace

std::vector<salidaPlanta> salidasSinDecantar(const matriz& tablaEnlaces, const matriz& caudales,
                                             int n) {
    std::vector<salidaPlanta> salidas;
    if (n < unidadesFijas || caudales.rows() != n)
        return salidas;
    const matriz fraccion = calcularFraccionSalida(tablaEnlaces, n);
    // Only the mixer and the zones, the units before the settler, are looked at. Example: a zone
    // with flow 0.02 m3/s and a free part of 0.25 lets 0.005 m3/s out.
    for (int u = 0; u < unidadesDe(n).decantador; ++u) {
        const double caudal = fraccion(u, 0) * caudales(u, 0);
        if (fraccion(u, 0) > epsilonFracciones && caudal > 0)
            salidas.push_back({u, caudal});
    }
    return salidas;
}

std::vector<lineaSinTratar> lineasSinTratar(const matriz& nzonasLinea, const matriz& tablaEnlaces,
                                            const matriz& caudales, int n) {
    std::vector<lineaSinTratar> lineas;
    const int nLineas = static_cast<int>(nzonasLinea.rows());
    if (n < unidadesFijas || caudales.rows() != n || tablaEnlaces.rows() <= nLineas ||
        tablaEnlaces.cols() < 3)
        return lineas;
    for (int k = 0; k < nLineas; ++k) {
        // La fila k + 1 es el enlace del mezclador a la línea k.
        const double fraccion = tablaEnlaces(k + 1, 2);
        // A line's flow is its share of whatever reaches the mixer, unit 0.
        const double caudal = fraccion * caudales(0, 0);
        // Un caudal que el esquema escribe 0.000 no se nombra, como en una zona sin caudal.
        if (nzonasLinea(k, 0) < 1 && fraccion > epsilonFracciones &&
            caudal * segundosDia >= caudalVisibleDia)
            lineas.push_back({k, caudal});
    }
    return lineas;
}

std::vector<int> zonasSinCaudal(const matriz& caudales, int n) {
    std::vector<int> zonas;
    // When the mixer receives nothing, every zone would be empty, so none are listed.
    if (n < unidadesFijas || caudales.rows() != n || !(caudales(0, 0) > 0))
        return zonas;
    for (int u = 1; u < unidadesDe(n).decantador; ++u)
        if (!(caudales(u, 0) * segundosDia >= caudalVisibleDia))
            zonas.push_back(u);
    return zonas;
}

void explicarEfluente(errorPlanta& e, const matriz& tablaEnlaces, const matriz& caudales,
                      double caudalInfluente, bool recPrinc, double qrec) {
    // Only a bare efluenteNoPositivo is explained, so a second call does nothing.
    if (e.tipo != tipoErrorPlanta::efluenteNoPositivo)
        return;
    const int n = static_cast<int>(caudales.rows());
    e.nUnidades = n;
    e.influente = caudalInfluente;
    e.recPrinc = recPrinc;
    e.qrec = qrec;
    e.salidas = salidasSinDecantar(tablaEnlaces, caudales, n);
    e.llegaDecantador = n >= unidadesFijas ? caudales(unidadesDe(n).decantador, 0) : 0;
    // Causes are chosen in priority order: no influent, then outlets that skip the settler, then
    // purge with recirculation. If none applies, the type stays efluenteNoPositivo and e.valor
    // keeps the effluent flow.
    if (!(caudalInfluente > 0))
        e.tipo = tipoErrorPlanta::influenteNulo;
    else if (!e.salidas.empty())
        e.tipo = tipoErrorPlanta::efluentePorSalidas;
    else if (recPrinc)
        e.tipo = tipoErrorPlanta::efluentePorPurga;
}

std::string causaEfluente(const errorPlanta& e) {
    // Converts m3/s to m3/day with three decimals.
    auto caudal = [](double x) { return numero(x * segundosDia, "%.3f"); };
    switch (e.tipo) {
    case tipoErrorPlanta::influenteNulo:
        return "no entra agua en la planta y no hay efluente. Indique un caudal mayor que 0 en la "
               "ventana \"Influente\".";
    case tipoErrorPlanta::efluentePorSalidas: {
        std::string texto =
            "sale agua sin decantar por " +
            textoSalidas(e.salidas, e.nUnidades, [](double x) { return numero(x, "%.3f"); });
        if (!(e.llegaDecantador > 0))
            return texto + "; no llega agua al decantador.";
        if (e.recPrinc)
            return texto + "; al decantador llegan " + caudal(e.llegaDecantador) +
                   " m3/día, no más que el caudal a cabecera (" + caudal(e.qrec) + " m3/día).";
        return texto + ".";
    }
    case tipoErrorPlanta::efluentePorPurga:
        // e.valor is the effluent, which is 0 or negative here. Example: an influent of 1.0 and an
        // effluent of -0.2 give 1.2 taken out by the purge.
        return "la purga saca de la planta " + caudal(e.influente - e.valor) +
               " m3/día y el influente sólo aporta " + caudal(e.influente) +
               " m3/día. Reduzca el caudal purgado.";
    // Reached for efluenteNoPositivo, when no specific cause was found.
    default:
        return "el caudal a cabecera supera el que llega al decantador.";
    }
}

std::string textoSalidas(const std::vector<salidaPlanta>& salidas, int n,
                         const std::function<std::string(double)>& caudal, size_t maximo) {
    // Example: 4 outlets with maximo 2 name the first one and add "3 unidades más" with the other
    // three flows summed.
    const size_t nombradas = salidas.size() > maximo ? maximo - 1 : salidas.size();
    std::vector<std::string> partes;
    for (size_t i = 0; i < nombradas; ++i)
        partes.push_back(nombreUnidad(salidas[i].unidad, n) + " (" +
                         caudal(salidas[i].caudal * segundosDia) + " m3/día)");
    if (nombradas < salidas.size()) {
        double resto = 0;
        for (size_t i = nombradas; i < salidas.size(); ++i)
            resto += salidas[i].caudal;
        partes.push_back(std::to_string(salidas.size() - nombradas) + " unidades más (" +
                         caudal(resto * segundosDia) + " m3/día)");
    }
    std::string texto;
    for (size_t i = 0; i < partes.size(); ++i)
        texto += (i == 0 ? "" : i + 1 == partes.size() ? " y " : ", ") + partes[i];
    return texto;
}

bool purgaExcedeExtraccion(bool recPrinc, double qrec, double qpurg) {
    // The negated comparison also flags a NaN purge.
    return recPrinc && !(qpurg < qrec);
}

errorPlanta comprobarRecirculacionPlanta(bool recPrinc, double qrec, double qpurg, int nUnidades) {
    errorPlanta e;
    e.nUnidades = nUnidades;
    e.unidad = unidadesDe(nUnidades).decantador;
    e.valor = qrec;
    e.purga = qpurg;
    // A zero recirculation is reported before any purge excess.
    if (recPrinc && !(qrec > 0))
        e.tipo = tipoErrorPlanta::recirculacionNula;
    else if (purgaExcedeExtraccion(recPrinc, qrec, qpurg))
        e.tipo = tipoErrorPlanta::purgaExcedeRecirculacion;
    return e;
}

int zonaAireacionNoAdmitida(const matriz& csg, int nUnidades) {
    // Covers the zones 1..n-5, limited by the rows csg actually has.
    for (int u = 1; u <= nUnidades - 5 && u < csg.rows(); ++u)
        if (!aireacionAdmitida(csg(u, 0)))
            return u;
    return -1;
}

std::string textoErrorPlanta(const errorPlanta& e) {
    // The unit name is built up front, even for messages that do not use it.
    const std::string unidad = nombreUnidad(e.unidad, e.nUnidades);
    switch (e.tipo) {
    case tipoErrorPlanta::ninguno:
        return "";
    case tipoErrorPlanta::sinZonas:
        return "La planta no tiene zonas. Añada al menos una zona a una línea.";
    case tipoErrorPlanta::fraccionesExcedidas:
        return "Error en distribución de cuadales introducidos. Revise fracciones de caudal en "
               "color rojo para ajustarlos.";
    case tipoErrorPlanta::enlaceDesdeDecantador:
        return "El enlace " + std::to_string(e.enlace) +
               " sale del decantador, cuyo caudal sólo sale como efluente y recirculación "
               "externa. Cambie su origen o elimínelo.";
    case tipoErrorPlanta::balanceSinSolucion:
        return "El balance de caudales no tiene solución: hay un circuito de enlaces sin salida "
               "al decantador.";
    case tipoErrorPlanta::caudalNegativo:
        return "El balance de caudales da un caudal negativo en " + unidad + " (" +
               numero(e.valor * segundosDia, "%.3f") +
               " m3/día). Revise los caudales a cabecera y purgado.";
    case tipoErrorPlanta::recirculacionNula:
        return "Caudal a cabecera 0 con la recirculación externa activada: el decantador no "
               "extrae fango. Indique un caudal mayor que 0 o desactive la recirculación.";
    case tipoErrorPlanta::purgaExcedeRecirculacion:
        return "Caudal purgado (" + numero(e.purga * segundosDia, "%.3f") +
               " m3/día) mayor o igual que el caudal a cabecera (" +
               numero(e.valor * segundosDia, "%.3f") +
               " m3/día): la purga sale de lo que el decantador extrae por el fondo. Indique un "
               "caudal a cabecera mayor que el purgado.";
    case tipoErrorPlanta::efluenteNoPositivo:
    case tipoErrorPlanta::efluentePorSalidas:
    case tipoErrorPlanta::efluentePorPurga:
        // These three types share the effluent value as a prefix, and causaEfluente supplies the
        // rest.
        return "El caudal de efluente es " + numero(e.valor * segundosDia, "%.3f") +
               " m3/día: " + causaEfluente(e);
    case tipoErrorPlanta::influenteNulo:
        return "El caudal influente es " + numero(e.influente * segundosDia, "%.3f") +
               " m3/día: " + causaEfluente(e);
    }
    // Reached only for a value outside the listed cases.
    return "";
}
