#!/usr/bin/env bash
# Builds the recogniser set that readpage --fax-data reads pages with whose
# thin horizontal strokes a fax lost: samples of every class drawn as faxes
# of body text (dictbuild render --fax-look), the recogniser's dictionaries
# from them, and every other file of the finished data folder linked beside
# them (relative links), so that the folder is a whole set of its own.
# scripts/build-data.sh runs it last, into the data folder's subfolder
# "fax", where readpage looks for it. Its stamp, written last, holds the
# hash of the data folder's stamps, this script and its settings: a folder
# without it is unfinished (readpage leaves it alone), one whose stamp
# matches is up to date and not built again. Generated data is never
# committed.
#
# With --blur-look it builds the same way the set for blurred pages of
# 240 dpi or less (dictbuild render --blur-look), normally in DATA_DIR/blur,
# and with --heavy-fax-look the set for faxes of heavy print (dictbuild
# render --heavy-fax-look: 5 variants, 3 reduced, so that each of its three
# weights is drawn), normally in DATA_DIR/faxheavy. With --light-look it
# builds the set for light print (dictbuild render --light-look: body text
# at 300 dpi broken by a low threshold, grown by one pixel or two as
# readpage grows such pages), normally in DATA_DIR/light. With --heavy-look
# it builds the set for swollen print (dictbuild render --heavy-look: body
# text at 300 dpi blurred and thresholded dark, every other variant a weight
# step heavier), normally in DATA_DIR/heavy.
#
# Usage: scripts/build-fax-data.sh DICTBUILD DATA_DIR FAX_DIR [--reduced] [--blur-look | --heavy-fax-look | --light-look | --heavy-look]
#   DICTBUILD  the dictbuild program (a Release build)
#   DATA_DIR   the finished data folder (scripts/build-data.sh)
#   FAX_DIR    the folder to build, normally DATA_DIR/fax
#   --reduced  fewer samples per class (2 variants instead of 4)
#   --blur-look  samples drawn as blurred small print instead of faxes
#   --heavy-fax-look  faxes of print up to three weight steps heavier
#   --light-look  light print grown by one or two pixels
#   --heavy-look  print swollen by a dark threshold over a blur
# QUVEL_DATA_THREADS=N runs every step on N worker threads.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dictbuild="$1"
data="$2"
fax="$3"
shift 3
reduced=0
look=fax
for option in "$@"; do
  case "$option" in
    --reduced) reduced=1 ;;
    --blur-look) look=blur ;;
    --heavy-fax-look) look=heavy-fax ;;
    --light-look) look=light ;;
    --heavy-look) look=heavy ;;
    *) echo "build-fax-data: unknown option $option" >&2; exit 2 ;;
  esac
done
if [ "$look" = heavy-fax ]; then variants=$((reduced ? 3 : 5)); else variants=$((reduced ? 2 : 4)); fi
threads=()
if [ -n "${QUVEL_DATA_THREADS:-}" ]; then threads=(--threads "$QUVEL_DATA_THREADS"); fi
if [ ! -f "$data/dict.version" ] || [ ! -f "$data/.build-stamp" ]; then
  echo "build-fax-data: $data holds no finished set (scripts/build-data.sh)" >&2
  exit 1
fi

# The data folder's stamps cover the code that draws the samples (the
# builder's) and the index code.
hash="$(
  cd "$root"
  {
    cat "$data/.build-stamp" "$data/.index-stamp" 2>/dev/null || true
    sha256sum scripts/build-fax-data.sh
    echo "variants=$variants"
    if [ "$look" != fax ]; then echo "look=$look"; fi
  } | sha256sum | cut -c1-32
)"
stamp="$fax/.build-stamp"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$hash" ] && [ -f "$fax/dict.version" ]; then
  echo "build-fax-data: $fax is up to date"
  exit 0
fi

work="$data/../quvel-$look-work"
rm -rf "$fax"
mkdir -p "$fax" "$work"
start=$SECONDS
# The record training is left out: on these samples it changes little and
# costs most of the step's time.
"$dictbuild" render --out "$work/samples" "--$look-look" --no-sheet --variants "$variants" --pairs 8 "${threads[@]}"
"$dictbuild" recog --store "$work/samples/samples.qvs" --out "$fax" --passes 0 \
  --report "$work/recog-report.txt" --figures "$work/recog-figures.txt" "${threads[@]}"
rm -f "$work/samples/samples.qvs"
# Everything else (classifier, region model, corrector, character kinds,
# engine mode) is the data folder's own; indexes are made for this set.
for file in "$data"/*; do
  name="$(basename "$file")"
  if [ -d "$file" ]; then continue; fi
  case "$name" in *.idx) continue ;; esac
  if [ ! -e "$fax/$name" ]; then ln -sr "$file" "$fax/$name"; fi
done
"$dictbuild" index --set "$fax"
echo "$hash" > "$stamp"
echo "build-fax-data: done in $((SECONDS - start)) s"
