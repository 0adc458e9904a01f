#!/usr/bin/env bash
# Checks that a change of the engine's structure leaves what it reads as it
# was: the text readpage makes of the evaluation pages, byte for byte, and
# every result of bench/recognize_dump (its output and hash).
#
# Usage: scripts/check-pages-unchanged.sh record|check [BUILD_DIR]
#   record     reads the pages with the build as it is now and keeps the
#              texts and the dump as the reference (do this on the code
#              before the change)
#   check      reads them again and compares with the reference; exit 1 and
#              the differing pages named when anything differs
#   BUILD_DIR  a build with dictbuild and readpage, and recognize_dump when
#              it was configured with -DQUVEL_BUILD_BENCH=ON (default
#              build/test)
# Environment: QUVEL_DATA_DIR (the recognition data; default
# BUILD_DIR/share/quvel), REFERENCE (the reference folder; default
# BUILD_DIR/pages-reference), JOBS (readpage's worker processes; default 4),
# DUMP_STRIDE (recognize_dump's --stride; default 5, its own).
# The pages are rendered once by `dictbuild pages` into the reference folder
# and read from there by both runs, so a change of the renderer does not
# count. Keep the data folder the same between record and check: the texts
# depend on it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage() { sed -n '6,23s/^# \{0,1\}//p' "$0"; }

case "${1:-}" in
  record | check) action="$1" ;;
  -h | --help) usage; exit 0 ;;
  *) usage >&2; exit 2 ;;
esac
build="$(cd "${2:-$root/build/test}" && pwd)"
data="${QUVEL_DATA_DIR:-$build/share/quvel}"
reference="${REFERENCE:-$build/pages-reference}"
jobs="${JOBS:-4}"
stride="${DUMP_STRIDE:-5}"

for program in dictbuild readpage; do
  if [ ! -x "$build/bin/$program" ]; then
    echo "check-pages-unchanged: $build/bin/$program is missing; build it first" >&2
    exit 2
  fi
done
if [ ! -f "$data/dict.version" ]; then
  echo "check-pages-unchanged: no recognition data in $data" >&2
  exit 2
fi

# Reads every page into $1/text and, when the build has it, the dump into
# $1/dump.txt (the hash line of its standard error into $1/dump.hash).
read_all() {
  local out="$1"
  rm -rf "$out/text" && mkdir -p "$out/text"
  mapfile -t images < <(tail -n +2 "$reference/pages/pages.tsv" | cut -f1 | sed "s|^|$reference/pages/|; s|\$|.png|")
  "$build/bin/readpage" --data "$data" --jobs "$jobs" --out "$out/text" "${images[@]}" 2> "$out/readpage.log" ||
    { echo "check-pages-unchanged: readpage failed (see $out/readpage.log)" >&2; return 1; }
  if [ -x "$build/bin/recognize_dump" ]; then
    QUVEL_DATA_DIR="$data" "$build/bin/recognize_dump" --stride "$stride" > "$out/dump.txt" 2> "$out/dump.log" ||
      { echo "check-pages-unchanged: recognize_dump failed (see $out/dump.log)" >&2; return 1; }
    grep 'hash' "$out/dump.log" > "$out/dump.hash"
  else
    echo "check-pages-unchanged: no recognize_dump in $build (configure with -DQUVEL_BUILD_BENCH=ON); the dump is not compared" >&2
  fi
}

if [ "$action" = "record" ]; then
  mkdir -p "$reference"
  if [ ! -f "$reference/pages/pages.tsv" ]; then
    "$build/bin/dictbuild" pages --out "$reference/pages" >&2
  fi
  read_all "$reference"
  echo "check-pages-unchanged: reference of $(ls "$reference/text" | wc -l) pages in $reference"
  if [ -f "$reference/dump.hash" ]; then echo "check-pages-unchanged: dump $(cat "$reference/dump.hash")"; fi
  exit 0
fi

if [ ! -d "$reference/text" ]; then
  echo "check-pages-unchanged: no reference in $reference (run: $0 record on the code before the change)" >&2
  exit 2
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/check-pages.XXXXXX")"
trap 'rm -rf "$work"' EXIT
read_all "$work"
status=0
if ! diff -rq "$reference/text" "$work/text" >&2; then
  echo "check-pages-unchanged: the texts above differ from the reference" >&2
  status=1
fi
if [ -f "$reference/dump.txt" ] && [ -f "$work/dump.txt" ]; then
  if ! cmp -s "$reference/dump.txt" "$work/dump.txt"; then
    echo "check-pages-unchanged: recognize_dump differs: $(cat "$reference/dump.hash") before, $(cat "$work/dump.hash") now" >&2
    status=1
  fi
fi
if [ "$status" = 0 ]; then
  echo "check-pages-unchanged: $(ls "$work/text" | wc -l) pages read as before$([ -f "$work/dump.hash" ] && echo "; dump $(cat "$work/dump.hash")")"
fi
exit "$status"
