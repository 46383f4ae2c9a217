// Tabla del influente dinámico sin ventanas: lectura del texto del archivo, comprobación de
// las filas, regla del periodo, búsqueda de fila e interpolación en el tiempo. El diálogo del
// influente guarda la tabla como textos de celda; aquí se trabaja con una copia ya convertida
// a números, que el diálogo rehace cada vez que la tabla cambia.
#pragma once

#include "archivoTexto.h"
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
// Límites del archivo. La tabla guarda por fila sus textos, sus números y sus celdas: sin
// límite, un archivo de cientos de MB agotaría la memoria. Un año de datos cada 5 minutos
// (105 121 filas, de 7 a 11 MB con números de 6 a 12 cifras) cabe en ambos.
constexpr qint64 tamanoMaximoArchivo = 16 * 1024 * 1024;          // bytes
constexpr int lineasMaximasArchivo = archivoTexto::lineasMaximas; // cabecera incluida

// Columna del archivo de la que sale cada componente del influente, en el orden ASM1 (Ss, Xs,
// Xbh, Xba, Xp, So, Sno, Snh, Snd, Xnd, Salk, Si, Xi).
constexpr int columnaComponente[nComponentes] = {3, 10, 11, 12, 13, 4, 5, 6, 7, 14, 8, 2, 9};

// Nombre corto de cada columna para los mensajes.
QString nombreColumna(int columna);

// Divide un texto en filas de campos con la regla de los dos lectores (archivoTexto::partirFilas):
// separan campos el tabulador, el punto y coma y, si `comaSepara`, la coma; separa filas el salto
// de línea. Las comillas dobles agrupan un campo (dos seguidas valen una) y el retorno de carro
// fuera de comillas se descarta. Si `lineas` no es nulo recibe, por fila, la línea del texto
// (contando desde 1) en la que empieza.
QList<QStringList> leerTablaTexto(const QString& texto, QList<int>* lineas = nullptr,
                                  bool comaSepara = true);

// Tabla convertida a números.
struct datos {
    std::vector<double> tiempos;  // días
    std::vector<double> caudales; // m3/s
    matriz concentraciones;       // 13 x filas, orden ASM1
    double periodo = 0;           // días: tiempo de la última fila
    int filas() const { return static_cast<int>(tiempos.size()); }
};

// Fila de datos ya convertida: tiempo, caudal y concentraciones, en las columnas del archivo.
using valoresFila = double[nColumnas];

// Resultado de comprobar y convertir las filas de datos.
struct analisis {
    bool valida = false;
    QString error;          // por qué se rechaza (vacío si es válida)
    QString aviso;          // comas decimales leídas o fila con campos de más (la tabla vale)
    int filaRechazada = -1; // índice de la fila que se rechaza, -1 si no la hay o es válida
    datos tabla;
};

// Comprueba y convierte las filas de datos (ya sin cabecera). `numeros` da, por fila, el número
// con el que el usuario la reconoce y `lugar` cómo nombrarla ("Fila %1 del archivo").
// Cada celda ha de ser un número en notación C: el tiempo, desde 0; el caudal y las
// concentraciones, de 0 a 1000000, como en los campos del diálogo. Una celda vacía, un texto que
// no es un número o un valor fuera de ese intervalo rechazan la tabla nombrando fila y columna;
// un campo que falta al final de la fila vale 0. Se rechaza también la tabla sin filas o con una
// sola, la que no empieza en tiempo 0 y la de tiempos que no crecen estrictamente. Si la fila
// rechazada tiene una coma decimal, el mensaje recuerda que los decimales van con punto.
analisis analizarFilas(const QList<QStringList>& filas, const QList<int>& numeros,
                       const QString& lugar);

// Comprueba y convierte solo la fila i de una tabla ya válida cuyas filas i - 1 e i + 1 no han
// cambiado (una celda editada): el rechazo y el aviso son los que daría analizarFilas. Si el
// tiempo de la fila cambia se comprueba también que la fila siguiente siga siendo posterior.
// `valores` recibe la fila convertida.
analisis analizarFilaEditada(const QList<QStringList>& filas, int i, const QString& lugar,
                             valoresFila& valores);

// Escribe en la fila i de la tabla (ya con sus filas) los valores convertidos de una fila.
void guardarFila(datos& tabla, int i, const valoresFila& valores);

// Rechazo de un archivo por su tamaño en bytes (vacío si cabe): nombra el tamaño y el límite.
QString rechazoPorTamano(qint64 bytes);

// Lee el contenido de un archivo de influente: texto UTF-8 (archivoTexto::leerTexto), filas con
// la regla de la coma (archivoTexto::partirConReglaDeComa), cinco de cabecera que se ignoran y,
// de las demás, las que no están en blanco, con sus campos vacíos del final a 0 (un campo vacío
// entre dos con texto se rechaza). `filas` recibe todas las filas leídas, tal como las mostrará
// la tabla. Un contenido de más de `tamanoMaximoArchivo`
// bytes o de más de `lineasMaximasArchivo` líneas se rechaza sin dividirlo en filas, y uno con
// unas comillas sin cerrar, nombrando su línea. Un valor con forma de millares en un archivo que
// separa con punto y coma o tabulador se rechaza preguntando cuál de los dos números es.
analisis analizarArchivo(const QByteArray& bytes, QList<QStringList>& filas);

// Una fila sin ningún campo con texto (línea en blanco): no es una fila de datos.
bool filaEnBlanco(const QStringList& fila);

// Regla del periodo: pasa el tiempo t (s) a días y, si supera el periodo, le quita los periodos
// enteros. Devuelve el tiempo en días; `periodos` recibe los periodos quitados (0 si ninguno).
double plegarPeriodo(int t, double periodo, int& periodos);

// Sitúa *fila en la fila vigente en t (s): la última cuyo tiempo no pasa de t, plegado por el
// periodo. `nPeriodos` recibe los periodos enteros quitados.
void buscarFilaInfluente(const datos& tabla, int t, int* fila, int& nPeriodos);

// Avanza *fila hasta la fila vigente en t (s), tantas filas como haga falta, y escribe el
// influente (13 x 1) y su caudal (m3/s) interpolados entre esa fila y la siguiente. Al entrar
// en un periodo nuevo la fila vuelve a la primera.
void influenteEnTiempo(const datos& tabla, int t, matriz& influente, double& caudal, int* fila,
                       int& nPeriodos);

} // namespace tablaInfluente
