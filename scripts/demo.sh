#!/usr/bin/env bash
# Builds the product module and the command-line host, and runs the host's
# demo on the module under 32-bit Wine. Pass --native to run the Linux build
# instead; other arguments go to fenwarp-host (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
preset=win32
if [ "${1:-}" = "--native" ]; then preset=native; shift; fi
cmake --preset "$preset" >/dev/null
# fenwarp-host depends on the module and the stand-in application.
cmake --build --preset "$preset" --target fenwarp-host -- --no-print-directory -s >/dev/null
if [ "$preset" = win32 ]; then
  exec cmake/wine-run.sh build/win32/tools/fenwarp-host/fenwarp-host.exe "$@"
else
  exec build/native/tools/fenwarp-host/fenwarp-host "$@"
fi
