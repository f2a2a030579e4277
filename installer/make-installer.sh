#!/bin/sh
# Builds the installer from built modules, the same bytes for the same inputs:
# each module is staged with its time set to SOURCE_DATE_EPOCH (the installer
# stores file times), and makensis is given nothing else that varies.
#   make-installer.sh OUTFILE VERSION win32=MODULE [more NAME=MODULE ...]
# Each NAME=MODULE becomes MODULE_NAME (upper case) in fenwarp.nsi, which has
# a section for each build it knows. SOURCE_DATE_EPOCH defaults to 0.
set -eu
[ $# -ge 3 ] || { echo "usage: $0 OUTFILE VERSION win32=MODULE [NAME=MODULE ...]" >&2; exit 2; }
out=$1 version=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
epoch=${SOURCE_DATE_EPOCH:-0}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
set -- "$@"
defines=""
for pair in "$@"; do
  name=${pair%%=*} module=${pair#*=}
  upper=$(printf %s "$name" | tr a-z A-Z)
  mkdir -p "$stage/$name"
  cp "$module" "$stage/$name/Fenwarp.aip"
  touch -d "@$epoch" "$stage/$name/Fenwarp.aip"
  kb=$(( ($(wc -c <"$stage/$name/Fenwarp.aip") + 1023) / 1024 ))
  defines="$defines -DMODULE_$upper=$stage/$name/Fenwarp.aip -DMODULE_${upper}_KB=$kb"
done
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
# Stage paths hold no blanks (mktemp), so the defines split on blanks safely.
# shellcheck disable=SC2086
makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=$version" "-DOUTFILE=$out" $defines "$here/fenwarp.nsi"
