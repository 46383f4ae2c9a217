#!/usr/bin/env bash
# Instala lo que falte, compila y ejecuta todas las pruebas; después las repite compiladas con
# AddressSanitizer y UndefinedBehaviorSanitizer.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh"
nucleos="$(nproc)"

cmake -S "$raiz" -B "$raiz/compilacion" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$raiz/compilacion" -j "$nucleos"
(cd "$raiz/compilacion" && ctest --output-on-failure -j "$nucleos")

cmake -S "$raiz" -B "$raiz/compilacion-sanitizers" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DEDAR_SANITIZE=ON -DEDAR_BENCH=OFF
cmake --build "$raiz/compilacion-sanitizers" -j "$nucleos"
# Qt reserva memoria que vive hasta el final del proceso: no se buscan fugas, sí accesos
# indebidos y comportamiento indefinido.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$raiz/compilacion-sanitizers" && ctest --output-on-failure -j "$nucleos")
