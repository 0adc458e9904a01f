#!/usr/bin/env bash
# Renders pictures of the program's windows offscreen into build/screenshots/.
# Usage: scripts/screenshots.sh
# Environment: BUILD_DIR (default build/test), QUVEL_JOBS=N build jobs
# (default: one per processor).
# Builds what the tests labelled "screenshots" need (target app_screenshots)
# and the data builder, renders a page of text with `dictbuild page` for the
# windows that show one ($QUVEL_SCREENSHOT_PAGE), and runs the tests with
# $QUVEL_SCREENSHOT_DIR naming the output folder; no display is needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  sed -n '2,9s/^# \{0,1\}//p' "$0"
  exit 0
fi

scripts/install-deps.sh
build="${BUILD_DIR:-$root/build/test}"
jobs="${QUVEL_JOBS:-$(nproc)}"
out="$root/build/screenshots"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUVEL_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target app_screenshots dictbuild
mkdir -p "$out"
page="$build/screenshot-page"
mkdir -p "$page"
printf '%s\n' "日本語の文字認識のための試験ページです。" \
  "画像を読み込み、レイアウトを解析して文字を認識します。" \
  "認識した文字は画像と並べて校正できます。" >"$page/page.txt"
"$build/bin/dictbuild" page --font ipa-mincho --text "$page/page.txt" --out "$page/page" \
  --dpi 200 --points 14 >/dev/null
QUVEL_SCREENSHOT_DIR="$out" QUVEL_SCREENSHOT_PAGE="$page/page.png" QT_QPA_PLATFORM=offscreen \
  ctest --test-dir "$build" -L screenshots --output-on-failure -j "$jobs"
echo "screenshots: $out" >&2
ls "$out" >&2
