#!/bin/sh
# Builds the installer from built modules, the same bytes for the same inputs:
# each file is staged with its time set to SOURCE_DATE_EPOCH (the installer
# stores file times), and makensis is given nothing else that varies.
#   make-installer.sh OUTFILE VERSION win32=MODULE [more NAME=MODULE ...] [uninstaller=FILE]
#   make-installer.sh --uninstaller OUTFILE VERSION
# Each NAME=MODULE becomes MODULE_NAME (upper case) in fenwarp.nsi, which has
# a section for each build it knows. The uninstaller setup puts beside each
# module is built from uninstall.nsi first, unless uninstaller=FILE gives one
# (scripts/release.sh builds it with --uninstaller and signs it before it goes
# in). SOURCE_DATE_EPOCH defaults to 0.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
epoch=${SOURCE_DATE_EPOCH:-0}
absolute() { mkdir -p "$(dirname "$1")" && echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
build_uninstaller() { # build_uninstaller OUTFILE VERSION
  makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=$2" "-DOUTFILE=$(absolute "$1")" "$here/uninstall.nsi"
}
if [ "${1:-}" = --uninstaller ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --uninstaller OUTFILE VERSION" >&2; exit 2; }
  build_uninstaller "$2" "$3"
  exit 0
fi
[ $# -ge 3 ] || { echo "usage: $0 OUTFILE VERSION win32=MODULE [NAME=MODULE ...] [uninstaller=FILE]" >&2; exit 2; }
out=$1 version=$2
shift 2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# stage FILE NAME: a copy with the release's time, and its size in KB.
stage() {
  mkdir -p "$stage/$2"
  cp "$1" "$stage/$2/file"
  touch -d "@$epoch" "$stage/$2/file"
  kb=$(( ($(wc -c <"$stage/$2/file") + 1023) / 1024 ))
}
defines="" uninstaller=""
for pair in "$@"; do
  name=${pair%%=*} file=${pair#*=}
  if [ "$name" = uninstaller ]; then uninstaller=$file; continue; fi
  upper=$(printf %s "$name" | tr a-z A-Z)
  stage "$file" "$name"
  defines="$defines -DMODULE_$upper=$stage/$name/file -DMODULE_${upper}_KB=$kb"
done
if [ -z "$uninstaller" ]; then
  uninstaller=$stage/uninstaller.exe
  build_uninstaller "$uninstaller" "$version"
fi
stage "$uninstaller" uninstaller
defines="$defines -DUNINSTALLER_FILE=$stage/uninstaller/file -DUNINSTALLER_KB=$kb"
out=$(absolute "$out")
# Stage paths hold no blanks (mktemp), so the defines split on blanks safely.
# shellcheck disable=SC2086
makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=$version" "-DOUTFILE=$out" $defines "$here/fenwarp.nsi"
