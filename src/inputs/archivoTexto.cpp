#include "archivoTexto.h"

#include <QFileInfo>

namespace archivoTexto {

namespace {

struct marcaOrden {
    QByteArray bytes;
    const char* codificacion;
};

} // namespace

QString rechazoNoRegular(const QString& ruta) {
    const QFileInfo info(ruta);
    if (!info.exists() || info.isFile())
        return QString();
    if (info.isDir())
        return QStringLiteral("Es una carpeta, no un archivo.");
    return QStringLiteral("No es un archivo normal: es una tubería o un dispositivo.");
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
    return QString();
}

QByteArray normalizarFinesDeLinea(const QByteArray& bytes) {
    if (bytes.contains('\n') || !bytes.contains('\r'))
        return bytes;
    QByteArray texto = bytes;
    texto.replace('\r', '\n');
    return texto;
}

} // namespace archivoTexto
