// Estado de trabajo en columnas del ancho de los registros del procesador: las operaciones
// de una columna entera, la mezcla de las entradas y el recorrido de las unidades en un paso.
// Solo lo usa el bucle temporal.
#pragma once

#include "pasoZona.h"
#include "problemaSimulacion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// El estado de trabajo guarda cada unidad en 16 números (13 componentes y 3 ceros): una
// columna son cuatro registros de AVX2 u ocho de SSE2, sin resto que tratar aparte. Las operaciones
// con una columna entera van elemento a elemento, como las de cada número. Los registros van con
// nombre y no en una tabla: así el compilador los deja en registros.
constexpr int anchoColumna = columnaVelocidades;
// Las funciones que toman o devuelven registros se integran en quien las llama: el aviso de que
// su convenio de llamada cambia con AVX no las afecta.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double dos __attribute__((vector_size(16)));
typedef double cuatro __attribute__((vector_size(32)));

template <typename V> inline V leerRegistro(const double* origen) {
    V v;
    std::memcpy(&v, origen, sizeof v);
    return v;
}

// Menor y mayor elemento a elemento de dos registros.
template <typename V> inline V menorElemento(const V& a, const V& b) {
    return a < b ? a : b;
}
template <typename V> inline V mayorElemento(const V& a, const V& b) {
    return a > b ? a : b;
}
constexpr double sinLimite = std::numeric_limits<double>::infinity();
// Los límites de cada paso pliegan los registros de una columna en uno: la alcalinidad, que no
// tiene límite inferior, se sube antes a 0 en su registro. El menor y el mayor de dos números
// pierden un NaN cuando llega como primer operando, y la alcalinidad subida a 0 pierde también un
// infinito negativo: la suma de los registros de la columna menos ella misma es 0 con números
// finitos y NaN con cualquier otro, y eso es lo que lleva un valor no finito a la comprobación.
static_assert(componenteAlcalinidad == 10, "la alcalinidad es el elemento 10 de la columna");

// Algún elemento de `menor` por debajo de `inferior`, de `mayor` por encima de `superior` o de
// `noFinito` que no es un número (cualquier NaN de las zonas llega a `noFinito`).
template <typename V>
inline auto elementosFuera(const V& menor, const V& mayor, const V& noFinito, double inferior,
                           double superior) {
    return (menor < inferior) | (mayor > superior) | (noFinito != noFinito);
}

struct columnaDos {
    dos p0, p1, p2, p3, p4, p5, p6, p7;
    static columnaDos leer(const double* x) {
        return {leerRegistro<dos>(x),      leerRegistro<dos>(x + 2), leerRegistro<dos>(x + 4),
                leerRegistro<dos>(x + 6),  leerRegistro<dos>(x + 8), leerRegistro<dos>(x + 10),
                leerRegistro<dos>(x + 12), leerRegistro<dos>(x + 14)};
    }
    void escribir(double* x) const {
        std::memcpy(x, &p0, sizeof p0);
        std::memcpy(x + 2, &p1, sizeof p1);
        std::memcpy(x + 4, &p2, sizeof p2);
        std::memcpy(x + 6, &p3, sizeof p3);
        std::memcpy(x + 8, &p4, sizeof p4);
        std::memcpy(x + 10, &p5, sizeof p5);
        std::memcpy(x + 12, &p6, sizeof p6);
        std::memcpy(x + 14, &p7, sizeof p7);
    }
    template <typename F> columnaDos con(const columnaDos& y, F f) const {
        return {f(p0, y.p0), f(p1, y.p1), f(p2, y.p2), f(p3, y.p3),
                f(p4, y.p4), f(p5, y.p5), f(p6, y.p6), f(p7, y.p7)};
    }
    double oxigeno() const { return p2[1]; }
    void ponerOxigeno(double So) { p2[1] = So; }
    // Menor elemento de cada posición de los registros (sin la alcalinidad) y mayor elemento.
    dos menor() const {
        const dos suelo = {0, -sinLimite}; // Salk es p5[0]
        const dos a = menorElemento(menorElemento(p0, p1), menorElemento(p2, p3));
        const dos b =
            menorElemento(menorElemento(p4, mayorElemento(p5, suelo)), menorElemento(p6, p7));
        return menorElemento(a, b);
    }
    dos mayor() const {
        const dos a = mayorElemento(mayorElemento(p0, p1), mayorElemento(p2, p3));
        const dos b = mayorElemento(mayorElemento(p4, p5), mayorElemento(p6, p7));
        return mayorElemento(a, b);
    }
    dos suma() const { return ((p0 + p1) + (p2 + p3)) + ((p4 + p5) + (p6 + p7)); }
    typedef dos registro;
    static bool fuera(const dos& menor, const dos& mayor, const dos& noFinito, double inferior,
                      double superior) {
        const auto f = elementosFuera(menor, mayor, noFinito, inferior, superior);
#if INSTRUCCIONES_X86
        return __builtin_ia32_movmskpd((dos)f) != 0;
#else
        return (f[0] | f[1]) != 0;
#endif
    }
};

struct columnaCuatro {
    cuatro p0, p1, p2, p3;
    static columnaCuatro leer(const double* x) {
        return {leerRegistro<cuatro>(x), leerRegistro<cuatro>(x + 4), leerRegistro<cuatro>(x + 8),
                leerRegistro<cuatro>(x + 12)};
    }
    void escribir(double* x) const {
        std::memcpy(x, &p0, sizeof p0);
        std::memcpy(x + 4, &p1, sizeof p1);
        std::memcpy(x + 8, &p2, sizeof p2);
        std::memcpy(x + 12, &p3, sizeof p3);
    }
    template <typename F> columnaCuatro con(const columnaCuatro& y, F f) const {
        return {f(p0, y.p0), f(p1, y.p1), f(p2, y.p2), f(p3, y.p3)};
    }
    double oxigeno() const { return p1[1]; }
    void ponerOxigeno(double So) { p1[1] = So; }
    cuatro menor() const {
        const cuatro suelo = {-sinLimite, -sinLimite, 0, -sinLimite}; // Salk es p2[2]
        return menorElemento(menorElemento(p0, p1), menorElemento(mayorElemento(p2, suelo), p3));
    }
    cuatro mayor() const { return mayorElemento(mayorElemento(p0, p1), mayorElemento(p2, p3)); }
    cuatro suma() const { return (p0 + p1) + (p2 + p3); }
    typedef cuatro registro;
#if VERSIONES_POR_PROCESADOR
    // Solo la usa el recorrido de AVX2.
    __attribute__((target("avx2"))) static bool fuera(const cuatro& menor, const cuatro& mayor,
                                                      const cuatro& noFinito, double inferior,
                                                      double superior) {
        return __builtin_ia32_movmskpd256(
                   (cuatro)elementosFuera(menor, mayor, noFinito, inferior, superior)) != 0;
    }
#endif
};

template <typename C> inline C operator+(const C& x, const C& y) {
    return x.con(y, [](const auto& a, const auto& b) { return a + b; });
}
template <typename C> inline C operator-(const C& x, const C& y) {
    return x.con(y, [](const auto& a, const auto& b) { return a - b; });
}
template <typename C> inline C operator*(const C& x, const C& y) {
    return x.con(y, [](const auto& a, const auto& b) { return a * b; });
}
template <typename C> inline C operator*(double k, const C& x) {
    return x.con(x, [k](const auto& a, const auto&) { return k * a; });
}
template <typename C> inline C operator*(const C& x, double k) {
    return x.con(x, [k](const auto& a, const auto&) { return a * k; });
}
template <typename C> inline C operator/(const C& x, double k) {
    return x.con(x, [k](const auto& a, const auto&) { return a / k; });
}

#pragma GCC diagnostic pop

// Entradas de cada unidad activa como combinación de las salidas de las demás. Se guardan solo
// los términos no nulos de la matriz de mezcla; sumarlos en el mismo orden da el mismo
// resultado que la suma completa, porque sumar 0 no cambia un número finito.
struct mezclaUnidades {
    struct termino {
        int origen;
        double peso; // matrizMezcla(u, v) * caudal(v)
    };
    std::vector<termino> terminos;
    std::vector<int> inicio;     // terminos de la unidad u: [inicio[u], inicio[u+1])
    std::vector<double> externo; // entradaExterna(u) * caudal influente
    std::vector<double> inversa; // 1 / caudal(u)
    std::vector<char> sinCaudal; // zona sin caudal: paso discontinuo

    void preparar(const modeloPlanta& m, const matriz& caudales, double caudalInfluente, int c) {
        terminos.clear();
        inicio.assign(c + 1, 0);
        externo.assign(c, 0.0);
        inversa.assign(c, 0.0);
        sinCaudal.assign(c, 0);
        for (int u = 0; u < c; ++u) {
            inicio[u] = static_cast<int>(terminos.size());
            for (int v = 0; v < c; ++v) {
                const double w = m.matrizMezcla(u, v) * caudales(v);
                if (w != 0)
                    terminos.push_back({v, w});
            }
            externo[u] = m.entradaExterna(u) * caudalInfluente;
            inversa[u] = 1 / caudales(u);
            sinCaudal[u] = caudales(u) == 0;
        }
        inicio[c] = static_cast<int>(terminos.size());
    }

    // Entrada mezclada de la unidad u a partir del estado en columnas de trabajo. Las
    // operaciones son componente a componente, en el mismo orden que la suma completa; los
    // huecos de las columnas valen 0 y siguen en 0.
    // `ultima` es la columna de la unidad `anterior` recién escrita: se toma del registro y no
    // de la memoria, donde aún se está guardando.
    template <typename C>
    C entrada(int u, const double* estado, const double* influente, int anterior,
              const C& ultima) const {
        if (sinCaudal[u]) {
            // Sin caudal el término hidráulico vale 0: la entrada es la propia unidad.
            return C::leer(estado + anchoColumna * u);
        }
        C suma = {};
        const termino* fin = terminos.data() + inicio[u + 1];
        for (const termino* t = terminos.data() + inicio[u]; t != fin; ++t)
            suma = suma + t->peso * (t->origen == anterior
                                         ? ultima
                                         : C::leer(estado + anchoColumna * t->origen));
        if (externo[u] != 0)
            suma = suma + externo[u] * C::leer(influente);
        return suma * inversa[u];
    }
};

// Columnas de trabajo de una ejecución: anchoColumna números por unidad, alineadas a 64 bytes.
class columnasTrabajo {
public:
    explicit columnasTrabajo(int unidades)
        : reserva(static_cast<std::size_t>(anchoColumna) * unidades + 8, 0.0) {
        const auto direccion = reinterpret_cast<std::uintptr_t>(reserva.data());
        datos = reserva.data() + (64 - direccion % 64) % 64 / sizeof(double);
    }
    double* columna(int u) { return datos + anchoColumna * u; }
    double* data() { return datos; }
    // Copia los 13 componentes de `origen` a la columna u.
    void poner(int u, const double* origen) {
        std::copy(origen, origen + nComponentes, columna(u));
    }

private:
    std::vector<double> reserva;
    double* datos;
};

// Lo que el recorrido de las unidades en un paso lee del modelo y escribe.
struct datosRecorrido {
    const mezclaUnidades* mezcla;
    const int* tipoUnidad;
    const double* caudales;
    const double* vol;
    const double* csg;
    const int* tipoCsg;
    const double* factores;    // columnas de trabajo
    const double* influente;   // una columna de trabajo
    const double* velocidades; // columnas de trabajo, una por zona
    const int* indiceZona;
    double* oxigeno;
    int dt;
    double csat;
};

// Recorre las unidades [desde, hasta) de un paso; devuelve true si alguna zona quedó con un
// número fuera de sus límites.
typedef bool (*recorrido)(const datosRecorrido&, double*, int, int);
// La versión del recorrido para los registros del procesador (y su tope): se elige al empezar
// cada ejecución.
// `comprobar`: el recorrido devuelve si alguna zona salió de sus límites (sin él, los tramos sin
// zonas se ahorran la comprobación).
recorrido elegirRecorrido(bool comprobar);
