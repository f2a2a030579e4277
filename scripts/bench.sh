#!/usr/bin/env bash
# Builds the bench and prints the tables of docs/performance.md: the module's
# own instructions per message against the floor (fails when a ratio passes
# 1.2), the host calls of a send, the send's time and memory per object on
# the Linux and the Windows build, start-up under Wine against the empty
# module, and the size of the Windows module.
#
#   scripts/bench.sh            everything (about six minutes)
#   scripts/bench.sh --quick    fewer runs, no send of 1 000 000 objects
#
# FENWARP_MODULE=FILE measures another Linux module in place of the one built
# here; BENCH_WINDOWS_PRESET (default win32) names the Windows build. The
# Windows runs use the registry of the Wine prefix: run no Windows tests
# beside the bench.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1
jobs=${BENCH_JOBS:-6}
win=${BENCH_WINDOWS_PRESET:-win32}

native=build/bench
results=$native/results
echo "bench: building" >&2
cmake -S . -B "$native" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$native" -j"$jobs" --target fenwarp_icount fenwarp_timing >/dev/null
cmake --preset "$win" >/dev/null
cmake --build --preset "$win" -j"$jobs" --target Fenwarp fenwarp_timing >/dev/null
rm -rf "$results"
mkdir -p "$results"

echo "bench: instruction counts (callgrind)" >&2
# Case and measured runs of each module; every case is one process in which
# the plug-in and the floor take turns.
while read -r name runs; do
  [ $quick = 1 ] && runs=$(( (runs + 9) / 10 ))
  out="$results/cg.${name//\//_}"
  echo "$runs" >"$out.runs"
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
    "$native/bench/fenwarp_icount" "$name" "$runs" >/dev/null 2>"$out.log" &
done <<'CASES'
update 1000
first-start 100
start 100
send/1 20
send/1000 5
CASES
wait

sizes="1 1000 100000 1000000"
[ $quick = 1 ] && sizes="1 1000 100000"
echo "bench: host calls per send" >&2
for n in $sizes; do "$native/bench/fenwarp_icount" --calls "$n" >"$results/calls.$n"; done

echo "bench: send time and memory" >&2
# Each send in a process of its own (its peak memory is its own), the
# plug-in and the floor in turn; the median of the repetitions is reported.
for n in $sizes; do
  reps=5
  [ "$n" -ge 100000 ] && reps=3
  [ "$n" -ge 1000000 ] && reps=1
  [ $quick = 1 ] && reps=1
  for ((k = 0; k < reps; k++)); do
    "$native/bench/fenwarp_timing" send "$n" >"$results/time.native.$n.module.$k"
    "$native/bench/fenwarp_timing" send "$n" "$native/bench/Floor.aip" >"$results/time.native.$n.floor.$k"
    cmake/wine-run.sh "build/$win/bench/fenwarp_timing.exe" send "$n" >"$results/time.$win.$n.module.$k"
    cmake/wine-run.sh "build/$win/bench/fenwarp_timing.exe" send "$n" "$PWD/build/$win/bench/Floor.aip" \
      >"$results/time.$win.$n.floor.$k"
  done
done

echo "bench: start-up under Wine" >&2
pairs=300
[ $quick = 1 ] && pairs=50
cmake/wine-run.sh "build/$win/bench/fenwarp_timing.exe" startup "$pairs" >"$results/startup.$win"

cp "build/$win/module/Fenwarp.aip" "$results/module.$win"
python3 bench/report.py "$results" "$win"
