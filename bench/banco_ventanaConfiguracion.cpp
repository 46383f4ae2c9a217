// Ediciones en la ventana de configuración con la planta de 8 líneas de 6 zonas: cada una
// resuelve de nuevo los caudales y reconstruye el esquema de la ventana.
#include "apoyo/principalBanco.h"
#include "configuracionReac.h"
#include "plantaGrande.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct ventanaCargada {
    modeloPlanta m = plantaGrande();
    configuracionReac v;
    ventanaCargada() {
        balanceCaudalesConfiguracion(m);
        anotarHistoriasEntrada(m);
        v.cargarConfiguracion(
            &m.nLineas, &m.nzonasLinea, &m.fclinea, &m.nUnidades, &m.primeraZonaLinea,
            &m.tipoUnidad, &m.vol, &m.csg, &m.tipoCsg, &m.nEnlaces, &m.tablaEnlaces,
            &m.fraccionSalida, &m.nEnlacesDecantador, &m.enlacesDecantador, &m.qrec, &m.qpurg,
            &m.rendig, 0, &m.caudales, &m.terminoCaudales, &m.matrizCaudales, &m.qtrat,
            &m.caudalEfluente, &m.fraccCaudalFangos, &m.factorParticulados, &m.rhoFangos, &m.tsdq,
            &m.rendFangos, &m.historiaSequedad.front(), &m.recPrinc, &m.retFangos);
        v.show();
        QApplication::processEvents();
    }
    QWidget* celda(const char* tabla, int fila, int columna) {
        return v.findChild<QTableWidget*>(tabla)->cellWidget(fila, columna);
    }
};

// Fracción de un enlace tecleada: comprobación de fracciones, balance y esquema.
void fraccionDeEnlace(benchmark::State& estado) {
    ventanaCargada x;
    auto* caja = qobject_cast<QLineEdit*>(x.celda("enlacesTable", 0, 2));
    const QString textos[2] = {"0.9", caja->text()};
    int i = 0;
    for (auto _ : estado) {
        caja->setText(textos[i++ & 1]);
        QApplication::processEvents();
    }
    estado.counters["unidades"] = x.m.nUnidades;
}
BENCHMARK(fraccionDeEnlace)->Unit(benchmark::kMillisecond);

// Caudal a cabecera tecleado: balance y esquema.
void caudalACabecera(benchmark::State& estado) {
    ventanaCargada x;
    auto* caja =
        qobject_cast<QLineEdit*>(x.v.findChild<QTableWidget*>("recPrincTable")->cellWidget(0, 0));
    const QString textos[2] = {"300", "250"};
    int i = 0;
    for (auto _ : estado) {
        caja->setText(textos[i++ & 1]);
        QApplication::processEvents();
    }
}
BENCHMARK(caudalACabecera)->Unit(benchmark::kMillisecond);

// "Añadir zona" y después "Eliminar zona" de la zona añadida: dos ediciones de estructura, con
// las tablas rehechas, las fracciones comprobadas, el balance y el esquema.
void anadirYQuitarZona(benchmark::State& estado) {
    ventanaCargada x;
    auto* anadir = x.v.findChild<QPushButton*>("addZonaButton");
    auto* quitar = x.v.findChild<QPushButton*>("remZonaButton");
    auto* zonas = x.v.findChild<QTableWidget*>("zonaTable");
    for (auto _ : estado) {
        anadir->click();
        zonas->selectRow(6); // la zona añadida, la séptima de la línea 1
        quitar->click();
        QApplication::processEvents();
    }
    if (x.m.nUnidades != 53)
        estado.SkipWithError("la planta no volvió a su tamaño");
    estado.counters["edicionesPorIteracion"] = 2;
}
BENCHMARK(anadirYQuitarZona)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return ejecutarBancosVentanas(argc, argv);
}
