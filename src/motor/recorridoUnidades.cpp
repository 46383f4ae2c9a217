// Recorrido de las unidades de un paso con columnas de registros.
#include "columnasRegistro.h"

void recorrerUnidades(const datosRecorrido& d, double* S, int desde, int hasta) {
    using C = columnaDos;
    const double h = static_cast<double>(d.dt);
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
}
