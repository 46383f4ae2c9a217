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

#include <cstdio>
#include <cstdlib>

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

// Una sesión completa con su propia ventana principal. Devuelve las acciones hechas.
int correrSemilla(unsigned semilla, int acciones, limitesSesion limites) {
    SCOPED_TRACE("semilla " + std::to_string(semilla) +
                 "; para repetirla: " + ordenRepetir(semilla, acciones, limites));
    programaASM1 w;
    w.show();
    sesionAleatoria s(w, semilla, limites);
    s.comprobar();
    s.ejecutar(acciones);
    if (s.caudalesNoFinitosEnEdicion > 0)
        std::printf("[sesión] semilla %u: %d ediciones con caudales no finitos\n", semilla,
                    s.caudalesNoFinitosEnEdicion);
    if (::testing::Test::HasFailure())
        ADD_FAILURE() << "Últimas acciones de la semilla " << semilla << ":\n"
                      << s.registroReciente();
    // Las ventanas que la sesión dejó abiertas se cierran como al salir del programa.
    w.close();
    return s.accionesHechas();
}

} // namespace

// Unas pocas semillas en cada ejecución de las pruebas: plantas pequeñas y ejecuciones cortas.
TEST(sesionAleatoria, semillasFijas) {
    for (unsigned semilla : {1u, 2u, 3u}) {
        correrSemilla(semilla, 250, limitesSesion{});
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
