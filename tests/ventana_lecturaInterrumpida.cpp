// Un disco o una carpeta compartida que falla a mitad de un archivo: las lecturas del sistema
// dan los primeros bytes y después un error de entrada y salida. Qt devuelve entonces lo leído
// sin marcar ningún error. Los dos lectores, por el camino del usuario (el botón y el diálogo de
// archivos), no toman nada del archivo y dicen la razón del sistema.
//
// El fallo se provoca en la llamada read() del sistema que hace Qt: este ejecutable define su
// propio read(), que Qt usa en lugar del de la biblioteca de C, y que para el archivo elegido
// falla con EIO tras el número de bytes dado. Los demás archivos se leen con la llamada al
// sistema, sin cambios.
#undef _FORTIFY_SOURCE // su read() en línea chocaría con el de aquí

#include "apoyoInfluente.h"
#include "condicionesIniciales.h"
#include "plantaPrueba.h"

#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// El archivo que falla (su dispositivo e inodo) y cuántos bytes da antes de fallar.
std::atomic<bool> fallaActivo{false};
dev_t dispositivoQueFalla = 0;
ino_t inodoQueFalla = 0;
long long bytesAntesDelFallo = 0;
long long bytesDados = 0;

ssize_t leerDelSistema(int fd, void* destino, size_t n) {
    return static_cast<ssize_t>(::syscall(SYS_read, fd, destino, n));
}

// Mientras existe, las lecturas del archivo de `ruta` fallan con EIO tras `bytes` bytes.
class discoQueFalla {
public:
    discoQueFalla(const QString& ruta, long long bytes) {
        struct stat estado = {};
        EXPECT_EQ(::stat(QFile::encodeName(ruta).constData(), &estado), 0);
        dispositivoQueFalla = estado.st_dev;
        inodoQueFalla = estado.st_ino;
        bytesAntesDelFallo = bytes;
        bytesDados = 0;
        fallaActivo = true;
    }
    ~discoQueFalla() { fallaActivo = false; }
    discoQueFalla(const discoQueFalla&) = delete;
    discoQueFalla& operator=(const discoQueFalla&) = delete;
};

// La razón que da el sistema, como la muestran los mensajes: con su punto.
QString razonEio() {
    return QString::fromLocal8Bit(std::strerror(EIO)) + QLatin1Char('.');
}

} // namespace

extern "C" ssize_t read(int fd, void* destino, size_t n) {
    if (!fallaActivo)
        return leerDelSistema(fd, destino, n);
    struct stat estado = {};
    if (::fstat(fd, &estado) != 0 || estado.st_dev != dispositivoQueFalla ||
        estado.st_ino != inodoQueFalla)
        return leerDelSistema(fd, destino, n);
    // Al final del archivo la lectura da 0 bytes sin tocar el disco: no falla.
    if (bytesDados >= estado.st_size)
        return leerDelSistema(fd, destino, n);
    const long long quedan = bytesAntesDelFallo - bytesDados;
    if (quedan <= 0) {
        errno = EIO;
        return -1;
    }
    const ssize_t leidos = leerDelSistema(fd, destino, std::min(n, static_cast<size_t>(quedan)));
    if (leidos > 0)
        bytesDados += leidos;
    return leidos;
}

namespace {

// Un influente de 30 filas, una cada hora, con el caudal de cada fila distinto.
QByteArray influenteDeTreintaFilas() {
    QString texto = cabeceraInfluente();
    for (int i = 0; i < 30; ++i)
        texto += QString("%1;%2;21;241.5;0;0.85;45.9;7.2;100;15.7;225.7;21;0;0;6.77\n")
                     .arg(i / 24.0, 0, 'f', 6)
                     .arg(200 + i);
    return texto.toUtf8();
}

QStringList repetido(const QString& texto) {
    QStringList r;
    for (int i = 0; i < 13; ++i)
        r << texto;
    return r;
}

QStringList columnaTabla(QTableWidget* t, int c) {
    QStringList r;
    for (int f = 0; f < t->rowCount(); ++f)
        r << t->item(f, c)->text();
    return r;
}

} // namespace

// El influente: una lectura que falla a los 300 bytes, o en el primero, se rechaza con la razón
// y la tabla anterior sigue entera; leído hasta el final, el mismo archivo se carga entero.
TEST(lecturaInterrumpida, influente) {
    modeloPlanta m = plantaPorDefecto();
    influente d;
    d.cargarInfluente(&m.qtrat, &m.historiaInfluente.back());
    d.show();
    auto* tabla = d.findChild<QTableWidget*>("tableWidget");
    archivoTemporal anterior(cabeceraInfluente() + "0;100\n0.5;150\n1;200\n");
    ASSERT_FALSE(elegirArchivo(d, anterior.ruta()).visto);
    ASSERT_EQ(tabla->rowCount(), 3);
    const QStringList caudalesAnteriores = columnaTabla(tabla, 1);

    const QByteArray bytes = influenteDeTreintaFilas();
    archivoTemporal archivo(bytes);
    for (long long fallo : {300LL, 0LL, static_cast<long long>(bytes.size()) - 1}) {
        discoQueFalla disco(archivo.ruta(), fallo);
        const mensajeVisto m = elegirArchivo(d, archivo.ruta());
        EXPECT_EQ(m.titulo, "Error") << fallo;
        EXPECT_EQ(m.texto, "No se puede leer el archivo influente.txt:\n" + razonEio() +
                               "\nSe conserva la tabla anterior.")
            << fallo;
        EXPECT_GT(bytesDados + 1, fallo); // el fallo llegó donde se quería
        EXPECT_EQ(tabla->rowCount(), 3) << fallo;
        EXPECT_EQ(columnaTabla(tabla, 1), caudalesAnteriores) << fallo;
    }
    // El disco que falla justo después del último byte: el archivo se ha leído entero.
    {
        discoQueFalla disco(archivo.ruta(), bytes.size());
        const mensajeVisto m = elegirArchivo(d, archivo.ruta());
        EXPECT_FALSE(m.visto) << m.texto.toStdString();
    }
    ASSERT_EQ(tabla->rowCount(), 30);
    EXPECT_EQ(tabla->item(29, 1)->text(), "229");
}

namespace {

// "Importar desde archivo" y, en el diálogo de archivos, el nombre tecleado e Intro.
void importarPorElDialogo(condicionesIniciales& ventana, const QString& ruta) {
    bool elegido = false;
    vigilante v([&](QWidget* w) {
        auto* dialogo = qobject_cast<QFileDialog*>(w);
        if (!dialogo)
            return false;
        elegido = true;
        auto* nombre = dialogo->findChild<QLineEdit*>("fileNameEdit");
        nombre->setText(ruta);
        QTest::keyClick(nombre, Qt::Key_Return);
        return true;
    });
    QTest::mouseClick(ventana.findChild<QPushButton*>("actualizarButton_2"), Qt::LeftButton);
    EXPECT_TRUE(elegido);
}

} // namespace

// Las condiciones iniciales: un archivo que falla tras sus dos primeras filas, o en su primer
// byte, no deja nada en la tabla y no se da por leído.
TEST(lecturaInterrumpida, condicionesIniciales) {
    matriz estado = matriz::Constant(13, 7, 1.0);
    condicionesIniciales ventana;
    ventana.cargarCondicionesIniciales(&estado);
    ventana.show();
    auto* tabla = ventana.findChild<QTableWidget*>("tableWidget");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath("condiciones.csv");
    QByteArray bytes = "Componente;Zona 1;Zona 2\n";
    for (const char* componente :
         {"Ss", "Xs", "Xbh", "Xba", "Xp", "So", "Sno", "Snh", "Snd", "Xnd", "Salk", "Si", "Xi"})
        bytes += QByteArray(componente) + ";7;8\n";
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const int dosFilas = bytes.indexOf("Xbh");
    for (long long fallo : {static_cast<long long>(dosFilas), 0LL}) {
        discoQueFalla disco(ruta, fallo);
        importarPorElDialogo(ventana, ruta);
        EXPECT_EQ(ventana.statusBar()->currentMessage().toStdString(),
                  ("No se pudo leer el archivo condiciones.csv: " + razonEio()).toStdString())
            << fallo;
        EXPECT_EQ(columnaTabla(tabla, 0), repetido("1")) << fallo;
        EXPECT_EQ(columnaTabla(tabla, 1), repetido("1")) << fallo;
    }
    {
        discoQueFalla disco(ruta, bytes.size());
        importarPorElDialogo(ventana, ruta);
    }
    EXPECT_EQ(ventana.statusBar()->currentMessage(), "Condiciones iniciales leídas.");
    EXPECT_EQ(columnaTabla(tabla, 0), repetido("7"));
    EXPECT_EQ(columnaTabla(tabla, 1), repetido("8"));
}
