#!/usr/bin/env bash
# Builds the bench and prints the tables of docs/performance.md: the module's
# own instructions per message against the floor, built with the shipped
# module's flags (-Os), the host calls of a send, the send's time and memory
# per object and the wall time of first start, normal start and a send of
# 1 000 objects against the floor's, on the Linux build and both Windows
# builds, and the size of the Windows modules. It fails when a message's
# instruction ratio is more than 10 % above the one recorded in
# docs/performance.md, when the shipped win32 module's wall time for one of
# the three messages is shown to pass the floor's by more than 2 % (the 95 %
# interval of the median of its per-pair ratios lies wholly above 1.02), or
# when a run leaves anything behind.
#
#   scripts/bench.sh            everything (about 14 minutes once built, on a busy machine)
#   scripts/bench.sh --quick    fewer runs, no send of 1 000 000 objects (about 2 minutes)
#
# FENWARP_MODULE=FILE measures another Linux module in place of the one built
# here; BENCH_WINDOWS_PRESETS (default "win32 win64") names the Windows
# builds. Each Windows build runs in a Wine prefix of its own, a copy of the
# clean prefix (build/wineprefix-clean, build/wineprefix64-clean) that the
# bench removes when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1
jobs=${BENCH_JOBS:-6}
wins=${BENCH_WINDOWS_PRESETS:-win32 win64}

# The Wine runner of a Windows build.
runner() { if [ "$1" = win64 ]; then echo cmake/wine64-run.sh; else echo cmake/wine-run.sh; fi; }
# The Wine prefix of a Windows build's runs: a copy of its own of the clean
# prefix, with the wineserver's folder and the runner's files inside it.
prefix() { echo "$PWD/$native/wine/$1"; }
# on_windows BUILD PROGRAM ARGS...: a program of BUILD under Wine, in its
# prefix. Wine hands a program the whole environment: FENWARP_MODULE, which
# names a Linux module, must not reach it.
on_windows() {
  local build=$1; shift
  env -u FENWARP_MODULE TMPDIR="$(prefix "$build")/tmp" FENWARP_WINEPREFIX="$(prefix "$build")" "$(runner "$build")" "$@"
}

native=build/bench
results=$native/results
echo "bench: building" >&2
# MinSizeRel compiles with -Os, as the shipped module is compiled.
cmake -S . -B "$native" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$native" -j"$jobs" --target fenwarp_icount fenwarp_timing >/dev/null
for win in $wins; do
  cmake --preset "$win" >/dev/null
  cmake --build --preset "$win" -j"$jobs" --target Fenwarp fenwarp_timing >/dev/null
done
rm -rf "$results" "$native/tmp" "$native/wine"
mkdir -p "$results" "$native/tmp"
# The Linux runs' folders go here, where nothing else puts any.
export TMPDIR=$PWD/$native/tmp

# The bench reads and changes no prefix that anything else uses (the
# registry of the applications, say); when it ends it stops the servers of
# its copies and removes them, and a removal that fails fails the bench.
status=0
remove_prefixes() {
  local win dir
  for win in $wins; do
    dir=$(prefix "$win")
    [ -d "$dir" ] || continue
    # The server must be gone before its prefix is.
    WINEPREFIX=$dir TMPDIR=$dir/tmp wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX=$dir TMPDIR=$dir/tmp wineserver -w >/dev/null 2>&1 || true
    if ! rm -rf "$dir"; then
      echo "FAILED: cannot remove the bench's Wine prefix $dir"
      status=1
    fi
  done
  rmdir "$native/wine" 2>/dev/null || true
  # Empty unless a run left something, which the end of the bench reports.
  rmdir "$TMPDIR" 2>/dev/null || true
}
trap 'rc=$?; remove_prefixes; exit $((rc | status))' EXIT
for win in $wins; do
  mkdir -p "$(prefix "$win")"
  $(runner "$win") --copy-clean-prefix "$(prefix "$win")"
  mkdir -p "$(prefix "$win")/tmp"
done

echo "bench: instruction counts (callgrind)" >&2
# Each case and module in a process of its own. The contexts name enough
# callers to reach from the deepest instruction of a message to its
# PluginMain; bench/report.py fails when they do not.
while read -r name runs; do
  [ $quick = 1 ] && runs=$(( (runs + 9) / 10 ))
  for module in plugin floor; do
    out="$results/cg.${name//\//_}.$module"
    echo "$runs" >"$out.runs"
    valgrind --tool=callgrind --collect-atstart=no --separate-callers=60 --separate-recs=1 \
      --callgrind-out-file="$out" "$native/bench/fenwarp_icount" "$name" "$runs" "$module" >/dev/null 2>"$out.log" &
  done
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
# plug-in and the floor in turn, the one or the other first from one
# repetition to the next; the median of the repetitions is reported.
# send BUILD N K MODULE: one timed send.
send() {
  local build=$1 n=$2 k=$3 module=$4 program=("$native/bench/fenwarp_timing") floor=$native/bench/Floor.aip
  if [ "$build" != native ]; then
    program=(on_windows "$build" "build/$build/bench/fenwarp_timing.exe")
    floor=$PWD/build/$build/bench/Floor.aip
  fi
  if [ "$module" = floor ]; then
    "${program[@]}" send "$n" "$floor" >"$results/time.$build.$n.floor.$k"
  else
    "${program[@]}" send "$n" >"$results/time.$build.$n.module.$k"
  fi
}
for n in $sizes; do
  reps=6
  [ "$n" -ge 100000 ] && reps=4
  [ "$n" -ge 1000000 ] && reps=2
  [ $quick = 1 ] && reps=2
  for ((k = 0; k < reps; k++)); do
    order="module floor"
    [ $((k % 2)) = 1 ] && order="floor module"
    for build in native $wins; do
      for module in $order; do send "$build" "$n" "$k" "$module"; done
    done
  done
done

echo "bench: wall time against the floor, in pairs" >&2
# A start-up takes milliseconds, a send under Wine a twentieth of a second:
# the start-ups, whose times spread the more on a busy machine, get more
# pairs for less time.
while read -r name pairs; do
  [ $quick = 1 ] && pairs=50
  # Standard input is this loop's list, which the programs must not read.
  "$native/bench/fenwarp_timing" pairs "$name" "$pairs" </dev/null >"$results/pairs.native.${name//\//_}"
  for win in $wins; do
    on_windows "$win" "build/$win/bench/fenwarp_timing.exe" pairs "$name" "$pairs" </dev/null >"$results/pairs.$win.${name//\//_}"
  done
done <<'PAIRS'
first-start 3000
start 3000
send/1000 300
PAIRS

for win in $wins; do cp "build/$win/module/Fenwarp.aip" "$results/module.$win"; done

# Every run removes its folder or fails; this finds what a run left that
# ended before it could, or that nothing removes: anything in the Linux runs'
# temporary folder or in the Windows runs' (the prefix's Temp).
left=$(find "$TMPDIR" "$native"/wine/*/drive_c/users/*/Temp -mindepth 1 -maxdepth 1 2>/dev/null || true)
python3 bench/report.py "$results" $wins || status=1
if [ -n "$left" ]; then
  echo "FAILED: runs left these behind:" $left
  status=1
fi
exit $status
