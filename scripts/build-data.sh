#!/usr/bin/env bash
# Builds the recognition data into <build>/share/quvel when it is missing or
# was made by other feature code, builder code or settings. A stamp file
# holds the hash of all three; generated data is never committed.
#
# Usage: scripts/build-data.sh DICTBUILD DATA_DIR [--reduced]
#   DICTBUILD  the dictbuild program (a Release build: the data takes minutes)
#   DATA_DIR   the data folder, normally <build>/share/quvel
#   --reduced  fewer samples per class (2 variants instead of 6), for CI
# QUVEL_DATA_THREADS=N runs every step on N worker threads (default: one per
# processor); the data are the same whatever the count.
# Each step is one line below.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dictbuild="$1"
data="$2"
reduced="${3:-}"

render_args=(--no-sheet)
recog_args=()
english_args=()
evaluate_args=()
# The reject dictionary's training text: the manual pages and the word
# surfaces of mecab-ipadic.
reject_args=(--words /usr/share/mecab/dic/ipadic)
# The text corrector's model: manual pages, documentation packages and the
# word list of mecab-ipadic (its lexicon).
langmodel_args=(--words /usr/share/mecab/dic/ipadic)
# Not hashed: the thread count does not change the data.
threads=()
if [ -n "${QUVEL_DATA_THREADS:-}" ]; then threads=(--threads "$QUVEL_DATA_THREADS"); fi
if [ "$reduced" = "--reduced" ]; then
  render_args+=(--variants 2 --pairs 8)
  english_args+=(--words 60)
  reject_args+=(--pages 300)
  langmodel_args+=(--max-chars 2000000)
  # The recogniser reads every third reading-test sample.
  evaluate_args+=(--every 3)
fi

# The hash covers the code the builder runs and its settings:
# - every project folder whose code dictbuild links, as the build lists them
#   beside the program (dictbuild-sources.txt; without that list, every code
#   folder of the project);
# - the shared records and the engine's frame, below everything the builder
#   links; the builder itself;
# - the project headers those files include from other folders, followed
#   until no new one turns up;
# - this script and the settings it passes.
# A folder that does not exist adds nothing. The code of the index step
# (scripts/index-files.txt) is left out: scripts/index-data.sh, run last,
# has a stamp of its own, and then builds the fax-look, blurred-look,
# heavy-fax, light-print and swollen-print sets in the data folder's
# subfolders "fax", "blur", "faxheavy", "light" and "heavy"
# (scripts/build-fax-data.sh, each with its own stamp).
listed="$(dirname "$dictbuild")/dictbuild-sources.txt"
if [ -f "$listed" ]; then
  mapfile -t folders < "$listed"
else
  echo "build-data: $listed is missing; hashing every code folder" >&2
  folders=(platform engine classify recog_jpn xmlwriter app)
fi
folders+=(records engine/frame tools/dictbuild)

# The code files of the folders that exist among "$@".
code_files() {
  local present=() f
  for f in "$@"; do
    if [ -d "$root/$f" ]; then present+=("$f"); fi
  done
  if [ "${#present[@]}" -gt 0 ]; then
    (cd "$root" && find "${present[@]}" -type f \( -name '*.cpp' -o -name '*.c' -o -name '*.h' -o -name '*.inc' \) \
      -not -path '*/tests/*')
  fi
}
# The project files that the files named on stdin include ("dir/name.h",
# relative to the project root).
included_files() {
  (cd "$root" && { xargs -r grep -ho '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' || true; } |
    sed 's/.*"\(.*\)"/\1/' | LC_ALL=C sort -u |
    while read -r header; do if [ -f "$header" ]; then echo "$header"; fi; done)
}
files="$(code_files "${folders[@]}" | LC_ALL=C sort -u)"
while :; do
  next="$(printf '%s\n' "$files" "$(printf '%s\n' "$files" | included_files)" | sed '/^$/d' | LC_ALL=C sort -u)"
  [ "$next" = "$files" ] && break
  files="$next"
done
files="$(printf '%s\n' "$files" | grep -vxF -f <(grep -v '^#' "$root/scripts/index-files.txt" | sed '/^$/d') || true)"
hash="$(
  cd "$root"
  {
    printf '%s\n' "$files" | xargs -r sha256sum
    sha256sum scripts/build-data.sh
    echo "${render_args[*]} ${recog_args[*]} ${english_args[*]} ${reject_args[*]} ${evaluate_args[*]}"
    echo "${langmodel_args[*]}"
  } | sha256sum | cut -c1-32
)"
stamp="$data/.build-stamp"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$hash" ] && [ -f "$data/dict.version" ] \
   && [ -f "$data/SysCharSpec.csp" ] && [ -f "$data/LangRjct.dic" ] && [ -f "$data/Kanji_ngram" ]; then
  echo "build-data: $data is up to date"
  exec "$root/scripts/index-data.sh" "$dictbuild" "$data" $reduced
fi

work="$data/../quvel-work"
mkdir -p "$data" "$work"
rm -f "$stamp"
# The look sets link to this folder's files: a rebuild that stops half-way
# must not leave them beside half-new files.
rm -rf "$data/fax" "$data/blur" "$data/faxheavy" "$data/light" "$data/heavy"
start=$SECONDS
step() {
  local name="$1" began=$SECONDS
  shift
  echo "build-data: $name"
  "$@"
  echo "build-data: $name took $((SECONDS - began)) s"
}

step "character kinds"    "$dictbuild" charkinds --out "$data"
step "samples"            "$dictbuild" render --out "$work/samples" "${render_args[@]}" "${threads[@]}"
step "recogniser set"     "$dictbuild" recog --store "$work/samples/samples.qvs" --out "$data" \
                            --report "$work/recog-report.txt" --figures "$work/recog-figures.txt" "${recog_args[@]}" \
                            "${threads[@]}"
step "classifier set"     "$dictbuild" classifier --store "$work/samples/samples.qvs" --out "$data" "${threads[@]}"
step "region model"       "$dictbuild" regions --out "$data" "${threads[@]}"
step "English map"        "$dictbuild" english --out "$data" --report "$work/english-report.txt" "${english_args[@]}"
step "evaluation"         "$dictbuild" evaluate --store "$work/samples/samples.qvs" --set "$data" \
                            --report "$work/evaluation-report.txt" --figures "$work/evaluation-figures.txt" \
                            --misreads "$work/misreads.tsv" "${evaluate_args[@]}"
step "reject dictionary"  "$dictbuild" langreject --out "$data" --report "$work/langreject-report.txt" \
                            --figures "$work/langreject-figures.txt" "${reject_args[@]}"
step "corrector model"    "$dictbuild" langmodel --out "$data" --report "$work/langmodel-report.txt" "${langmodel_args[@]}"

echo "$hash" > "$stamp"
step "indexes"            "$root/scripts/index-data.sh" "$dictbuild" "$data" $reduced
echo "build-data: done in $((SECONDS - start)) s; reports in $work/recog-report.txt, $work/english-report.txt and $work/evaluation-report.txt"
