/*
 * Builds a fixed-size help dialog whose only content is a read-only text browser filled with HTML
 * read from the application resources. The dialog installs itself as event filter on that browser
 * so that the select-all key sequence is swallowed before the browser sees it, while link
 * navigation keeps working.
 */
#include "ayudaWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QTextBrowser>

namespace {

// El texto de ayuda va entre los recursos, junto a las figuras que cita.
const char* const rutaAyuda = ":/new/imagenes/resources/ayuda.html";

// If the resource cannot be opened a short fallback paragraph is shown; otherwise the whole file
// is passed to translate under the "ayudaWindow" context, which returns it unchanged when no
// translation for it is installed.
QString textoAyuda() {
    QFile archivo(QString::fromLatin1(rutaAyuda));
    if (!archivo.open(QIODevice::ReadOnly))
        return QStringLiteral("<p>No se ha encontrado el texto de ayuda.</p>");
    const QByteArray html = archivo.readAll();
    return QCoreApplication::translate("ayudaWindow", html.constData());
}

} // namespace

// Widgets del diálogo. Son hijos del diálogo (Qt los destruye con él); la estructura solo
// guarda los punteros.
struct ayudaWindow::formulario {
    QGridLayout* gridLayout = nullptr;
    QTextBrowser* textBrowser = nullptr;

    void construir(QDialog* dialogo) {
        if (dialogo->objectName().isEmpty())
            dialogo->setObjectName(QStringLiteral("ayudaWindow"));
        // Minimum and maximum equal the initial size, so the dialog cannot be resized.
        const QSize tamano(1150, 680);
        dialogo->resize(tamano);
        dialogo->setMinimumSize(tamano);
        dialogo->setMaximumSize(tamano);

        gridLayout = new QGridLayout(dialogo);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setHorizontalSpacing(9);
        gridLayout->setVerticalSpacing(0);
        gridLayout->setContentsMargins(9, 9, 9, 9);

        textBrowser = new QTextBrowser(dialogo);
        textBrowser->setObjectName(QStringLiteral("textBrowser"));
        textBrowser->setFrameShape(QFrame::StyledPanel);
        textBrowser->setFrameShadow(QFrame::Sunken);
        textBrowser->setReadOnly(true);
        textBrowser->setAcceptRichText(true);
        // Solo se pueden seguir enlaces: el texto no se edita ni se selecciona.
        textBrowser->setTextInteractionFlags(Qt::LinksAccessibleByKeyboard |
                                             Qt::LinksAccessibleByMouse);
        gridLayout->addWidget(textBrowser, 0, 0, 1, 1);

        dialogo->setWindowTitle(QCoreApplication::translate("ayudaWindow", "Dialog"));
        textBrowser->setHtml(textoAyuda());
        QMetaObject::connectSlotsByName(dialogo);
    }
};

ayudaWindow::ayudaWindow(QWidget* parent) : QDialog(parent), ui(new formulario) {
    ui->construir(this);
    // Replaces the placeholder title set in construir.
    setWindowTitle(QStringLiteral("AYUDA"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The filter is installed after construir, since it needs the browser pointer.
    ui->textBrowser->installEventFilter(this);
}

ayudaWindow::~ayudaWindow() {
    delete ui;
}

bool ayudaWindow::eventFilter(QObject* objeto, QEvent* evento) {
    // Both event types are checked so select-all is caught whether it arrives as a shortcut
    // override or as a plain key press; returning true consumes it, and every other event goes to
    // the base filter.
    if (objeto == ui->textBrowser &&
        (evento->type() == QEvent::KeyPress || evento->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(evento)->matches(QKeySequence::SelectAll)) {
        evento->accept();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
