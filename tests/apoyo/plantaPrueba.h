// La planta por defecto lista para simular, como la deja el arranque del programa.
#pragma once

#include "modeloPlanta.h"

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
