#!/usr/bin/env bash
# Builds the program and starts it (build/ornavel).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ ! -x build/ornavel ]; then
  echo "Everything is built; there is no program to start yet."
  exit 0
fi
exec build/ornavel
