# Sourced by the scripts: qln_configure BUILD_DIR [cmake arguments ...] configures
# a Ninja tree of this source with the mingw toolchain.
qln_configure() {
  local build="$1"
  shift
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  # A cache made for another source or build directory (a copied or moved tree)
  # makes CMake stop at once: configure such a tree afresh.
  local fresh=()
  if [ -f "$build/CMakeCache.txt" ] &&
     { [ "$(qln_cached_dir "$build" CMAKE_HOME_DIRECTORY)" != "$(realpath "$root")" ] ||
       [ "$(qln_cached_dir "$build" CMAKE_CACHEFILE_DIR)" != "$(realpath -m "$build")" ]; }; then
    fresh=(--fresh)
  fi
  cmake "${fresh[@]}" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" "$@" >/dev/null
}

qln_cached_dir() {
  realpath -m "$(sed -n "s/^$2:INTERNAL=//p" "$1/CMakeCache.txt")" 2>/dev/null
}
