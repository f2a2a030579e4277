#!/usr/bin/env bash
# Two signed releases of one commit, made from the sources of one clean clone
# in build folders of different names and depths, are the same bytes (both
# modules, the installer, the zips, SHA256SUMS); the module and the installer
# carry signatures that verify against the throwaway certificate made here and
# not against another one; the key's password shows nowhere; the signed module
# is the tested module plus a signature (when the tree is the commit), it
# still loads and sends, and the signed setup installs a signed uninstaller.
#   signed_release_test.sh TESTED_MODULE FENWARP_HOST.exe SCENARIO.json WINE_RUN KIND
# (KIND: the tested module's, win32 or win64; WINE_RUN runs the host.)
#
# An unsigned release is the same steps without the signing, so one pair of
# signed releases proves both that and the signing. Each release unpacks the
# commit into a new folder under TMPDIR and builds there: two TMPDIRs are the
# two folders.
set -euo pipefail
tested=$(realpath "$1") host=$(realpath "$2") scenario=$(realpath "$3") wine_run=$(realpath "$4") kind=$5
source "$(dirname "$0")/clone_head.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Certificates for code signing, made on the fly; the key under a password.
password=$(openssl rand -hex 16)
make_cert() {
  openssl req -x509 -newkey rsa:2048 -days 2 -subj "/CN=$1" -addext "extendedKeyUsage=codeSigning" \
    -addext "keyUsage=digitalSignature" -keyout "$work/$2.key" -out "$work/$2.pem" -passout "pass:$password" 2>/dev/null
}
make_cert "Fenwarp throwaway signer" signer
make_cert "Someone else" other

clone_head "$work/src"
release() { # release NAME BUILD_PARENT: a signed release into $work/NAME
  mkdir -p "$2"
  TMPDIR=$2 FENWARP_SIGN_PASSWORD=$password "$work/src/scripts/release.sh" --jobs "${FENWARP_RELEASE_JOBS:-2}" \
    --cert "$work/signer.pem" --key "$work/signer.key" --out "$work/$1" >"$work/$1.log" 2>&1 ||
    { cat "$work/$1.log"; exit 1; }
  [ -z "$(ls -A "$2")" ] || fail "the release left $(ls -A "$2" | head -1) in its build folder's parent"
}
release dist "$work/a"
release dist-b "$work/somewhere/much/deeper/b"

if ! diff -r "$work/dist" "$work/dist-b"; then
  fail "two releases of $commit differ"
fi
for f in win32/Fenwarp.aip win64/Fenwarp.aip "Fenwarp-*-setup.exe" "Fenwarp-*-win32.zip" "Fenwarp-*-win64.zip"; do
  # shellcheck disable=SC2086
  ls "$work/dist/"$f >/dev/null 2>&1 || fail "the release has no $f"
done
for log in dist dist-b; do
  ! grep -qF "$password" "$work/$log.log" || fail "the key's password is in the release output"
done
! grep -rqF "$password" "$work/dist" || fail "the key's password is in the release"
(cd "$work/dist" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS of the release do not verify"

setup=$(ls "$work"/dist/Fenwarp-*-setup.exe)
for f in "$work/dist/win32/Fenwarp.aip" "$work/dist/win64/Fenwarp.aip" "$setup"; do
  name=${f#"$work/dist/"}
  if osslsigncode verify -CAfile "$work/signer.pem" -in "$f" >"$work/verify.log" 2>&1; then
    grep -q "Subject: /CN=Fenwarp throwaway signer" "$work/verify.log" || fail "$name: signed by someone else"
  else
    fail "$name: the signature does not verify"; cat "$work/verify.log"
  fi
  osslsigncode verify -CAfile "$work/other.pem" -in "$f" >/dev/null 2>&1 && fail "$name: verifies against another certificate"
done
for k in win32 win64; do
  unzip -q -o "$work/dist/Fenwarp-"*"-$k.zip" Fenwarp.aip -d "$work/zip-$k"
  cmp -s "$work/zip-$k/Fenwarp.aip" "$work/dist/$k/Fenwarp.aip" || fail "the $k zip holds an unsigned module"
done

osslsigncode remove-signature -in "$work/dist/$kind/Fenwarp.aip" -out "$work/unsigned.aip" >/dev/null
if tree_is_head; then
  cmp -s "$work/unsigned.aip" "$tested" ||
    fail "the released $kind module is not the tested one plus a signature"
else
  echo "note: the tree has uncommitted changes; the tested module was not compared with the release"
fi

# Windows loads the signed module as before.
if ! FENWARP_MODULE="$work/dist/$kind/Fenwarp.aip" "$wine_run" "$host" run "$scenario" \
    >"$work/host.log" 2>&1; then
  fail "the host could not run the signed module"; cat "$work/host.log"
fi
# The signed setup installs, and the uninstaller it puts beside the module
# is signed too and removes the install.
signed_dir=$(mktemp -d)
printf '@"Z:%s" /S /D=Z:%s\r\n@exit %%errorlevel%%\r\n' "$(printf %s "$setup" | tr / '\\')" \
  "$(printf %s "$signed_dir" | tr / '\\')" >"$work/install.bat"
if "$wine_run" cmd /c "Z:$(printf %s "$work/install.bat" | tr / '\\')" >/dev/null 2>&1; then
  osslsigncode verify -CAfile "$work/signer.pem" -in "$signed_dir/Uninstall Fenwarp.exe" >"$work/verify.log" 2>&1 ||
    { fail "the installed uninstaller is not signed"; cat "$work/verify.log"; }
  "$wine_run" "Z:$(printf %s "$signed_dir/Uninstall Fenwarp.exe" | tr / '\\')" /S || fail "the signed uninstaller failed"
  [ ! -e "$signed_dir/Fenwarp.aip" ] || fail "the signed uninstaller left the module"
else
  fail "the signed setup did not install"
fi
rm -rf "$signed_dir"
[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
cat "$work/dist/SHA256SUMS"
echo "two signed releases of $commit: the same bytes, and the signatures verify"
