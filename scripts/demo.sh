#!/usr/bin/env bash
# Builds the product module and runs the command-line host's demo on it.
# Pass --native to run the Linux build instead; other arguments go to the host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
preset=win32
if [ "${1:-}" = "--native" ]; then preset=native; shift; fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -- --no-print-directory -s
if [ "$preset" = win32 ]; then
  exec cmake/wine-run.sh build/win32/tools/fenwarp-host/fenwarp-host.exe "$@"
else
  exec build/native/tools/fenwarp-host/fenwarp-host "$@"
fi
