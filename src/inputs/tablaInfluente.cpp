#include "tablaInfluente.h"

#include <QChar>
#include <climits>
#include <cmath>

namespace tablaInfluente {

QString nombreColumna(int columna) {
    static const char* const nombres[nColumnas] = {"Tiempo", "Caudal", "Si",  "Ss",   "So",
                                                   "Sno",    "Snh",    "Snd", "Salk", "Xi",
                                                   "Xs",     "Xbh",    "Xba", "Xp",   "Xnd"};
    return columna >= 0 && columna < nColumnas ? QString::fromLatin1(nombres[columna]) : QString();
}

QList<QStringList> leerTablaTexto(const QString& texto, QList<int>* lineas) {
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
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char(',') ||
            c == QLatin1Char(';')) {
            fila.append(campo);
            campo.clear();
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

bool filaEnBlanco(const QStringList& fila) {
    for (const QString& campo : fila)
        if (!campo.trimmed().isEmpty())
            return false;
    return true;
}

namespace {

enum class lectura { vacio, numero, noNumero, noFinito };

// QString::toDouble da 0 a un texto que no es un número, y un infinito (sin ok) a un número
// que no cabe en un double.
lectura leerNumero(const QString& texto, double& valor) {
    bool ok = false;
    valor = texto.toDouble(&ok);
    if (!std::isfinite(valor))
        return lectura::noFinito;
    if (ok)
        return lectura::numero;
    valor = 0;
    return texto.trimmed().isEmpty() ? lectura::vacio : lectura::noNumero;
}

QString numeroTexto(double v) {
    return QString::number(v, 'g', 7);
}

} // namespace

analisis analizarFilas(const QList<QStringList>& filas, const QList<int>& numeros,
                       const QString& lugar) {
    analisis r;
    const int n = filas.size();
    auto nombreFila = [&](int i) { return lugar.arg(i < numeros.size() ? numeros[i] : i + 1); };
    if (n == 0) {
        r.error = QStringLiteral("No hay filas de datos: tras las cinco filas de cabecera debe "
                                 "haber una fila por tiempo, la primera con tiempo 0.");
        return r;
    }
    if (n == 1) {
        r.error = nombreFila(0) + QStringLiteral(": es la única fila de datos. Hacen falta al "
                                                 "menos dos: la primera con tiempo 0 y la "
                                                 "última con el periodo de la tabla (días).");
        return r;
    }
    datos& d = r.tabla;
    d.tiempos.resize(n);
    d.caudales.resize(n);
    d.concentraciones.resize(nComponentes, n);
    double valores[nColumnas];
    for (int i = 0; i < n; ++i) {
        const QStringList& fila = filas[i];
        for (int k = 0; k < nColumnas; ++k) {
            const QString texto = k < fila.size() ? fila[k] : QString();
            const lectura l = leerNumero(texto, valores[k]);
            const QString donde =
                nombreFila(i) +
                QStringLiteral(", columna %1 (%2)").arg(k + 1).arg(nombreColumna(k));
            if (l == lectura::noFinito) {
                r.error = donde + QStringLiteral(": el valor \"%1\" no es un número finito.")
                                      .arg(texto.trimmed());
                return r;
            }
            if (l == lectura::noNumero && r.aviso.isEmpty())
                r.aviso = donde + QStringLiteral(": el texto \"%1\" no es un número y se lee como "
                                                 "0. Los decimales se escriben con punto.")
                                      .arg(texto.trimmed());
            if (k > 0 && valores[k] < 0) {
                r.error = donde + QStringLiteral(": el valor %1 es negativo.").arg(texto.trimmed());
                return r;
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
            r.error = nombreFila(i) +
                      QStringLiteral(": la primera fila de datos debe tener tiempo 0 (tiene %1).")
                          .arg(numeroTexto(t));
            return r;
        }
        if (i > 0 && !(t > d.tiempos[i - 1])) {
            r.error = nombreFila(i) + QStringLiteral(": el tiempo %1 no es mayor que el de la "
                                                     "fila anterior (%2). Los tiempos deben "
                                                     "crecer de una fila a la siguiente.")
                                          .arg(numeroTexto(t), numeroTexto(d.tiempos[i - 1]));
            return r;
        }
        d.tiempos[i] = t;
        d.caudales[i] = valores[1] / 24 / 3600;
        for (int j = 0; j < nComponentes; ++j)
            d.concentraciones(j, i) = valores[columnaComponente[j]];
    }
    d.periodo = d.tiempos.back();
    r.valida = true;
    return r;
}

analisis analizarArchivo(const QByteArray& bytes, QList<QStringList>& filas) {
    const int nulo = bytes.indexOf('\0');
    QList<int> lineas;
    filas = leerTablaTexto(QString::fromUtf8(nulo >= 0 ? bytes.left(nulo) : bytes), &lineas);
    QList<QStringList> datos;
    QList<int> numeros;
    for (int j = nFilasCabecera; j < filas.size(); ++j) {
        if (filaEnBlanco(filas[j]))
            continue;
        datos.append(filas[j]);
        numeros.append(lineas[j]);
    }
    return analizarFilas(datos, numeros, QStringLiteral("Fila %1 del archivo"));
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

void buscarFilaInfluente(const datos& tabla, int t, int* fila, int& nPeriodos) {
    if (tabla.filas() == 0)
        return;
    // Los periodos se anotan también cuando no se pliega (0): así una ejecución nueva tras
    // otra que llegó a periodos posteriores reinicia la fila al entrar en el segundo periodo.
    const double td = plegarPeriodo(t, tabla.periodo, nPeriodos);
    for (int i = 0; i < tabla.filas(); ++i) {
        if (tabla.tiempos[i] > td) {
            *fila = i - 1;
            return;
        }
        if (tabla.tiempos[i] == td) {
            *fila = i;
            return;
        }
    }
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
    // Una fila fuera de la tabla (de otra tabla anterior) se lleva al tramo más cercano.
    int i = *fila < 0 ? 0 : (*fila >= n ? n - 1 : *fila);
    if (i + 1 < n && tabla.tiempos[i + 1] <= td)
        ++i;
    *fila = i;

    influente.resize(nComponentes, 1);
    if (i + 1 < n) {
        const double w = (td - tabla.tiempos[i]) / (tabla.tiempos[i + 1] - tabla.tiempos[i]);
        const double q = tabla.caudales[i] + (tabla.caudales[i + 1] - tabla.caudales[i]) * w;
        // Vector de tamaño fijo: la consulta se hace en cada instantánea y no reserva memoria.
        const Eigen::Matrix<double, nComponentes, 1> x =
            tabla.concentraciones.col(i) +
            (tabla.concentraciones.col(i + 1) - tabla.concentraciones.col(i)) * w;
        // Tramos de tiempo minúsculos pueden dar pesos enormes al extrapolar: nunca se
        // entrega un valor no finito, sino los de la fila vigente.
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
