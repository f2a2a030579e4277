#!/usr/bin/env bash
# Builds and runs every test on the three builds: native, native-asan and win32
# (the product, under 32-bit Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
presets=(${FENWARP_PRESETS:-native native-asan win32})
for preset in "${presets[@]}"; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -- --no-print-directory -s
  ctest --preset "$preset"
done
