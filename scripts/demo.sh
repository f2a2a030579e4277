#!/usr/bin/env bash
# Builds the product module and the command-line host, and runs the host's
# demo on the module under 32-bit Wine. Pass --win64 to run it on the 64-bit
# module under 64-bit Wine, or --native to run the Linux build instead; other
# arguments go to fenwarp-host (try --help).
#
# The EMF-to-SVG converter (emf2svg) exists only on Linux, so after the
# Windows demo the Linux build of fenwarp-host turns the EMF the embroidery
# application received into an SVG beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
preset=win32 wine=cmake/wine-run.sh
if [ "${1:-}" = "--native" ]; then preset=native; shift; fi
if [ "${1:-}" = "--win64" ]; then preset=win64 wine=cmake/wine64-run.sh; shift; fi
build() {
  cmake --preset "$1" >/dev/null
  # fenwarp-host depends on the module and the stand-in application.
  cmake --build --preset "$1" --target fenwarp-host -- --no-print-directory -s >/dev/null
}
build "$preset"
if [ "$preset" = native ]; then
  exec build/native/tools/fenwarp-host/fenwarp-host "$@"
fi
if [ $# -gt 0 ]; then
  exec $wine build/$preset/tools/fenwarp-host/fenwarp-host.exe "$@"
fi
workdir=$(mktemp -d "${TMPDIR:-/tmp}/fenwarp-demo.XXXXXX")
status=0
$wine build/$preset/tools/fenwarp-host/fenwarp-host.exe --workdir "$workdir" || status=$?
emf="$workdir/apps/Ryx 3/Images/ai_export.emf"
if [ -f "$emf" ]; then
  build native
  echo
  echo "The EMF as SVG"
  build/native/tools/fenwarp-host/fenwarp-host svg "$emf" | sed 's/^/  /'
fi
exit $status
