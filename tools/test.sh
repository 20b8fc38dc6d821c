#!/usr/bin/env bash
# The test command: sets up the machine, builds, and runs every test under Wine and Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/build.sh"
# The stand-in's headers include no more than CEF 101's, so a missing include fails here too.
python3 "$root/tools/check_include_graph.py"
build="${QLN_BUILD_DIR:-$root/build}"
# The package once more in the real-CEF mode, against the stand-in laid out as a
# distribution by the build above; the tests labelled real_cef run on its out/.
source "$root/tools/configure.sh"
qln_configure "$build/real_cef" -DQLN_USE_REAL_CEF=ON -DCEF_ROOT="$build/cef_dist"
cmake --build "$build/real_cef" -j "$(nproc)"
source "$root/tools/wine_env.sh"
# One display and one Wine server for the whole run.
xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
  wineserver -p 60 >/dev/null 2>&1 || true
  wineboot >/dev/null 2>&1 || true
  ctest --test-dir "$0" --output-on-failure -j 4 "${@}"
  rc=$?
  wineserver -k >/dev/null 2>&1 || true
  exit $rc' "$build" "$@"
