#!/usr/bin/env bash
# Installs what the builds and tests need on Debian 12 (run as root). Quiet and
# quick when everything is already there.
set -euo pipefail

packages=(cmake make g++ pkg-config googletest libgtest-dev libgmock-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 xvfb xauth
  libemf-dev emf2svg libemf2svg-dev nlohmann-json3-dev libcli11-dev valgrind python3
  nsis osslsigncode openssl zip unzip git)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
