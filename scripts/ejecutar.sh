#!/usr/bin/env bash
# Instala lo que falte, compila y abre el simulador.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh"
cmake -S "$raiz" -B "$raiz/compilacion" -G Ninja -DCMAKE_BUILD_TYPE=Release -DEDAR_BENCH=OFF
cmake --build "$raiz/compilacion" --target simuladorASM1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No hay pantalla gráfica (DISPLAY vacía): el simulador necesita una."
  echo "Para abrirlo en una pantalla virtual y guardar una captura:"
  echo "  xvfb-run -a -s '-screen 0 1600x1000x24' sh -c 'cd \"$raiz\" && { ./compilacion/simuladorASM1 & p=\$!; sleep 5; import -window root captura.png; kill \$p; }'"
  echo "La captura queda en $raiz/captura.png (import es de ImageMagick, que instala este script)."
  exit 1
fi
# El icono de la ventana se lee de logo.ico en el directorio de trabajo.
cd "$raiz"
exec "$raiz/compilacion/simuladorASM1"
