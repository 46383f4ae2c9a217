// Vigilancia de los saltos entre pasos alternos de las zonas de reactor.
#pragma once

#include <vector>

// Euler pasado de su límite en una zona rígida puede quedarse saltando entre dos valores
// positivos en pasos alternos: nada baja de la tolerancia y, con un número par de pasos por
// instantánea, todas muestran la misma fase. Vigilarlo en cada paso costaría tanto como el paso;
// basta mirarlo en cada instantánea y en el último paso, que caen siempre en una fase: se guardan
// las zonas en los dos pasos anteriores (x[N-2] y x[N-1]) y en la comprobación se comparan los
// dos últimos avances de cada componente.
//
// El estado que recibe va en columnas de `anchoColumna` números por unidad (las columnas de
// trabajo del bucle temporal), con las zonas entre ellas.
class detectorSaltos {
public:
    // Lo que un componente puede saltar de un paso al siguiente sin que cuente como oscilación:
    // lo mismo que se admite entre un resultado y el del paso de 1 s.
    static constexpr double saltoRelativo = 0.03;
    static constexpr double saltoAbsoluto = 0.02; // g/m3

    // `zonas`: las unidades de las zonas vigiladas, en orden creciente; `pasosPorInstantanea`:
    // los pasos entre dos comprobaciones (uno con pasos de 120 s o más).
    detectorSaltos(std::vector<int> zonas, int pasosPorInstantanea);

    // Antes de un paso al que le faltan `faltan` pasos para la comprobación: con 2 guarda el
    // estado como x[N-2] y con 1 como x[N-1].
    // Se llama en cada paso: lo habitual, que falten más, no sale del bucle.
    void antesDelPaso(const double* estado, int faltan) {
        if (faltan <= 2)
            guardarAntes(estado, faltan);
    }
    // En la comprobación tras el paso número `paso` (la cuenta de la planta), con su estado:
    // la posición (zona por 13 más componente) del salto sostenido mayor, en veces lo admitido,
    // o -1 si no hay ninguno. En el último paso de la ejecución (`ultimo`) cuenta cualquier
    // salto: el resultado mostraría una de sus fases.
    int comprobar(const double* estado, bool ultimo, int paso);

    // La unidad de la posición `i` y su valor en el paso anterior a la última comprobación.
    int unidad(int i) const;
    double anterior(int i) const;

private:
    void guardarAntes(const double* estado, int faltan);
    int saltoMayor(const double* estado, bool ultimo);

    const std::vector<int> zonas;
    const int nZonas, s;
    // Columnas de las unidades [0, última zona], copiadas de una vez: x[N-1] en `hace1` y x[N-2]
    // en `hace2`.
    std::vector<double> hace1, hace2;
    bool hace2Guardado = false;
    // Amplitud del salto de cada componente de cada zona en la comprobación anterior (0 si no
    // saltaba), y cuántas comprobaciones seguidas lleva sin reducirse. Una sola puede crecer al
    // arrancar, cuando el estado inicial aún no cuadra con lo que entra (el decantador, las
    // recirculaciones); dos seguidas ya no son un transitorio que se apaga.
    std::vector<double> amplitudAnterior;
    std::vector<char> vecesSinReducirse;
    // Zonas con algún componente saltando en la comprobación anterior.
    std::vector<char> zonaSaltaba;
    // El mayor salto de cada zona, en veces lo admitido, desde que empezó a saltar (0 si no
    // saltaba en la comprobación anterior). Al arrancar una zona puede saltar de forma irregular:
    // un componente crece durante unas comprobaciones mientras el salto de la zona, que empezó
    // mayor, se va apagando (con kLa 5 1/h en la zona 1 de la planta por defecto y pasos de 239 a
    // 273 s, en la primera hora). Solo es sostenido el salto que no se reduce y llega a ese
    // mayor salto.
    std::vector<double> picoZona;
};
