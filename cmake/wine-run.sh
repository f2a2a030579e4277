#!/usr/bin/env bash
# Runs a Windows program under 32-bit Wine, or with FENWARP_WINEARCH=win64
# (cmake/wine64-run.sh, the 64-bit build's runner) under 64-bit Wine, in
# prefixes of the 64-bit build's own: every build/wineprefix... below is then
# build/wineprefix64...
#
#   cmake/wine-run.sh PROGRAM [ARGS...]
#       in the prefix $FENWARP_WINEPREFIX (default build/wineprefix), made on
#       first use; one long-lived wineserver keeps start-up cheap.
#   cmake/wine-run.sh --own-prefix PROGRAM [ARGS...]
#       in a copy of its own of a clean prepared prefix (build/wineprefix-clean,
#       made once), with a wineserver of its own, removed afterwards. Tests run
#       this way: each test process has a registry nobody else writes, so tests
#       run side by side and a developer's prefix is never read or changed.
#   cmake/wine-run.sh --in-own-prefix COMMAND [ARGS...]
#       runs a Linux COMMAND (a test script that calls this wrapper itself)
#       with FENWARP_WINEPREFIX naming such a copy, removed afterwards.
#   cmake/wine-run.sh --copy-clean-prefix EMPTY_FOLDER
#       makes EMPTY_FOLDER such a copy, to keep.
#
# Wine's own stderr chatter goes to a temporary file so ctest's pipe closes
# when the program ends; Wine's own "wine:" lines stay (they say why a
# program could not run at all), all but the two about updating a prefix.
#
# Wine keeps its server's folder (wine-XXXXXX/) in TMPDIR: runs in a prefix
# copy keep it inside the copy, so it goes with it, as do the temporary files
# of a COMMAND run with --in-own-prefix.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=${FENWARP_WINEARCH:-win32}
bits=; [ "$WINEARCH" = win64 ] && bits=64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Makes the prefix $1 once; concurrent callers wait for the first.
prepare() {
  [ -f "$1/system.reg" ] && return 0
  mkdir -p "$1"
  ( flock 9
    if [ ! -f "$1/system.reg" ]; then
      mkdir -p "$1/tmp"
      TMPDIR=$1/tmp WINEPREFIX=$1 wineboot -i >/dev/null 2>&1; TMPDIR=$1/tmp WINEPREFIX=$1 wineserver -w
      rm -rf "$1/tmp"
    fi ) 9>"$1.lock"
}

clean=${FENWARP_WINE_CLEAN_PREFIX:-$here/build/wineprefix$bits-clean}
# Fills the empty folder $1 with a copy of the clean prefix. The registry, the
# users' folders and the .ini files are the copy's own; the programs and
# libraries (nearly all of the 600 MB) are shared as hard links where the file
# system allows, since nothing writes them.
copy_clean() {
  prepare "$clean"
  cp -a "$clean/.update-timestamp" "$clean"/*.reg "$clean/dosdevices" "$1/" || return 1
  if cp -al "$clean/drive_c" "$1/drive_c" 2>/dev/null; then
    rm -rf "$1/drive_c/users" "$1/drive_c/ProgramData"
    cp -a "$clean/drive_c/users" "$clean/drive_c/ProgramData" "$1/drive_c/" || return 1
    for ini in "$clean"/drive_c/windows/*.ini; do
      cp --remove-destination "$ini" "$1/drive_c/windows/" || return 1
    done
  else
    rm -rf "$1/drive_c"
    cp -a --reflink=auto "$clean/drive_c" "$1/drive_c"
  fi
}

own=0
case "${1:-}" in
  --own-prefix) own=1; shift ;;
  --in-own-prefix) own=2; shift ;;
  --copy-clean-prefix)
    [ $# -eq 2 ] && mkdir -p "$2" && copy_clean "$2"
    exit ;;
esac
if [ $# -eq 0 ]; then
  echo "usage: cmake/wine-run.sh [--own-prefix | --in-own-prefix] PROGRAM [ARGS...]" >&2
  echo "       cmake/wine-run.sh --copy-clean-prefix EMPTY_FOLDER" >&2
  exit 2
fi

copy=
if [ $own != 0 ]; then
  mkdir -p "$clean.runs"
  copy=$(mktemp -d "$clean.runs/XXXXXX") || exit 2
  copy_clean "$copy" || { rm -rf "$copy"; exit 2; }
  export WINEPREFIX=$copy
  mkdir -p "$copy/tmp" && export TMPDIR=$copy/tmp
else
  export WINEPREFIX=${FENWARP_WINEPREFIX:-$here/build/wineprefix$bits}
  prepare "$WINEPREFIX"
  wineserver -p60 >/dev/null 2>&1 || true
fi

err=$(mktemp)
finish() {
  # Keep real program stderr, drop Wine's own "fixme"/"err" noise.
  grep -vE '^([0-9a-f]{4}:(fixme|err|warn):|wine: (created the configuration directory|configuration in .* has been updated))' "$err" >&2 || true
  rm -f "$err"
  if [ -n "$copy" ]; then
    # The server must be gone before its prefix is: a new prefix could take
    # the folder's inode, and with it the old server's socket.
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    rm -rf "$copy"
  fi
}
trap 'finish; exit 130' INT TERM
if [ $own = 2 ]; then
  FENWARP_WINEPREFIX=$copy "$@" 2>"$err" 9>&-
  rc=$?
else
  # Under load Wine now and then cannot start the program at all and says
  # "ShellExecuteEx failed: Internal error"; nothing of it ran, so it is
  # started again, twice at most.
  for attempt in 1 2 3; do
    wine "$@" 2>"$err" 9>&-
    rc=$?
    grep -q '^ShellExecuteEx failed: Internal error' "$err" || break
  done
fi
trap - INT TERM
finish
exit $rc
