// Validadores de los campos numéricos de todas las ventanas. Ninguna tecla se descarta: un
// carácter que el campo no admite (una letra, un signo menos donde no cabe un negativo, un punto
// en un campo de enteros) se queda escrito y el texto, que ya no es un número del campo, sigue la
// regla de la ventana (campo en rojo, un mensaje que lo nombra, nada guardado). Descartarlo
// juntaría las cifras de sus dos lados en otro número válido ("91,5" se leería 915) sin que nadie
// lo viera.
//
// En los campos con decimales la coma es el punto decimal (el teclado numérico español escribe
// una coma) y se muestra como punto. Un texto pegado pierde los espacios y el salto de línea que
// lo rodean (una celda copiada de una hoja de cálculo); lo tecleado se deja como está.
#ifndef VALIDADORCAMPO_H
#define VALIDADORCAMPO_H

#include <QDoubleValidator>
#include <QIntValidator>
#include <QString>

// Campo de números reales en notación C (punto decimal, exponente opcional, sin separador de
// miles), sea cual sea la configuración regional de la aplicación.
class validadorCampo : public QDoubleValidator {
public:
    validadorCampo(double minimo, double maximo, int decimales, QObject* padre);
    // Sin límites: cualquier número finito.
    explicit validadorCampo(QObject* padre);

    // Aceptable solo un número del rango con los decimales del campo; lo demás, intermedio.
    State validate(QString& texto, int& posicion) const override;
    // El texto se muestra como se escribió: no se corrige al perder el foco ni con Intro.
    void fixup(QString&) const override {}

private:
    mutable QString anterior; // el último texto validado, para distinguir una tecla de un pegado
};

// Campo de números enteros en notación C, sin separador de miles: una coma o un punto no caben.
class validadorCampoEntero : public QIntValidator {
public:
    validadorCampoEntero(int minimo, int maximo, QObject* padre);

    State validate(QString& texto, int& posicion) const override;
    void fixup(QString&) const override {}

private:
    mutable QString anterior;
};

namespace validacionCampo {
// Lo que ambos validadores hacen con el texto antes de juzgarlo: quita los blancos que rodean
// lo pegado (un cambio que no es una sola tecla) y, si el campo lleva decimales, cambia las comas
// por puntos. `anterior` es el texto de antes del cambio y pasa a ser el nuevo: el campo ha de
// recibir el validador antes que su primer texto, o su primer cambio, aunque sea una tecla, se
// tomaría por un pegado (un espacio tecleado tras el número se quitaría, juntando las cifras de
// sus dos lados).
void prepararTexto(QString& texto, int& posicion, QString& anterior, bool decimales);
} // namespace validacionCampo

#endif // VALIDADORCAMPO_H
