#include "tablaInfluente.h"

#include "archivoTexto.h"
#include "lecturaNumero.h"

#include <QChar>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace tablaInfluente {

QString nombreColumna(int columna) {
    static const char* const nombres[nColumnas] = {"Tiempo", "Caudal", "Si",  "Ss",   "So",
                                                   "Sno",    "Snh",    "Snd", "Salk", "Xi",
                                                   "Xs",     "Xbh",    "Xba", "Xp",   "Xnd"};
    return columna >= 0 && columna < nColumnas ? QString::fromLatin1(nombres[columna]) : QString();
}

QList<QStringList> leerTablaTexto(const QString& texto, QList<int>* lineas, bool comaSepara) {
    return archivoTexto::partirFilas(texto, comaSepara, lineas);
}

bool filaEnBlanco(const QStringList& fila) {
    for (const QString& campo : fila)
        if (!campo.trimmed().isEmpty())
            return false;
    return true;
}

namespace {

// Valor máximo de un caudal (m3/día) o una concentración (g/m3): el de los campos del diálogo.
constexpr double maximoValor = 1000000;

QString numeroTexto(double v) {
    return QString::number(v, 'g', 7);
}

// Lee una celda con la regla de todo valor que llega al modelo: un número finito entre `minimo`
// y `maximo`. Si no lo es, devuelve por qué (vacío si vale).
QString leerCelda(const QString& texto, double minimo, double maximo, double& valor) {
    if (leerNumeroEnRango(texto, minimo, maximo, &valor))
        return QString();
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QStringLiteral("la celda está vacía.");
    // Solo para nombrar el motivo; la regla es la de arriba.
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!std::isfinite(v))
        return QStringLiteral("el valor \"%1\" no es un número finito.").arg(t);
    if (!ok)
        return QStringLiteral("el valor \"%1\" no es un número.").arg(t);
    if (v < minimo)
        return QStringLiteral("el valor %1 es negativo.").arg(t);
    return QStringLiteral("el valor %1 pasa de %2, el máximo.").arg(t, numeroTexto(maximo));
}

} // namespace

namespace {

// Una coma entre dos cifras: una coma decimal, que el lector toma por separador de campos.
bool tieneComaDecimal(const QString& texto) {
    for (int i = 1; i + 1 < texto.size(); ++i)
        if (texto.at(i) == QLatin1Char(',') && texto.at(i - 1).isDigit() &&
            texto.at(i + 1).isDigit())
            return true;
    return false;
}

const QString pistaComaDecimal = QStringLiteral(" La fila tiene una coma decimal: los decimales "
                                                "se escriben con punto y la coma separa campos.");

// Rechaza la fila i con el mensaje dado.
void rechazar(analisis& r, int i, const QString& error) {
    r.error = error;
    r.filaRechazada = i;
}

// Convierte la fila i y comprueba sus valores y su tiempo frente al de la fila anterior
// (`anterior`, sin uso en la primera fila). Devuelve false con el error si la rechaza; el
// aviso se anota solo si aún no hay otro.
bool convertirFila(const QStringList& fila, int i, double anterior,
                   const std::function<QString(int)>& nombreFila, analisis& r,
                   valoresFila& valores) {
    // El lugar de la celda solo se escribe si hace falta: la tabla puede tener millones.
    auto donde = [&](int k) {
        return nombreFila(i) + QStringLiteral(", columna %1 (%2)").arg(k + 1).arg(nombreColumna(k));
    };
    for (int k = 0; k < nColumnas; ++k) {
        // Un campo que falta vale 0, como lo muestra la tabla.
        const QString texto = k < fila.size() ? fila[k] : QStringLiteral("0");
        // El tiempo no tiene más límite que el de crecer de fila en fila.
        const double maximo = k == 0 ? std::numeric_limits<double>::max() : maximoValor;
        const QString porque = leerCelda(texto, 0, maximo, valores[k]);
        if (!porque.isEmpty()) {
            rechazar(r, i, donde(k) + QStringLiteral(": ") + porque);
            return false;
        }
    }
    if (r.aviso.isEmpty()) {
        for (int k = nColumnas; k < fila.size(); ++k)
            if (!fila[k].trimmed().isEmpty()) {
                r.aviso = nombreFila(i) +
                          QStringLiteral(": tiene más de 15 campos y los que sobran se "
                                         "ignoran. ¿Hay comas decimales? Los decimales se "
                                         "escriben con punto.");
                break;
            }
    }
    const double t = valores[0];
    if (i == 0 && t != 0) {
        rechazar(r, i,
                 nombreFila(i) +
                     QStringLiteral(": la primera fila de datos debe tener tiempo 0 (tiene %1).")
                         .arg(numeroTexto(t)));
        return false;
    }
    if (i > 0 && !(t > anterior)) {
        rechazar(r, i,
                 nombreFila(i) + QStringLiteral(": el tiempo %1 no es mayor que el de la "
                                                "fila anterior (%2). Los tiempos deben "
                                                "crecer de una fila a la siguiente.")
                                     .arg(numeroTexto(t), numeroTexto(anterior)));
        return false;
    }
    return true;
}

// Añade al rechazo la pista de la coma decimal si la fila rechazada tiene alguna.
void pistaSiHayComa(analisis& r, const QStringList& fila) {
    for (const QString& campo : fila)
        if (tieneComaDecimal(campo)) {
            r.error += pistaComaDecimal;
            return;
        }
}

} // namespace

void guardarFila(datos& d, int i, const valoresFila& valores) {
    d.tiempos[i] = valores[0];
    d.caudales[i] = valores[1] / 24 / 3600;
    for (int j = 0; j < nComponentes; ++j)
        d.concentraciones(j, i) = valores[columnaComponente[j]];
}

analisis analizarFilas(const QList<QStringList>& filas, const QList<int>& numeros,
                       const QString& lugar) {
    analisis r;
    const int n = filas.size();
    const std::function<QString(int)> nombreFila = [&](int i) {
        return lugar.arg(i < numeros.size() ? numeros[i] : i + 1);
    };
    if (n == 0) {
        r.error = QStringLiteral("No hay filas de datos: tras las cinco filas de cabecera debe "
                                 "haber una fila por tiempo, la primera con tiempo 0.");
        return r;
    }
    if (n == 1) {
        rechazar(r, 0,
                 nombreFila(0) + QStringLiteral(": es la única fila de datos. Hacen falta al "
                                                "menos dos: la primera con tiempo 0 y la "
                                                "última con el periodo de la tabla (días)."));
        pistaSiHayComa(r, filas[0]);
        return r;
    }
    datos& d = r.tabla;
    d.tiempos.resize(n);
    d.caudales.resize(n);
    d.concentraciones.resize(nComponentes, n);
    valoresFila valores;
    for (int i = 0; i < n; ++i) {
        if (!convertirFila(filas[i], i, i > 0 ? d.tiempos[i - 1] : 0.0, nombreFila, r, valores)) {
            pistaSiHayComa(r, filas[i]);
            return r;
        }
        guardarFila(d, i, valores);
    }
    d.periodo = d.tiempos.back();
    r.valida = true;
    return r;
}

analisis analizarFilaEditada(const QList<QStringList>& filas, int i, const QString& lugar,
                             valoresFila& valores) {
    analisis r;
    const std::function<QString(int)> nombreFila = [&](int j) { return lugar.arg(j + 1); };
    // La fila anterior no ha cambiado y ya era válida: solo hace falta su tiempo.
    valoresFila vecina;
    vecina[0] = 0;
    if (i > 0)
        vecina[0] = leerNumero(filas[i - 1].value(0));
    bool valida = convertirFila(filas[i], i, vecina[0], nombreFila, r, valores);
    if (valida && i + 1 < filas.size()) {
        // Su aviso, si lo tiene, ya se dio al cargarla.
        analisis siguiente;
        valida = convertirFila(filas[i + 1], i + 1, valores[0], nombreFila, siguiente, vecina);
        if (!valida)
            rechazar(r, i + 1, siguiente.error);
    }
    if (!valida)
        pistaSiHayComa(r, filas[r.filaRechazada]);
    r.valida = valida;
    return r;
}

QString rechazoPorTamano(qint64 bytes) {
    if (bytes <= tamanoMaximoArchivo)
        return QString();
    // Redondeado hacia arriba: un archivo que pasa del límite nunca se muestra igual a él.
    const double mb = std::ceil(static_cast<double>(bytes) * 10 / (1024 * 1024)) / 10;
    return QStringLiteral("El archivo ocupa %1 MB y el límite para una tabla de influente es de "
                          "%2 MB.")
        .arg(QString::number(mb, 'f', 1))
        .arg(tamanoMaximoArchivo / (1024 * 1024));
}

namespace {

// Una fila de datos como la muestra la tabla: los campos en blanco tras el último con texto son
// campos que faltan (así guarda una hoja de cálculo una fila corta) y valen 0. Uno en blanco
// entre dos con texto queda vacío: es una celda vacía, que se rechaza como cualquier otra.
void rellenarCamposFinales(QStringList& fila) {
    const QString cero = numeroTexto(0);
    int ultimo = fila.size() - 1; // el último campo con texto
    while (ultimo >= 0 && fila[ultimo].trimmed().isEmpty())
        --ultimo;
    for (int k = ultimo + 1; k < nColumnas && k < fila.size(); ++k)
        fila[k] = cero;
}

} // namespace

namespace {

// Sin comas decimales el punto puede ser tanto decimal como de millares: cómo escribir cada uno
// sin que quede duda. El decimal que escrito sin ceros de más sigue pareciendo de millares
// ("1.125") la pierde con un cero más ("1.1250").
QString pistaMillaresSinComa(const QString& campo) {
    const QString t = campo.trimmed();
    const QString miles = QString(t).remove(QLatin1Char('.'));
    const QString pista = QStringLiteral(" En un archivo que separa con punto y coma o tabulador "
                                         "el punto puede separar los miles: escriba %1");
    if (t.count(QLatin1Char('.')) > 1)
        return pista.arg(miles) + QLatin1Char('.');
    QString decimal = QString::number(t.toDouble(), 'g', 15);
    if (archivoTexto::formaDeMillares(decimal))
        decimal += QLatin1Char('0');
    return pista.arg(miles) + QStringLiteral(" si son miles o %1 si es decimal.").arg(decimal);
}

} // namespace

analisis analizarArchivo(const QByteArray& bytes, QList<QStringList>& filas) {
    filas.clear();
    analisis r;
    r.error = rechazoPorTamano(bytes.size());
    if (!r.error.isEmpty())
        return r;
    QString texto;
    r.error = archivoTexto::leerTexto(bytes, &texto);
    if (!r.error.isEmpty())
        return r;
    // Se cuentan las líneas antes de dividir: cada fila ocupa mucha más memoria que su texto.
    const int lineas = archivoTexto::contarLineas(texto);
    if (lineas > lineasMaximasArchivo) {
        r.error = QStringLiteral("El archivo tiene %1 líneas y el límite para una tabla de "
                                 "influente es de %2 (cinco de cabecera y una por fila).")
                      .arg(lineas)
                      .arg(lineasMaximasArchivo);
        return r;
    }
    if (const int linea = archivoTexto::lineaComillasSinCerrar(texto)) {
        r.error = archivoTexto::rechazoComillas(linea);
        return r;
    }
    QList<int> inicios;
    const archivoTexto::filasLeidas leidas = archivoTexto::partirConReglaDeComa(
        [&](bool comaSepara) {
            inicios.clear();
            return leerTablaTexto(texto, &inicios, comaSepara);
        },
        [](int j, const QStringList& fila) { return j >= nFilasCabecera && !filaEnBlanco(fila); });
    filas = leidas.filas;
    for (const auto& ambiguo : leidas.puntosAmbiguos) {
        const int j = ambiguo.first, k = ambiguo.second;
        // Los campos de más se ignoran; las filas de cabecera no son de datos.
        if (k >= nColumnas)
            continue;
        r.error = QStringLiteral("Fila %1 del archivo, columna %2 (%3): ")
                      .arg(inicios[j])
                      .arg(k + 1)
                      .arg(nombreColumna(k)) +
                  archivoTexto::preguntaPuntoAmbiguo(filas[j][k]) +
                  (leidas.comasDecimales > 0 || filas[j][k].contains(QLatin1Char(','))
                       ? QStringLiteral(" En un archivo con coma decimal el "
                                        "punto separa los miles: escriba "
                                        "los valores sin separador de miles.")
                       : pistaMillaresSinComa(filas[j][k]));
        filas.clear();
        return r;
    }
    QList<QStringList> datos;
    QList<int> numeros;
    for (int j = nFilasCabecera; j < filas.size(); ++j) {
        if (filaEnBlanco(filas[j]))
            continue;
        rellenarCamposFinales(filas[j]);
        datos.append(filas[j]);
        numeros.append(inicios[j]);
    }
    r = analizarFilas(datos, numeros, QStringLiteral("Fila %1 del archivo"));
    if (r.valida) {
        const QString comas = archivoTexto::avisoComasDecimales(leidas.comasDecimales);
        if (!comas.isEmpty())
            r.aviso = r.aviso.isEmpty() ? comas : comas + QLatin1Char('\n') + r.aviso;
    }
    // Si la coma es decimal en este archivo, la pista de escribir los decimales con punto no vale.
    // Sí vale decir por qué la coma que queda en la fila no ha separado campos.
    if (!leidas.comaSepara && r.error.endsWith(pistaComaDecimal)) {
        r.error.chop(pistaComaDecimal.size());
        r.error +=
            QStringLiteral(" En este archivo la coma es decimal: la fila %1 separa con punto "
                           "y coma o tabulador.")
                .arg(inicios[leidas.filaOtroSeparador]);
    }
    return r;
}

double plegarPeriodo(int t, double periodo, int& periodos) {
    double td = static_cast<double>(t) / 24 / 3600;
    periodos = 0;
    if (td > periodo) {
        // Con periodos muy cortos el cociente no cabe en un int: se satura.
        const double k = std::trunc(td / periodo);
        td = (td / periodo - k) * periodo;
        periodos = k < INT_MAX ? static_cast<int>(k) : INT_MAX;
    }
    return td;
}

namespace {

// Última fila cuyo tiempo no pasa de td (la primera tiene tiempo 0), empezando por `desde`. En
// una ejecución las consultas avanzan en el tiempo, así que desde la fila anterior quedan pocas
// filas por pasar; una fila que ya pasa de td (de otra tabla o de otro tiempo) se busca de nuevo.
int filaVigente(const datos& tabla, double td, int desde) {
    const int n = tabla.filas();
    int i = std::clamp(desde, 0, n - 1);
    if (tabla.tiempos[i] > td) {
        const auto pasada = std::upper_bound(tabla.tiempos.begin(), tabla.tiempos.end(), td);
        return std::max(0, static_cast<int>(pasada - tabla.tiempos.begin()) - 1);
    }
    while (i + 1 < n && tabla.tiempos[i + 1] <= td)
        ++i;
    return i;
}

} // namespace

void buscarFilaInfluente(const datos& tabla, int t, int* fila, int& nPeriodos) {
    if (tabla.filas() == 0)
        return;
    // Los periodos se anotan también cuando no se pliega (0): así una ejecución nueva tras
    // otra que llegó a periodos posteriores reinicia la fila al entrar en el segundo periodo.
    const double td = plegarPeriodo(t, tabla.periodo, nPeriodos);
    *fila = filaVigente(tabla, td, 0);
}

void influenteEnTiempo(const datos& tabla, int t, matriz& influente, double& caudal, int* fila,
                       int& nPeriodos) {
    const int n = tabla.filas();
    if (n == 0)
        return;
    int k = 0;
    const double td = plegarPeriodo(t, tabla.periodo, k);
    if (k > 0 && k != nPeriodos) {
        *fila = 0;
        nPeriodos = k;
    }
    // La fila avanza tantas filas como haga falta: con filas más juntas que las instantáneas
    // el tramo sigue siendo el que contiene td, y el peso queda entre 0 y 1.
    const int i = filaVigente(tabla, td, *fila);
    *fila = i;

    influente.resize(nComponentes, 1);
    if (i + 1 < n) {
        const double w = (td - tabla.tiempos[i]) / (tabla.tiempos[i + 1] - tabla.tiempos[i]);
        const double q = tabla.caudales[i] + (tabla.caudales[i + 1] - tabla.caudales[i]) * w;
        // Vector de tamaño fijo: la consulta se hace en cada instantánea y no reserva memoria.
        const Eigen::Matrix<double, nComponentes, 1> x =
            tabla.concentraciones.col(i) +
            (tabla.concentraciones.col(i + 1) - tabla.concentraciones.col(i)) * w;
        // Nunca se entrega un valor no finito, sino los de la fila vigente.
        if (std::isfinite(q) && x.allFinite()) {
            caudal = q;
            influente = x;
            return;
        }
    }
    caudal = tabla.caudales[i];
    influente = tabla.concentraciones.col(i);
}

} // namespace tablaInfluente
