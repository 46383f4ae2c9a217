// Ventana de configuración de la planta: líneas, zonas, enlaces, recirculación externa con
// purga y línea de fangos.
//
// Edita el modelo de la ventana principal en vivo a través de punteros que recibe en cada
// apertura y guarda una copia de cada valor para restaurarla si el usuario cancela. También
// construye los elementos del esquema de la planta (zonas y enlaces, por parejas) que la ventana
// principal y la del esquema de resultados muestran.
#pragma once

#include "modeloPlanta.h"
#include "operacionesPlanta.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QList>
#include <QMainWindow>
#include <QPointF>
#include <QRectF>
#include <QStringList>

class QCloseEvent;
class QComboBox;
class QDoubleValidator;
class QLineEdit;
class QTableWidget;
class zona;
class enlace;

namespace Ui {
class configuracionReac;
}

class configuracionReac : public QMainWindow {
    Q_OBJECT

    // Acceso de las pruebas al estado interno de la ventana.
    friend class accesoConfiguracion;

public:
    explicit configuracionReac(QWidget* parent = nullptr);
    ~configuracionReac() override;

    void cargarConfiguracion(int* nLineas, matriz* nzonasLinea, matriz* fclinea, int* nUnidades,
                             matriz* primeraZonaLinea, vectorEntero* tipoUnidad, matriz* vol,
                             matriz* csg, vectorEntero* tipoCsg, int* nEnlaces,
                             matriz* tablaEnlaces, matriz* fraccionSalida, int* nEnlacesDecantador,
                             matriz* enlacesDecantador, double* qrec, double* qpurg, double* rendig,
                             int nTiemposGuardados, matriz* caudales, matriz* terminoCaudales,
                             matriz* matrizCaudales, double* qtrat, double* caudalEfluente,
                             matriz* fraccCaudalFangos, matriz* factorParticulados,
                             double* rhoFangos, double* tsdq, matriz* rendFangos,
                             matriz* sequedadInicial, bool* recPrinc, bool* retFangos);
    // Balance de caudales de la planta que se edita: escribe caudales, matriz y término
    // independiente del sistema y caudal de efluente a través de los punteros.
    void balanceCaudalesConfiguracion();
    // Reconstruye entero el esquema de la planta a partir del modelo.
    void actualizarEtiquetasEsquema();
    // Entrega los elementos del último esquema construido. Desde ese momento los elementos
    // pertenecen a quien los recibe (la ventana principal los pone en sus escenas).
    void entregarElementosEsquema(QList<zona*>* listaZonas, QList<enlace*>* listaEnlaces,
                                  QList<zona*>* listaZonasEsquema,
                                  QList<enlace*>* listaEnlacesEsquema, QRectF* rectEscena,
                                  QPointF* posEtiquetaEfluente, int* largoFlechaSalida,
                                  int* largoFlechaEntrada);

    // Aviso de una planta aceptada con los caudales dados: las unidades por las que sale agua
    // sin decantar, las líneas sin zonas que llevan agua sin tratar al decantador y las zonas
    // que no reciben caudal. Vacío si no hay nada de eso. Cada lista nombra `nombradas`
    // elementos como mucho y cuenta juntos los demás; con 0 sólo los cuenta. El cuadro de
    // mensajes los nombra todos; la barra de estado abrevia para que quepa.
    static QString textoAvisoPlanta(const matriz& nzonasLinea, const matriz& tablaEnlaces,
                                    const matriz& caudales, int nUnidades, size_t nombradas);
    static constexpr size_t nombrarTodas = static_cast<size_t>(-1);

    void construirZonas(int unidad);
    void construirEnlaces(int numeroEnlace);
    void ajustarEscena();

signals:
    void cRcancelado();
    void cRactualizado();

protected:
    void closeEvent(QCloseEvent* event) override;
    // La rueda del ratón sobre una lista de las tablas sin el foco desplaza la tabla. Un campo
    // numérico que pierde el foco o recibe Intro fija lo que muestra en negro.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private slots:
    void fclinea_lineedit_textChanged(QString texto);
    void vol_lineedit_textChanged(QString texto);
    void csg_lineedit_textChanged(QString texto);
    void nzonasLinea_lineedit_vChanged(QString texto);
    void tipoCsg_comboBox_itemChanged(int tipoCsg);
    void orgEnlaces_comboBox_itemChanged(int origen);
    void destEnlaces_comboBox_itemChanged(int destino);
    void fc_lineedit_textChanged(QString texto);
    void recPrinc_activacion(bool click);
    void qrec_lineedit_textChanged(QString texto);
    void qpurg_lineedit_textChanged(QString texto);
    void rendig_lineedit_textChanged(QString texto);
    void on_actualizarButton_clicked();
    void on_cancelarButton_clicked();
    void on_addLineaButton_clicked();
    void on_remLineaButton_clicked();
    void on_duniformepushButton_clicked();
    void on_addZonaButton_clicked();
    void on_remZonaButton_clicked();
    void on_addEnlaceButton_clicked();
    void on_remEnlaceButton_clicked();
    void zoomChanged(QString scale);
    void zonaslotSectionClicked(int row);
    void enlacesSectionClicked(int row);
    void lineasSectionClicked(int row);
    void rhoFangos_lineedit_textChanged(QString texto);
    void tsdq_lineedit_textChanged(QString texto);
    void fraccEsp_lineedit_textChanged(QString texto);
    void rendEsp_lineedit_textChanged(QString texto);
    void fraccDesh_lineedit_textChanged(QString texto);
    void rendDesh_lineedit_textChanged(QString texto);
    void retFangos_activacion(bool click);
    void reiniciarEnlLargosLinea();
    void enLargoIntermedio(int linea);
    void on_ayudaButton_clicked();

private:
    // Punteros a los miembros del modelo que la ventana edita.
    struct punterosModelo {
        int* nLineas = nullptr;
        matriz* nzonasLinea = nullptr;
        matriz* fclinea = nullptr;
        int* nUnidades = nullptr;
        matriz* primeraZonaLinea = nullptr;
        vectorEntero* tipoUnidad = nullptr;
        matriz* vol = nullptr;
        matriz* csg = nullptr;
        vectorEntero* tipoCsg = nullptr;
        int* nEnlaces = nullptr;
        matriz* tablaEnlaces = nullptr;
        matriz* fraccionSalida = nullptr;
        int* nEnlacesDecantador = nullptr;
        matriz* enlacesDecantador = nullptr;
        double* qrec = nullptr;
        double* qpurg = nullptr;
        double* rendig = nullptr;
        matriz* caudales = nullptr;
        matriz* terminoCaudales = nullptr;
        matriz* matrizCaudales = nullptr;
        double* qtrat = nullptr;
        double* caudalEfluente = nullptr;
        matriz* fraccCaudalFangos = nullptr;
        matriz* factorParticulados = nullptr;
        double* rhoFangos = nullptr;
        double* tsdq = nullptr;
        matriz* rendFangos = nullptr;
        matriz* sequedadInicial = nullptr;
        bool* recPrinc = nullptr;
        bool* retFangos = nullptr;
    };
    // Valores de esos miembros tal como estaban al cargar la ventana.
    struct copiaModelo {
        int nLineas = 0;
        matriz nzonasLinea;
        matriz fclinea;
        int nUnidades = 0;
        matriz primeraZonaLinea;
        vectorEntero tipoUnidad;
        matriz vol;
        matriz csg;
        vectorEntero tipoCsg;
        int nEnlaces = 0;
        matriz tablaEnlaces;
        matriz fraccionSalida;
        int nEnlacesDecantador = 0;
        matriz enlacesDecantador;
        double qrec = 0;
        double qpurg = 0;
        double rendig = 0;
        matriz caudales;
        matriz terminoCaudales;
        matriz matrizCaudales;
        double qtrat = 0;
        double caudalEfluente = 0;
        matriz fraccCaudalFangos;
        matriz factorParticulados;
        double rhoFangos = 0;
        double tsdq = 0;
        matriz rendFangos;
        matriz sequedadInicial;
        bool recPrinc = false;
        bool retFangos = false;
    };

    void restaurarCopia();
    bool modeloCargado() const;
    // Los miembros del modelo que cambian las ediciones de estructura.
    estructuraPlanta estructura() const;

    // Operaciones de filas sobre las matrices del modelo (las hace el motor).
    void eliminarFila(matriz& m, int r);
    void eliminarFila(vectorEntero& v, int r);
    void insertarFila(matriz& m, int r, double valor);
    void insertarFila(vectorEntero& v, int r, int valor);
    void insertarFilaEnlace(matriz& tabla, int r, double origen, double destino, double fraccion);
    void eliminarZona(int u);

    // Comprobación del reparto de la salida de cada unidad tras una edición: colores, error,
    // caudales y esquema.
    void comprobarFracciones();
    // Sólo los colores: cada caja de fracción muestra el reparto actual de su unidad. Devuelve
    // si alguna unidad reparte de más.
    bool colorearFracciones();
    // Lo que "Actualizar" exige además de los dos errores marcados: reparto completo y balance
    // con solución, sin caudales negativos y con efluente. Muestra el motivo si no se cumple.
    bool plantaAceptable();
    // Las comprobaciones de la planta que hace el inicio de una ejecución, sobre la planta
    // editada. Devuelve el problema (vacío si no hay ninguno).
    QString problemaAlSimular() const;
    // El rendimiento del decantador en rojo cuenta sólo si se puede corregir.
    bool rendigBloquea() const;
    // Un campo numérico de la ventana: su caja, su nombre en los mensajes y el valor del
    // modelo que muestra.
    struct campoNumerico {
        QLineEdit* caja;
        QString nombre;
        double valorModelo;
    };
    QList<campoNumerico> camposNumericos() const;
    // Nombre del primer campo habilitado cuyo texto no es un número de su rango; vacío si no
    // hay ninguno.
    QString campoFueraDeRango() const;
    // Lee el texto de un campo con su rango; si no vale, la caja queda en rojo y *valor vuelve
    // al valor de antes de teclear en ella. Devuelve si el slot ha de aplicar *valor.
    bool leerCampo(QLineEdit* caja, const QString& texto, double minimo, double maximo,
                   double* valor, double escala = 1);
    // La caja en negro deja de estar en edición: su texto es su último valor válido.
    void fijarValorCampo(QLineEdit* caja);
    void mostrarModeloEnCamposDeshabilitados();
    void rellenarTablas();
    // Lo que sigue a quitar (o a no poder quitar) la línea L: lista de zonas, tablas y mensaje.
    void informarEliminarLinea(resultadoEliminarLinea resultado, int L);
    void actualizarTextoZona(int k);
    // Fila (desde 1) de la caja o lista que llamó al slot, por su nombre; -1 si no es de la clase.
    int filaEmisor(const QString& prefijo) const;
    int filaSeleccionada(QTableWidget* tabla) const;
    // Fila de la tabla de zonas que ha de quedar seleccionada cuando se quitan `cuantas` filas
    // desde `primera`: la de la misma zona, o la que ocupa el puesto de la quitada.
    int filaZonaTrasQuitar(int primera, int cuantas) const;
    void mostrarMensaje(const QString& texto, int ms);

    void limpiarTablaLineas();
    void limpiarTablaZonas();
    void limpiarTablaEnlaces();
    // Copia de todo lo que la ventana puede tocar, para devolverlo al cancelar.
    void guardarCopiaModelo();
    // Tabla de la recirculación externa y cajas de la línea de fangos, llenadas del modelo.
    void llenarTablaRecirculacion();
    void llenarCajasFangos();
    void llenarTablaLineas();
    void llenarTablaZonas();
    void llenarTablaEnlaces();
    void calcularMaxZonasLinea();
    int lineaDeZona(int zona) const;
    void desplazarLineas(int linea);

    // Lista desplegable para una celda de tabla (tipo de aireación, origen o destino).
    QComboBox* crearComboTabla(const QString& nombre);
    // Caja de texto sin marco para una celda de tabla, con su validador y su valor.
    QLineEdit* crearCaja(const QString& nombre, double valor, QDoubleValidator* validador);
    QDoubleValidator* validadorNumerico(QObject* padre, double minimo, double maximo,
                                        int decimales) const;
    QDoubleValidator* validadorLibre(QObject* padre) const;
    void prepararCabeceras(QTableWidget* tabla, const QStringList& cabeceras,
                           const QList<int>& anchos);
    // Borra los elementos del último esquema que nadie recibió: la escena de la ventana borra
    // los suyos, los segundos de cada pareja no están en ninguna escena.
    void borrarElementosNoEntregados();
    QPointF posicionRejilla(int unidad) const;
    int tipoDibujo(int unidad) const;

    Ui::configuracionReac* ui;

    QList<QLineEdit*> cajasFclinea;
    QList<QLineEdit*> cajasVol;
    QList<QLineEdit*> cajasCsg;
    QList<QComboBox*> combosTipoCsg;
    QList<QLineEdit*> cajasNzonasLinea;
    QList<QLineEdit*> cajasVlinea;
    QList<QComboBox*> combosOrigen;
    QList<QComboBox*> combosDestino;
    QList<QLineEdit*> cajasFc;
    QList<QLineEdit*> cajasRecPrinc;

    QGraphicsScene* escena;
    QList<zona*> listaZonas;
    QList<enlace*> listaEnlaces;
    QList<zona*> listaZonasEsquema;
    QList<enlace*> listaEnlacesEsquema;
    // Los elementos del último esquema ya se entregaron a la ventana principal.
    bool elementosEntregados = true;

    punterosModelo p;
    copiaModelo copia;

    double epsilon = 1e-7;
    bool aceptado = false;
    bool errorFracciones = false;
    bool errorRendig = false;

    QStringList textosLineaZona;
    QStringList textosOrigen;
    QStringList textosDestino;
    QStringList filasLineas;
    QStringList filasZonas;
    QStringList filasEnlaces;
    QStringList filasRecPrinc;

    int nTiemposGuardados = 0;
    int zonaSeleccionada = 1;
    int nUnidadesFangos = 3;
    int nEnlacesFijos = 3;

    int tamZona = 70;
    int pasoX = 255;
    int pasoY = 245;
    int largoFlechaSalida = 20;
    int separacionFangos = 35;
    int tamEspecial = 45;
    int largoFlechaEntrada = 50;

    vectorEntero enlLargosLinea;
    QPointF posEtiquetaEfluente;
    QGraphicsTextItem* etiqueta = nullptr;
    int maxZonasLinea = 0;
    int nDesplazamientos = 0;
};
