// Lo común a los dos lectores de archivos: la apertura que no espera a una tubería con nombre, la
// lectura hasta el final y los finales de línea.
#include "archivoTexto.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// Un dispositivo que da los bytes dados hasta `hasta` y después falla (o acaba, si `conError` es
// falso), y dice tener `tamano` bytes.
class dispositivoQueFalla : public QIODevice {
public:
    dispositivoQueFalla(const QByteArray& datos, qint64 hasta, bool conError, qint64 tamano)
        : datos(datos), hasta(hasta), conError(conError), tamano(tamano) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return tamano; }

protected:
    qint64 readData(char* destino, qint64 maximo) override {
        const qint64 quedan = std::min<qint64>(hasta, datos.size()) - dados;
        if (quedan <= 0 && conError && dados < datos.size()) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        const qint64 n = std::max<qint64>(0, std::min(maximo, quedan));
        std::copy_n(datos.constData() + dados, n, destino);
        dados += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray datos;
    qint64 hasta, dados = 0;
    bool conError;
    qint64 tamano;
};

} // namespace

// Solo se da por leído lo que se lee hasta el final, con al menos los bytes que el archivo tenía
// al empezar; lo demás se rechaza con la razón del sistema o con los bytes que faltaron.
TEST(leerHastaElFinal, casos) {
    QByteArray datos;
    for (int i = 0; i < 200000; ++i)
        datos.append(static_cast<char>('a' + i % 26));
    const qint64 n = datos.size();
    const struct {
        const char* nombre;
        qint64 hasta;
        bool conError;
        qint64 tamano, maximo;
        QString error;
        qint64 leidos; // si se lee
    } casos[] = {
        {"entero", n, true, n, n, "", n},
        {"vacío", 0, false, 0, n, "", 0},
        {"falla a medias", 70000, true, n, n, "Input/output error.", 0},
        {"falla en el primer byte", 0, true, n, n, "Input/output error.", 0},
        {"acaba antes de tiempo", 70000, false, n, n, "Solo se leyeron 70000 de sus 200000 bytes.",
         0},
        {"creció mientras se leía", n, true, 1000, n, "", n},
        {"pasa del máximo", n, true, n, 1000, "", 1001},
    };
    for (const auto& c : casos) {
        dispositivoQueFalla d(datos, c.hasta, c.conError, c.tamano);
        QByteArray leido("antes");
        const QString error = leerHastaElFinal(d, c.maximo, &leido);
        EXPECT_EQ(error, c.error) << c.nombre;
        if (c.error.isEmpty()) {
            EXPECT_EQ(leido, datos.left(static_cast<int>(c.leidos))) << c.nombre;
        } else {
            EXPECT_EQ(leido, "antes") << c.nombre; // nada de lo leído
        }
    }
}
