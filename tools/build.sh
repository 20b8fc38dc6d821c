#!/usr/bin/env bash
# Sets up the machine, then configures and builds into build/ (out/ holds the package):
# tools/build.sh [target ...], everything without a target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
build="${QLN_BUILD_DIR:-$root/build}"
source "$root/tools/configure.sh"
qln_configure "$build"
cmake --build "$build" -j "$(nproc)" ${1:+--target "$@"}
