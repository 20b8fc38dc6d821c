#!/usr/bin/env bash
# The benchmark command: tools/bench.sh [--quick] [--calls=N] [--round-trips=N]
#   [--cycles=N] [--raw-cycles=N] [--startups=N] [--batch=N]
# Sets up the machine, builds everything, then runs qln_benchmark.exe under
# Wine and Xvfb and prints its table: each figure of the package beside the
# engine primitive it wraps. Never part of the tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/build.sh"
build="${QLN_BUILD_DIR:-$root/build}"
# A Wine prefix of its own, so that its wineserver (every Wine process of a
# prefix goes through that one server) serves the benchmark alone, not test
# runs going on beside it.
export WINEPREFIX="${QLN_BENCH_WINEPREFIX:-$HOME/.wine-qln-bench}"
source "$root/tools/wine_env.sh"
qln_ensure_wine_prefix
# Wine sees the Linux root as drive Z:; the program finds the package there.
export WINEPATH="Z:$(echo "$build/out" | tr '/' '\\')"
xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
  wineserver -p 60 >/dev/null 2>&1 || true
  wineboot >/dev/null 2>&1 || true
  wine "$0" "$@"
  rc=$?
  wineserver -k >/dev/null 2>&1 || true
  exit $rc' "$build/bench_out/qln_benchmark.exe" "$@"
