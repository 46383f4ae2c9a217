// Tabla del influente dinámico sin ventanas: lectura del texto del archivo, comprobación de
// las filas, regla del periodo, búsqueda de fila e interpolación en el tiempo. El diálogo del
// influente guarda la tabla como textos de celda; aquí se trabaja con una copia ya convertida
// a números, que el diálogo rehace cada vez que la tabla cambia.
#pragma once

#include "modeloPlanta.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace tablaInfluente {

// Columnas de una fila de datos: tiempo (días), caudal (m3/día) y 13 concentraciones (g/m3).
constexpr int nColumnas = 15;
// Filas de cabecera del archivo, que se ignoran.
constexpr int nFilasCabecera = 5;

// Columna del archivo de la que sale cada componente del influente, en el orden ASM1 (Ss, Xs,
// Xbh, Xba, Xp, So, Sno, Snh, Snd, Xnd, Salk, Si, Xi).
constexpr int columnaComponente[nComponentes] = {3, 10, 11, 12, 13, 4, 5, 6, 7, 14, 8, 2, 9};

// Nombre corto de cada columna para los mensajes.
QString nombreColumna(int columna);

// Divide un texto en filas de campos. Separan campos el tabulador, la coma y el punto y coma;
// separa filas el salto de línea. Las comillas dobles agrupan un campo (dos seguidas valen una)
// y el retorno de carro fuera de comillas se descarta. Si `lineas` no es nulo recibe, por fila,
// la línea del texto (contando desde 1) en la que empieza.
QList<QStringList> leerTablaTexto(const QString& texto, QList<int>* lineas = nullptr);

// Tabla convertida a números.
struct datos {
    std::vector<double> tiempos;  // días
    std::vector<double> caudales; // m3/s
    matriz concentraciones;       // 13 x filas, orden ASM1
    double periodo = 0;           // días: tiempo de la última fila
    int filas() const { return static_cast<int>(tiempos.size()); }
};

// Resultado de comprobar y convertir las filas de datos.
struct analisis {
    bool valida = false;
    QString error; // por qué se rechaza (vacío si es válida)
    QString aviso; // primer texto leído como 0 o fila con campos de más (la tabla vale)
    datos tabla;
};

// Comprueba y convierte las filas de datos (ya sin cabecera). `numeros` da, por fila, el número
// con el que el usuario la reconoce y `lugar` cómo nombrarla ("Fila %1 del archivo").
// Los números se leen con QString::toDouble; un texto que no es un número vale 0 y lo dice el
// aviso. Se rechaza la tabla sin filas o con una sola, la que no empieza en tiempo 0, la de
// tiempos que no crecen estrictamente, y la que tiene valores no finitos o negativos.
analisis analizarFilas(const QList<QStringList>& filas, const QList<int>& numeros,
                       const QString& lugar);

// Lee el contenido de un archivo de influente: texto UTF-8 hasta el primer byte nulo, filas,
// cinco de cabecera que se ignoran y, de las demás, las que no están en blanco. `filas` recibe
// todas las filas leídas.
analisis analizarArchivo(const QByteArray& bytes, QList<QStringList>& filas);

// Una fila sin ningún campo con texto (línea en blanco): no es una fila de datos.
bool filaEnBlanco(const QStringList& fila);

// Regla del periodo: pasa el tiempo t (s) a días y, si supera el periodo, le quita los periodos
// enteros. Devuelve el tiempo en días; `periodos` recibe los periodos quitados (0 si ninguno).
double plegarPeriodo(int t, double periodo, int& periodos);

// Sitúa *fila en la fila vigente en t (s). `nPeriodos` recibe los periodos enteros quitados.
void buscarFilaInfluente(const datos& tabla, int t, int* fila, int& nPeriodos);

// Avanza *fila como mucho una fila y escribe el influente (13 x 1) y su caudal (m3/s)
// interpolados en t (s). Al entrar en un periodo nuevo la fila vuelve a la primera.
void influenteEnTiempo(const datos& tabla, int t, matriz& influente, double& caudal, int* fila,
                       int& nPeriodos);

} // namespace tablaInfluente
