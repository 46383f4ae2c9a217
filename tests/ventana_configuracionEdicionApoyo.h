// Ventana de configuración cargada con un modelo de prueba y manejada como lo hace el usuario:
// clics en los botones, texto tecleado en las cajas y elecciones en las listas.
#pragma once

#include "matricesPrueba.h"
#include "ventana_diagramaApoyo.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Los mensajes se leen mejor como texto en los fallos de las pruebas.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline const QString estiloNegro = "font-weight: normal; color: black";
inline const QString estiloRojo = "font-weight: normal; color: red";

// Los controles de una ventana de configuración, por su nombre.
struct controlesConfiguracion {
    configuracionReac* v = nullptr;

    template <class T> T* w(const QString& nombre) {
        T* widget = v->findChild<T*>(nombre);
        EXPECT_NE(widget, nullptr) << nombre.toStdString();
        return widget;
    }
    QTableWidget* tabla(const char* nombre) { return w<QTableWidget>(nombre); }
    QLineEdit* caja(const char* tablaNombre, int fila, int columna) {
        return qobject_cast<QLineEdit*>(tabla(tablaNombre)->cellWidget(fila, columna));
    }
    QComboBox* combo(const char* tablaNombre, int fila, int columna) {
        return qobject_cast<QComboBox*>(tabla(tablaNombre)->cellWidget(fila, columna));
    }
    QString mensaje() { return w<QStatusBar>("statusBar")->currentMessage(); }
};

struct ventanaEdicion : controlesConfiguracion {
    modeloPlanta m;
    std::unique_ptr<configuracionReac> propia;

    explicit ventanaEdicion(modeloPlanta planta, int nTiempos = 0)
        : m(std::move(planta)), propia(new configuracionReac) {
        v = propia.get();
        cargarModelo(*v, m, nTiempos);
        v->show();
        QApplication::processEvents();
    }
    // Una ventana ya cargada y abierta por otro (la ventana principal).
    explicit ventanaEdicion(configuracionReac* abierta) { v = abierta; }

    void pulsar(const char* boton) {
        QTest::mouseClick(w<QPushButton>(boton), Qt::LeftButton);
        QApplication::processEvents();
    }
    void marcar(const char* casilla) {
        QCheckBox* c = w<QCheckBox>(casilla);
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(6, c->height() / 2));
        QApplication::processEvents();
    }
    // Borra el texto de la caja y teclea otro, tecla a tecla.
    void teclear(QLineEdit* caja, const QString& texto) {
        ASSERT_NE(caja, nullptr);
        caja->setFocus();
        caja->selectAll();
        QTest::keyClick(caja, Qt::Key_Backspace);
        QTest::keyClicks(caja, texto);
        QApplication::processEvents();
    }
    // Elige un elemento de una lista desplegable con el teclado, como el usuario.
    void elegir(QComboBox* c, int indice) {
        ASSERT_NE(c, nullptr);
        c->setFocus();
        while (c->currentIndex() < indice) {
            const int antes = c->currentIndex();
            QTest::keyClick(c, Qt::Key_Down);
            if (c->currentIndex() == antes)
                break;
        }
        while (c->currentIndex() > indice) {
            const int antes = c->currentIndex();
            QTest::keyClick(c, Qt::Key_Up);
            if (c->currentIndex() == antes)
                break;
        }
        QApplication::processEvents();
    }
    // Selecciona una fila por su cabecera, como el clic del usuario.
    void seleccionarFila(const char* tablaNombre, int fila) {
        QTableWidget* t = tabla(tablaNombre);
        t->scrollTo(t->model()->index(fila, 0));
        QApplication::processEvents();
        QHeaderView* cabecera = t->verticalHeader();
        const QPoint punto(cabecera->width() / 2, cabecera->sectionViewportPosition(fila) +
                                                      cabecera->sectionSize(fila) / 2);
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
    }
    int filas(const char* tablaNombre) { return tabla(tablaNombre)->rowCount(); }
};

// Filas seleccionadas de una tabla: la que el usuario ve con la cabecera en negrita.
inline QList<int> filasSeleccionadas(QTableWidget* t) {
    QList<int> filas;
    for (const QModelIndex& i : t->selectionModel()->selectedRows())
        filas << i.row();
    return filas;
}

// Cada miembro que la ventana recibe por puntero, igual en los dos modelos (tamaños incluidos).
inline void comprobarMismoModelo(const modeloPlanta& a, const modeloPlanta& b) {
    EXPECT_EQ(a.nLineas, b.nLineas);
    EXPECT_TRUE(mismaMatriz(a.nzonasLinea, b.nzonasLinea));
    EXPECT_TRUE(mismaMatriz(a.fclinea, b.fclinea));
    EXPECT_EQ(a.nUnidades, b.nUnidades);
    EXPECT_TRUE(mismaMatriz(a.primeraZonaLinea, b.primeraZonaLinea));
    EXPECT_TRUE(mismaMatriz(a.tipoUnidad, b.tipoUnidad));
    EXPECT_TRUE(mismaMatriz(a.vol, b.vol));
    EXPECT_TRUE(mismaMatriz(a.csg, b.csg));
    EXPECT_TRUE(mismaMatriz(a.tipoCsg, b.tipoCsg));
    EXPECT_EQ(a.nEnlaces, b.nEnlaces);
    EXPECT_TRUE(mismaMatriz(a.tablaEnlaces, b.tablaEnlaces));
    EXPECT_TRUE(mismaMatriz(a.fraccionSalida, b.fraccionSalida));
    EXPECT_EQ(a.nEnlacesDecantador, b.nEnlacesDecantador);
    EXPECT_TRUE(mismaMatriz(a.enlacesDecantador, b.enlacesDecantador));
    EXPECT_EQ(a.qrec, b.qrec);
    EXPECT_EQ(a.qpurg, b.qpurg);
    EXPECT_EQ(a.rendig, b.rendig);
    EXPECT_TRUE(mismaMatriz(a.caudales, b.caudales));
    EXPECT_TRUE(mismaMatriz(a.terminoCaudales, b.terminoCaudales));
    EXPECT_TRUE(mismaMatriz(a.matrizCaudales, b.matrizCaudales));
    EXPECT_EQ(a.qtrat, b.qtrat);
    EXPECT_EQ(a.caudalEfluente, b.caudalEfluente);
    EXPECT_TRUE(mismaMatriz(a.fraccCaudalFangos, b.fraccCaudalFangos));
    EXPECT_TRUE(mismaMatriz(a.factorParticulados, b.factorParticulados));
    EXPECT_EQ(a.rhoFangos, b.rhoFangos);
    EXPECT_EQ(a.tsdq, b.tsdq);
    EXPECT_TRUE(mismaMatriz(a.rendFangos, b.rendFangos));
    EXPECT_TRUE(mismaMatriz(a.historiaSequedad.front(), b.historiaSequedad.front()));
    EXPECT_EQ(a.recPrinc, b.recPrinc);
    EXPECT_EQ(a.retFangos, b.retFangos);
}
