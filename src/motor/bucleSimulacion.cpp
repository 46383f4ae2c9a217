// Bucle temporal de una ejecución: pasos, instantáneas, influente dinámico y final.
#include "simulacionInterna.h"
#include "columnasRegistro.h"
#include "detectorSaltos.h"
#include "operacionesPlanta.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Ejecución nueva: se vacían los resultados y el estado inicial es la instantánea 0.
void empezarDeCero(modeloPlanta& m) {
    m.nPasos = 0;
    // La entrada 0 de la DQO del influente es la del influente de la entrada 0.
    vaciarResultados(m);
    m.historiaTiempos.push_back(0);
    m.historiaEstados.push_back(m.estadoInicial);
    m.historiaEfluente.push_back(matriz());
    matrizDecantador(m, 0);
    calcularResultadosDerivados(m, 0);
    m.historiaOUR.push_back(matriz::Zero(m.nUnidades, 1));
    m.simulacionReiniciada = false;
    m.filaInfluente = 0;
}

// Aplica f a cada historia que crece en cada instantánea.
template <typename F> void cadaHistoria(modeloPlanta& m, F&& f) {
    f(m.historiaTiempos);
    f(m.historiaEstados);
    f(m.historiaOUR);
    f(m.historiaEfluente);
    f(m.historiaDqoSslm);
    f(m.historiaDqoSslmEfluente);
    f(m.historiaDqoSslmInfluente);
    f(m.historiaInfluente);
    f(m.historiaCaudales);
    f(m.historiaCaudalInfluente);
    f(m.historiaQrec);
    f(m.historiaQpurg);
    f(m.historiaFraccionSalida);
    f(m.historiaFraccCaudalFangos);
    f(m.historiaSequedad);
}

// ---------------------------------------------------------------------------------------------
// Una ejecución del bucle temporal: los valores de trabajo, copias de las entradas con que arranca
// (las de la instantánea 0 si es nueva, las vigentes si continúa) y del estado de la última
// instantánea, y lo que se prepara una vez para todos los pasos.

class ejecucion {
public:
    ejecucion(modeloPlanta& modelo, interfazSimulacion& ui, bool nueva);
    ejecucion(const ejecucion&) = delete;
    ejecucion& operator=(const ejecucion&) = delete;

    // Pasos hasta el tiempo final, hasta un problema o hasta que el usuario para.
    problemaSimulacion bucle();
    // Fin o parada: avisa a la interfaz y deja como entradas vigentes las de trabajo, las de la
    // última instantánea (con el influente dinámico, las de la tabla en su tiempo).
    void terminar(bool parada);

private:
    ejecucion(modeloPlanta& modelo, interfazSimulacion& ui, bool nueva,
              const entradasEjecucion& entradas);
    void prepararFactores();
    void prepararColumnas();
    void pasadaPreviaFangos(bool nueva);
    void reservarHistorias();
    void prepararZonas();
    bool darPaso();
    bool tramoPrimerPaso(int desde, int hasta, recorrido recorrer);
    problemaSimulacion problemaDelPaso();
    // La sequedad de cada purga es proporcional a los particulados de su corriente, con un
    // factor fijo en toda la ejecución: su pico en cada paso (instantáneas incluidas) es el de
    // los particulados, que se siguen sin dividir y se pasan a sequedad al terminar. Un valor no
    // finito no cuenta: la instantánea siguiente detiene la ejecución por él.
    struct picoParticulados {
        double suma = -std::numeric_limits<double>::infinity();
        int tiempo = 0;
    };
    picoParticulados picosPaso[2];
    // Los picos hasta la última instantánea guardada: los pasos de después se pierden si la
    // ejecución se detiene, y la continuación los vuelve a dar con los valores de entonces.
    picoParticulados picosGuardados[2];
    // Columnas de trabajo de las dos purgas (espesador y deshidratador); nulas sin línea de
    // fangos.
    const double* columnasPurga[2] = {nullptr, nullptr};
    void seguirPicos() {
        for (int i = 0; i < 2; ++i) {
            const double suma = particulados(columnasPurga[i]);
            if (suma > picosPaso[i].suma && suma < std::numeric_limits<double>::infinity())
                picosPaso[i] = {suma, t};
        }
    }
    void volcarPicos();
    problemaSimulacion comprobarInstantanea();
    problemaSimulacion guardarInstantanea();
    // El influente de trabajo y su caudal.
    struct vigente {
        matriz influente;
        double caudal;
    };
    problemaSimulacion resolverInfluenteDinamico(vigente& anterior);
    int pasosHastaInstantanea() const;
    // La detención por el salto en la posición `i` del detector.
    problemaSimulacion problemaOscilacion(int i);
    // Saltos entre pasos alternos de las zonas, vigilados en cada instantánea y en el último paso.
    std::optional<detectorSaltos> saltos;

    modeloPlanta& m;
    interfazSimulacion& interfaz;
    const int n;
    // Unidades activas: sin la línea de fangos sus tres unidades quedan congeladas.
    const int c;
    const unidadesFinales fin;
    // Pasos entre instantáneas; con pasos de más de 120 s cada paso es una instantánea.
    const int s;
    // El paso divide el intervalo entre instantáneas: se guardan en sus múltiplos de tiempo
    // simulado, como en una ejecución sin paradas ni cambios de paso.
    const bool enMultiplos;

    // Valores de trabajo.
    matriz estado, influente;
    double caudalInfluente;
    matriz caudales;
    const double qrec, qpurg;
    const matriz fraccionSalida, fraccFangos;
    matriz oxigeno, sequedad;
    int t;

    // Factores diagonales del decantador y de las unidades de fangos, en columnas de trabajo.
    matriz factores;
    mezclaUnidades mezcla;
    // Influente dinámico: la matriz del balance se factoriza una vez para toda la ejecución.
    hidraulicaEjecucion hidraulica;
    const constantesASM1 cinetica;
    // Estado e influente de trabajo en columnas de anchoColumna números. El estado vuelve a
    // `estado` en cada instantánea.
    columnasTrabajo trabajo, entradaInfluente;
    // Estados de la línea de fangos de la pasada previa, que entran en el primer paso.
    columnasTrabajo pendiente;

    const bool guardar;
    std::int64_t nuevas = 0;

    // El divisor de la sequedad no cambia en la ejecución: una división menos por paso y unidad.
    std::vector<double> divisor;
    // Zonas de reactor activas y la posición de sus velocidades de reacción (una columna de
    // trabajo por zona). Las unidades [0, finZonas) incluyen todas las zonas.
    std::vector<int> zonas, indiceZona;
    int nZonas = 0, finZonas = 0;
    columnasTrabajo velocidades{0};
    // Con la comprobación de los límites de las zonas, y sin ella.
    recorrido recorrerUnidades, recorrerSinZonas;
    velocidadesZonas calcularVelocidades;
    datosRecorrido datos{};
    bool primerPaso = true;
    // nPasos mod s, puesto al día en cada instantánea: una división entera por paso se notaría en
    // el bucle. Solo cuenta con un paso que no divide el intervalo entre instantáneas.
    int restoPasos;
    // nPasos en la última instantánea guardada. Los pasos dados después se pierden al parar, y
    // una continuación arranca de esa instantánea: contarlos desplazaría las instantáneas
    // siguientes fuera de la rejilla de una ejecución sin paradas.
    int pasosGuardados;
};

ejecucion::ejecucion(modeloPlanta& modelo, interfazSimulacion& ui, bool nueva)
    : ejecucion(modelo, ui, nueva, entradasDeArranque(modelo, nueva)) {}

ejecucion::ejecucion(modeloPlanta& modelo, interfazSimulacion& ui, bool nueva,
                     const entradasEjecucion& e)
    : m(modelo), interfaz(ui), n(m.nUnidades), c(m.retFangos ? n : n - m.nUnidadesFangos),
      fin(unidadesDe(n)), s(std::max(1, intervaloInstantaneas / m.dt)),
      enMultiplos(intervaloInstantaneas % m.dt == 0), estado(m.historiaEstados.back()),
      influente(*e.influente), caudalInfluente(e.caudalInfluente), caudales(*e.caudales),
      qrec(e.qrec), qpurg(e.qpurg), fraccionSalida(*e.fraccionSalida), fraccFangos(*e.fraccFangos),
      oxigeno(m.historiaOUR.back()), sequedad(m.historiaSequedad.front()),
      t(m.historiaTiempos.back()), factores(matriz::Zero(anchoColumna, n)),
      cinetica(prepararConstantesASM1(m.parametros.data())), trabajo(n), entradaInfluente(1),
      pendiente(m.retFangos ? n : 0), guardar(interfaz.guardarInstantaneas()),
      restoPasos(m.nPasos % s), pasosGuardados(m.nPasos) {
    // Influente dinámico: fila de la tabla para el tiempo de arranque.
    if (m.modoDinamico)
        interfaz.buscarFilaInfluente(t, &m.filaInfluente);
    // La mezcla y las separaciones de las entradas de trabajo, sean cuales sean las que dejó
    // preparadas lo último que cambió la planta.
    prepararHidraulica(m, caudales, qrec, qpurg, fraccFangos);
    prepararFactores();
    mezcla.preparar(m, caudales, caudalInfluente, c);
    if (m.modoDinamico)
        hidraulica.preparar(m);
    prepararColumnas();
    pasadaPreviaFangos(nueva);
    reservarHistorias();
    prepararZonas();
}

void ejecucion::prepararFactores() {
    for (int u = 0; u < n; ++u) {
        if (m.tipoUnidad(u) == unidadDecantador)
            factores.col(u).head(nComponentes) = m.separacionDecantador.diagonal();
        else if (m.tipoUnidad(u) == unidadFangos)
            for (int j = 0; j < nComponentes; ++j)
                factores(j, u) = m.matricesSeparacion[j](j, u);
    }
}

void ejecucion::prepararColumnas() {
    for (int u = 0; u < n; ++u)
        trabajo.poner(u, estado.data() + nComponentes * u);
    entradaInfluente.poner(0, influente.data());
}

// Pasada previa de la línea de fangos: recalcula sus estados con las entradas de trabajo. Sus
// nuevos estados solo entran en el estado que ven las demás unidades después de actualizar la
// primera unidad del primer paso. En una ejecución nueva da también la sequedad de la
// instantánea 0, que se está guardando; una continuación no toca la última instantánea, que
// ya guarda la sequedad con que se simuló.
void ejecucion::pasadaPreviaFangos(bool nueva) {
    if (!m.retFangos)
        return;
    matriz& sequedadInicial = m.historiaSequedad.back();
    for (int u = 0; u < c; ++u) {
        if (m.tipoUnidad(u) != unidadFangos)
            continue;
        const columnaDos x =
            mezcla.entrada(u, trabajo.data(), entradaInfluente.data(), -1, columnaDos{});
        double* col = pendiente.columna(u);
        (columnaDos::leer(factores.data() + anchoColumna * u) * x).escribir(col);
        if (nueva)
            sequedadInicial(u) =
                sequedadPurga(col, fraccFangos(u), m.rendFangos(u), m.rhoFangos, m.tsdq);
    }
    // El pico de la última instantánea de una continuación ya lo anotó la ejecución que la
    // guardó.
    if (nueva)
        anotarPicoSequedad(m, t, sequedadInicial(n - 3), sequedadInicial(n - 1));
}

// Reserva de las historias para toda la ejecución, para no copiar entradas al crecer. La memoria
// ya se comprobó; lo reservado y no usado (si el usuario para antes) no se llega a tocar.
void ejecucion::reservarHistorias() {
    nuevas = instantaneasEjecucion(t, m.tf, m.dt, m.nPasos, false);
    if (guardar)
        cadaHistoria(m,
                     [this](auto& h) { h.reserve(h.size() + static_cast<std::size_t>(nuevas)); });
}

void ejecucion::prepararZonas() {
    divisor.assign(n, 0.0);
    for (int u = 0; u < c; ++u)
        if (m.tipoUnidad(u) == unidadFangos)
            divisor[u] = divisorSequedad(fraccFangos(u), m.rendFangos(u), m.rhoFangos, m.tsdq);
    indiceZona.assign(c, -1);
    for (int u = 0; u < c; ++u)
        if (m.tipoUnidad(u) == unidadZona) {
            indiceZona[u] = static_cast<int>(zonas.size());
            zonas.push_back(u);
        }
    nZonas = static_cast<int>(zonas.size());
    saltos.emplace(zonas, s);
    velocidades = columnasTrabajo(nZonas);
    finZonas = nZonas > 0 ? zonas.back() + 1 : 0;
    if (m.retFangos) {
        columnasPurga[0] = trabajo.columna(fin.clarificado);
        columnasPurga[1] = trabajo.columna(fin.deshidratador);
    }
    recorrerUnidades = elegirRecorrido(true);
    recorrerSinZonas = elegirRecorrido(false);
    calcularVelocidades = elegirVelocidadesZonas();
    // Las velocidades del primer paso se calculan aquí; las de cada paso siguiente, en el
    // anterior.
    if (nZonas > 0)
        calcularVelocidades(cinetica, trabajo.data(), zonas.data(), nZonas, velocidades.data());
    // Lo que lee y escribe el recorrido: las mismas direcciones toda la ejecución (los caudales
    // nuevos del influente dinámico se copian sobre los anteriores).
    datos = {&mezcla,
             m.tipoUnidad.data(),
             caudales.data(),
             m.vol.data(),
             m.csg.data(),
             m.tipoCsg.data(),
             factores.data(),
             entradaInfluente.data(),
             velocidades.data(),
             indiceZona.data(),
             oxigeno.data(),
             m.dt,
             m.csat};
}

// Las unidades [desde, hasta) del primer paso: tras la primera unidad entran los estados de la
// pasada previa de la línea de fangos. Devuelve true si una zona salió de sus límites.
bool ejecucion::tramoPrimerPaso(int desde, int hasta, recorrido recorrer) {
    double* S = trabajo.data();
    bool fuera = false;
    if (m.retFangos && desde == 0 && hasta > 0) {
        fuera = recorrer(datos, S, 0, 1);
        for (int v = 1; v < c; ++v)
            if (m.tipoUnidad(v) == unidadFangos)
                std::copy(pendiente.columna(v), pendiente.columna(v) + nComponentes,
                          trabajo.columna(v));
        desde = 1;
    }
    if (desde < hasta)
        fuera |= recorrer(datos, S, desde, hasta);
    return fuera;
}

// Un paso: las unidades hasta la última zona, comprobando los límites de las zonas, y después el
// decantador y la línea de fangos. Devuelve true si una zona salió de sus límites.
bool ejecucion::darPaso() {
    double* S = trabajo.data();
    const bool fuera = primerPaso ? tramoPrimerPaso(0, finZonas, recorrerUnidades)
                                  : recorrerUnidades(datos, S, 0, finZonas);
    // Con la última zona al día ya están los estados de los que parten las velocidades del paso
    // siguiente: se calculan mientras avanzan el decantador y la línea de fangos.
    if (nZonas > 0)
        calcularVelocidades(cinetica, S, zonas.data(), nZonas, velocidades.data());
    if (primerPaso)
        tramoPrimerPaso(finZonas, c, recorrerSinZonas);
    else
        recorrerSinZonas(datos, S, finZonas, c);
    primerPaso = false;
    return fuera;
}

problemaSimulacion ejecucion::bucle() {
    // Pasos hasta la próxima instantánea o el último paso, este incluido.
    int faltan = pasosHastaInstantanea();
    while (static_cast<std::int64_t>(t) + m.dt <= m.tf) {
        t += m.dt;
        ++m.nPasos;
        saltos->antesDelPaso(trabajo.data(), faltan);
        // Un paso que deja una zona fuera de sus límites no se guarda nunca.
        if (darPaso())
            return problemaDelPaso();
        // La sequedad de las purgas puede pasar del 100 % entre dos instantáneas: su pico se
        // sigue en cada paso.
        if (columnasPurga[0])
            seguirPicos();
        // Instantánea o último paso.
        if (--faltan == 0) {
            const bool ultimo = static_cast<std::int64_t>(t) + m.dt > m.tf;
            restoPasos = m.nPasos % s;
            faltan = pasosHastaInstantanea();
            const int salto = saltos->comprobar(trabajo.data(), ultimo, m.nPasos);
            if (salto >= 0)
                return problemaOscilacion(salto);
            problemaSimulacion problema = comprobarInstantanea();
            // Sin guardar (solo para medir) el bucle es el mismo.
            if (!problema.hay() && guardar)
                problema = guardarInstantanea();
            if (problema.hay())
                return problema;
        }
        if (m.pararSimulacion)
            return {};
        interfaz.actualizarProgreso(m.historiaTiempos.back());
        interfaz.procesarEventos();
    }
    return {};
}

// Qué zona y qué componente salieron de sus límites en el paso que acaba de llegar a t. Se nombra
// primero un valor no finito, si no la concentración más negativa y si no la mayor.
problemaSimulacion ejecucion::problemaDelPaso() {
    problemaSimulacion p{tipoProblema::estadoNoFinito, nZonas > 0 ? zonas.front() : -1, n};
    p.tiempo = t;
    p.paso = m.dt;
    p.componente = 0;
    constexpr int ninguna = 3;
    std::pair<int, double> peor{ninguna, 0};
    for (const int u : zonas) {
        const double* x = trabajo.columna(u);
        for (int j = 0; j < nComponentes; ++j) {
            std::pair<int, double> clave{ninguna, 0};
            if (!std::isfinite(x[j]))
                clave = {0, 0};
            else if (j != componenteAlcalinidad && x[j] < -toleranciaNegativa)
                clave = {1, x[j]};
            else if (x[j] > topeConcentracion)
                clave = {2, -x[j]};
            if (clave < peor) {
                peor = clave;
                p.unidad = u;
                p.componente = j;
                p.valor = x[j];
            }
        }
    }
    const tipoProblema tipos[] = {tipoProblema::estadoNoFinito, tipoProblema::estadoInestable,
                                  tipoProblema::concentracionExcesiva};
    if (peor.first != ninguna)
        p.tipo = tipos[peor.first];
    return p;
}

int ejecucion::pasosHastaInstantanea() const {
    const std::int64_t restantes = (static_cast<std::int64_t>(m.tf) - t) / m.dt;
    // La próxima instantánea es el primer paso que llega al siguiente múltiplo del intervalo:
    // la fase la da el tiempo simulado, no cuántos pasos se han dado, así que sigue igual tras
    // una parada o un cambio de paso.
    const int pasos = enMultiplos
                          ? (intervaloInstantaneas - t % intervaloInstantaneas + m.dt - 1) / m.dt
                          : s - restoPasos;
    return static_cast<int>(std::min<std::int64_t>(pasos, restantes));
}

problemaSimulacion ejecucion::problemaOscilacion(int i) {
    const int j = i % nComponentes;
    problemaSimulacion p(tipoProblema::estadoOscilante, saltos->unidad(i), n);
    p.componente = j;
    p.valor = trabajo.columna(p.unidad)[j];
    p.previo = saltos->anterior(i);
    p.tiempo = t;
    p.paso = m.dt;
    return p;
}

// Pasa el estado de trabajo a `estado` y la sequedad a `sequedad`. Un estado no finito, o con
// una concentración negativa (integración inestable), no se guarda: la ejecución se detiene con
// las instantáneas anteriores intactas.
problemaSimulacion ejecucion::comprobarInstantanea() {
    for (int u = 0; u < c; ++u) {
        std::copy(trabajo.columna(u), trabajo.columna(u) + nComponentes,
                  estado.data() + nComponentes * u);
        // La sequedad solo se lee en las instantáneas.
        if (m.tipoUnidad(u) == unidadFangos)
            sequedad(u) =
                sequedadConDivisor(trabajo.columna(u), fraccFangos(u), m.rendFangos(u), divisor[u]);
    }
    problemaSimulacion noValido;
    if (!estadoNoValido(estado, oxigeno, sequedad, m.tipoUnidad, c, noValido))
        return {};
    // La divergencia nace en una zona de reactor (Euler) y se propaga por la mezcla: se nombra
    // la zona antes que el mezclador o el decantador que la recogen.
    for (int u = c - 1; u >= 0; --u)
        if (m.tipoUnidad(u) == unidadZona)
            for (int j = nComponentes - 1; j >= 0; --j)
                if (!std::isfinite(estado(j, u))) {
                    noValido.unidad = u;
                    noValido.componente = j;
                }
    noValido.tiempo = t;
    noValido.paso = m.dt;
    noValido.nUnidades = n;
    return noValido;
}

// Guarda la instantánea del tiempo t. Devuelve el
// problema del nuevo balance de caudales del influente dinámico, con la instantánea ya guardada.
problemaSimulacion ejecucion::guardarInstantanea() {
    // Influente dinámico: el de la tabla en el tiempo de la instantánea. Rige desde el paso
    // siguiente, si el balance de caudales lo admite; si no, sigue el vigente.
    vigente anterior{matriz(), caudalInfluente};
    if (m.modoDinamico) {
        anterior.influente = influente;
        interfaz.influenteEnTiempo(&t, &influente, &caudalInfluente, &m.filaInfluente);
        entradaInfluente.poner(0, influente.data());
    }
    pasosGuardados = m.nPasos;
    std::copy(picosPaso, picosPaso + 2, picosGuardados);
    m.historiaTiempos.push_back(t);
    m.historiaInfluente.push_back(influente);
    m.historiaCaudalInfluente.push_back(caudalInfluente);
    m.historiaQrec.push_back(qrec);
    m.historiaQpurg.push_back(qpurg);
    m.historiaFraccionSalida.push_back(fraccionSalida);
    m.historiaFraccCaudalFangos.push_back(fraccFangos);
    // Su pico ya lo ha seguido el paso que llegó a t.
    m.historiaSequedad.push_back(sequedad);
    m.historiaEstados.push_back(estado);
    m.historiaOUR.push_back(oxigeno);
    m.historiaCaudales.push_back(caudales);
    // Efluente del decantador con los caudales que han dado este estado, antes de que el
    // influente dinámico los cambie para los pasos siguientes.
    m.historiaEfluente.push_back(matriz());
    matrizDecantador(m, static_cast<int>(m.historiaEfluente.size()) - 1);
    const problemaSimulacion problema =
        m.modoDinamico ? resolverInfluenteDinamico(anterior) : problemaSimulacion{};
    // DQO y sólidos de la instantánea.
    calcularResultadosDerivados(m, static_cast<int>(m.historiaTiempos.size()) - 1);
    return problema;
}

// Influente dinámico: caudales de nuevo con el nuevo caudal influente, en la entrada de
// `historiaCaudales` recién guardada. `anterior` es el influente con el que se resolvieron los
// caudales vigentes.
problemaSimulacion ejecucion::resolverInfluenteDinamico(vigente& anterior) {
    const double efluenteAnterior = m.caudalEfluente;
    matriz terminoAnterior = m.terminoCaudales;
    hidraulica.balanceCaudales(m);
    // Lo que no depende de los caudales ya se comprobó al empezar la ejecución.
    problemaSimulacion problema = comprobarCaudalesUnidades(m, c);
    problema.nUnidades = n;
    if (problema.hay()) {
        // El balance falla por el caudal de la tabla del influente: el mensaje lo dice.
        problema.porInfluente = true;
        problema.tiempo = t;
        problema.caudalInfluente = caudalInfluente;
        // La ejecución se detiene con los caudales vigentes y el influente para el que se
        // resolvieron, también en la instantánea recién guardada: su agua sigue cuadrando.
        m.historiaCaudales.back() = caudales;
        m.caudalEfluente = efluenteAnterior;
        m.terminoCaudales.swap(terminoAnterior);
        influente.swap(anterior.influente);
        caudalInfluente = anterior.caudal;
        entradaInfluente.poner(0, influente.data());
        m.historiaInfluente.back() = influente;
        m.historiaCaudalInfluente.back() = caudalInfluente;
        return problema;
    }
    caudales = m.historiaCaudales.back();
    hidraulica.prepararHidraulica(m);
    prepararFactores();
    mezcla.preparar(m, caudales, caudalInfluente, c);
    return problema;
}

void ejecucion::volcarPicos() {
    const int purgas[2] = {fin.clarificado, fin.deshidratador};
    for (int i = 0; i < 2; ++i) {
        const int u = purgas[i];
        const picoParticulados& pico = picosGuardados[i];
        if (!(pico.suma > -std::numeric_limits<double>::infinity()))
            continue;
        const double valor =
            sequedadDeParticulados(pico.suma, fraccFangos(u), m.rendFangos(u), divisor[u]);
        anotarPicoSequedad(m, pico.tiempo, i == 0 ? valor : 0, i == 1 ? valor : 0);
    }
}

void ejecucion::terminar(bool parada) {
    volcarPicos();
    m.nPasos = pasosGuardados;
    if (parada || m.pararSimulacion) {
        interfaz.simulacionParada(m.historiaTiempos.back());
        m.pararSimulacion = false;
    } else {
        interfaz.simulacionFinalizada(m.historiaTiempos.back());
    }
    // Las de trabajo son las de la última instantánea o, si no se guardó ninguna, las de
    // arranque: lo aceptado tras la última instantánea sigue vigente.
    m.qtrat = caudalInfluente;
    m.influenteVigente = influente;
    m.caudales = caudales;
    m.qrec = qrec;
    m.qpurg = qpurg;
    m.fraccionSalida = fraccionSalida;
    m.fraccCaudalFangos = fraccFangos;
    interfaz.finEjecucion();
}

} // namespace

problemaSimulacion ejecutarSimulacion(modeloPlanta& m, interfazSimulacion& interfaz) {
    const bool nueva = ejecucionNueva(m);
    int dt = m.dt, tf = m.tf;
    const problemaSimulacion rechazo = comprobarArranque(m, interfaz, nueva, dt, tf);
    if (rechazo.hay())
        return rechazo;
    m.dt = dt;
    m.tf = tf;
    if (nueva)
        empezarDeCero(m);
    // El reparto de los enlaces, que rige desde la primera instantánea que esta ejecución guarda.
    anotarRepartoEnlaces(m, nueva ? 0 : static_cast<int>(m.historiaTiempos.size()));
    // Los parámetros editados desde la ejecución anterior valen en esta.
    construirParametros(m);

    ejecucion e(m, interfaz, nueva);
    problemaSimulacion problema = e.bucle();
    problema.parametro = constanteSemisaturacionCausante(m, problema);
    problema.csatCausante = saturacionCausante(m, problema);
    e.terminar(problema.hay());
    return problema;
}
