// Ediciones de estructura de la ventana de configuración: líneas, zonas y enlaces. El motor
// hace el cambio en el modelo (numeración de unidades, tabla de enlaces, vectores por unidad);
// aquí se rehacen las tablas, se comprueban las fracciones y se informa en la barra de estado.
#include "configuracionReac.h"
#include "configuracionReacComun.h"
#include "ui_configuracionReac.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableWidget>

using namespace apoyoConfiguracion;

namespace {
const int duracionMensaje = 3000;
}

estructuraPlanta configuracionReac::estructura() const {
    estructuraPlanta e;
    e.nLineas = p.nLineas;
    e.nzonasLinea = p.nzonasLinea;
    e.fclinea = p.fclinea;
    e.nUnidades = p.nUnidades;
    e.vol = p.vol;
    e.csg = p.csg;
    e.tipoCsg = p.tipoCsg;
    e.tablaEnlaces = p.tablaEnlaces;
    e.fraccionSalida = p.fraccionSalida;
    e.fraccCaudalFangos = p.fraccCaudalFangos;
    e.factorParticulados = p.factorParticulados;
    e.rendFangos = p.rendFangos;
    e.sequedadInicial = p.sequedadInicial;
    return e;
}

void configuracionReac::eliminarFila(matriz& m, int r) {
    ::eliminarFila(m, r);
}

void configuracionReac::eliminarFila(vectorEntero& v, int r) {
    ::eliminarFila(v, r);
}

void configuracionReac::insertarFila(matriz& m, int r, double valor) {
    ::insertarFila(m, r, valor);
}

void configuracionReac::insertarFila(vectorEntero& v, int r, int valor) {
    ::insertarFila(v, r, valor);
}

void configuracionReac::insertarFilaEnlace(matriz& tabla, int r, double origen, double destino,
                                           double fraccion) {
    ::insertarFilaEnlace(tabla, r, origen, destino, fraccion);
}

void configuracionReac::eliminarZona(int u) {
    estructuraPlanta e = estructura();
    ::eliminarZona(e, u);
}

void configuracionReac::mostrarMensaje(const QString& texto, int ms) {
    ui->statusBar->showMessage(texto, ms);
}

int configuracionReac::filaSeleccionada(QTableWidget* tabla) const {
    const QModelIndexList seleccion = tabla->selectionModel()->selectedIndexes();
    if (!seleccion.isEmpty())
        return seleccion.first().row();
    if (tabla->currentRow() >= 0)
        return tabla->currentRow();
    return tabla->rowCount() - 1;
}

void configuracionReac::rellenarTablas() {
    limpiarTablaLineas();
    llenarTablaLineas();
    limpiarTablaZonas();
    llenarTablaZonas();
    limpiarTablaEnlaces();
    llenarTablaEnlaces();
}

// ---------------------------------------------------------------------------------------------
// Líneas

void configuracionReac::on_addLineaButton_clicked() {
    if (!modeloCargado())
        return;
    // La línea nueva no tiene zonas: ninguna fila de zonas se mueve y la seleccionada, se
    // eligiera con la cabecera, con el teclado o entrando en una de sus cajas, sigue siéndolo.
    zonaSeleccionada = filaSeleccionada(ui->zonaTable);
    estructuraPlanta e = estructura();
    const int lineas = anadirLinea(e);
    rellenarTablas();
    comprobarFracciones();
    mostrarMensaje(QString("Línea %1 añadida.").arg(lineas), duracionMensaje);
}

void configuracionReac::on_remLineaButton_clicked() {
    if (!modeloCargado())
        return;
    const int L = filaSeleccionada(ui->lineaTable);
    const matriz& nz = *p.nzonasLinea;
    const int zonasLinea = L >= 0 && L < nz.rows() ? static_cast<int>(nz(L, 0)) : 0;
    const int seleccion = filaZonaTrasQuitar(sumaZonas(nz, L - 1), zonasLinea);
    estructuraPlanta e = estructura();
    const resultadoEliminarLinea resultado = eliminarLinea(e, L);
    if (resultado == resultadoEliminarLinea::eliminada)
        zonaSeleccionada = seleccion;
    informarEliminarLinea(resultado, L);
}

// Las filas de la tabla de zonas desde `primera` se van (`cuantas`): la zona seleccionada sigue
// seleccionada en su nueva fila; si se va, queda la que ocupa su puesto.
int configuracionReac::filaZonaTrasQuitar(int primera, int cuantas) const {
    const int fila = filaSeleccionada(ui->zonaTable);
    if (fila >= primera + cuantas)
        return fila - cuantas;
    return qMin(fila, primera);
}

void configuracionReac::informarEliminarLinea(resultadoEliminarLinea resultado, int L) {
    switch (resultado) {
    case resultadoEliminarLinea::unicaLinea:
        mostrarMensaje("Sólo hay una línea. No se puede eliminar.", duracionMensaje);
        return;
    case resultadoEliminarLinea::unicaLineaUnaZona:
        mostrarMensaje("Sólo hay una línea con una zona. No se puede eliminar.", duracionMensaje);
        return;
    case resultadoEliminarLinea::todasLasZonas:
        mostrarMensaje(QString("La línea %1 tiene todas las zonas de la planta. No se puede "
                               "eliminar.")
                           .arg(L + 1),
                       duracionMensaje);
        return;
    case resultadoEliminarLinea::eliminada:
        break;
    }
    QComboBox* combo = ui->addZonacomboBox;
    if (combo->currentIndex() == combo->count() - 1 && combo->currentIndex() > 0)
        combo->setCurrentIndex(combo->currentIndex() - 1);
    rellenarTablas();
    comprobarFracciones();
    mostrarMensaje(QString("Línea %1 eliminada.").arg(L + 1), duracionMensaje);
}

void configuracionReac::on_duniformepushButton_clicked() {
    if (!modeloCargado())
        return;
    const int N = *p.nLineas;
    for (int k = 1; k <= N && k <= cajasFclinea.size(); ++k) {
        (*p.tablaEnlaces)(k, 2) = 1.0 / N;
        // El slot de la caja guarda el valor tal como se lee en el texto; si el texto ya era
        // ese, el slot no corre y se guarda aquí, para que línea y enlace coincidan.
        const QString texto = QString::number(1.0 / N, 'g', 8);
        cajasFclinea[k - 1]->setText(texto);
        (*p.tablaEnlaces)(k, 2) = (*p.fclinea)(k - 1, 0) = leerNumero(texto);
    }
    mostrarMensaje("Caudales uniformemente distribuidos por líneas.", duracionMensaje);
    comprobarFracciones();
}

// ---------------------------------------------------------------------------------------------
// Zonas

void configuracionReac::on_addZonaButton_clicked() {
    if (!modeloCargado())
        return;
    const int a = qMax(0, ui->addZonacomboBox->currentIndex());
    estructuraPlanta e = estructura();
    const int unidad = anadirZona(e, a);
    if (unidad < 0)
        return;
    // La zona nueva queda seleccionada: "Eliminar zona" justo después la quita.
    zonaSeleccionada = unidad - 1;
    rellenarTablas();
    comprobarFracciones();
    mostrarMensaje(QString("Zona %1 añadida en línea %2.").arg(unidad).arg(a + 1), duracionMensaje);
}

void configuracionReac::on_remZonaButton_clicked() {
    if (!modeloCargado())
        return;
    if (ui->zonaTable->rowCount() == 0) {
        mostrarMensaje("No hay zonas para eliminar.", duracionMensaje);
        return;
    }
    const int r = filaSeleccionada(ui->zonaTable);
    estructuraPlanta e = estructura();
    const resultadoEliminarZona hecho = eliminarZonaOLinea(e, r + 1);
    if (hecho.linea < 0)
        return;
    if (hecho.lineaEntera && hecho.resultadoLinea == resultadoEliminarLinea::todasLasZonas) {
        mostrarMensaje(
            QString("Zona %1 es la única zona de la planta. No se puede eliminar.").arg(r + 1),
            duracionMensaje);
        return;
    }
    // Queda seleccionada la zona que ocupa el puesto de la quitada en su línea o, si era la
    // última de una línea que conserva zonas, la anterior de esa línea: así quitar las zonas
    // que se acaban de añadir al final de una línea las quita a ellas, no a las de la siguiente.
    const bool ultimaDeSuLinea =
        !hecho.lineaEntera && r == sumaZonas(*p.nzonasLinea, hecho.linea) && r > 0;
    zonaSeleccionada = ultimaDeSuLinea ? r - 1 : r;
    if (hecho.lineaEntera) {
        informarEliminarLinea(hecho.resultadoLinea, hecho.linea);
        return;
    }
    mostrarMensaje(QString("Zona %1 (en línea %2) eliminada.").arg(r + 1).arg(hecho.linea + 1),
                   duracionMensaje);
    rellenarTablas();
    comprobarFracciones();
}

// ---------------------------------------------------------------------------------------------
// Enlaces

void configuracionReac::on_addEnlaceButton_clicked() {
    if (!modeloCargado())
        return;
    estructuraPlanta e = estructura();
    if (!anadirEnlace(e)) {
        mostrarMensaje("No hay zonas que enlazar.", duracionMensaje);
        return;
    }
    limpiarTablaEnlaces();
    llenarTablaEnlaces();
    comprobarFracciones();
    mostrarMensaje(QString("Enlace %1 añadido.").arg(ui->enlacesTable->rowCount()),
                   duracionMensaje);
}

void configuracionReac::on_remEnlaceButton_clicked() {
    if (!modeloCargado())
        return;
    if (ui->enlacesTable->rowCount() == 0) {
        mostrarMensaje("No hay enlaces para eliminar.", duracionMensaje);
        return;
    }
    const int r = filaSeleccionada(ui->enlacesTable);
    estructuraPlanta e = estructura();
    eliminarEnlace(e, r + 1);
    mostrarMensaje(QString("Enlace %1 eliminado.").arg(r + 1), duracionMensaje);
    limpiarTablaEnlaces();
    llenarTablaEnlaces();
    comprobarFracciones();
}
