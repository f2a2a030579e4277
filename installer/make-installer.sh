#!/bin/sh
# Builds the installer from built modules, the same bytes for the same inputs:
# each module is staged with its time set to SOURCE_DATE_EPOCH (the installer
# stores file times), and makensis is given nothing else that varies.
#   make-installer.sh OUTFILE VERSION WIN32_MODULE
# SOURCE_DATE_EPOCH defaults to 0 when unset.
set -eu
out=$1 version=$2 win32_module=$3
here=$(cd "$(dirname "$0")" && pwd)
epoch=${SOURCE_DATE_EPOCH:-0}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/win32"
cp "$win32_module" "$stage/win32/Fenwarp.aip"
touch -d "@$epoch" "$stage/win32/Fenwarp.aip"
kb=$(( ($(wc -c <"$stage/win32/Fenwarp.aip") + 1023) / 1024 ))
mkdir -p "$(dirname "$out")"
makensis -V2 -INPUTCHARSET UTF8 \
  "-DVERSION=$version" "-DOUTFILE=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")" \
  "-DMODULE_WIN32=$stage/win32/Fenwarp.aip" "-DMODULE_WIN32_KB=$kb" \
  "$here/fenwarp.nsi"
