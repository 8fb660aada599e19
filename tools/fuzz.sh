#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them side by side, each for
# SECONDS seconds (default 20). Fails when a build fails or any target finds
# a crash; the input that failed is kept under build-fuzz/artifacts.
#   bash tools/fuzz.sh [SECONDS]
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac

build=build-fuzz
targets=(fuzz_blockline fuzz_markup fuzz_message_frame fuzz_schedule_file fuzz_settings)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORNAVEL_FUZZ=ON -DORNAVEL_GUI=OFF -DORNAVEL_TESTS=OFF -DORNAVEL_BENCH=OFF >/dev/null || exit 1
cmake --build "$build" --target "${targets[@]}" || exit 1

root=$(pwd)/$build
mkdir -p "$root/artifacts"

# Seeds: a few stored lines, so the targets start from the real format.
seed() {  # target name bytes
  mkdir -p "$root/corpus/$1"
  [ -e "$root/corpus/$1/$2" ] || printf '%b' "$3" >"$root/corpus/$1/$2"
}
seed fuzz_blockline open 'Open,Centered,2 Pauses,^R^HELLO$#$^G^WORLD'
seed fuzz_blockline scroll 'Scroll,NotCentered,0 Pauses,Hi'
seed fuzz_markup colours '^G^AB^R^C^F^x|TIME|\n^Y^^F^Hi|DATE|'
seed fuzz_schedule_file slots '12 25 97 8 30 5\r\n99 0 0 99 0 0\r\n99 0 0 7 15 2\r\n-1 +3 65536 0 0 0\r\n'
seed fuzz_schedule_file bad '1 2 3 4 5 6\n7 8 x 9\n'
# Settings: section and key choice, their case, the value, NUL, the file.
seed fuzz_settings ip '\x08\x0010.0.0.5\0[Ports]\r\nCOM2=/dev/ttyUSB0\r\n\r\n[Comm]\r\n; the roof\r\nPort=2\r\nIP=1.2.3.4\r\n[Other]\nx=y'
seed fuzz_settings new '\x0d\xff/dev/pts/3\0[Comm]\nBaud=1200'
seed fuzz_message_frame list '\x05\x03Open,Centered,2 Pauses,^R^HI\r\nDoubleScroll,NotCentered,1 Pauses,AB$#$CD\r\nScroll,NotCentered,0 Pauses,^G^OK\r\n'

# Undefined behaviour counts as a crash, not as a warning.
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1

pids=()
for t in "${targets[@]}"; do
  "$root/fuzz/$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$root/artifacts/$t-" "$root/corpus/$t" >"$root/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$root/$t.log" | grep -Eo '[0-9]+$')
    echo "$t: no crash in ${seconds}s (${runs:-?} runs)"
  else
    echo "$t: FAILED (log: $build/$t.log)"
    tail -n 40 "$root/$t.log"
    status=1
  fi
done
exit $status
