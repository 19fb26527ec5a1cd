#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each over its seed corpus.
#   scripts/fuzz.sh           a smoke run: 3000 inputs or 15 seconds per target (used by the tests)
#   scripts/fuzz.sh SECONDS   every target for SECONDS, one after another; new inputs are kept in
#                             build-fuzz/corpus, crashes in build-fuzz/crashes
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-}
if ! command -v clang++ >/dev/null; then
  echo "clang++ is not installed: no fuzz targets built"
  exit 1
fi
mkdir -p build-fuzz
# The usual fuzzing flags (-O1, line tables), built as units of sixteen sources like the tests.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 -DTALVORIC_FUZZ=ON -DTALVORIC_TESTS=OFF > build-fuzz/configure.log 2>&1 || { cat build-fuzz/configure.log; exit 1; }
cmake --build build-fuzz --target fuzz_targets

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
passed=0
failed=0
mkdir -p build-fuzz/crashes
for seeds in tests/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  target=build-fuzz/fuzz/$name
  [ -x "$target" ] || { echo "$name: not built"; failed=$((failed + 1)); continue; }
  work=build-fuzz/corpus/$name
  mkdir -p "$work"
  if [ -n "$seconds" ]; then
    limits=(-max_total_time="$seconds")
  else
    limits=(-runs=3000 -max_total_time=15 -seed=1)
  fi
  log=build-fuzz/$name.log
  if "$target" "${limits[@]}" -max_len=65536 -timeout=10 -print_final_stats=1 -rss_limit_mb=2048 \
      -artifact_prefix=build-fuzz/crashes/"$name"- "$work" "$seeds" > "$log" 2>&1; then
    echo "$name: ok ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || tail -n 1 "$log"))"
    passed=$((passed + 1))
  else
    echo "$name: FAILED"
    tail -n 30 "$log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
