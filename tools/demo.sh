#!/usr/bin/env bash
# The demo command: tools/demo.sh [address]
# Builds everything, then runs cefdemo.exe on the address (its built-in default
# page without one). With $DISPLAY it opens on that display and prints the
# page's queries until you close it; without one it runs under Xvfb, waits for
# the page, writes a screenshot, prints the queries and closes the program
# through its close box.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/build.sh"
build="${QLN_BUILD_DIR:-$root/build}"
source "$root/tools/wine_env.sh"
if [ -n "${DISPLAY:-}" ]; then
  exec python3 "$root/tools/demo_run.py" --build "$build" "$@"
fi
exec xvfb-run -a -s "-screen 0 1600x1200x24" \
  python3 "$root/tools/demo_run.py" --build "$build" --headless \
  --screenshot "$build/demo-screenshot.png" "$@"
