#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config g++
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libqt6svg6
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libcurl4-openssl-dev nlohmann-json3-dev libsqlitecpp-dev libsqlite3-dev libzstd-dev
  libqpdf-dev libhowardhinnant-date-dev libfmt-dev libsodium-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libxcb1-dev libxcb-damage0-dev libfontconfig-dev
  stockfish gnuchess-book pgn-extract qpdf poppler-utils sqlite3 zstd python3
  clang libclang-rt-14-dev
  xvfb xauth fonts-noto-cjk fonts-noto-color-emoji fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
