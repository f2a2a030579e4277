#!/usr/bin/env bash
# The installer as a user runs it, silently, under Wine: into an existing
# plug-ins folder that holds other files, and into a new folder. Each time the
# module lands byte for byte in the chosen folder and is listed for uninstall
# with its version, the host loads it from there and a send works, and the
# uninstaller takes away exactly what was installed. Installed again into
# another folder, it moves there. An installer that holds the modules for both
# kinds of host installs the one that matches Windows (Wine of this build's
# bitness), and the other one on request where Windows can run it, each in
# its own host's folder and listed on its own, side by side; one that
# holds a single module refuses to install the other kind.
#   installer_test.sh SETUP.exe BUILT_MODULE FENWARP_HOST.exe SCENARIO.json WINE_RUN KIND \
#     PAIR_SETUP.exe OTHER_MODULE
# KIND is the built module's (win32 or win64); PAIR_SETUP holds it and
# OTHER_MODULE, a stand-in for the other kind's module.
set -euo pipefail
setup=$(realpath "$1") module=$(realpath "$2") host=$(realpath "$3") scenario=$(realpath "$4")
wine_run=$(realpath "$5") kind=$6 pair_setup=$(realpath "$7") other_module=$(realpath "$8")
case $kind in
  win32) bits=32 other_bits=64 ;;
  win64) bits=64 other_bits=32 ;;
  *) echo "FAIL: unknown kind $kind" >&2; exit 1 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=installer_lib.sh
. "$here/installer_lib.sh"
kb() { echo $(( ($(wc -c <"$1") + 1023) / 1024 )); }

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
  [ "$(reg_value DisplayName)" = "Fenwarp for $bits-bit hosts" ] || fail "$folder: listed as '$(reg_value DisplayName)'"
  local uninstall
  uninstall=$(reg_value UninstallString | tr -d '"')
  [ -n "$uninstall" ] && [ -f "$(unix_of "$uninstall")" ] || fail "$folder: no uninstaller at '$uninstall'"
  [ "$(reg_value DisplayIcon)" = "\"$uninstall\",0" ] || fail "$folder: the icon is '$(reg_value DisplayIcon)'"
  # What the install takes: the module and the uninstaller, in KB.
  [ "$(reg_value EstimatedSize)" = "$(printf '0x%x' $(( $(kb "$module") + $(kb "$(unix_of "$uninstall")") )))" ] ||
    fail "$folder: an estimated size of $(reg_value EstimatedSize)"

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

  uninstall "$uninstall" || fail "$folder: the uninstall failed"
  wait_for_gone "$uninstall" || true
  [ ! -e "$dir/Fenwarp.aip" ] || fail "$folder: Fenwarp.aip is still there"
  [ ! -e "$(unix_of "$uninstall")" ] || fail "$folder: the uninstaller is still there"
  [ -z "$(reg_value DisplayName)" ] || fail "$folder: still listed for uninstall"
  [ "$(sha256sum <"$settings")" = "$settings_sum" ] || fail "the settings file changed"
  local after_tree
  after_tree=$(drive_c_tree)
  [ "$before_tree" = "$after_tree" ] || { fail "$folder: left behind or took away:"; diff <(echo "$before_tree") <(echo "$after_tree") >&2 || true; }
}

# A plug-ins folder in use: another plug-in and a settings file there stay.
existing="$base\\Host\\Plug-ins"
mkdir -p "$(unix_of "$existing")"
echo "another plug-in" >"$(unix_of "$existing")/Other.aip"
printf '[General]\r\nEmbAppType=4\r\n' >"$(unix_of "$existing")/FenwarpSettings.ini"
install_and_remove "$existing" 1
[ -f "$(unix_of "$existing")/Other.aip" ] || fail "another plug-in was removed"
[ "$(cat "$(unix_of "$existing")/FenwarpSettings.ini")" = "$(printf '[General]\r\nEmbAppType=4\r\n')" ] ||
  fail "the FenwarpSettings.ini in the plug-ins folder changed"

# A folder that does not exist yet: the installer makes it, the uninstaller
# takes the folders it made away again.
install_and_remove "$base\\New Host\\Plug-ins" 2

# Installed again elsewhere: the earlier folder gives up its files, one entry
# is listed, and its uninstall leaves nothing.
before_tree=$(drive_c_tree)
moved="$base\\Moved\\Plug-ins"
install "$existing"
install "$moved"
[ ! -e "$(unix_of "$existing")/Fenwarp.aip" ] || fail "the earlier install's module stayed behind"
[ ! -e "$(unix_of "$existing")/Uninstall Fenwarp.exe" ] || fail "the earlier install's uninstaller stayed behind"
[ -f "$(unix_of "$existing")/Other.aip" ] || fail "moving the install removed another plug-in"
cmp -s "$module" "$(unix_of "$moved")/Fenwarp.aip" || fail "the moved install has no module"
[ "$(reg_value InstallLocation)" = "$moved" ] || fail "listed at '$(reg_value InstallLocation)' after the move"
uninstall "$moved\\Uninstall Fenwarp.exe" || fail "the uninstall after the move failed"
wait_for_gone "$moved\\Uninstall Fenwarp.exe" || fail "the uninstaller after the move stayed"
[ "$(drive_c_tree)" = "$before_tree" ] || { fail "after the move and uninstall:"; diff <(echo "$before_tree") <(drive_c_tree) >&2 || true; }
[ -z "$(reg_value DisplayName)" ] || fail "still listed after the move and uninstall"

# The installer of both modules: by default the kind that matches Windows
# (Wine of this build's bitness).
before_tree=$(drive_c_tree)
pair="$base\\Pair\\Plug-ins"
install "$pair" "$pair_setup" || fail "the installer of both modules failed"
cmp -s "$module" "$(unix_of "$pair")/Fenwarp.aip" ||
  fail "on $bits-bit Windows the installer of both modules did not install the $bits-bit module"
[ "$(reg_value HostBits)" = "$bits" ] || fail "listed for $(reg_value HostBits)-bit hosts, not $bits"
[ -z "$(reg_value DisplayName "$other_bits")" ] || fail "the $other_bits-bit module is listed, unasked"
if [ "$kind" = win64 ]; then
  # A 32-bit host beside the 64-bit one: each kind in its own host's folder,
  # each listed, each uninstall taking only its own.
  pair32="$base\\Pair (x86)\\Plug-ins"
  install "$pair32" "$pair_setup" /HOST=32 || fail "/HOST=32 on 64-bit Windows failed"
  cmp -s "$other_module" "$(unix_of "$pair32")/Fenwarp.aip" || fail "/HOST=32 did not install the 32-bit module"
  cmp -s "$module" "$(unix_of "$pair")/Fenwarp.aip" || fail "/HOST=32 took the 64-bit module"
  [ "$(reg_value InstallLocation 32)" = "$pair32" ] || fail "the 32-bit module is listed at '$(reg_value InstallLocation 32)'"
  [ "$(reg_value InstallLocation 64)" = "$pair" ] || fail "the 64-bit module is listed at '$(reg_value InstallLocation 64)'"
  [ "$(reg_value DisplayName 32)" = "Fenwarp for 32-bit hosts" ] || fail "listed as '$(reg_value DisplayName 32)'"
  uninstall "$pair32\\Uninstall Fenwarp.exe" || fail "the 32-bit module's uninstall failed"
  [ ! -e "$(unix_of "$pair32")/Fenwarp.aip" ] || fail "the 32-bit module's uninstall left it"
  [ -z "$(reg_value DisplayName 32)" ] || fail "the 32-bit module is still listed"
  cmp -s "$module" "$(unix_of "$pair")/Fenwarp.aip" || fail "the 32-bit module's uninstall took the 64-bit one"
  [ "$(reg_value InstallLocation 64)" = "$pair" ] || fail "the 32-bit module's uninstall took the 64-bit entry"
  uninstall "$pair\\Uninstall Fenwarp.exe" || fail "the 64-bit module's uninstall failed"
  wait_for_gone "$pair\\Uninstall Fenwarp.exe" || true
  wait_for_gone "$pair32\\Uninstall Fenwarp.exe" || true
  same_tree "$before_tree" "after the side-by-side install"
  # Both at once, each folder named, blanks and all.
  run_setup "$pair_setup" "/HOST=both /D32=\"$pair32\" /D64=$pair" || fail "/HOST=both failed"
  cmp -s "$other_module" "$(unix_of "$pair32")/Fenwarp.aip" || fail "/HOST=both: no 32-bit module in $pair32"
  cmp -s "$module" "$(unix_of "$pair")/Fenwarp.aip" || fail "/HOST=both: no 64-bit module in $pair"
  [ "$(reg_value InstallLocation 32)$(reg_value InstallLocation 64)" = "$pair32$pair" ] || fail "/HOST=both: listed wrongly"
  # Both kinds in one folder cannot be.
  if run_setup "$pair_setup" "/HOST=both /D32=$pair /D64=$pair"; then fail "/HOST=both into one folder was not refused"; fi
  # The other kind into a folder holding this kind's module takes its place.
  install "$pair" "$pair_setup" /HOST=32 || fail "/HOST=32 over the 64-bit module failed"
  cmp -s "$other_module" "$(unix_of "$pair")/Fenwarp.aip" || fail "/HOST=32 did not replace the 64-bit module"
  [ -z "$(reg_value DisplayName 64)" ] || fail "the replaced 64-bit module is still listed"
  [ "$(reg_value InstallLocation 32)" = "$pair" ] || fail "the 32-bit module moved to '$(reg_value InstallLocation 32)'"
  uninstall "$pair\\Uninstall Fenwarp.exe" || fail "the last 32-bit uninstall failed"
  wait_for_gone "$pair\\Uninstall Fenwarp.exe" || true
else
  # 32-bit Windows runs no 64-bit host: asked for that module, it refuses and
  # keeps the install there is.
  for option in /HOST=64 /HOST=both; do
    if install "$pair" "$pair_setup" $option; then fail "$option on 32-bit Windows was not refused"; fi
  done
  cmp -s "$module" "$(unix_of "$pair")/Fenwarp.aip" || fail "the refused /HOST=64 changed the install"
  uninstall "$pair\\Uninstall Fenwarp.exe" || fail "the pair's uninstall failed"
  wait_for_gone "$pair\\Uninstall Fenwarp.exe" || true
fi
same_tree "$before_tree" "after the installs of both modules"
# An installer of one module only refuses the other kind and installs nothing.
if install "$pair" "$setup" /HOST=$other_bits; then fail "the installer of one module installed the other kind"; fi
same_tree "$before_tree" "a refused install"
[ -z "$(reg_value DisplayName "$other_bits")" ] || fail "a refused install is listed for uninstall"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"; exit 1
fi
echo "install, use and uninstall: all as expected"
