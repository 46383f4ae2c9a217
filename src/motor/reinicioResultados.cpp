// Entradas aceptadas y reinicio de los resultados: las historias de entrada quedan con su entrada
// vigente.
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

void vaciarResultados(modeloPlanta& m) {
    m.historiaTiempos.clear();
    m.historiaEstados.clear();
    m.historiaEfluente.clear();
    m.historiaDqoSslm.clear();
    m.historiaDqoSslmEfluente.clear();
    m.historiaDqoSslmInfluente.clear();
    m.historiaOUR.clear();
    m.picoSequedadEspesador = {};
    m.picoSequedadDeshidratador = {};
    m.historiaInicioReparto.clear();
    m.historiaRepartoEnlaces.clear();
}

void aceptarEntradas(modeloPlanta& m) {
    // Mientras no hay instantáneas, la entrada de cada historia de entrada es la de partida de la
    // próxima ejecución nueva: se acepta con los miembros. Después es lo que se simuló.
    if (m.historiaEstados.empty()) {
        auto aceptar = [](auto& historia, const auto& vigente) {
            if (historia.empty())
                historia.push_back(vigente);
            else
                historia.back() = vigente;
        };
        aceptar(m.historiaInfluente, m.influenteVigente);
        aceptar(m.historiaCaudalInfluente, m.qtrat);
        aceptar(m.historiaCaudales, m.caudales);
        aceptar(m.historiaQrec, m.qrec);
        aceptar(m.historiaQpurg, m.qpurg);
        aceptar(m.historiaFraccionSalida, m.fraccionSalida);
        aceptar(m.historiaFraccCaudalFangos, m.fraccCaudalFangos);
    }
    prepararHidraulica(m);
}

void reiniciarHistorias(modeloPlanta& m, interfazSimulacion& interfaz) {
    // La nueva ejecución empieza en t = 0: con el influente dinámico, la tabla en ese tiempo, y
    // los caudales con su caudal.
    if (m.modoDinamico) {
        int t = 0;
        m.filaInfluente = 0;
        interfaz.buscarFilaInfluente(t, &m.filaInfluente);
        interfaz.influenteEnTiempo(&t, &m.influenteVigente, &m.qtrat, &m.filaInfluente);
        balanceCaudalesConfiguracion(m);
    }
    // El influente vigente es el que muestra y escribe el diálogo del influente y el que usaría
    // una continuación: el último aceptado, aunque sea posterior a la última instantánea.
    m.historiaInfluente = {m.influenteVigente};
    m.historiaSequedad.resize(std::min<std::size_t>(1, m.historiaSequedad.size()));
    m.historiaCaudalInfluente = {m.qtrat};
    m.historiaCaudales = {m.caudales};
    m.historiaQrec = {m.qrec};
    m.historiaQpurg = {m.qpurg};
    m.historiaFraccionSalida = {m.fraccionSalida};
    m.historiaFraccCaudalFangos = {m.fraccCaudalFangos};
    vaciarResultados(m);
    // La hidráulica, con las entradas de partida ya en las historias: la de la última ejecución
    // no debe entrar en los primeros pasos de la siguiente.
    prepararHidraulica(m);
}

void reiniciarHistorias(modeloPlanta& m) {
    interfazSimulacion sinTabla;
    reiniciarHistorias(m, sinTabla);
}
