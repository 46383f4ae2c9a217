// Cómo señalan los diálogos de entrada un campo cuyo texto no se acepta: el campo en rojo y un
// mensaje que lo nombra con lo que tiene escrito y lo que se espera de él.
#ifndef CAMPONOVALIDO_H
#define CAMPONOVALIDO_H

#include <QLineEdit>
#include <QString>
#include <QStringList>

namespace campoNoValido {

inline const char* const estiloNormal = "font-weight: normal; color: black";
inline const char* const estiloError = "font-weight: normal; color: red";

// Un texto más largo (un número de cientos de cifras) se acorta en los mensajes.
constexpr int longitudCitada = 20;

// El texto tal como se ve, entre comillas y acortado, o la palabra para uno vacío.
inline QString citar(const QString& texto, const QString& vacio = QStringLiteral("vacío")) {
    QString visto = texto.simplified();
    if (visto.isEmpty())
        return vacio;
    if (visto.size() > longitudCitada)
        visto = visto.left(longitudCitada) + QStringLiteral("…");
    return QStringLiteral("«%1»").arg(visto);
}

inline QString numeroLimite(double valor) {
    return QString::number(valor, 'g', 7);
}

// "μh («1e»): ha de ser un número entre 0 y 100."
inline QString lineaCampo(const QString& nombre, const QString& texto, double minimo,
                          double maximo) {
    return QStringLiteral("%1 (%2): ha de ser un número entre %3 y %4.")
        .arg(nombre, citar(texto), numeroLimite(minimo), numeroLimite(maximo));
}

// "Intervalo de tiempo (s) («1.5»): ha de ser un número entero entre 1 y 1000."
inline QString lineaCampoEntero(const QString& nombre, const QString& texto, int minimo,
                                int maximo) {
    return QStringLiteral("%1 (%2): ha de ser un número entero entre %3 y %4.")
        .arg(nombre, citar(texto))
        .arg(minimo)
        .arg(maximo);
}

// El mensaje de una negativa: qué no se ha guardado y una línea por campo en rojo.
inline QString mensajeRechazo(const QString& nadaGuardado, const QStringList& rechazados) {
    return QStringLiteral("%1 Corrija %2:\n%3")
        .arg(nadaGuardado,
             rechazados.size() == 1 ? QStringLiteral("el campo en rojo")
                                    : QStringLiteral("los campos en rojo"),
             rechazados.join(QLatin1Char('\n')));
}

inline bool marcado(const QLineEdit* campo) {
    return campo->styleSheet() == QLatin1String(estiloError);
}

// Pone el campo en rojo o lo devuelve al negro si lo estaba; un campo que nunca estuvo en rojo
// conserva su aspecto (cambiar la hoja de estilo lo vuelve a pintar aunque sea la misma).
inline void marcar(QLineEdit* campo, bool error) {
    if (error != marcado(campo))
        campo->setStyleSheet(QString::fromLatin1(error ? estiloError : estiloNormal));
}

} // namespace campoNoValido

#endif // CAMPONOVALIDO_H
