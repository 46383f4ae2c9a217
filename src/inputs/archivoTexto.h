// Comprobaciones comunes a los lectores de archivos de texto (la tabla del influente dinámico y
// las condiciones iniciales): qué ruta se puede abrir sin dejar la ventana bloqueada y qué
// contenido se puede leer como texto UTF-8.
#pragma once

#include <QByteArray>
#include <QString>

namespace archivoTexto {

// Por qué no se lee la ruta elegida, o vacío si es un archivo normal o no existe (al abrirla se
// dirá por qué no se pudo). Se mira antes de abrirla: abrir una tubería con nombre espera a que
// alguien escriba en ella, y un dispositivo puede no acabar nunca de leerse.
QString rechazoNoRegular(const QString& ruta);

// Por qué no se lee un contenido por su codificación, reconocida por su marca de orden de bytes
// (UTF-16 o UTF-32, como guardan algunas hojas de cálculo el "texto Unicode"), o vacío si puede
// ser UTF-8.
QString rechazoCodificacion(const QByteArray& bytes);

// Un contenido cuyos únicos finales de línea son retornos de carro (el texto de los Mac
// antiguos, o el "CSV para Macintosh" de algunas hojas de cálculo) se devuelve con saltos de
// línea en su lugar, para leerlo como el usuario lo ve. Cualquier otro se devuelve tal cual.
QByteArray normalizarFinesDeLinea(const QByteArray& bytes);

} // namespace archivoTexto
