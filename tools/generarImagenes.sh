#!/bin/sh
# Compila el generador de imágenes y vuelve a escribir las imágenes del programa en resources/
# y el icono logo.ico en la raíz del repositorio. Necesita g++, pkg-config y Qt 5 (QtGui).
# Uso: tools/generarImagenes.sh [directorio de compilación]
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
destino=${1:-${TMPDIR:-/tmp}/generarImagenes}
mkdir -p "$destino"
# shellcheck disable=SC2046
g++ -std=c++17 -O2 -Wall -Wextra -fPIC -o "$destino/generarImagenes" \
    "$raiz/tools/generarImagenes.cpp" $(pkg-config --cflags --libs Qt5Gui)
QT_QPA_PLATFORM=offscreen "$destino/generarImagenes" "$raiz"
