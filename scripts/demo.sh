#!/usr/bin/env bash
# Builds the product module and the command-line host, and runs the host's
# demo on the module under 32-bit Wine. Pass --win64 to run it on the 64-bit
# module under 64-bit Wine, --native to run the Linux build instead, --keep to
# keep the demo's folder; other arguments go to fenwarp-host (try --help).
#
# The EMF-to-SVG converter (emf2svg) exists only on Linux, so after the
# Windows demo the Linux build of fenwarp-host turns the EMF the embroidery
# application received into an SVG beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Build with every core this process may use, unless told otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
preset=win32 wine=cmake/wine-run.sh keep=0
args=()
for a in "$@"; do
  case "$a" in
    --native) preset=native ;;
    --win64) preset=win64 wine=cmake/wine64-run.sh ;;
    --keep) keep=1; args+=("$a") ;;
    *) args+=("$a") ;;
  esac
done
say() { echo "demo: $*" >&2; }
build() {
  say "building the $1 build (the first time takes a minute or two) ..."
  cmake --preset "$1" >/dev/null
  # fenwarp-host depends on the module and the stand-in application.
  cmake --build --preset "$1" --target fenwarp-host -- --no-print-directory -s >/dev/null
}
build "$preset"
if [ "$preset" = native ]; then
  say "running it"
  exec build/native/tools/fenwarp-host/fenwarp-host "${args[@]}"
fi
if [ ${#args[@]} -gt $keep ]; then
  exec $wine build/$preset/tools/fenwarp-host/fenwarp-host.exe "${args[@]}"
fi
workdir=$(mktemp -d "${TMPDIR:-/tmp}/fenwarp-demo.XXXXXX")
if [ $keep = 0 ]; then trap 'rm -rf "$workdir"' EXIT; fi
say "running it under Wine (the first run makes the Wine prefix, about half a minute)"
status=0
$wine build/$preset/tools/fenwarp-host/fenwarp-host.exe --workdir "$workdir" || status=$?
# The demo installs one application, in a folder of its own under apps/.
emf=$(find "$workdir/apps" -path '*/Images/ai_export.emf' -print -quit 2>/dev/null || true)
if [ -n "$emf" ]; then
  build native
  echo
  echo "The EMF as SVG (by the Linux build's converter)"
  svg=$(build/native/tools/fenwarp-host/fenwarp-host svg "$emf")
  if [ $keep = 1 ]; then
    echo "  $svg"
  else
    echo "  written beside the EMF, and removed with the demo's folder (--keep keeps it)"
  fi
fi
if [ $keep = 1 ]; then echo "(the demo's folder $workdir is kept)"; else echo "(the demo's folder $workdir is removed now; --keep keeps it)"; fi
exit $status
