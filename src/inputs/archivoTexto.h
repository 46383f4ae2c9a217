// Comprobaciones comunes a los lectores de archivos de texto (la tabla del influente dinámico y
// las condiciones iniciales): cómo se abre la ruta elegida sin dejar la ventana bloqueada, cómo
// se lee entera, qué contenido se puede leer como texto UTF-8, dónde acaban las líneas y los
// campos, cuándo la coma es decimal y cuándo el punto puede separar miles.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace archivoTexto {

enum class apertura { abierto, noSeAbre, noRegular };

// Abre la ruta para leer sin esperar a nadie y comprueba lo que se ha abierto, no la ruta: entre
// elegir un archivo y abrirlo, la ruta puede pasar a ser una tubería con nombre, y abrir una
// tubería o leer un dispositivo dejaría la ventana esperando. Si lo abierto no es un archivo
// normal, se cierra. `porque` recibe la razón cuando no queda abierto.
apertura abrirParaLeer(const QString& ruta, QFile& archivo, QString* porque);

// Lee un archivo abierto hasta su final, sin pasar de `maximo` + 1 bytes (el que lee más de
// `maximo` se sabe demasiado grande). Una lectura que falla a medias devuelve lo que llegó a leer
// sin marcar ningún error; solo se da por leído el archivo que llega al final (la lectura da 0
// bytes) con al menos los bytes que tenía al empezar. Devuelve por qué no se leyó (la razón del
// sistema, o cuántos bytes faltan), o vacío; `bytes` recibe lo leído solo si se leyó entero.
QString leerHastaElFinal(QIODevice& archivo, qint64 maximo, QByteArray* bytes);

// Una razón del sistema (como "Input/output error") lista para ir entre dos frases: con su punto.
QString frase(const QString& razon);

// Por qué no se lee un contenido por su codificación, o vacío si puede ser UTF-8: UTF-16 o
// UTF-32 reconocidos por su marca de orden de bytes (como guardan algunas hojas de cálculo el
// "texto Unicode") o, sin ella, por sus bytes nulos alternos.
QString rechazoCodificacion(const QByteArray& bytes);

// Los finales de línea fuera de comillas pasan a ser saltos de línea: CR LF, LF y también un
// retorno de carro solo (el texto de los Mac antiguos, o una línea pegada de otro archivo). Entre
// comillas dobles no se tocan: son parte del campo.
QByteArray normalizarFinesDeLinea(const QByteArray& bytes);

// Texto de un archivo, con los finales de línea ya normalizados: UTF-8, sin la marca de orden de
// bytes. Devuelve por qué no se lee (su codificación, o la línea de un byte nulo), o vacío.
QString leerTexto(const QByteArray& bytes, QString* texto);

// Límite de líneas de los dos lectores: cada fila ocupa mucha más memoria que su texto, así que
// se cuentan las líneas antes de dividir. Un año de datos de influente cada 5 minutos cabe.
constexpr int lineasMaximas = 250000;

// Cuántas líneas tiene un texto con los finales de línea ya normalizados (la última sin salto
// también cuenta).
int contarLineas(const QString& texto);

// Filas de campos de un texto, la regla de los dos lectores. Separan campos el tabulador, el
// punto y coma y, si `comaSepara`, la coma; separa filas el salto de línea, que también acaba el
// campo. Las comillas dobles agrupan (dentro, dos seguidas valen una; una sola cierra) y no se
// guardan; el retorno de carro fuera de comillas se descarta. Una última línea sin salto final es
// una fila, aunque acabe en separador. Si `lineas` no es nulo recibe, por fila, la línea del texto
// (contando desde 1) en la que empieza.
QList<QStringList> partirFilas(const QString& texto, bool comaSepara, QList<int>* lineas);

// La línea (desde 1) en que se abren unas comillas que no se cierran, o 0 si todas se cierran:
// unas comillas sin cerrar guardarían en un solo campo el resto del archivo.
int lineaComillasSinCerrar(const QString& texto);

// El rechazo de unas comillas sin cerrar en la línea dada.
QString rechazoComillas(int linea);

// Filas de campos de un texto, con la regla de la coma común a los dos lectores. El separador de
// campos se decide una vez para todo el archivo: si alguna fila de datos tiene un separador que
// no es la coma (punto y coma o tabulador), la coma no separa campos sino que es la coma decimal
// de una hoja de cálculo en español, y el campo "250,5" se lee como "250.5"; si ninguna lo tiene,
// la coma separa campos y los decimales van con punto. En un archivo que separa con punto y coma
// o tabulador, el punto puede ser además el separador de miles de esa hoja de cálculo: los
// valores con su forma quedan en `puntosAmbiguos`. `partir` divide el texto con la coma como
// separador o no; `esFilaDatos` dice qué filas son de datos (las de cabecera no cuentan).
struct filasLeidas {
    QList<QStringList> filas;
    bool comaSepara = true;     // la coma separó campos
    int comasDecimales = 0;     // campos de las filas de datos en que la coma se leyó como punto
    int filaOtroSeparador = -1; // si la coma no separó, la primera fila que decidió que no
    // Si la coma no separó, (fila, campo) de los valores de las filas de datos con forma de
    // millares ("1.300", "12.500.000"), cuyo punto puede ser el separador de miles de esa hoja
    // de cálculo (1300) o un punto decimal (1.3): leer uno u otro sin preguntar daría un valor
    // mil veces mayor o menor. Una hoja de cálculo de números enteros con separador de miles no
    // escribe ninguna coma, así que se pregunta haya o no comas decimales.
    QList<QPair<int, int>> puntosAmbiguos;
};
filasLeidas
partirConReglaDeComa(const std::function<QList<QStringList>(bool comaSepara)>& partir,
                     const std::function<bool(int fila, const QStringList& campos)>& esFilaDatos);

// Un número con forma de millares en español: de una a tres cifras, la primera no 0, y uno o más
// grupos de tres cifras tras un punto ("1.300", "-12.500", "12.500.000"), quizá con decimales
// tras una coma ("1.250,5"). "0.300", "12.50" y "1.2500" no pueden serlo.
bool formaDeMillares(const QString& campo);

// La pregunta que hace un valor de `puntosAmbiguos`: "¿1.300 es 1300 o 1.3?". Con más de un
// punto o con coma decimal el valor no es un número con punto decimal: "¿12.500.000 es
// 12500000?", "¿1.250,5 es 1250.5?".
QString preguntaPuntoAmbiguo(const QString& campo);

// Aviso de que se leyeron comas decimales, o vacío si no hubo ninguna.
QString avisoComasDecimales(int comasDecimales);

} // namespace archivoTexto
