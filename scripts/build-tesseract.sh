#!/usr/bin/env bash
# Builds the Tesseract library the readers on Tesseract link (platform/ferrisk):
# version 5.3.0 from Debian 12's own source package (tesseract 5.3.0-2, its
# patches applied), without the legacy engine and without OpenMP, once, into
# a cache folder that later runs reuse. Prints the folder (the install
# prefix: include/, lib/) as the last line of its standard output; all else
# goes to standard error. The language data stay Debian's packages.
#
# Usage: scripts/build-tesseract.sh
# Environment: QUVEL_TESSERACT_CACHE (the cache; default
# ${XDG_CACHE_HOME:-$HOME/.cache}/quvel), QUVEL_JOBS (build jobs; default one
# per processor).
#
# Why a build of our own: the readers only ever run Tesseract's line network
# (OEM_LSTM_ONLY), but Debian's library, built with the legacy engine, loads
# the legacy engine's ambiguity tables and adaptive templates at every start
# (a tenth of a clean page's instructions), and, built with OpenMP, makes a
# thread team for every parallel region of the network even with one thread.
# Without both the network reads every line as before: the compiler flags
# that decide its arithmetic are Debian's (-O2 everywhere; -O3 -ffast-math
# only for the plain dot product, as Debian's build gives it; the SIMD
# kernels in files of their own, chosen at run time; no -march=native).
#
# The source comes through apt from the Debian archive this machine's own
# sources name (turned into source entries in a private apt state beside
# the cache, the system's apt state untouched), and every file is checked
# against the SHA-256 sums below before anything is unpacked.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# Everything but the prefix goes to standard error.
exec 3>&1 1>&2

readonly kSourcePackage=tesseract
readonly kDebianVersion=5.3.0-2
readonly kSuite=bookworm
declare -rA kSha256=(
  [tesseract_5.3.0-2.dsc]=1953764e1eb1638cb0aa26d1aea70babe518d124e72d6aa216846132eb7a5304
  [tesseract_5.3.0.orig.tar.gz]=7e70870f8341e5ea228af2836ce79a36eefa11b01b56177b4a8997f330c014b8
  [tesseract_5.3.0.orig-test.tar.gz]=2788d27de6e448f8ffa7dd19a22c5781768440dee60a34607099f0c66d44b911
  [tesseract_5.3.0-2.debian.tar.xz]=25f7cc88884a1873a2f8f6ea9175655f99b0613e8b6cf612d9a9cf6ebd120fe5
)

cache="${QUVEL_TESSERACT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quvel}"
# Changes of our own to Tesseract's source, applied after Debian's patches
# in the order of their names. Each changes how fast a step runs, never
# what it computes.
patches=("$root"/scripts/tesseract-patches/*.patch)

# The folder is named for this script's and the patches' contents: a change
# of version, flags or patches builds anew instead of reusing an older build.
key="$(cat "$root/scripts/build-tesseract.sh" "${patches[@]}" | sha256sum | cut -c1-12)"
prefix="$cache/tesseract-$kDebianVersion-$key"
stamp="$prefix/.complete"

if [ -f "$stamp" ]; then
  echo "$prefix" >&3
  exit 0
fi

mkdir -p "$cache"
# One build at a time; a run that waited finds the other's build finished.
exec 4> "$cache/tesseract.lock"
flock 4
if [ -f "$stamp" ]; then
  echo "$prefix" >&3
  exit 0
fi

work="$(mktemp -d "$cache/tesseract-work.XXXXXX")"
trap 'rm -rf "$work"' EXIT
started=$SECONDS
echo "build-tesseract: building Tesseract $kDebianVersion into $prefix (once)"

# Source entries of the machine's Debian archive for the suite: each source
# stanza of the system's deb822 files, or line of its one-line lists, that
# names the suite's packages (not its security or update suites).
apt_state="$work/apt"
mkdir -p "$apt_state/parts" "$apt_state/lists/partial" "$apt_state/cache/archives/partial"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  awk -v suite="$kSuite" '
    BEGIN { RS = ""; ORS = "\n\n" }
    $0 ~ "(^|\n)Types:[^\n]*deb" && $0 ~ "(^|\n)Suites:([^\n]* )?" suite "( |\n|$)" {
      sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, "")
      gsub(/(^|\n)Suites:[^\n]*/, "\nSuites: " suite)
      print
    }' "$file" >> "$apt_state/parts/archive.sources"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  sed -n -E "s/^deb[[:space:]]+((\[[^]]*\][[:space:]]+)?[^[:space:]]+[[:space:]]+$kSuite[[:space:]].*)/deb-src \1/p" "$file" \
    >> "$apt_state/parts/archive.list"
done
if [ ! -s "$apt_state/parts/archive.sources" ] && [ ! -s "$apt_state/parts/archive.list" ]; then
  echo "build-tesseract: the apt sources name no '$kSuite' archive to take the source package from" >&2
  exit 1
fi
apt_options=(-o "Dir::Etc::SourceList=$apt_state/parts/archive.list" -o "Dir::Etc::SourceParts=$apt_state/parts"
  -o "Dir::State::Lists=$apt_state/lists" -o "Dir::Cache=$apt_state/cache" -o "APT::Sandbox::User=$(id -un)")
[ -f "$apt_state/parts/archive.list" ] || : > "$apt_state/parts/archive.list"
apt-get "${apt_options[@]}" -qq update
(cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "$kSourcePackage=$kDebianVersion")

for file in "${!kSha256[@]}"; do
  echo "${kSha256[$file]}  $work/$file"
done | sha256sum --check --quiet
# The description's own sums check the files again, and its patches are applied.
dpkg-source --no-copy -x "$work/tesseract_$kDebianVersion.dsc" "$work/source" >/dev/null
for patch_file in "${patches[@]}"; do
  patch -d "$work/source" -p1 --quiet --forward < "$patch_file"
done

# Debian's arithmetic without the legacy engine and OpenMP. -fopenmp-simd
# keeps the one OpenMP directive Debian's build honours in the plain dot
# product (a vector reduction; no threads). TESSERACT_IMAGEDATA_AS_PIX
# keeps the line image a recognised word is cut to as the Leptonica image
# it is made as, where Debian's build writes it as PNG into memory and
# decodes it again for the line network (some 8 % of a line's
# reading): PNG is lossless and the network reads only the pixels, so the
# readings are the same. What the option gives up is the image data of the
# line-training files (.lstmf) that the library writes for training, which
# no reader here makes. TESSERACT_DISABLE_DEBUG_FONTS leaves out the
# bitmap fonts every Tesseract object draws at its construction for the
# captions of its debugging images (16.5 M instructions of each process's
# start), which only the layout's debugging settings ask for and no reader
# sets. Archive and URL input are not
# used by the readers (they hand over the language data themselves). The
# library binds its calls of its own functions at its link
# (-Bsymbolic-functions, as Ubuntu links its libraries): the readers load it
# with every symbol bound at once, and some 1,260 of its 1,540 procedure
# slots would otherwise each be a symbol search through every library of the
# process at every start. Nothing outside replaces a Tesseract function, so
# every call reaches the function it reached before. The
# compiler is Debian's, whatever the caller's build uses, and flags from the
# environment are not taken.
env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS \
cmake -S "$work/source" -B "$work/build" -G Ninja \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="-fopenmp-simd -DOPENMP_SIMD -DTESSERACT_IMAGEDATA_AS_PIX -DTESSERACT_DISABLE_DEBUG_FONTS" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_SHARED_LINKER_FLAGS="-Wl,-Bsymbolic-functions" \
  -DCOMPILER_SUPPORTS_MARCH_NATIVE=OFF \
  -DDISABLED_LEGACY_ENGINE=ON \
  -DOPENMP_BUILD=OFF \
  -DBUILD_SHARED_LIBS=ON \
  -DBUILD_TRAINING_TOOLS=OFF \
  -DDISABLE_ARCHIVE=ON \
  -DDISABLE_CURL=ON \
  -DINSTALL_CONFIGS=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$work/build" -j "${QUVEL_JOBS:-$(nproc)}"
rm -rf "$prefix"
cmake --install "$work/build" >/dev/null
touch "$stamp"
echo "build-tesseract: done in $((SECONDS - started)) s"
echo "$prefix" >&3
