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

// La regla de todo campo o celda numérica que escribe en el modelo: el texto ha de ser un número
// finito dentro de [minimo, maximo]. Un texto vacío, a medio escribir ("1e"), con coma decimal,
// "nan", "inf" o un número que desborda no lo es. Si no lo es, *valor queda como estaba: el
// modelo conserva su último valor válido.
inline bool leerNumeroEnRango(const QString& texto, double minimo, double maximo, double* valor) {
    bool ok = false;
    const double v = texto.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < minimo || v > maximo)
        return false;
    *valor = v;
    return true;
}

// La notación C con que se teclean y se leen los campos numéricos, sea cual sea la
// configuración regional de la aplicación: punto decimal y sin separador de miles.
inline QLocale localeNumerosC() {
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c;
}

#endif // LECTURANUMERO_H
