// El lector del archivo de influente ante entradas aleatorias: bytes al azar y mutaciones de
// un archivo válido. Cada entrada se carga o se rechaza con un mensaje, y las consultas a una
// tabla cargada dan siempre valores finitos y una fila dentro de la tabla.
#include "apoyoInfluente.h"
#include "plantaPrueba.h"
#include "tablaInfluente.h"
#include "variantesArchivo.h"

#include <cmath>
#include <random>

namespace {

const QByteArray archivoValido =
    (cabeceraInfluente() + "0;250;21;241.5;0;0.85;45.9;7.2;100;15.7;225.7;21;0;0;6.77\r\n"
                           "0.5;320;21;260;0;0.85;50;7.5;100;16;240;21;0;0;7\n"
                           "\"0.75\";300,5;\"21\";1e2\t0\n"
                           "1;250;21;241.5;0;0.85;45.9;7.2;100;15.7;225.7;21;0;0;6.77")
        .toUtf8();

// Bytes con preferencia por los que el lector trata aparte.
QByteArray bytesAlAzar(std::mt19937& g) {
    static const char especiales[] = {'\n', '\r', '\t', ',', ';',  '"', '0', '1',
                                      '.',  '-',  'e',  ' ', '\0', 'x', '9', '5'};
    std::uniform_int_distribution<int> largo(0, 400), byte(0, 255), moneda(0, 3),
        especial(0, sizeof(especiales) - 1);
    QByteArray b;
    const int n = largo(g);
    for (int i = 0; i < n; ++i)
        b.append(moneda(g) ? especiales[especial(g)] : static_cast<char>(byte(g)));
    return b;
}

QByteArray mutacion(std::mt19937& g) {
    QByteArray b = archivoValido;
    std::uniform_int_distribution<int> cambios(1, 8), tipo(0, 4), byte(0, 255);
    const char trozos[][8] = {"\"",  "\n", ";",  "-", "inf", "1e400",
                              "nan", ",",  "\r", "0", "\t",  "1.250"};
    constexpr int nTrozos = sizeof(trozos) / sizeof(trozos[0]);
    const int n = cambios(g);
    for (int i = 0; i < n && !b.isEmpty(); ++i) {
        const int pos = std::uniform_int_distribution<int>(0, b.size() - 1)(g);
        switch (tipo(g)) {
        case 0:
            b[pos] = static_cast<char>(byte(g));
            break;
        case 1:
            b.remove(pos, std::uniform_int_distribution<int>(1, 12)(g));
            break;
        case 2:
            b.insert(pos, trozos[std::uniform_int_distribution<int>(0, nTrozos - 1)(g)]);
            break;
        case 3:
            b.insert(pos, b.mid(std::uniform_int_distribution<int>(0, b.size() - 1)(g), 20));
            break;
        default:
            b.truncate(pos);
        }
    }
    return b;
}

// Comprueba una entrada: válida con tabla coherente, o rechazada con un mensaje.
void comprobar(const QByteArray& b, int* validas) {
    QList<QStringList> filas;
    const tablaInfluente::analisis a = tablaInfluente::analizarArchivo(b, filas);
    if (!a.valida) {
        ASSERT_FALSE(a.error.isEmpty());
        return;
    }
    ++*validas;
    const tablaInfluente::datos& d = a.tabla;
    ASSERT_GE(d.filas(), 2);
    ASSERT_EQ(d.tiempos.front(), 0.0);
    ASSERT_GT(d.periodo, 0.0);
    // Consultas como las de una ejecución de dos periodos y algo más.
    int fila = 0, nPeriodos = 0;
    matriz x;
    double q = -1;
    tablaInfluente::buscarFilaInfluente(d, 0, &fila, nPeriodos);
    const double fin = std::min(2.2 * d.periodo * 86400, 2e9);
    const int paso = std::max(120, static_cast<int>(fin / 200));
    for (double t = 0; t <= fin; t += paso) {
        tablaInfluente::influenteEnTiempo(d, static_cast<int>(t), x, q, &fila, nPeriodos);
        ASSERT_TRUE(std::isfinite(q));
        ASSERT_TRUE(x.allFinite());
        ASSERT_GE(fila, 0);
        ASSERT_LT(fila, d.filas());
    }
}

} // namespace

TEST(influenteAleatorio, bytesAlAzar) {
    std::mt19937 g(20261217);
    int validas = 0;
    for (int i = 0; i < 20000; ++i)
        comprobar(variante(bytesAlAzar(g), i), &validas);
    std::printf("bytes al azar: %d tablas válidas de 20000\n", validas);
}

TEST(influenteAleatorio, mutacionesDeUnArchivoValido) {
    int validas = 0;
    comprobar(archivoValido, &validas);
    comprobar(variante(archivoValido, 11), &validas); // solo retornos de carro
    ASSERT_EQ(validas, 2);
    std::mt19937 g(17122026);
    for (int i = 0; i < 20000; ++i)
        comprobar(variante(mutacion(g), i), &validas);
    std::printf("mutaciones: %d tablas válidas de 20000\n", validas);
    EXPECT_GT(validas, 1000);
}

TEST(influenteAleatorio, elDialogoCargaORechazaConMensaje) {
    // Por el diálogo: cada archivo deja una tabla válida (la nueva o la anterior), y un
    // rechazo siempre muestra su mensaje.
    modeloPlanta m = plantaPorDefecto();
    influente d;
    d.cargarInfluente(&m.qtrat, &m.historiaInfluente.back());
    d.show();
    std::mt19937 g(4242);
    int mensajes = 0;
    vigilante cerrarTodos([&](QWidget* w) {
        if (auto* caja = qobject_cast<QMessageBox*>(w)) {
            ++mensajes;
            cerrarMensaje(caja);
        }
        return false;
    });
    for (int i = 0; i < 300; ++i) {
        const QByteArray b = variante(i % 2 ? mutacion(g) : bytesAlAzar(g), i);
        archivoTemporal f(b);
        QList<QStringList> filas;
        const tablaInfluente::analisis a = tablaInfluente::analizarArchivo(b, filas);
        const int antes = mensajes;
        const bool cargado = d.cargarArchivoInfluente(f.ruta());
        EXPECT_EQ(cargado, a.valida);
        if (!cargado || !a.aviso.isEmpty()) {
            EXPECT_EQ(mensajes, antes + 1) << i;
        }
        int fila = 0;
        matriz x;
        double q = 0;
        const int t = 3600 * i;
        d.buscarFilaInfluente(t, &fila);
        d.influenteEnTiempo(&t, x, q, &fila);
        EXPECT_TRUE(std::isfinite(q));
    }
}
