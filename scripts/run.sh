#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it from its run folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVORIC_TESTS=OFF -DCMAKE_UNITY_BUILD=ON
cmake --build build
cd build/run
exec ./talvoric
