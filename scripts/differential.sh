#!/usr/bin/env bash
# scripts/differential.sh [SEED] [COUNT]
# The differential run of the platform layer for longer than the test suite
# does: COUNT generated profile files (default 20000), a quarter as many
# registry values and half as many command lines, from SEED (default the
# current time, printed so a difference can be replayed), through the Linux
# substitute and through the real Windows calls under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
seed=${1:-$(date +%s)}
count=${2:-20000}
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target fenwarp_platform_probe fenwarp_platform_probe_native -- --no-print-directory -s
dir=build/win32/tests/differential
exec tests/differential/differential.sh "$dir/fenwarp_platform_probe_native" "$dir/fenwarp_platform_probe.exe" \
  "$PWD/$dir/inputs-$seed" "$seed" "$count"
