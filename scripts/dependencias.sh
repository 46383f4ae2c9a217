#!/usr/bin/env bash
# Instala con apt-get los paquetes de Debian que falten para compilar, ejecutar y probar.
set -euo pipefail
paquetes=(cmake ninja-build g++ qtbase5-dev libqcustomplot-dev libeigen3-dev
          libgtest-dev libbenchmark-dev libjemalloc-dev xvfb xauth fonts-liberation2 imagemagick
          clang-format clang)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if [ "${#faltan[@]}" -gt 0 ]; then
  echo "Instalando: ${faltan[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "${faltan[@]}"
fi
