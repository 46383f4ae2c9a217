// Elemento gráfico de un caudal entre unidades: un enlace de la tabla de enlaces o la
// recirculación externa con la purga y la línea de fangos.
//
// El enlace traza una poligonal de tramos horizontales y verticales entre los puntos de conexión
// de dos unidades (que lee en cada repintado a través de punteros), dibuja su punta de flecha y
// una etiqueta con su nombre y su caudal en m3/día, leído del modelo también en cada repintado.
#pragma once

#include "dibujoEsquema.h"
#include "modeloPlanta.h"

#include <QGraphicsItem>
#include <QObject>
#include <QPointF>

class enlace : public QObject, public QGraphicsItem {
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    // Todos los punteros deben vivir más que el elemento.
    enlace(const matriz* nzonasLinea, const matriz* vol, const matriz* tablaEnlaces,
           const matriz* caudales, const matriz* fraccCaudalFangos, const int* tamZona,
           const int* tamEspecial, const int* largoFlechaSalida, const int* pasoY,
           const int* separacionFangos, const double* qrec, const double* qpurg,
           const int* nUnidadesFangos);
    ~enlace() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void setIndice(int indice);
    void setOrigen(const QPointF* puntoDerOrigen, int origen);
    void setDestino(const QPointF* puntoIzqDestino, int destino);
    void setOrigenInferior(const QPointF* punto);
    void setDestinoInferior(const QPointF* punto);
    void setRecirculacion(bool esRecPrinc, bool conRetFangos);
    void setPuntosFangos(const QPointF* espesadorIzq, const QPointF* deshidratadorIzq,
                         const QPointF* espesadorSup, const QPointF* espesadorInf,
                         const QPointF* deshidratadorSup, const QPointF* deshidratadorInf);
    void setCarril(int carril);
    // Cambia las fuentes de los caudales (la ventana del esquema entrega los de una
    // instantánea). El enlace guarda una copia de los valores: las entradas de las historias
    // se mueven cuando una ejecución añade instantáneas, y una copia no queda colgando.
    void setDatosCaudal(const matriz* caudales, const double* qrec, const double* qpurg,
                        const matriz* fraccCaudalFangos);
    // El reparto de los enlaces de esa instantánea (la columna de fracciones de la tabla de
    // enlaces): el usuario lo puede cambiar entre ejecuciones. Sin él, el de la tabla.
    void setRepartoInstante(const matriz* reparto);

    int getIndice() const { return indice; }
    int getOrigen() const { return indiceOrigen; }
    int getDestino() const { return indiceDestino; }
    int getCarril() const { return carril; }
    bool getRecirculacion() const { return esRecPrinc; }
    bool getConRetFangos() const { return conRetFangos; }

    // Línea que contiene una unidad (la primera cuya suma acumulada de zonas supera unidad - 1);
    // 0 si ninguna.
    int lineaDeUnidad(int unidad) const;
    QPolygonF puntaFlecha(const QPointF& p, int direccion) const;

    // Tramos, puntas y etiquetas que pinta el enlace con los datos actuales.
    dibujoEsquema componerDibujo() const;

private:
    // Lecturas del modelo protegidas: un índice fuera de rango (el modelo se está editando y el
    // elemento es de un esquema anterior) se lee como 0.
    double tabla(int fila, int columna) const;
    double caudalUnidad(int unidad) const;
    double fraccionFangos(int unidad) const;
    int numeroUnidades() const;
    int numeroLineas() const;
    int zonasHastaLinea(int linea) const;

    void componerRecirculacion(dibujoEsquema& d) const;
    // Retorno de una zona al distribuidor, y recorrido por un carril de los demás enlaces.
    void componerRetornoCabecera(dibujoEsquema& d, const QString& Q) const;
    void componerCarril(dibujoEsquema& d, const QString& Q) const;
    static QVector<QLineF> anadirPoligonal(dibujoEsquema& d, const QVector<QPointF>& puntos,
                                           const QColor& color);
    void anadirPunta(dibujoEsquema& d, const QPointF& p, int direccion, const QColor& contorno,
                     int anchoContorno) const;

    int indice = 0;
    int indiceOrigen = 0;
    int indiceDestino = 0;
    int lineaOrigen = -1;
    int lineaDestino = -1;
    int carril = 0;
    bool esRecPrinc = false;
    bool conRetFangos = false;
    const QPointF* puntoOrigen = nullptr;
    const QPointF* puntoOrigenInf = nullptr;
    const QPointF* puntoDestino = nullptr;
    const QPointF* puntoDestinoInf = nullptr;
    const QPointF* puntosFangos[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    int largoPunta = 4;
    int anchoPunta = 4;
    const int* tamZona;
    const int* tamEspecial;
    const int* largoFlechaSalida;
    const int* pasoY;
    const int* separacionFangos;
    const int* nUnidadesFangos;
    const matriz* nzonasLinea;
    const matriz* vol;
    const matriz* tablaEnlaces;
    const matriz* caudales;
    const matriz* fraccCaudalFangos;
    const double* qrec;
    const double* qpurg;

    // Copias propias de los datos de una instantánea (setDatosCaudal).
    matriz copiaCaudales;
    matriz copiaFraccCaudalFangos;
    double copiaQrec = 0;
    double copiaQpurg = 0;
    matriz copiaReparto;
    bool conReparto = false;
    // Fracción del enlace de la fila `fila` de la tabla: la de la instantánea si se dio.
    double fraccionEnlace(int fila) const;
};
