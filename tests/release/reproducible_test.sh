#!/usr/bin/env bash
# Two releases of one commit, made from two clean clones in folders of
# different names and depths, are the same bytes; and the module they ship is
# the module this build made and the tests ran (when the tree is the commit).
#   reproducible_test.sh TESTED_MODULE KIND      (KIND: win32 or win64)
set -euo pipefail
tested=$(realpath "$1") kind=$2
source "$(dirname "$0")/clone_head.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone_head "$work/a"
clone_head "$work/somewhere/much/deeper/b"
jobs=${FENWARP_RELEASE_JOBS:-2}
"$work/a/scripts/release.sh" --jobs "$jobs" --out "$work/dist-a" >"$work/a.log" 2>&1 || { cat "$work/a.log"; exit 1; }
"$work/somewhere/much/deeper/b/scripts/release.sh" --jobs "$jobs" --out "$work/dist-b" >"$work/b.log" 2>&1 ||
  { cat "$work/b.log"; exit 1; }
failures=0
(cd "$work/dist-a" && sha256sum -c --quiet SHA256SUMS) || { echo "FAIL: SHA256SUMS of the release do not verify"; failures=1; }
if ! diff -r "$work/dist-a" "$work/dist-b"; then
  echo "FAIL: two releases of $commit differ"; failures=1
fi
for f in win32/Fenwarp.aip win64/Fenwarp.aip "Fenwarp-*-setup.exe" "Fenwarp-*-win32.zip" "Fenwarp-*-win64.zip"; do
  # shellcheck disable=SC2086
  ls "$work/dist-a/"$f >/dev/null 2>&1 || { echo "FAIL: the release has no $f"; failures=1; }
done
if tree_is_head; then
  cmp "$work/dist-a/$kind/Fenwarp.aip" "$tested" || { echo "FAIL: the release ships another module than the tested one"; failures=1; }
else
  echo "note: the tree has uncommitted changes; the tested module was not compared with the release"
fi
[ "$failures" -eq 0 ] || exit 1
cat "$work/dist-a/SHA256SUMS"
echo "two releases of $commit: the same bytes"
