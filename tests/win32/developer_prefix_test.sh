#!/usr/bin/env bash
# A developer's own Wine prefix with an embroidery application registered:
# a test that needs nothing installed fails when run in that prefix, passes
# when run the way ctest runs it (a prefix of its own), and the developer's
# key is still there afterwards.
#
#   developer_prefix_test.sh WINE_RUN E2E_TESTS_EXE FENWARP_HOST_EXE WORK_FOLDER
set -u
wine_run=$1 tests=$2 fenwarp_host=$3 work=$4
filter=--gtest_filter=StartupTest.FirstStartupCreatesTheDefaultFileAndTargetsTheLowestInstalled
folder='C:\Dev\Embroidery'
fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
dev=$work/developer-prefix
# Wine's server folder for that prefix goes with the work folder.
mkdir -p "$work/tmp" && export TMPDIR=$work/tmp
# The prefix's own server goes before the prefix does.
trap 'WINEPREFIX=$dev wineserver -k >/dev/null 2>&1; WINEPREFIX=$dev wineserver -w >/dev/null 2>&1; rm -rf "$work"' EXIT
"$wine_run" --copy-clean-prefix "$dev" || fail "cannot make the developer's prefix"
export FENWARP_WINEPREFIX=$dev
# The catalogue's first application: the test installs others, so it fails
# when it sees this one.
"$wine_run" "$fenwarp_host" apps >"$work/apps.txt" || fail "cannot list the applications"
key=$(head -n 1 "$work/apps.txt" | tr -d '\r' | cut -f 3)
[ -n "$key" ] || fail "no application listed"
key="HKCU\\$key"
"$wine_run" reg add "$key" /v AppPath /d "$folder" /f >/dev/null || fail "cannot register the application"

"$wine_run" "$tests" "$filter" >"$work/shared.txt" 2>&1 &&
  fail "the test passed in the developer's prefix; it cannot tell whether it sees the key"
"$wine_run" --own-prefix "$tests" "$filter" >"$work/own.txt" 2>&1 ||
  { cat "$work/own.txt"; fail "the test saw the developer's key"; }
"$wine_run" reg query "$key" /v AppPath 2>/dev/null | grep -qF "$folder" ||
  fail "the developer's key is gone"
echo "the developer's prefix kept its key; the test ran in a prefix of its own"
