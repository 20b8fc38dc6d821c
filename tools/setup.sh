#!/usr/bin/env bash
# Makes a fresh Debian machine ready to build and run the package: the mingw-w64
# i686 cross compiler, Wine with its 32-bit half, Xvfb, Duktape and GoogleTest
# sources. Idempotent: a ready machine is left as it is.
set -euo pipefail

packages=(g++-mingw-w64-i686-posix wine wine32:i386 xvfb xauth x11-apps imagemagick
          duktape-dev googletest cmake ninja-build python3)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

source "$(dirname "$0")/wine_env.sh"
qln_ensure_wine_prefix
