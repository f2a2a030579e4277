#!/usr/bin/env bash
# Builds the bench (native, optimised as the product is), runs the timing and
# the instruction counts of every case, counts a send's host calls, sizes the
# module of both builds and prints the tables of docs/performance.md.
#
#   scripts/bench.sh            everything (builds the win32 module if needed)
#   scripts/bench.sh --quick    shorter runs, no win32 module
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1

build=build/bench
results=$build/results
cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target fenwarp_bench fenwarp_icount >/dev/null
rm -rf "$results"
mkdir -p "$results"

echo "bench: timing" >&2
# Each case in a process of its own: what one case leaves in the heap (a send
# of 100 000 objects, say) must not slow the next one down.
reps=5 min=0.5
[ $quick = 1 ] && reps=1 min=0.1
for name in message/module message/floor startup send/1 send/1000 send/100000; do
  "$build/bench/fenwarp_bench" --benchmark_filter="^$name\$" --benchmark_repetitions=$reps \
    --benchmark_min_time=$min --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/time.${name//\//_}.json" --benchmark_out_format=json >>"$results/time.txt"
done

echo "bench: instruction counts" >&2
# case and how many measured runs; the counts are per run.
while read -r name runs; do
  [ $quick = 1 ] && runs=$(( (runs + 9) / 10 ))
  out="$results/cg.${name//\//_}"
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
    "$build/bench/fenwarp_icount" "$name" "$runs" >/dev/null 2>"$out.log"
  echo "$runs" >"$out.runs"
done <<'CASES'
message/module 2000
message/floor 2000
startup 100
send/1 50
send/1000 20
send/100000 3
CASES

echo "bench: host calls per send" >&2
for n in 1 1000 100000; do "$build/bench/fenwarp_icount" --calls "$n" >"$results/calls.$n"; done

cp "$build/module/Fenwarp.aip" "$results/module.native"
if [ $quick = 0 ]; then
  if [ ! -f build/win32/module/Fenwarp.aip ]; then
    cmake --preset win32 >/dev/null
    cmake --build --preset win32 --target Fenwarp >/dev/null
  fi
  cp build/win32/module/Fenwarp.aip "$results/module.win32"
  i686-w64-mingw32-objdump -p build/win32/module/Fenwarp.aip |
    awk '/DLL Name:/ { if (dll) print dll " (" n "):" names; dll = $3; n = 0; names = ""; next }
         dll && /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { n++; names = names " " $3 }
         END { if (dll) print dll " (" n "):" names }' >"$results/imports.win32"
  i686-w64-mingw32-objdump -p build/win32/module/Fenwarp.aip |
    awk '/^\[Ordinal\/Name Pointer\] Table/ { on = 1; next } on && NF == 0 { on = 0 } on' >"$results/exports.win32"
fi

python3 bench/report.py "$results"
