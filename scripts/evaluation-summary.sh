#!/usr/bin/env bash
# The README's lines on how well and how fast pages are read, made from the
# evaluation table (tools/readpage/evaluation.txt) so that the two say the
# same. scripts/evaluate-pages.sh runs it after writing the table.
#
# Usage: scripts/evaluation-summary.sh [--write | --check] [TABLE [README]]
#   (no option)  prints the lines
#   --write      puts them into README between its summary marks
#   --check      fails when README's lines differ from the table's
#   TABLE        default tools/readpage/evaluation.txt
#   README       default README.md
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode=print
case "${1:-}" in
  --write | --check) mode="${1#--}"; shift ;;
esac
table="${1:-$root/tools/readpage/evaluation.txt}"
readme="${2:-$root/README.md}"
begin='<!-- evaluation summary: scripts/evaluate-pages.sh writes these lines from tools/readpage/evaluation.txt -->'
end='<!-- end of evaluation summary -->'

if [ ! -f "$table" ]; then
  echo "evaluation-summary: $table does not exist" >&2
  exit 1
fi

# The table is pagescore's: a 14-character page kind, a 9-character
# condition and 5 characters of pages, then a 14-character column per
# reader; in the speed part a 27-character label, then the same columns.
# Readers are found by name in each part's heading.
summary() {
  awk '
    function trim(s) { gsub(/^ +| +$/, "", s); return s }
    function cell(line, i) { return trim(substr(line, 32 + 14 * i, 13)) }
    function speedCell(line, i) { return trim(substr(line, 29 + 14 * i, 13)) }
    function columns(line, start,   n, names, i) {
      n = split(substr(line, start), names, " +")
      ours = -1; them = -1
      for (i = 1; i <= n; i++) {
        if (names[i] == "ours") ours = i - 1
        if (names[i] == "tesseract") them = i - 1
      }
      if (names[1] == "") { ours--; them-- }
    }
    function fail(what) { print "evaluation-summary: " what > "/dev/stderr"; bad = 1; exit 1 }
    /^Character error rate/ { part = "cer"; next }
    /^Lines in reading order/ { part = "order"; next }
    /^Lines found whole/ { part = "whole"; next }
    /^Speed and memory/ { part = "speed"; columns($0, 28); next }
    /^page kind/ { columns($0, 31); next }
    /^$/ { next }
    part == "cer" && $1 != "all" && NF >= 3 {
      kinds++
      key = trim(substr($0, 1, 14)) " " trim(substr($0, 16, 9))
      if (cell($0, ours) + 0 < cell($0, them) + 0) betterKind[++nBetter] = key
      next
    }
    part == "cer" && $1 == "all" { cer[$2] = cell($0, ours); cerThem[$2] = cell($0, them); next }
    part == "whole" && $1 == "all" {
      split(cell($0, ours), o, " / "); split(cell($0, them), t, " / ")
      whole[$2] = o[1]; misread[$2] = o[2]; wholeThem[$2] = t[1]; misreadThem[$2] = t[2]
      next
    }
    part == "speed" && /^pages\/s per core/ { speed = speedCell($0, ours); speedThem = speedCell($0, them); next }
    part == "speed" && /^peak resident memory/ { memory = speedCell($0, ours); memoryThem = speedCell($0, them); next }
    END {
      if (bad) exit 1
      if (ours < 0 || them < 0) fail("the table has no ours and tesseract columns")
      if (cer["clean"] == "" || cer["degraded"] == "" || whole["clean"] == "" || speed == "" || speedThem + 0 <= 0)
        fail("the table lacks its all-pages rows or its speed")
      printf "Against Tesseract on the evaluation pages (`tools/readpage/evaluation.txt`) "
      printf "the system misreads %s\001%% of the characters of clean pages (Tesseract %s\001%%) ", cer["clean"], cerThem["clean"]
      printf "and %s\001%% of those of degraded pages (Tesseract %s\001%%). ", cer["degraded"], cerThem["degraded"]
      if (nBetter == 0) printf "It reads worse on all %d page kinds and conditions. ", kinds
      else if (nBetter == kinds) printf "It reads better on all %d page kinds and conditions. ", kinds
      else {
        better = betterKind[1]
        for (i = 2; i <= nBetter; i++) better = better (i == nBetter ? " and " : ", ") betterKind[i]
        printf "It reads better on %s pages, worse on the other %d of the %d page kinds and conditions. ", better,
          kinds - nBetter, kinds
      }
      printf "On clean pages the layout finds %s\001%% of the lines whole (Tesseract %s\001%%) ", whole["clean"], wholeThem["clean"]
      printf "and the recogniser misreads %s\001%% of their characters (Tesseract %s\001%%); ", misread["clean"], misreadThem["clean"]
      printf "on degraded pages %s\001%% are found whole (Tesseract %s\001%%), ", whole["degraded"], wholeThem["degraded"]
      printf "with %s\001%% of their characters misread (Tesseract %s\001%%). ", misread["degraded"], misreadThem["degraded"]
      printf "It reads %s pages per second per core, %.1f times as many as Tesseract (%s), ", speed, speed / speedThem, speedThem
      printf "with a peak resident memory of %s\001MB (Tesseract %s\001MB).\n", memory, memoryThem
    }
  ' "$table" | fmt -w 78 | tr '\001' ' '
  # (\001 holds a number to its unit while the lines are wrapped.)
}

lines="$(summary)"
case "$mode" in
  print)
    printf '%s\n' "$lines"
    ;;
  write | check)
    if ! grep -qxF "$begin" "$readme" || ! grep -qxF "$end" "$readme"; then
      echo "evaluation-summary: $readme has no summary marks" >&2
      exit 1
    fi
    updated="$(awk -v begin="$begin" -v end="$end" -v lines="$lines" '
      $0 == begin { print; print lines; skip = 1; next }
      $0 == end { skip = 0 }
      !skip { print }
    ' "$readme")"
    if [ "$mode" = check ]; then
      if [ "$updated" != "$(cat "$readme")" ]; then
        echo "evaluation-summary: the lines of $readme differ from $table (scripts/evaluation-summary.sh --write)" >&2
        diff <(printf '%s\n' "$updated") "$readme" >&2 || true
        exit 1
      fi
    else
      printf '%s\n' "$updated" > "$readme.tmp"
      mv "$readme.tmp" "$readme"
    fi
    ;;
esac
