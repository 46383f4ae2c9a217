// Ventana de configuración: "Cancelar" tras muchas ediciones deja el modelo como se cargó, y una
// planta construida con las ediciones se acepta en la ventana principal y se simula.
#include "ventana_configuracionEdicionApoyo.h"

#include "programaASM1.h"
#include "ui_programaASM1.h"

#include <QSignalSpy>
#include <QTextEdit>

namespace {

// Las historias de la ventana principal, iguales en los dos modelos.
void comprobarMismasHistorias(const modeloPlanta& a, const modeloPlanta& b) {
    EXPECT_EQ(a.historiaTiempos, b.historiaTiempos);
    EXPECT_EQ(a.historiaEstados.size(), b.historiaEstados.size());
    EXPECT_EQ(a.historiaQrec, b.historiaQrec);
    EXPECT_EQ(a.historiaQpurg, b.historiaQpurg);
    EXPECT_EQ(a.historiaCaudalInfluente, b.historiaCaudalInfluente);
    for (const auto& [x, y] :
         {std::make_pair(&a.historiaCaudales, &b.historiaCaudales),
          std::make_pair(&a.historiaFraccionSalida, &b.historiaFraccionSalida),
          std::make_pair(&a.historiaFraccCaudalFangos, &b.historiaFraccCaudalFangos),
          std::make_pair(&a.historiaSequedad, &b.historiaSequedad)}) {
        ASSERT_EQ(x->size(), y->size());
        for (std::size_t k = 0; k < x->size(); ++k)
            EXPECT_TRUE(mismaMatriz((*x)[k], (*y)[k])) << k;
    }
}

// Dos líneas de tres zonas con una recirculación interna, hecha con los botones y las cajas
// desde la planta por defecto.
void construirDosLineasDeTresZonas(ventanaEdicion& p) {
    p.pulsar("addZonaButton");
    p.pulsar("addLineaButton");
    p.pulsar("duniformepushButton");
    p.elegir(p.w<QComboBox>("addZonacomboBox"), 1);
    for (int i = 0; i < 3; ++i)
        p.pulsar("addZonaButton");
    ASSERT_EQ(p.filas("enlacesTable"), 7);
    // Enlaces: zona 1 a 2, 2 a 3, 2 al mezclador (recirculación interna), 3 al decantador,
    // 4 a 5, 5 a 6 y 6 al decantador. Las zonas nuevas heredan medio caudal: cada zona ha de
    // mandar toda su salida a la siguiente o al decantador.
    QStringList enlaces, esperados;
    for (int k = 0; k < 7; ++k)
        enlaces << p.combo("enlacesTable", k, 0)->currentText() + " a " +
                       p.combo("enlacesTable", k, 1)->currentText();
    esperados << "Zona 1 a Zona 2"
              << "Zona 2 a Zona 3"
              << "Zona 2 a Mezcl."
              << "Zona 3 a Decant."
              << "Zona 4 a Zona 5"
              << "Zona 5 a Zona 6"
              << "Zona 6 a Decant.";
    QStringList ordenados = enlaces;
    ordenados.sort();
    esperados.sort();
    ASSERT_EQ(ordenados, esperados);
    for (int k = 0; k < 7; ++k)
        if (enlaces[k].endsWith("Decant.") || enlaces[k].startsWith("Zona 4") ||
            enlaces[k].startsWith("Zona 5"))
            p.teclear(p.caja("enlacesTable", k, 2), "1");
}

} // namespace

TEST(edicionPlanta, cancelarTrasMuchasEdicionesDejaElModeloComoSeCargo) {
    modeloPlanta planta = plantaPorDefecto();
    balanceCaudalesConfiguracion(planta);
    const modeloPlanta original = planta;
    ventanaEdicion p(std::move(planta));
    QSignalSpy cancelado(p.v, SIGNAL(cRcancelado()));

    construirDosLineasDeTresZonas(p);
    p.elegir(p.combo("zonaTable", 4, 2), 1);
    p.teclear(p.caja("zonaTable", 4, 1), "5");
    p.teclear(p.caja("zonaTable", 0, 0), "250");
    p.elegir(p.combo("enlacesTable", 2, 1), 1);
    p.elegir(p.combo("enlacesTable", 2, 0), 3);
    p.pulsar("addEnlaceButton");
    p.seleccionarFila("enlacesTable", 0);
    p.pulsar("remEnlaceButton");
    p.teclear(p.caja("recPrincTable", 0, 0), "400");
    p.teclear(p.caja("recPrincTable", 0, 1), "7");
    p.teclear(p.caja("recPrincTable", 0, 2), "1.2");
    p.teclear(p.w<QLineEdit>("fraccEsp_newBox"), "0.7");
    p.teclear(p.w<QLineEdit>("rendEsp_newBox"), "0.9");
    p.teclear(p.w<QLineEdit>("fraccDesh_newBox"), "0.8");
    p.teclear(p.w<QLineEdit>("rendDesh_newBox"), "0.95");
    p.teclear(p.w<QLineEdit>("rhoFangos_newBox"), "1000000");
    p.teclear(p.w<QLineEdit>("tsdq_newBox"), "0.7");
    p.marcar("retFangoscheckBox");
    p.marcar("RecPrinccheckBox");
    p.seleccionarFila("zonaTable", 1);
    p.pulsar("remZonaButton");
    p.seleccionarFila("lineaTable", 0);
    p.pulsar("remLineaButton");
    p.pulsar("addLineaButton");
    ASSERT_NE(p.m.nUnidades, original.nUnidades);

    p.pulsar("cancelarButton");
    EXPECT_FALSE(p.v->isVisible());
    EXPECT_EQ(cancelado.count(), 1);
    comprobarMismoModelo(p.m, original);
    // El esquema se rehízo con el modelo restaurado.
    EXPECT_EQ(accesoConfiguracion::zonas(*p.v).size(), 6);
    EXPECT_EQ(accesoConfiguracion::etiqueta(*p.v)->toPlainText(),
              "Efluente: " + QString::number((p.m.caudales(3, 0) - p.m.qrec) * 86400, 'f', 3) +
                  " m3/día");
}

TEST(edicionPlanta, plantaEditadaSeSimulaDesdeLaVentanaPrincipal) {
    programaASM1 w;
    QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
    QApplication::processEvents();
    configuracionReac* v = w.configuracionVentana;
    ASSERT_TRUE(v->isVisible());

    // La ventana ya está cargada con el modelo de la ventana principal.
    ventanaEdicion p(v);

    construirDosLineasDeTresZonas(p);
    // La zona 5 aireada por kLa, las zonas 3 y 6 con consigna de oxígeno.
    p.elegir(p.combo("zonaTable", 4, 2), 1);
    p.teclear(p.caja("zonaTable", 4, 1), "5");
    p.teclear(p.caja("zonaTable", 2, 1), "2");
    p.teclear(p.caja("zonaTable", 5, 1), "2");
    p.marcar("retFangoscheckBox");
    EXPECT_FALSE(w.modelo.retFangos);
    p.pulsar("actualizarButton");
    ASSERT_FALSE(v->isVisible()) << p.mensaje().toStdString();
    EXPECT_TRUE(w.ui->textEdit->toPlainText().contains(
        "Reactor Actualizado. Condiciones iniciales reiniciadas"));

    modeloPlanta& m = w.modelo;
    EXPECT_EQ(m.nUnidades, 11);
    EXPECT_TRUE(mismaMatriz(m.primeraZonaLinea, (matriz(2, 1) << 2, 5).finished()));
    EXPECT_EQ(m.tipoCsg(5), 1);
    EXPECT_EQ(m.csg(5, 0), 5);
    EXPECT_EQ(m.estadoInicial.cols(), 11);
    EXPECT_TRUE(mismaMatriz(m.historiaCaudales.back(), m.caudales));
    // El esquema de la ventana principal: mezclador, seis zonas y decantador.
    EXPECT_EQ(w.listaZonas.size(), 8);
    EXPECT_EQ(w.escena, w.listaZonas[0]->scene());

    m.dt = 5;
    m.tf = 2 * 86400;
    interfazSimulacion sinVentanas;
    const problemaSimulacion problema = ejecutarSimulacion(m, sinVentanas);
    ASSERT_FALSE(problema.hay()) << textoProblema(problema);
    EXPECT_EQ(m.historiaTiempos.back(), 2 * 86400);
    for (const matriz& estado : m.historiaEstados)
        ASSERT_TRUE(estado.allFinite());
    for (const matriz& efluente : m.historiaEfluente)
        ASSERT_TRUE(efluente.allFinite());
    EXPECT_GT(m.caudalEfluente, 0);
    // El agua que entra sale por el efluente y la purga.
    EXPECT_NEAR(m.caudalEfluente + m.qpurg, m.qtrat, 1e-12);
}

// Con la recirculación externa activada, el caudal a cabecera es toda la extracción del fondo
// del decantador, los factores de concentración dividen por él y la purga sale de él: sin
// extracción, o con una purga que la iguala o la supera, "Actualizar" rechaza la planta, la
// ventana principal no guarda nada y el motor tampoco la simula; una purga algo menor que la
// extracción es una planta válida que se simula con valores finitos.
TEST(edicionPlanta, recirculacionExternaYPurga) {
    struct caso {
        const char* nombre;
        const char* qrec;
        const char* qpurg;
        bool desactivarRecirculacion;
        const char* mensaje; // vacío: aceptada
    };
    const char* const sinExtraccion =
        "Caudal a cabecera 0 con la recirculación externa activada: el decantador no "
        "extrae fango. Indique un caudal mayor que 0 o desactive la recirculación.";
    const caso casos[] = {
        {"sin extracción con purga", "0", "5", false, sinExtraccion},
        {"sin extracción ni purga", "0", "0", false, sinExtraccion},
        {"purga mayor que la extracción", "1.5", "5", false,
         "Caudal purgado (5.000 m3/día) mayor o igual que el caudal a cabecera (1.500 m3/día): "
         "la purga sale de lo que el decantador extrae por el fondo. Indique un caudal a "
         "cabecera mayor que el purgado."},
        {"extracción purgada entera", "5", "5", false,
         "Caudal purgado (5.000 m3/día) mayor o igual que el caudal a cabecera (5.000 m3/día): "
         "la purga sale de lo que el decantador extrae por el fondo. Indique un caudal a "
         "cabecera mayor que el purgado."},
        {"casi toda la extracción purgada", "6", "5", false, ""},
        {"sin extracción y recirculación desactivada", "0", "0", true, ""},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        programaASM1 w;
        modeloPlanta& m = w.modelo;
        const modeloPlanta antes = m;
        QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
        QApplication::processEvents();
        configuracionReac* v = w.configuracionVentana;
        ASSERT_TRUE(v->isVisible());
        ventanaEdicion p(v);
        p.teclear(p.caja("recPrincTable", 0, 0), c.qrec);
        p.teclear(p.caja("recPrincTable", 0, 1), c.qpurg);
        if (c.desactivarRecirculacion)
            p.marcar("RecPrinccheckBox");
        p.pulsar("actualizarButton");

        if (*c.mensaje) {
            EXPECT_TRUE(v->isVisible());
            EXPECT_EQ(p.mensaje(), QString(c.mensaje));
            EXPECT_FALSE(w.ui->textEdit->toPlainText().contains("Reactor Actualizado"));
            // La ventana principal sigue con la planta anterior.
            comprobarMismasHistorias(m, antes);
            EXPECT_EQ(m.separacionDecantador, antes.separacionDecantador);
            // El motor rechaza la misma planta si llegara a sus historias.
            modeloPlanta editada = m;
            editada.historiaQrec.back() = editada.qrec;
            editada.historiaQpurg.back() = editada.qpurg;
            interfazSimulacion sinVentanas;
            if (editada.qrec > 0) {
                EXPECT_EQ(ejecutarSimulacion(editada, sinVentanas).tipo,
                          tipoProblema::purgaExcesiva);
                EXPECT_TRUE(editada.historiaTiempos.empty());
            }
            p.pulsar("cancelarButton");
            EXPECT_FALSE(v->isVisible());
            comprobarMismoModelo(m, antes);
            continue;
        }
        ASSERT_FALSE(v->isVisible()) << p.mensaje().toStdString();
        EXPECT_TRUE(m.matrizMezcla.allFinite());
        EXPECT_TRUE(m.separacionDecantador.allFinite());
        EXPECT_TRUE(m.historiaCaudales.back().allFinite());
        EXPECT_TRUE(std::isfinite(m.caudalEfluente));
        m.dt = 5;
        m.tf = 86400;
        interfazSimulacion sinVentanas;
        const problemaSimulacion problema = ejecutarSimulacion(m, sinVentanas);
        ASSERT_FALSE(problema.hay()) << textoProblema(problema);
        EXPECT_EQ(m.historiaTiempos.back(), 86400);
        for (const matriz& efluente : m.historiaEfluente)
            ASSERT_TRUE(efluente.allFinite());
        EXPECT_TRUE(m.historiaEstados.back().allFinite());
    }
}

// Teclear "1.5" sobre el rendimiento del espesador (0.96), tecla a tecla, no guarda nada (ni el
// campo vacío ni "1.5" son un rendimiento) y deja un campo en rojo: "Actualizar" no acepta la
// planta con el valor oculto, nombra el campo y la ventana principal no cambia. Lo mismo con el
// deshidratador.
TEST(edicionPlanta, unCampoEnRojoNoOcultaElValorGuardado) {
    const struct {
        const char* caja;
        int unidad;
        const char* nombre;
    } casos[] = {{"rendEsp_newBox", 4, "el rendimiento del espesador (ηesp)"},
                 {"rendDesh_newBox", 6, "el rendimiento del deshidratador (ηdesh)"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caja);
        programaASM1 w;
        modeloPlanta& m = w.modelo;
        const modeloPlanta antes = m;
        const QString mensajesAntes = w.ui->textEdit->toPlainText();
        QTest::mouseClick(w.ui->pushButton_configuracion, Qt::LeftButton);
        QApplication::processEvents();
        configuracionReac* v = w.configuracionVentana;
        ventanaEdicion p(v);
        QLineEdit* caja = p.w<QLineEdit>(c.caja);
        ASSERT_EQ(caja->text(), QString("0.96"));
        p.teclear(caja, "1.5");
        EXPECT_EQ(caja->text(), QString("1.5"));
        EXPECT_EQ(caja->styleSheet(), estiloRojo);
        EXPECT_EQ(m.rendFangos(c.unidad, 0), 0.96) << "el último valor válido";

        QSignalSpy actualizado(v, SIGNAL(cRactualizado()));
        p.pulsar("actualizarButton");
        EXPECT_EQ(actualizado.count(), 0);
        EXPECT_TRUE(v->isVisible());
        EXPECT_EQ(p.mensaje(), "Valor fuera de rango en " + QString(c.nombre) +
                                   ": el campo en rojo no se ha guardado. Corríjalo antes de "
                                   "actualizar.");
        EXPECT_EQ(w.ui->textEdit->toPlainText(), mensajesAntes);
        comprobarMismasHistorias(m, antes);

        p.pulsar("cancelarButton");
        comprobarMismoModelo(m, antes);
        EXPECT_EQ(m.rendFangos(c.unidad, 0), 0.96);
    }
}
