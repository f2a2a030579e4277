#!/usr/bin/env bash
# The Wine runner says why Wine could not start a program: run in a prefix of
# the other bitness, the program fails and Wine's own "wine:" line reaches
# standard error. A run in a prefix copy of its own leaves nothing in TMPDIR
# (Wine keeps its server's folder there).
#   wine_run_test.sh WINE_RUN KIND      (KIND: the build's, win32 or win64)
set -u
wine_run=$1 kind=$2
work=$(mktemp -d)
trap 'TMPDIR=$work/tmp WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
other=win64; [ "$kind" = win64 ] && other=win32

# A prefix whose registry says it was made for the other bitness.
mkdir -p "$work/prefix" "$work/tmp"
printf 'WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=%s\n' "$other" >"$work/prefix/system.reg"
TMPDIR=$work/tmp FENWARP_WINEPREFIX=$work/prefix "$wine_run" cmd /c echo started >"$work/out" 2>"$work/err" &&
  fail "the program ran in a prefix of the other bitness: $(cat "$work/out")"
grep -q '^wine: ' "$work/err" || fail "no word on standard error why the program did not run: $(cat "$work/err")"

mkdir "$work/own-tmp"
out=$(TMPDIR=$work/own-tmp "$wine_run" --own-prefix cmd /c echo started | tr -d '\r')
[ "$out" = started ] || fail "the run in a prefix of its own said '$out'"
[ -z "$(ls -A "$work/own-tmp")" ] || fail "a run in a prefix of its own left $(ls -A "$work/own-tmp") in TMPDIR"
echo "Wine's reason reaches standard error; a run in a prefix of its own leaves nothing behind"
