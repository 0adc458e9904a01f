#!/usr/bin/env bash
# Reads the evaluation pages with readpage and with Tesseract and writes the
# table of both: character error rate per page kind and condition, lines in
# reading order, pages per second per core and peak resident memory.
#
# Usage: scripts/evaluate-pages.sh [BUILD_DIR]
#   BUILD_DIR  a build with dictbuild, readpage and pagescore (default
#              build/release); its share/quvel is the recognition data
# Environment: JOBS (processes; default every processor), QUVEL_DATA_DIR (the
# data folder), REPORT (the report file; default
# tools/readpage/evaluation.txt, kept in the repository, whose summary
# lines in README.md are rewritten with it: scripts/evaluation-summary.sh),
# DATA_LABEL (how the report names the data set; default "full"), PAGES (a
# folder of pages made by dictbuild pages to read instead, such as the
# development set in the validation faces; the readings go beside it).
# The evaluation pages are rendered once into
# BUILD_DIR/share/quvel-work/evaluation-pages and again when dictbuild is
# newer than them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-${BUILD_DIR:-$root/build/release}}" && pwd)"
data="${QUVEL_DATA_DIR:-$build/share/quvel}"
jobs="${JOBS:-$(nproc)}"
report="${REPORT:-$root/tools/readpage/evaluation.txt}"
if [ -n "${PAGES:-}" ]; then
  pages="$(cd "$PAGES" && pwd)"
  work="$(dirname "$pages")/readings"
  text="the pages in $pages"
  mkdir -p "$work"
else
  work="$build/share/quvel-work/evaluation-pages"
  pages="$work/pages"
  text="prose of debian-reference-ja"
  if [ ! -f "$pages/pages.tsv" ] || [ "$build/bin/dictbuild" -nt "$pages/pages.tsv" ]; then
    "$build/bin/dictbuild" pages --out "$pages" >&2
  fi
fi
mapfile -t names < <(tail -n +2 "$pages/pages.tsv" | cut -f1)
mapfile -t directions < <(tail -n +2 "$pages/pages.tsv" | cut -f7)
images=()
for n in "${names[@]}"; do images+=("$pages/$n.png"); done

# CPU seconds (user + system, child processes included) and peak resident
# kilobytes of a run, from GNU time's "%U %S %M".
cpu_of() { tail -n 1 "$1" | awk '{ printf "%.3f", $1 + $2 }'; }
peak_of() { tail -n 1 "$1" | awk '{ print $3 }'; }

# This system: every page in `jobs` worker processes. Tesseract inside the
# English, Chinese and European readers runs one thread, as Tesseract does
# below: the pages are the parallel work.
rm -rf "$work/ours" && mkdir -p "$work/ours"
status=0
/usr/bin/time -f "%U %S %M" -o "$work/ours.time" \
  env OMP_THREAD_LIMIT=1 "$build/bin/readpage" --data "$data" --jobs "$jobs" --out "$work/ours" "${images[@]}" \
  2> "$work/ours.log" || status=$?
# What readpage said besides its progress goes into the report.
grep -v '^readpage: page [0-9]* of ' "$work/ours.log" | sed "s|$pages/||g; s|$data|DATA|g" > "$work/ours.messages" || true
# The same without the text corrector, to show what it gains.
rm -rf "$work/uncorrected" && mkdir -p "$work/uncorrected"
/usr/bin/time -f "%U %S %M" -o "$work/uncorrected.time" \
  env OMP_THREAD_LIMIT=1 "$build/bin/readpage" --data "$data" --jobs "$jobs" --no-correction \
  --out "$work/uncorrected" "${images[@]}" 2> "$work/uncorrected.log" || true

# Tesseract: one single-threaded process per page, `jobs` at a time, with
# the vertical model for vertical pages and the default page segmentation.
rm -rf "$work/tesseract" && mkdir -p "$work/tesseract"
for i in "${!names[@]}"; do
  lang=jpn
  if [ "${directions[$i]}" = "vertical" ]; then lang=jpn_vert; fi
  printf '%s\n%s\n%s\n' "$pages/${names[$i]}.png" "$work/tesseract/${names[$i]}" "$lang"
done > "$work/tesseract.jobs"
/usr/bin/time -f "%U %S %M" -o "$work/tesseract.time" \
  xargs -d '\n' -n 3 -P "$jobs" sh -c 'OMP_THREAD_LIMIT=1 tesseract "$0" "$1" -l "$2" >/dev/null 2>&1' \
  < "$work/tesseract.jobs"

count="${#names[@]}"
faces="$(tail -n +2 "$pages/pages.tsv" | cut -f6 | sort -u | paste -sd, -)"
{
  echo "Evaluation pages: $count pages of dictbuild pages (A4, $faces; $text)"
  echo "Data set: ${DATA_LABEL:-full}. Tesseract $(tesseract --version 2>&1 | head -1 | awk '{print $2}'), jpn and jpn_vert, default page segmentation, one thread per page."
  echo "Speed over every page of the set (200, 300 and 400 dpi): pages / CPU seconds; memory: the largest process."
  echo "Regenerate: scripts/evaluate-pages.sh BUILD_DIR"
  echo
  echo "uncorrected: this system with readpage --no-correction (no text corrector)."
  echo
  "$build/bin/pagescore" --pages "$pages" --read "ours=$work/ours" --read "tesseract=$work/tesseract" \
    --read "uncorrected=$work/uncorrected" \
    --speed "ours=$count,$(cpu_of "$work/ours.time"),$(peak_of "$work/ours.time")" \
    --speed "tesseract=$count,$(cpu_of "$work/tesseract.time"),$(peak_of "$work/tesseract.time")" \
    --speed "uncorrected=$count,$(cpu_of "$work/uncorrected.time"),$(peak_of "$work/uncorrected.time")"
  if [ "$status" -ne 0 ] || [ -s "$work/ours.messages" ]; then
    echo
    echo "readpage ended with status $status and said:"
    sed 's/^/  /' "$work/ours.messages"
  fi
} > "$report.tmp"
mv "$report.tmp" "$report"
cat "$report"
# The README says what the repository's table says.
if [ "$(realpath "$report")" = "$(realpath "$root/tools/readpage/evaluation.txt")" ]; then
  "$root/scripts/evaluation-summary.sh" --write "$report" "$root/README.md"
fi
