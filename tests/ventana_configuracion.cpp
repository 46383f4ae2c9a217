// Ventana de configuración: carga, habilitación de controles, valores mostrados, cierre por
// "Actualizar", "Cancelar" o la barra de título, zoom y clics en las cabeceras.
#include "ventana_configuracionEdicionApoyo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGraphicsView>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Acceso al recuento de receptores de una señal (protegido en QObject).
struct receptores : QObject {
    using QObject::receivers;
};

// Fixture that owns both the plant model m and the window it edits, and points the inherited v at
// that window. Members are destroyed in reverse order, so the window in propia goes before m. The
// tests show the window writes back into m when it cancels or accepts, so m must stay at a fixed
// address for the window's whole life.
struct montaje : controlesConfiguracion {
    modeloPlanta m;
    std::unique_ptr<configuracionReac> propia{new configuracionReac};

    // The plant is moved into m before loading, so the window is bound to the fixture's own copy
    // and not to the argument. nTiempos is the count of saved snapshots: with 3, the structure
    // controls load locked, and with the default 0 they load unlocked.
    explicit montaje(modeloPlanta planta, int nTiempos = 0) : m(std::move(planta)) {
        v = propia.get();
        // Loading also resolves derived model fields: CargarResuelveLosCaudales empties caudales
        // and finds it rebuilt with 7 rows.
        cargarModelo(*v, m, nTiempos);
    }
    // Loads the same m into the same window again, as a second opening would. The tests use it to
    // check that signal connections do not pile up, that errors clear and that the selected zone
    // row survives.
    void recargar(int nTiempos = 0) { cargarModelo(*v, m, nTiempos); }
    // processEvents lets the show take effect before any clicks. Visibility matters later: closing
    // a hidden window writes nothing back, while closing a shown one cancels.
    void mostrar() {
        v->show();
        QApplication::processEvents();
    }
};

// Collects the header texts along one orientation. A missing header item gives an empty string, so
// the list length always equals the row or column count and stays comparable with the expected
// list.
QStringList cabeceras(QTableWidget* t, Qt::Orientation o) {
    QStringList textos;
    const int n = o == Qt::Horizontal ? t->columnCount() : t->rowCount();
    for (int i = 0; i < n; ++i) {
        QTableWidgetItem* item =
            o == Qt::Horizontal ? t->horizontalHeaderItem(i) : t->verticalHeaderItem(i);
        textos << (item ? item->text() : QString());
    }
    return textos;
}

// Collects the texts of all entries in a combo, in order, for a direct comparison with a
// QStringList.
QStringList elementos(QComboBox* c) {
    QStringList textos;
    for (int i = 0; i < c->count(); ++i)
        textos << c->itemText(i);
    return textos;
}

// Reads the enabled flag of entry i through the combo's QStandardItemModel. The destination combos
// hide invalid targets this way, and QComboBox itself exposes no per-entry enabled state.
bool elementoHabilitado(QComboBox* c, int i) {
    auto* modelo = qobject_cast<QStandardItemModel*>(c->model());
    return modelo->item(i)->isEnabled();
}

// Clicks the centre of a row's vertical-header section, so the row is selected as a user would
// select it.
void clicEnCabecera(QTableWidget* t, int fila) {
    // La fila ha de estar a la vista, como cuando el usuario hace clic en ella.
    t->scrollTo(t->model()->index(fila, 0));
    QApplication::processEvents();
    QHeaderView* cabecera = t->verticalHeader();
    // x is the header's horizontal middle; y is the section's top in the viewport plus half its
    // height. For example, a section at 60 with height 30 gives y = 75.
    const QPoint punto(cabecera->width() / 2,
                       cabecera->sectionViewportPosition(fila) + cabecera->sectionSize(fila) / 2);
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
}

} // namespace

// A window built without cargarModelo already has its form defaults: zoom at 100% with an identity
// transform, drag-to-scroll, sludge return checked and Actualizar as the default button.
TEST(configuracion, TituloFormularioYZoomInicial) {
    configuracionReac v;
    EXPECT_EQ(v.windowTitle(), QString("Configuración EDAR"));
    auto* zoom = v.findChild<QComboBox*>("comboBox");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(elementos(zoom), QStringList({"50%", "75%", "100%", "125%", "150%", "175%", "200%"}));
    EXPECT_EQ(zoom->currentText(), QString("100%"));
    auto* vista = v.findChild<QGraphicsView*>("graphicsView");
    // 100% maps to no scaling, so the untouched view transform must equal a default QTransform.
    EXPECT_EQ(vista->transform(), QTransform());
    EXPECT_EQ(vista->dragMode(), QGraphicsView::ScrollHandDrag);
    EXPECT_TRUE(v.findChild<QCheckBox*>("retFangoscheckBox")->isChecked());
    EXPECT_EQ(v.findChild<QPushButton*>("ayudaButton")->text(), QString("AYUDA"));
    EXPECT_EQ(v.findChild<QPushButton*>("actualizarButton")->text(), QString("Actualizar"));
    EXPECT_TRUE(v.findChild<QPushButton*>("actualizarButton")->isDefault());
    EXPECT_EQ(v.findChild<QPushButton*>("cancelarButton")->text(), QString("Cancelar"));
    EXPECT_EQ(v.minimumSize(), QSize(1166, 716));
}

// The default plant has one line, two zones and three links. This test checks the header texts,
// the column widths, the per-row editor object names (suffixed by row number from 1) and the combo
// contents.
TEST(configuracion, PlantaPorDefecto_TablasYCombos) {
    montaje p(plantaPorDefecto());
    QTableWidget* lineas = p.tabla("lineaTable");
    QTableWidget* zonas = p.tabla("zonaTable");
    QTableWidget* enlaces = p.tabla("enlacesTable");
    EXPECT_EQ(cabeceras(lineas, Qt::Horizontal),
              QStringList({"Fracción caudal a línea", "Número de zonas línea"}));
    EXPECT_EQ(cabeceras(lineas, Qt::Vertical), QStringList({"Línea 1"}));
    EXPECT_EQ(cabeceras(zonas, Qt::Horizontal),
              QStringList({"Volumen (m3)", "Valor", "Fijar So/kla", "Línea"}));
    EXPECT_EQ(cabeceras(zonas, Qt::Vertical), QStringList({"Zona 1", "Zona 2"}));
    EXPECT_EQ(cabeceras(enlaces, Qt::Horizontal),
              QStringList({"Z. Origen", "Z. Destino", "Fracción caudal"}));
    EXPECT_EQ(cabeceras(enlaces, Qt::Vertical), QStringList({"Enlace 1", "Enlace 2", "Enlace 3"}));
    EXPECT_EQ(lineas->columnWidth(0), 135);
    EXPECT_EQ(zonas->columnWidth(0), 85);
    EXPECT_EQ(zonas->columnWidth(3), 38);
    EXPECT_EQ(enlaces->columnWidth(1), 82);
    EXPECT_FALSE(lineas->horizontalHeader()->sectionsClickable());

    EXPECT_EQ(p.caja("lineaTable", 0, 0)->text(), QString("1"));
    EXPECT_EQ(p.caja("lineaTable", 0, 0)->objectName(), QString("fclineaedit1"));
    EXPECT_EQ(p.caja("lineaTable", 0, 1)->text(), QString("2"));
    // The zone count of a line is shown but read-only, so it can only change through the add and
    // remove zone buttons.
    EXPECT_TRUE(p.caja("lineaTable", 0, 1)->isReadOnly());
    EXPECT_EQ(p.caja("zonaTable", 1, 0)->text(), QString("128"));
    EXPECT_EQ(p.caja("zonaTable", 1, 0)->objectName(), QString("voledit2"));
    EXPECT_EQ(p.caja("zonaTable", 1, 1)->text(), QString("2"));
    EXPECT_EQ(p.caja("zonaTable", 1, 1)->objectName(), QString("csgedit2"));
    EXPECT_EQ(p.caja("zonaTable", 1, 3)->text(), QString("1"));
    EXPECT_EQ(p.caja("zonaTable", 1, 3)->objectName(), QString("vlineaedit2"));
    EXPECT_FALSE(p.caja("zonaTable", 0, 0)->hasFrame());
    EXPECT_EQ(p.caja("zonaTable", 0, 0)->styleSheet(),
              QString("font-weight: normal; color: black"));
    QComboBox* tipo = p.combo("zonaTable", 1, 2);
    EXPECT_EQ(tipo->objectName(), QString("tipoCsgBox2"));
    EXPECT_EQ(elementos(tipo), QStringList({"So(g/m3)", "kla(1/h)"}));
    EXPECT_EQ(tipo->currentIndex(), 0);

    // Enlaces: zona 1 a zona 2, zona 2 al mezclador y zona 2 al decantador.
    const QStringList origenes = {"Zona 1", "Zona 2", "Decant."};
    const QStringList destinos = {"Mezcl.", "Zona 1", "Zona 2", "Decant."};
    // Indices into origenes and destinos. Link 1 goes from Zona 1 (0) to Zona 2 (2), link 2 from
    // Zona 2 (1) to Mezcl. (0), and link 3 from Zona 2 (1) to Decant. (3).
    const int origen[] = {0, 1, 1}, destino[] = {2, 0, 3};
    const char* fracciones[] = {"1", "0.5", "0.5"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        QComboBox* o = p.combo("enlacesTable", k, 0);
        QComboBox* d = p.combo("enlacesTable", k, 1);
        EXPECT_EQ(o->objectName(), QString("orgEnlaceBox%1").arg(k + 1));
        EXPECT_EQ(d->objectName(), QString("destEnlaceBox%1").arg(k + 1));
        EXPECT_EQ(elementos(o), origenes);
        EXPECT_EQ(elementos(d), destinos);
        EXPECT_EQ(o->currentIndex(), origen[k]);
        EXPECT_EQ(d->currentIndex(), destino[k]);
        for (int i = 0; i < d->count(); ++i)
            EXPECT_EQ(elementoHabilitado(d, i), i != origen[k] + 1) << "destino " << i;
        EXPECT_EQ(p.caja("enlacesTable", k, 2)->text(), QString(fracciones[k]));
        EXPECT_EQ(p.caja("enlacesTable", k, 2)->objectName(), QString("fcedit%1").arg(k + 1));
    }
    QComboBox* anadirZona = p.w<QComboBox>("addZonacomboBox");
    EXPECT_EQ(elementos(anadirZona), QStringList({"en Línea 1"}));
    // The window's internal origin and destination lists must match what every link combo shows.
    EXPECT_EQ(accesoConfiguracion::textosOrigen(*p.v), origenes);
    EXPECT_EQ(accesoConfiguracion::textosDestino(*p.v), destinos);
}

// Recirculation shows flows in m3/day; the model holds them per second (see ValoresMostrados). The
// sludge-line boxes all start enabled with the normal black style.
TEST(configuracion, PlantaPorDefecto_RecirculacionYLineaDeFangos) {
    montaje p(plantaPorDefecto());
    QTableWidget* rec = p.tabla("recPrincTable");
    EXPECT_EQ(rec->rowCount(), 1);
    EXPECT_EQ(cabeceras(rec, Qt::Horizontal),
              QStringList({"Caudal a\ncabecera (m3/día)", "Caudal\npurgado (m3/día)",
                           "Rendimiento\nDecantador"}));
    // A single row with an empty vertical header text, not a numbered one.
    EXPECT_EQ(cabeceras(rec, Qt::Vertical), QStringList({""}));
    EXPECT_EQ(rec->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(rec->columnWidth(0), 108);
    EXPECT_EQ(p.caja("recPrincTable", 0, 0)->text(), QString("250"));
    EXPECT_EQ(p.caja("recPrincTable", 0, 1)->text(), QString("5"));
    EXPECT_EQ(p.caja("recPrincTable", 0, 2)->text(), QString("0.995"));
    EXPECT_TRUE(p.w<QCheckBox>("RecPrinccheckBox")->isChecked());
    EXPECT_TRUE(p.w<QCheckBox>("retFangoscheckBox")->isChecked());
    struct caso {
        const char* nombre;
        const char* texto;
    };
    // Each sludge-line box is checked by object name against the text the default plant yields.
    const caso fangos[] = {{"rhoFangos_newBox", "1070000"}, {"tsdq_newBox", "0.75"},
                           {"fraccEsp_newBox", "0.85"},     {"rendEsp_newBox", "0.96"},
                           {"fraccDesh_newBox", "0.87333"}, {"rendDesh_newBox", "0.96"}};
    for (const caso& c : fangos) {
        QLineEdit* e = p.w<QLineEdit>(c.nombre);
        EXPECT_EQ(e->text(), QString(c.texto)) << c.nombre;
        EXPECT_TRUE(e->isEnabled()) << c.nombre;
        EXPECT_EQ(e->styleSheet(), QString("font-weight: normal; color: black"));
    }
    // Mostrar los valores no cambia el modelo.
    modeloPlanta referencia = plantaPorDefecto();
    EXPECT_EQ(p.m.rhoFangos, referencia.rhoFangos);
    EXPECT_TRUE(mismaMatriz(p.m.fraccCaudalFangos, referencia.fraccCaudalFangos));
}

// Display formatting of model values. The results fit rounding to seven decimals: 5e-8 shows as
// "0" and 0.3333333333 as "0.3333333", while exactly 1 shows as "1" with no trailing zeros.
TEST(configuracion, ValoresMostrados) {
    modeloPlanta m = plantaLineas({1, 1, 1});
    m.fclinea(0, 0) = 5e-8;
    m.fclinea(1, 0) = 1;
    m.fclinea(2, 0) = 0.3333333333;
    // qrec is held in m3/s; 250/86400 must come back as exactly "250" in the m3/day column.
    m.qrec = 250.0 / 86400;
    montaje p(std::move(m));
    EXPECT_EQ(p.caja("lineaTable", 0, 0)->text(), QString("0"));
    EXPECT_EQ(p.caja("lineaTable", 1, 0)->text(), QString("1"));
    EXPECT_EQ(p.caja("lineaTable", 2, 0)->text(), QString("0.3333333"));
    EXPECT_EQ(p.caja("recPrincTable", 0, 0)->text(), QString("250"));
    EXPECT_EQ(p.caja("zonaTable", 2, 3)->text(), QString("3")) << "línea de la zona 3";
    EXPECT_EQ(elementos(p.w<QComboBox>("addZonacomboBox")),
              QStringList({"en Línea 1", "en Línea 2", "en Línea 3"}));
}

// The window is built under a Spanish default locale and the locale is reset to C before
// validating. The validators must keep C notation whatever locale was current when they were
// created.
TEST(configuracion, ValidadoresEnNotacionC) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    montaje p(plantaPorDefecto());
    QLineEdit* fraccion = p.caja("enlacesTable", 1, 2);
    QLineEdit* volumen = p.caja("zonaTable", 0, 0);
    QLineEdit* rho = p.w<QLineEdit>("rhoFangos_newBox");
    QLocale::setDefault(QLocale::c());
    int pos = 0;
    QString texto = "0.25";
    // validate takes the text by reference and may rewrite it, which is why texto is compared
    // after each call.
    EXPECT_EQ(fraccion->validator()->validate(texto, pos), QValidator::Acceptable);
    // La coma es el punto decimal, nunca un separador de miles.
    texto = "0,25";
    EXPECT_EQ(fraccion->validator()->validate(texto, pos), QValidator::Acceptable);
    EXPECT_EQ(texto, "0.25");
    texto = "1,000";
    // "1,000" turns into "1.000", one with a decimal point, and not one thousand.
    EXPECT_EQ(rho->validator()->validate(texto, pos), QValidator::Acceptable);
    EXPECT_EQ(texto, "1.000");
    // Lo que el campo no admite no se descarta: queda escrito, sin ser aceptable.
    texto = "0.123456789";
    EXPECT_EQ(fraccion->validator()->validate(texto, pos), QValidator::Intermediate);
    EXPECT_EQ(texto, "0.123456789");
    texto = "-1";
    EXPECT_EQ(volumen->validator()->validate(texto, pos), QValidator::Intermediate);
    EXPECT_EQ(texto, "-1");
    texto = "1.5e3";
    EXPECT_EQ(volumen->validator()->validate(texto, pos), QValidator::Acceptable);
}

// With saved snapshots (3 here), every control that changes the plant's structure is disabled: add
// and remove buttons, the add-zone combo, both checkboxes and the link endpoints. Numeric values
// stay editable.
TEST(configuracion, ConInstantaneasGuardadasSeBloqueaLaEstructura) {
    montaje p(plantaPorDefecto(), 3);
    for (const char* nombre : {"addLineaButton", "remLineaButton", "addZonaButton", "remZonaButton",
                               "addEnlaceButton", "remEnlaceButton"})
        EXPECT_FALSE(p.w<QPushButton>(nombre)->isEnabled()) << nombre;
    EXPECT_FALSE(p.w<QComboBox>("addZonacomboBox")->isEnabled());
    EXPECT_FALSE(p.w<QCheckBox>("RecPrinccheckBox")->isEnabled());
    EXPECT_FALSE(p.w<QCheckBox>("retFangoscheckBox")->isEnabled());
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(p.combo("enlacesTable", k, 0)->isEnabled());
        EXPECT_FALSE(p.combo("enlacesTable", k, 1)->isEnabled());
        EXPECT_TRUE(p.caja("enlacesTable", k, 2)->isEnabled());
    }
    // Los valores siguen editables.
    EXPECT_TRUE(p.w<QPushButton>("duniformepushButton")->isEnabled());
    EXPECT_TRUE(p.caja("lineaTable", 0, 0)->isEnabled());
    EXPECT_TRUE(p.caja("zonaTable", 0, 0)->isEnabled());
    EXPECT_TRUE(p.caja("zonaTable", 0, 1)->isEnabled());
    EXPECT_TRUE(p.combo("zonaTable", 0, 2)->isEnabled());
    EXPECT_TRUE(p.tabla("recPrincTable")->isEnabled());
    EXPECT_TRUE(p.w<QLineEdit>("rhoFangos_newBox")->isEnabled());

    // Tras un reinicio (sin instantáneas) todo vuelve a estar disponible.
    p.recargar(0);
    for (const char* nombre : {"addLineaButton", "remLineaButton", "addZonaButton", "remZonaButton",
                               "addEnlaceButton", "remEnlaceButton"})
        EXPECT_TRUE(p.w<QPushButton>(nombre)->isEnabled()) << nombre;
    EXPECT_TRUE(p.w<QCheckBox>("RecPrinccheckBox")->isEnabled());
    EXPECT_TRUE(p.w<QCheckBox>("retFangoscheckBox")->isEnabled());
    EXPECT_TRUE(p.combo("enlacesTable", 0, 0)->isEnabled());
}

// Enabling truth table. The recirculation table and the sludge checkbox follow recPrinc alone. The
// sludge boxes need both flags, so recPrinc off disables them even with retFangos on.
TEST(configuracion, HabilitacionDeRecirculacionYLineaDeFangos) {
    struct caso {
        bool recPrinc, retFangos;
        bool tablaRec, casillaFangos, cajasFangos;
    };
    const caso casos[] = {{true, true, true, true, true},
                          {true, false, true, true, false},
                          {false, true, false, false, false},
                          {false, false, false, false, false}};
    for (const caso& c : casos) {
        SCOPED_TRACE(
            QString("recPrinc %1 retFangos %2").arg(c.recPrinc).arg(c.retFangos).toStdString());
        modeloPlanta m = plantaPorDefecto();
        m.recPrinc = c.recPrinc;
        m.retFangos = c.retFangos;
        montaje p(std::move(m));
        EXPECT_EQ(p.w<QCheckBox>("RecPrinccheckBox")->isChecked(), c.recPrinc);
        EXPECT_EQ(p.w<QCheckBox>("retFangoscheckBox")->isChecked(), c.retFangos);
        EXPECT_EQ(p.tabla("recPrincTable")->isEnabled(), c.tablaRec);
        EXPECT_EQ(p.w<QCheckBox>("retFangoscheckBox")->isEnabled(), c.casillaFangos);
        for (const char* nombre : {"rhoFangos_newBox", "tsdq_newBox", "fraccEsp_newBox",
                                   "rendEsp_newBox", "fraccDesh_newBox", "rendDesh_newBox"})
            EXPECT_EQ(p.w<QLineEdit>(nombre)->isEnabled(), c.cajasFangos) << nombre;
    }
}

// Three loads in total, yet each fixed sludge box and the zone header must have exactly one
// receiver. Connections made per load would otherwise call their slot once per load.
TEST(configuracion, LasConexionesFijasNoSeRepitenEnCadaCarga) {
    montaje p(plantaPorDefecto());
    p.recargar();
    p.recargar();
    for (const char* nombre : {"rhoFangos_newBox", "tsdq_newBox", "fraccEsp_newBox",
                               "rendEsp_newBox", "fraccDesh_newBox", "rendDesh_newBox"}) {
        QLineEdit* e = p.w<QLineEdit>(nombre);
        // receivers is protected in QObject. The member pointer taken through the derived
        // receptores is applied to a QObject, so the count can be read without subclassing the
        // widget.
        EXPECT_EQ((e->*(&receptores::receivers))(SIGNAL(textChanged(QString))), 1) << nombre;
    }
    QHeaderView* cabecera = p.tabla("zonaTable")->verticalHeader();
    EXPECT_EQ((cabecera->*(&receptores::receivers))(SIGNAL(sectionClicked(int))), 1);
    // Las cajas de cada fila son nuevas y están conectadas una vez.
    QLineEdit* vol = p.caja("zonaTable", 0, 0);
    // The row editors are rebuilt on each load, so a fresh one has a single connection.
    EXPECT_EQ((vol->*(&receptores::receivers))(SIGNAL(textChanged(QString))), 1);
    // Flushes the deferred deletes so the replaced editors are really gone. Otherwise findChildren
    // would also count the old recPrincTable boxes and find more than 3.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.tabla("recPrincTable")->findChildren<QLineEdit*>().size(), 3);
}

TEST(configuracion, CargarResuelveLosCaudales) {
    modeloPlanta m = plantaPorDefecto();
    m.caudales = matriz();
    montaje p(std::move(m));
    ASSERT_EQ(p.m.caudales.rows(), 7);
    EXPECT_NEAR(p.m.caudales(4, 0) * 86400, 5 * 0.85, 1e-9);
    EXPECT_NEAR(p.m.caudales(5, 0) * 86400, 5 * 0.15, 1e-9);
    // The effluent is the flow in row 3 less the recirculation to the head.
    EXPECT_NEAR(p.m.caudalEfluente, p.m.caudales(3, 0) - p.m.qrec, 1e-15);
}

// Cancel must restore every field of the model as it was at the last load and emit cRcancelado
// once.
TEST(configuracion, CancelarRestauraTodoElModeloYAvisaUnaVez) {
    montaje p(plantaPorDefecto());
    // Lo que la ventana copia al cargar (con los caudales ya resueltos por la primera carga).
    const modeloPlanta cargado = p.m;
    p.recargar();
    p.mostrar();
    QSignalSpy cancelado(p.v, SIGNAL(cRcancelado()));
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));

    // Cambios como los de añadir una zona y editar valores, hechos en el modelo en vivo.
    modeloPlanta& m = p.m;
    m.nUnidades = 8;
    m.nLineas = 2;
    m.nzonasLinea = matriz::Constant(2, 1, 3);
    m.fclinea = matriz::Constant(2, 1, 0.5);
    m.primeraZonaLinea = matriz::Zero(3, 1);
    m.tipoUnidad = vectorEntero::Zero(8);
    m.vol.conservativeResize(8, 1);
    m.vol(7, 0) = 30;
    m.csg = matriz::Constant(8, 1, 1);
    m.tipoCsg = vectorEntero::Ones(8);
    m.nEnlaces = 9;
    m.tablaEnlaces = matriz::Ones(12, 3);
    m.fraccionSalida = matriz::Zero(8, 1);
    m.nEnlacesDecantador = 4;
    m.enlacesDecantador = matriz::Ones(4, 3);
    m.qrec = 1;
    m.qpurg = 2;
    m.rendig = 0.5;
    m.caudales = matriz::Ones(8, 1);
    m.terminoCaudales = matriz::Ones(8, 1);
    m.matrizCaudales = matriz::Ones(8, 8);
    m.qtrat = 9;
    m.caudalEfluente = 3;
    m.fraccCaudalFangos = matriz::Ones(8, 1);
    m.factorParticulados = matriz::Ones(8, 1);
    m.rhoFangos = 1;
    m.tsdq = 2;
    m.rendFangos = matriz::Ones(8, 1);
    m.historiaSequedad.front() = matriz::Ones(8, 1);
    m.recPrinc = false;
    m.retFangos = false;

    // One click gives one cancel signal and no accept signal, and hides the window.
    QTest::mouseClick(p.w<QPushButton>("cancelarButton"), Qt::LeftButton);
    EXPECT_EQ(cancelado.count(), 1);
    EXPECT_EQ(actualizado.count(), 0);
    EXPECT_FALSE(p.v->isVisible());

    EXPECT_EQ(m.nLineas, cargado.nLineas);
    EXPECT_TRUE(mismaMatriz(m.nzonasLinea, cargado.nzonasLinea)) << "nzonasLinea";
    EXPECT_TRUE(mismaMatriz(m.fclinea, cargado.fclinea)) << "fclinea";
    EXPECT_EQ(m.nUnidades, cargado.nUnidades);
    EXPECT_TRUE(mismaMatriz(m.primeraZonaLinea, cargado.primeraZonaLinea)) << "primeraZonaLinea";
    EXPECT_TRUE(mismaMatriz(m.tipoUnidad, cargado.tipoUnidad)) << "tipoUnidad";
    EXPECT_TRUE(mismaMatriz(m.vol, cargado.vol)) << "vol";
    EXPECT_TRUE(mismaMatriz(m.csg, cargado.csg)) << "csg";
    EXPECT_TRUE(mismaMatriz(m.tipoCsg, cargado.tipoCsg)) << "tipoCsg";
    EXPECT_EQ(m.nEnlaces, cargado.nEnlaces);
    EXPECT_TRUE(mismaMatriz(m.tablaEnlaces, cargado.tablaEnlaces)) << "tablaEnlaces";
    EXPECT_TRUE(mismaMatriz(m.fraccionSalida, cargado.fraccionSalida)) << "fraccionSalida";
    EXPECT_EQ(m.nEnlacesDecantador, cargado.nEnlacesDecantador);
    EXPECT_TRUE(mismaMatriz(m.enlacesDecantador, cargado.enlacesDecantador)) << "enlacesDecantador";
    EXPECT_EQ(m.qrec, cargado.qrec);
    EXPECT_EQ(m.qpurg, cargado.qpurg);
    EXPECT_EQ(m.rendig, cargado.rendig);
    EXPECT_TRUE(mismaMatriz(m.caudales, cargado.caudales)) << "caudales";
    EXPECT_TRUE(mismaMatriz(m.terminoCaudales, cargado.terminoCaudales)) << "terminoCaudales";
    EXPECT_TRUE(mismaMatriz(m.matrizCaudales, cargado.matrizCaudales)) << "matrizCaudales";
    EXPECT_EQ(m.qtrat, cargado.qtrat);
    EXPECT_EQ(m.caudalEfluente, cargado.caudalEfluente);
    EXPECT_TRUE(mismaMatriz(m.fraccCaudalFangos, cargado.fraccCaudalFangos)) << "fraccCaudalFangos";
    EXPECT_TRUE(mismaMatriz(m.factorParticulados, cargado.factorParticulados))
        << "factorParticulados";
    EXPECT_EQ(m.rhoFangos, cargado.rhoFangos);
    EXPECT_EQ(m.tsdq, cargado.tsdq);
    EXPECT_TRUE(mismaMatriz(m.rendFangos, cargado.rendFangos)) << "rendFangos";
    EXPECT_TRUE(mismaMatriz(m.historiaSequedad.front(), cargado.historiaSequedad.front()));
    EXPECT_EQ(m.recPrinc, cargado.recPrinc);
    EXPECT_EQ(m.retFangos, cargado.retFangos);

    // El esquema de la ventana se reconstruyó con el modelo restaurado.
    EXPECT_EQ(accesoConfiguracion::zonas(*p.v).size(), 6);
    EXPECT_EQ(accesoConfiguracion::rectEscena(*p.v), QRectF(-195, -165, 1177, 515));
}

// Closing a shown window from the title bar behaves as Cancel: the signal fires and the edited
// volume goes back to its loaded value.
TEST(configuracion, CerrarConLaBarraDeTituloCancela) {
    montaje p(plantaPorDefecto());
    const double vol = p.m.vol(1, 0);
    p.mostrar();
    QSignalSpy cancelado(p.v, SIGNAL(cRcancelado()));
    p.m.vol(1, 0) = 500;
    p.v->close();
    EXPECT_EQ(cancelado.count(), 1);
    EXPECT_EQ(p.m.vol(1, 0), vol);
}

// Closing a window that was never shown neither signals nor restores, so the live edit of 500
// stays.
TEST(configuracion, CerrarUnaVentanaOcultaNoEscribeNada) {
    montaje p(plantaPorDefecto());
    QSignalSpy cancelado(p.v, SIGNAL(cRcancelado()));
    p.m.vol(1, 0) = 500;
    p.v->close();
    EXPECT_EQ(cancelado.count(), 0);
    EXPECT_EQ(p.m.vol(1, 0), 500);
}

// Two lines of 2 and 3 zones. Accept rebuilds the numbering fields that the test clears just
// before the click.
TEST(configuracion, ActualizarAceptaYRehaceNumeracion) {
    // Cada zona manda su salida a la siguiente; la última de cada línea, al decantador.
    montaje p(plantaLineas({2, 3}, {{2, 3, 1}, {4, 5, 1}, {5, 6, 1}}));
    p.mostrar();
    QSignalSpy cancelado(p.v, SIGNAL(cRcancelado()));
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    // La ventana principal recibe la señal antes del cierre de la ventana.
    bool visibleAlAvisar = false;
    // The lambda records visibility at the moment of emission, which proves the signal is sent
    // before the window hides.
    QObject::connect(p.v, &configuracionReac::cRactualizado,
                     [&] { visibleAlAvisar = p.v->isVisible(); });
    p.m.primeraZonaLinea = matriz();
    p.m.tipoUnidad = vectorEntero();
    p.m.caudales = matriz();
    QTest::mouseClick(p.w<QPushButton>("actualizarButton"), Qt::LeftButton);
    EXPECT_EQ(actualizado.count(), 1);
    EXPECT_EQ(cancelado.count(), 0);
    EXPECT_TRUE(visibleAlAvisar);
    EXPECT_FALSE(p.v->isVisible());
    EXPECT_TRUE(mismaMatriz(p.m.primeraZonaLinea, matriz((matriz(2, 1) << 2, 4).finished())));
    EXPECT_TRUE(
        mismaMatriz(p.m.tipoUnidad,
                    vectorEntero((vectorEntero(10) << 2, 1, 1, 1, 1, 1, 3, 4, 4, 4).finished())));
    EXPECT_EQ(p.m.caudales.rows(), 10);
}

// Error flags are set directly. When both are set, the fraction message is the one shown, so that
// check comes first.
TEST(configuracion, ActualizarRechazadoPorFraccionesOPorRendimiento) {
    struct caso {
        bool fracciones, rendig;
        const char* mensaje;
    };
    const caso casos[] = {
        {true, false,
         "Error en distribución de cuadales introducidos. Revise fracciones de caudal en color "
         "rojo para ajustarlos."},
        {false, true, "rendig introducido mayor que 1."},
        {true, true,
         "Error en distribución de cuadales introducidos. Revise fracciones de caudal en color "
         "rojo para ajustarlos."}};
    for (const caso& c : casos) {
        montaje p(plantaPorDefecto());
        p.mostrar();
        QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
        QSignalSpy cancelado(p.v, SIGNAL(cRcancelado()));
        // A rejected Actualizar must leave the window open and keep the live edit in the model.
        p.m.vol(1, 0) = 77; // un valor editado sigue en su sitio tras el rechazo
        accesoConfiguracion::errorFracciones(*p.v) = c.fracciones;
        accesoConfiguracion::errorRendig(*p.v) = c.rendig;
        QTest::mouseClick(p.w<QPushButton>("actualizarButton"), Qt::LeftButton);
        EXPECT_EQ(p.mensaje(), QString(c.mensaje));
        EXPECT_EQ(actualizado.count(), 0);
        EXPECT_EQ(cancelado.count(), 0);
        EXPECT_TRUE(p.v->isVisible());
        EXPECT_EQ(p.m.vol(1, 0), 77);
        // El mensaje se borra a los 5 s: la barra de estado lo borra con su propio temporizador.
        const QTimer* temporizador = p.w<QStatusBar>("statusBar")->findChild<QTimer*>();
        ASSERT_NE(temporizador, nullptr);
        EXPECT_TRUE(temporizador->isActive());
        EXPECT_EQ(temporizador->interval(), 5000);
        // Hidden before the next case so the next fixture starts from a closed window.
        p.v->hide();
    }
}

// A fresh load clears both error flags, so Actualizar is accepted at once.
TEST(configuracion, UnaCargaNuevaBorraLosErrores) {
    montaje p(plantaPorDefecto());
    accesoConfiguracion::errorFracciones(*p.v) = true;
    accesoConfiguracion::errorRendig(*p.v) = true;
    p.recargar();
    p.mostrar();
    QSignalSpy actualizado(p.v, SIGNAL(cRactualizado()));
    QTest::mouseClick(p.w<QPushButton>("actualizarButton"), Qt::LeftButton);
    EXPECT_EQ(actualizado.count(), 1);
}

TEST(configuracion, ZoomSustituyeLaEscalaYConservaLaTraslacion) {
    montaje p(plantaPorDefecto());
    QGraphicsView* vista = p.w<QGraphicsView>("graphicsView");
    QComboBox* zoom = p.w<QComboBox>("comboBox");
    vista->setTransform(QTransform::fromTranslate(12, -7));
    zoom->setCurrentText("150%");
    EXPECT_DOUBLE_EQ(vista->transform().m11(), 1.5);
    zoom->setCurrentText("200%");
    EXPECT_DOUBLE_EQ(vista->transform().m11(), 2.0);
    EXPECT_DOUBLE_EQ(vista->transform().m22(), 2.0);
    EXPECT_DOUBLE_EQ(vista->transform().dx(), 12);
    EXPECT_DOUBLE_EQ(vista->transform().dy(), -7);
    zoom->setCurrentText("50%");
    EXPECT_DOUBLE_EQ(vista->transform().m11(), 0.5);
}

// Row selection in the three tables. After construction the zones table has row 1 selected, the
// links table its last row and the lines table row 1.
TEST(configuracion, ClicsEnLasCabecerasDeFila) {
    montaje p(plantaLineas({2, 3}, {{2, 3, 0.5}, {3, 4, 0.5}}));
    p.mostrar();
    QTableWidget* zonas = p.tabla("zonaTable");
    // Tras la construcción queda seleccionada la fila 1.
    EXPECT_EQ(filasSeleccionadas(zonas), QList<int>({1}));
    clicEnCabecera(zonas, 3);
    EXPECT_EQ(filasSeleccionadas(zonas), QList<int>({3}));
    EXPECT_EQ(accesoConfiguracion::zonaSeleccionada(*p.v), 3);
    // The zone row chosen by clicking is remembered across a reload of the same plant.
    p.recargar();
    EXPECT_EQ(filasSeleccionadas(p.tabla("zonaTable")), QList<int>({3}));

    QTableWidget* enlaces = p.tabla("enlacesTable");
    EXPECT_EQ(filasSeleccionadas(enlaces), QList<int>({enlaces->rowCount() - 1}));
    clicEnCabecera(enlaces, 0);
    EXPECT_EQ(filasSeleccionadas(enlaces), QList<int>({0}));
    QTableWidget* lineas = p.tabla("lineaTable");
    EXPECT_EQ(filasSeleccionadas(lineas), QList<int>({1}));
    clicEnCabecera(lineas, 0);
    EXPECT_EQ(filasSeleccionadas(lineas), QList<int>({0}));

    // Con menos filas que la fila recordada se selecciona la última.
    modeloPlanta pequena = plantaPorDefecto();
    // The default plant has only 2 zones, so the remembered row 3 does not exist and the last row,
    // 1, is selected and stored instead.
    cargarModelo(*p.v, pequena);
    EXPECT_EQ(filasSeleccionadas(p.tabla("zonaTable")), QList<int>({1}));
    EXPECT_EQ(accesoConfiguracion::zonaSeleccionada(*p.v), 1);
}

// The help button opens a modal dialog titled AYUDA, and the configuration window stays visible
// behind it.
TEST(configuracion, AyudaAbreElDialogoModal) {
    montaje p(plantaPorDefecto());
    p.mostrar();
    QString titulo;
    bool modal = false;
    // The timer is armed before the click because the click does not return while the modal dialog
    // runs its own event loop. The timer fires inside that loop, records the dialog and rejects
    // it, which lets the click return.
    QTimer::singleShot(200, [&] {
        QWidget* activo = QApplication::activeModalWidget();
        if (auto* dialogo = qobject_cast<QDialog*>(activo)) {
            titulo = dialogo->windowTitle();
            modal = dialogo->isModal();
            dialogo->reject();
        }
    });
    QTest::mouseClick(p.w<QPushButton>("ayudaButton"), Qt::LeftButton);
    EXPECT_EQ(titulo, QString("AYUDA"));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(p.v->isVisible());
}
