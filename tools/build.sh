#!/usr/bin/env bash
# Sets up the machine, then configures and builds into build/ (out/ holds the package):
# tools/build.sh [target ...], everything without a target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
build="${QLN_BUILD_DIR:-$root/build}"
# A cache made for another source or build directory (a copied or moved tree)
# makes CMake stop at once: configure such a tree afresh.
cached_dir() { realpath -m "$(sed -n "s/^$1:INTERNAL=//p" "$build/CMakeCache.txt")" 2>/dev/null; }
fresh=()
if [ -f "$build/CMakeCache.txt" ] &&
   { [ "$(cached_dir CMAKE_HOME_DIRECTORY)" != "$(realpath "$root")" ] ||
     [ "$(cached_dir CMAKE_CACHEFILE_DIR)" != "$(realpath -m "$build")" ]; }; then
  fresh=(--fresh)
fi
cmake "${fresh[@]}" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)" ${1:+--target "$@"}
