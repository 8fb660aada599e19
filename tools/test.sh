#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, a sanitizer build
# (address and undefined) of the same tests, and each fuzz target briefly.
# Prints CTest's summaries and fails when any test fails.
set -uo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh || exit 1

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Tests keep their settings in a temporary folder of their own; never the user's.
export XDG_CONFIG_HOME="$(mktemp -d)"
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

status=0
passed=0
failed=0

run_ctest() {  # dir
  local log
  log=$(mktemp)
  ctest --test-dir "$1" --output-on-failure -j "$jobs" --timeout 600 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    local f t
    f=$(sed -E 's/.*passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    t=$(sed -E 's/.*passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + t - f))
    failed=$((failed + f))
  fi
  rm -f "$log"
  [ "$rc" -eq 0 ] || status=1
}

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build build -j "$jobs" || exit 1

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORNAVEL_SANITIZE=ON \
  -DORNAVEL_BENCH=OFF >/dev/null || exit 1
cmake --build build-asan -j "$jobs" || exit 1

echo "== fuzz targets"
bash tools/fuzz.sh 20 || status=1

echo "== tests"
run_ctest build
echo "== tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest build-asan

echo "tests: $passed passed, $failed failed"
exit $status
