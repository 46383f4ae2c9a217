// Coste de mover la barra de tiempo de la ventana del esquema con los resultados de una
// ejecución por defecto (50 días, 36.001 instantáneas): los textos de la solución de la
// instantánea nueva y el repintado de la vista del esquema. Es lo que se repite al arrastrar la
// barra, y debe caber en un fotograma (16 ms) para que el arrastre sea fluido.
#include "apoyo/principalBanco.h"
#include "configuracionReac.h"
#include "programaASM1.h"
#include "ventanaresultsesquema2.h"

#include <QApplication>
#include <QGraphicsView>
#include <QRadioButton>
#include <QSlider>

namespace {

// Ventana principal con la ejecución por defecto hecha y el esquema abierto, como tras
// "VER RESULTADOS". Vive hasta el final del proceso, como en el programa.
programaASM1& programaConResultados() {
    static programaASM1* w = [] {
        auto* p = new programaASM1;
        struct tiempos : interfazSimulacion {
            void entregarTiempos(int* dt, int* tf) override {
                *dt = 5;
                *tf = 4320000;
            }
        } interfaz;
        ejecutarSimulacion(p->modelo, interfaz);
        p->configuracionVentana->actualizarEtiquetasEsquema();
        p->dibujarReactor();
        const modeloPlanta& m = p->modelo;
        p->esquemaVentana->asignarResultadosEsquema(
            &m.historiaTiempos, &m.historiaEstados, &m.historiaOUR, &m.historiaEfluente,
            &m.historiaDqoSslmEfluente, &m.historiaDqoSslm, &m.historiaInfluente,
            &m.historiaDqoSslmInfluente, &m.recPrinc, &m.retFangos, &m.historiaCaudalInfluente,
            &p->listaZonasEsquema, &p->listaEnlacesEsquema, p->etiquetaInfluenteEsquema,
            p->etiquetaEfluenteEsquema, &m.historiaCaudales, &m.vol, &m.historiaQrec,
            &m.historiaFraccionSalida, &m.historiaFraccCaudalFangos, &m.historiaQpurg,
            &m.historiaSequedad);
        p->esquemaVentana->resize(1600, 950);
        p->esquemaVentana->show();
        QApplication::processEvents();
        return p;
    }();
    return *w;
}

// Un paso de la barra (alternando entre la mitad y el final, para que el valor cambie siempre)
// con la variable del botón dado, y el repintado inmediato de la vista.
void BM_moverBarra(benchmark::State& estado, const char* boton) {
    programaASM1& w = programaConResultados();
    ventanaresultsesquema2* v = w.esquemaVentana;
    v->findChild<QRadioButton*>(boton)->click();
    QSlider* barra = v->findChild<QSlider*>("horizontalSlider");
    QWidget* vista = v->findChild<QGraphicsView*>("graphicsView2")->viewport();
    const int ultimo = barra->maximum();
    bool alFinal = barra->value() == ultimo;
    for (auto _ : estado) {
        alFinal = !alFinal;
        barra->setValue(alFinal ? ultimo : ultimo / 2);
        vista->repaint();
    }
    estado.counters["instantaneas"] = double(ultimo + 1);
}
BENCHMARK_CAPTURE(BM_moverBarra, Sno, "radioButton_7")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_moverBarra, OUR, "radioButton_16")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return ejecutarBancosVentanas(argc, argv);
}
