#!/usr/bin/env bash
# Builds a release of the committed tree into dist/:
#   win32/Fenwarp.aip             the module for 32-bit hosts
#   win64/Fenwarp.aip             the module for 64-bit hosts
#   Fenwarp-VERSION-setup.exe     the installer, with both modules
#   Fenwarp-VERSION-win32.zip     a module and a short user guide, for each
#   Fenwarp-VERSION-win64.zip     kind of host
#   SHA256SUMS                    sha256sum -c SHA256SUMS checks them all
# The build is made from `git archive HEAD` in a temporary folder, with
# SOURCE_DATE_EPOCH the commit's time, so two releases of one commit are the
# same bytes wherever they are made. docs/release.md says more.
#
# Signing, when a certificate is given (options or environment; never kept in
# the repository): the module and the installer are signed with osslsigncode.
#   --cert FILE     / FENWARP_SIGN_CERT       certificate (PEM or DER)
#   --key FILE      / FENWARP_SIGN_KEY        its private key
#   --pkcs12 FILE   / FENWARP_SIGN_PKCS12     or both in one PKCS#12 file
#   --pass-file FILE/ FENWARP_SIGN_PASS_FILE  the key's password, in a file
#                     FENWARP_SIGN_PASSWORD   or in the environment
# The password goes to osslsigncode through a pipe, never on a command line.
#
# Other options: --out DIR (default dist), --jobs N (default: all cores).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=$repo/dist
jobs=$(nproc)
cert=${FENWARP_SIGN_CERT:-} key=${FENWARP_SIGN_KEY:-} pkcs12=${FENWARP_SIGN_PKCS12:-}
pass_file=${FENWARP_SIGN_PASS_FILE:-}
# Kept in this shell only: the builds it starts do not inherit the password.
password=${FENWARP_SIGN_PASSWORD:-}
unset FENWARP_SIGN_PASSWORD

die() { echo "release: $*" >&2; exit 1; }
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --cert) cert=$2; shift 2 ;;
    --key) key=$2; shift 2 ;;
    --pkcs12) pkcs12=$2; shift 2 ;;
    --pass-file) pass_file=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) die "unknown option $1 (see --help)" ;;
  esac
done
out=$(realpath -m "$out")
sign=false
if [ -n "$cert$key$pkcs12" ]; then
  if [ -n "$pkcs12" ]; then
    [ -z "$cert$key" ] || die "give --pkcs12, or --cert with --key, not both"
    [ -r "$pkcs12" ] || die "cannot read the PKCS#12 file $pkcs12"
  else
    [ -n "$cert" ] && [ -n "$key" ] || die "signing needs both --cert and --key (or --pkcs12)"
    [ -r "$cert" ] && [ -r "$key" ] || die "cannot read the certificate or the key"
  fi
  [ -z "$pass_file" ] || [ -r "$pass_file" ] || die "cannot read the password file $pass_file"
  sign=true
fi

"$repo/scripts/setup.sh"
cd "$repo"
git rev-parse --verify -q HEAD >/dev/null || die "not a git checkout with a commit"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  die "the tree has uncommitted changes; a release is built from a commit"
fi
commit=$(git rev-parse HEAD)
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export TZ=UTC LC_ALL=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git archive --format=tar HEAD | tar -x -C "$work" -f -
src=$work

# The modules a release ships: name and the preset that builds it.
modules=("win32:win32" "win64:win64")

sign_file() {  # sign_file FILE DESCRIPTION
  local file=$1 what=$2 args=()
  if [ -n "$pkcs12" ]; then args=(-pkcs12 "$pkcs12"); else args=(-certs "$cert" -key "$key"); fi
  args+=(-n "$what" -h sha256 -time "$SOURCE_DATE_EPOCH")
  if [ -n "$pass_file" ]; then
    osslsigncode sign "${args[@]}" -readpass "$pass_file" -in "$file" -out "$file.signed" >/dev/null
  elif [ -n "$password" ]; then
    osslsigncode sign "${args[@]}" -readpass <(printf '%s' "$password") \
      -in "$file" -out "$file.signed" >/dev/null
  else
    osslsigncode sign "${args[@]}" -in "$file" -out "$file.signed" >/dev/null
  fi
  mv "$file.signed" "$file"
  echo "release: signed $(basename "$file")"
}

rm -rf "$out"
mkdir -p "$out"
installer_modules=()
version=
for entry in "${modules[@]}"; do
  name=${entry%%:*} preset=${entry#*:}
  echo "release: building the $name module ($preset)"
  (cd "$src" && cmake --preset "$preset" >/dev/null)
  cmake --build "$src/build/$preset" --target Fenwarp -j "$jobs" -- -s >/dev/null
  v=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$src/build/$preset/CMakeCache.txt")
  [ -z "$version" ] || [ "$version" = "$v" ] || die "the builds disagree on the version"
  version=$v
  mkdir -p "$out/$name"
  cp "$src/build/$preset/module/Fenwarp.aip" "$out/$name/Fenwarp.aip"
  ! $sign || sign_file "$out/$name/Fenwarp.aip" "Fenwarp $version"
  installer_modules+=("$name=$out/$name/Fenwarp.aip")
done

setup=Fenwarp-$version-setup.exe
echo "release: building $setup"
# The uninstaller setup puts beside each module, signed like the module
# before it goes in.
"$src/installer/make-installer.sh" --uninstaller "$work/Uninstall Fenwarp.exe" "$version" >/dev/null
! $sign || sign_file "$work/Uninstall Fenwarp.exe" "Fenwarp $version uninstaller"
"$src/installer/make-installer.sh" "$out/$setup" "$version" "${installer_modules[@]}" \
  "uninstaller=$work/Uninstall Fenwarp.exe" >/dev/null
! $sign || sign_file "$out/$setup" "Fenwarp $version setup"

# The zip: the module and the user guide (Windows line ends), with fixed times.
for entry in "${modules[@]}"; do
  name=${entry%%:*}
  pack=$work/zip-$name
  mkdir -p "$pack"
  cp "$out/$name/Fenwarp.aip" "$pack/Fenwarp.aip"
  hosts=32-bit; [ "$name" = win64 ] && hosts=64-bit
  sed "s/@VERSION@/$version/g; s/@HOSTS@/$hosts/g; s/\$/\r/" "$src/installer/USER-GUIDE.txt" >"$pack/README.txt"
  touch -d "@$SOURCE_DATE_EPOCH" "$pack/Fenwarp.aip" "$pack/README.txt"
  (cd "$pack" && zip -q -X -D "$out/Fenwarp-$version-$name.zip" Fenwarp.aip README.txt)
done

(cd "$out" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | sort | xargs sha256sum >SHA256SUMS)
(cd "$out" && sha256sum --quiet -c SHA256SUMS) || die "SHA256SUMS does not verify"
echo "release: Fenwarp $version of ${commit:0:12} in $out"
cat "$out/SHA256SUMS"
