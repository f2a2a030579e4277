#!/bin/sh
# Fuzzes the settings file for the given seconds (default 60) from the kept
# corpus; new interesting inputs go to build/fuzz/corpus, crashes to
# fuzz/corpus/crashes (replayed by the settings replay test of every build).
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake -S fuzz -B build/fuzz -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/fuzz -j8 --target settings_fuzzer >/dev/null
mkdir -p build/fuzz/corpus fuzz/corpus/crashes
build/fuzz/settings_fuzzer -max_total_time="$seconds" -max_len=4096 -artifact_prefix=fuzz/corpus/crashes/ \
  build/fuzz/corpus fuzz/corpus/settings
