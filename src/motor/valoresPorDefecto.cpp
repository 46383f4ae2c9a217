#include "modeloPlanta.h"

void construirParametros(modeloPlanta& m) {
    const double dia = segundosDia;
    m.parametros = matriz::Zero(24, 1);
    const double valores[24] = {
        m.muh / dia, m.mua / dia, m.ks,  m.koh,      m.knhh,     m.knh,    m.kno,     m.ka / dia,
        m.kh / dia,  m.kx,        m.koa, m.bh / dia, m.ba / dia, m.ng,     m.nh,      m.yh,
        m.fp,        m.ya,        m.ixb, m.ixp,      m.icodno3,  m.ino3n2, m.ichsnhx, m.ichsnox};
    for (int i = 0; i < 24; ++i)
        m.parametros(i, 0) = valores[i];
}

matriz columnaEstadoInicialPorDefecto() {
    matriz c(nComponentes, 1);
    c << 10, 50, 1300, 70, 1400, 0, 5, 5, 0.5, 4, 100, 20, 350;
    return c;
}

matriz estadoInicialPorDefecto(int nUnidades) {
    matriz e = matriz::Zero(nComponentes, nUnidades);
    const matriz c = columnaEstadoInicialPorDefecto();
    for (int u = 0; u < nUnidades; ++u)
        e.col(u) = c;
    return e;
}

namespace {

// Tiempos y parámetros ASM1 tal como se teclean (velocidades por día).
void tiemposYParametrosPorDefecto(modeloPlanta& m) {
    m.csat = 9.0;
    m.dt = 5;
    m.tf = 4320000;
    m.muh = 6;
    m.mua = 0.8;
    m.ks = 20;
    m.koh = 0.2;
    m.knhh = 0.05;
    m.knh = 1;
    m.kno = 0.5;
    m.ka = 0.08;
    m.kh = 3;
    m.kx = 0.03;
    m.koa = 0.4;
    m.bh = 0.62;
    m.ba = 0.15;
    m.ng = 0.8;
    m.nh = 0.4;
    m.yh = 0.67;
    m.fp = 0.08;
    m.ya = 0.24;
    m.ixb = 0.086;
    m.ixp = 0.06;
    m.icodno3 = -4.571;
    m.ino3n2 = 2.857;
    m.ichsnhx = 0.071;
    m.ichsnox = -0.07143;
}

// Una línea de dos zonas: la primera sin airear, la segunda a 2 g/m3 de oxígeno y la mitad de
// su salida devuelta al mezclador; el resto al decantador.
void estructuraPorDefecto(modeloPlanta& m) {
    m.nLineas = 1;
    m.fclinea = matriz::Constant(1, 1, 1.0);
    m.nzonasLinea = matriz::Constant(1, 1, 2.0);
    m.nUnidades = static_cast<int>(m.nzonasLinea.sum()) + unidadesFijas;
    m.nEnlaces = 2;
    m.primeraZonaLinea = matriz::Zero(m.nLineas, 1);
    m.primeraZonaLinea(0) = 1;
    for (int i = 0; i + 1 < m.nLineas; ++i)
        m.primeraZonaLinea(i + 1) = m.primeraZonaLinea(i) + m.nzonasLinea(i);
    m.primeraZonaLinea.array() += 1;
    const int n = m.nUnidades;
    const unidadesFinales f = unidadesDe(n);
    // Tipos de unidad
    m.tipoUnidad = vectorEntero::Constant(n, unidadZona);
    m.tipoUnidad(0) = unidadMezclador;
    m.tipoUnidad(f.decantador) = unidadDecantador;
    m.tipoUnidad(f.clarificado) = m.tipoUnidad(f.espesado) = m.tipoUnidad(f.deshidratador) =
        unidadFangos;
    // Volúmenes y aireación
    m.vol = matriz::Zero(n, 1);
    m.vol(1) = 91;
    m.vol(2) = 128;
    m.csg = matriz::Zero(n, 1);
    m.csg(2) = 2;
    m.tipoCsg = vectorEntero::Zero(n);
    // Tabla de enlaces: influente, alimentación de la línea y enlaces de usuario
    m.tablaEnlaces = matriz::Zero(m.nLineas + 3, 3);
    m.tablaEnlaces.row(0) << 0, 1, 1;
    for (int i = 0; i < m.nLineas; ++i)
        m.tablaEnlaces.row(i + 1) << 1, m.primeraZonaLinea(i), m.fclinea(i);
    m.tablaEnlaces.row(2) << 2, 3, 1;
    m.tablaEnlaces.row(3) << 3, 1, 0.5;
    // Fracción de la salida de cada unidad que abandona la planta
    m.fraccionSalida = matriz::Ones(n, 1);
    for (int r = 1; r < m.tablaEnlaces.rows(); ++r)
        m.fraccionSalida(static_cast<int>(m.tablaEnlaces(r, 0)) - 1) -= m.tablaEnlaces(r, 2);
    // Enlaces de la última zona al decantador (números de unidad desde 1)
    m.nEnlacesDecantador = 1;
    m.enlacesDecantador = matriz(1, 3);
    m.enlacesDecantador << 3, f.decantador + 1, m.fraccionSalida(f.decantador - 1);
    m.fraccionSalida(2) = 0;
    const auto filas = m.tablaEnlaces.rows();
    m.tablaEnlaces.conservativeResize(filas + m.nEnlacesDecantador, 3);
    m.tablaEnlaces.bottomRows(m.nEnlacesDecantador) = m.enlacesDecantador;
}

// Decantador y línea de fangos: repartos, rendimientos, sequedad inicial y sus enlaces.
void decantadorYFangosPorDefecto(modeloPlanta& m) {
    const int n = m.nUnidades;
    const unidadesFinales f = unidadesDe(n);
    m.qrec = 250.0 / segundosDia;
    m.qpurg = 5.0 / segundosDia;
    m.rendig = 0.995;
    m.rhoFangos = 1070000;
    m.tsdq = 0.75;
    m.fraccCaudalFangos = matriz::Zero(n, 1);
    m.factorParticulados = matriz::Zero(n, 1);
    m.rendFangos = matriz::Zero(n, 1);
    matriz sequedad = matriz::Zero(n, 1);
    m.rendFangos(f.clarificado) = 0.96;
    m.fraccCaudalFangos(f.clarificado) = 0.85;
    m.factorParticulados(f.clarificado) = (1 - 0.96) / m.fraccCaudalFangos(f.clarificado);
    sequedad(f.clarificado) = 0.0293;
    m.fraccCaudalFangos(f.espesado) = 1 - m.fraccCaudalFangos(f.clarificado);
    m.factorParticulados(f.espesado) = 0.96 / m.fraccCaudalFangos(f.espesado);
    m.rendFangos(f.deshidratador) = 0.96;
    m.fraccCaudalFangos(f.deshidratador) = 0.87333;
    m.factorParticulados(f.deshidratador) = (1 - 0.96) / m.fraccCaudalFangos(f.deshidratador);
    sequedad(f.deshidratador) = 0.22;
    m.historiaSequedad.push_back(sequedad);
    // Enlaces de la línea de fangos (números de unidad desde 1)
    if (m.retFangos) {
        m.enlacesFangos = matriz(3, 3);
        m.enlacesFangos << n - 2, 1, 1, n - 1, n, 1, n, 1, m.fraccCaudalFangos(f.deshidratador);
        const auto filas = m.tablaEnlaces.rows();
        m.tablaEnlaces.conservativeResize(filas + 3, 3);
        m.tablaEnlaces.bottomRows(3) = m.enlacesFangos;
    }
    // Sin recirculación externa no hay recirculación ni purga
    if (!m.recPrinc) {
        m.qrec = 0;
        m.qpurg = 0;
    }
}

} // namespace

void valoresPorDefecto(modeloPlanta& m) {
    tiemposYParametrosPorDefecto(m);
    // Parámetros por segundo para la cinética
    construirParametros(m);
    // Influente
    m.qtrat = 250.0 / segundosDia;
    matriz inf(nComponentes, 1);
    inf << 241.5, 225.7, 21, 0, 0, 0, 0.85, 45.9, 7.2, 6.77, 100, 21, 15.7;
    m.influenteVigente = inf;
    m.historiaInfluente.push_back(inf);
    estructuraPorDefecto(m);
    decantadorYFangosPorDefecto(m);
    m.estadoInicial = estadoInicialPorDefecto(m.nUnidades);
}

void anotarHistoriasEntrada(modeloPlanta& m) {
    m.historiaCaudalInfluente.push_back(m.qtrat);
    m.historiaCaudales.push_back(m.caudales);
    m.historiaQrec.push_back(m.qrec);
    m.historiaQpurg.push_back(m.qpurg);
    m.historiaFraccionSalida.push_back(m.fraccionSalida);
    m.historiaFraccCaudalFangos.push_back(m.fraccCaudalFangos);
}

void iniciarModeloPorDefecto(modeloPlanta& m) {
    valoresPorDefecto(m);
    balanceCaudalesConfiguracion(m);
    anotarHistoriasEntrada(m);
    prepararHidraulica(m);
}
