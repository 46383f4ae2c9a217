// Lo común a los dos lectores de archivos: la apertura que no espera a una tubería con nombre y
// los finales de línea.
#include "archivoTexto.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace archivoTexto;

namespace {

const QString razonTuberia =
    QStringLiteral("No es un archivo normal: es una tubería o un dispositivo.");

QString crearArchivo(const QTemporaryDir& dir, const QString& nombre, const QByteArray& bytes) {
    QFile f(dir.filePath(nombre));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

} // namespace

TEST(abrirParaLeer, segunLoQueSeAbre) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString normal = crearArchivo(dir, "normal.txt", "h\n1;2\n");
    const QString tuberia = dir.filePath("tuberia.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    const struct {
        QString ruta;
        apertura esperada;
        QString porque;
    } casos[] = {
        {normal, apertura::abierto, ""},
        {tuberia, apertura::noRegular, razonTuberia},
        {"/dev/null", apertura::noRegular, razonTuberia},
        {dir.path(), apertura::noRegular, "Es una carpeta, no un archivo."},
        {dir.filePath("noExiste.txt"), apertura::noSeAbre, "(el del sistema)"},
    };
    for (const auto& c : casos) {
        QFile f;
        QString porque;
        EXPECT_EQ(abrirParaLeer(c.ruta, f, &porque), c.esperada) << c.ruta.toStdString();
        if (c.esperada == apertura::noSeAbre) {
            EXPECT_FALSE(porque.isEmpty()); // en el idioma del sistema
        } else {
            EXPECT_EQ(porque, c.porque) << c.ruta.toStdString();
        }
        EXPECT_EQ(f.isOpen(), c.esperada == apertura::abierto) << c.ruta.toStdString();
        if (f.isOpen()) {
            EXPECT_EQ(f.readAll(), "h\n1;2\n");
        }
    }
}

// La ruta elegida pasa de un archivo normal a una tubería con nombre y vuelve, sin parar,
// mientras se abre una y otra vez: cada apertura lee el archivo o rechaza la tubería, y ninguna
// se queda esperando a que alguien escriba en ella.
TEST(abrirParaLeer, rutaQueCambiaATuberiaMientrasSeAbre) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray normal = QFile::encodeName(crearArchivo(dir, "normal.txt", "h\n"));
    const QByteArray tuberia = QFile::encodeName(dir.filePath("tuberia.txt"));
    ASSERT_EQ(::mkfifo(tuberia.constData(), 0600), 0);
    const QString ruta = dir.filePath("elegido.txt");
    const QByteArray rutaBytes = QFile::encodeName(ruta);
    const QByteArray temporal = QFile::encodeName(dir.filePath("nuevo.txt"));
    ASSERT_EQ(::symlink(normal.constData(), rutaBytes.constData()), 0);
    std::atomic<bool> fin{false};
    std::thread cambiar([&] {
        // Cambio atómico del enlace: la ruta existe siempre.
        for (int i = 0; !fin; ++i) {
            ::unlink(temporal.constData());
            if (::symlink((i % 2 ? tuberia : normal).constData(), temporal.constData()) == 0)
                ::rename(temporal.constData(), rutaBytes.constData());
        }
    });
    int archivos = 0, tuberias = 0;
    for (int i = 0; i < 20000; ++i) {
        QFile f;
        QString porque;
        const apertura a = abrirParaLeer(ruta, f, &porque);
        if (a == apertura::abierto) {
            ++archivos;
            ASSERT_EQ(f.readAll(), "h\n");
        } else {
            ++tuberias;
            ASSERT_EQ(a, apertura::noRegular);
            ASSERT_EQ(porque, razonTuberia);
        }
    }
    fin = true;
    cambiar.join();
    EXPECT_GT(archivos, 0);
    EXPECT_GT(tuberias, 0);
}

TEST(normalizarFinesDeLinea, casos) {
    const struct {
        QByteArray antes, despues;
    } casos[] = {
        {"a\nb\n", "a\nb\n"},
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb\r", "a\nb\n"},
        {"a\rb\rc\n", "a\nb\nc\n"},     // líneas en CR y un LF suelto al final
        {"h\nd1\rd2\r", "h\nd1\nd2\n"}, // cabecera en LF y datos en CR
        {"a\r\r\nb", "a\n\nb"},
        {"\"x\ry\r\n\";z\r", "\"x\ry\r\n\";z\n"}, // entre comillas no se toca
        {"\"\"\"\"\r", "\"\"\"\"\n"},             // comillas dobladas: fuera otra vez
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(normalizarFinesDeLinea(c.antes), c.despues) << c.antes.toHex().constData();
}
