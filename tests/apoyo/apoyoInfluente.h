// Ayudas de las pruebas del diálogo del influente: archivos temporales, el diálogo de abrir
// archivo y los cuadros de mensaje que aparecen mientras se pulsa un botón.
#pragma once

#include "influente.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Vigila mientras existe la ventana modal activa y ejecuta la acción con la primera del tipo T
// que aparezca.
class vigilante {
public:
    explicit vigilante(std::function<bool(QWidget*)> accion) : temporizador(new QTimer) {
        temporizador->setInterval(5);
        QObject::connect(temporizador.get(), &QTimer::timeout, [this, accion] {
            if (QWidget* modal = QApplication::activeModalWidget())
                if (accion(modal))
                    temporizador->stop();
        });
        temporizador->start();
    }

private:
    std::unique_ptr<QTimer> temporizador;
};

struct mensajeVisto {
    QString titulo, texto;
    bool visto = false;
};

inline mensajeVisto cerrarMensaje(QMessageBox* caja) {
    mensajeVisto m{caja->windowTitle(), caja->text(), true};
    QTest::mouseClick(caja->button(QMessageBox::Ok), Qt::LeftButton);
    return m;
}

// Para los mensajes que aparecen dentro de una llamada: la vigilancia dura lo que el objeto.
template <class T>
[[nodiscard]] std::unique_ptr<vigilante> cuandoAparezca(std::function<void(T*)> accion) {
    return std::make_unique<vigilante>([accion](QWidget* w) {
        T* t = qobject_cast<T*>(w);
        if (t)
            accion(t);
        return t != nullptr;
    });
}

// Pulsa el botón y devuelve el cuadro de mensaje que haya aparecido (cerrado con Aceptar).
inline mensajeVisto pulsarYLeerMensaje(QPushButton* boton) {
    mensajeVisto m;
    auto v = cuandoAparezca<QMessageBox>([&](QMessageBox* b) { m = cerrarMensaje(b); });
    QTest::mouseClick(boton, Qt::LeftButton);
    return m;
}

// Pulsa "Importar datos de archivo" y elige `ruta` escribiéndola en el diálogo de archivos
// (una ruta vacía cancela ese diálogo). Devuelve el mensaje que haya mostrado la carga.
inline mensajeVisto elegirArchivo(QWidget& dialogo, const QString& ruta) {
    mensajeVisto m;
    bool archivoElegido = false;
    vigilante v([&](QWidget* w) {
        if (auto* fd = qobject_cast<QFileDialog*>(w)) {
            if (!archivoElegido) {
                archivoElegido = true;
                if (ruta.isEmpty()) {
                    fd->reject();
                } else {
                    QLineEdit* nombre = fd->findChild<QLineEdit*>("fileNameEdit");
                    nombre->setText(ruta);
                    QTest::keyClick(nombre, Qt::Key_Return);
                }
            }
            return false;
        }
        if (auto* caja = qobject_cast<QMessageBox*>(w)) {
            m = cerrarMensaje(caja);
            return true;
        }
        return false;
    });
    QTest::mouseClick(dialogo.findChild<QPushButton*>("pushButton"), Qt::LeftButton);
    EXPECT_TRUE(archivoElegido);
    return m;
}

// Cinco filas de cabecera como las del ejemplo del manual.
inline QString cabeceraInfluente() {
    return "Influente de prueba\nEDAR\n-\n-\nTiempo;Caudal;Si;Ss;So;Sno;Snh;Snd;Salk;Xi;Xs;Xbh;"
           "Xba;Xp;Xnd\n";
}

// Archivo de texto temporal con el contenido dado, en UTF-8.
class archivoTemporal {
public:
    explicit archivoTemporal(const QString& contenido) : archivoTemporal(contenido.toUtf8()) {}
    explicit archivoTemporal(const QByteArray& bytes) {
        QFile f(ruta());
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QString ruta() const { return dir.filePath("influente.txt"); }

private:
    QTemporaryDir dir;
};
