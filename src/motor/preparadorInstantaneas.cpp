#include "preparadorInstantaneas.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#endif

preparadorInstantaneas::preparadorInstantaneas(const formas& f, std::int64_t t,
                                               std::vector<zonaReservada> z)
    : formasLote(f), total(t), zonas(std::move(z)), anillo(new lote[capacidad]) {
    // Las zonas se tocan de 256 KB en 256 KB de la más ancha: pocas llamadas al núcleo.
    std::size_t maximo = 1;
    for (const zonaReservada& r : zonas)
        maximo = std::max(maximo, r.bytesPorInstantanea);
    tramoZonas = std::max<std::int64_t>(1, (256 << 10) / static_cast<std::int64_t>(maximo));
    try {
        hilo = std::thread(&preparadorInstantaneas::trabajar, this);
    } catch (const std::system_error&) {
        // Sin hilo no hay lotes: el bucle reserva cada instantánea, como sin preparador.
        this->total = 0;
    }
}

preparadorInstantaneas::~preparadorInstantaneas() {
    {
        std::lock_guard<std::mutex> l(cerrojo);
        parar.store(true, std::memory_order_release);
    }
    aviso.notify_one();
    if (hilo.joinable())
        hilo.join();
}

preparadorInstantaneas::lote* preparadorInstantaneas::siguiente() {
    const std::int64_t c = consumidos.load(std::memory_order_relaxed);
    if (c == producidos.load(std::memory_order_acquire))
        return nullptr;
    return &anillo[c % capacidad];
}

void preparadorInstantaneas::soltar() {
    const std::int64_t c = consumidos.load(std::memory_order_relaxed) + 1;
    consumidos.store(c, std::memory_order_release);
    // El hilo espera con el anillo lleno; se le despierta cuando queda la mitad.
    if (producidos.load(std::memory_order_relaxed) - c == capacidad / 2)
        aviso.notify_one();
}

// Escribe de antemano (sin cambiar su contenido) las páginas de los huecos de las historias
// que ocuparán las instantáneas hasta `hasta`.
void preparadorInstantaneas::tocarZonas(std::int64_t hasta) {
#if defined(__linux__)
    static const std::size_t pagina = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (zonasTocadasHasta >= std::min(hasta, total))
        return;
    hasta = std::min(total, zonasTocadasHasta + tramoZonas);
    for (zonaReservada& z : zonas) {
        const auto base = reinterpret_cast<std::uintptr_t>(z.inicio);
        // Tramos consecutivos con los bordes redondeados a página: cada página se pide una vez
        // (la que queda a medias al final se escribe al guardar).
        const std::uintptr_t a =
            (base + static_cast<std::uintptr_t>(zonasTocadasHasta) * z.bytesPorInstantanea) /
            pagina * pagina;
        const std::uintptr_t b =
            (base + static_cast<std::uintptr_t>(hasta) * z.bytesPorInstantanea) / pagina * pagina;
        if (b > a && madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE) != 0) {
            // Un núcleo sin esta orden (anterior a 5.14): las páginas se tocan al guardar.
            zonas.clear();
            return;
        }
    }
    zonasTocadasHasta = hasta;
#else
    (void)hasta;
#endif
}

void preparadorInstantaneas::trabajar() {
    try {
        for (;;) {
            if (parar.load(std::memory_order_acquire))
                return;
            const std::int64_t p = producidos.load(std::memory_order_relaxed);
            if (p + omitidos.load(std::memory_order_relaxed) >= total)
                return;
            if (p - consumidos.load(std::memory_order_acquire) >= capacidad) {
                std::unique_lock<std::mutex> l(cerrojo);
                // El aviso puede perderse entre la comprobación y la espera: la espera tiene un
                // plazo corto y se vuelve a mirar.
                aviso.wait_for(l, std::chrono::milliseconds(1), [&] {
                    return parar.load(std::memory_order_acquire) ||
                           p - consumidos.load(std::memory_order_acquire) <= capacidad / 2;
                });
                continue;
            }
            if (!zonas.empty())
                tocarZonas(p + capacidad);
            lote& l = anillo[p % capacidad];
            for (int i = 0; i < nMatrices; ++i) {
                l[i].resize(formasLote[i].first, formasLote[i].second);
                // La escritura es lo que hace que el núcleo entregue ya las páginas.
                l[i].setZero();
            }
            producidos.store(p + 1, std::memory_order_release);
        }
    } catch (const std::bad_alloc&) {
        // Sin memoria el hilo deja de preparar; el bucle sigue reservando por su cuenta.
    }
}
