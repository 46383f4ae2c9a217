// Nombres de las unidades en los mensajes.
#include "unidades.h"

// Checks u against the mixer at index 0, then the trailing units from unidadesDe(n); for example,
// n = 7 gives decantador 3, clarificado 4, espesado 5 and deshidratador 6.
std::string nombreUnidad(int u, int n) {
    const unidadesFinales f = unidadesDe(n);
    if (u == 0)
        return "el mezclador";
    if (u == f.decantador)
        return "el decantador";
    if (u == f.clarificado)
        return "el clarificado del espesador";
    if (u == f.espesado)
        return "el fango espesado";
    if (u == f.deshidratador)
        return "el deshidratador";
    // Any other index falls through to a numbered zone label, including zones 1 to n - 5 and
    // out-of-range values.
    return "la zona " + std::to_string(u);
}
