#!/usr/bin/env bash
# Instala lo que falte, comprueba el formato, compila (un aviso del compilador en el código del
# proyecto es un error) y ejecuta todas las pruebas; compila todo también con clang y ejecuta sus
# pruebas; repite las del motor sin jemalloc, con el asignador de glibc, y compiladas sin las
# funciones propias de x86; después repite todas las pruebas compiladas con AddressSanitizer,
# LeakSanitizer y UndefinedBehaviorSanitizer.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh"
nucleos="$(nproc)"

# Formato: falla si clang-format cambiaría algún archivo.
(cd "$raiz" && find src tests bench tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror)

cmake -S "$raiz" -B "$raiz/compilacion" -G Ninja -DCMAKE_BUILD_TYPE=Release -DEDAR_WERROR=ON
cmake --build "$raiz/compilacion" -j "$nucleos"
(cd "$raiz/compilacion" && ctest --output-on-failure -j "$nucleos")

# Todo también con clang: el motor, las ventanas, las pruebas y los bancos.
cmake -S "$raiz" -B "$raiz/compilacion-clang" -G Ninja -DCMAKE_BUILD_TYPE=Release -DEDAR_WERROR=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DEDAR_VENTANAS=ON -DEDAR_BENCH=ON
cmake --build "$raiz/compilacion-clang" -j "$nucleos"
(cd "$raiz/compilacion-clang" && ctest --output-on-failure -j "$nucleos")

# El motor y sus pruebas sin jemalloc: lo que estima la memoria de una ejecución depende del
# asignador del proceso, y con glibc tiene que acertar igual.
cmake -S "$raiz" -B "$raiz/compilacion-sinJemalloc" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DEDAR_WERROR=ON -DJEMALLOC_BIBLIOTECA=OFF -DEDAR_VENTANAS=OFF -DEDAR_BENCH=OFF
cmake --build "$raiz/compilacion-sinJemalloc" -j "$nucleos"
(cd "$raiz/compilacion-sinJemalloc" && ctest --output-on-failure -j "$nucleos")

# El motor y sus pruebas por el camino de los procesadores sin registros de x86: la comprobación
# de cada paso elemento a elemento.
cmake -S "$raiz" -B "$raiz/compilacion-sinX86" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DEDAR_WERROR=ON -DEDAR_SIN_X86=ON -DEDAR_VENTANAS=OFF -DEDAR_BENCH=OFF
cmake --build "$raiz/compilacion-sinX86" -j "$nucleos"
(cd "$raiz/compilacion-sinX86" && ctest --output-on-failure -j "$nucleos")

cmake -S "$raiz" -B "$raiz/compilacion-sanitizers" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DEDAR_SANITIZE=ON -DEDAR_BENCH=OFF -DEDAR_WERROR=ON
cmake --build "$raiz/compilacion-sanitizers" -j "$nucleos"
# Se buscan fugas. Las pruebas de ventanas se ejecutan con la pila completa en cada reserva
# (más lento), para que la supresión de lo que Qt reserva al arrancar sea exacta: nunca calla
# una fuga del proyecto.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$raiz/scripts/fugasSistema.supp:print_suppressions=0"
(cd "$raiz/compilacion-sanitizers" &&
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" ctest --output-on-failure -j "$nucleos" -R '^motor_' &&
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0" \
    ctest --output-on-failure -j "$nucleos" -E '^motor_')
