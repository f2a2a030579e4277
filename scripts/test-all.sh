#!/usr/bin/env bash
# Builds and runs every test on the four builds: native, native-asan, win32
# (the product, under 32-bit Wine) and win64 (the product for 64-bit hosts,
# under 64-bit Wine). Each test process sets up the registry it
# needs on its own (a registry file, or under Wine a prefix of its own), so
# nothing here touches a developer's registry or prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
presets=(${FENWARP_PRESETS:-native native-asan win32 win64})
for preset in "${presets[@]}"; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -- --no-print-directory -s
  if [ "$preset" = win32 ] || [ "$preset" = win64 ]; then
    # Copies a killed test run could not remove; no test is running now.
    bits=; [ "$preset" = win64 ] && bits=64
    rm -rf "build/wineprefix$bits-clean.runs"
  fi
  ctest --preset "$preset"
done
