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
  if [ "$preset" = win32 ] && [ -f build/wineprefix/system.reg ]; then
    # Tests give the registry back as they found it, but a run that was killed
    # half-way cannot: start from no application keys in the shared prefix.
    for key in 'HKCU\Software\Talvenor' 'HKCU\Software\Quenlar'; do
      cmake/wine-run.sh reg delete "$key" /f >/dev/null 2>&1 || true
    done
  fi
  ctest --preset "$preset"
done
echo "== faulty builds ==" && scripts/check-faulty-build.sh
