// Recorrido de las unidades de un paso con columnas de registros, en cada versión del
// procesador.
#include "columnasRegistro.h"

// Las funciones que toman o devuelven registros se integran en quien las llama: el aviso de que
// su convenio de llamada cambia con AVX no las afecta.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Recorre en orden las unidades [desde, hasta) de un paso: cada una ve las anteriores ya
// actualizadas y las siguientes sin actualizar todavía. S es el estado en columnas de trabajo.
// Con `comprobar`, devuelve si alguna zona salió de sus límites; sin él (tramos sin zonas)
// devuelve false.
template <typename C, bool comprobar>
__attribute__((always_inline)) inline bool recorrerUnidades(const datosRecorrido& d, double* S,
                                                            int desde, int hasta) {
    const double h = static_cast<double>(d.dt);
    // Menor y mayor concentración de las zonas del tramo, plegadas en un registro.
    typename C::registro menor = typename C::registro{} + sinLimite;
    typename C::registro mayor = typename C::registro{} - sinLimite;
    // 0 mientras todo es finito; NaN en cuanto una zona tiene un número que no lo es.
    typename C::registro noFinito = {};
    int anterior = -1;
    C ultima = {};
    for (int u = desde; u < hasta; ++u) {
        const C x = d.mezcla->entrada(u, S, d.influente, anterior, ultima);
        switch (d.tipoUnidad[u]) {
        case unidadZona: {
            const double* R = d.velocidades + anchoColumna * d.indiceZona[u];
            const C estado = C::leer(S + anchoColumna * u);
            C nuevo = avanceEuler(estado, C::leer(R), x, h, d.caudales[u], d.vol[u]);
            double So = nuevo.oxigeno();
            oxigenoZona(R[5], x.oxigeno(), estado.oxigeno(), h, d.caudales[u], d.vol[u], d.csg[u],
                        d.tipoCsg[u], d.csat, d.oxigeno[u], So);
            nuevo.ponerOxigeno(So);
            // En cada paso y no solo en las instantáneas: un paso inestable puede alternar de
            // signo y dejar las instantáneas siempre en la fase positiva.
            if (comprobar) {
                menor = menorElemento(menor, nuevo.menor());
                mayor = mayorElemento(mayor, nuevo.mayor());
                const typename C::registro suma = nuevo.suma();
                noFinito = noFinito + (suma - suma);
            }
            ultima = nuevo;
            break;
        }
        case unidadMezclador:
            ultima = x;
            break;
        case unidadDecantador:
        case unidadFangos:
            ultima = C::leer(d.factores + anchoColumna * u) * x;
            break;
        default:
            continue;
        }
        ultima.escribir(S + anchoColumna * u);
        anterior = u;
    }
    return comprobar && C::fuera(menor, mayor, noFinito, -toleranciaNegativa, topeConcentracion);
}

} // namespace

template <bool comprobar>
static bool recorrerBase(const datosRecorrido& d, double* S, int desde, int hasta) {
    return recorrerUnidades<columnaDos, comprobar>(d, S, desde, hasta);
}

// Cada procesador recorre con registros de su ancho; todas las versiones hacen las mismas
// operaciones sobre cada número.
#if VERSIONES_POR_PROCESADOR
template <bool comprobar>
static __attribute__((target("avx2"))) bool recorrerAVX2(const datosRecorrido& d, double* S,
                                                         int desde, int hasta) {
    return recorrerUnidades<columnaCuatro, comprobar>(d, S, desde, hasta);
}
#endif

recorrido elegirRecorrido(bool comprobar) {
#if VERSIONES_POR_PROCESADOR
    return comprobar ? segunProcesador<recorrido>(recorrerAVX2<true>, recorrerBase<true>)
                     : segunProcesador<recorrido>(recorrerAVX2<false>, recorrerBase<false>);
#else
    return comprobar ? recorrerBase<true> : recorrerBase<false>;
#endif
}
