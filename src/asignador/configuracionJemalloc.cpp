// Opciones del asignador de memoria (jemalloc) del programa, de las pruebas y de los bancos.
//
// Una ejecución larga guarda cientos de miles de instantáneas de pocos kilobytes: con páginas
// enormes transparentes el núcleo sirve esa memoria en bloques de 2 MB y casi desaparecen los
// fallos de página de la primera escritura. jemalloc lee este texto al arrancar.
#include "preparadorInstantaneas.h"

#include <cstddef>

extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:always";
int mallctl(const char* nombre, void* antes, std::size_t* tamanoAntes, void* nuevo,
            std::size_t tamanoNuevo);
}

namespace {

// El hilo que prepara las instantáneas reserva en la arena del bucle: una sola arena llena sus
// páginas enormes una tras otra (con dos, cada una deja la suya a medias).
int arenaDelHilo() {
    unsigned arena = 0;
    std::size_t tamano = sizeof arena;
    if (mallctl("thread.arena", &arena, &tamano, nullptr, 0) != 0)
        return -1;
    return static_cast<int>(arena);
}

void usarArena(int zona) {
    unsigned arena = static_cast<unsigned>(zona);
    mallctl("thread.arena", nullptr, nullptr, &arena, sizeof arena);
}

const bool registrado = [] {
    zonasAsignadorProceso() = {arenaDelHilo, usarArena};
    return true;
}();

} // namespace
