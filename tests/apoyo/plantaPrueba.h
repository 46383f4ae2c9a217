// La planta por defecto lista para simular, como la deja el arranque del programa.
#pragma once

#include "modeloPlanta.h"
#include "operacionesPlanta.h"

inline modeloPlanta plantaPorDefecto(bool recPrinc = true, bool retFangos = true) {
    modeloPlanta m;
    valoresPorDefecto(m);
    m.recPrinc = recPrinc;
    m.retFangos = retFangos;
    balanceCaudalesConfiguracion(m);
    anotarHistoriasEntrada(m);
    prepararHidraulica(m);
    return m;
}

// Una línea de `zonas` zonas en serie (n = zonas + 5 unidades) con las dos primeras sin airear,
// las demás a 2 g/m3 de oxígeno y la mitad de la salida de la última zona devuelta al
// mezclador; el resto de la planta como la de por defecto.
inline modeloPlanta plantaUnaLinea(int zonas) {
    modeloPlanta m;
    valoresPorDefecto(m);
    const int n = zonas + 5;
    m.nzonasLinea = matriz::Constant(1, 1, zonas);
    m.nUnidades = n;
    m.nEnlaces = zonas;
    reconstruirNumeracion(m.nzonasLinea, n, m.primeraZonaLinea, m.tipoUnidad);
    m.vol = matriz::Zero(n, 1);
    m.csg = matriz::Zero(n, 1);
    m.tipoCsg = vectorEntero::Zero(n);
    for (int z = 1; z <= zonas; ++z) {
        m.vol(z) = 250.0 / zonas;
        m.csg(z) = z > 2 ? 2.0 : 0.0;
    }
    // Influente, alimentación de la línea, zonas en serie, recirculación interna, decantador
    // y las tres filas de la línea de fangos (números de unidad contados desde 1).
    m.tablaEnlaces = matriz(2 + zonas + 1 + 3, 3);
    int fila = 0;
    m.tablaEnlaces.row(fila++) << 0, 1, 1;
    m.tablaEnlaces.row(fila++) << 1, 2, 1;
    for (int z = 1; z < zonas; ++z)
        m.tablaEnlaces.row(fila++) << z + 1, z + 2, 1;
    m.tablaEnlaces.row(fila++) << zonas + 1, 1, 0.5;
    m.enlacesDecantador = matriz(1, 3);
    m.enlacesDecantador << zonas + 1, n - 3, 0.5;
    m.tablaEnlaces.row(fila++) = m.enlacesDecantador;
    matriz fraccion = matriz::Zero(n, 1), factor = matriz::Zero(n, 1), rend = matriz::Zero(n, 1);
    for (int k = 1; k <= 3; ++k) {
        fraccion(n - k) = m.fraccCaudalFangos(m.fraccCaudalFangos.rows() - k);
        factor(n - k) = m.factorParticulados(m.factorParticulados.rows() - k);
        rend(n - k) = m.rendFangos(m.rendFangos.rows() - k);
    }
    matriz sequedad = matriz::Zero(n, 1);
    sequedad(n - 3) = m.historiaSequedad[0](m.historiaSequedad[0].rows() - 3);
    sequedad(n - 1) = m.historiaSequedad[0](m.historiaSequedad[0].rows() - 1);
    m.historiaSequedad = {sequedad};
    m.fraccCaudalFangos = fraccion;
    m.factorParticulados = factor;
    m.rendFangos = rend;
    m.enlacesFangos = matriz(3, 3);
    m.enlacesFangos << n - 2, 1, 1, n - 1, n, 1, n, 1, fraccion(n - 1);
    m.tablaEnlaces.bottomRows(3) = m.enlacesFangos;
    // Como en los valores por defecto: la última zona no deja salir nada (el resto va al
    // decantador) y las filas del decantador y de los fangos no cuentan.
    m.fraccionSalida = matriz::Ones(n, 1);
    for (int r = 1; r < m.tablaEnlaces.rows() - 4; ++r)
        m.fraccionSalida(static_cast<int>(m.tablaEnlaces(r, 0)) - 1) -= m.tablaEnlaces(r, 2);
    m.fraccionSalida(zonas) = 0;
    m.estadoInicial = estadoInicialPorDefecto(n);
    balanceCaudalesConfiguracion(m);
    anotarHistoriasEntrada(m);
    prepararHidraulica(m);
    return m;
}

// Agua que sale de la planta en el mezclador y en las zonas: la parte de su salida que no
// reparten sus enlaces.
inline double salidaPorDescargas(const modeloPlanta& m) {
    double salida = 0;
    for (int u = 0; u <= m.nUnidades - 5; ++u)
        salida += m.caudales(u, 0) * m.fraccionSalida(u, 0);
    return salida;
}

// Agua que sale de la planta sin ser efluente: la purga sin línea de fangos, el fango
// deshidratado con ella.
inline double salidaPorPurga(const modeloPlanta& m) {
    const int n = m.nUnidades;
    if (!m.recPrinc)
        return 0;
    if (!m.retFangos)
        return m.qpurg;
    return (1 - m.fraccCaudalFangos(n - 1, 0)) * m.caudales(n - 1, 0);
}
