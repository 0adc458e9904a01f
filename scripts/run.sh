#!/usr/bin/env bash
# The main job: installs what is needed and builds everything in Release.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh

build="${BUILD_DIR:-$root/build/release}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUVEL_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
# The recognition data and the system character-kind set (SysCharSpec.csp
# and its tables), which the program registers with CharspecSysEntry.
scripts/build-data.sh "$build/bin/dictbuild" "$build/share/quvel"

echo "Built:"
find "$build/lib" "$build/bin" -maxdepth 1 -type f \( -name '*.so' -o -perm -u+x \) 2>/dev/null | sort | sed 's/^/  /'

# The held-out face's glyphs read with the data just built.
figures="$build/share/quvel-work/evaluation-figures.txt"
if [ -f "$figures" ]; then
  echo "Recognition of the held-out face's glyphs ($figures):"
  sed 's/^/  /' "$figures"
fi

# The evaluation pages (rendered once) read by this system on every
# processor and by Tesseract, and the table of both (the copy kept in the
# repository is tools/readpage/evaluation.txt: scripts/evaluate-pages.sh).
echo "Evaluation pages, this system and Tesseract:"
REPORT="$build/share/quvel-work/evaluation.txt" JOBS="$(nproc)" scripts/evaluate-pages.sh "$build" | sed 's/^/  /'
