#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Salvora need, and nothing when they are all
# there already (one dpkg query, no network).
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev zlib1g-dev libdeflate-dev
  # run
  fonts-liberation
  # test and benchmark
  googletest libgtest-dev libbenchmark-dev clang-format python3
  xvfb xauth trayer xdotool x11-utils unzip p7zip-full zip hyperfine time bc libfaketime x11-xkb-utils
  # printing: the CUPS client library, and for the tests a real CUPS server, the PDF queue backend and the
  # PDF readers
  cups printer-driver-cups-pdf poppler-utils libcups2-dev
  # install and package: the desktop entries' validator, the manual page reader, and what cpack -G DEB runs
  # (dpkg-shlibdeps, file)
  desktop-file-utils man-db dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Instalando pacotes: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
