#!/usr/bin/env bash
# Builds and runs every test on the four builds: native, native-asan, win32
# (the product, under 32-bit Wine) and win64 (the product for 64-bit hosts,
# under 64-bit Wine). Each test process sets up the registry it
# needs on its own (a registry file, or under Wine a prefix of its own), so
# nothing here touches a developer's registry or prefix. The two signed
# releases are built and compared once, in the win64 run.
#
# Builds run as many jobs at once as this process may use cores (nproc,
# which follows taskset), the tests twice as many (at most eight more);
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, when set, say
# otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cores=$(nproc)
# A test spends a good part of its time waiting: for a program it started
# to leave its receipt, for the time in which a start would show, under Wine
# for Wine's server to start and to end. With as many tests as cores, two
# cores were busy about half the time during the native tests; twice as many
# keep them busy (on two cores the win32 tests took 367 s four at a time
# against 454 s two at a time).
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(( 2 * cores > cores + 8 ? cores + 8 : 2 * cores ))}
# Everything runs with a temporary folder of its own, which must be empty at
# the end: a test leaves nothing behind.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/fenwarp-test-all.XXXXXX")
export TMPDIR=$tmp
left_behind() {
  if [ -n "$(ls -A "$tmp")" ]; then
    echo "== left in the temporary folder ==" >&2
    (cd "$tmp" && find . -mindepth 1 -maxdepth 2 | sort | head -n 40) >&2
    rm -rf "$tmp"
    return 1
  fi
  rm -rf "$tmp"
}
trap 'rm -rf "$tmp"' EXIT
presets=(${FENWARP_PRESETS:-native native-asan win32 win64})
for preset in "${presets[@]}"; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -- --no-print-directory -s
  if [ "$preset" = win32 ] || [ "$preset" = win64 ]; then
    # Copies a killed test run could not remove; no test is running now.
    bits=; [ "$preset" = win64 ] && bits=64
    rm -rf "build/wineprefix$bits-clean.runs"
  fi
  ctest --preset "$preset"
done
left_behind
