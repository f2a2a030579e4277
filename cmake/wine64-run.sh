#!/bin/sh
# Runs a 64-bit Windows program under 64-bit Wine, in prefixes apart from the
# 32-bit build's (build/wineprefix64...).
FENWARP_WINEARCH=win64 exec "$(dirname "$0")/wine-run.sh" "$@"
