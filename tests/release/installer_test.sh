#!/usr/bin/env bash
# The installer as a user runs it, silently, under Wine: into an existing
# plug-ins folder that holds other files, and into a new folder. Each time the
# module lands byte for byte in the chosen folder and is listed for uninstall
# with its version, the host loads it from there and a send works, and the
# uninstaller takes away exactly what was installed. Installed again into
# another folder, it moves there. An installer that holds the modules for both
# kinds of host installs the one that matches Windows (Wine of this build's
# bitness), and the other one on request where Windows can run it; one that
# holds a single module refuses to install the other kind.
#   installer_test.sh SETUP.exe BUILT_MODULE FENWARP_HOST.exe SCENARIO.json WINE_RUN KIND \
#     PAIR_SETUP.exe OTHER_MODULE
# KIND is the built module's (win32 or win64); PAIR_SETUP holds it and
# OTHER_MODULE, a stand-in for the other kind's module.
set -euo pipefail
setup=$(realpath "$1") module=$(realpath "$2") host=$(realpath "$3") scenario=$(realpath "$4")
wine_run=$(realpath "$5") kind=$6 pair_setup=$(realpath "$7") other_module=$(realpath "$8")
# The prefix the runner uses, as Wine itself names it.
prefix=$(dirname "$(realpath "$("$wine_run" winepath -u 'C:\' 2>/dev/null | tr -d '\r')")")
[ -d "$prefix/drive_c" ] || { echo "FAIL: no Wine prefix found through $wine_run" >&2; exit 1; }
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

# install FOLDER [SETUP [OPTION]]: the silent install. /D= comes last and
# unquoted, as a user types it at the command prompt. Answers the installer's
# exit code.
install() {
  printf '@"Z:%s" /S %s /D=%s\r\n@exit %%errorlevel%%\r\n' "$(printf %s "${2:-$setup}" | tr / '\\')" "${3:-}" "$1" \
    >"$work/install.bat"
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

# The installer of both modules, and which one lands.
case $kind in
  win32) bits=32 other_bits=64 ;;
  win64) bits=64 other_bits=32 ;;
  *) echo "FAIL: unknown kind $kind" >&2; exit 1 ;;
esac
before_tree=$(drive_c_tree)
pair="C:\\Fenwarp Test $tag\\Pair\\Plug-ins"
install "$pair" "$pair_setup" || fail "the installer of both modules failed"
cmp -s "$module" "$(unix_of "$pair")/Fenwarp.aip" ||
  fail "on $bits-bit Windows the installer of both modules did not install the $bits-bit module"
[ "$(reg_value HostBits)" = "$bits" ] || fail "listed for $(reg_value HostBits)-bit hosts, not $bits"
if [ "$kind" = win64 ]; then
  # A 32-bit host on 64-bit Windows asks for its module; it replaces the other.
  install "$pair" "$pair_setup" /HOST=32 || fail "/HOST=32 on 64-bit Windows failed"
  cmp -s "$other_module" "$(unix_of "$pair")/Fenwarp.aip" || fail "/HOST=32 did not install the 32-bit module"
  [ "$(reg_value HostBits)" = 32 ] || fail "/HOST=32: listed for $(reg_value HostBits)-bit hosts"
else
  # 32-bit Windows runs no 64-bit host: asked for that module, it refuses and
  # keeps the install there is.
  if install "$pair" "$pair_setup" /HOST=64; then fail "/HOST=64 on 32-bit Windows was not refused"; fi
  cmp -s "$module" "$(unix_of "$pair")/Fenwarp.aip" || fail "the refused /HOST=64 changed the install"
fi
uninstall "$pair\\Uninstall Fenwarp.exe"
[ "$(drive_c_tree)" = "$before_tree" ] || { fail "after the installs of both modules:"; diff <(echo "$before_tree") <(drive_c_tree) >&2 || true; }
# An installer of one module only refuses the other kind and installs nothing.
if install "$pair" "$setup" /HOST=$other_bits; then fail "the installer of one module installed the other kind"; fi
[ "$(drive_c_tree)" = "$before_tree" ] || fail "a refused install left files behind"
[ -z "$(reg_value DisplayName)" ] || fail "a refused install is listed for uninstall"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"; exit 1
fi
echo "install, use and uninstall: all as expected"
