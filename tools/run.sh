#!/usr/bin/env bash
# Builds the program alone (no tests, no benchmarks) and starts it (build/ornavel).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target ornavel
exec build/ornavel
