// Modelo completo de la planta, sus valores por defecto, la cinética ASM1 y la hidráulica. El
// motor de simulación que trabaja sobre él se declara en simulacion.h.
//
// El modelo es un agregado plano: la ventana principal lo guarda como miembro y entrega
// punteros a sus campos a los diálogos. El motor trabaja sobre él sin depender de ninguna
// ventana, de modo que las pruebas y los bancos de medida lo ejecutan sin pantalla.
#pragma once

#include "unidades.h"

#include <Eigen/Dense>
#include <cstdint>
#include <string>
#include <vector>

using matriz = Eigen::MatrixXd;
using vectorEntero = Eigen::VectorXi;

// Número de componentes de estado ASM1, en el orden Ss, Xs, Xbh, Xba, Xp, So, Sno, Snh, Snd,
// Xnd, Salk, Si, Xi.
constexpr int nComponentes = 13;

// Causas de una sequedad imposible que se reconocen en los valores de la planta.
struct causasSequedad {
    // El caudal a cabecera apenas supera la purga: lo que vuelve a cabecera es poco y el
    // decantador puntual concentra el fango sin límite en un caudal de fondo muy pequeño.
    bool extraccionEscasa = false;
    double qrec = 0, qpurg = 0; // m3/s, los de la ejecución del pico
    // La densidad del fango está muy por debajo de la del agua: tecleada en kg/L o t/m3.
    bool densidadBaja = false;
    double rhoFangos = 0; // g/m3, la de la ejecución del pico
    // Fracción de caudal o rendimiento de la línea de fangos cerca de 1, en el orden fracción
    // y rendimiento del espesador, fracción y rendimiento del deshidratador.
    static constexpr int valoresFangos = 4;
    bool cercaDeUno[valoresFangos] = {false, false, false, false};
    double valores[valoresFangos] = {0, 0, 0, 0};
    bool alguna() const {
        bool alguno = extraccionEscasa || densidadBaja;
        for (bool cerca : cercaDeUno)
            alguno = alguno || cerca;
        return alguno;
    }
};

// Mayor sequedad (%) que ha dado una purga de la línea de fangos en los resultados vigentes, el
// tiempo simulado (s) en que se dio y las causas que la explicaban entonces. Una sequedad por
// encima del 100 % puede darse al principio y desaparecer después: la última instantánea no
// basta para avisar de ella, y los valores de la planta pueden haber cambiado desde el pico.
struct picoSequedad {
    double valor = 0;
    int tiempo = 0;
    causasSequedad causas;
};

struct modeloPlanta {
    // Tiempo y control de la ejecución
    int dt = 0;
    int tf = 0;
    int nPasos = 0;
    bool pararSimulacion = false;
    bool simulacionReiniciada = false;

    // Parámetros ASM1 tal como se teclean (velocidades por día)
    double muh = 0, mua = 0, ks = 0, koh = 0, knhh = 0, knh = 0, kno = 0, ka = 0, kh = 0, kx = 0,
           koa = 0, bh = 0, ba = 0, ng = 0, nh = 0, yh = 0, fp = 0, ya = 0, ixb = 0, ixp = 0,
           icodno3 = 0, ino3n2 = 0, ichsnhx = 0, ichsnox = 0;
    double csat = 0;
    matriz parametros; // 24 x 1, velocidades por segundo

    // Influente. Con los caudales, la recirculación, la purga y las fracciones de salida y de la
    // línea de fangos, son las entradas vigentes de la planta: las que acepta el usuario y usa
    // la próxima ejecución. Las historias guardan las de cada instantánea ya simulada.
    double qtrat = 0;        // m3/s
    matriz influenteVigente; // 13 x 1, g/m3
    bool modoDinamico = false;
    int filaInfluente = 0;

    // Estructura de la planta
    int nLineas = 0;
    matriz fclinea;
    matriz nzonasLinea;
    matriz primeraZonaLinea;
    int nUnidades = 0;
    int nEnlaces = 0;
    matriz vol;
    matriz csg;
    vectorEntero tipoCsg;
    vectorEntero tipoUnidad;
    matriz tablaEnlaces;
    matriz fraccionSalida;
    int nEnlacesDecantador = 0;
    matriz enlacesDecantador;
    matriz enlacesFangos;
    int nUnidadesFangos = unidadesLineaFangos;
    bool recPrinc = true;
    bool retFangos = true;

    // Decantador y línea de fangos
    double qrec = 0;  // m3/s
    double qpurg = 0; // m3/s
    double rendig = 0;
    matriz fraccCaudalFangos;
    matriz rendFangos;
    matriz factorParticulados;
    double rhoFangos = 0;
    double tsdq = 0;

    // Caudales y matrices de trabajo
    matriz caudales;
    matriz matrizCaudales;
    matriz terminoCaudales;
    double caudalEfluente = 0;
    matriz matrizMezcla;
    matriz entradaExterna;
    matriz separacionDecantador;
    std::vector<matriz> matricesSeparacion;
    matriz entradaUnidad;

    // Estado inicial, 13 x n
    matriz estadoInicial;

    // Historias: una entrada por instantánea guardada
    std::vector<int> historiaTiempos;
    std::vector<matriz> historiaEstados;
    std::vector<matriz> historiaOUR;
    std::vector<matriz> historiaEfluente;
    std::vector<matriz> historiaDqoSslm;
    std::vector<matriz> historiaDqoSslmEfluente;
    std::vector<matriz> historiaDqoSslmInfluente;
    std::vector<matriz> historiaInfluente;
    std::vector<matriz> historiaCaudales;
    std::vector<double> historiaCaudalInfluente;
    std::vector<double> historiaQrec;
    std::vector<double> historiaQpurg;
    std::vector<matriz> historiaFraccionSalida;
    std::vector<matriz> historiaFraccCaudalFangos;
    std::vector<matriz> historiaSequedad;
    // Reparto de los enlaces (la columna de fracciones de `tablaEnlaces`) con que se simuló: se
    // puede cambiar entre ejecuciones y el esquema de resultados da con él el caudal de cada
    // enlace. Cambia poco, así que no se guarda en cada instantánea: una entrada por ejecución
    // que lo cambia, con la primera instantánea desde la que rige (orden creciente).
    std::vector<int> historiaInicioReparto;
    std::vector<matriz> historiaRepartoEnlaces;
    // Picos de sequedad desde t = 0 de los resultados vigentes: espesador (unidad n-3) y
    // deshidratador (unidad n-1), los mismos valores que guarda `historiaSequedad`.
    picoSequedad picoSequedadEspesador, picoSequedadDeshidratador;
};

// ---------------------------------------------------------------------------------------------
// Valores por defecto

// Carga la planta, los parámetros, el influente y el estado inicial por defecto.
void valoresPorDefecto(modeloPlanta& m);
// Reconstruye `parametros` (24 x 1, por segundo) a partir de los 24 parámetros tecleados.
void construirParametros(modeloPlanta& m);
// Columna de estado inicial por defecto de cualquier unidad (13 x 1).
matriz columnaEstadoInicialPorDefecto();
// Estado inicial por defecto para n unidades: la columna por defecto en todas.
matriz estadoInicialPorDefecto(int nUnidades);
// Arranque sin ventanas, igual que el de la ventana principal: valores por defecto, balance de
// caudales, primera entrada de las historias de entrada e hidráulica.
void iniciarModeloPorDefecto(modeloPlanta& m);
// Primera entrada de las historias de entrada (caudal influente, caudales, qrec, qpurg,
// fracciones de salida y de fangos) tomada de los miembros actuales.
void anotarHistoriasEntrada(modeloPlanta& m);

// ---------------------------------------------------------------------------------------------
// Cinética ASM1

// Avanza un paso de Euler explícito el estado de una zona de reactor.
matriz pasoZonaASM1(const double& caudal, const double& volumen, const matriz& parametros,
                    const matriz& entrada, const matriz& estado, const int& dt, const double& csg,
                    const int& tipoCsg, double& oxigenoAportado, const double& csat);

// Parámetros por segundo y los coeficientes estequiométricos que solo dependen de ellos,
// calculados una vez por ejecución en lugar de en cada paso de cada zona.
struct constantesASM1 {
    double p[24];
    double Y;                    // (1 - yh) / (ino3n2 · yh)
    double unoMenosFp;           // 1 - fp
    double oxigenoHeterotrofa;   // -((1 - yh) / yh)
    double oxigenoAutotrofa;     // (-icodno3 - ya) / ya
    double amonioAutotrofa;      // 1/ya + ixb
    double nitrogenoDecaimiento; // ixb - fp · ixp
    double alcalinidadR1;        // ixb · ichsnhx
    double alcalinidadR2;        // Y · ichsnox + ixb · ichsnhx
    double alcalinidadR3;        // (1/ya + ixb) · ichsnhx - ichsnox / ya
};
constantesASM1 prepararConstantesASM1(const double* parametros);

// ---------------------------------------------------------------------------------------------
// Hidráulica

// Balance de caudales común a la ventana principal y a la de configuración. Escribe la matriz
// del sistema, el término independiente, la solución (n x 1) y el caudal de efluente.
void resolverBalanceCaudales(const matriz& tablaEnlaces, int nUnidades, int nUnidadesFangos,
                             double caudalInfluente, double qrec, double qpurg,
                             const matriz& fraccCaudalFangos, bool recPrinc, bool retFangos,
                             matriz& matrizCaudales, matriz& terminoCaudales, matriz& solucion,
                             double& caudalEfluente);

// Matriz del balance: identidad menos la fracción de cada enlace (la fila 0, el influente, no
// entra). Sólo depende de la estructura de la planta.
void matrizBalanceCaudales(const matriz& tablaEnlaces, int nUnidades, matriz& A);
// Balance con las entradas más recientes de las historias; sobrescribe la entrada más
// reciente de `historiaCaudales`.
void balanceCaudales(modeloPlanta& m);
// Balance con los miembros actuales (qtrat, qrec, qpurg, fraccCaudalFangos); escribe `caudales`.
void balanceCaudalesConfiguracion(modeloPlanta& m);
// Matriz de mezcla, entrada externa y matrices de separación de las entradas vigentes (caudales,
// qrec, qpurg, fraccCaudalFangos).
void prepararHidraulica(modeloPlanta& m);
// Lo mismo con los caudales, la recirculación, la purga y las fracciones de la línea de fangos
// dados.
void prepararHidraulica(modeloPlanta& m, const matriz& caudales, double qrec, double qpurg,
                        const matriz& fraccCaudalFangos);
// Reparto de los enlaces con que se simuló la instantánea k, o nullptr si no consta.
const matriz* repartoEnlacesEn(const std::vector<int>& inicios, const std::vector<matriz>& repartos,
                               std::size_t k);
// Anota el reparto vigente de los enlaces como el de las instantáneas desde la k.
void anotarRepartoEnlaces(modeloPlanta& m, int k);

// Efluente de la instantánea k (k debe ser la última entrada de historiaEfluente) con los
// caudales y la recirculación más recientes de las historias.
void matrizDecantador(modeloPlanta& m, int k);

// Hidráulica de una ejecución con influente dinámico: la estructura de la planta no cambia
// durante la ejecución y sólo el término independiente del balance depende del caudal
// influente, así que la matriz se factoriza una vez y cada instantánea resuelve de nuevo con
// ella; pasada la primera instantánea ya no reserva memoria. Da los mismos números que
// `balanceCaudales` y `prepararHidraulica` salvo el redondeo de la resolución.
class hidraulicaEjecucion {
public:
    // Factoriza la matriz del balance y guarda la mezcla de los enlaces de la planta de m.
    void preparar(const modeloPlanta& m);
    // Lo mismo que `balanceCaudales`: sobrescribe la entrada más reciente de
    // `historiaCaudales`, `terminoCaudales`, `matrizCaudales` y `caudalEfluente`.
    void balanceCaudales(modeloPlanta& m);
    // Lo mismo que `prepararHidraulica` con las entradas más recientes de las historias (las de
    // la instantánea que se guarda), rehaciendo sólo lo que depende de los caudales.
    void prepararHidraulica(modeloPlanta& m);

private:
    Eigen::PartialPivLU<matriz> lu;
    Eigen::VectorXd termino, solucion;
    matriz mezclaDeEnlaces;
    bool matrizPreparada = false;
    bool hidraulicaCompleta = false;
};
