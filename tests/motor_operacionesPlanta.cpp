// Ediciones de estructura de la planta (líneas, zonas, enlaces) y comprobaciones de la planta
// editada, sin ventanas.
#include "operacionesPlanta.h"
#include "matricesPrueba.h"
#include "plantaPrueba.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

matriz columna(std::initializer_list<double> lista) {
    matriz c(static_cast<int>(lista.size()), 1);
    int r = 0;
    for (double v : lista)
        c(r++, 0) = v;
    return c;
}

std::string texto(const matriz& m) {
    std::ostringstream s;
    s << m;
    return s.str();
}

// Todo lo que la disposición de la tabla y la numeración de unidades garantizan.
void comprobarCoherencia(const modeloPlanta& m) {
    const int n = m.nUnidades;
    const int L = m.nLineas;
    ASSERT_EQ(m.nzonasLinea.rows(), L);
    ASSERT_EQ(m.fclinea.rows(), L);
    ASSERT_GE(L, 1);
    int zonas = 0;
    for (int i = 0; i < L; ++i) {
        ASSERT_GE(m.nzonasLinea(i, 0), 0);
        zonas += static_cast<int>(m.nzonasLinea(i, 0));
    }
    ASSERT_GE(zonas, 1) << "planta sin zonas";
    ASSERT_EQ(n, zonas + 5);
    for (const matriz* v : {&m.vol, &m.csg, &m.fraccionSalida, &m.fraccCaudalFangos,
                            &m.factorParticulados, &m.rendFangos, &m.historiaSequedad.front()})
        ASSERT_EQ(v->rows(), n);
    ASSERT_EQ(m.tipoCsg.rows(), n);
    // Los valores siguen a su unidad: zonas con volumen, línea de fangos al final.
    EXPECT_EQ(m.vol(0, 0), 0);
    for (int u = 1; u <= n - 5; ++u)
        EXPECT_GT(m.vol(u, 0), 0) << "zona " << u;
    EXPECT_EQ(m.vol(n - 4, 0), 0);
    EXPECT_EQ(m.fraccCaudalFangos(n - 3, 0), 0.85);
    EXPECT_EQ(m.rendFangos(n - 1, 0), 0.96);
    EXPECT_EQ(m.fraccCaudalFangos(n - 4, 0), 0);

    const matriz& t = m.tablaEnlaces;
    const int R = static_cast<int>(t.rows());
    ASSERT_GE(R, 1 + L + 3);
    EXPECT_EQ(t(0, 0), 0);
    EXPECT_EQ(t(0, 1), 1);
    EXPECT_EQ(t(0, 2), 1);
    int primera = 2;
    for (int k = 1; k <= L; ++k) {
        const int z = static_cast<int>(m.nzonasLinea(k - 1, 0));
        EXPECT_EQ(t(k, 0), 1) << "enlace de la línea " << k;
        EXPECT_EQ(t(k, 1), z > 0 ? primera : n - 3) << "enlace de la línea " << k;
        EXPECT_EQ(t(k, 2), m.fclinea(k - 1, 0));
        primera += z;
    }
    for (int r = L + 1; r < R - 3; ++r) {
        const int o = static_cast<int>(t(r, 0)), d = static_cast<int>(t(r, 1));
        EXPECT_GE(o, 2) << "fila " << r;
        EXPECT_LE(o, n - 3) << "fila " << r;
        EXPECT_GE(d, 1) << "fila " << r;
        EXPECT_LE(d, n - 3) << "fila " << r;
        EXPECT_NE(o, d) << "fila " << r;
    }
    EXPECT_TRUE(
        mismaMatriz(t.bottomRows(3), tablaDe({{double(n - 2), 1, 1},
                                              {double(n - 1), double(n), 1},
                                              {double(n), 1, m.fraccCaudalFangos(n - 1, 0)}})))
        << texto(t);
    EXPECT_TRUE(mismaMatriz(m.fraccionSalida, calcularFraccionSalida(t, n)));
}

struct planta {
    modeloPlanta m;
    estructuraPlanta p;
    explicit planta(modeloPlanta modelo) : m(std::move(modelo)) { p = estructuraDe(m); }
};

} // namespace

TEST(filas, insertarYEliminar) {
    matriz c = columna({1, 2, 3});
    insertarFila(c, 0, 9);
    EXPECT_TRUE(mismaMatriz(c, columna({9, 1, 2, 3})));
    insertarFila(c, 4, 8);
    EXPECT_TRUE(mismaMatriz(c, columna({9, 1, 2, 3, 8})));
    insertarFila(c, 6, 7); // más allá del final: nada
    EXPECT_TRUE(mismaMatriz(c, columna({9, 1, 2, 3, 8})));
    eliminarFila(c, 4);
    eliminarFila(c, 0);
    EXPECT_TRUE(mismaMatriz(c, columna({1, 2, 3})));
    eliminarFila(c, 1);
    EXPECT_TRUE(mismaMatriz(c, columna({1, 3})));
    eliminarFila(c, 5);
    EXPECT_TRUE(mismaMatriz(c, columna({1, 3})));

    vectorEntero v(2);
    v << 4, 5;
    insertarFila(v, 1, 7);
    eliminarFila(v, 0);
    ASSERT_EQ(v.rows(), 2);
    EXPECT_EQ(v(0), 7);
    EXPECT_EQ(v(1), 5);

    matriz t = tablaDe({{0, 1, 1}, {1, 2, 1}});
    insertarFilaEnlace(t, 1, 3, 4, 0.5);
    EXPECT_TRUE(mismaMatriz(t, tablaDe({{0, 1, 1}, {3, 4, 0.5}, {1, 2, 1}})));
}

namespace {

// "Distr. uniforme": cada línea recibe la misma parte del caudal.
void repartoUniforme(estructuraPlanta& p) {
    const int N = *p.nLineas;
    for (int k = 1; k <= N; ++k)
        (*p.tablaEnlaces)(k, 2) = (*p.fclinea)(k - 1, 0) = 1.0 / N;
    *p.fraccionSalida = calcularFraccionSalida(*p.tablaEnlaces, *p.nUnidades);
}

// Lo que los botones "Añadir línea" y "Añadir zona" en cada línea construyen: `zonas` zonas
// nuevas en cada una de `lineas` - 1 líneas nuevas y `zonasPrimera` - 2 en la primera.
void lineasConZonas(estructuraPlanta& p, int lineas, int zonasPrimera, int zonas) {
    for (int z = 2; z < zonasPrimera; ++z)
        anadirZona(p, 0);
    for (int L = 1; L < lineas; ++L) {
        anadirLinea(p);
        for (int z = 0; z < zonas; ++z)
            anadirZona(p, L);
    }
}

matriz tablaConFangos(const std::vector<std::array<double, 3>>& filas, int n) {
    matriz t(static_cast<int>(filas.size()), 3);
    for (int r = 0; r < t.rows(); ++r)
        for (int c = 0; c < 3; ++c)
            t(r, c) = filas[r][c];
    const matriz fangos =
        tablaDe({{double(n - 2), 1, 1}, {double(n - 1), double(n), 1}, {double(n), 1, 0.87333}});
    matriz todo(t.rows() + 3, 3);
    todo << t, fangos;
    return todo;
}

} // namespace

// Ediciones de estructura como las hacen los botones, desde la planta por defecto: la tabla de
// enlaces que dejan, las zonas de cada línea y, cuando nadie ha pedido que el agua salga en una
// unidad, que toda llegue al decantador y la planta tenga efluente.
TEST(operacionesPlanta, tablaDeEdicionesDeEstructura) {
    struct caso {
        const char* nombre;
        std::function<void(estructuraPlanta&)> editar;
        std::vector<int> zonasPorLinea;
        // Sin filas de la línea de fangos; vacía si no se mira.
        std::vector<std::array<double, 3>> enlaces;
        bool todoAlDecantador;
        // Zona que quita "Eliminar zona" tras la edición (0 ninguna), con la línea (desde 0)
        // que ha de quitarse con ella (-1 ninguna: sólo la zona).
        int quitarZona = 0;
        int lineaQuitada = -1;
    };
    const caso casos[] = {
        {"zona al final de la única línea",
         [](estructuraPlanta& p) { anadirZona(p, 0); },
         {3},
         {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 0.5}, {3, 1, 0.5}, {4, 5, 1}},
         true},
        {"dos zonas más al final de la línea",
         [](estructuraPlanta& p) { lineasConZonas(p, 1, 4, 0); },
         {4},
         {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 0.5}, {4, 5, 1}, {3, 1, 0.5}, {5, 6, 1}},
         true},
        {"línea nueva, aún sin zonas",
         [](estructuraPlanta& p) { anadirLinea(p); },
         {2, 0},
         {{0, 1, 1}, {1, 2, 1}, {1, 4, 0}, {2, 3, 1}, {3, 1, 0.5}, {3, 4, 0.5}},
         true},
        {"primera zona de una línea nueva",
         [](estructuraPlanta& p) { lineasConZonas(p, 2, 2, 1); },
         {2, 1},
         {{0, 1, 1}, {1, 2, 1}, {1, 4, 0}, {2, 3, 1}, {3, 1, 0.5}, {3, 5, 0.5}, {4, 5, 1}},
         true},
        {"dos zonas en una línea nueva con reparto uniforme",
         [](estructuraPlanta& p) {
             lineasConZonas(p, 2, 2, 2);
             repartoUniforme(p);
         },
         {2, 2},
         {{0, 1, 1},
          {1, 2, 0.5},
          {1, 4, 0.5},
          {2, 3, 1},
          {3, 1, 0.5},
          {4, 5, 1},
          {3, 6, 0.5},
          {5, 6, 1}},
         true},
        // La zona nueva de la línea 1 queda en medio de la numeración: las de la línea 2 suben.
        {"zona al final de la primera de dos líneas",
         [](estructuraPlanta& p) {
             lineasConZonas(p, 2, 2, 1);
             repartoUniforme(p);
             anadirZona(p, 0);
         },
         {3, 1},
         {{0, 1, 1},
          {1, 2, 0.5},
          {1, 5, 0.5},
          {2, 3, 1},
          {3, 4, 0.5},
          {3, 1, 0.5},
          {4, 6, 1},
          {5, 6, 1}},
         true},
        {"tres líneas de cuatro zonas",
         [](estructuraPlanta& p) {
             lineasConZonas(p, 3, 4, 4);
             repartoUniforme(p);
         },
         {4, 4, 4},
         {},
         true},
        {"tres líneas de cuatro zonas sin repartir el caudal",
         [](estructuraPlanta& p) { lineasConZonas(p, 3, 4, 4); },
         {4, 4, 4},
         {},
         true},
        // Los dos enlaces de la zona 2 al decantador pasan a la zona nueva.
        {"zona tras una unidad con dos enlaces al decantador",
         [](estructuraPlanta& p) {
             anadirEnlace(p);
             cambiarFraccionEnlace(p, 3, 0.3);
             cambiarFraccionEnlace(p, 4, 0.2);
             anadirZona(p, 0);
         },
         {3},
         {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 0.3}, {3, 1, 0.5}, {4, 5, 1}, {3, 4, 0.2}},
         true},
        // Si la zona 2 no manda nada al decantador (su mitad sale de la planta, como pidió el
        // usuario), la zona nueva no recibe caudal, pero tampoco deja salir nada.
        {"zona tras una unidad sin enlace al decantador",
         [](estructuraPlanta& p) {
             eliminarEnlace(p, 3);
             anadirZona(p, 0);
         },
         {3},
         {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 1, 0.5}, {4, 5, 1}},
         false},
        // "Eliminar zona" en la única zona de una línea quita la línea de esa zona.
        {"única zona de la línea 2 de tres",
         [](estructuraPlanta& p) {
             lineasConZonas(p, 3, 2, 1);
             repartoUniforme(p);
         },
         {2, 1},
         {{0, 1, 1}, {1, 2, 0.5}, {1, 4, 0.5}, {2, 3, 1}, {3, 1, 0.5}, {3, 5, 0.5}, {4, 5, 1}},
         true,
         3,
         1},
        {"única zona de la línea 3 de tres",
         [](estructuraPlanta& p) {
             lineasConZonas(p, 3, 2, 1);
             repartoUniforme(p);
         },
         {2, 1},
         {{0, 1, 1}, {1, 2, 0.5}, {1, 4, 0.5}, {2, 3, 1}, {3, 1, 0.5}, {3, 5, 0.5}, {4, 5, 1}},
         true,
         4,
         2},
        // El caso del que partió el arreglo: la línea 1 se queda con su zona 1 y la línea 2
        // tiene tres; quitar la zona 1 quita la línea 1, no la 2.
        {"única zona de la línea 1",
         [](estructuraPlanta& p) {
             eliminarZonaOLinea(p, 2);
             lineasConZonas(p, 2, 2, 3);
             repartoUniforme(p);
         },
         {3},
         {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}},
         true,
         1,
         0},
        {"zona de una línea de varias: sólo la zona",
         [](estructuraPlanta& p) {
             lineasConZonas(p, 2, 2, 3);
             repartoUniforme(p);
         },
         {2, 2},
         {},
         false,
         4,
         -1},
        {"única zona de la única línea: no se quita",
         [](estructuraPlanta& p) { eliminarZonaOLinea(p, 2); },
         {1},
         {},
         false,
         1,
         0},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        planta x(plantaPorDefecto());
        modeloPlanta& m = x.m;
        c.editar(x.p);
        if (c.quitarZona > 0) {
            const int lineasAntes = m.nLineas;
            const resultadoEliminarZona r = eliminarZonaOLinea(x.p, c.quitarZona);
            EXPECT_EQ(r.lineaEntera, c.lineaQuitada >= 0);
            if (c.lineaQuitada >= 0) {
                EXPECT_EQ(r.linea, c.lineaQuitada);
                EXPECT_EQ(m.nLineas, r.resultadoLinea == resultadoEliminarLinea::eliminada
                                         ? lineasAntes - 1
                                         : lineasAntes);
            }
        }
        comprobarCoherencia(m);
        ASSERT_EQ(m.nLineas, static_cast<int>(c.zonasPorLinea.size()));
        for (int L = 0; L < m.nLineas; ++L)
            EXPECT_EQ(m.nzonasLinea(L, 0), c.zonasPorLinea[L]) << "línea " << L + 1;
        if (!c.enlaces.empty()) {
            EXPECT_TRUE(mismaMatriz(m.tablaEnlaces, tablaConFangos(c.enlaces, m.nUnidades)))
                << texto(m.tablaEnlaces);
        }
        if (!c.todoAlDecantador)
            continue;
        // Ninguna unidad deja salir agua: cada una reparte toda su salida (1/3 tres veces
        // deja un redondeo en el mezclador).
        for (int u = 0; u <= m.nUnidades - 5; ++u)
            EXPECT_NEAR(m.fraccionSalida(u, 0), 0, 1e-15) << "unidad " << u;
        EXPECT_FALSE(comprobarRepartoPlanta(m.tablaEnlaces, m.nUnidades, m.nLineas).hay());
        balanceCaudalesConfiguracion(m);
        const errorPlanta e = comprobarBalancePlanta(m.matrizCaudales, m.terminoCaudales,
                                                     m.caudales, m.caudalEfluente);
        EXPECT_FALSE(e.hay()) << textoErrorPlanta(e);
        EXPECT_LE(salidaPorDescargas(m), 1e-12 * m.qtrat);
        EXPECT_GT(m.caudalEfluente, 0);
        EXPECT_NEAR(m.caudalEfluente + salidaPorPurga(m), m.qtrat, 1e-12 * m.qtrat);
    }
}

// Ningún camino deja la planta sin zonas: ni quitar la línea que las tiene todas (aunque haya
// otras, vacías) ni quitar la única zona de la planta; nada cambia.
TEST(operacionesPlanta, laUltimaZonaNoSeQuita) {
    struct caso {
        const char* nombre;
        std::function<void(estructuraPlanta&)> preparar;
        std::function<bool(estructuraPlanta&)> quitar; // true si quita algo
    };
    const caso casos[] = {
        {"la línea con todas las zonas y otra vacía", [](estructuraPlanta& p) { anadirLinea(p); },
         [](estructuraPlanta& p) {
             return eliminarLinea(p, 0) != resultadoEliminarLinea::todasLasZonas;
         }},
        {"la única zona, en la primera de dos líneas",
         [](estructuraPlanta& p) {
             eliminarZona(p, 2);
             anadirLinea(p);
         },
         [](estructuraPlanta& p) {
             const resultadoEliminarZona r = eliminarZonaOLinea(p, 1);
             return !(r.lineaEntera && r.resultadoLinea == resultadoEliminarLinea::todasLasZonas);
         }},
        {"la única zona, en la última de tres líneas",
         [](estructuraPlanta& p) {
             anadirLinea(p);
             anadirLinea(p);
             anadirZona(p, 2);
             eliminarLinea(p, 0);
         },
         [](estructuraPlanta& p) {
             const resultadoEliminarZona r = eliminarZonaOLinea(p, 1);
             return !(r.lineaEntera && r.resultadoLinea == resultadoEliminarLinea::todasLasZonas);
         }},
        {"la única zona de la única línea", [](estructuraPlanta& p) { eliminarZona(p, 2); },
         [](estructuraPlanta& p) {
             return eliminarZonaOLinea(p, 1).resultadoLinea !=
                    resultadoEliminarLinea::unicaLineaUnaZona;
         }},
        {"la última zona, directamente", [](estructuraPlanta& p) { eliminarZona(p, 2); },
         [](estructuraPlanta& p) { return eliminarZona(p, 1); }},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        planta x(plantaPorDefecto());
        c.preparar(x.p);
        comprobarCoherencia(x.m);
        const modeloPlanta antes = x.m;
        EXPECT_FALSE(c.quitar(x.p));
        EXPECT_EQ(x.m.nUnidades, antes.nUnidades);
        EXPECT_TRUE(mismaMatriz(x.m.tablaEnlaces, antes.tablaEnlaces)) << texto(x.m.tablaEnlaces);
        EXPECT_TRUE(mismaMatriz(x.m.nzonasLinea, antes.nzonasLinea));
        EXPECT_TRUE(mismaMatriz(x.m.fclinea, antes.fclinea));
        EXPECT_TRUE(mismaMatriz(x.m.vol, antes.vol));
        comprobarCoherencia(x.m);
    }
}

// Una planta sin zonas (que las ediciones ya no pueden dejar, pero que un modelo puede traer)
// no se acepta; una zona añadida a su única línea la alimenta la línea y manda toda su salida
// al decantador.
TEST(operacionesPlanta, zonaEnLaUnicaLineaSinZonas) {
    planta x(plantaPorDefecto());
    eliminarZona(x.p, 2);
    // La última zona, a mano: ninguna edición la quita.
    modeloPlanta& m = x.m;
    m.nzonasLinea(0, 0) = 0;
    m.nUnidades = 5;
    m.tablaEnlaces = tablaDe({{0, 1, 1}, {1, 2, 1}, {3, 1, 1}, {4, 5, 1}, {5, 1, 0.87333}});
    for (matriz* v : {&m.vol, &m.csg, &m.fraccionSalida, &m.fraccCaudalFangos,
                      &m.factorParticulados, &m.rendFangos, &m.historiaSequedad.front()})
        eliminarFila(*v, 1);
    eliminarFila(m.tipoCsg, 1);
    EXPECT_EQ(comprobarRepartoPlanta(m.tablaEnlaces, m.nUnidades, m.nLineas).tipo,
              tipoErrorPlanta::sinZonas);
    EXPECT_EQ(textoErrorPlanta(comprobarRepartoPlanta(m.tablaEnlaces, m.nUnidades, m.nLineas)),
              "La planta no tiene zonas. Añada al menos una zona a una línea.");
    EXPECT_FALSE(anadirEnlace(x.p)) << "sin zonas no hay origen para un enlace";
    EXPECT_EQ(eliminarLinea(x.p, 0), resultadoEliminarLinea::unicaLineaUnaZona);

    EXPECT_EQ(anadirZona(x.p, 0), 1);
    EXPECT_TRUE(mismaMatriz(
        x.m.tablaEnlaces,
        tablaDe({{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {4, 1, 1}, {5, 6, 1}, {6, 1, 0.87333}})))
        << texto(x.m.tablaEnlaces);
    comprobarCoherencia(x.m);
    EXPECT_FALSE(comprobarRepartoPlanta(m.tablaEnlaces, m.nUnidades, m.nLineas).hay());
}

TEST(operacionesPlanta, quitarLaPrimeraZonaDeUnaLinea) {
    modeloPlanta m = plantaPorDefecto();
    planta x(std::move(m));
    anadirZona(x.p, 0); // zonas 1, 2, 3
    eliminarZona(x.p, 1);
    // El enlace de la línea alimenta ahora la que era la zona 2; los enlaces de la zona 1 se
    // van y los números mayores bajan uno.
    EXPECT_TRUE(mismaMatriz(x.m.tablaEnlaces, tablaDe({{0, 1, 1},
                                                       {1, 2, 1},
                                                       {2, 3, 0.5},
                                                       {2, 1, 0.5},
                                                       {3, 4, 1},
                                                       {5, 1, 1},
                                                       {6, 7, 1},
                                                       {7, 1, 0.87333}})))
        << texto(x.m.tablaEnlaces);
    EXPECT_TRUE(mismaMatriz(x.m.vol, columna({0, 128, 30, 0, 0, 0, 0})));
    comprobarCoherencia(x.m);
}

TEST(operacionesPlanta, quitarLineas) {
    modeloPlanta m = plantaPorDefecto();
    planta x(std::move(m));
    anadirLinea(x.p);
    anadirLinea(x.p);
    anadirZona(x.p, 1);
    anadirZona(x.p, 2);
    anadirZona(x.p, 2);
    comprobarCoherencia(x.m);
    ASSERT_EQ(x.m.nUnidades, 10);
    EXPECT_EQ(eliminarLinea(x.p, 0), resultadoEliminarLinea::eliminada);
    EXPECT_EQ(x.m.nLineas, 2);
    EXPECT_TRUE(mismaMatriz(x.m.nzonasLinea, columna({1, 2})));
    EXPECT_EQ(x.m.nUnidades, 8);
    comprobarCoherencia(x.m);
    EXPECT_EQ(eliminarLinea(x.p, 1), resultadoEliminarLinea::eliminada);
    comprobarCoherencia(x.m);

    planta una(plantaPorDefecto());
    EXPECT_EQ(eliminarLinea(una.p, 0), resultadoEliminarLinea::unicaLinea);
    EXPECT_TRUE(mismaMatriz(una.m.tablaEnlaces, plantaPorDefecto().tablaEnlaces));
}

// Una línea sin zonas lleva su parte del caudal del mezclador directamente al decantador, sin
// tratar. La parte de una línea quitada va a las líneas que tienen zonas, en proporción a las
// suyas (a partes iguales si no recibían nada); una línea vacía conserva la suya. Así quitar
// una línea nunca manda más agua sin tratar al decantador.
TEST(operacionesPlanta, laParteDeUnaLineaQuitadaNoVaALineasSinZonas) {
    struct caso {
        const char* nombre;
        std::vector<int> zonas; // zonas de cada línea
        std::vector<double> fracciones;
        int quitada;
        std::vector<double> quedan;
    };
    const caso casos[] = {
        {"las demás no recibían nada, una vacía", {2, 1, 0}, {1, 0, 0}, 0, {1, 0}},
        {"varias con zonas sin nada y una vacía", {1, 1, 1, 0}, {1, 0, 0, 0}, 0, {0.5, 0.5, 0}},
        {"la vacía con parte conserva la suya", {2, 1, 0}, {0.5, 0.3, 0.2}, 0, {0.8, 0.2}},
        {"se quita la vacía", {2, 1, 0}, {0.6, 0.2, 0.2}, 2, {0.75, 0.25}},
        {"todas con zonas, en proporción", {2, 1, 1}, {0.2, 0.3, 0.5}, 2, {0.4, 0.6}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        planta x(plantaPorDefecto());
        const int L = static_cast<int>(c.zonas.size());
        lineasConZonas(x.p, 1, c.zonas[0], 0);
        for (int l = 1; l < L; ++l) {
            anadirLinea(x.p);
            for (int z = 0; z < c.zonas[l]; ++z)
                anadirZona(x.p, l);
        }
        modeloPlanta& m = x.m;
        for (int k = 1; k <= L; ++k)
            m.tablaEnlaces(k, 2) = m.fclinea(k - 1, 0) = c.fracciones[k - 1];
        m.fraccionSalida = calcularFraccionSalida(m.tablaEnlaces, m.nUnidades);
        ASSERT_EQ(eliminarLinea(x.p, c.quitada), resultadoEliminarLinea::eliminada);
        comprobarCoherencia(m);
        ASSERT_EQ(m.nLineas, L - 1);
        for (int k = 0; k < L - 1; ++k)
            EXPECT_NEAR(m.fclinea(k, 0), c.quedan[k], 1e-15) << "línea " << k + 1;
        EXPECT_NEAR(m.fraccionSalida(0, 0), 0, 1e-15);
    }
}

namespace {

// Un enlace nuevo (números de unidad desde 1) como lo hace el usuario: "Añadir enlace" y
// después origen, destino y fracción en su fila.
void enlazar(estructuraPlanta& p, int origen, int destino, double fraccion) {
    anadirEnlace(p);
    const int k = enlacesMostrados(*p.tablaEnlaces, *p.nLineas);
    cambiarOrigenEnlace(p, k, origen);
    cambiarDestinoEnlace(p, k, destino);
    cambiarFraccionEnlace(p, k, fraccion);
}

// La fracción del primer enlace mostrado de `origen` a `destino`.
void fijarFraccion(estructuraPlanta& p, int origen, int destino, double fraccion) {
    for (int k = 1; k <= enlacesMostrados(*p.tablaEnlaces, *p.nLineas); ++k) {
        const int r = filaEnlaceMostrado(*p.nLineas, k);
        if ((*p.tablaEnlaces)(r, 0) == origen && (*p.tablaEnlaces)(r, 1) == destino) {
            cambiarFraccionEnlace(p, k, fraccion);
            return;
        }
    }
    ADD_FAILURE() << "no hay enlace " << origen << " -> " << destino;
}

// Cada tabla que cambian las ediciones de estructura, igual bit a bit.
void esperarMismaEstructura(const modeloPlanta& a, const modeloPlanta& b) {
    EXPECT_EQ(a.nLineas, b.nLineas);
    EXPECT_EQ(a.nUnidades, b.nUnidades);
    EXPECT_TRUE(mismaMatriz(a.tablaEnlaces, b.tablaEnlaces))
        << texto(a.tablaEnlaces) << "\n  en lugar de\n"
        << texto(b.tablaEnlaces);
    EXPECT_TRUE(mismaMatriz(a.tipoCsg, b.tipoCsg));
    for (const auto& [nombre, x, y] :
         {std::tuple<const char*, const matriz*, const matriz*>{"nzonasLinea", &a.nzonasLinea,
                                                                &b.nzonasLinea},
          {"fclinea", &a.fclinea, &b.fclinea},
          {"vol", &a.vol, &b.vol},
          {"csg", &a.csg, &b.csg},
          {"fraccionSalida", &a.fraccionSalida, &b.fraccionSalida},
          {"fraccCaudalFangos", &a.fraccCaudalFangos, &b.fraccCaudalFangos},
          {"factorParticulados", &a.factorParticulados, &b.factorParticulados},
          {"rendFangos", &a.rendFangos, &b.rendFangos},
          {"sequedad", &a.historiaSequedad.front(), &b.historiaSequedad.front()}})
        EXPECT_TRUE(mismaMatriz(*x, *y)) << nombre;
}

// El agua que entra sale por el efluente, la purga y lo que el mezclador y las zonas no
// reparten. Devuelve esto último.
double esperarAguaConservada(modeloPlanta& m) {
    balanceCaudalesConfiguracion(m);
    EXPECT_TRUE(m.caudales.allFinite()) << texto(m.tablaEnlaces);
    const double descargas = salidaPorDescargas(m);
    const double tolerancia = std::max(1e-9 * m.qtrat, 1e-12);
    EXPECT_NEAR(m.caudalEfluente + salidaPorPurga(m) + descargas, m.qtrat, tolerancia)
        << texto(m.tablaEnlaces);
    return descargas;
}

// "Añadir zona" en cada línea con zonas y "Eliminar zona" de la zona añadida: la planta
// vuelve a ser exactamente la de antes.
void esperarDeshacerAnadirZona(const modeloPlanta& m) {
    for (int a = 0; a < m.nLineas; ++a) {
        if (m.nzonasLinea(a, 0) == 0)
            continue;
        SCOPED_TRACE("zona añadida y quitada en la línea " + std::to_string(a + 1));
        planta x(m);
        const int e = anadirZona(x.p, a);
        const resultadoEliminarZona r = eliminarZonaOLinea(x.p, e);
        EXPECT_FALSE(r.lineaEntera);
        esperarMismaEstructura(x.m, m);
    }
}

} // namespace

// Secuencias de eliminaciones en varias plantas. Tras cada una la tabla es coherente, el agua
// se conserva y, si ninguna unidad dejaba salir agua sin decantar, tampoco la deja salir
// ahora y la planta se acepta; antes de cada una, añadir y quitar una zona no cambia nada.
TEST(operacionesPlanta, eliminacionesReconectanYConservanElAgua) {
    struct paso {
        bool linea; // una línea (índice desde 0) o una zona (índice de unidad)
        int indice;
    };
    struct caso {
        const char* nombre;
        std::function<modeloPlanta()> planta;
        std::vector<paso> pasos;
    };
    const caso casos[] = {
        {"por defecto, la zona 2", [] { return plantaPorDefecto(); }, {{false, 2}}},
        {"por defecto, la zona 1", [] { return plantaPorDefecto(); }, {{false, 1}}},
        {"cinco zonas en serie, del medio, primera y última",
         [] { return plantaUnaLinea(5); },
         {{false, 3}, {false, 1}, {false, 3}, {false, 2}}},
        {"tres líneas de 2, 1 y 1 zonas a partes iguales",
         [] {
             planta x(plantaPorDefecto());
             lineasConZonas(x.p, 3, 2, 1);
             repartoUniforme(x.p);
             return x.m;
         },
         {{false, 3}, {true, 1}, {false, 1}}},
        {"dos líneas de tres zonas con recirculación a la zona del medio y enlace entre líneas",
         [] {
             planta x(plantaPorDefecto());
             lineasConZonas(x.p, 2, 3, 3);
             repartoUniforme(x.p);
             enlazar(x.p, 4, 3, 0.25);
             fijarFraccion(x.p, 4, 8, 0.75);
             enlazar(x.p, 2, 6, 0.2);
             fijarFraccion(x.p, 2, 3, 0.8);
             return x.m;
         },
         {{false, 2}, {false, 5}, {true, 0}, {false, 1}}},
        {"una zona que deja salir agua",
         [] {
             planta x(plantaPorDefecto());
             anadirZona(x.p, 0);
             fijarFraccion(x.p, 4, 5, 0.9);
             return x.m;
         },
         {{false, 3}, {false, 1}}},
        {"líneas de fracciones distintas con una parte sin repartir",
         [] {
             planta x(plantaPorDefecto());
             lineasConZonas(x.p, 3, 2, 2);
             const double fracciones[] = {0.5, 0.3, 0.1};
             for (int k = 1; k <= 3; ++k)
                 x.m.tablaEnlaces(k, 2) = x.m.fclinea(k - 1, 0) = fracciones[k - 1];
             x.m.fraccionSalida = calcularFraccionSalida(x.m.tablaEnlaces, x.m.nUnidades);
             return x.m;
         },
         {{true, 2}, {false, 3}, {true, 0}}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        planta x(c.planta());
        modeloPlanta& m = x.m;
        m.fraccionSalida = calcularFraccionSalida(m.tablaEnlaces, m.nUnidades);
        comprobarCoherencia(m);
        for (size_t i = 0; i < c.pasos.size(); ++i) {
            SCOPED_TRACE("paso " + std::to_string(i + 1));
            esperarDeshacerAnadirZona(m);
            const double descargasAntes = esperarAguaConservada(m);
            const double mezcladorAntes = m.fraccionSalida(0, 0);
            const int zonasAntes = m.nUnidades - 5;
            if (c.pasos[i].linea)
                EXPECT_EQ(eliminarLinea(x.p, c.pasos[i].indice), resultadoEliminarLinea::eliminada);
            else
                eliminarZonaOLinea(x.p, c.pasos[i].indice);
            ASSERT_LT(m.nUnidades - 5, zonasAntes);
            comprobarCoherencia(m);
            // El mezclador reparte lo mismo que antes.
            EXPECT_NEAR(m.fraccionSalida(0, 0), mezcladorAntes, 1e-15);
            const double descargas = esperarAguaConservada(m);
            if (descargasAntes > 1e-12 * m.qtrat)
                continue;
            EXPECT_LE(descargas, 1e-12 * m.qtrat) << texto(m.tablaEnlaces);
            EXPECT_FALSE(comprobarRepartoPlanta(m.tablaEnlaces, m.nUnidades, m.nLineas).hay());
            const errorPlanta e = comprobarBalancePlanta(m.matrizCaudales, m.terminoCaudales,
                                                         m.caudales, m.caudalEfluente);
            EXPECT_FALSE(e.hay()) << textoErrorPlanta(e);
        }
        esperarDeshacerAnadirZona(m);
    }
}

// Lo que dejan algunas eliminaciones, fila a fila.
TEST(operacionesPlanta, eliminacionesTablasResultantes) {
    // La zona del medio de cinco en serie: la planta de cuatro en serie.
    planta cinco(plantaUnaLinea(5));
    eliminarZona(cinco.p, 3);
    EXPECT_TRUE(mismaMatriz(cinco.m.tablaEnlaces, plantaUnaLinea(4).tablaEnlaces))
        << texto(cinco.m.tablaEnlaces);

    // La zona del medio de tres (la 3 se añadió tras la 2): la zona 1 reparte como la 2.
    planta tres(plantaPorDefecto());
    anadirZona(tres.p, 0);
    eliminarZona(tres.p, 2);
    EXPECT_TRUE(
        mismaMatriz(tres.m.tablaEnlaces,
                    tablaConFangos({{0, 1, 1}, {1, 2, 1}, {2, 3, 0.5}, {2, 1, 0.5}, {3, 4, 1}}, 7)))
        << texto(tres.m.tablaEnlaces);

    // Un enlace que ya iba adonde lleva la zona quitada se lleva su parte; una recirculación
    // que volvería a su origen se reparte entre los demás enlaces de ese origen.
    planta suma(plantaPorDefecto());
    anadirZona(suma.p, 0); // 1 -> 2 -> 3, 3 manda la mitad al mezclador y 4 todo al decantador
    fijarFraccion(suma.p, 3, 4, 0.4);
    enlazar(suma.p, 3, 5, 0.1);
    enlazar(suma.p, 4, 3, 0.5);
    fijarFraccion(suma.p, 4, 5, 0.5);
    eliminarZona(suma.p, 3);
    EXPECT_TRUE(mismaMatriz(suma.m.tablaEnlaces,
                            tablaConFangos({{0, 1, 1},
                                            {1, 2, 1},
                                            {2, 3, 1},
                                            {3, 1, 0.5 / (1 - 0.4 * 0.5)},
                                            {3, 4, (0.1 + 0.4 * 0.5) / (1 - 0.4 * 0.5)}},
                                           7)))
        << texto(suma.m.tablaEnlaces);

    // Tres líneas a partes iguales: la que se va reparte su tercio entre las otras dos.
    planta lineas(plantaPorDefecto());
    lineasConZonas(lineas.p, 3, 2, 1);
    repartoUniforme(lineas.p);
    const resultadoEliminarZona r = eliminarZonaOLinea(lineas.p, 3);
    EXPECT_TRUE(r.lineaEntera);
    EXPECT_EQ(r.linea, 1);
    EXPECT_DOUBLE_EQ(lineas.m.fclinea(0, 0), 0.5);
    EXPECT_DOUBLE_EQ(lineas.m.fclinea(1, 0), 0.5);

    // Si las demás no recibían nada, reciben lo de la que se va a partes iguales.
    planta vacias(plantaPorDefecto());
    anadirLinea(vacias.p);
    anadirLinea(vacias.p);
    anadirZona(vacias.p, 1);
    anadirZona(vacias.p, 2);
    ASSERT_TRUE(mismaMatriz(vacias.m.fclinea, columna({1, 0, 0})));
    EXPECT_EQ(eliminarLinea(vacias.p, 0), resultadoEliminarLinea::eliminada);
    EXPECT_TRUE(mismaMatriz(vacias.m.fclinea, columna({0.5, 0.5})));
    comprobarCoherencia(vacias.m);
}

TEST(operacionesPlanta, enlacesNuevosQuitadosYCambiados) {
    planta x(plantaPorDefecto());
    ASSERT_TRUE(anadirEnlace(x.p));
    // De la última zona al decantador; la zona 2 ya reparte toda su salida.
    EXPECT_TRUE(mismaMatriz(x.m.tablaEnlaces.row(5), tablaDe({{3, 4, 0}})));
    EXPECT_EQ(enlacesMostrados(x.m.tablaEnlaces, x.m.nLineas), 4);

    // Al pasar a salir de una zona con 0.25 libre, el enlace toma 0.25.
    cambiarFraccionEnlace(x.p, 1, 0.75);
    cambiarOrigenEnlace(x.p, 4, 2);
    EXPECT_TRUE(mismaMatriz(x.m.tablaEnlaces.row(5), tablaDe({{2, 4, 0.25}})));
    // Un destino igual al nuevo origen pasa a la unidad siguiente, o al mezclador desde el
    // decantador.
    cambiarDestinoEnlace(x.p, 4, 3);
    cambiarOrigenEnlace(x.p, 4, 3);
    EXPECT_TRUE(mismaMatriz(x.m.tablaEnlaces.row(5), tablaDe({{3, 4, 0}})));
    cambiarDestinoEnlace(x.p, 4, 4);
    cambiarOrigenEnlace(x.p, 4, 4);
    EXPECT_TRUE(mismaMatriz(x.m.tablaEnlaces.row(5), tablaDe({{4, 1, 1}})));
    const errorPlanta e = comprobarRepartoPlanta(x.m.tablaEnlaces, x.m.nUnidades, x.m.nLineas);
    EXPECT_EQ(e.tipo, tipoErrorPlanta::enlaceDesdeDecantador);
    EXPECT_EQ(e.enlace, 4);

    eliminarEnlace(x.p, 4);
    eliminarEnlace(x.p, 9); // no existe
    EXPECT_TRUE(
        mismaMatriz(x.m.tablaEnlaces.topRows(2), plantaPorDefecto().tablaEnlaces.topRows(2)));
    comprobarCoherencia(x.m);
}

TEST(operacionesPlanta, numeracionDeLaPlantaAceptada) {
    matriz primera;
    vectorEntero tipo;
    reconstruirNumeracion(columna({2, 0, 3}), 10, primera, tipo);
    EXPECT_TRUE(mismaMatriz(primera, columna({2, 4, 4})));
    vectorEntero esperado(10);
    esperado << 2, 1, 1, 1, 1, 1, 3, 4, 4, 4;
    EXPECT_TRUE(mismaMatriz(tipo, esperado));
}

TEST(comprobarRepartoPlanta, casos) {
    struct caso {
        const char* nombre;
        std::function<void(estructuraPlanta&)> editar;
        tipoErrorPlanta tipo;
        int unidad;
    };
    const caso casos[] = {
        {"planta por defecto", [](estructuraPlanta&) {}, tipoErrorPlanta::ninguno, -1},
        {"zona 2 reparte 1.1", [](estructuraPlanta& p) { cambiarFraccionEnlace(p, 2, 0.6); },
         tipoErrorPlanta::fraccionesExcedidas, 2},
        {"líneas 0.7 + 0.4",
         [](estructuraPlanta& p) {
             anadirLinea(p);
             (*p.tablaEnlaces)(1, 2) = 0.7;
             (*p.tablaEnlaces)(2, 2) = 0.4;
         },
         tipoErrorPlanta::fraccionesExcedidas, 0},
        // Lo que el mezclador o una zona no reparte sale de la planta allí.
        {"mezclador reparte 0.8", [](estructuraPlanta& p) { (*p.tablaEnlaces)(1, 2) = 0.8; },
         tipoErrorPlanta::ninguno, -1},
        {"zona eliminada", [](estructuraPlanta& p) { anadirZona(p, 0), eliminarZona(p, 2); },
         tipoErrorPlanta::ninguno, -1},
        {"zona 2 sin enlaces",
         [](estructuraPlanta& p) { eliminarEnlace(p, 3), eliminarEnlace(p, 2); },
         tipoErrorPlanta::ninguno, -1},
        {"enlace de fracción 5e-8 sin asignar",
         [](estructuraPlanta& p) { cambiarFraccionEnlace(p, 1, 1 - 5e-8); },
         tipoErrorPlanta::ninguno, -1},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        planta x(plantaPorDefecto());
        c.editar(x.p);
        const errorPlanta e = comprobarRepartoPlanta(x.m.tablaEnlaces, x.m.nUnidades, x.m.nLineas);
        EXPECT_EQ(e.tipo, c.tipo);
        EXPECT_EQ(e.unidad, c.unidad);
    }
}

TEST(comprobarBalancePlanta, casos) {
    struct caso {
        const char* nombre;
        std::function<void(modeloPlanta&)> editar;
        tipoErrorPlanta tipo;
        const char* mensaje;
    };
    const caso casos[] = {
        {"planta por defecto", [](modeloPlanta&) {}, tipoErrorPlanta::ninguno, ""},
        {"sin línea de fangos", [](modeloPlanta& m) { m.retFangos = false; },
         tipoErrorPlanta::ninguno, ""},
        {"purga mayor que el influente sin línea de fangos",
         [](modeloPlanta& m) {
             m.qpurg = 300.0 / 86400;
             m.retFangos = false;
         },
         tipoErrorPlanta::efluenteNoPositivo,
         "El caudal de efluente es -50.000 m3/día: el caudal a cabecera supera el que llega al "
         "decantador."},
        {"purga mayor que influente y recirculación",
         [](modeloPlanta& m) {
             m.qpurg = 600.0 / 86400;
             m.retFangos = false;
         },
         tipoErrorPlanta::caudalNegativo,
         "El balance de caudales da un caudal negativo en el mezclador (-200.000 m3/día). "
         "Revise los caudales a cabecera y purgado."},
        {"circuito cerrado",
         [](modeloPlanta& m) {
             m.tablaEnlaces.row(3) << 3, 2, 0.5; // zona 2 a zona 1, sin salida
             m.tablaEnlaces.row(4) << 3, 2, 0.5;
         },
         tipoErrorPlanta::balanceSinSolucion,
         "El balance de caudales no tiene solución: hay un circuito de enlaces sin salida al "
         "decantador."},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaPorDefecto();
        c.editar(m);
        balanceCaudalesConfiguracion(m);
        const errorPlanta e = comprobarBalancePlanta(m.matrizCaudales, m.terminoCaudales,
                                                     m.caudales, m.caudalEfluente);
        EXPECT_EQ(e.tipo, c.tipo);
        EXPECT_EQ(textoErrorPlanta(e), c.mensaje);
    }
}

// La recirculación externa activada necesita extracción por el fondo del decantador, y la
// purga sale de ella: purgarla entera o más se rechaza; lo demás deja la hidráulica finita.
TEST(comprobarRecirculacionPlanta, casos) {
    const std::string sinExtraccion =
        "Caudal a cabecera 0 con la recirculación externa activada: el decantador no extrae "
        "fango. Indique un caudal mayor que 0 o desactive la recirculación.";
    struct caso {
        const char* nombre;
        bool recPrinc;
        double qrec, qpurg; // m3/día
        tipoErrorPlanta tipo;
        std::string mensaje;
    };
    const caso casos[] = {
        {"por defecto", true, 250, 5, tipoErrorPlanta::ninguno, ""},
        {"casi toda la extracción purgada", true, 5.001, 5, tipoErrorPlanta::ninguno, ""},
        {"sin extracción con purga", true, 0, 5, tipoErrorPlanta::recirculacionNula, sinExtraccion},
        {"sin extracción ni purga", true, 0, 0, tipoErrorPlanta::recirculacionNula, sinExtraccion},
        {"extracción purgada entera", true, 5, 5, tipoErrorPlanta::purgaExcedeRecirculacion,
         "Caudal purgado (5.000 m3/día) mayor o igual que el caudal a cabecera (5.000 m3/día): "
         "la purga sale de lo que el decantador extrae por el fondo. Indique un caudal a "
         "cabecera mayor que el purgado."},
        {"purga mayor que la extracción", true, 1.5, 5, tipoErrorPlanta::purgaExcedeRecirculacion,
         "Caudal purgado (5.000 m3/día) mayor o igual que el caudal a cabecera (1.500 m3/día): "
         "la purga sale de lo que el decantador extrae por el fondo. Indique un caudal a "
         "cabecera mayor que el purgado."},
        {"recirculación desactivada", false, 0, 0, tipoErrorPlanta::ninguno, ""},
        {"recirculación desactivada con purga", false, 1.5, 5, tipoErrorPlanta::ninguno, ""},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaPorDefecto();
        m.recPrinc = c.recPrinc;
        m.qrec = c.qrec / 86400;
        m.qpurg = c.qpurg / 86400;
        const errorPlanta e =
            comprobarRecirculacionPlanta(m.recPrinc, m.qrec, m.qpurg, m.nUnidades);
        EXPECT_EQ(e.tipo, c.tipo);
        EXPECT_EQ(textoErrorPlanta(e), c.mensaje);
        if (e.hay() || !m.recPrinc)
            continue;
        // Lo que la ventana principal hace con una planta aceptada.
        balanceCaudalesConfiguracion(m);
        ASSERT_FALSE(comprobarBalancePlanta(m.matrizCaudales, m.terminoCaudales, m.caudales,
                                            m.caudalEfluente)
                         .hay());
        m.historiaCaudales.back() = m.caudales;
        m.historiaQrec.back() = m.qrec;
        m.historiaQpurg.back() = m.qpurg;
        prepararHidraulica(m);
        EXPECT_TRUE(m.matrizMezcla.allFinite());
        EXPECT_TRUE(m.separacionDecantador.allFinite());
    }
}

// Lo que una ejecución rechazada no debe cambiar: lo guardado y los valores del modelo.
void esperarMismasHistorias(const modeloPlanta& a, const modeloPlanta& b) {
    EXPECT_EQ(a.nPasos, b.nPasos);
    EXPECT_EQ(a.historiaTiempos, b.historiaTiempos);
    EXPECT_EQ(a.historiaQrec, b.historiaQrec);
    EXPECT_EQ(a.historiaQpurg, b.historiaQpurg);
    EXPECT_TRUE(mismaMatriz(a.csg, b.csg));
    EXPECT_TRUE(mismaMatriz(a.tipoCsg, b.tipoCsg));
    for (const auto& [x, y] : {std::make_pair(&a.historiaEstados, &b.historiaEstados),
                               std::make_pair(&a.historiaEfluente, &b.historiaEfluente),
                               std::make_pair(&a.historiaSequedad, &b.historiaSequedad),
                               std::make_pair(&a.historiaCaudales, &b.historiaCaudales)}) {
        ASSERT_EQ(x->size(), y->size());
        for (std::size_t k = 0; k < x->size(); ++k)
            ASSERT_TRUE(mismaMatriz((*x)[k], (*y)[k])) << k;
    }
}

// El motor rechaza antes de calcular lo que "Actualizar" rechaza: una purga que iguala o supera
// la extracción del decantador y una aireación negativa. Ni una ejecución nueva ni una que
// continúa otra guardan nada.
TEST(ejecucionRechazada, purgaExcesivaYAireacionNegativa) {
    struct caso {
        const char* nombre;
        std::function<void(modeloPlanta&)> estropear;
        tipoProblema tipo;
        std::string mensaje;
    };
    const std::string purga =
        "El caudal purgado es mayor o igual que el caudal a cabecera, del que sale.\nIndique "
        "un caudal a cabecera mayor que el purgado en la configuración del reactor antes de "
        "calcular.";
    const std::string aireacion =
        "La zona 2 tiene una consigna de oxígeno o un kLa negativo.\nAsigne un valor mayor o "
        "igual que 0 en la configuración del reactor antes de calcular.";
    auto caudales = [](modeloPlanta& m, double qrec, double qpurg) {
        m.qrec = qrec / 86400;
        m.qpurg = qpurg / 86400;
        balanceCaudalesConfiguracion(m);
        m.historiaCaudales.back() = m.caudales;
        m.historiaQrec.back() = m.qrec;
        m.historiaQpurg.back() = m.qpurg;
        prepararHidraulica(m);
    };
    const caso casos[] = {
        {"purga mayor que la extracción", [&](modeloPlanta& m) { caudales(m, 1.5, 5); },
         tipoProblema::purgaExcesiva, purga},
        {"extracción purgada entera", [&](modeloPlanta& m) { caudales(m, 5, 5); },
         tipoProblema::purgaExcesiva, purga},
        {"consigna de oxígeno negativa", [](modeloPlanta& m) { m.csg(2, 0) = -1; },
         tipoProblema::aireacionNegativa, aireacion},
        {"kLa negativo",
         [](modeloPlanta& m) {
             m.tipoCsg(2) = 1;
             m.csg(2, 0) = -1;
         },
         tipoProblema::aireacionNegativa, aireacion},
    };
    for (const bool continuar : {false, true}) {
        for (const caso& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (continuar ? " al continuar" : ""));
            modeloPlanta m = plantaPorDefecto();
            interfazSimulacion sinVentanas;
            if (continuar) {
                m.tf = 3600;
                ASSERT_FALSE(ejecutarSimulacion(m, sinVentanas).hay());
                m.tf = 7200;
            }
            c.estropear(m);
            const modeloPlanta antes = m;
            const problemaSimulacion p = ejecutarSimulacion(m, sinVentanas);
            EXPECT_EQ(p.tipo, c.tipo);
            EXPECT_EQ(textoProblema(p), c.mensaje);
            esperarMismasHistorias(m, antes);
        }
    }
    // Una purga algo menor que la extracción y una zona sin airear se simulan.
    modeloPlanta m = plantaPorDefecto();
    caudales(m, 5.5, 5);
    m.csg(2, 0) = 0;
    m.tf = 3600;
    interfazSimulacion sinVentanas;
    const problemaSimulacion p = ejecutarSimulacion(m, sinVentanas);
    EXPECT_FALSE(p.hay()) << textoProblema(p);
    EXPECT_EQ(m.historiaTiempos.back(), 3600);
}

TEST(aireacion, valoresNegativosNoAdmitidos) {
    EXPECT_TRUE(aireacionAdmitida(0));
    EXPECT_TRUE(aireacionAdmitida(2));
    EXPECT_FALSE(aireacionAdmitida(-1));
    EXPECT_FALSE(aireacionAdmitida(-1e-12));
    EXPECT_FALSE(aireacionAdmitida(std::nan("")));
    modeloPlanta m = plantaPorDefecto();
    EXPECT_EQ(zonaAireacionNoAdmitida(m.csg, m.nUnidades), -1);
    m.csg(1, 0) = -1;
    EXPECT_EQ(zonaAireacionNoAdmitida(m.csg, m.nUnidades), 1);
    // Sólo las zonas se airean: los valores de las demás unidades no cuentan.
    m.csg(1, 0) = 0;
    m.csg(m.nUnidades - 4, 0) = -1;
    EXPECT_EQ(zonaAireacionNoAdmitida(m.csg, m.nUnidades), -1);
}

// Una edición de estructura o de enlaces elegida al azar.
void editarAlAzar(planta& x, const std::function<int(int, int)>& entero) {
    modeloPlanta& m = x.m;
    estructuraPlanta& p = x.p;
    const int n = m.nUnidades;
    const int zonas = n - 5;
    const int mostrados = enlacesMostrados(m.tablaEnlaces, m.nLineas);
    const int operacion = entero(0, 9);
    SCOPED_TRACE(operacion);
    switch (operacion) {
    case 0:
        if (m.nLineas < 5)
            anadirLinea(p);
        break;
    case 1:
        eliminarLinea(p, entero(0, m.nLineas - 1));
        break;
    case 2:
    case 3:
        if (zonas < 25)
            anadirZona(p, entero(0, m.nLineas - 1));
        break;
    case 4:
        if (zonas > 0)
            eliminarZonaOLinea(p, entero(1, zonas));
        break;
    case 5:
        anadirEnlace(p);
        break;
    case 6:
        if (mostrados > 0)
            eliminarEnlace(p, entero(1, mostrados));
        break;
    case 7:
        if (mostrados > 0 && zonas > 0)
            cambiarOrigenEnlace(p, entero(1, mostrados), entero(2, n - 3));
        break;
    case 8:
        if (mostrados > 0) {
            const int k = entero(1, mostrados);
            const int origen =
                static_cast<int>(m.tablaEnlaces(filaEnlaceMostrado(m.nLineas, k), 0));
            int destino = entero(1, n - 3);
            if (destino == origen)
                destino = destinoTrasCambioOrigen(origen, n);
            cambiarDestinoEnlace(p, k, destino);
        }
        break;
    case 9:
        if (mostrados > 0)
            cambiarFraccionEnlace(p, entero(1, mostrados), entero(0, 4) / 4.0);
        break;
    }
}

// Reparto completo salvo descargas pequeñas: líneas a partes iguales (a veces sin repartir una
// parte, que sale en el distribuidor), sin enlaces del decantador, excesos reducidos y lo que
// quede de cada zona al decantador, salvo a veces una parte que sale de la planta en la zona.
void completarRepartoConDescargas(planta& x, const std::function<int(int, int)>& entero) {
    modeloPlanta& m = x.m;
    estructuraPlanta& p = x.p;
    const double descargaMezclador = entero(0, 3) == 0 ? 0.05 : 0;
    for (int k = 1; k <= m.nLineas; ++k)
        m.tablaEnlaces(k, 2) = m.fclinea(k - 1, 0) = (1 - descargaMezclador) / m.nLineas;
    for (int k = enlacesMostrados(m.tablaEnlaces, m.nLineas); k >= 1; --k)
        if (m.tablaEnlaces(filaEnlaceMostrado(m.nLineas, k), 0) == m.nUnidades - 3)
            eliminarEnlace(p, k);
    const matriz reparto = calcularFraccionSalida(m.tablaEnlaces, m.nUnidades);
    for (int k = 1; k <= enlacesMostrados(m.tablaEnlaces, m.nLineas); ++k) {
        const int r = filaEnlaceMostrado(m.nLineas, k);
        const int u = static_cast<int>(m.tablaEnlaces(r, 0)) - 1;
        if (reparto(u, 0) < 0)
            m.tablaEnlaces(r, 2) /= 1 - reparto(u, 0);
    }
    for (int u = 1; u <= m.nUnidades - 5; ++u) {
        m.fraccionSalida = calcularFraccionSalida(m.tablaEnlaces, m.nUnidades);
        const double libre = m.fraccionSalida(u, 0);
        const double descarga = entero(0, 3) == 0 ? std::min(libre, entero(1, 4) * 0.02) : 0;
        if (libre - descarga > epsilonFracciones) {
            anadirEnlace(p);
            const int k = enlacesMostrados(m.tablaEnlaces, m.nLineas);
            cambiarOrigenEnlace(p, k, u + 1);
            cambiarFraccionEnlace(p, k, libre - descarga);
        }
    }
}

// Ni el mezclador ni ninguna zona dejan salir agua ni reparten de más.
bool sinDescargas(const modeloPlanta& m) {
    const matriz fraccion = calcularFraccionSalida(m.tablaEnlaces, m.nUnidades);
    return (fraccion.topRows(m.nUnidades - 4).array().abs() <= 1e-9).all();
}

// Además, el balance tiene solución: ningún circuito de enlaces encierra el agua. (Si lo
// hay, quitar la zona por la que una unidad se devolvía toda su salida deja esa salida sin
// destino.)
bool repartoCompletoConSalida(const modeloPlanta& m) {
    if (!sinDescargas(m))
        return false;
    modeloPlanta copia = m;
    balanceCaudalesConfiguracion(copia);
    return comprobarBalancePlanta(copia.matrizCaudales, copia.terminoCaudales, copia.caudales,
                                  copia.caudalEfluente)
               .tipo != tipoErrorPlanta::balanceSinSolucion;
}

// Secuencias al azar (con semilla) de ediciones de estructura y de enlaces. Tras cada una se
// comprueba la coherencia de la tabla y de los vectores; al final de cada secuencia se completa
// el reparto de caudales, a veces con descargas en el distribuidor o en zonas, y el balance ha
// de conservar el agua y tener solución, o la comprobación de la planta ha de rechazarla con
// un motivo.
TEST(operacionesPlanta, secuenciasAlAzar) {
    std::mt19937 azar(20261217);
    auto entero = [&azar](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    int balancesComprobados = 0, circuitosRechazados = 0, conDescargas = 0, sinEfluente = 0;
    int eliminacionesSinDescargas = 0;
    for (int secuencia = 0; secuencia < 300; ++secuencia) {
        SCOPED_TRACE(secuencia);
        planta x(plantaPorDefecto(entero(0, 5) > 0, entero(0, 2) > 0));
        modeloPlanta& m = x.m;
        // Las ediciones rechazadas no tocan nada: partimos de la fracción de salida que deja
        // cualquier comprobación de fracciones de la ventana.
        m.fraccionSalida = calcularFraccionSalida(m.tablaEnlaces, m.nUnidades);
        const int pasos = entero(5, 40);
        for (int paso = 0; paso < pasos; ++paso) {
            SCOPED_TRACE(paso);
            const bool repartoCompleto = repartoCompletoConSalida(m);
            const int unidades = m.nUnidades, lineas = m.nLineas;
            editarAlAzar(x, entero);
            comprobarCoherencia(m);
            // Quitar zonas o líneas no deja salir agua donde antes no salía, y añadir una
            // zona y quitarla no cambia nada.
            if (repartoCompleto && (m.nUnidades < unidades || m.nLineas < lineas)) {
                ++eliminacionesSinDescargas;
                EXPECT_TRUE(sinDescargas(m)) << texto(m.tablaEnlaces);
            }
            esperarDeshacerAnadirZona(m);
            if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure())
                return;
        }

        completarRepartoConDescargas(x, entero);
        m.fraccionSalida = calcularFraccionSalida(m.tablaEnlaces, m.nUnidades);
        comprobarCoherencia(m);
        const errorPlanta reparto2 = comprobarRepartoPlanta(m.tablaEnlaces, m.nUnidades, m.nLineas);
        ASSERT_FALSE(reparto2.hay()) << textoErrorPlanta(reparto2) << "\n" << texto(m.tablaEnlaces);

        balanceCaudalesConfiguracion(m);
        const errorPlanta balance = comprobarBalancePlanta(m.matrizCaudales, m.terminoCaudales,
                                                           m.caudales, m.caudalEfluente);
        if (balance.tipo == tipoErrorPlanta::balanceSinSolucion) {
            ++circuitosRechazados;
            continue;
        }
        // El agua se conserva: lo que entra sale por el efluente, por la purga y por las
        // descargas del mezclador y de las zonas.
        ASSERT_TRUE(m.caudales.allFinite());
        const double descargas = salidaPorDescargas(m);
        const double salida = m.caudalEfluente + salidaPorPurga(m) + descargas;
        EXPECT_NEAR(salida, m.qtrat, 1e-9 * m.qtrat) << texto(m.tablaEnlaces);
        // Si las descargas se llevan casi toda el agua, al decantador no le llega más que la
        // extracción por el fondo: la planta se rechaza por su efluente.
        if (balance.tipo == tipoErrorPlanta::efluenteNoPositivo && descargas > 0) {
            ++sinEfluente;
            continue;
        }
        ASSERT_FALSE(balance.hay()) << textoErrorPlanta(balance) << "\n" << texto(m.tablaEnlaces);
        ++balancesComprobados;
        if (descargas > 1e-6 * m.qtrat)
            ++conDescargas;
    }
    // Las secuencias han de ejercitar de verdad el balance.
    EXPECT_GT(balancesComprobados, 200);
    EXPECT_GT(conDescargas, 100);
    EXPECT_GT(eliminacionesSinDescargas, 100);
    std::cout << "balances comprobados " << balancesComprobados << " (" << conDescargas
              << " con descargas), circuitos rechazados " << circuitosRechazados
              << ", sin efluente " << sinEfluente << "; eliminaciones sin descargas "
              << eliminacionesSinDescargas << "\n";
}

// Lo que el mezclador y las zonas no reparten sale de la planta allí, con el caudal que el
// balance da a la unidad; el agua que entra sale por el efluente, esas salidas y la purga.
TEST(salidasSinDecantar, unidadesYCaudales) {
    struct caso {
        const char* nombre;
        std::function<void(modeloPlanta&)> editar;
        std::vector<std::pair<int, double>> salidas; // unidad, m3/día
    };
    const caso casos[] = {
        {"planta por defecto", [](modeloPlanta&) {}, {}},
        // Q0 = 250 + 245 + 4.25 + 0.87333 · 0.75 + 0.5 · Q2 y Q2 = Q0.
        {"la zona 2 deja salir 0.05",
         [](modeloPlanta& m) { m.tablaEnlaces(4, 2) = 0.45; },
         {{2, 0.05 * 999.809995}}},
        // Q0 · (1 - 0.45) = 499.9049975 y Q2 = 0.9 · Q0.
        {"el mezclador y la zona 2",
         [](modeloPlanta& m) {
             m.tablaEnlaces(1, 2) = 0.9;
             m.tablaEnlaces(4, 2) = 0.45;
         },
         {{0, 0.1 * 499.9049975 / 0.55}, {2, 0.05 * 0.9 * 499.9049975 / 0.55}}},
        {"sin recirculación y sin enlace al decantador",
         [](modeloPlanta& m) {
             m.recPrinc = m.retFangos = false;
             eliminarFila(m.tablaEnlaces, 4);
         },
         {{2, 250}}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaPorDefecto();
        c.editar(m);
        balanceCaudalesConfiguracion(m);
        const std::vector<salidaPlanta> salidas =
            salidasSinDecantar(m.tablaEnlaces, m.caudales, m.nUnidades);
        ASSERT_EQ(salidas.size(), c.salidas.size());
        double total = 0;
        for (size_t i = 0; i < salidas.size(); ++i) {
            EXPECT_EQ(salidas[i].unidad, c.salidas[i].first);
            EXPECT_NEAR(salidas[i].caudal * 86400, c.salidas[i].second, 1e-9);
            total += salidas[i].caudal;
        }
        const unidadesFinales f = unidadesDe(m.nUnidades);
        const double purga = !m.recPrinc   ? 0
                             : m.retFangos ? m.caudales(f.espesado, 0) *
                                                 (1 - m.fraccCaudalFangos(f.deshidratador, 0))
                                           : m.qpurg;
        EXPECT_NEAR(m.qtrat, m.caudalEfluente + total + purga, 1e-12);
    }
}

// Un efluente 0 o negativo se explica por su causa: no entra influente, sale agua sin decantar
// antes del decantador o la purga se lleva todo el influente.
TEST(explicarEfluente, nombraLaCausa) {
    struct caso {
        const char* nombre;
        std::function<void(modeloPlanta&)> editar;
        tipoErrorPlanta tipo;
        const char* mensaje;
    };
    const caso casos[] = {
        {"influente nulo", [](modeloPlanta& m) { m.qtrat = 0; }, tipoErrorPlanta::influenteNulo,
         "El caudal influente es 0.000 m3/día: no entra agua en la planta y no hay efluente. "
         "Indique un caudal mayor que 0 en la ventana \"Influente\"."},
        {"influente nulo sin recirculación",
         [](modeloPlanta& m) {
             m.qtrat = 0;
             m.recPrinc = m.retFangos = false;
         },
         tipoErrorPlanta::influenteNulo,
         "El caudal influente es 0.000 m3/día: no entra agua en la planta y no hay efluente. "
         "Indique un caudal mayor que 0 en la ventana \"Influente\"."},
        {"sin recirculación y sin enlace al decantador",
         [](modeloPlanta& m) {
             m.recPrinc = m.retFangos = false;
             eliminarFila(m.tablaEnlaces, 4);
         },
         tipoErrorPlanta::efluentePorSalidas,
         "El caudal de efluente es 0.000 m3/día: sale agua sin decantar por la zona 2 (250.000 "
         "m3/día); no llega agua al decantador."},
        {"sin recirculación y línea con fracción 0",
         [](modeloPlanta& m) {
             m.recPrinc = m.retFangos = false;
             m.tablaEnlaces(1, 2) = 0;
             m.fclinea(0, 0) = 0;
         },
         tipoErrorPlanta::efluentePorSalidas,
         "El caudal de efluente es 0.000 m3/día: sale agua sin decantar por el mezclador "
         "(250.000 m3/día); no llega agua al decantador."},
        {"la zona 2 deja salir un cuarto", [](modeloPlanta& m) { m.tablaEnlaces(4, 2) = 0.25; },
         tipoErrorPlanta::efluentePorSalidas,
         "El caudal de efluente es -0.048 m3/día: sale agua sin decantar por la zona 2 (249.952 "
         "m3/día); al decantador llegan 249.952 m3/día, no más que el caudal a cabecera "
         "(250.000 m3/día)."},
        {"purga mayor que el influente",
         [](modeloPlanta& m) {
             m.qpurg = 300.0 / 86400;
             m.qrec = 400.0 / 86400;
             m.retFangos = false;
         },
         tipoErrorPlanta::efluentePorPurga,
         "El caudal de efluente es -50.000 m3/día: la purga saca de la planta 300.000 m3/día y "
         "el influente sólo aporta 250.000 m3/día. Reduzca el caudal purgado."},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaPorDefecto();
        c.editar(m);
        balanceCaudalesConfiguracion(m);
        errorPlanta e = comprobarBalancePlanta(m.matrizCaudales, m.terminoCaudales, m.caudales,
                                               m.caudalEfluente);
        ASSERT_EQ(e.tipo, tipoErrorPlanta::efluenteNoPositivo) << textoErrorPlanta(e);
        explicarEfluente(e, m.tablaEnlaces, m.caudales, m.qtrat, m.recPrinc, m.qrec);
        EXPECT_EQ(e.tipo, c.tipo);
        EXPECT_EQ(textoErrorPlanta(e), c.mensaje);
    }
}

// Con muchas unidades que dejan salir agua, la lista nombra la primera y cuenta las demás
// juntas para caber en la barra de estado; con dos o menos las nombra todas.
TEST(textoSalidas, nombraDosOUnaYCuentaElResto) {
    auto caudal = [](double x) { return std::to_string(std::lround(x)); };
    const int n = 12;
    std::vector<salidaPlanta> salidas = {{3, 20.0 / 86400}};
    EXPECT_EQ(textoSalidas(salidas, n, caudal), "la zona 3 (20 m3/día)");
    salidas.insert(salidas.begin(), {0, 10.0 / 86400});
    EXPECT_EQ(textoSalidas(salidas, n, caudal), "el mezclador (10 m3/día) y la zona 3 (20 m3/día)");
    salidas.push_back({4, 30.0 / 86400});
    salidas.push_back({5, 40.0 / 86400});
    EXPECT_EQ(textoSalidas(salidas, n, caudal),
              "el mezclador (10 m3/día) y 3 unidades más (90 m3/día)");
}

// Una línea sin zonas que recibe agua la lleva sin tratar al decantador: se da con su caudal, el
// de su enlace desde el mezclador. Una zona a la que no llega agua se da sólo si entra agua en la
// planta; sin influente ni recirculación no circula nada y no hay nada que señalar.
TEST(avisoPlanta, lineasSinTratarYZonasSinCaudal) {
    struct caso {
        const char* nombre;
        std::function<void(modeloPlanta&)> editar;
        std::vector<int> lineas; // desde 0
        double parteLinea;       // del caudal del mezclador, de la primera línea dada
        std::vector<int> zonas;
    };
    auto lineaNueva = [](modeloPlanta& m, double fraccion) {
        estructuraPlanta e = estructuraDe(m);
        anadirLinea(e);
        const int k = m.nLineas;
        m.fclinea(k - 1, 0) = m.tablaEnlaces(k, 2) = fraccion;
        m.fclinea(0, 0) = m.tablaEnlaces(1, 2) = 1 - fraccion;
    };
    const caso casos[] = {
        {"planta por defecto", [](modeloPlanta&) {}, {}, 0, {}},
        {"línea vacía con la mitad", [&](modeloPlanta& m) { lineaNueva(m, 0.5); }, {1}, 0.5, {}},
        {"línea vacía sin caudal", [&](modeloPlanta& m) { lineaNueva(m, 0); }, {}, 0, {}},
        {"zona en una línea sin caudal",
         [&](modeloPlanta& m) {
             lineaNueva(m, 0);
             estructuraPlanta e = estructuraDe(m);
             anadirZona(e, 1);
         },
         {},
         0,
         {3}},
        {"no circula agua",
         [&](modeloPlanta& m) {
             lineaNueva(m, 0.5);
             m.qtrat = 0;
             m.recPrinc = m.retFangos = false;
         },
         {},
         0,
         {}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaPorDefecto();
        c.editar(m);
        balanceCaudalesConfiguracion(m);
        const std::vector<lineaSinTratar> lineas =
            lineasSinTratar(m.nzonasLinea, m.tablaEnlaces, m.caudales, m.nUnidades);
        ASSERT_EQ(lineas.size(), c.lineas.size());
        for (size_t i = 0; i < lineas.size(); ++i)
            EXPECT_EQ(lineas[i].linea, c.lineas[i]);
        if (!lineas.empty()) {
            EXPECT_DOUBLE_EQ(lineas[0].caudal, c.parteLinea * m.caudales(0, 0));
        }
        EXPECT_EQ(zonasSinCaudal(m.caudales, m.nUnidades), c.zonas);
    }
}
