#include "acercaDe.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

// Widgets del diálogo. Son hijos del diálogo (Qt los destruye con él); la estructura solo
// guarda los punteros.
struct acercaDe::formulario {
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;

    void construir(QDialog* dialogo) {
        if (dialogo->objectName().isEmpty())
            dialogo->setObjectName(QStringLiteral("acercaDe"));
        // El diálogo mide lo mismo que su imagen y no se puede redimensionar.
        const QSize tamano(1082, 680);
        dialogo->resize(tamano);
        dialogo->setMinimumSize(tamano);
        dialogo->setMaximumSize(tamano);

        gridLayout = new QGridLayout(dialogo);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(0);
        gridLayout->setContentsMargins(0, 0, 0, 0);

        label = new QLabel(dialogo);
        label->setObjectName(QStringLiteral("label"));
        label->setMinimumSize(tamano);
        label->setMaximumSize(tamano);
        gridLayout->addWidget(label, 0, 0, 1, 1);

        dialogo->setWindowTitle(QCoreApplication::translate("acercaDe", "Dialog"));
        label->setText(QString());
        QMetaObject::connectSlotsByName(dialogo);
    }
};

acercaDe::acercaDe(QWidget* parent) : QDialog(parent), ui(new formulario) {
    ui->construir(this);
    setWindowTitle(QStringLiteral("Acerca de Korim Simulations"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->label->setPixmap(
        QPixmap(QStringLiteral(":/new/imagenes/resources/Acerca de Korim Simulations3.png")));
}

acercaDe::~acercaDe() {
    delete ui;
}
