// Plantas de prueba y acceso a la ventana de configuración para las pruebas del esquema.
#pragma once

#include "configuracionReac.h"
#include "enlace.h"
#include "modeloPlanta.h"
#include "zona.h"

#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <array>
#include <vector>

// Acceso de las pruebas al estado interno de la ventana de configuración.
class accesoConfiguracion {
public:
    static bool& errorFracciones(configuracionReac& v) { return v.errorFracciones; }
    static bool& errorRendig(configuracionReac& v) { return v.errorRendig; }
    static const vectorEntero& enlLargosLinea(configuracionReac& v) { return v.enlLargosLinea; }
    static int nDesplazamientos(configuracionReac& v) { return v.nDesplazamientos; }
    static int zonaSeleccionada(configuracionReac& v) { return v.zonaSeleccionada; }
    static QGraphicsScene* escena(configuracionReac& v) { return v.escena; }
    static const QStringList& textosOrigen(configuracionReac& v) { return v.textosOrigen; }
    static const QStringList& textosDestino(configuracionReac& v) { return v.textosDestino; }
    // Listas del último esquema, sin entregarlo: sigue perteneciendo a la ventana.
    static const QList<zona*>& zonas(configuracionReac& v) { return v.listaZonas; }
    static const QList<enlace*>& enlaces(configuracionReac& v) { return v.listaEnlaces; }
    static const QList<zona*>& zonasEsquema(configuracionReac& v) { return v.listaZonasEsquema; }
    static const QList<enlace*>& enlacesEsquema(configuracionReac& v) {
        return v.listaEnlacesEsquema;
    }
    static QPointF posEtiquetaEfluente(configuracionReac& v) { return v.posEtiquetaEfluente; }
    static QGraphicsTextItem* etiqueta(configuracionReac& v) { return v.etiqueta; }
    static QRectF rectEscena(configuracionReac& v) {
        return v.findChild<QGraphicsView*>("graphicsView")->sceneRect();
    }
};

// Elementos del último esquema construido por la ventana.
struct esquemaEntregado {
    QList<zona*> zonas;
    QList<enlace*> enlaces;
    QList<zona*> zonasEsquema;
    QList<enlace*> enlacesEsquema;
    QRectF rect;
    QPointF posEfluente;
    int largoSalida = 0;
    int largoEntrada = 0;
};

inline esquemaEntregado recogerEsquema(configuracionReac& v) {
    esquemaEntregado e;
    v.entregarElementosEsquema(&e.zonas, &e.enlaces, &e.zonasEsquema, &e.enlacesEsquema, &e.rect,
                               &e.posEfluente, &e.largoSalida, &e.largoEntrada);
    return e;
}

// Carga el modelo en la ventana como lo hace la ventana principal.
inline void cargarModelo(configuracionReac& v, modeloPlanta& m, int nTiempos = 0) {
    v.cargarConfiguracion(&m.nLineas, &m.nzonasLinea, &m.fclinea, &m.nUnidades, &m.primeraZonaLinea,
                          &m.tipoUnidad, &m.vol, &m.csg, &m.tipoCsg, &m.nEnlaces, &m.tablaEnlaces,
                          &m.fraccionSalida, &m.nEnlacesDecantador, &m.enlacesDecantador, &m.qrec,
                          &m.qpurg, &m.rendig, nTiempos, &m.caudales, &m.terminoCaudales,
                          &m.matrizCaudales, &m.qtrat, &m.caudalEfluente, &m.fraccCaudalFangos,
                          &m.factorParticulados, &m.rhoFangos, &m.tsdq, &m.rendFangos,
                          &m.historiaSequedad.front(), &m.recPrinc, &m.retFangos);
}

// Planta por defecto, tal como queda tras el arranque.
inline modeloPlanta plantaPorDefecto() {
    modeloPlanta m;
    valoresPorDefecto(m);
    return m;
}

using filaEnlace = std::array<double, 3>;

// Planta de varias líneas con zonas de 100 m3 aireadas a 2 g/m3. Cada línea recibe la misma
// fracción del mezclador; `enlaces` son los enlaces de usuario (números desde 1) y la última
// zona de cada línea manda al decantador lo que le queda. Línea de fangos activada.
inline modeloPlanta plantaLineas(const std::vector<int>& zonasPorLinea,
                                 const std::vector<filaEnlace>& enlaces = {}) {
    modeloPlanta m;
    valoresPorDefecto(m);
    const int L = static_cast<int>(zonasPorLinea.size());
    int zonas = 0;
    for (int z : zonasPorLinea)
        zonas += z;
    const int n = zonas + 5;
    m.nLineas = L;
    m.fclinea = matriz::Constant(L, 1, 1.0 / L);
    m.nzonasLinea = matriz(L, 1);
    m.primeraZonaLinea = matriz(L, 1);
    int primera = 2;
    for (int i = 0; i < L; ++i) {
        m.nzonasLinea(i, 0) = zonasPorLinea[i];
        m.primeraZonaLinea(i, 0) = primera;
        primera += zonasPorLinea[i];
    }
    m.nUnidades = n;
    m.nEnlaces = static_cast<int>(enlaces.size());
    m.tipoUnidad = vectorEntero::Ones(n);
    m.tipoUnidad(0) = 2;
    m.tipoUnidad(n - 4) = 3;
    m.tipoUnidad(n - 3) = m.tipoUnidad(n - 2) = m.tipoUnidad(n - 1) = 4;
    m.vol = matriz::Zero(n, 1);
    m.csg = matriz::Zero(n, 1);
    m.tipoCsg = vectorEntero::Zero(n);
    for (int u = 1; u <= zonas; ++u) {
        m.vol(u, 0) = 100;
        m.csg(u, 0) = 2;
    }

    std::vector<filaEnlace> filas;
    filas.push_back({0, 1, 1});
    for (int i = 0; i < L; ++i)
        filas.push_back(
            {1, zonasPorLinea[i] > 0 ? m.primeraZonaLinea(i, 0) : double(n - 3), m.fclinea(i, 0)});
    for (const filaEnlace& f : enlaces)
        filas.push_back(f);
    // Fracción que le queda a cada unidad tras los enlaces anteriores.
    std::vector<double> resto(n, 1.0);
    for (size_t r = 1; r < filas.size(); ++r)
        resto[static_cast<int>(filas[r][0]) - 1] -= filas[r][2];
    m.fraccionSalida = matriz::Ones(n, 1);
    for (size_t r = 1; r < filas.size(); ++r)
        m.fraccionSalida(static_cast<int>(filas[r][0]) - 1, 0) -= filas[r][2];
    std::vector<filaEnlace> decantador;
    int ultima = 1;
    for (int i = 0; i < L; ++i) {
        ultima += zonasPorLinea[i];
        if (zonasPorLinea[i] > 0) {
            decantador.push_back({double(ultima), double(n - 3), resto[ultima - 1]});
            m.fraccionSalida(ultima - 1, 0) = 0;
        }
    }
    m.nEnlacesDecantador = static_cast<int>(decantador.size());
    m.enlacesDecantador = matriz(m.nEnlacesDecantador, 3);
    for (int i = 0; i < m.nEnlacesDecantador; ++i)
        for (int c = 0; c < 3; ++c)
            m.enlacesDecantador(i, c) = decantador[i][c];
    for (const filaEnlace& f : decantador)
        filas.push_back(f);

    m.fraccCaudalFangos = matriz::Zero(n, 1);
    m.rendFangos = matriz::Zero(n, 1);
    m.factorParticulados = matriz::Zero(n, 1);
    m.fraccCaudalFangos(n - 3, 0) = 0.85;
    m.fraccCaudalFangos(n - 2, 0) = 1 - 0.85;
    m.fraccCaudalFangos(n - 1, 0) = 0.87333;
    m.rendFangos(n - 3, 0) = 0.96;
    m.rendFangos(n - 1, 0) = 0.96;
    m.factorParticulados(n - 3, 0) = (1 - 0.96) / 0.85;
    m.factorParticulados(n - 2, 0) = 0.96 / (1 - 0.85);
    m.factorParticulados(n - 1, 0) = (1 - 0.96) / 0.87333;
    m.historiaSequedad.assign(1, matriz::Zero(n, 1));
    m.enlacesFangos = matriz(3, 3);
    m.enlacesFangos << n - 2, 1, 1, n - 1, n, 1, n, 1, 0.87333;
    filas.push_back({double(n - 2), 1, 1});
    filas.push_back({double(n - 1), double(n), 1});
    filas.push_back({double(n), 1, 0.87333});

    m.tablaEnlaces = matriz(static_cast<int>(filas.size()), 3);
    for (size_t r = 0; r < filas.size(); ++r)
        for (int c = 0; c < 3; ++c)
            m.tablaEnlaces(static_cast<int>(r), c) = filas[r][c];
    m.estadoInicial = estadoInicialPorDefecto(n);
    return m;
}

// Número de elementos de la escena que son enlaces o zonas.
inline int contarElementos(QGraphicsScene* escena) {
    int cuenta = 0;
    for (QGraphicsItem* e : escena->items())
        if (dynamic_cast<zona*>(e) || dynamic_cast<enlace*>(e))
            ++cuenta;
    return cuenta;
}

// Vigilancia de enlaces: QPointer se anula cuando el enlace se borra. Las zonas se borran en los
// mismos sitios que los enlaces, así que los enlaces bastan para ver qué se libera.
inline QList<QPointer<enlace>> vigilar(const QList<enlace*>& a, const QList<enlace*>& b) {
    QList<QPointer<enlace>> lista;
    for (enlace* e : a)
        lista << QPointer<enlace>(e);
    for (enlace* e : b)
        lista << QPointer<enlace>(e);
    return lista;
}

inline int vivos(const QList<QPointer<enlace>>& lista) {
    int n = 0;
    for (const QPointer<enlace>& e : lista)
        n += e.isNull() ? 0 : 1;
    return n;
}
