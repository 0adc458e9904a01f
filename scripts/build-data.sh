#!/usr/bin/env bash
# Builds the recognition data into <build>/share/quvel when it is missing or
# was made by other feature code, builder code or settings. A stamp file
# holds the hash of all three; generated data is never committed.
#
# Usage: scripts/build-data.sh DICTBUILD DATA_DIR [--reduced]
#   DICTBUILD  the dictbuild program (a Release build: the data takes minutes)
#   DATA_DIR   the data folder, normally <build>/share/quvel
#   --reduced  fewer samples per class (2 variants instead of 6), for CI
# Each step is one line below.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dictbuild="$1"
data="$2"
reduced="${3:-}"

render_args=(--no-sheet)
recog_args=()
if [ "$reduced" = "--reduced" ]; then
  render_args+=(--variants 2 --pairs 8)
fi

# The hash: the feature code (common library and recogniser), the builder,
# this script and its settings.
hash="$(
  cd "$root"
  {
    find platform/brennick recog_jpn classify engine/layout tools/dictbuild -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) \
      -not -path '*/tests/*' | LC_ALL=C sort | xargs sha256sum
    sha256sum scripts/build-data.sh
    echo "${render_args[*]} ${recog_args[*]}"
  } | sha256sum | cut -c1-32
)"
stamp="$data/.build-stamp"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$hash" ] && [ -f "$data/dict.version" ]; then
  echo "build-data: $data is up to date"
  exit 0
fi

work="$data/../quvel-work"
mkdir -p "$data" "$work"
rm -f "$stamp"
start=$SECONDS
step() { echo "build-data: $1"; shift; "$@"; }

step "samples"            "$dictbuild" render --out "$work/samples" "${render_args[@]}"
step "recogniser set"     "$dictbuild" recog --store "$work/samples/samples.qvs" --out "$data" \
                            --report "$work/recog-report.txt" --figures "$work/recog-figures.txt" "${recog_args[@]}"
step "classifier set"     "$dictbuild" classifier --store "$work/samples/samples.qvs" --out "$data"
step "region model"       "$dictbuild" regions --out "$data"
step "evaluation"         "$dictbuild" evaluate --store "$work/samples/samples.qvs" --set "$data" \
                            --report "$work/evaluation-report.txt" --figures "$work/evaluation-figures.txt" \
                            --misreads "$work/misreads.tsv"

echo "$hash" > "$stamp"
echo "build-data: done in $((SECONDS - start)) s; reports in $work/recog-report.txt and $work/evaluation-report.txt"
