// Lo que crece de verdad el proceso al guardar las instantáneas de una ejecución, frente a lo
// que el motor estima antes de arrancarla. Cada ejecución se mide en un proceso nuevo (este
// mismo programa, lanzado otra vez con el caso en el entorno): así ninguna memoria liberada
// antes por otra prueba se reutiliza y el crecimiento es el que tendría el programa. No depende
// de la memoria libre de la máquina: el motor cree que sobra.
#include "modeloPlanta.h"
#include "plantaPrueba.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const variableCaso = "EDAR_MEMORIA_CASO";
const char* const variableResultado = "EDAR_MEMORIA_RESULTADO";

// Un caso: una línea de `zonas` zonas (zonas + 5 unidades), `dias` días con paso dt.
struct casoMemoria {
    int zonas, dias, dt;
};

struct interfazHolgada : interfazSimulacion {
    int dt, tf;
    interfazHolgada(int dt_, int tf_) : dt(dt_), tf(tf_) {}
    void entregarTiempos(int* d, int* f) override {
        *d = dt;
        *f = tf;
    }
    std::int64_t memoriaDisponible() override { return std::int64_t(1) << 50; }
};

// Memoria residente del proceso, en bytes.
std::int64_t residente() {
    std::ifstream f("/proc/self/statm");
    long long total = 0, paginas = 0;
    f >> total >> paginas;
    return static_cast<std::int64_t>(paginas) * sysconf(_SC_PAGESIZE);
}

// Sin biomasa activa, ni en la planta ni en el influente, no hay reacciones: el transporte es
// estable con pasos de 120 s (una instantánea por paso), y cada instantánea guarda los mismos
// bloques que con cualquier paso menor.
modeloPlanta plantaMedida(int zonas) {
    modeloPlanta m = plantaUnaLinea(zonas);
    m.estadoInicial.row(2).setZero(); // Xbh
    m.estadoInicial.row(3).setZero(); // Xba
    m.historiaInfluente.back().row(2).setZero();
    m.historiaInfluente.back().row(3).setZero();
    return m;
}

struct medida {
    std::int64_t crecimiento = -1, estimado = 0, instantaneas = 0;
};

// Lanza este programa con el caso en el entorno y lee lo que midió.
medida medirEnProcesoNuevo(const casoMemoria& c) {
    char plantilla[] = "/tmp/edarMemoriaXXXXXX";
    const int fd = mkstemp(plantilla);
    if (fd < 0)
        return {};
    close(fd);
    const pid_t hijo = fork();
    if (hijo == 0) {
        const std::string caso =
            std::to_string(c.zonas) + " " + std::to_string(c.dias) + " " + std::to_string(c.dt);
        setenv(variableCaso, caso.c_str(), 1);
        setenv(variableResultado, plantilla, 1);
        // Lo que escribe el proceso lanzado no interesa: sólo su medida.
        const int nulo = open("/dev/null", O_WRONLY);
        if (nulo >= 0)
            dup2(nulo, STDOUT_FILENO);
        char programa[] = "/proc/self/exe";
        char filtro[] = "--gtest_filter=memoriaProceso.ejecucionMedida";
        char* const argumentos[] = {programa, filtro, nullptr};
        execv(programa, argumentos);
        _exit(127);
    }
    int estado = 0;
    waitpid(hijo, &estado, 0);
    medida r;
    std::ifstream f(plantilla);
    f >> r.crecimiento >> r.estimado >> r.instantaneas;
    std::remove(plantilla);
    return r;
}

} // namespace

// Lo que hace el proceso lanzado: una ejecución nueva con la memoria que el motor estima para
// ella y lo que creció el proceso. Sin el caso en el entorno no hace nada.
TEST(memoriaProceso, ejecucionMedida) {
    const char* caso = std::getenv(variableCaso);
    const char* salida = std::getenv(variableResultado);
    if (caso == nullptr || salida == nullptr)
        GTEST_SKIP() << "sólo se ejecuta lanzada por crecimientoDentroDeLaEstimacion";
    casoMemoria c{};
    ASSERT_EQ(std::sscanf(caso, "%d %d %d", &c.zonas, &c.dias, &c.dt), 3);
    modeloPlanta m = plantaMedida(c.zonas);
    interfazHolgada ui(c.dt, c.dias * 86400);
    const std::int64_t estimado =
        bytesEjecucion(m.nUnidades, instantaneasEjecucion(0, ui.tf, c.dt, 0, true), 0);
    const std::int64_t antes = residente();
    const problemaSimulacion p = ejecutarSimulacion(m, ui);
    ASSERT_FALSE(p.hay()) << textoProblema(p);
    const std::int64_t despues = residente();
    ASSERT_EQ(m.historiaTiempos.back(), ui.tf);
    std::ofstream f(salida);
    f << despues - antes << " " << estimado << " " << m.historiaTiempos.size() << "\n";
}

// Plantas de 7, 25, 40 y 60 unidades, ejecuciones de 10 a 400 días: el proceso nunca crece más
// de lo estimado, y lo estimado por instantánea (sin el margen fijo de la ejecución) no pasa de
// 1,35 veces lo que crece. Una instantánea cuesta lo mismo con cualquier paso de hasta 120 s y
// en cualquier día: aquí se usa una instantánea por paso para que sea rápido. Los 400 días van
// con la planta pequeña (medio GB); las grandes guardan lo mismo por día, solo que más.
TEST(memoriaProceso, crecimientoDentroDeLaEstimacion) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "el asignador de AddressSanitizer rodea cada bloque de zonas de guarda y "
                    "guarda los liberados: no es lo que gasta el programa";
#endif
    const casoMemoria casos[] = {{2, 10, 120},  {2, 40, 120},  {20, 10, 120},
                                 {20, 30, 120}, {35, 10, 120}, {35, 20, 120},
                                 {55, 10, 120}, {55, 20, 120}, {2, 400, 120}};
    const std::int64_t margenFijo = bytesEjecucion(7, 0, 0);
    for (const casoMemoria& c : casos) {
        SCOPED_TRACE(testing::Message() << c.zonas + 5 << " unidades, " << c.dias << " días");
        const medida r = medirEnProcesoNuevo(c);
        ASSERT_GT(r.crecimiento, 0);
        ASSERT_EQ(r.instantaneas, std::int64_t(c.dias) * 720 + 1);
        std::printf("%d unidades, %d días: crece %lld B, estimado %lld B (%.3f), sin el margen "
                    "fijo %.3f\n",
                    c.zonas + 5, c.dias, static_cast<long long>(r.crecimiento),
                    static_cast<long long>(r.estimado), double(r.crecimiento) / r.estimado,
                    double(r.crecimiento) / (r.estimado - margenFijo));
        EXPECT_LE(r.crecimiento, r.estimado);
        EXPECT_LE(double(r.estimado - margenFijo), 1.35 * double(r.crecimiento));
    }
}
