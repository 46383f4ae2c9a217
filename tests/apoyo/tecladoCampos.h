// Lo que el usuario hace en un campo de texto con el teclado: escribir encima de lo que había y
// pegar lo copiado (Ctrl+V) encima de lo que había.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

// Borra el campo y teclea el texto carácter a carácter.
inline void teclearEnCampo(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
}

// Copia el texto al portapapeles y lo pega sobre todo el campo.
inline void pegarEnCampo(QLineEdit* campo, const QString& texto) {
    QApplication::clipboard()->setText(texto);
    campo->setFocus();
    campo->selectAll();
    QTest::keySequence(campo, QKeySequence::Paste);
}
