#!/usr/bin/env bash
# Builds and runs every test on the three builds: native, native-asan and win32
# (the product, under 32-bit Wine). Each test process sets up the registry it
# needs on its own (a registry file, or under Wine a prefix of its own), so
# nothing here touches a developer's registry or prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
presets=(${FENWARP_PRESETS:-native native-asan win32})
for preset in "${presets[@]}"; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -- --no-print-directory -s
  if [ "$preset" = win32 ]; then
    # Copies a killed test run could not remove; no test is running now.
    rm -rf build/wineprefix-clean.runs
  fi
  ctest --preset "$preset"
done
echo "== faulty builds ==" && scripts/check-faulty-build.sh
