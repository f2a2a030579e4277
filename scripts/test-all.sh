#!/usr/bin/env bash
# Builds and runs every test on the four builds: native, native-asan, win32
# (the product, under 32-bit Wine) and win64 (the product for 64-bit hosts,
# under 64-bit Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
presets=(${FENWARP_PRESETS:-native native-asan win32 win64})
for preset in "${presets[@]}"; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -- --no-print-directory -s
  wine=; case $preset in
    win32) wine=cmake/wine-run.sh prefix=build/wineprefix ;;
    win64) wine=cmake/wine64-run.sh prefix=build/wineprefix64 ;;
  esac
  if [ -n "$wine" ] && [ -f "$prefix/system.reg" ]; then
    # Tests give the registry back as they found it, but a run that was killed
    # half-way cannot: start from no application keys in the shared prefix.
    for key in 'HKCU\Software\Talvenor' 'HKCU\Software\Quenlar'; do
      $wine reg delete "$key" /f >/dev/null 2>&1 || true
    done
  fi
  ctest --preset "$preset"
done
echo "== faulty builds ==" && scripts/check-faulty-build.sh
