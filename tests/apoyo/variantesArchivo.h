// Variantes de un archivo de texto que algunos programas escriben, para las pruebas al azar de
// los lectores.
#ifndef VARIANTESARCHIVO_H
#define VARIANTESARCHIVO_H

#include <QByteArray>

// "Texto Unicode" con o sin su marca de orden de bytes, retornos de carro como únicos finales de
// línea, o mezclados con saltos de línea, o tabuladores en lugar de los puntos y comas; la
// mayoría de las veces, el archivo tal cual.
inline QByteArray variante(QByteArray b, int i) {
    if (i % 13 == 0)
        return (i % 2 ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) + b;
    if (i % 11 == 0)
        return b.replace("\r\n", "\r").replace('\n', '\r');
    if (i % 17 == 0) { // "texto Unicode" guardado sin marca de orden de bytes
        QByteArray utf16;
        for (char ch : b)
            utf16 += QByteArray(1, ch) + QByteArray(1, '\0');
        return utf16;
    }
    if (i % 19 == 0) { // líneas acabadas unas en LF y otras en CR
        for (int k = 0, n = 0; k < b.size(); ++k)
            if (b[k] == '\n' && n++ % 2)
                b[k] = '\r';
        return b;
    }
    if (i % 23 == 0) // lo que guarda una hoja de cálculo como "texto delimitado por tabulaciones"
        return b.replace(';', '\t');
    return b;
}

#endif // VARIANTESARCHIVO_H
