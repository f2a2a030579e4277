#!/usr/bin/env bash
# A release signed with a throwaway certificate made here: the module and the
# installer carry signatures that verify against that certificate and not
# against another one, the key's password shows nowhere, the signed module
# still loads and sends, and it is the unsigned module plus a signature.
#   signature_test.sh TESTED_MODULE FENWARP_HOST.exe SCENARIO.json WINE_RUN KIND
# (KIND: the tested module's, win32 or win64; WINE_RUN runs the host.)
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
FENWARP_SIGN_PASSWORD=$password "$work/src/scripts/release.sh" --jobs "${FENWARP_RELEASE_JOBS:-2}" \
  --cert "$work/signer.pem" --key "$work/signer.key" --out "$work/dist" >"$work/release.log" 2>&1 ||
  { cat "$work/release.log"; exit 1; }
! grep -qF "$password" "$work/release.log" || fail "the key's password is in the release output"
! grep -rqF "$password" "$work/dist" || fail "the key's password is in the release"
(cd "$work/dist" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS of the signed release do not verify"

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
  cmp -s "$work/unsigned.aip" "$tested" || fail "signing changed the module beyond adding the signature"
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
[ "$failures" -eq 0 ] || exit 1
echo "the signed release verifies"
