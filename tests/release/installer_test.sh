#!/usr/bin/env bash
# The installer as a user runs it, silently, under Wine: into an existing
# plug-ins folder that holds other files, and into a new folder. Each time the
# module lands byte for byte in the chosen folder and is listed for uninstall
# with its version, the host loads it from there and a send works, and the
# uninstaller takes away exactly what was installed. Installed again into
# another folder, it moves there.
#   installer_test.sh SETUP.exe BUILT_MODULE FENWARP_HOST.exe SCENARIO.json
set -euo pipefail
setup=$(realpath "$1") module=$(realpath "$2") host=$(realpath "$3") scenario=$(realpath "$4")
here=$(cd "$(dirname "$0")/../.." && pwd)
wine_run=$here/cmake/wine-run.sh
prefix=${FENWARP_WINEPREFIX:-$here/build/wineprefix}
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Fenwarp'
version=$(basename "$setup" | sed -n 's/^Fenwarp-\(.*\)-setup\.exe$/\1/p')
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
unix_of() { # C:\a\b -> the prefix's drive_c/a/b
  printf '%s/drive_c/%s' "$prefix" "$(printf %s "${1#C:\\}" | tr '\\' /)"
}
reg_value() { # reg_value NAME: the value of the uninstall key, or nothing
  "$wine_run" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
"$wine_run" reg delete "$key" /f >/dev/null 2>&1 || true
tag=$$-$RANDOM
work=$(mktemp -d)
trap 'rm -rf "$work" "$(unix_of "C:\\Fenwarp Test $tag")"' EXIT

# install FOLDER: the silent install. /D= comes last and unquoted, as a user
# types it at the command prompt.
install() {
  printf '@"Z:%s" /S /D=%s\r\n' "$(printf %s "$setup" | tr / '\\')" "$1" >"$work/install.bat"
  "$wine_run" cmd /c "Z:$(printf %s "$work/install.bat" | tr / '\\')"
}
# uninstall UNINSTALLER: the silent uninstall. The uninstaller copies itself
# away and returns at once: wait for it to finish.
uninstall() {
  local dir
  dir=$(dirname "$(unix_of "$1")")
  "$wine_run" "$1" /S
  for _ in $(seq 100); do
    [ -e "$dir/Fenwarp.aip" ] || [ -e "$(unix_of "$1")" ] || [ -n "$(reg_value DisplayName)" ] || break
    sleep 0.3
  done
}
drive_c_tree() { (cd "$prefix/drive_c" && find . -path ./windows -prune -o -path ./users -prune -o -print | sort); }

# install_and_remove WINDOWS_FOLDER N: one install, use and uninstall.
install_and_remove() {
  local folder=$1 dir before_tree hostdir=$work/host-$2
  dir=$(unix_of "$folder")
  before_tree=$(drive_c_tree)
  install "$folder"
  if ! cmp -s "$module" "$dir/Fenwarp.aip"; then
    fail "$folder: Fenwarp.aip is not the built module"; return
  fi
  [ "$(reg_value DisplayVersion)" = "$version" ] || fail "$folder: listed with version '$(reg_value DisplayVersion)', not $version"
  [ "$(reg_value InstallLocation)" = "$folder" ] || fail "$folder: listed at '$(reg_value InstallLocation)'"
  local uninstall
  uninstall=$(reg_value UninstallString | tr -d '"')
  [ -n "$uninstall" ] && [ -f "$(unix_of "$uninstall")" ] || fail "$folder: no uninstaller at '$uninstall'"

  # The host loads the installed module and a send reaches the application.
  local log=$work/host.log
  if ! "$wine_run" "$host" --module "$folder\\Fenwarp.aip" --workdir "Z:$(printf %s "$hostdir" | tr / '\\')" \
      run "$scenario" >"$log" 2>&1; then
    fail "$folder: the host could not run the installed module"; cat "$log" >&2
  fi
  grep -qF "module $folder\\Fenwarp.aip" "$log" || fail "$folder: the host did not load the installed module"
  local settings=$hostdir/settings/FenwarpSettings.ini
  [ -f "$settings" ] || fail "the send left no settings file"
  local settings_sum
  settings_sum=$(sha256sum <"$settings")

  uninstall "$uninstall"
  [ ! -e "$dir/Fenwarp.aip" ] || fail "$folder: Fenwarp.aip is still there"
  [ ! -e "$(unix_of "$uninstall")" ] || fail "$folder: the uninstaller is still there"
  [ -z "$(reg_value DisplayName)" ] || fail "$folder: still listed for uninstall"
  [ "$(sha256sum <"$settings")" = "$settings_sum" ] || fail "the settings file changed"
  local after_tree
  after_tree=$(drive_c_tree)
  [ "$before_tree" = "$after_tree" ] || { fail "$folder: left behind or took away:"; diff <(echo "$before_tree") <(echo "$after_tree") >&2 || true; }
}

# A plug-ins folder in use: another plug-in and a settings file there stay.
existing="C:\\Fenwarp Test $tag\\Host\\Plug-ins"
mkdir -p "$(unix_of "$existing")"
echo "another plug-in" >"$(unix_of "$existing")/Other.aip"
printf '[General]\r\nEmbAppType=4\r\n' >"$(unix_of "$existing")/FenwarpSettings.ini"
install_and_remove "$existing" 1
[ -f "$(unix_of "$existing")/Other.aip" ] || fail "another plug-in was removed"
[ "$(cat "$(unix_of "$existing")/FenwarpSettings.ini")" = "$(printf '[General]\r\nEmbAppType=4\r\n')" ] ||
  fail "the FenwarpSettings.ini in the plug-ins folder changed"

# A folder that does not exist yet: the installer makes it, the uninstaller
# takes the folders it made away again.
install_and_remove "C:\\Fenwarp Test $tag\\New Host\\Plug-ins" 2

# Installed again elsewhere: the earlier folder gives up its files, one entry
# is listed, and its uninstall leaves nothing.
before_tree=$(drive_c_tree)
moved="C:\\Fenwarp Test $tag\\Moved\\Plug-ins"
install "$existing"
install "$moved"
[ ! -e "$(unix_of "$existing")/Fenwarp.aip" ] || fail "the earlier install's module stayed behind"
[ ! -e "$(unix_of "$existing")/Uninstall Fenwarp.exe" ] || fail "the earlier install's uninstaller stayed behind"
[ -f "$(unix_of "$existing")/Other.aip" ] || fail "moving the install removed another plug-in"
cmp -s "$module" "$(unix_of "$moved")/Fenwarp.aip" || fail "the moved install has no module"
[ "$(reg_value InstallLocation)" = "$moved" ] || fail "listed at '$(reg_value InstallLocation)' after the move"
uninstall "$moved\\Uninstall Fenwarp.exe"
[ "$(drive_c_tree)" = "$before_tree" ] || { fail "after the move and uninstall:"; diff <(echo "$before_tree") <(drive_c_tree) >&2 || true; }
[ -z "$(reg_value DisplayName)" ] || fail "still listed after the move and uninstall"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"; exit 1
fi
echo "install, use and uninstall: all as expected"
