#include "archivoTexto.h"

#include "lecturaNumero.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace archivoTexto {

namespace {

const QString razonCarpeta = QStringLiteral("Es una carpeta, no un archivo.");
const QString razonNoRegular =
    QStringLiteral("No es un archivo normal: es una tubería o un dispositivo.");

struct marcaOrden {
    QByteArray bytes;
    const char* codificacion;
};

// Bytes del principio que se miran para reconocer UTF-16 o UTF-32 sin marca: bastan unas líneas.
constexpr int bytesMirados = 4096;

// Sin marca de orden de bytes, el texto UTF-32 de cifras y letras latinas lleva tres bytes nulos
// en cada grupo de cuatro, y el UTF-16 uno de cada dos, siempre en el mismo sitio del grupo.
// Devuelve la codificación que muestran la mayoría de los grupos, o nullptr.
const char* codificacionSinMarca(const QByteArray& bytes) {
    const int n = std::min(static_cast<int>(bytes.size()), bytesMirados);
    const char* b = bytes.constData();
    int cuartetos = 0, utf32 = 0;
    for (int i = 0; i + 3 < n; i += 4, ++cuartetos)
        if ((b[i] != 0 && !b[i + 1] && !b[i + 2] && !b[i + 3]) ||
            (!b[i] && !b[i + 1] && !b[i + 2] && b[i + 3] != 0))
            ++utf32;
    if (cuartetos > 0 && 2 * utf32 > cuartetos)
        return "UTF-32";
    int pares = 0, nuloDetras = 0, nuloDelante = 0;
    for (int i = 0; i + 1 < n; i += 2, ++pares) {
        nuloDetras += b[i] != 0 && !b[i + 1];
        nuloDelante += !b[i] && b[i + 1] != 0;
    }
    if (pares > 0 && 2 * std::max(nuloDetras, nuloDelante) > pares)
        return "UTF-16";
    return nullptr;
}

// Bytes que se piden al sistema en cada lectura: un archivo de influente grande se lee en unos
// cientos de lecturas.
constexpr qint64 bytesPorLectura = 64 * 1024;

} // namespace

apertura abrirParaLeer(const QString& ruta, QFile& archivo, QString* porque) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *porque = QString::fromLocal8Bit(std::strerror(errno));
        return apertura::noSeAbre;
    }
    struct stat estado = {};
    if (::fstat(fd, &estado) != 0 || !S_ISREG(estado.st_mode)) {
        *porque = S_ISDIR(estado.st_mode) ? razonCarpeta : razonNoRegular;
        ::close(fd);
        return apertura::noRegular;
    }
    // Un archivo normal se lee igual con o sin espera; se deja como lo abriría QFile.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!archivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *porque = archivo.errorString();
        ::close(fd);
        return apertura::noSeAbre;
    }
    return apertura::abierto;
#else
    const QFileInfo info(ruta);
    if (info.exists() && !info.isFile()) {
        *porque = info.isDir() ? razonCarpeta : razonNoRegular;
        return apertura::noRegular;
    }
    archivo.setFileName(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        *porque = archivo.errorString();
        return apertura::noSeAbre;
    }
    return apertura::abierto;
#endif
}

QString leerHastaElFinal(QIODevice& archivo, qint64 maximo, QByteArray* bytes) {
    const qint64 tamano = archivo.size();
    QByteArray leido;
    leido.reserve(static_cast<int>(std::clamp<qint64>(tamano + 1, 1, maximo + 1)));
    for (;;) {
        const int antes = leido.size();
        const qint64 pedidos = std::min(bytesPorLectura, maximo + 1 - antes);
        if (pedidos <= 0)
            break; // ya pasa del máximo: quien llama lo rechaza por su tamaño
        leido.resize(antes + static_cast<int>(pedidos));
        const qint64 n = archivo.read(leido.data() + antes, pedidos);
        if (n < 0) {
            const QString razon = archivo.errorString();
            return razon.isEmpty() ? QStringLiteral("Falló la lectura.") : frase(razon);
        }
        leido.resize(antes + static_cast<int>(n));
        if (n == 0)
            break;
    }
    // Un final antes de tiempo (el archivo se acortó, o el disco dejó de dar bytes sin decir
    // por qué) tampoco es el archivo entero.
    if (leido.size() <= maximo && leido.size() < tamano)
        return QStringLiteral("Solo se leyeron %1 de sus %2 bytes.").arg(leido.size()).arg(tamano);
    *bytes = leido;
    return QString();
}

QString frase(const QString& razon) {
    const QString r = razon.trimmed();
    if (r.isEmpty() || r.endsWith(QLatin1Char('.')))
        return r;
    return r + QLatin1Char('.');
}

QString rechazoCodificacion(const QByteArray& bytes) {
    // Las de UTF-32 primero: la de UTF-32 LE empieza como la de UTF-16 LE.
    static const marcaOrden marcas[] = {
        {QByteArray("\xFF\xFE\x00\x00", 4), "UTF-32"},
        {QByteArray("\x00\x00\xFE\xFF", 4), "UTF-32"},
        {QByteArray("\xFF\xFE", 2), "UTF-16"},
        {QByteArray("\xFE\xFF", 2), "UTF-16"},
    };
    for (const marcaOrden& m : marcas)
        if (bytes.startsWith(m.bytes))
            return QStringLiteral("Está en %1; guárdelo como texto UTF-8.")
                .arg(QLatin1String(m.codificacion));
    if (const char* codificacion = codificacionSinMarca(bytes))
        return QStringLiteral("Parece estar en %1; guárdelo como texto UTF-8.")
            .arg(QLatin1String(codificacion));
    return QString();
}

QByteArray normalizarFinesDeLinea(const QByteArray& bytes) {
    if (!bytes.contains('\r'))
        return bytes;
    QByteArray texto;
    texto.reserve(bytes.size());
    bool entreComillas = false;
    const int n = bytes.size();
    for (int i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        // Dos comillas seguidas entre comillas dejan el estado como estaba: basta alternarlo.
        if (c == '"')
            entreComillas = !entreComillas;
        if (c != '\r' || entreComillas)
            texto.append(c);
        else if (i + 1 >= n || bytes.at(i + 1) != '\n')
            texto.append('\n');
    }
    return texto;
}

QString leerTexto(const QByteArray& bytes, QString* texto) {
    const QString codificacion = rechazoCodificacion(bytes);
    if (!codificacion.isEmpty())
        return codificacion;
    static const QByteArray marcaUtf8("\xEF\xBB\xBF");
    const QByteArray lineas =
        normalizarFinesDeLinea(bytes.startsWith(marcaUtf8) ? bytes.mid(marcaUtf8.size()) : bytes);
    const int nulo = lineas.indexOf('\0');
    if (nulo >= 0)
        return QStringLiteral("La línea %1 tiene un byte nulo: no es un archivo de texto.")
            .arg(lineas.left(nulo).count('\n') + 1);
    *texto = QString::fromUtf8(lineas);
    return QString();
}

int contarLineas(const QString& texto) {
    return texto.count(QLatin1Char('\n')) + (texto.isEmpty() || texto.endsWith('\n') ? 0 : 1);
}

QList<QStringList> partirFilas(const QString& texto, bool comaSepara, QList<int>* lineas) {
    QList<QStringList> resultado;
    QStringList fila;
    QString campo;
    bool enComillas = false;
    int linea = 1, inicioFila = 1;
    const int n = texto.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\n'))
            ++linea;
        if (enComillas) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && texto.at(i + 1) == QLatin1Char('"')) {
                    campo += QLatin1Char('"');
                    ++i;
                } else {
                    enComillas = false;
                }
            } else {
                campo += c;
            }
            continue;
        }
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
            (c == QLatin1Char(',') && comaSepara) || c == QLatin1Char(';')) {
            // Copia del tamaño justo: el campo de trabajo conserva su memoria para el siguiente.
            fila.append(QString(campo.constData(), campo.size()));
            campo.resize(0);
            if (c == QLatin1Char('\n')) {
                resultado.append(fila);
                if (lineas)
                    lineas->append(inicioFila);
                fila.clear();
                inicioFila = linea;
            }
        } else if (c == QLatin1Char('"')) {
            enComillas = true;
        } else if (c != QLatin1Char('\r')) {
            campo += c;
        }
    }
    // Una última línea sin salto final también es una fila, aunque acabe en separador.
    if (!campo.isEmpty() || !fila.isEmpty()) {
        fila.append(campo);
        resultado.append(fila);
        if (lineas)
            lineas->append(inicioFila);
    }
    return resultado;
}

int lineaComillasSinCerrar(const QString& texto) {
    bool enComillas = false;
    int linea = 1, apertura = 0;
    const int n = texto.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\n')) {
            ++linea;
        } else if (c != QLatin1Char('"')) {
            continue;
        } else if (!enComillas) {
            enComillas = true;
            apertura = linea;
        } else if (i + 1 < n && texto.at(i + 1) == QLatin1Char('"')) {
            ++i; // dos comillas seguidas entre comillas: una comilla del campo
        } else {
            enComillas = false;
        }
    }
    return enComillas ? apertura : 0;
}

QString rechazoComillas(int linea) {
    return QStringLiteral("La línea %1 abre unas comillas que no se cierran.").arg(linea);
}

bool formaDeMillares(const QString& campo) {
    // La forma se mira en el texto tal como lo lee un número: sin los blancos que la lectura
    // salta, también el blanco duro que deja una hoja de cálculo, y con el signo menos
    // tipográfico, que la lectura toma por un menos. Si no, "1.300" seguido de un blanco duro
    // se leería como 1.3 sin preguntar.
    // Sin un punto no hay millares: la expresión regular, lo caro, solo se mira en esos campos.
    if (!campo.contains(QLatin1Char('.')))
        return false;
    static const QRegularExpression patron(
        QStringLiteral("^[+\\-\\x{2212}]?[1-9]\\d{0,2}(\\.\\d{3})+(,\\d+)?$"));
    return patron.match(campo.trimmed()).hasMatch();
}

filasLeidas
partirConReglaDeComa(const std::function<QList<QStringList>(bool comaSepara)>& partir,
                     const std::function<bool(int fila, const QStringList& campos)>& esFilaDatos) {
    filasLeidas r;
    r.filas = partir(false);
    for (int i = 0; i < r.filas.size() && r.filaOtroSeparador < 0; ++i)
        if (r.filas[i].size() > 1 && esFilaDatos(i, r.filas[i]))
            r.filaOtroSeparador = i;
    if (r.filaOtroSeparador < 0) {
        r.filas = partir(true);
        return r;
    }
    r.comaSepara = false;
    for (int i = 0; i < r.filas.size(); ++i) {
        if (!esFilaDatos(i, r.filas[i]))
            continue;
        for (int k = 0; k < r.filas[i].size(); ++k) {
            QString& campo = r.filas[i][k];
            if (campo.count(QLatin1Char(',')) != 1) {
                if (formaDeMillares(campo))
                    r.puntosAmbiguos.append(qMakePair(i, k));
                continue;
            }
            const QString conPunto = QString(campo).replace(QLatin1Char(','), QLatin1Char('.'));
            double valor;
            if (leerNumeroFinito(conPunto, &valor)) {
                campo = conPunto;
                ++r.comasDecimales;
            } else if (formaDeMillares(campo)) {
                r.puntosAmbiguos.append(qMakePair(i, k)); // "1.250,5": miles y coma decimal
            }
        }
    }
    return r;
}

QString preguntaPuntoAmbiguo(const QString& campo) {
    const QString t = campo.trimmed();
    QString miles = QString(t).remove(QLatin1Char('.'));
    // Con coma decimal o más de un punto el valor no es un número con punto decimal.
    if (t.contains(QLatin1Char(',')) || t.count(QLatin1Char('.')) > 1)
        return QStringLiteral("¿%1 es %2?")
            .arg(t, miles.replace(QLatin1Char(','), QLatin1Char('.')));
    return QStringLiteral("¿%1 es %2 o %3?").arg(t, miles, QString::number(t.toDouble(), 'g', 15));
}

QString avisoComasDecimales(int comasDecimales) {
    if (comasDecimales <= 0)
        return QString();
    if (comasDecimales == 1)
        return QStringLiteral("1 valor con coma decimal se ha leído como número con punto "
                              "decimal (250,5 es 250.5).");
    return QStringLiteral("%1 valores con coma decimal se han leído como números con punto "
                          "decimal (250,5 es 250.5).")
        .arg(comasDecimales);
}

} // namespace archivoTexto
