#!/usr/bin/env bash
# Runs a Windows program under Wine in a project-local prefix: 32-bit Wine in
# build/wineprefix, or with FENWARP_WINEARCH=win64 (wine64-run.sh) 64-bit Wine
# in build/wineprefix64. FENWARP_WINE_DISPLAY=1 picks the prefix kept for
# programs under a virtual display (its name ends in -display).
# One long-lived wineserver keeps start-up cheap; Wine's own stderr chatter goes
# to a temporary file so ctest's pipe closes when the program ends.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEARCH=${FENWARP_WINEARCH:-win32}
bits=; [ "$WINEARCH" = win64 ] && bits=64
export WINEPREFIX=${FENWARP_WINEPREFIX:-$here/build/wineprefix$bits${FENWARP_WINE_DISPLAY:+-display}}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  ( flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i >/dev/null 2>&1; wineserver -w
    fi ) 9>"$WINEPREFIX.lock"
fi
wineserver -p60 >/dev/null 2>&1 || true
err=$(mktemp)
wine "$@" 2>"$err" 9>&-
rc=$?
# Keep real program stderr, drop Wine's own "fixme"/"err" noise.
grep -vE '^(wine:|[0-9a-f]{4}:(fixme|err|warn):)' "$err" >&2 || true
rm -f "$err"
exit $rc
