#include "validadorCampo.h"
#include "lecturaNumero.h"

#include <algorithm>

namespace {

bool esSaltoDeLinea(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Un cambio que añade a lo sumo un carácter, y no un salto de línea (que no se puede teclear en
// un campo), es una tecla o un borrado. Otro cambio trae un texto de fuera: un pegado.
bool esUnaTecla(const QString& anterior, const QString& texto) {
    const int comunes = std::min(anterior.size(), texto.size());
    int prefijo = 0;
    while (prefijo < comunes && anterior[prefijo] == texto[prefijo])
        ++prefijo;
    int sufijo = 0;
    while (sufijo < comunes - prefijo &&
           anterior[anterior.size() - 1 - sufijo] == texto[texto.size() - 1 - sufijo])
        ++sufijo;
    const int anadidos = texto.size() - prefijo - sufijo;
    return anadidos <= 0 || (anadidos == 1 && !esSaltoDeLinea(texto[prefijo]));
}

// Los blancos de los extremos, que una hoja de cálculo añade a la celda copiada.
void quitarBlancosExtremos(QString& texto, int& posicion) {
    int inicio = 0;
    while (inicio < texto.size() && texto[inicio].isSpace())
        ++inicio;
    int fin = texto.size();
    while (fin > inicio && texto[fin - 1].isSpace())
        --fin;
    if (inicio == 0 && fin == texto.size())
        return;
    texto = texto.mid(inicio, fin - inicio);
    posicion = std::clamp(posicion - inicio, 0, static_cast<int>(texto.size()));
}

} // namespace

namespace validacionCampo {

void prepararTexto(QString& texto, int& posicion, QString& anterior, bool decimales) {
    if (texto != anterior && !esUnaTecla(anterior, texto))
        quitarBlancosExtremos(texto, posicion);
    if (decimales)
        texto.replace(QLatin1Char(','), QLatin1Char('.'));
    anterior = texto;
}

} // namespace validacionCampo

validadorCampo::validadorCampo(double minimo, double maximo, int decimales, QObject* padre)
    : QDoubleValidator(minimo, maximo, decimales, padre) {
    setLocale(localeNumerosC());
}

validadorCampo::validadorCampo(QObject* padre) : QDoubleValidator(padre) {
    setLocale(localeNumerosC());
}

QValidator::State validadorCampo::validate(QString& texto, int& posicion) const {
    validacionCampo::prepararTexto(texto, posicion, anterior, true);
    const State estado = QDoubleValidator::validate(texto, posicion);
    return estado == Invalid ? Intermediate : estado;
}

validadorCampoEntero::validadorCampoEntero(int minimo, int maximo, QObject* padre)
    : QIntValidator(minimo, maximo, padre) {
    setLocale(localeNumerosC());
}

QValidator::State validadorCampoEntero::validate(QString& texto, int& posicion) const {
    validacionCampo::prepararTexto(texto, posicion, anterior, false);
    const State estado = QIntValidator::validate(texto, posicion);
    return estado == Invalid ? Intermediate : estado;
}
