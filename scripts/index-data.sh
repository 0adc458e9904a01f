#!/usr/bin/env bash
# Writes the indexes of a finished recognition data set (`dictbuild index`):
# files derived from the sealed dictionaries, which let the recogniser use
# them in place, sealed in dict.version. It trains nothing and takes
# seconds; scripts/build-data.sh runs it last. A stamp of its own holds the
# hash of the set's stamp, the index code and this script, so a change of
# the index code reruns only this step, never the training. Then it builds
# the fax-look set in the subfolder "fax", the blurred-look set in "blur",
# the heavy-fax set in "faxheavy", the light-print set in "light" and the
# swollen-print set in "heavy" (scripts/build-fax-data.sh), which skips each
# when it is up to date.
#
# Usage: scripts/index-data.sh DICTBUILD DATA_DIR [--reduced]
#   --reduced  the look sets' fewer samples, as the data folder's
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dictbuild="$1"
data="$2"
reduced="${3:-}"

# The code of the index step, which scripts/build-data.sh leaves out of the
# training's hash (scripts/index-files.txt).
mapfile -t files < <(grep -v '^#' "$root/scripts/index-files.txt" | sed '/^$/d')
if [ ! -f "$data/.build-stamp" ]; then
  echo "index-data: $data holds no finished set (scripts/build-data.sh)" >&2
  exit 1
fi
hash="$(
  cd "$root"
  {
    cat "$data/.build-stamp"
    sha256sum "${files[@]}" scripts/index-data.sh scripts/index-files.txt
  } | sha256sum | cut -c1-32
)"
stamp="$data/.index-stamp"
build_look_sets() {
  "$root/scripts/build-fax-data.sh" "$dictbuild" "$data" "$data/fax" $reduced
  "$root/scripts/build-fax-data.sh" "$dictbuild" "$data" "$data/blur" $reduced --blur-look
  "$root/scripts/build-fax-data.sh" "$dictbuild" "$data" "$data/faxheavy" $reduced --heavy-fax-look
  "$root/scripts/build-fax-data.sh" "$dictbuild" "$data" "$data/light" $reduced --light-look
  "$root/scripts/build-fax-data.sh" "$dictbuild" "$data" "$data/heavy" $reduced --heavy-look
}
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$hash" ] && [ -f "$data/brevik10purple.idx" ] \
   && [ -f "$data/brevik10purplelv.idx" ] \
   && [ -f "$data/brevik10blue.idx" ] && [ -f "$data/brevik10greenspl.idx" ]; then
  echo "index-data: $data is indexed"
  build_look_sets
  exit 0
fi
rm -f "$stamp"
"$dictbuild" index --set "$data"
echo "$hash" > "$stamp"
build_look_sets
