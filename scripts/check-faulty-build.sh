#!/bin/sh
# Tests of the tests: builds the module with a deliberately broken release
# (skipped, then done twice) in build/faulty-*, runs the fault sweep against
# it, and succeeds only when the sweep reports both faults.
set -eu
cd "$(dirname "$0")/.."
status=0
for fault in skip-release double-release; do
  dir=build/faulty-$fault
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DFENWARP_FAULTY=$fault >/dev/null
  cmake --build "$dir" -j8 --target fenwarp_reliability_tests >/dev/null
  out=$("$dir/tests/reliability/fenwarp_reliability_tests" --gtest_filter='Scenarios/FaultSweep.*startup_first_run*' 2>&1 || true)
  case $fault in
    skip-release) expect='left alive: memory block' ;;
    double-release) expect='block freed twice' ;;
  esac
  if printf '%s\n' "$out" | grep -q "$expect"; then
    echo "$fault: caught ($(printf '%s\n' "$out" | grep -c "$expect") runs report \"$expect\")"
  else
    echo "$fault: NOT caught; the sweep said:"
    printf '%s\n' "$out" | tail -20
    status=1
  fi
done
exit $status
