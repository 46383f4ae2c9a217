// Tabla del influente dinámico sin ventanas: lectura del texto, comprobación de las filas,
// regla del periodo, búsqueda de fila e interpolación.
#include "tablaInfluente.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <random>

using namespace tablaInfluente;

namespace {

struct casoLectura {
    const char* nombre;
    QString texto;
    QList<QStringList> filas;
};

QList<QStringList> filasDe(std::initializer_list<QStringList> f) {
    return QList<QStringList>(f);
}

} // namespace

TEST(leerTablaTexto, casos) {
    const QString q = QStringLiteral("\"");
    const casoLectura casos[] = {
        {"LF", "a;b\nc,d\te\n", filasDe({{"a", "b"}, {"c", "d", "e"}})},
        {"CR LF igual que LF", "a;b\r\nc,d\te\r\n", filasDe({{"a", "b"}, {"c", "d", "e"}})},
        {"separadores entre comillas", q + "a;b,c\td" + q + "x;y\n", filasDe({{"a;b,c\tdx", "y"}})},
        {"CR y LF entre comillas", q + "a\r\nb" + q + ";c\n", filasDe({{"a\r\nb", "c"}})},
        {"comillas dobladas", q + "di " + q + q + "hola" + q + q + q + ";z\n",
         filasDe({{"di \"hola\"", "z"}})},
        {"última línea sin salto", "a;b\nc;d", filasDe({{"a", "b"}, {"c", "d"}})},
        {"última línea que acaba en separador", "a;b\nc;", filasDe({{"a", "b"}, {"c", ""}})},
        {"dos separadores seguidos", "a;;b\n", filasDe({{"a", "", "b"}})},
        {"el espacio no separa", " a ;b c\n", filasDe({{" a ", "b c"}})},
        {"comilla como último carácter", q + "abc" + q, filasDe({{"abc"}})},
        {"comillas sin cerrar", q + "abc;d", filasDe({{"abc;d"}})},
        {"línea en blanco", "a\n\nb\n", filasDe({{"a"}, {""}, {"b"}})},
        {"texto vacío", "", filasDe({})},
        {"solo salto", "\n", filasDe({{""}})},
    };
    for (const casoLectura& c : casos)
        EXPECT_EQ(leerTablaTexto(c.texto), c.filas) << c.nombre;
}

TEST(leerTablaTexto, lineaDondeEmpiezaCadaFila) {
    QList<int> lineas;
    const auto filas = leerTablaTexto("h\n\"x\ny\";1\r\nz\nw", &lineas);
    ASSERT_EQ(filas.size(), 4);
    EXPECT_EQ(lineas, QList<int>({1, 2, 4, 5}));
}

namespace {

// Filas de datos con tiempo, caudal y una misma concentración en las 13 columnas.
QStringList fila(double t, double q, double c) {
    QStringList f{QString::number(t, 'g', 17), QString::number(q, 'g', 17)};
    for (int k = 2; k < nColumnas; ++k)
        f << QString::number(c + k, 'g', 17);
    return f;
}

analisis analizar(const QList<QStringList>& filas) {
    QList<int> numeros;
    for (int i = 0; i < filas.size(); ++i)
        numeros << i + 6;
    return analizarFilas(filas, numeros, QStringLiteral("Fila %1 del archivo"));
}

QStringList cambiar(QStringList f, int k, const QString& texto) {
    f[k] = texto;
    return f;
}

} // namespace

TEST(analizarFilas, rechazos) {
    const QStringList f0 = fila(0, 100, 10), f1 = fila(0.5, 200, 20), f2 = fila(1, 300, 30);
    struct caso {
        const char* nombre;
        QList<QStringList> filas;
        QString error; // fragmento del mensaje
    };
    const caso casos[] = {
        {"sin filas de datos", {}, "No hay filas de datos"},
        {"una sola fila", {f0}, "Fila 6 del archivo: es la única fila de datos"},
        {"primer tiempo no nulo", {fila(0.1, 1, 1), f1}, "Fila 6 del archivo: la primera fila"},
        {"tiempos iguales", {f0, f1, fila(0.5, 1, 1)}, "Fila 8 del archivo: el tiempo 0.5 no es"},
        {"tiempo que baja", {f0, f1, fila(0.25, 1, 1)}, "Fila 8 del archivo: el tiempo 0.25"},
        {"infinito", {f0, cambiar(f1, 3, "inf")}, "Fila 7 del archivo, columna 4 (Ss)"},
        {"nan", {f0, cambiar(f1, 0, "nan")}, "columna 1 (Tiempo): el valor \"nan\" no es"},
        {"número que no cabe",
         {f0, cambiar(f1, 14, " 1e400 ")},
         "\"1e400\" no es un número finito"},
        {"caudal negativo", {f0, cambiar(f1, 1, "-5")}, "columna 2 (Caudal): el valor -5 es"},
        {"concentración negativa",
         {f0, f1, cambiar(f2, 9, "-0.1")},
         "Fila 8 del archivo, columna 10"},
    };
    for (const caso& c : casos) {
        const analisis a = analizar(c.filas);
        EXPECT_FALSE(a.valida) << c.nombre;
        EXPECT_TRUE(a.error.contains(c.error)) << c.nombre << ": " << a.error.toStdString();
    }
}

// Cada celda ha de ser un número en notación C dentro de su intervalo: el tiempo desde 0, el
// caudal y las concentraciones de 0 a 1000000, como los campos del diálogo. Si no lo es, la
// tabla se rechaza nombrando la fila y la columna.
TEST(analizarFilas, celdaQueNoEsNumeroEnRangoSeRechaza) {
    const QStringList f0 = fila(0, 100, 10), f1 = fila(1, 200, 20);
    const struct {
        int columna;
        QString texto;
        QString error; // vacío: se acepta
    } casos[] = {
        {1, "", "Fila 7 del archivo, columna 2 (Caudal): la celda está vacía."},
        {1, "  ", "Fila 7 del archivo, columna 2 (Caudal): la celda está vacía."},
        {6, "abc", "Fila 7 del archivo, columna 7 (Snh): el valor \"abc\" no es un número."},
        {6, "1e", "Fila 7 del archivo, columna 7 (Snh): el valor \"1e\" no es un número."},
        {6, "1,5",
         "Fila 7 del archivo, columna 7 (Snh): el valor \"1,5\" no es un número. La fila tiene "
         "una coma decimal: los decimales se escriben con punto y la coma separa campos."},
        {3, "nan", "Fila 7 del archivo, columna 4 (Ss): el valor \"nan\" no es un número finito."},
        {3, "-inf",
         "Fila 7 del archivo, columna 4 (Ss): el valor \"-inf\" no es un número finito."},
        {1, "1e309",
         "Fila 7 del archivo, columna 2 (Caudal): el valor \"1e309\" no es un número finito."},
        {1, "-1", "Fila 7 del archivo, columna 2 (Caudal): el valor -1 es negativo."},
        {1, "1e308",
         "Fila 7 del archivo, columna 2 (Caudal): el valor 1e308 pasa de 1000000, el "
         "máximo."},
        {14, "1000000.5",
         "Fila 7 del archivo, columna 15 (Xnd): el valor 1000000.5 pasa de "
         "1000000, el máximo."},
        {0, "x", "Fila 7 del archivo, columna 1 (Tiempo): el valor \"x\" no es un número."},
        {0, "-1", "Fila 7 del archivo, columna 1 (Tiempo): el valor -1 es negativo."},
        {1, "1000000", ""},
        {1, "0", ""},
        {14, " 1e6 ", ""},
        {0, "1e7", ""}, // el tiempo no tiene máximo
    };
    for (const auto& c : casos) {
        const analisis a = analizar({f0, cambiar(f1, c.columna, c.texto)});
        const std::string nombre = c.texto.toStdString();
        EXPECT_EQ(a.valida, c.error.isEmpty()) << nombre;
        EXPECT_EQ(a.error, c.error) << nombre;
        EXPECT_TRUE(a.aviso.isEmpty()) << nombre;
    }
}

TEST(analizarFilas, filasCortasYCamposDeMas) {
    // Los campos que faltan al final de la fila valen 0 sin aviso; campos de más con texto sí
    // avisan.
    analisis a = analizar({{"0", "86400"}, {"1", "0", "3"}});
    ASSERT_TRUE(a.valida);
    EXPECT_TRUE(a.aviso.isEmpty());
    EXPECT_EQ(a.tabla.caudales[0], 1.0);
    EXPECT_EQ(a.tabla.caudales[1], 0.0);
    EXPECT_EQ(a.tabla.concentraciones(11, 1), 3.0); // Si, columna 2
    EXPECT_EQ(a.tabla.concentraciones.col(0).sum(), 0.0);
    EXPECT_EQ(a.tabla.periodo, 1.0);

    QStringList larga = fila(1, 1, 1);
    larga << ""
          << " ";
    EXPECT_TRUE(analizar({fila(0, 1, 1), larga}).aviso.isEmpty());
    larga << "5";
    a = analizar({fila(0, 1, 1), larga});
    ASSERT_TRUE(a.valida);
    EXPECT_TRUE(a.aviso.startsWith("Fila 7 del archivo: tiene más de 15 campos"));
}

TEST(analizarFilas, ordenDeLasColumnas) {
    QStringList f0{"0", "172800"};
    for (int k = 2; k < nColumnas; ++k)
        f0 << QString::number(k);
    const analisis a = analizar({f0, fila(1, 1, 1)});
    ASSERT_TRUE(a.valida);
    EXPECT_EQ(a.tabla.caudales[0], 172800.0 / 24 / 3600);
    for (int j = 0; j < nComponentes; ++j)
        EXPECT_EQ(a.tabla.concentraciones(j, 0), columnaComponente[j]);
    // Ss de la columna 3, Xs de la 10, Salk de la 8, Si de la 2, Xi de la 9, Xnd de la 14.
    EXPECT_EQ(a.tabla.concentraciones(0, 0), 3);
    EXPECT_EQ(a.tabla.concentraciones(1, 0), 10);
    EXPECT_EQ(a.tabla.concentraciones(9, 0), 14);
    EXPECT_EQ(a.tabla.concentraciones(10, 0), 8);
    EXPECT_EQ(a.tabla.concentraciones(11, 0), 2);
    EXPECT_EQ(a.tabla.concentraciones(12, 0), 9);
}

namespace {

datos tablaDe(const QList<QStringList>& filas) {
    const analisis a = analizar(filas);
    EXPECT_TRUE(a.valida) << a.error.toStdString();
    return a.tabla;
}

// Tabla de tres filas a 0, 0.5 y 1 día.
datos tablaDiaria() {
    return tablaDe({fila(0, 100, 10), fila(0.5, 300, 50), fila(1, 200, 20)});
}

// Interpolación calculada aparte: valor entre dos filas con el peso w.
double entre(double a, double b, double w) {
    return a + (b - a) * w;
}

// Consultas como las del bucle: una al arrancar y una por instantánea cada 120 s.
struct consultas {
    const datos& tabla;
    int fila = 0;
    int nPeriodos = 0;
    matriz influente = matriz::Zero(nComponentes, 1);
    double caudal = 0;
    explicit consultas(const datos& t) : tabla(t) {}
    void arrancar(int t) { buscarFilaInfluente(tabla, t, &fila, nPeriodos); }
    void en(int t) { influenteEnTiempo(tabla, t, influente, caudal, &fila, nPeriodos); }
    void hasta(int desde, int t) {
        for (int s = desde; s <= t; s += 120)
            en(s);
    }
};

} // namespace

TEST(influenteEnTiempo, pesoCeroEnElTiempoDeUnaFila) {
    const datos d = tablaDiaria();
    for (int i = 0; i < d.filas(); ++i) {
        consultas c(d);
        const int t = static_cast<int>(d.tiempos[i] * 86400);
        c.arrancar(t);
        EXPECT_EQ(c.fila, i);
        c.en(t);
        EXPECT_EQ(c.fila, i);
        EXPECT_EQ(c.caudal, d.caudales[i]);
        EXPECT_TRUE(c.influente == d.concentraciones.col(i));
    }
}

TEST(influenteEnTiempo, unDiaYCuartoDaLoDeUnCuarto) {
    const datos d = tablaDiaria();
    consultas c(d);
    c.arrancar(0);
    c.hasta(0, 21600);
    const double q025 = c.caudal;
    const matriz x025 = c.influente;
    EXPECT_DOUBLE_EQ(q025, entre(100, 300, 0.5) / 86400);
    EXPECT_DOUBLE_EQ(x025(0), entre(13, 53, 0.5)); // Ss, columna 3
    c.hasta(21720, 108000);
    EXPECT_EQ(c.nPeriodos, 1);
    EXPECT_EQ(c.fila, 0);
    EXPECT_DOUBLE_EQ(c.caudal, q025);
    EXPECT_TRUE(c.influente.isApprox(x025, 1e-14));
}

TEST(influenteEnTiempo, nuevoPeriodoReiniciaEnLaPrimeraFila) {
    const datos d = tablaDiaria();
    consultas c(d);
    c.arrancar(0);
    c.hasta(0, 86400);
    // En el tiempo exacto del periodo vale la última fila, sin plegar.
    EXPECT_EQ(c.fila, 2);
    EXPECT_EQ(c.nPeriodos, 0);
    EXPECT_EQ(c.caudal, d.caudales[2]);
    c.en(86520);
    EXPECT_EQ(c.nPeriodos, 1);
    EXPECT_EQ(c.fila, 0);
    EXPECT_DOUBLE_EQ(c.caudal, entre(100, 300, 120.0 / 43200) / 86400);
    // Un arranque a mitad del segundo periodo sitúa la fila sin reiniciarla después.
    consultas r(d);
    r.arrancar(86400 + 50000);
    EXPECT_EQ(r.fila, 1);
    EXPECT_EQ(r.nPeriodos, 1);
    r.en(86400 + 50040);
    EXPECT_EQ(r.fila, 1);
}

TEST(influenteEnTiempo, ejecucionNuevaTrasOtraMasLarga) {
    // Tras una ejecución que llegó al segundo periodo, una nueva desde 0 reinicia la fila al
    // entrar otra vez en el segundo: da lo mismo que la primera vez.
    const datos d = tablaDiaria();
    consultas c(d);
    c.arrancar(0);
    c.hasta(0, 86400 + 3600);
    EXPECT_EQ(c.nPeriodos, 1);
    c.fila = 0;
    c.arrancar(0);
    EXPECT_EQ(c.nPeriodos, 0);
    c.hasta(0, 86400 + 21600);
    consultas ref(d);
    ref.arrancar(0);
    ref.hasta(0, 21600);
    EXPECT_EQ(c.fila, ref.fila);
    EXPECT_DOUBLE_EQ(c.caudal, ref.caudal);
    EXPECT_TRUE(c.influente.isApprox(ref.influente, 1e-14));
}

namespace {

// Interpolación calculada aparte: tiempo en días plegado por el periodo, última fila que no
// pasa de él (recorriendo todas) y peso dentro de su tramo.
void interpolacionAparte(const datos& d, int t, double& q, matriz& x, bool& plegado) {
    double td = static_cast<double>(t) / 24 / 3600;
    plegado = td > d.periodo;
    if (plegado)
        td -= std::floor(td / d.periodo) * d.periodo;
    int i = 0;
    for (int j = 0; j < d.filas(); ++j)
        if (d.tiempos[j] <= td)
            i = j;
    if (i + 1 == d.filas()) {
        q = d.caudales[i];
        x = d.concentraciones.col(i);
        return;
    }
    const double w = (td - d.tiempos[i]) / (d.tiempos[i + 1] - d.tiempos[i]);
    q = d.caudales[i] + (d.caudales[i + 1] - d.caudales[i]) * w;
    x = d.concentraciones.col(i) + (d.concentraciones.col(i + 1) - d.concentraciones.col(i)) * w;
}

} // namespace

TEST(influenteEnTiempo, cadaInstantaneaEntreLasDosFilasQueLaRodean) {
    // Filas que alternan caudal 500 y 10 m3/día y Ss 100 y 1 g/m3, más juntas o más separadas
    // que las instantáneas (120 s). Extrapolar por un tramo viejo daría valores negativos.
    for (int separacion : {50, 60, 119, 120, 121, 3600}) {
        QList<QStringList> filas;
        const int nFilas = std::max(8, 4 * 3600 / separacion);
        for (int i = 0; i < nFilas; ++i) {
            QStringList f =
                fila(static_cast<double>(i) * separacion / 86400, i % 2 ? 10 : 500, i % 2 ? 1 : 50);
            f[3] = i % 2 ? "1" : "100"; // Ss
            filas << f;
        }
        const datos d = tablaDe(filas);
        consultas c(d);
        c.arrancar(0);
        // Dos periodos y medio, como un bucle con instantáneas cada 120 s.
        const int fin = static_cast<int>(2.5 * d.periodo * 86400);
        for (int t = 0; t <= fin; t += 120) {
            c.en(t);
            double q;
            matriz x;
            bool plegado;
            interpolacionAparte(d, t, q, x, plegado);
            ASSERT_GE(c.caudal, 10.0 / 86400 * (1 - 1e-12)) << separacion << " s, t = " << t;
            ASSERT_GE(c.influente(0), 1 - 1e-12) << separacion << " s, t = " << t;
            if (!plegado) {
                // En el primer periodo, con la misma aritmética, el mismo valor exacto.
                ASSERT_EQ(c.caudal, q) << separacion << " s, t = " << t;
                ASSERT_TRUE(c.influente == x) << separacion << " s, t = " << t;
            } else {
                ASSERT_NEAR(c.caudal, q, 1e-9 * q) << separacion << " s, t = " << t;
                ASSERT_TRUE(c.influente.isApprox(x, 1e-9)) << separacion << " s, t = " << t;
            }
        }
    }
}

TEST(influenteEnTiempo, instantaneasIrregularesYArranqueAMitad) {
    // Filas cada minuto; consultas con saltos distintos (el último paso de una ejecución no
    // cae en la cadencia) y una ejecución que continúa desde un tiempo cualquiera.
    QList<QStringList> filas;
    for (int i = 0; i <= 60; ++i)
        filas << fila(i * 60.0 / 86400, 100 + 7 * (i % 5), i % 3);
    const datos d = tablaDe(filas);
    consultas c(d);
    c.arrancar(1234);
    for (int t : {1234, 1240, 1700, 1701, 3599, 3600, 3601, 4000, 7300}) {
        c.en(t);
        double q;
        matriz x;
        bool plegado;
        interpolacionAparte(d, t, q, x, plegado);
        EXPECT_NEAR(c.caudal, q, 1e-12 * q) << t;
        EXPECT_TRUE(c.influente.isApprox(x, 1e-12)) << t;
    }
}

TEST(influenteEnTiempo, nuncaDaValoresNoFinitos) {
    // Un tramo minúsculo da un peso enorme al extrapolar: se entrega la fila vigente.
    const datos d = tablaDe({fila(0, 1e6, 1e5), fila(1e-300, 0, 0), fila(1, 1, 1)});
    consultas c(d);
    c.arrancar(0);
    c.en(3600);
    EXPECT_TRUE(std::isfinite(c.caudal));
    EXPECT_TRUE(c.influente.allFinite());
}

TEST(influenteEnTiempo, filaFueraDeLaTablaYTablaVacia) {
    const datos d = tablaDiaria();
    consultas c(d);
    c.fila = 57; // de una tabla anterior más larga: se busca de nuevo
    c.en(0);
    EXPECT_EQ(c.fila, 0);
    EXPECT_EQ(c.caudal, d.caudales[0]);
    c.fila = 2; // por delante del tiempo
    c.en(50000);
    EXPECT_EQ(c.fila, 1);
    EXPECT_DOUBLE_EQ(c.caudal, entre(300, 200, (50000.0 / 86400 - 0.5) / 0.5) / 86400);
    c.fila = -3;
    c.en(0);
    EXPECT_EQ(c.fila, 0);

    const datos vacia;
    consultas v(vacia);
    v.caudal = 7;
    v.fila = 4;
    v.arrancar(1000);
    v.en(1000);
    EXPECT_EQ(v.fila, 4);
    EXPECT_EQ(v.caudal, 7);
}

TEST(plegarPeriodo, periodosMuyCortosNoDesbordan) {
    int k = 0;
    const double td = plegarPeriodo(2147483647, 1e-12, k);
    EXPECT_EQ(k, INT_MAX);
    EXPECT_TRUE(std::isfinite(td));
    EXPECT_DOUBLE_EQ(plegarPeriodo(108000, 1, k), 0.25);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(plegarPeriodo(86400, 1, k), 1.0);
    EXPECT_EQ(k, 0);
}

namespace {

const QString cabecera = QStringLiteral("a\nb\nc\nd\ne\n");
const QString pista = QStringLiteral("La fila tiene una coma decimal: los decimales se escriben "
                                     "con punto y la coma separa campos.");

analisis archivo(const QString& texto) {
    QList<QStringList> filas;
    return analizarArchivo(texto.toUtf8(), filas);
}

} // namespace

// En un archivo separado por comas, un campo con una coma decimal (entre comillas) no es un
// número: el rechazo recuerda que ahí los decimales van con punto.
TEST(analizarArchivo, comaDecimalEnUnaFilaRechazada) {
    struct caso {
        const char* nombre;
        QString datos;
        QString error; // comienzo del mensaje
        bool conPista;
    };
    const caso casos[] = {
        {"entre comillas", "0,1\n0.5,\"2,5\"\n",
         "Fila 7 del archivo, columna 2 (Caudal): el valor \"2,5\" no es un número.", true},
        {"tiempo entre comillas", "0,1\n\"0,5\",2\n",
         "Fila 7 del archivo, columna 1 (Tiempo): el valor \"0,5\" no es un número.", true},
        // Sin comillas la coma separa: el tiempo que queda no crece.
        {"sin comillas", "0,1\n0.5,2\n0.2,1,5\n", "Fila 8 del archivo: el tiempo 0.2", false},
        {"sin coma decimal", "0,1\n1,-2\n",
         "Fila 7 del archivo, columna 2 (Caudal): el valor -2 es", false},
        {"coma que no es decimal", "0,1\n1,,2\n0.5,1\n",
         "Fila 7 del archivo, columna 2 (Caudal): la celda está vacía.", false},
        // Con punto y coma la coma es decimal y se ha leído: la pista no vale.
        {"punto y coma", "0;1\n0.5;2\n0.2;1,5\n", "Fila 8 del archivo: el tiempo 0.2", false},
        {"punto y coma, valor que no se lee", "0;1\n0.5;2,5,1\n",
         "Fila 7 del archivo, columna 2 (Caudal): el valor \"2,5,1\" no es un número.", false},
    };
    for (const caso& c : casos) {
        const analisis a = archivo(cabecera + c.datos);
        ASSERT_FALSE(a.valida) << c.nombre;
        EXPECT_TRUE(a.error.startsWith(c.error)) << c.nombre << ": " << a.error.toStdString();
        EXPECT_EQ(a.error.endsWith(" " + pista), c.conPista)
            << c.nombre << ": " << a.error.toStdString();
    }
}

// Una fila que solo separa con comas en un archivo donde la coma es decimal (porque otra fila, o
// un tabulador al final de la misma, separa de otro modo) queda en un solo campo: el rechazo dice
// por qué la coma no separó y qué fila lo decidió.
TEST(analizarArchivo, filaConComasEnUnArchivoConComaDecimal) {
    const QString porque =
        QStringLiteral(" En este archivo la coma es decimal: la fila %1 separa con punto y coma o "
                       "tabulador.");
    const struct {
        const char* nombre;
        QString datos;
        QString error;
    } casos[] = {
        {"tabulador al final de una fila", "0,250,21\t\n1,250,21\n",
         "Fila 6 del archivo, columna 1 (Tiempo): el valor \"0,250,21\" no es un número." +
             porque.arg(6)},
        {"una fila con punto y coma", "0,250,21\n1;250;21\n",
         "Fila 6 del archivo, columna 1 (Tiempo): el valor \"0,250,21\" no es un número." +
             porque.arg(7)},
        {"valor con dos comas", "0;1\n0.5;2,5,1\n",
         "Fila 7 del archivo, columna 2 (Caudal): el valor \"2,5,1\" no es un número." +
             porque.arg(6)},
    };
    for (const auto& c : casos) {
        const analisis a = archivo(cabecera + c.datos);
        EXPECT_FALSE(a.valida) << c.nombre;
        EXPECT_EQ(a.error, c.error) << c.nombre;
    }
}

// Una sola regla para todo el archivo: si alguna fila de datos separa con punto y coma o
// tabulador, la coma es decimal (filas de cualquier longitud) y se avisa una vez; si no, la coma
// separa campos y no hay aviso, aunque la cabecera tenga punto y coma.
TEST(analizarArchivo, reglaDeLaComa) {
    const QString quince1 = "0;250,5;21;241,5;0;0,85;45,9;7,2;100;15,7;225,7;21;0;0;6,77\n";
    const struct {
        const char* nombre;
        QString datos;
        QStringList fila6; // la primera fila de datos, tal como la muestra la tabla
        double caudal0;    // m3/día
        double ss0;        // g/m3
        QString aviso;
    } casos[] = {
        {"punto y coma, fila corta",
         "0;250,5;21;241,5\n1;250\n",
         {"0", "250.5", "21", "241.5"},
         250.5,
         241.5,
         "2 valores con coma decimal se han leído como números con punto decimal (250,5 es "
         "250.5)."},
        {"punto y coma, quince campos", quince1 + "1;250\n",
         QString(quince1).remove('\n').replace(',', '.').split(';'), 250.5, 241.5,
         "8 valores con coma decimal se han leído como números con punto decimal (250,5 es "
         "250.5)."},
        {"tabulador",
         "0\t250,5\n1\t250\n",
         {"0", "250.5"},
         250.5,
         0,
         "1 valor con coma decimal se ha leído como número con punto decimal (250,5 es 250.5)."},
        {"entre comillas",
         "\"0\";\"250,5\"\n1;250\n",
         {"0", "250.5"},
         250.5,
         0,
         "1 valor con coma decimal se ha leído como número con punto decimal (250,5 es 250.5)."},
        {"comas y puntos",
         "0,250.5,21,241.5\n1,250\n",
         {"0", "250.5", "21", "241.5"},
         250.5,
         241.5,
         ""},
        {"campos vacíos del final a 0",
         "0;250;21;241.5;;\n1;250;;;\n",
         {"0", "250", "21", "241.5", "0", "0"},
         250,
         241.5,
         ""},
    };
    for (const auto& c : casos) {
        QList<QStringList> filas;
        // La cabecera con punto y coma no cuenta para decidir el separador.
        const analisis a = analizarArchivo((cabecera + c.datos).toUtf8(), filas);
        ASSERT_TRUE(a.valida) << c.nombre << ": " << a.error.toStdString();
        EXPECT_EQ(filas.value(5), c.fila6) << c.nombre;
        EXPECT_EQ(a.tabla.caudales[0], c.caudal0 / 24 / 3600) << c.nombre;
        EXPECT_EQ(a.tabla.concentraciones(0, 0), c.ss0) << c.nombre;
        EXPECT_EQ(a.aviso, c.aviso) << c.nombre;
    }
}

// Un campo vacío entre dos separadores es una celda vacía, que no es un número: el archivo se
// rechaza nombrando su fila y su columna, con cualquier separador. Solo los campos vacíos del
// final de la fila son campos que faltan y valen 0, como en una fila corta.
TEST(analizarArchivo, campoVacioEntreSeparadoresSeRechaza) {
    const struct {
        const char* nombre;
        QString datos;
        QString error;
    } casos[] = {
        {"punto y coma", "0;250;;241.5\n1;250\n",
         "Fila 6 del archivo, columna 3 (Si): la celda está vacía."},
        {"tabulador", "0\t250\t\t241.5\n1\t250\n",
         "Fila 6 del archivo, columna 3 (Si): la celda está vacía."},
        {"coma", "0,250,,241.5\n1,250\n",
         "Fila 6 del archivo, columna 3 (Si): la celda está vacía."},
        {"entre comillas", "0;250;\"\";241.5\n1;250\n",
         "Fila 6 del archivo, columna 3 (Si): la celda está vacía."},
        {"en blanco", "0;250; ;241.5\n1;250\n",
         "Fila 6 del archivo, columna 3 (Si): la celda está vacía."},
        {"tiempo vacío", "0;250\n;300;21\n2;250\n",
         "Fila 7 del archivo, columna 1 (Tiempo): la celda está vacía."},
        {"con coma decimal", "0;250,5;21\n1;;21,5\n",
         "Fila 7 del archivo, columna 2 (Caudal): la celda está vacía."},
        {"antes de un campo de más", "0;1;2;3;4;5;6;7;8;9;10;11;12;13;;99\n1;250\n",
         "Fila 6 del archivo, columna 15 (Xnd): la celda está vacía."},
    };
    for (const auto& c : casos) {
        QList<QStringList> filas;
        const analisis a = analizarArchivo((cabecera + c.datos).toUtf8(), filas);
        EXPECT_FALSE(a.valida) << c.nombre;
        EXPECT_EQ(a.error, c.error) << c.nombre;
    }
}

// En un archivo que separa con punto y coma o tabulador, el punto de "1.250" puede ser el de los
// miles de una hoja de cálculo en español (1250) o un punto decimal (1.25): se rechaza
// preguntándolo, haya o no comas decimales en el archivo (una hoja de números enteros con
// separador de miles no escribe ninguna). Donde el punto no puede ser de millares, o la coma
// separa los campos, es decimal y el valor se lee exacto.
TEST(analizarArchivo, puntoQuePuedeSerDeMillares) {
    const QString conComa = " En un archivo con coma decimal el punto separa los miles: escriba "
                            "los valores sin separador de miles.";
    const QString sinComa = " En un archivo que separa con punto y coma o tabulador el punto "
                            "puede separar los miles: escriba ";
    const struct {
        const char* nombre;
        QString datos;
        QString error; // exacto; vacío: se lee
        double caudal0, caudal1;
    } casos[] = {
        {"caudal con punto de millares", "0;1.250;241,5\n1;250;21\n",
         "Fila 6 del archivo, columna 2 (Caudal): ¿1.250 es 1250 o 1.25?" + conComa, 0, 0},
        {"más de un grupo, con coma decimal", "0;250;241,5\n1;1.000.000;21\n",
         "Fila 7 del archivo, columna 2 (Caudal): ¿1.000.000 es 1000000?" + conComa, 0, 0},
        {"tiempo", "0;250;241,5\n1.500;250;21\n",
         "Fila 7 del archivo, columna 1 (Tiempo): ¿1.500 es 1500 o 1.5?" + conComa, 0, 0},
        // Lo que guarda una hoja de cálculo de números enteros con separador de miles.
        {"sin coma decimal", "0;1.250;21\n1;1.300;21\n",
         "Fila 6 del archivo, columna 2 (Caudal): ¿1.250 es 1250 o 1.25?" + sinComa +
             "1250 si son miles o 1.25 si es decimal.",
         0, 0},
        {"tabulador", "0\t250\t21\n1\t250\t21.000\n",
         "Fila 7 del archivo, columna 3 (Si): ¿21.000 es 21000 o 21?" + sinComa +
             "21000 si son miles o 21 si es decimal.",
         0, 0},
        {"más de un grupo", "0;250\n1;12.500.000\n",
         "Fila 7 del archivo, columna 2 (Caudal): ¿12.500.000 es 12500000?" + sinComa + "12500000.",
         0, 0},
        // El decimal que se lee igual que el valor del archivo se escribe con un cero más.
        {"tres decimales que no son ceros", "0;250\n1.125;250\n",
         "Fila 7 del archivo, columna 1 (Tiempo): ¿1.125 es 1125 o 1.125?" + sinComa +
             "1125 si son miles o 1.1250 si es decimal.",
         0, 0},
        {"con signo y blancos", "0;250;21\n1;250; -1.250 \n",
         "Fila 7 del archivo, columna 3 (Si): ¿-1.250 es -1250 o -1.25?" + sinComa +
             "-1250 si son miles o -1.25 si es decimal.",
         0, 0},
        // Valores bien escritos: se leen exactos.
        {"decimales que no son de millares", "0;0.5;21.000000;1.2500;0.250\n1;12.50;1.25;0.125\n",
         "", 0.5, 12.5},
        {"la coma separa: el punto es decimal", "0,1.250,241.5\n1,1.300,21\n", "", 1.25, 1.3},
        {"la coma convertida no cuenta", "0;1,250;241\n1;250;21\n", "", 1.25, 250},
        {"campo de más que se ignora", "0;1;2;3;4;5;6;7;8;9;10;11;12;13;14,5;1.250\n1;250\n", "", 1,
         250},
        {"en la cabecera no cuenta", "0;250\n1;300\n", "", 250, 300},
    };
    for (const auto& c : casos) {
        QList<QStringList> filas;
        const QString texto =
            QString(c.nombre) == QString("en la cabecera no cuenta")
                ? QString("Influente\nEDAR\n1.250;2.500\n-\nTiempo;Caudal\n") + c.datos
                : cabecera + c.datos;
        const analisis a = analizarArchivo(texto.toUtf8(), filas);
        if (c.error.isEmpty()) {
            ASSERT_TRUE(a.valida) << c.nombre << ": " << a.error.toStdString();
            EXPECT_EQ(a.tabla.caudales[0], c.caudal0 / 24 / 3600) << c.nombre;
            EXPECT_EQ(a.tabla.caudales[1], c.caudal1 / 24 / 3600) << c.nombre;
            continue;
        }
        EXPECT_FALSE(a.valida) << c.nombre;
        EXPECT_EQ(a.error, c.error) << c.nombre;
        EXPECT_TRUE(filas.isEmpty()) << c.nombre;
    }
    // Los decimales bien escritos del archivo que separa con punto y coma, exactos.
    QList<QStringList> filas;
    const analisis a =
        analizarArchivo((cabecera + "0;0.5;21.000000;1.2500;0.250\n1;1;1\n").toUtf8(), filas);
    ASSERT_TRUE(a.valida);
    EXPECT_EQ(a.tabla.concentraciones(11, 0), 21.0); // Si, columna 2
    EXPECT_EQ(a.tabla.concentraciones(0, 0), 1.25);  // Ss, columna 3
    EXPECT_EQ(a.tabla.concentraciones(5, 0), 0.25);  // So, columna 4
}

// Unas comillas que no se cierran guardarían en un solo campo el resto del archivo: se rechaza
// nombrando la línea en que se abren, también en la cabecera.
TEST(analizarArchivo, comillasSinCerrar) {
    const struct {
        const char* nombre;
        QString texto;
        QString error; // vacío: se lee
    } casos[] = {
        {"en la cabecera", "Influente\nEDAR \"norte\n-\n-\nTiempo;Caudal\n0;250\n1;250\n",
         "La línea 2 abre unas comillas que no se cierran."},
        {"en una fila", cabecera + "0;250\n0.5;\"300\n1;250\n",
         "La línea 7 abre unas comillas que no se cierran."},
        {"al final", cabecera + "0;250\n1;250\"",
         "La línea 7 abre unas comillas que no se cierran."},
        {"comillas dobladas dentro", cabecera + "0;250\n\"1\n\"\"x\";250\n2;\"3\n",
         "La línea 9 abre unas comillas que no se cierran."},
        {"cerradas en otra línea", cabecera + "0;\"250\n\"\n1;250\n", ""},
    };
    for (const auto& c : casos) {
        QList<QStringList> filas;
        const analisis a = analizarArchivo(c.texto.toUtf8(), filas);
        EXPECT_EQ(a.error, c.error) << c.nombre;
        EXPECT_EQ(a.valida, c.error.isEmpty()) << c.nombre;
    }
}

// Finales de línea mezclados y bytes que no son de un texto UTF-8.
TEST(analizarArchivo, finesDeLineaYBytesNulos) {
    const QByteArray datos = "0;250\n0.5;300\n1;250\n";
    auto utf16 = [](const QByteArray& b, bool le) {
        QByteArray r;
        for (char ch : b)
            r += le ? QByteArray(1, ch) + QByteArray(1, '\0')
                    : QByteArray(1, '\0') + QByteArray(1, ch);
        return r;
    };
    QByteArray utf32;
    for (char ch : cabecera.toUtf8() + datos)
        utf32 += QByteArray(1, ch) + QByteArray(3, '\0');
    QByteArray soloCr = cabecera.toUtf8() + datos;
    soloCr.replace('\n', '\r');
    const QByteArray nulo(1, '\0');
    const struct {
        const char* nombre;
        QByteArray bytes;
        QString error; // vacío: se leen las tres filas
    } casos[] = {
        {"cabecera en LF y datos en CR", cabecera.toUtf8() + QByteArray(datos).replace('\n', '\r'),
         ""},
        {"solo CR y un LF al final", soloCr.left(soloCr.size() - 1) + "\n", ""},
        {"CR LF, LF y CR mezclados", "a\r\nb\nc\rd\r\ne\n0;250\r0.5;300\r\n1;250", ""},
        {"UTF-16 LE sin marca", utf16(cabecera.toUtf8() + datos, true),
         "Parece estar en UTF-16; guárdelo como texto UTF-8."},
        {"UTF-16 BE sin marca", utf16(cabecera.toUtf8() + datos, false),
         "Parece estar en UTF-16; guárdelo como texto UTF-8."},
        {"UTF-32 LE sin marca", utf32, "Parece estar en UTF-32; guárdelo como texto UTF-8."},
        {"byte nulo en una fila", cabecera.toUtf8() + "0;250\n0.5;3" + nulo + "00\n1;250\n",
         "La línea 7 tiene un byte nulo: no es un archivo de texto."},
        {"byte nulo en la cabecera", "a\r\nb" + nulo + "\r\nc\nd\ne\n" + datos,
         "La línea 2 tiene un byte nulo: no es un archivo de texto."},
        {"byte nulo al final", cabecera.toUtf8() + datos + nulo,
         "La línea 9 tiene un byte nulo: no es un archivo de texto."},
    };
    for (const auto& c : casos) {
        QList<QStringList> filas;
        const analisis a = analizarArchivo(c.bytes, filas);
        if (!c.error.isEmpty()) {
            EXPECT_FALSE(a.valida) << c.nombre;
            EXPECT_EQ(a.error, c.error) << c.nombre;
            EXPECT_TRUE(filas.isEmpty()) << c.nombre;
            continue;
        }
        ASSERT_TRUE(a.valida) << c.nombre << ": " << a.error.toStdString();
        EXPECT_EQ(a.tabla.tiempos, std::vector<double>({0, 0.5, 1})) << c.nombre;
        EXPECT_EQ(a.tabla.caudales[1], 300.0 / 86400) << c.nombre;
    }
}

// Un archivo que no está en UTF-8 se rechaza nombrando su codificación; uno con retornos de
// carro como únicos finales de línea se lee como el mismo con saltos de línea.
TEST(analizarArchivo, codificacionYFinesDeLinea) {
    const QString datos = cabecera + "0;250;21\n0.5;300;22.5\n1;250;21\n";
    QList<QStringList> filasLf;
    const analisis lf = analizarArchivo(datos.toUtf8(), filasLf);
    ASSERT_TRUE(lf.valida) << lf.error.toStdString();
    auto utf16 = [&](bool le) {
        QByteArray b = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (QChar ch : datos) {
            const char bajo = static_cast<char>(ch.unicode() & 0xFF), alto = '\0';
            b += le ? QByteArray(1, bajo) + QByteArray(1, alto)
                    : QByteArray(1, alto) + QByteArray(1, bajo);
        }
        return b;
    };
    QByteArray soloCr = datos.toUtf8();
    soloCr.replace('\n', '\r');
    const struct {
        const char* nombre;
        QByteArray bytes;
        QString error; // vacío: se lee como el de saltos de línea
    } casos[] = {
        {"UTF-16 LE", utf16(true), "Está en UTF-16; guárdelo como texto UTF-8."},
        {"UTF-16 BE", utf16(false), "Está en UTF-16; guárdelo como texto UTF-8."},
        {"UTF-32 LE", QByteArray("\xFF\xFE\0\0a\0\0\0", 8),
         "Está en UTF-32; guárdelo como texto UTF-8."},
        {"UTF-32 BE", QByteArray("\0\0\xFE\xFF\0\0\0a", 8),
         "Está en UTF-32; guárdelo como texto UTF-8."},
        {"solo CR", soloCr, ""},
        {"solo CR sin el último", soloCr.left(soloCr.size() - 1), ""},
        {"CR LF", QByteArray(soloCr).replace("\r", "\r\n"), ""},
        {"UTF-8 con marca", "\xEF\xBB\xBF" + datos.toUtf8(), ""},
    };
    for (const auto& c : casos) {
        QList<QStringList> filas;
        const analisis a = analizarArchivo(c.bytes, filas);
        if (!c.error.isEmpty()) {
            EXPECT_FALSE(a.valida) << c.nombre;
            EXPECT_EQ(a.error, c.error) << c.nombre;
            EXPECT_TRUE(filas.isEmpty()) << c.nombre;
            continue;
        }
        ASSERT_TRUE(a.valida) << c.nombre << ": " << a.error.toStdString();
        EXPECT_EQ(a.tabla.tiempos, lf.tabla.tiempos) << c.nombre;
        EXPECT_EQ(a.tabla.caudales, lf.tabla.caudales) << c.nombre;
        EXPECT_EQ(a.tabla.concentraciones, lf.tabla.concentraciones) << c.nombre;
        EXPECT_EQ(filas.mid(nFilasCabecera), filasLf.mid(nFilasCabecera)) << c.nombre;
    }
}

TEST(analizarArchivo, tamanoYLineasLimitados) {
    // Justo en el límite de bytes sigue leyéndose (aquí no tiene filas de datos); un byte más
    // se rechaza nombrando el tamaño y el límite.
    QByteArray bytes(static_cast<int>(tamanoMaximoArchivo), ' ');
    QList<QStringList> filas;
    analisis a = analizarArchivo(bytes, filas);
    EXPECT_TRUE(a.error.startsWith("No hay filas de datos")) << a.error.toStdString();
    bytes.append(' ');
    a = analizarArchivo(bytes, filas);
    EXPECT_FALSE(a.valida);
    EXPECT_EQ(a.error,
              "El archivo ocupa 16.1 MB y el límite para una tabla de influente es de 16 MB.");
    EXPECT_TRUE(filas.isEmpty());
    EXPECT_EQ(rechazoPorTamano(200 * 1024 * 1024),
              "El archivo ocupa 200.0 MB y el límite para una tabla de influente es de 16 MB.");
    EXPECT_TRUE(rechazoPorTamano(tamanoMaximoArchivo).isEmpty());
    // Un byte nulo no es de un texto.
    bytes.chop(1);
    bytes[10] = '\0';
    EXPECT_EQ(analizarArchivo(bytes, filas).error,
              "La línea 1 tiene un byte nulo: no es un archivo de texto.");

    // Líneas: la última sin salto también cuenta.
    QByteArray lineas(lineasMaximasArchivo, '\n');
    a = analizarArchivo(lineas, filas);
    EXPECT_TRUE(a.error.startsWith("No hay filas de datos")) << a.error.toStdString();
    lineas.append('x');
    a = analizarArchivo(lineas, filas);
    EXPECT_EQ(a.error, "El archivo tiene 250001 líneas y el límite para una tabla de influente "
                       "es de 250000 (cinco de cabecera y una por fila).");
    EXPECT_TRUE(filas.isEmpty());
}

TEST(analizarArchivo, unAnoDeDatosCadaCincoMinutosCabe) {
    // 105 121 filas con números de hasta 12 cifras, como los que escribe una hoja de cálculo.
    QByteArray texto = cabecera.toUtf8();
    const int filasDia = 288, filas = 365 * filasDia + 1;
    for (int i = 0; i < filas; ++i)
        texto += QString("%1;%2;21.25;241.51;0.01;0.85;45.91;7.21;100.1;15.71;225.71;21.12;0.01;"
                         "0.01;6.77\n")
                     .arg(static_cast<double>(i) / filasDia, 0, 'f', 9)
                     .arg(250 + 100 * std::sin(i / 50.0), 0, 'f', 6)
                     .toLatin1();
    QList<QStringList> leidas;
    const analisis a = analizarArchivo(texto, leidas);
    ASSERT_TRUE(a.valida) << a.error.toStdString();
    EXPECT_EQ(a.tabla.filas(), filas);
    EXPECT_EQ(a.tabla.periodo, 365.0);
    EXPECT_LT(texto.size(), tamanoMaximoArchivo);
}

TEST(analizarFilaEditada, comoLaTablaEntera) {
    // Una celda editada se juzga como si se comprobara la tabla entera.
    const QList<QStringList> base = {fila(0, 100, 10), fila(0.5, 200, 20), fila(1, 300, 30)};
    struct caso {
        int fila, columna;
        QString texto;
    };
    const caso casos[] = {{1, 0, "0.75"}, {1, 0, "1"},    {1, 0, "0,7"}, {0, 0, "0.1"},
                          {2, 0, "0.4"},  {2, 0, "2"},    {1, 1, "-1"},  {1, 5, "abc"},
                          {0, 1, "inf"},  {2, 14, "1e9"}, {0, 0, "0,0"}, {1, 3, "2,5"}};
    for (const caso& c : casos) {
        QList<QStringList> filas = base;
        filas[c.fila][c.columna] = c.texto;
        valoresFila valores;
        const analisis unaFila =
            analizarFilaEditada(filas, c.fila, QStringLiteral("Fila %1 de la tabla"), valores);
        const analisis entera =
            analizarFilas(filas, {1, 2, 3}, QStringLiteral("Fila %1 de la tabla"));
        const std::string nombre = c.texto.toStdString();
        EXPECT_EQ(unaFila.valida, entera.valida) << nombre;
        EXPECT_EQ(unaFila.error, entera.error) << nombre;
        EXPECT_EQ(unaFila.aviso, entera.aviso) << nombre;
        if (entera.valida) {
            datos d = tablaDe(base);
            guardarFila(d, c.fila, valores);
            EXPECT_EQ(d.tiempos, entera.tabla.tiempos) << nombre;
            EXPECT_EQ(d.caudales, entera.tabla.caudales) << nombre;
            EXPECT_TRUE(d.concentraciones == entera.tabla.concentraciones) << nombre;
        }
    }
}
