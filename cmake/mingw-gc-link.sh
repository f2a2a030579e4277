#!/bin/sh
# Links the shipped module so that --gc-sections really drops the runtime code
# it never calls. The default PE linker script keeps every unwind-table entry
# (.eh_frame*), and each entry refers to its function, so with it nothing that
# has an entry is ever dropped: the whole of every runtime object linked in
# stays. This script keeps the per-function entries of the functions that
# survive instead. It links once without them, lists the functions kept from
# the link map, links again keeping their entries (which may keep more, such
# as a personality routine), and repeats until the list stops changing. The
# entries stay between the runtime's start and end markers of the table, so
# the unwinder finds them all.
#
#   mingw-gc-link.sh LINK-COMMAND...   (other commands run as they are)
set -eu
case " $* " in
  *" -shared "*) ;;
  *) exec "$@" ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The linker's own default script for this target, from the same driver.
"$@" -Wl,--verbose >"$work/verbose"
sed -n '/^==========/,/^==========/p' "$work/verbose" | sed '1d;$d' |
  sed "s|KEEP(\*(\.eh_frame\*))|KEEP(*(EXCLUDE_FILE(*crtend.o) .eh_frame)) INCLUDE $work/keep.x KEEP(*crtend.o(.eh_frame))|" \
  >"$work/script.x"
if ! grep -q "INCLUDE $work/keep.x" "$work/script.x"; then
  echo "mingw-gc-link.sh: the linker's default script has no .eh_frame rule to replace" >&2
  exit 1
fi

: >"$work/keep.x"
while :; do
  "$@" -Wl,--gc-sections -Wl,-T,"$work/script.x" -Wl,-Map,"$work/map"
  sed -n '/^Linker script and memory map/,$ s/^ \.text[^ $]*\$\([^ ]*\).*/  KEEP(*(.eh_frame$\1))/p' "$work/map" |
    sort -u >"$work/next.x"
  cmp -s "$work/next.x" "$work/keep.x" && break
  mv "$work/next.x" "$work/keep.x"
done
