#!/usr/bin/env bash
# The installer never answers success for what it did not do, silently under
# Wine: with the module loaded by a running host, the uninstall and an
# install over it refuse and change nothing; a /D= folder that cannot be made
# is refused with nothing installed anywhere, and a quoted one is taken; the
# uninstall answers once its work is done, so an install right after it
# stays whole.
#   installer_failures_test.sh SETUP.exe BUILT_MODULE MODULE_HOLDER.exe WINE_RUN KIND
set -euo pipefail
setup=$(realpath "$1") module=$(realpath "$2") holder=$(realpath "$3") wine_run=$(realpath "$4") kind=$5
case $kind in win32) bits=32 ;; win64) bits=64 ;; *) echo "FAIL: unknown kind $kind" >&2; exit 1 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=installer_lib.sh
. "$here/installer_lib.sh"

# A later version of setup, to install over the loaded module.
printf 'stands for a later Fenwarp.aip\n' >"$work/later.aip"
"$here/../../installer/make-installer.sh" "$work/Fenwarp-9.9.9-setup.exe" 9.9.9 "$kind=$work/later.aip" >/dev/null

# hold FOLDER: a host with FOLDER\Fenwarp.aip loaded, until release.
holder_pid=""
hold() {
  rm -f "$work/ready" "$work/stop"
  "$wine_run" "$holder" "$1\\Fenwarp.aip" "Z:$(printf %s "$work/ready" | tr / '\\')" \
    "Z:$(printf %s "$work/stop" | tr / '\\')" &
  holder_pid=$!
  for _ in $(seq 100); do [ -e "$work/ready" ] && return 0; sleep 0.2; done
  echo "FAIL: the module could not be loaded from $1" >&2; exit 1
}
release() { touch "$work/stop"; wait "$holder_pid" || true; }
listed_at() { # listed_at FOLDER WHAT: the entry names FOLDER and this version
  [ "$(reg_value InstallLocation)" = "$1" ] || fail "$2: listed at '$(reg_value InstallLocation)', not $1"
  [ "$(reg_value DisplayVersion)" = "$version" ] || fail "$2: listed as version '$(reg_value DisplayVersion)'"
}

before=$(drive_c_tree)
held="$base\\Held\\Plug-ins"
install "$held" || fail "the first install failed"
hold "$held"
# The uninstall refuses and keeps everything, the entry and itself included.
if uninstall "$held\\Uninstall Fenwarp.exe"; then fail "the uninstall of a loaded module answered success"; fi
cmp -s "$module" "$(unix_of "$held")/Fenwarp.aip" || fail "the refused uninstall took the loaded module"
[ -f "$(unix_of "$held")/Uninstall Fenwarp.exe" ] || fail "the refused uninstall took the uninstaller"
listed_at "$held" "after the refused uninstall"
# A later version over it, in the same folder or moving elsewhere, refuses
# and changes nothing.
if install "$held" "$work/Fenwarp-9.9.9-setup.exe"; then fail "the install over a loaded module answered success"; fi
cmp -s "$module" "$(unix_of "$held")/Fenwarp.aip" || fail "the refused install changed the loaded module"
listed_at "$held" "after the refused install over it"
if install "$base\\Elsewhere" "$work/Fenwarp-9.9.9-setup.exe"; then fail "moving a loaded install answered success"; fi
[ ! -e "$(unix_of "$base\\Elsewhere")" ] || fail "the refused move made its folder"
listed_at "$held" "after the refused move"
release

# Folders that cannot be made: under a file, with a character Windows
# forbids. Nothing goes anywhere, and the install there is stays as it was.
echo "a file" >"$(unix_of "$base")/A File"
before_bad=$(drive_c_tree)
for option in "/D=$base\\A File\\Plug-ins" "/D=\"$base\\Bad<Name\\Plug-ins\"" "/HOST=$bits /D=\"$base\\Bad|Name\"" \
    "/D=Plug-ins" "/D=Q:\\No Drive\\Plug-ins"; do
  if run_setup "$setup" "$option"; then fail "$option: answered success"; fi
  same_tree "$before_bad" "$option"
  listed_at "$held" "$option"
done

# A quoted /D=, the natural way to type a blank-holding path, alone and
# after /HOST=: taken, and the earlier install moves there.
quoted="$base\\Program Files (x86)\\Host\\Plug-ins"
for option in "/D=\"$quoted\"" "/HOST=$bits /D=\"$quoted\\\""; do
  run_setup "$setup" "$option" || fail "$option: refused"
  cmp -s "$module" "$(unix_of "$quoted")/Fenwarp.aip" || fail "$option: the module is not in $quoted"
  [ ! -e "$(unix_of "$held")/Fenwarp.aip" ] || fail "$option: the earlier install stayed"
  listed_at "$quoted" "$option"
done

# The uninstall answers when the module and the entry are gone: an install
# right after it is not undone by what the uninstall still had to do.
uninstall "$quoted\\Uninstall Fenwarp.exe" || fail "the uninstall failed"
[ ! -e "$(unix_of "$quoted")/Fenwarp.aip" ] || fail "the uninstall answered before the module was gone"
[ -z "$(reg_value DisplayName)" ] || fail "the uninstall answered before the entry was gone"
install "$quoted" || fail "the install right after the uninstall failed"
sleep 3
cmp -s "$module" "$(unix_of "$quoted")/Fenwarp.aip" || fail "the install right after the uninstall lost its module"
[ -f "$(unix_of "$quoted")/Uninstall Fenwarp.exe" ] || fail "the install right after the uninstall lost its uninstaller"
listed_at "$quoted" "the install right after the uninstall"
uninstall "$quoted\\Uninstall Fenwarp.exe" || fail "the last uninstall failed"
wait_for_gone "$quoted\\Uninstall Fenwarp.exe" || fail "the uninstaller stayed"
rm "$(unix_of "$base")/A File"
same_tree "$before" "after all"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"; exit 1
fi
echo "refusals: all as expected"
