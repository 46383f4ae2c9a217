// Lectura de números tecleados en notación C (punto decimal, exponente opcional, sin
// separador de miles), común a los diálogos de entrada.
#ifndef LECTURANUMERO_H
#define LECTURANUMERO_H

#include <QLocale>
#include <QString>

#include <cmath>

// Un texto que no es un número finito cuenta como 0. QString::toDouble acepta "inf" y "nan",
// y devuelve infinito cuando el exponente desborda: nada de eso debe llegar al modelo.
inline bool leerNumeroFinito(const QString& texto, double* valor) {
    bool ok = false;
    const double v = texto.toDouble(&ok);
    const bool finito = ok && std::isfinite(v);
    *valor = finito ? v : 0.0;
    return finito;
}

inline double leerNumero(const QString& texto) {
    double valor = 0.0;
    leerNumeroFinito(texto, &valor);
    return valor;
}

// La notación C con que se teclean y se leen los campos numéricos, sea cual sea la
// configuración regional de la aplicación: punto decimal y sin separador de miles.
inline QLocale localeNumerosC() {
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c;
}

#endif // LECTURANUMERO_H
