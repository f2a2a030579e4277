#!/bin/sh
# Tests of the tests: builds the module with a deliberately broken release
# (skipped, then done twice; tests/faulty/) in build/faulty-*, runs the fault
# sweep of the native build against each, and succeeds only when the sweep
# reports both faults. Only the module is built per fault; the sweep program
# is the native build's own, pointed at the broken module.
set -eu
cd "$(dirname "$0")/.."
jobs=${FENWARP_JOBS:-$(nproc)}
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs" --target fenwarp_reliability_tests -- --no-print-directory -s >/dev/null
sweep=build/native/tests/reliability/fenwarp_reliability_tests
status=0
for fault in skip-release double-release; do
  dir=build/faulty-$fault
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DFENWARP_FAULTY=$fault >/dev/null
  cmake --build "$dir" -j"$jobs" --target Fenwarp -- --no-print-directory -s >/dev/null
  out=$(FENWARP_MODULE="$PWD/$dir/module/Fenwarp.aip" "$sweep" \
          --gtest_filter='Scenarios/FaultSweep.*startup_first_run*' 2>&1 || true)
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
