// Comprobaciones comunes a los lectores de archivos de texto (la tabla del influente dinámico y
// las condiciones iniciales): cómo se abre la ruta elegida sin dejar la ventana bloqueada, qué
// contenido se puede leer como texto UTF-8, dónde acaban las líneas y cuándo la coma es decimal.
#pragma once

#include <QByteArray>
#include <QFile>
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

// Filas de campos de un texto, con la regla de la coma común a los dos lectores. El separador de
// campos se decide una vez para todo el archivo: si alguna fila de datos tiene un separador que
// no es la coma (punto y coma o tabulador), la coma no separa campos sino que es la coma decimal
// de una hoja de cálculo en español, y el campo "250,5" se lee como "250.5"; si ninguna lo tiene,
// la coma separa campos y los decimales van con punto. `partir` divide el texto con la coma como
// separador o no; `esFilaDatos` dice qué filas son de datos (las de cabecera no cuentan).
struct filasLeidas {
    QList<QStringList> filas;
    bool comaSepara = true;     // la coma separó campos
    int comasDecimales = 0;     // campos de las filas de datos en que la coma se leyó como punto
    int filaOtroSeparador = -1; // si la coma no separó, la primera fila que decidió que no
    // Si hubo comas decimales, (fila, campo) de los valores de las filas de datos como "1.300",
    // cuyo punto puede ser el separador de miles de esa hoja de cálculo (1300) o un punto
    // decimal (1.3): leer uno u otro sin preguntar daría un valor mil veces mayor o menor.
    QList<QPair<int, int>> puntosAmbiguos;
};
filasLeidas
partirConReglaDeComa(const std::function<QList<QStringList>(bool comaSepara)>& partir,
                     const std::function<bool(int fila, const QStringList& campos)>& esFilaDatos);

// La pregunta que hace un valor de `puntosAmbiguos`: "¿1.300 es 1300 o 1.3?".
QString preguntaPuntoAmbiguo(const QString& campo);

// Aviso de que se leyeron comas decimales, o vacío si no hubo ninguna.
QString avisoComasDecimales(int comasDecimales);

} // namespace archivoTexto
