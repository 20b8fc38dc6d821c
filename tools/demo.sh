#!/usr/bin/env bash
# The demo command: tools/demo.sh [--seconds N] [address]
# Builds what the demo runs (the package, the engine and the debug runner),
# then runs cefdemo.exe on the address (its built-in default page without one)
# and prints the page's queries as they arrive, one line each. With $DISPLAY it
# opens on that display until you close it; without one it runs under Xvfb,
# keeps the page open for N seconds (default 5), writes a screenshot and closes
# the program through its close box.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QLN_BUILD_DIR:-$root/build}"
log="$build/demo-build.log"

# Reads the build's output and shows only how far it got: a live count on a
# terminal, the number of steps at the end.
show_progress() {
  local line count=""
  while IFS= read -r line; do
    [[ $line == *"Re-checking globbed directories"* ]] && continue
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]]; then
      count="${BASH_REMATCH[1]}/${BASH_REMATCH[2]}"
      if [ -t 1 ]; then printf '\r  %s' "$count"; fi
    fi
  done
  if [ -n "$count" ]; then
    if [ -t 1 ]; then printf '\r'; fi
    echo "  $count steps in $((SECONDS - started)) s"
  else
    echo "  up to date"
  fi
}

mkdir -p "$build"
echo "building the package and the engine (log: $log)"
started=$SECONDS
if ! bash "$root/tools/build.sh" cefdemo pagehost debug_runner 2>&1 |
    tee "$log" | show_progress; then
  grep -Ev '^\[[0-9]+/[0-9]+\] ' "$log" | tail -n 40 || true
  echo "the build failed; the whole log is in $log"
  exit 1
fi

source "$root/tools/wine_env.sh"
run=(python3 "$root/tools/demo_run.py" --out "$build/out"
     --runner "$build/tests_out/debug_runner.exe")
if [ -n "${DISPLAY:-}" ]; then
  exec "${run[@]}" "$@"
fi
# The display goes only after the prefix's Wine session has ended (a moment
# after the program), so that no Wine process loses its X connection loudly.
exec xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
  "$@"
  rc=$?
  timeout 15 wineserver -w || true
  exit $rc' demo "${run[@]}" --headless \
  --screenshot "$build/demo-screenshot.png" "$@"
