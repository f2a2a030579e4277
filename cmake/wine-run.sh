#!/usr/bin/env bash
# Runs a Windows program under 32-bit Wine in the project-local prefix.
# One long-lived wineserver keeps start-up cheap; Wine's own stderr chatter goes
# to a temporary file so ctest's pipe closes when the program ends.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${FENWARP_WINEPREFIX:-$here/build/wineprefix}
export WINEDEBUG=-all
export WINEARCH=win32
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
