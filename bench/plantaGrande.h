// Planta grande para los bancos: 8 líneas de 6 zonas (53 unidades), construida con las mismas
// ediciones que la ventana de configuración. Cada zona manda su salida a la siguiente de su
// línea y la última al decantador; la segunda zona de cada línea devuelve la mitad de su salida
// al mezclador (recirculación interna).
#pragma once

#include "modeloPlanta.h"
#include "operacionesPlanta.h"

inline modeloPlanta plantaGrande(int lineas = 8, int zonasPorLinea = 6) {
    modeloPlanta m;
    valoresPorDefecto(m);
    estructuraPlanta p = estructuraDe(m);
    for (int l = 1; l < lineas; ++l)
        anadirLinea(p);
    for (int l = 0; l < lineas; ++l)
        while (m.nzonasLinea(l, 0) < zonasPorLinea)
            anadirZona(p, l);
    for (int l = 0; l < lineas; ++l)
        m.tablaEnlaces(l + 1, 2) = m.fclinea(l, 0) = 1.0 / lineas;
    // Lo que cada zona no devuelve al mezclador va a partes iguales a sus otros destinos.
    const int n = m.nUnidades;
    matriz alMezclador = matriz::Zero(n, 1), otros = matriz::Zero(n, 1);
    const int mostrados = enlacesMostrados(m.tablaEnlaces, m.nLineas);
    for (int k = 1; k <= mostrados; ++k) {
        const int r = filaEnlaceMostrado(m.nLineas, k);
        const int o = static_cast<int>(m.tablaEnlaces(r, 0)) - 1;
        if (m.tablaEnlaces(r, 1) == 1)
            alMezclador(o, 0) += m.tablaEnlaces(r, 2);
        else
            otros(o, 0) += 1;
    }
    for (int k = 1; k <= mostrados; ++k) {
        const int r = filaEnlaceMostrado(m.nLineas, k);
        const int o = static_cast<int>(m.tablaEnlaces(r, 0)) - 1;
        if (m.tablaEnlaces(r, 1) != 1)
            m.tablaEnlaces(r, 2) = (1 - alMezclador(o, 0)) / otros(o, 0);
    }
    for (int u = 1; u <= n - 5; ++u) {
        m.vol(u, 0) = 100;
        m.csg(u, 0) = 2;
    }
    m.fraccionSalida = calcularFraccionSalida(m.tablaEnlaces, n);
    reconstruirNumeracion(m.nzonasLinea, n, m.primeraZonaLinea, m.tipoUnidad);
    m.estadoInicial = estadoInicialPorDefecto(n);
    return m;
}

// La planta lista para simular, como la deja una configuración aceptada.
inline modeloPlanta plantaGrandeLista() {
    modeloPlanta m = plantaGrande();
    balanceCaudalesConfiguracion(m);
    anotarHistoriasEntrada(m);
    prepararHidraulica(m);
    return m;
}
