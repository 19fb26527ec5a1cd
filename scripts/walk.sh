#!/usr/bin/env bash
# Runs the random walk of window messages through update for longer than the test run does:
#   bash scripts/walk.sh [STEPS] [SEEDS]      (defaults: 20000 steps, seeds 1-12)
# Builds the sanitized test build of scripts/test.sh first if it is not there.
set -euo pipefail
cd "$(dirname "$0")/.."
steps=${1:-20000}
seeds=${2:-1,2,3,4,5,6,7,8,9,10,11,12}
if [ ! -f build-test/build.ninja ]; then
  cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DTALVORIC_SANITIZE=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
fi
cmake --build build-test --target test_app
cd build-test/run
log=$(mktemp)
status=0
QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  TALVORIC_WALK_STEPS="$steps" TALVORIC_WALK_SEEDS="$seeds" TALVORIC_WALK_STATS=1 \
  ../tests/test_app --gtest_filter='ScreenStateWalk.*' >"$log" 2>&1 || status=$?
# The program's own trace lines are left out; what the walk covered and how it ended stay.
grep -E '^seed .*(state:|mode )|OK \]|FAILED|Failure|after|seed [0-9]+, step' "$log" || true
rm -f "$log"
exit "$status"
