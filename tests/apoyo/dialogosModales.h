// Ayudas para manejar en las pruebas los diálogos que se abren con exec().
#pragma once

#include "programaASM1.h"
#include "ui_programaASM1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>

// Ejecuta `accion` en cuanto haya un diálogo modal abierto (exec() bloquea la prueba).
inline void cuandoHayaModal(std::function<void(QWidget*)> accion) {
    auto* temporizador = new QTimer;
    temporizador->setInterval(5);
    QObject::connect(temporizador, &QTimer::timeout, [temporizador, accion] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            temporizador->stop();
            temporizador->deleteLater();
            accion(modal);
        }
    });
    temporizador->start();
}

// Abre "CALCULAR", escribe el tiempo final, pulsa "Calcular" y, al terminar, cierra el
// diálogo. Devuelve el mensaje que mostraba el diálogo al terminar.
inline QString calcularHasta(programaASM1& w, const QString& tf) {
    QString mensaje;
    cuandoHayaModal([&](QWidget* d) {
        QLineEdit* campo = d->findChild<QLineEdit*>("tf_lineEdit");
        campo->selectAll();
        QTest::keyClicks(campo, tf);
        QTest::mouseClick(d->findChild<QPushButton*>("calcularPushButton"), Qt::LeftButton);
        mensaje = d->findChild<QTextEdit*>("textEdit")->toPlainText();
        d->close();
    });
    QTest::mouseClick(w.ui->pushButton_calcular, Qt::LeftButton);
    return mensaje;
}

// Abre "CALCULAR", pulsa "Reiniciar" y cierra el diálogo.
inline void reiniciarDesdeCalcular(programaASM1& w) {
    cuandoHayaModal([](QWidget* d) {
        QTest::mouseClick(d->findChild<QPushButton*>("reiniciarPushButton"), Qt::LeftButton);
        d->close();
    });
    QTest::mouseClick(w.ui->pushButton_calcular, Qt::LeftButton);
}
