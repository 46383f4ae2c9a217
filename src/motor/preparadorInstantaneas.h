// Matrices de las próximas instantáneas, reservadas y escritas de antemano en otro hilo.
//
// En una ejecución larga casi todo lo que cuesta guardar una instantánea es la primera escritura
// en memoria nueva: el núcleo tiene que poner a cero cada página antes de entregarla. Un hilo
// auxiliar reserva las matrices de las instantáneas que vienen (con las formas de las de la
// ejecución) y las escribe una vez; el bucle copia en ellas los valores y las mueve a las
// historias, así que los números y los tipos guardados son los mismos. El hilo va como mucho
// `capacidad` instantáneas por delante y nunca prepara más de las que tendrá la ejecución: la
// memoria de pico no cambia. Si el hilo no va a tiempo, o no se pudo crear, el bucle reserva
// él mismo, como sin él.
#pragma once

#include "modeloPlanta.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class preparadorInstantaneas {
public:
    // Una matriz por historia de matrices que crece en cada instantánea.
    enum indice {
        influente,
        fraccionSalida,
        fraccFangos,
        sequedad,
        estados,
        our,
        caudales,
        efluente,
        dqoSslm,
        dqoSslmEfluente,
        dqoSslmInfluente,
        nMatrices
    };
    using lote = std::array<matriz, nMatrices>;
    using formas = std::array<std::pair<Eigen::Index, Eigen::Index>, nMatrices>;

    // Prepara `total` lotes con estas formas. Las zonas de memoria son los huecos reservados
    // de las historias (dirección y bytes) en los que se escribirá instantánea a instantánea;
    // `bytesPorInstantanea` de cada una indica cuánto avanza por instantánea.
    struct zonaReservada {
        char* inicio;
        std::size_t bytesPorInstantanea;
    };
    preparadorInstantaneas(const formas& f, std::int64_t total, std::vector<zonaReservada> zonas);
    ~preparadorInstantaneas();
    preparadorInstantaneas(const preparadorInstantaneas&) = delete;
    preparadorInstantaneas& operator=(const preparadorInstantaneas&) = delete;

    // El lote siguiente, o nullptr si aún no está listo. Sus matrices se mueven a las
    // historias; después se llama a `soltar`.
    lote* siguiente();
    void soltar();
    // La instantánea se guardó sin lote (no estaba listo): se prepara uno menos, para que al
    // final no quede memoria preparada de más.
    void omitir() { omitidos.fetch_add(1, std::memory_order_relaxed); }

    // Copia `valor` en la matriz preparada (sin reservar si tiene su forma) y la entrega.
    static matriz llenar(matriz& preparada, const matriz& valor) {
        preparada = valor;
        return std::move(preparada);
    }

private:
    static constexpr std::int64_t capacidad = 1024;

    void trabajar();
    void tocarZonas(std::int64_t hasta);

    formas formasLote;
    std::int64_t total;
    std::vector<zonaReservada> zonas;
    std::int64_t zonasTocadasHasta = 0, tramoZonas = 1;
    std::unique_ptr<lote[]> anillo;
    std::atomic<std::int64_t> producidos{0}, consumidos{0}, omitidos{0};
    std::atomic<bool> parar{false};
    std::mutex cerrojo;
    std::condition_variable aviso;
    std::thread hilo;
};
