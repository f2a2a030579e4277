# What the installer tests share: the Wine prefix, the uninstall entries,
# the silent install as a user types it and the silent uninstall. Sourced
# with wine_run, setup and bits set.
# The prefix the runner uses, as Wine itself names it.
prefix=$(dirname "$(realpath "$("$wine_run" winepath -u 'C:\' 2>/dev/null | tr -d '\r')")")
[ -d "$prefix/drive_c" ] || { echo "FAIL: no Wine prefix found through $wine_run" >&2; exit 1; }
uninstall_root='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
version=$(basename "$setup" | sed -n 's/^Fenwarp-\(.*\)-setup\.exe$/\1/p')
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
unix_of() { # C:\a\b -> the prefix's drive_c/a/b
  printf '%s/drive_c/%s' "$prefix" "$(printf %s "${1#C:\\}" | tr '\\' /)"
}
reg_value() { # reg_value NAME [BITS]: the value in the entry of that kind of host (default $bits), or nothing
  "$wine_run" reg query "$uninstall_root\\Fenwarp${2:-$bits}" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
for b in 32 64; do "$wine_run" reg delete "$uninstall_root\\Fenwarp$b" /f >/dev/null 2>&1 || true; done
work=$(mktemp -d)
tag=$$-$RANDOM
base="C:\\Fenwarp Test $tag"
trap 'rm -rf "$work" "$(unix_of "$base")"' EXIT
mkdir -p "$(unix_of "$base")"

# run_setup SETUP OPTIONS: the silent install from the command prompt, with
# OPTIONS as a user types them after /S. Answers setup's exit code.
run_setup() {
  printf '@"Z:%s" /S %s\r\n@exit %%errorlevel%%\r\n' "$(printf %s "$1" | tr / '\\')" "$2" >"$work/install.bat"
  "$wine_run" cmd /c "Z:$(printf %s "$work/install.bat" | tr / '\\')"
}
# install FOLDER [SETUP [OPTION]]: /D= last and unquoted, blanks and all.
install() { run_setup "${2:-$setup}" "${3:-} /D=$1"; }
# uninstall UNINSTALLER: the silent uninstall; answers its exit code, when
# it is done.
uninstall() { "$wine_run" "$1" /S; }
# wait_for_gone UNINSTALLER: the uninstaller's own file goes the moment it
# ends; answers non-zero when it is still there after ten seconds.
wait_for_gone() {
  local file
  file=$(unix_of "$1")
  for _ in $(seq 50); do [ -e "$file" ] || return 0; sleep 0.2; done
  return 1
}
drive_c_tree() { (cd "$prefix/drive_c" && find . -path ./windows -prune -o -path ./users -prune -o -print | sort); }
same_tree() { # same_tree BEFORE WHAT: fails unless drive C: is as BEFORE
  local now
  now=$(drive_c_tree)
  [ "$now" = "$1" ] || { fail "$2: left behind or took away:"; diff <(echo "$1") <(echo "$now") >&2 || true; }
}
