#!/usr/bin/env bash
# --dialogs windows shows its windows on the display of its own run: in a
# prefix whose wineserver (and the desktop it keeps) an earlier run without a
# display started, a run under a virtual display shows the dialog.
#
#   windows_dialogs_display_test.sh WINE_RUN FENWARP_HOST_EXE EXAMPLES_FOLDER
# Run it through WINE_RUN --in-own-prefix: the prefix is a copy of its own.
set -u
wine_run=$1 fenwarp_host=$2 examples=$3
fail() { echo "FAILED: $*" >&2; exit 1; }
[ -n "${FENWARP_WINEPREFIX:-}" ] || fail "run it through $wine_run --in-own-prefix"

# The runner keeps the prefix's wineserver for a minute after its program.
env -u DISPLAY "$wine_run" "$fenwarp_host" run "$examples/two-apps-settings-dialog.json" >/dev/null ||
  fail "the run without a display failed"
out=$(xvfb-run -a "$wine_run" "$fenwarp_host" --dialogs windows run "$examples/two-apps-settings-dialog.json" 2>&1)
rc=$?
[ $rc = 0 ] || { echo "$out"; fail "the run under a display exited $rc"; }
grep -q "dialog shown: FenwarpSettingsDialog" <<<"$out" || { echo "$out"; fail "no dialog shown"; }
echo "the run under a display showed its dialog, after a run without one in the same prefix"
