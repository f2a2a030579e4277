#!/usr/bin/env bash
# differential.sh NATIVE_PROBE WINDOWS_PROBE FOLDER SEED COUNT
# Generates the inputs for SEED, plays them through both probes (the Windows
# one under Wine: FENWARP_WINE_RUN, by default the 32-bit build's runner) and
# compares the results; exits 1 on any difference.
set -euo pipefail
native=$1 windows=$2 folder=$3 seed=$4 count=$5
here=$(cd "$(dirname "$0")/../.." && pwd)
wine_run=${FENWARP_WINE_RUN:-$here/cmake/wine-run.sh}
"$native" generate "$folder" "$seed" "$count"
"$native" run "$folder" "$folder/native.txt"
"$wine_run" "$windows" run "$folder" "$folder/windows.txt"
echo "seed $seed: $count generated profile files, $((count / 4)) registry values, $((count / 2)) command lines"
"$native" compare "$folder" "$folder/native.txt" "$folder/windows.txt"
