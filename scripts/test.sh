#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and UBSan, and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# A unity build (sixteen sources to a unit) parses the headers a sixteenth as often. -O1 with line
# tables is what the sanitizers are meant for: traces keep file and line, the compile takes half of -O2 -g.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DTALVORIC_SANITIZE=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
cmake --build build-test
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=$(nproc)
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 600
# The fuzz targets' smoke run (clang, libFuzzer): every reader of outside input over its seeds.
bash scripts/fuzz.sh
