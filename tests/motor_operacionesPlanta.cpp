// Ediciones de estructura de la planta (líneas, zonas, enlaces) y comprobaciones de la planta
// editada, sin ventanas.
#include "operacionesPlanta.h"
#include "matricesPrueba.h"
#include "plantaPrueba.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <sstream>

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

// Agua que sale de la planta sin ser efluente: la purga sin línea de fangos, el fango
// deshidratado con ella.
double salidaPorPurga(const modeloPlanta& m) {
    const int n = m.nUnidades;
    if (!m.recPrinc)
        return 0;
    if (!m.retFangos)
        return m.qpurg;
    return (1 - m.fraccCaudalFangos(n - 1, 0)) * m.caudales(n - 1, 0);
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

TEST(operacionesPlanta, anadirZonaALaPlantaPorDefecto) {
    planta x(plantaPorDefecto());
    EXPECT_EQ(anadirZona(x.p, 0), 3);
    const modeloPlanta& m = x.m;
    EXPECT_EQ(m.nUnidades, 8);
    EXPECT_TRUE(mismaMatriz(m.nzonasLinea, columna({3})));
    EXPECT_TRUE(mismaMatriz(m.tablaEnlaces, tablaDe({{0, 1, 1},
                                                     {1, 2, 1},
                                                     {2, 3, 1},
                                                     {3, 4, 0.5},
                                                     {3, 1, 0.5},
                                                     {4, 5, 0.5},
                                                     {6, 1, 1},
                                                     {7, 8, 1},
                                                     {8, 1, 0.87333}})));
    EXPECT_EQ(m.vol(3, 0), 30);
    EXPECT_EQ(m.csg(3, 0), 0);
    EXPECT_EQ(m.tipoCsg(3), 0);
    EXPECT_EQ(m.vol(2, 0), 128);
    EXPECT_EQ(m.fraccCaudalFangos(5, 0), 0.85);
    comprobarCoherencia(m);
    // La zona nueva recibe media salida de la zona 2 y sólo manda medio caudal al decantador.
    const errorPlanta e = comprobarRepartoPlanta(m.tablaEnlaces, m.nUnidades, m.nLineas);
    EXPECT_EQ(e.tipo, tipoErrorPlanta::caudalSinAsignar);
    EXPECT_EQ(e.unidad, 3);
    EXPECT_EQ(textoErrorPlanta(e), "Caudal sin destino en la zona 3: una fracción 0.5 de su "
                                   "salida no va a ninguna unidad. Revise sus enlaces.");
}

TEST(operacionesPlanta, lineaNuevaVaAlDecantadorYSuPrimeraZonaLaSustituye) {
    planta x(plantaPorDefecto());
    EXPECT_EQ(anadirLinea(x.p), 2);
    EXPECT_TRUE(mismaMatriz(x.m.fclinea, columna({1, 0})));
    EXPECT_TRUE(
        mismaMatriz(x.m.tablaEnlaces.topRows(3), tablaDe({{0, 1, 1}, {1, 2, 1}, {1, 4, 0}})));
    comprobarCoherencia(x.m);

    EXPECT_EQ(anadirZona(x.p, 1), 3);
    EXPECT_TRUE(mismaMatriz(x.m.tablaEnlaces, tablaDe({{0, 1, 1},
                                                       {1, 2, 1},
                                                       {1, 4, 0},
                                                       {2, 3, 1},
                                                       {3, 5, 0.5},
                                                       {3, 1, 0.5},
                                                       {4, 5, 0.5},
                                                       {6, 1, 1},
                                                       {7, 8, 1},
                                                       {8, 1, 0.87333}})))
        << texto(x.m.tablaEnlaces);
    comprobarCoherencia(x.m);
}

TEST(operacionesPlanta, zonaEnLaUnicaLineaSinZonas) {
    // Dos líneas, la segunda vacía; al quitar la primera queda una sola línea sin zonas.
    planta x(plantaPorDefecto());
    anadirLinea(x.p);
    EXPECT_EQ(eliminarLinea(x.p, 0), resultadoEliminarLinea::eliminada);
    EXPECT_EQ(x.m.nUnidades, 5);
    EXPECT_TRUE(mismaMatriz(
        x.m.tablaEnlaces, tablaDe({{0, 1, 1}, {1, 2, 0}, {3, 1, 1}, {4, 5, 1}, {5, 1, 0.87333}})));
    EXPECT_FALSE(anadirEnlace(x.p)) << "sin zonas no hay origen para un enlace";
    EXPECT_EQ(eliminarLinea(x.p, 0), resultadoEliminarLinea::unicaLineaUnaZona);

    // La zona nueva la alimenta la línea y manda toda su salida al decantador.
    EXPECT_EQ(anadirZona(x.p, 0), 1);
    EXPECT_TRUE(mismaMatriz(
        x.m.tablaEnlaces,
        tablaDe({{0, 1, 1}, {1, 2, 0}, {2, 3, 1}, {4, 1, 1}, {5, 6, 1}, {6, 1, 0.87333}})))
        << texto(x.m.tablaEnlaces);
    comprobarCoherencia(x.m);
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
                                                       {3, 4, 0.5},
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
        {"mezclador reparte 0.8", [](estructuraPlanta& p) { (*p.tablaEnlaces)(1, 2) = 0.8; },
         tipoErrorPlanta::caudalSinAsignar, 0},
        {"zona eliminada", [](estructuraPlanta& p) { anadirZona(p, 0), eliminarZona(p, 2); },
         tipoErrorPlanta::caudalSinAsignar, 1},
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

// La recirculación externa activada necesita extracción por el fondo del decantador; purgarla
// entera (nada vuelve a cabecera) es válido y deja la hidráulica finita.
TEST(comprobarRecirculacionPlanta, casos) {
    struct caso {
        const char* nombre;
        bool recPrinc;
        double qrec, qpurg; // m3/día
        bool aceptada;
    };
    const caso casos[] = {
        {"por defecto", true, 250, 5, true},
        {"sin extracción con purga", true, 0, 5, false},
        {"sin extracción ni purga", true, 0, 0, false},
        {"extracción purgada entera", true, 5, 5, true},
        {"recirculación desactivada", false, 0, 0, true},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        modeloPlanta m = plantaPorDefecto();
        m.recPrinc = c.recPrinc;
        m.qrec = c.qrec / 86400;
        m.qpurg = c.qpurg / 86400;
        const errorPlanta e = comprobarRecirculacionPlanta(m.recPrinc, m.qrec, m.nUnidades);
        EXPECT_EQ(e.hay(), !c.aceptada);
        if (e.hay()) {
            EXPECT_EQ(e.tipo, tipoErrorPlanta::recirculacionNula);
            EXPECT_EQ(textoErrorPlanta(e),
                      "Caudal a cabecera 0 con la recirculación externa activada: el decantador "
                      "no extrae fango. Indique un caudal mayor que 0 o desactive la "
                      "recirculación.");
            continue;
        }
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

// Secuencias al azar (con semilla) de ediciones de estructura y de enlaces. Tras cada una se
// comprueba la coherencia de la tabla y de los vectores; al final de cada secuencia se completa
// el reparto de caudales y el balance ha de tener solución y conservar el agua, o la
// comprobación de la planta ha de rechazarla con un motivo.
TEST(operacionesPlanta, secuenciasAlAzar) {
    std::mt19937 azar(20261217);
    auto entero = [&azar](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    int balancesComprobados = 0, circuitosRechazados = 0;
    for (int secuencia = 0; secuencia < 300; ++secuencia) {
        SCOPED_TRACE(secuencia);
        planta x(plantaPorDefecto(entero(0, 5) > 0, entero(0, 2) > 0));
        modeloPlanta& m = x.m;
        estructuraPlanta& p = x.p;
        // Las ediciones rechazadas no tocan nada: partimos de la fracción de salida que deja
        // cualquier comprobación de fracciones de la ventana.
        m.fraccionSalida = calcularFraccionSalida(m.tablaEnlaces, m.nUnidades);
        const int pasos = entero(5, 40);
        for (int paso = 0; paso < pasos; ++paso) {
            SCOPED_TRACE(paso);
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
                if (zonas > 0) {
                    const int u = entero(1, zonas);
                    const int linea = lineaDeZonaPlanta(m.nzonasLinea, u);
                    if (m.nzonasLinea(linea, 0) > 1)
                        eliminarZona(p, u);
                    else
                        eliminarLinea(p, entero(0, m.nLineas - 1));
                }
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
            comprobarCoherencia(m);
            if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure())
                return;
        }

        // Reparto completo: líneas a partes iguales, sin enlaces del decantador, excesos
        // reducidos y lo que quede de cada zona al decantador.
        for (int k = 1; k <= m.nLineas; ++k)
            m.tablaEnlaces(k, 2) = m.fclinea(k - 1, 0) = 1.0 / m.nLineas;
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
            if (m.fraccionSalida(u, 0) > epsilonFracciones) {
                anadirEnlace(p);
                cambiarOrigenEnlace(p, enlacesMostrados(m.tablaEnlaces, m.nLineas), u + 1);
            }
        }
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
        ASSERT_FALSE(balance.hay()) << textoErrorPlanta(balance) << "\n" << texto(m.tablaEnlaces);
        ASSERT_TRUE(m.caudales.allFinite());
        const double salida = m.caudalEfluente + salidaPorPurga(m);
        EXPECT_NEAR(salida, m.qtrat, 1e-9 * m.qtrat) << texto(m.tablaEnlaces);
        ++balancesComprobados;
    }
    // Las secuencias han de ejercitar de verdad el balance.
    EXPECT_GT(balancesComprobados, 200);
    std::cout << "balances comprobados " << balancesComprobados << ", circuitos rechazados "
              << circuitosRechazados << "\n";
}
