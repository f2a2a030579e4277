#!/bin/sh
# Memcheck over the demo of the command-line host and over the fault sweep of
# start-up and of a send (every run's child process included) on the native
# build: fails on any memory error or definite leak.
set -eu
cd "$(dirname "$0")/.."
test -x build/native/tests/reliability/fenwarp_reliability_tests || {
  echo "build the native preset first" >&2
  exit 2
}
memcheck() {
  valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite --trace-children=no "$@"
}
work=$(mktemp -d "${TMPDIR:-/tmp}/fenwarp-valgrind.XXXXXX")
echo "== the demo under Memcheck"
memcheck build/native/tools/fenwarp-host/fenwarp-host --workdir "$work" >"$work.log" || {
  cat "$work.log"
  exit 1
}
tail -n 3 "$work.log"
rm -rf "$work" "$work.log"
echo "== the sweeps under Memcheck"
memcheck build/native/tests/reliability/fenwarp_reliability_tests \
  --gtest_filter="${1:-Scenarios/FaultSweep.*startup_with_settings*:Scenarios/FaultSweep.*send_document*}"
