#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests, the benchmarks and the
# fuzz targets need. Runs apt-get only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev lld
  libluajit2-5.1-dev libphysfs-dev libboost-dev libcpp-httplib-dev libssl-dev
  nlohmann-json3-dev libprotobuf-dev protobuf-compiler libabsl-dev
  zlib1g-dev liblzma-dev libarchive-dev libpng-dev libgif-dev libstb-dev
  libfreetype-dev libsdl2-dev libopenal-dev libvorbis-dev libogg-dev
  libspdlog-dev libfmt-dev libinih-dev libutfcpp-dev libqrcodegencpp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xfonts-base x11-utils x11-apps libgl1-mesa-dri xz-utils xdotool openbox fonts-dejavu-core
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
