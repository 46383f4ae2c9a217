// Matrices en las pruebas: igualdad que compara también los tamaños y tablas de enlaces
// escritas fila a fila.
#pragma once

#include "modeloPlanta.h"

#include <array>
#include <initializer_list>

// Igualdad de matrices que también compara los tamaños (Eigen no lo hace en sus operadores).
template <class A, class B> bool mismaMatriz(const A& a, const B& b) {
    return a.rows() == b.rows() && a.cols() == b.cols() && a == b;
}

// Tabla de enlaces (origen, destino, fracción) escrita fila a fila.
inline matriz tablaDe(std::initializer_list<std::array<double, 3>> lista) {
    matriz t(static_cast<int>(lista.size()), 3);
    int r = 0;
    for (const auto& f : lista) {
        for (int c = 0; c < 3; ++c)
            t(r, c) = f[c];
        ++r;
    }
    return t;
}
