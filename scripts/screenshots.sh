#!/usr/bin/env bash
# Renders pictures of the program's windows offscreen into build/screenshots/.
# Usage: scripts/screenshots.sh
# Environment: BUILD_DIR (default build/test), QUVEL_JOBS=N build jobs
# (default: one per processor).
# Builds what the tests labelled "screenshots" need (target app_screenshots)
# and runs them with $QUVEL_SCREENSHOT_DIR naming the output folder; no
# display is needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  sed -n '2,8s/^# \{0,1\}//p' "$0"
  exit 0
fi

scripts/install-deps.sh
build="${BUILD_DIR:-$root/build/test}"
jobs="${QUVEL_JOBS:-$(nproc)}"
out="$root/build/screenshots"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUVEL_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target app_screenshots
mkdir -p "$out"
QUVEL_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=offscreen \
  ctest --test-dir "$build" -L screenshots --output-on-failure -j "$jobs"
echo "screenshots: $out" >&2
ls "$out" >&2
