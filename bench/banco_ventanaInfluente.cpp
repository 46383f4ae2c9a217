// Coste del influente dinámico: la ejecución por defecto de 50 días con una tabla diaria de 96
// filas (datos cada 15 minutos) leída por el diálogo del influente, frente a la misma ejecución
// con influente constante. Las consultas a la tabla ocurren en cada instantánea (cada 120 s).
// También la carga de un año de datos cada 15 y cada 5 minutos en el diálogo abierto en la
// pestaña dinámica, como lo hace el usuario.
#include "apoyo/principalBanco.h"
#include "influente.h"
#include "simulacion.h"

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// Lo que el bucle pide a las ventanas: tiempos fijos y las consultas al diálogo.
struct enlaceInfluente : interfazSimulacion {
    influente* dialogo;
    explicit enlaceInfluente(influente* d) : dialogo(d) {}
    void entregarTiempos(int* dt, int* tf) override {
        *dt = 5;
        *tf = 4320000;
    }
    void buscarFilaInfluente(int t, int* fila) override { dialogo->buscarFilaInfluente(t, fila); }
    void influenteEnTiempo(int* t, matriz* x, double* q, int* fila) override {
        dialogo->influenteEnTiempo(t, *x, *q, fila);
    }
};

// Tabla diaria de 97 filas (0 a 1 día cada 15 minutos) con un caudal que oscila alrededor del
// de la planta por defecto. Los valores llevan cuatro decimales: con punto y coma, uno de tres
// ("264.517") tendría la forma de los miles y el archivo se rechazaría preguntándolo.
QString tablaDiaria() {
    QString s =
        "Influente diario\n-\n-\n-\nTiempo;Caudal;Si;Ss;So;Sno;Snh;Snd;Salk;Xi;Xs;Xbh;Xba;Xp;"
        "Xnd\n";
    for (int i = 0; i <= 96; ++i) {
        const double f = 1 + 0.3 * std::sin(2 * M_PI * i / 96);
        s += QString("%1;%2;21;%3;0;0.85;%4;7.2;100;15.7;%5;21;0;0;6.77\n")
                 .arg(i / 96.0, 0, 'g', 17)
                 .arg(250 * f, 0, 'f', 4)
                 .arg(241.5 * f, 0, 'f', 4)
                 .arg(45.9 * f, 0, 'f', 4)
                 .arg(225.7 * f, 0, 'f', 4);
    }
    return s;
}

void ejecucion(benchmark::State& estado, bool dinamico) {
    influente dialogo;
    QTemporaryDir dir;
    const QString ruta = dir.filePath("diario.txt");
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(tablaDiaria().toUtf8()) < 0)
        estado.SkipWithError("no se pudo escribir la tabla");
    f.close();
    if (!dialogo.cargarArchivoInfluente(ruta))
        estado.SkipWithError("tabla rechazada");
    for (auto _ : estado) {
        estado.PauseTiming();
        modeloPlanta m;
        iniciarModeloPorDefecto(m);
        m.modoDinamico = dinamico;
        enlaceInfluente ui(&dialogo);
        estado.ResumeTiming();
        const problemaSimulacion p = ejecutarSimulacion(m, ui);
        benchmark::DoNotOptimize(m.historiaEstados.back().data());
        estado.PauseTiming();
        if (p.hay() || m.historiaTiempos.back() != 4320000)
            estado.SkipWithError(textoProblema(p).c_str());
        { modeloPlanta borrar = std::move(m); }
        estado.ResumeTiming();
    }
}

void influenteConstante(benchmark::State& estado) {
    ejecucion(estado, false);
}
BENCHMARK(influenteConstante)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void influenteDinamicoTablaDiaria(benchmark::State& estado) {
    ejecucion(estado, true);
}
BENCHMARK(influenteDinamicoTablaDiaria)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Una consulta de instantánea a la tabla diaria.
void consultaTabla(benchmark::State& estado) {
    influente dialogo;
    QTemporaryDir dir;
    QFile f(dir.filePath("diario.txt"));
    if (!f.open(QIODevice::WriteOnly) || f.write(tablaDiaria().toUtf8()) < 0)
        estado.SkipWithError("no se pudo escribir la tabla");
    f.close();
    dialogo.cargarArchivoInfluente(f.fileName());
    matriz x(13, 1);
    double q = 0;
    int fila = 0, t = 0;
    for (auto _ : estado) {
        t = (t + 120) % 4320000;
        dialogo.influenteEnTiempo(&t, x, q, &fila);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(consultaTabla);

// Lo que costaría cada consulta leyendo y convirtiendo los textos de las celdas (31 para una
// interpolación entre dos filas) en lugar de la copia ya convertida.
void consultaLeyendoCeldas(benchmark::State& estado) {
    QTableWidget tabla(97, 15);
    for (int i = 0; i < 97; ++i)
        for (int k = 0; k < 15; ++k)
            tabla.setItem(i, k, new QTableWidgetItem(QString::number(i * 15 + k + 0.25)));
    int fila = 0;
    double suma = 0;
    for (auto _ : estado) {
        fila = (fila + 1) % 96;
        for (int i = fila; i <= fila + 1; ++i)
            for (int k = 0; k < 15; ++k)
                suma += tabla.item(i, k)->text().toDouble();
        suma += tabla.item(96, 0)->text().toDouble();
        benchmark::DoNotOptimize(suma);
    }
}
BENCHMARK(consultaLeyendoCeldas);

// Un año de datos, una fila cada `minutos`: el tiempo con nueve decimales (con punto y coma, uno
// como 1.125 tendría la forma de los miles) y los valores con dos, como los de una estación de
// medida.
QByteArray tablaAnual(int minutos) {
    const int filasDia = 24 * 60 / minutos;
    const int filas = 365 * filasDia + 1;
    QByteArray s = "Influente anual\n-\n-\n-\nTiempo;Caudal;Si;Ss;So;Sno;Snh;Snd;Salk;Xi;Xs;Xbh;"
                   "Xba;Xp;Xnd\n";
    s.reserve(filas * 80);
    for (int i = 0; i < filas; ++i) {
        const double f = 1 + 0.3 * std::sin(2 * M_PI * i / filasDia);
        s += QString("%1;%2;21;%3;0;0.85;%4;7.2;100;15.7;%5;21;0;0;6.77\n")
                 .arg(static_cast<double>(i) / filasDia, 0, 'f', 9)
                 .arg(250 * f, 0, 'f', 2)
                 .arg(241.5 * f, 0, 'f', 2)
                 .arg(45.9 * f, 0, 'f', 2)
                 .arg(225.7 * f, 0, 'f', 2)
                 .toLatin1();
    }
    return s;
}

// Carga del archivo con el diálogo a la vista en la pestaña dinámica, hasta que la tabla se ha
// pintado.
void cargaAnual(benchmark::State& estado, int minutos) {
    QTemporaryDir dir;
    QFile f(dir.filePath("anual.txt"));
    const QByteArray texto = tablaAnual(minutos);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size())
        estado.SkipWithError("no se pudo escribir la tabla");
    f.close();
    influente dialogo;
    dialogo.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(3);
    dialogo.show();
    QApplication::processEvents();
    for (auto _ : estado) {
        if (!dialogo.cargarArchivoInfluente(f.fileName()))
            estado.SkipWithError("tabla rechazada");
        dialogo.repaint();
        QApplication::processEvents();
    }
    const QTableWidget* tabla = dialogo.findChild<QTableWidget*>("tableWidget");
    estado.counters["filas"] = tabla->rowCount();
    estado.counters["MB"] = texto.size() / 1048576.0;
}

void cargaAnual15Minutos(benchmark::State& estado) {
    cargaAnual(estado, 15);
}
BENCHMARK(cargaAnual15Minutos)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void cargaAnual5Minutos(benchmark::State& estado) {
    cargaAnual(estado, 5);
}
BENCHMARK(cargaAnual5Minutos)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return ejecutarBancosVentanas(argc, argv);
}
