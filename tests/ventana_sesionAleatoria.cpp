// Sesiones largas de usuario al azar sobre todas las ventanas, con una semilla que las repite.
//
// Las semillas fijas corren con las pruebas normales. Para correr otras (por ejemplo muchas
// bajo los sanitizadores):
//   SESION_SEMILLA=123 SESION_ACCIONES=400 SESION_SEMILLAS=50
//   tests/ventana_sesionAleatoria --gtest_filter=sesionAleatoria.semillaElegida
// corre las semillas 123 a 172 con 400 acciones cada una. Un fallo escribe la semilla, la orden
// que la repite y las últimas acciones hechas.
#include "ui_programaASM1.h"
#include "ventana_sesionAleatoriaApoyo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

int entornoEntero(const char* nombre, int porDefecto) {
    const char* v = std::getenv(nombre);
    return v && *v ? std::atoi(v) : porDefecto;
}

// Límites por defecto, o los del entorno: SESION_PASOS pasos por ejecución como mucho y
// SESION_DIAS días simulados antes de reiniciar.
limitesSesion limitesElegidos() {
    limitesSesion l;
    l.pasosMaximosEjecucion = entornoEntero("SESION_PASOS", l.pasosMaximosEjecucion);
    l.tiempoMaximo = entornoEntero("SESION_DIAS", l.tiempoMaximo / 86400) * 86400;
    return l;
}

std::string ordenRepetir(unsigned semilla, int acciones, const limitesSesion& l) {
    return "SESION_SEMILLA=" + std::to_string(semilla) +
           " SESION_ACCIONES=" + std::to_string(acciones) +
           " SESION_PASOS=" + std::to_string(l.pasosMaximosEjecucion) +
           " SESION_DIAS=" + std::to_string(l.tiempoMaximo / 86400) +
           " QT_QPA_PLATFORM=offscreen tests/ventana_sesionAleatoria "
           "--gtest_filter=sesionAleatoria.semillaElegida";
}

// Los campos numéricos de la ventana de configuración y el valor del modelo que cada uno
// muestra, en las unidades del campo.
std::vector<std::pair<QLineEdit*, double>> camposConValor(const modeloPlanta& m,
                                                          ventanaEdicion& e) {
    std::vector<std::pair<QLineEdit*, double>> campos;
    const int zonas = m.nUnidades - 5;
    EXPECT_EQ(e.filas("lineaTable"), m.nLineas);
    EXPECT_EQ(e.filas("zonaTable"), zonas);
    EXPECT_EQ(e.filas("enlacesTable"), m.tablaEnlaces.rows() - m.nLineas - 4);
    for (int k = 0; k < e.filas("lineaTable") && k < m.fclinea.rows(); ++k)
        campos.push_back({e.caja("lineaTable", k, 0), m.fclinea(k, 0)});
    for (int k = 0; k < e.filas("zonaTable") && k + 1 < m.vol.rows(); ++k) {
        campos.push_back({e.caja("zonaTable", k, 0), m.vol(k + 1, 0)});
        campos.push_back({e.caja("zonaTable", k, 1), m.csg(k + 1, 0)});
    }
    for (int k = 0; k < e.filas("enlacesTable") && m.nLineas + 1 + k < m.tablaEnlaces.rows(); ++k)
        campos.push_back({e.caja("enlacesTable", k, 2), m.tablaEnlaces(m.nLineas + 1 + k, 2)});
    campos.push_back({e.caja("recPrincTable", 0, 0), m.qrec * segundosDia});
    campos.push_back({e.caja("recPrincTable", 0, 1), m.qpurg * segundosDia});
    campos.push_back({e.caja("recPrincTable", 0, 2), m.rendig});
    const int n = m.nUnidades;
    campos.push_back({e.w<QLineEdit>("rhoFangos_newBox"), m.rhoFangos});
    campos.push_back({e.w<QLineEdit>("tsdq_newBox"), m.tsdq});
    campos.push_back({e.w<QLineEdit>("fraccEsp_newBox"), m.fraccCaudalFangos(n - 3, 0)});
    campos.push_back({e.w<QLineEdit>("rendEsp_newBox"), m.rendFangos(n - 3, 0)});
    campos.push_back({e.w<QLineEdit>("fraccDesh_newBox"), m.fraccCaudalFangos(n - 1, 0)});
    campos.push_back({e.w<QLineEdit>("rendDesh_newBox"), m.rendFangos(n - 1, 0)});
    return campos;
}

// Ningún campo numérico de la ventana de configuración muestra un valor distinto del que guarda
// el modelo, salvo en rojo: lo que el usuario ve en negro es lo que se simulará. Los campos se
// muestran con 7 cifras significativas, y una fracción de línea despreciable como 0.
void comprobarCamposConfiguracion(const modeloPlanta& m, ventanaEdicion& e) {
    const double toleranciaRelativa = 1e-6;
    for (const auto& campo : camposConValor(m, e)) {
        QLineEdit* caja = campo.first;
        ASSERT_NE(caja, nullptr);
        if (caja->styleSheet() == estiloRojo)
            continue;
        bool numero = false;
        const double visto = caja->text().toDouble(&numero);
        EXPECT_TRUE(numero && std::isfinite(visto))
            << caja->objectName().toStdString() << " en negro con '" << caja->text().toStdString()
            << "'";
        EXPECT_LE(std::abs(visto - campo.second),
                  toleranciaRelativa * std::max(1.0, std::abs(campo.second)))
            << caja->objectName().toStdString() << " muestra '" << caja->text().toStdString()
            << "' y el modelo guarda " << campo.second;
    }
}

// Una sesión completa con su propia ventana principal. Devuelve las acciones hechas.
int correrSemilla(unsigned semilla, int acciones, limitesSesion limites) {
    SCOPED_TRACE("semilla " + std::to_string(semilla) +
                 "; para repetirla, en la carpeta de compilación: " +
                 ordenRepetir(semilla, acciones, limites));
    programaASM1 w;
    w.show();
    sesionAleatoria s(w, semilla, limites);
    s.trasEdicionConfiguracion = [&w](ventanaEdicion& e) {
        comprobarCamposConfiguracion(w.modelo, e);
    };
    s.comprobar();
    s.ejecutar(acciones);
    std::printf(
        "[sesión] semilla %u: %d acciones, %d ediciones con caudales no finitos, %d plantas "
        "aceptadas (%d construidas), %d ejecuciones: %d de 3+ zonas, %d de 2+ líneas\n",
        semilla, s.accionesHechas(), s.caudalesNoFinitosEnEdicion, s.plantasAceptadas,
        s.plantasConstruidas, s.ejecuciones, s.ejecucionesTresZonas, s.ejecucionesDosLineas);
    if (::testing::Test::HasFailure())
        ADD_FAILURE() << "Últimas acciones de la semilla " << semilla << ":\n"
                      << s.registroReciente();
    // Las ventanas que la sesión dejó abiertas se cierran como al salir del programa.
    w.close();
    return s.accionesHechas();
}

} // namespace

// Acciones de cada semilla fija. Bajo los sanitizadores (con la pila completa en cada reserva,
// como en la integración continua) cada acción cuesta decenas de veces más: allí se hacen menos
// y las sesiones largas se piden con SESION_SEMILLA.
#if defined(__SANITIZE_ADDRESS__)
constexpr int accionesSemillaFija = 40;
#else
constexpr int accionesSemillaFija = 250;
#endif

// Unas pocas semillas en cada ejecución de las pruebas: plantas pequeñas y ejecuciones cortas.
TEST(sesionAleatoria, semillasFijas) {
    for (unsigned semilla : {1u, 2u, 3u}) {
        correrSemilla(semilla, accionesSemillaFija, limitesSesion{});
        if (HasFailure())
            return;
    }
}

// Las semillas que se pidan por el entorno.
TEST(sesionAleatoria, semillaElegida) {
    const int primera = entornoEntero("SESION_SEMILLA", -1);
    if (primera < 0)
        GTEST_SKIP() << "Sin SESION_SEMILLA";
    const int acciones = entornoEntero("SESION_ACCIONES", 300);
    const int semillas = entornoEntero("SESION_SEMILLAS", 1);
    long total = 0;
    for (int i = 0; i < semillas; ++i) {
        const unsigned semilla = static_cast<unsigned>(primera + i);
        total += correrSemilla(semilla, acciones, limitesElegidos());
        if (HasFailure())
            return;
    }
    std::printf("[sesión] %d semillas desde %d, %ld acciones\n", semillas, primera, total);
}

namespace {

// La ventana principal abierta con la sesión que contesta mensajes y diálogos de archivo.
struct sesionGuiada : ::testing::Test {
    programaASM1 w;
    sesionAleatoria s{w, 0};

    void SetUp() override { w.show(); }
    void TearDown() override {
        if (HasFailure())
            std::printf("%s", s.registroReciente().c_str());
        w.close();
    }

    // "CALCULAR", tiempo final y paso, "Calcular"; devuelve el mensaje del diálogo al terminar.
    QString calcularHasta(long tf, int dt) {
        QString mensaje;
        s.conDialogo<calcular>([this] { sesionAleatoria::clic(w.ui->pushButton_calcular); },
                               [&](calcular* d) {
                                   s.escribirTiempos(d, QString::number(tf), QString::number(dt));
                                   sesionAleatoria::clic(
                                       d->findChild<QPushButton*>("calcularPushButton"));
                                   mensaje = d->findChild<QTextEdit*>("textEdit")->toPlainText();
                                   d->close();
                               });
        s.anotar("  -> " + mensaje);
        return mensaje;
    }

    // Abre la configuración, hace `editar` y pulsa "Actualizar"; la planta debe aceptarse.
    void configurar(const std::function<void(ventanaEdicion&)>& editar) {
        sesionAleatoria::clic(w.ui->pushButton_configuracion);
        ASSERT_TRUE(w.configuracionVentana->isVisible());
        ventanaEdicion e(w.configuracionVentana);
        editar(e);
        e.pulsar("actualizarButton");
        const QString rechazo = e.mensaje();
        if (w.configuracionVentana->isVisible())
            e.pulsar("cancelarButton");
        ASSERT_FALSE(w.configuracionVentana->isVisible());
        ASSERT_TRUE(rechazo.isEmpty() || !rechazo.contains("Revise")) << rechazo.toStdString();
        s.comprobarBalanceAgua();
    }

    // Cada enlace al decantador se lleva lo que su zona no envía a otras unidades.
    static void completarHaciaDecantador(ventanaEdicion& c) {
        const int filas = c.filas("enlacesTable");
        std::map<QString, double> enviado;
        for (int k = 0; k < filas; ++k)
            if (c.combo("enlacesTable", k, 1)->currentText() != "Decant.")
                enviado[c.combo("enlacesTable", k, 0)->currentText()] +=
                    c.caja("enlacesTable", k, 2)->text().toDouble();
        for (int k = 0; k < filas; ++k)
            if (c.combo("enlacesTable", k, 1)->currentText() == "Decant.")
                c.teclear(
                    c.caja("enlacesTable", k, 2),
                    QString::number(1 - enviado[c.combo("enlacesTable", k, 0)->currentText()]));
    }

    // Una tercera zona en la línea 1, una segunda línea de dos zonas y una recirculación
    // interna de la última zona al mezclador.
    static void plantaDeCincoZonas(ventanaEdicion& c) {
        c.elegir(c.w<QComboBox>("addZonacomboBox"), 0);
        c.pulsar("addZonaButton");
        c.pulsar("addLineaButton");
        c.elegir(c.w<QComboBox>("addZonacomboBox"), 1);
        c.pulsar("addZonaButton");
        c.pulsar("addZonaButton");
        c.pulsar("duniformepushButton");
        c.pulsar("addEnlaceButton");
        const int k = c.filas("enlacesTable") - 1;
        c.elegir(c.combo("enlacesTable", k, 1), 0); // al mezclador
        c.teclear(c.caja("enlacesTable", k, 2), "0.3");
        // La zona 4 envía a la 5 toda su salida.
        for (int f = 0; f < c.filas("enlacesTable"); ++f)
            if (c.combo("enlacesTable", f, 0)->currentText() == "Zona 4" &&
                c.combo("enlacesTable", f, 1)->currentText() == "Zona 5")
                c.teclear(c.caja("enlacesTable", f, 2), "1");
        completarHaciaDecantador(c);
    }

    void influenteCon(const std::function<void(influente*)>& accion) {
        ASSERT_TRUE(s.conDialogo<influente>(
            [this] { sesionAleatoria::clic(w.ui->pushButton_influente); }, accion));
    }
};

} // namespace

// La secuencia tras la que el programa desapareció en una prueba con un gestor de ventanas:
// planta editada, influente por analítica y luego dinámico, condiciones iniciales de cinco
// zonas, tres ejecuciones encadenadas con un cambio de purga, archivos rechazados y "Cancelar"
// en el influente y, por último, una ejecución con paso de 1000 s.
TEST_F(sesionGuiada, cincoPasos) {
    const long dia = 86400;
    // 1. Tercera zona, segunda línea de dos zonas, recirculación interna y dos parámetros.
    configurar(plantaDeCincoZonas);
    ASSERT_EQ(w.modelo.nUnidades, 10);
    ASSERT_EQ(w.modelo.nLineas, 2);
    s.comprobar();
    s.conDialogo<parametrosASMWindow>(
        [this] { sesionAleatoria::clic(w.ui->pushButton_parametrosASM); },
        [](parametrosASMWindow* d) {
            sesionAleatoria::teclear(d->findChild<QLineEdit*>("muh_newBox"), "5");
            sesionAleatoria::teclear(d->findChild<QLineEdit*>("ks_newBox"), "15");
            sesionAleatoria::clic(d->findChild<QPushButton*>("actualizarButton"));
        });
    EXPECT_EQ(w.modelo.muh, 5);
    EXPECT_EQ(w.modelo.ks, 15);
    s.comprobar();

    // 2. Influente por analítica de DQO; luego un archivo diario de 25 filas en modo dinámico;
    // condiciones iniciales de un archivo de cinco zonas.
    influenteCon([](influente* d) {
        auto* pestanas = d->findChild<QTabWidget*>("tabWidget");
        QTest::mouseClick(pestanas->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          pestanas->tabBar()->tabRect(1).center());
        sesionAleatoria::teclear(d->findChild<QLineEdit*>("cinl1_newBox_8"), "500");
        sesionAleatoria::clic(d->findChild<QPushButton*>("actualizarButton"));
    });
    EXPECT_EQ(w.modelo.historiaInfluente.back()(0), 0.46 * 500);
    influenteCon([this](influente* d) {
        s.cargarInfluente(d, 2, 25);
        auto* pestanas = d->findChild<QTabWidget*>("tabWidget");
        QTest::mouseClick(pestanas->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          pestanas->tabBar()->tabRect(3).center());
        sesionAleatoria::clic(d->findChild<QPushButton*>("actualizarButton"));
    });
    EXPECT_TRUE(w.modelo.modoDinamico);
    sesionAleatoria::clic(w.ui->pushButton_cond_iniciales);
    ASSERT_TRUE(w.condicionesVentana->isVisible());
    s.archivosPendientes.push_back(s.archivos.condicionesIniciales(5, false, s.azar));
    sesionAleatoria::clic(w.condicionesVentana->findChild<QPushButton*>("actualizarButton_2"));
    sesionAleatoria::clic(w.condicionesVentana->findChild<QPushButton*>("actualizarButton"));
    EXPECT_FALSE(w.condicionesVentana->isVisible());
    EXPECT_NE(w.modelo.estadoInicial(0, 1), 10.0);
    s.comprobar();

    // 3. 20 días a 5 s, purga cambiada, hasta 25 días y hasta 30.
    EXPECT_TRUE(calcularHasta(20 * dia, 5).startsWith("Simulación finalizada"));
    s.comprobar();
    configurar([](ventanaEdicion& c) { c.teclear(c.caja("recPrincTable", 0, 1), "8"); });
    EXPECT_DOUBLE_EQ(w.modelo.qpurg * 86400, 8);
    s.comprobar();
    EXPECT_TRUE(calcularHasta(25 * dia, 5).startsWith("Simulación finalizada"));
    s.comprobar();
    EXPECT_TRUE(calcularHasta(30 * dia, 5).startsWith("Simulación finalizada"));
    s.comprobar();
    ASSERT_FALSE(HasFailure());

    // 4. Dos archivos rechazados y uno aceptado con aviso; "Cancelar".
    const int mensajesAntes = s.mensajes.size();
    influenteCon([this](influente* d) {
        s.archivosPendientes.push_back(s.archivos.escribir("r1.txt", "a\nb\n"));
        sesionAleatoria::pulsarImportar(d);
        s.archivosPendientes.push_back(
            s.archivos.escribir("r2.txt", (cabeceraInfluente() + "0;1\n1;-2\n").toUtf8()));
        sesionAleatoria::pulsarImportar(d);
        // Un archivo más corto que la fila vigente de la tabla aceptada.
        s.cargarInfluente(d, 1, 3);
        sesionAleatoria::clic(d->findChild<QPushButton*>("cancelarButton"));
    });
    ASSERT_EQ(s.mensajes.size(), mensajesAntes + 3);
    EXPECT_TRUE(s.mensajes[mensajesAntes].contains("Se conserva la tabla anterior."));
    EXPECT_TRUE(s.mensajes[mensajesAntes + 1].contains("Se conserva la tabla anterior."));
    EXPECT_TRUE(s.mensajes[mensajesAntes + 2].contains("cargado"));
    s.comprobar();

    // 5. Tiempo final 2678400 s (31 días) con paso de 1000 s.
    const QString mensaje = calcularHasta(2678400, 1000);
    std::printf("[cinco pasos] %s\n", mensaje.toStdString().c_str());
    EXPECT_TRUE(mensaje.startsWith("Simulación finalizada") ||
                mensaje.startsWith("Simulación detenida"))
        << mensaje.toStdString();
    // Con pasos de más de 120 s cada paso se guarda como instantánea.
    const auto& t = w.modelo.historiaTiempos;
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[t.size() - 2] - t[t.size() - 3], 1000);
    s.comprobar();
    EXPECT_TRUE(w.isVisible());
}

// Tres líneas de cuatro zonas hechas sólo con los botones y "Distr. uniforme": cada zona nueva
// va en serie hasta el decantador, así que ninguna deja salir agua, "Actualizar" acepta la
// planta tal como está, el efluente es el de la planta por defecto y la planta se simula. El
// reparto uniforme escribe 0.33333333: el mezclador deja sin repartir 1e-8 de su salida.
TEST_F(sesionGuiada, tresLineasDeCuatroZonasConLosBotones) {
    const double efluentePorDefecto = w.modelo.caudalEfluente;
    configurar([](ventanaEdicion& c) {
        auto* linea = c.w<QComboBox>("addZonacomboBox");
        c.pulsar("addZonaButton");
        c.pulsar("addZonaButton");
        for (int L = 1; L < 3; ++L) {
            c.pulsar("addLineaButton");
            c.elegir(linea, L);
            for (int k = 0; k < 4; ++k)
                c.pulsar("addZonaButton");
        }
        EXPECT_EQ(c.mensaje(), QString("Zona 12 añadida en línea 3."));
        c.pulsar("duniformepushButton");
    });
    const modeloPlanta& m = w.modelo;
    ASSERT_EQ(m.nLineas, 3);
    ASSERT_EQ(m.nUnidades, 17);
    EXPECT_TRUE(mismaMatriz(m.nzonasLinea, matriz::Constant(3, 1, 4)));
    EXPECT_NEAR(m.fraccionSalida(0, 0), 1e-8, 1e-15);
    for (int u = 1; u <= m.nUnidades - 5; ++u)
        EXPECT_EQ(m.fraccionSalida(u, 0), 0) << "zona " << u;
    EXPECT_NEAR(m.caudalEfluente, efluentePorDefecto, 1e-7 * efluentePorDefecto);
    EXPECT_GT(m.caudalEfluente, 0);
    s.comprobar();
    EXPECT_TRUE(calcularHasta(86400, 10).startsWith("Simulación finalizada"));
    EXPECT_EQ(w.modelo.historiaTiempos.back(), 86400);
    s.comprobar();
}

// Hallado por la semilla 17: con el esquema oculto, un reinicio y una ejecución nueva con otro
// paso, el esquema volvía a abrirse en la misma instantánea con el rótulo de tiempo de la
// ejecución anterior.
TEST_F(sesionGuiada, esquemaTrasReiniciarOcultoRotulaElTiempoDeLaEjecucionNueva) {
    calcularHasta(7200, 5);
    sesionAleatoria::clic(w.ui->pushButton_verRes);
    ASSERT_TRUE(w.esquemaVentana->isVisible());
    auto* barra = w.esquemaVentana->findChild<QSlider*>("horizontalSlider");
    auto* rotulo = w.esquemaVentana->findChild<QLabel*>("label_17");
    barra->setValue(30); // 3600 s
    EXPECT_EQ(rotulo->text(), "1 (h)");
    w.esquemaVentana->close();
    w.resultadosVentana->close();
    s.conDialogo<calcular>([this] { sesionAleatoria::clic(w.ui->pushButton_calcular); },
                           [](calcular* d) {
                               sesionAleatoria::clic(
                                   d->findChild<QPushButton*>("reiniciarPushButton"));
                               d->close();
                           });
    ASSERT_TRUE(w.modelo.historiaTiempos.empty());
    // Con 7 s se guarda cada 17 pasos (119 s): la instantánea 30 ya no es la de 1 h.
    calcularHasta(86400, 7);
    sesionAleatoria::clic(w.ui->pushButton_verRes);
    ASSERT_TRUE(w.esquemaVentana->isVisible());
    EXPECT_EQ(barra->value(), 30);
    EXPECT_EQ(w.modelo.historiaTiempos[30], 3570);
    EXPECT_EQ(rotulo->text(), "0 (h)");
    s.comprobar();
}
