#!/usr/bin/env bash
# Damages copies of a generated data set and of a handful of images in the
# ways users met (cut link files, appended bytes, other files under a
# name, numbers that are not finite, cut colour maps and scans, pipes, a
# folder too long) and in many random ways, runs each case in a child
# process with a timeout and prints a table: per file, the inputs tried,
# refused (by code, and how many named the damaged file), opened (reading as
# the undamaged input does, or not), crashed, hung, sanitizer reports.
#
# Usage: scripts/mutate-data.sh [options] DATA_DIR
#   DATA_DIR          a generated set (scripts/build-data.sh)
#   --sample          the small run of scripts/test.sh: a spread of the named
#                     cases and 24 random ones
#   --random N        random cases (default 2000; 24 with --sample)
#   --seed S          seed of the random cases (default 1)
#   --jobs J          cases run side by side (default 3)
#   --timeout T       seconds a case may take (default 120)
#   --program P       the mutate_data program (default build/dev/bin/mutate_data)
#   --results FILE    keep every case's outcome (case, outcome, detail) in FILE
# The full run is one command: scripts/mutate-data.sh build/data
# Exit status 1 when a case crashed, hung, printed a sanitizer report, or
# failed the rules: every named damage refused; a damaged set that opens
# reads the held-out glyphs and region kinds as the undamaged one does.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

sample=0
random=""
seed=1
jobs=3
timeout=120
program="$root/build/dev/bin/mutate_data"
results=""
data=""
while [ $# -gt 0 ]; do
  case "$1" in
    --help|-h) sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    --sample) sample=1 ;;
    --random) random="$2"; shift ;;
    --seed) seed="$2"; shift ;;
    --jobs) jobs="$2"; shift ;;
    --timeout) timeout="$2"; shift ;;
    --program) program="$2"; shift ;;
    --results) results="$2"; shift ;;
    -*) echo "mutate-data: unknown option $1" >&2; exit 2 ;;
    *) data="$1" ;;
  esac
  shift
done
if [ -z "$data" ] || [ ! -f "$data/dict.version" ]; then
  echo "mutate-data: ${data:-DATA_DIR}: no generated data set (scripts/build-data.sh)" >&2
  exit 2
fi
if [ ! -x "$program" ]; then
  echo "mutate-data: $program: no mutate_data program (build the target mutate_data)" >&2
  exit 2
fi
data="$(cd "$data" && pwd)"
if [ -z "$random" ]; then random=$([ "$sample" = 1 ] && echo 24 || echo 2000); fi

work="$(mktemp -d "${TMPDIR:-/tmp}/mutate-data.XXXXXXXX")"
trap 'rm -rf "$work"' EXIT
list_args=(--random "$random" --seed "$seed")
[ "$sample" = 1 ] && list_args+=(--sample)
"$program" list "$data" "${list_args[@]}" > "$work/cases"
total=$(wc -l < "$work/cases")
echo "mutate-data: $total cases, $jobs at a time, $timeout s each at most" >&2

# One case: its outcome line "CASE<TAB>OUTCOME<TAB>DETAIL".
run_case() {
  local n="$1" c="$2" dir="$work/case-$1" status=0 line
  timeout --kill-after=10 "$timeout" "$program" run "$data" "$dir" "$c" > "$dir.out" 2> "$dir.err" || status=$?
  if [ "$status" = 124 ] || [ "$status" = 137 ]; then
    printf '%s\thang\t-\n' "$c"
  elif [ "$status" -ge 128 ]; then
    printf '%s\tcrash\tsignal %d\n' "$c" "$((status - 128))"
  elif grep -q -e 'Sanitizer' -e 'runtime error:' "$dir.err"; then
    printf '%s\tsanitizer\t%s\n' "$c" "$(grep -m1 -e 'Sanitizer' -e 'runtime error:' "$dir.err" | tr '\t' ' ')"
  elif [ "$status" != 0 ]; then
    printf '%s\terror\t%s\n' "$c" "$(head -c 200 "$dir.err" | tr '\t\n' '  ')"
  else
    line="$(tail -n 1 "$dir.out")"
    # "CASE refused CODE FILE" or "CASE opened DIGEST"
    set -- $line
    printf '%s\t%s\t%s\n' "$c" "$2" "${*:3}"
  fi
  rm -rf "$dir" "$dir.out" "$dir.err"
  if [ $((n % 50)) = 0 ]; then echo "mutate-data: $n cases done" >&2; fi
}
export -f run_case
export work data program timeout

nl -ba -w1 -s$'\t' "$work/cases" | tr '\t' '\n' | xargs -d '\n' -n 2 -P "$jobs" bash -c 'run_case "$1" "$2"' _ > "$work/results"
if [ -n "$results" ]; then cp "$work/results" "$results"; fi

awk -F'\t' -v sample="$sample" '
  function target(c) { split(c, p, ":"); return p[1] }
  function isImage(t) { return t ~ /^image\./ }
  { c = $1; o = $2; d = $3; t = target(c) }
  c ~ /:none$/ && o == "opened" { base[isImage(t) ? t : "set"] = d }
  { cases[NR] = c; outcome[NR] = o; detail[NR] = d }
  END {
    bad = 0
    for (i = 1; i <= NR; i++) {
      c = cases[i]; o = outcome[i]; d = detail[i]; t = target(c)
      row = (t == "set") ? "(whole set)" : t
      if (!(row in tried)) order[++rows] = row
      tried[row]++; all["tried"]++
      # Named damage must be refused; another picture format under the name of an
      # image is a sound picture (formats are told by their bytes).
      named_case = (c !~ /:random=/) && !(isImage(t) && c ~ /:as=/)
      if (o == "refused") {
        split(d, f, " "); code = f[1]; file = f[2]
        if (code == -121) { r121[row]++; all["r121"]++ }
        else if (code == -123) { r123[row]++; all["r123"]++ }
        else { rother[row]++; all["rother"]++; codes[row] = codes[row] " " code }
        if (file == t || (t == "set" && c ~ /deep/ && file == "(folder")) { named[row]++; all["named"]++ }
        else if (t != "set") { misnamed[++nm] = c " -> " d }
        if (c ~ /:none$/) { fail[++nf] = c " refused: " d }
      } else if (o == "opened") {
        key = isImage(t) ? t : "set"
        if (d == base[key]) { same[row]++; all["same"]++ }
        else { diff[row]++; all["diff"]++; if (!isImage(t)) fail[++nf] = c " opened and reads differently" }
        # The eigenvectors of ceNSB.dic are checked when a reading first uses them.
        if (named_case && c !~ /:none$/ && !(c ~ /^ceNSB.dic:flip=/ && d == base[key])) fail[++nf] = c " opened"
      } else {
        other[row]++; all[o]++; fail[++nf] = c " " o ": " d
      }
    }
    printf "%-24s %6s %7s %7s %7s %6s %7s %7s %6s\n", "file", "tried", "-121", "-123", "other", "named", "same", "differ", "fault"
    for (i = 1; i <= rows; i++) {
      r = order[i]
      printf "%-24s %6d %7d %7d %7d %6d %7d %7d %6d%s\n", r, tried[r], r121[r], r123[r], rother[r], named[r], same[r], diff[r], other[r], (codes[r] != "" ? "  other codes:" codes[r] : "")
    }
    printf "%-24s %6d %7d %7d %7d %6d %7d %7d %6d\n", "total", all["tried"], all["r121"], all["r123"], all["rother"], all["named"], all["same"], all["diff"], all["crash"] + all["hang"] + all["sanitizer"] + all["error"]
    printf "\ncrashed %d, hung %d, sanitizer reports %d, tool errors %d\n", all["crash"], all["hang"], all["sanitizer"], all["error"]
    printf "columns: refused with -121 / -123 / another code; named: refusals whose message names the damaged file;\n"
    printf "same / differ: opened, reading as the undamaged input does or not (images: their pixels; a damaged\n"
    printf "image that opens with other pixels is damage its format cannot show); fault: crash, hang, sanitizer, tool error\n"
    if (nm > 0) { printf "\nrefusals naming another file:\n"; for (i = 1; i <= nm && i <= 20; i++) print "  " misnamed[i] }
    if (nf > 0) { printf "\nFAILED:\n"; for (i = 1; i <= nf; i++) print "  " fail[i]; exit 1 }
    printf "\nall rules hold: no fault, every named damage refused, every opened set reads as the undamaged one\n"
  }' "$work/results"
