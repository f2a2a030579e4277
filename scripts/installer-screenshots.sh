#!/usr/bin/env bash
# Screenshots of every page of the installer and the uninstaller, for
# docs/release.md: the win64 build's installer of both modules run under
# 64-bit Wine and Xvfb with both kinds checked (/HOST=both), each page saved
# and its default button pressed (tools/installer-pages), then the installed
# uninstaller of the 64-bit module the same way. In a prefix of its own,
# removed afterwards. Needs the win64 build.
#   scripts/installer-screenshots.sh [OUTDIR]   (default docs/installer)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$repo/docs/installer}" && cd "${1:-$repo/docs/installer}" && pwd)
build=$repo/build/win64
cmake --build "$build" --target pair_installer installer-pages >/dev/null
setup=$(ls "$build"/tests/release/Fenwarp-*-pair-setup.exe)
pages=$build/tools/installer-pages/installer-pages.exe
prefix=$(mktemp -d)
shots=$(mktemp -d)
trap 'rm -rf "$prefix" "$shots"' EXIT
"$repo/cmake/wine64-run.sh" --copy-clean-prefix "$prefix"
export FENWARP_WINEPREFIX=$prefix
winpath() { printf 'Z:%s' "$(printf %s "$1" | tr / '\\')"; }
run_pages() { # run_pages OUTDIR PROGRAM [ARGS...]: Xvfb starts now and then refuses at once; try again
  local dir=$1
  shift
  for _ in 1 2 3; do
    rm -rf "$dir" && mkdir -p "$dir"
    if xvfb-run -a -s "-screen 0 1024x768x24" "$repo/cmake/wine64-run.sh" "$pages" "$@" >/dev/null; then return 0; fi
    sleep 3
  done
  echo "installer-screenshots: $1 would not run" >&2
  return 1
}
run_pages "$shots/setup" "$(winpath "$setup")" "$(winpath "$shots/setup")" /HOST=both
run_pages "$shots/uninstall" 'C:\Program Files\Adobe\Adobe Illustrator\Plug-ins\Uninstall Fenwarp.exe' \
  "$(winpath "$shots/uninstall")"
rm -f "$out"/setup-*.png "$out"/uninstall-*.png
for f in "$shots"/setup/*.png; do cp "$f" "$out/setup-$(basename "$f")"; done
for f in "$shots"/uninstall/*.png; do cp "$f" "$out/uninstall-$(basename "$f")"; done
ls "$out"
