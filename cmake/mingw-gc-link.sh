#!/bin/sh
# Links the shipped 32-bit module so that --gc-sections drops the runtime code
# it never calls, and proves that every function kept can still be unwound
# through.
#
# The linker's own PE script keeps every unwind-table entry (.eh_frame*), and
# each entry refers to its function: with it --gc-sections drops nothing that
# has an entry, so every function of every runtime object linked in stays
# (both string implementations of the C++ runtime whole, for a handful of
# members used). An inline function, template or explicit instantiation has
# its entry in a section of its own, .eh_frame$NAME beside its code's
# .text$NAME; an object's other functions share its plain .eh_frame. This
# link keeps the plain tables as before, and each .eh_frame$NAME only when
# .text$NAME (or .text.unlikely$NAME) survives: it links keeping none, lists
# the functions kept from the link map, links again keeping their entries
# (which may keep more, such as the personality routine an entry names), and
# repeats until the list stops changing: two or three links. The entries stay
# between crtbegin.o's start marker of the table and crtend.o's end marker,
# the part the unwinder reads.
#
# The proof: the same command linked with the linker's own script (the full
# link), and unwind_table_check.py, which reads both tables as the unwinder
# does and fails the link unless every function kept has exactly the entries
# it has in the full link.
#
#   mingw-gc-link.sh WORK-DIR LINK-COMMAND...
#
# Commands other than the module's link (archiving its objects) run as they
# are. WORK-DIR keeps the last link's script, list and map, and the full link
# with its map.
set -eu
work=$1
shift
case " $* " in
  *" -shared "*) ;;
  *) exec "$@" ;;
esac
output=
previous=
for arg in "$@"; do
  [ "$previous" = "-o" ] && output=$arg
  previous=$arg
done
[ -n "$output" ] || { echo "mingw-gc-link.sh: the link command names no output (-o)" >&2; exit 1; }
mkdir -p "$work"
rm -f "$work"/*

# The full link, with the linker's own script (which it prints): the table to
# match.
"$@" -Wl,-Map,"$work/full.map" -Wl,--verbose >"$work/verbose"
mv "$output" "$work/full.aip"

# That script, with its one rule for the unwind table split in three.
sed -n '/^==========/,/^==========/p' "$work/verbose" | sed '1d;$d' |
  sed "s|KEEP(\*(\.eh_frame\*))|KEEP(*(EXCLUDE_FILE(*crtend.o) .eh_frame)) INCLUDE $work/keep.x KEEP(*crtend.o(.eh_frame))|" \
  >"$work/script.x"
rm -f "$work/verbose"
if ! grep -q "INCLUDE $work/keep.x" "$work/script.x"; then
  echo "mingw-gc-link.sh: the linker's script has no rule for the unwind table to replace" >&2
  exit 1
fi

: >"$work/keep.x"
while :; do
  "$@" -Wl,-T,"$work/script.x" -Wl,-Map,"$work/map"
  sed -n '/^Linker script and memory map/,$ s/^ \.text[^ $]*\$\([^ ]*\).*/  KEEP(*(.eh_frame$\1))/p' "$work/map" |
    sort -u >"$work/next.x"
  if cmp -s "$work/next.x" "$work/keep.x"; then
    rm -f "$work/next.x"
    break
  fi
  mv "$work/next.x" "$work/keep.x"
done

if ! python3 "$(dirname "$0")/unwind_table_check.py" "$output" "$work/map" "$work/full.aip" "$work/full.map" \
  >"$work/check.txt"; then
  rm -f "$output"
  exit 1
fi
