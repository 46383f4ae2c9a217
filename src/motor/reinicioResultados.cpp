// Reinicio de los resultados: las historias de entrada quedan con su entrada vigente.
#include "simulacionInterna.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

void reiniciarHistorias(modeloPlanta& m, interfazSimulacion& interfaz) {
    // El influente vigente es la entrada más reciente: la que muestra y escribe el diálogo del
    // influente y la que usaría una continuación. La primera no es la vigente si el usuario
    // aceptó otro influente entre ejecuciones.
    if (!m.historiaInfluente.empty()) {
        m.historiaInfluente.front() = m.historiaInfluente.back();
        m.historiaInfluente.resize(1);
    }
    // La nueva ejecución empieza en t = 0: con el influente dinámico, la tabla en ese tiempo, y
    // los caudales con su caudal.
    if (m.modoDinamico && !m.historiaInfluente.empty()) {
        int t = 0;
        m.filaInfluente = 0;
        interfaz.buscarFilaInfluente(t, &m.filaInfluente);
        interfaz.influenteEnTiempo(&t, &m.historiaInfluente.front(), &m.qtrat, &m.filaInfluente);
        balanceCaudalesConfiguracion(m);
        prepararHidraulica(m);
    }
    m.historiaSequedad.resize(std::min<std::size_t>(1, m.historiaSequedad.size()));
    m.historiaCaudalInfluente = {m.qtrat};
    m.historiaCaudales = {m.caudales};
    m.historiaQrec = {m.qrec};
    m.historiaQpurg = {m.qpurg};
    m.historiaFraccionSalida = {m.fraccionSalida};
    m.historiaFraccCaudalFangos = {m.fraccCaudalFangos};
    m.historiaEstados.clear();
    m.historiaDqoSslmInfluente.clear();
    m.historiaEfluente.clear();
    m.historiaDqoSslm.clear();
    m.historiaDqoSslmEfluente.clear();
    m.historiaOUR.clear();
    m.historiaTiempos.clear();
    m.picoSequedadEspesador = {};
    m.picoSequedadDeshidratador = {};
}

void reiniciarHistorias(modeloPlanta& m) {
    interfazSimulacion sinTabla;
    reiniciarHistorias(m, sinTabla);
}
