// Pruebas de los diálogos "Acerca de" y de ayuda, y de las imágenes que muestran.
#include "acercaDe.h"
#include "ayudaWindow.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// findChild looks the browser up by object name among the dialog's descendants. It returns nullptr
// if no child has that name.
QTextBrowser* navegador(ayudaWindow& d) {
    return d.findChild<QTextBrowser*>(QStringLiteral("textBrowser"));
}

// Fragmentos de texto del documento de ayuda, en orden, con el número de su párrafo.
struct Trozo {
    // Zero-based index of the block the fragment belongs to, so paragraph 2 in the tests is the
    // third block.
    int parrafo;
    QString texto;
    QTextCharFormat formato;
};

// Walks blocks in document order, numbering them from 0, and flattens every valid fragment into
// one list. The list keeps each fragment's text and character format, so later checks can search
// by text and inspect bold, italic or sub/superscript.
std::vector<Trozo> trozos(const QTextDocument* doc) {
    std::vector<Trozo> lista;
    int n = 0;
    for (QTextBlock b = doc->begin(); b != doc->end(); b = b.next(), ++n)
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                lista.push_back({n, it.fragment().text(), it.fragment().charFormat()});
    return lista;
}

// Returns the first fragment whose text matches exactly, as a pointer into lista, so it is only
// usable while lista lives. Returns nullptr if none matches. Texts that occur several times, such
// as "BH", resolve to their earliest occurrence.
const Trozo* buscar(const std::vector<Trozo>& lista, const QString& texto) {
    for (const Trozo& t : lista)
        if (t.texto == texto)
            return &t;
    return nullptr;
}

// Ejecuta el diálogo modalmente y le aplica `cerrar` cuando ya está en su bucle de eventos.
int ejecutarYCerrar(QDialog& d, const std::function<void(QDialog&)>& cerrar) {
    // Set from the zero-delay timer so the test can tell that cerrar actually ran inside exec.
    bool llamado = false;
    // A zero-delay single shot only fires once an event loop processes timers. Here that is the
    // loop started by d.exec(), so cerrar acts on an already shown, executing dialog.
    QTimer::singleShot(0, [&] {
        llamado = true;
        cerrar(d);
    });
    // Salvaguarda: si el cierre no funcionara, la prueba falla en vez de quedarse colgada.
    QTimer::singleShot(5000, &d, [&d] { d.done(12345); });
    // Blocks in the dialog's own event loop until done/reject/accept ends it, then returns the
    // result code.
    const int r = d.exec();
    EXPECT_TRUE(llamado);
    return r;
}

void pulsarEscape(QDialog& d) {
    // Key events reach the focused widget, so Escape is sent there when there is one, otherwise to
    // the dialog itself.
    QWidget* destino = QApplication::focusWidget() ? QApplication::focusWidget() : &d;
    QTest::keyClick(destino, Qt::Key_Escape);
}

// Nombre, título, sin botón de ayuda contextual y tamaño fijo que no cambia al redimensionar.
void comprobarDialogoFijo(QDialog& d, const char* nombre, const char* titulo, QSize tamano) {
    EXPECT_EQ(d.objectName(), QString::fromUtf8(nombre));
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8(titulo));
    // Tests the single context-help bit in the window flags; any nonzero result means the
    // title-bar help button is enabled.
    EXPECT_FALSE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(d.size(), tamano);
    EXPECT_EQ(d.minimumSize(), tamano);
    EXPECT_EQ(d.maximumSize(), tamano);

    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Tries one size bigger and one smaller than the fixed one. For 1082×680 these are 1332×880
    // and 582×380. Since minimum and maximum equal tamano, both requests must be clamped back.
    for (const QSize otro : {tamano + QSize(250, 200), tamano - QSize(500, 300)}) {
        d.resize(otro);
        // Lets the resize be applied before the size is read back.
        QApplication::processEvents();
        EXPECT_EQ(d.size(), tamano);
    }
}

void guardarCaptura(QWidget& w, const QString& nombre) {
    // Capturas para revisarlas a ojo; solo si se pide con CAPTURAS_DIR.
    const QByteArray dir = qgetenv("CAPTURAS_DIR");
    // An unset or empty CAPTURAS_DIR skips the capture entirely. Otherwise the image of the widget
    // is saved under that folder with the given file name.
    if (!dir.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(nombre));
}

} // namespace

// ------------------------------------------------------------------------------------------
// Imágenes embebidas
// ------------------------------------------------------------------------------------------

TEST(imagenesEmbebidas, lasNueveTienenSuNombreYTamano) {
    struct Caso {
        const char* nombre;
        int ancho, alto;
    };
    // Expected pixel size of each resource image. The same sizes reappear in the dialog tests,
    // e.g. 1082×680 for the about dialog.
    const Caso casos[] = {
        {"decantador_trans.png", 280, 280},
        {"espesador_trans.png", 228, 196},
        {"logoKorimSredTrans4.png", 366, 207},
        {"deshidratador.png", 303, 133},
        {"logo.png", 45, 59},
        {"Acerca de Korim Simulations3.png", 1082, 680},
        {"logoKorimASM1_black.png", 2100, 369},
        {"Ayuda_Dec.png", 770, 316},
        {"Ayuda_Esp.png", 1082, 410},
    };
    for (const Caso& c : casos) {
        // Images are read from the compiled-in Qt resource path. A missing resource yields a null
        // QImage, which stops the loop with the file name.
        const QImage img(QStringLiteral(":/new/imagenes/resources/") + QString::fromUtf8(c.nombre));
        ASSERT_FALSE(img.isNull()) << c.nombre;
        EXPECT_EQ(img.size(), QSize(c.ancho, c.alto)) << c.nombre;
    }
}

TEST(imagenesEmbebidas, losEquiposYLogosTienenFondoTransparente) {
    // Se dibujan sobre el esquema de planta y sobre la marca de agua: las esquinas no tapan.
    for (const char* nombre : {"decantador_trans.png", "espesador_trans.png", "deshidratador.png",
                               "logo.png", "logoKorimSredTrans4.png", "logoKorimASM1_black.png"}) {
        const QImage img(QStringLiteral(":/new/imagenes/resources/") + QString::fromUtf8(nombre));
        ASSERT_TRUE(img.hasAlphaChannel()) << nombre;
        // Only the top-left and top-right corner pixels are sampled; both must have alpha 0.
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << nombre;
        EXPECT_EQ(qAlpha(img.pixel(img.width() - 1, 0)), 0) << nombre;
    }
}

TEST(imagenesEmbebidas, laMarcaDeAguaEsTenue) {
    // El fondo de las escenas no debe competir con el esquema: ningún píxel muy opaco.
    const QImage img(QStringLiteral(":/new/imagenes/resources/logoKorimSredTrans4.png"));
    ASSERT_FALSE(img.isNull());
    // Maximum alpha over every pixel. It must be above 0 so the image is visible at all, and below
    // 64 (of 255) so it stays faint.
    int maxAlfa = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            maxAlfa = std::max(maxAlfa, qAlpha(img.pixel(x, y)));
    EXPECT_GT(maxAlfa, 0);
    EXPECT_LT(maxAlfa, 64);
}

// ------------------------------------------------------------------------------------------
// acercaDe
// ------------------------------------------------------------------------------------------

TEST(acercaDe, tamanoFijoDeSuImagenTituloYSinAyudaContextual) {
    acercaDe d;
    // The fixed dialog size equals the size of the image it shows.
    comprobarDialogoFijo(d, "acercaDe", "Acerca de Korim Simulations", QSize(1082, 680));
}

TEST(acercaDe, laEtiquetaMuestraLaImagenEnteraSinTexto) {
    acercaDe d;
    auto* rejilla = d.findChild<QGridLayout*>(QStringLiteral("gridLayout"));
    ASSERT_NE(rejilla, nullptr);
    // Zero spacing and margins let the label at cell 0,0 cover the whole dialog, which the
    // geometry check after show confirms.
    EXPECT_EQ(rejilla->horizontalSpacing(), 0);
    EXPECT_EQ(rejilla->verticalSpacing(), 0);
    EXPECT_EQ(rejilla->contentsMargins(), QMargins(0, 0, 0, 0));

    auto* label = d.findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(rejilla->itemAtPosition(0, 0)->widget(), label);
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_EQ(label->minimumSize(), QSize(1082, 680));
    EXPECT_EQ(label->maximumSize(), QSize(1082, 680));
    // Qt::ReturnByValue selects the pixmap() overload that returns a copy rather than a pointer.
    const QPixmap imagen = label->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(imagen.isNull());
    EXPECT_EQ(imagen.size(), QSize(1082, 680));

    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(label->geometry(), QRect(0, 0, 1082, 680));
    guardarCaptura(d, QStringLiteral("acercaDe.png"));
}

TEST(acercaDe, escapeYRejectDevuelvenElControl) {
    {
        acercaDe d;
        d.setModal(true);
        EXPECT_EQ(ejecutarYCerrar(d, pulsarEscape), int(QDialog::Rejected));
        // Escape closes the dialog through reject, so after exec returns it must be hidden.
        EXPECT_FALSE(d.isVisible());
    }
    {
        acercaDe d;
        d.setModal(true);
        EXPECT_EQ(ejecutarYCerrar(d, [](QDialog& x) { x.reject(); }), int(QDialog::Rejected));
    }
    {
        // El cierre por la barra de título también vuelve.
        acercaDe d;
        // This dialog is not set modal; exec still runs its own loop. close() ends it with the
        // Rejected code too.
        EXPECT_EQ(ejecutarYCerrar(d, [](QDialog& x) { x.close(); }), int(QDialog::Rejected));
    }
}

// ------------------------------------------------------------------------------------------
// ayudaWindow
// ------------------------------------------------------------------------------------------

TEST(ayudaWindow, tamanoFijoTituloYSinAyudaContextual) {
    ayudaWindow d;
    comprobarDialogoFijo(d, "ayudaWindow", "AYUDA", QSize(1150, 680));

    auto* rejilla = d.findChild<QGridLayout*>(QStringLiteral("gridLayout"));
    ASSERT_NE(rejilla, nullptr);
    // With spacing 9 and margins 9 on every side, the browser sits at 9,9 with size 1150 - 18 by
    // 680 - 18, i.e. 1132×662.
    EXPECT_EQ(rejilla->horizontalSpacing(), 9);
    EXPECT_EQ(rejilla->verticalSpacing(), 0);
    EXPECT_EQ(rejilla->contentsMargins(), QMargins(9, 9, 9, 9));
    EXPECT_EQ(rejilla->itemAtPosition(0, 0)->widget(), navegador(d));
    EXPECT_EQ(navegador(d)->geometry(), QRect(9, 9, 1150 - 18, 680 - 18));
}

TEST(ayudaWindow, elTextoNoSeEditaNiSeSelecciona) {
    ayudaWindow d;
    QTextBrowser* tb = navegador(d);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(tb->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(tb->frameShadow(), QFrame::Sunken);
    EXPECT_TRUE(tb->isReadOnly());
    EXPECT_TRUE(tb->acceptRichText());
    // Only link interaction is allowed. Without the text-selection flags, neither keyboard nor
    // mouse can create a selection.
    EXPECT_EQ(tb->textInteractionFlags(),
              Qt::TextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));

    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // HTML snapshot taken before any input; it is compared at the end to prove typing and deleting
    // changed nothing.
    const QString antes = tb->toHtml();
    tb->setFocus();
    QWidget* vista = tb->viewport();

    // Teclear no cambia nada; Ctrl+A no selecciona.
    QTest::keyClicks(vista, QStringLiteral("hola"));
    QTest::keyClick(vista, Qt::Key_Delete);
    QTest::keyClick(vista, Qt::Key_Backspace);
    EXPECT_FALSE(tb->textCursor().hasSelection()) << "teclas";
    QTest::keyClick(vista, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(tb->textCursor().hasSelection()) << "ctrl a";

    // Arrastrar con el ratón sobre el primer párrafo tampoco selecciona.
    const QPoint desde(20, 20), hasta(600, 60);
    // Press, move and release are sent by hand so the move event carries the left button as held,
    // as in a real drag.
    QMouseEvent pulsar(QEvent::MouseButtonPress, desde, Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(vista, &pulsar);
    QMouseEvent mover(QEvent::MouseMove, hasta, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vista, &mover);
    QMouseEvent soltar(QEvent::MouseButtonRelease, hasta, Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(vista, &soltar);
    EXPECT_FALSE(tb->textCursor().hasSelection()) << "arrastre";
    // A double click would normally select a word; here it must leave no selection.
    QTest::mouseDClick(vista, Qt::LeftButton, Qt::NoModifier, QPoint(60, 20));
    EXPECT_FALSE(tb->textCursor().hasSelection());
    EXPECT_EQ(tb->toHtml(), antes);
}

TEST(ayudaWindow, ochoParrafosConLasDosFigurasCentradas) {
    ayudaWindow d;
    const QTextDocument* doc = navegador(d)->document();
    // Eight blocks, zero-based. Blocks 4 and 6 hold one image each and are centred; all others are
    // justified text. SCOPED_TRACE prints them one-based.
    ASSERT_EQ(doc->blockCount(), 8);

    std::vector<QString> imagenes;
    int n = 0;
    for (QTextBlock b = doc->begin(); b != doc->end(); b = b.next(), ++n) {
        SCOPED_TRACE(n + 1);
        const bool esFigura = (n == 4 || n == 6);
        // Alignment is masked to the horizontal bits so a vertical flag in the format does not
        // break the comparison.
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                  esFigura ? Qt::AlignHCenter : Qt::AlignJustify);
        EXPECT_DOUBLE_EQ(b.blockFormat().topMargin(), 12);
        EXPECT_DOUBLE_EQ(b.blockFormat().bottomMargin(), 12);
        EXPECT_DOUBLE_EQ(b.blockFormat().leftMargin(), 0);
        EXPECT_DOUBLE_EQ(b.blockFormat().rightMargin(), 0);
        int figuras = 0;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat()) {
                ++figuras;
                imagenes.push_back(f.charFormat().toImageFormat().name());
            } else if (!esFigura) {
                // Point size is checked only for text fragments of text paragraphs. Figure blocks
                // hold just the image fragment and possibly whitespace.
                EXPECT_DOUBLE_EQ(f.charFormat().fontPointSize(), 11) << f.text().toStdString();
            }
        }
        EXPECT_EQ(figuras, esFigura ? 1 : 0);
        if (esFigura)
            EXPECT_TRUE(b.text().trimmed().remove(QChar::ObjectReplacementCharacter).isEmpty());
        else
            EXPECT_GT(b.text().size(), 40);
    }
    ASSERT_EQ(imagenes.size(), 2u);
    EXPECT_EQ(imagenes[0], QStringLiteral(":/new/imagenes/resources/Ayuda_Dec.png"));
    EXPECT_EQ(imagenes[1], QStringLiteral(":/new/imagenes/resources/Ayuda_Esp.png"));

    // Las figuras se cargan de verdad (el recurso existe) y a su tamaño.
    const QSize tamanos[2] = {QSize(770, 316), QSize(1082, 410)};
    for (int i = 0; i < 2; ++i) {
        // resource() fetches what the document loaded for that image name. The value may hold a
        // QImage or a QPixmap, so both are turned into a QImage before the size check.
        const QVariant v =
            navegador(d)->document()->resource(QTextDocument::ImageResource, QUrl(imagenes[i]));
        ASSERT_TRUE(v.isValid()) << imagenes[i].toStdString();
        const QImage img =
            v.type() == QVariant::Image ? v.value<QImage>() : v.value<QPixmap>().toImage();
        ASSERT_FALSE(img.isNull()) << imagenes[i].toStdString();
        EXPECT_EQ(img.size(), tamanos[i]);
    }
}

TEST(ayudaWindow, marcasYFuentesDelTexto) {
    ayudaWindow d;
    const QTextDocument* doc = navegador(d)->document();
    const std::vector<Trozo> lista = trozos(doc);
    // Todo el texto hereda la familia del documento y va a 11 puntos.
    for (const Trozo& t : lista) {
        // Image fragments are skipped because they carry no font to compare.
        if (t.formato.isImageFormat())
            continue;
        EXPECT_EQ(t.formato.fontFamily(), QStringLiteral("MS Shell Dlg 2"))
            << t.texto.toStdString();
        EXPECT_DOUBLE_EQ(t.formato.fontPointSize(), 11) << t.texto.toStdString();
    }

    // Etiquetas de la ventana de configuración, en negrita y en su párrafo.
    struct Marca {
        const char* texto;
        int parrafo;
        bool negrita, cursiva;
        QTextCharFormat::VerticalAlignment vertical;
    };
    const auto normal = QTextCharFormat::AlignNormal;
    const auto sub = QTextCharFormat::AlignSubScript;
    // Paragraph numbers are zero-based block indices. Since buscar returns the first match, each
    // entry checks the earliest fragment with that exact text, e.g. "BH" in block 3 as a
    // subscript.
    const Marca marcas[] = {
        {"Fracción caudal a línea", 0, true, false, normal},
        {"Enlaces", 1, false, true, normal},
        {"zona origen", 1, true, false, normal},
        {"zona destino", 1, true, false, normal},
        {"fracción del caudal", 1, true, false, normal},
        {"Mezcl", 2, true, false, normal},
        {"Recirculación externa + purga", 3, false, true, normal},
        {"rendimiento del decantador", 3, true, false, normal},
        {"BH", 3, false, false, sub},
        {"ND", 3, false, false, sub},
        {"Retorno de fangos", 5, false, true, normal},
        {"f", 5, true, false, normal},
        {"per", 5, true, false, sub},
        {"Fracc. Clarificado", 5, true, false, normal},
        {"Fracc Escurrido", 5, true, false, normal},
        {"η", 5, true, false, normal},
        {"ρ", 7, true, false, normal},
        {"fangos", 7, true, false, sub},
        {"SST", 7, true, false, normal},
        {"to", 7, false, false, sub},
        {"DQO", 7, true, false, normal},
    };
    for (const Marca& m : marcas) {
        const Trozo* t = buscar(lista, QString::fromUtf8(m.texto));
        ASSERT_NE(t, nullptr) << m.texto;
        EXPECT_EQ(t->parrafo, m.parrafo) << m.texto;
        // Bold is taken as any weight above QFont::Normal rather than one exact weight.
        EXPECT_EQ(t->formato.fontWeight() > QFont::Normal, m.negrita) << m.texto;
        EXPECT_EQ(t->formato.fontItalic(), m.cursiva) << m.texto;
        EXPECT_EQ(t->formato.verticalAlignment(), m.vertical) << m.texto;
    }

    // Los seis componentes particulados llevan su subíndice.
    for (const char* s : {"s", "BH", "BA", "P", "ND", "I"}) {
        bool hallado = false;
        for (const Trozo& t : lista)
            hallado |= t.parrafo == 3 && t.texto == QLatin1String(s) &&
                       t.formato.verticalAlignment() == sub;
        EXPECT_TRUE(hallado) << s;
    }

    // En el ejemplo cada m3 lleva el 3 como superíndice, y las cuentas cuadran.
    int superindices = 0;
    for (const Trozo& t : lista)
        if (t.formato.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
            EXPECT_EQ(t.parrafo, 2);
            EXPECT_EQ(t.texto, QStringLiteral("3"));
            ++superindices;
        }
    EXPECT_EQ(superindices, 6);
    // Block 2 is the worked example: 1000/1954 ≈ 0.5118, shown as 0.512, and its complement 1 -
    // 0.512 is 0.488.
    const QString ejemplo = doc->findBlockByNumber(2).text();
    EXPECT_TRUE(ejemplo.contains(QStringLiteral("1000/1954 = 0.512")));
    EXPECT_TRUE(ejemplo.contains(QStringLiteral("0.488")));
}

TEST(ayudaWindow, sePuedeDesplazarYSeCierraConEscape) {
    ayudaWindow d;
    d.setModal(true);
    QTextBrowser* tb = navegador(d);
    int maximo = -1;
    const int r = ejecutarYCerrar(d, [&](QDialog& x) {
        // Pending events are processed first so the layout has set the scroll range before its
        // maximum is read.
        QApplication::processEvents();
        maximo = tb->verticalScrollBar()->maximum();
        // Moves to the middle, the end and back to the top. Captures are saved only when
        // CAPTURAS_DIR is set.
        tb->verticalScrollBar()->setValue(maximo / 2);
        guardarCaptura(x, QStringLiteral("ayudaWindow.png"));
        tb->verticalScrollBar()->setValue(maximo);
        guardarCaptura(x, QStringLiteral("ayudaWindowFinal.png"));
        tb->verticalScrollBar()->setValue(0);
        guardarCaptura(x, QStringLiteral("ayudaWindowInicio.png"));
        pulsarEscape(x);
    });
    EXPECT_EQ(r, int(QDialog::Rejected));
    // A maximum above 0 shows the help text is taller than the visible area, so it really scrolls.
    EXPECT_GT(maximo, 0);
    EXPECT_FALSE(d.isVisible());

    // A second dialog checks that reject() also ends exec with Rejected without setModal being
    // called.
    ayudaWindow otro;
    EXPECT_EQ(ejecutarYCerrar(otro, [](QDialog& x) { x.reject(); }), int(QDialog::Rejected));
}
