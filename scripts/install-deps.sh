#!/usr/bin/env bash
# Installs every Debian package that building, generating the recognition data
# and testing need. Idempotent: checks with dpkg first, installs only what is missing.
# Usage: scripts/install-deps.sh [fuzz]
#   fuzz: also what the long fuzz runs need (scripts/fuzz.sh): clang and
#   the runtime of libFuzzer and the sanitizers.
set -euo pipefail

packages=(
  # toolchain and tests
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # libraries
  zlib1g-dev libtiff-dev libpng-dev libjpeg-dev
  # the imaging control (platform/imagectl): old image formats the image
  # layer does not read (PCX, TGA, GIF, PNM, old BMP variants)
  libgraphicsmagick++1-dev
  # CRC-32 of the data set's files at start-up (the seals of the version file)
  libdeflate-dev
  libfreetype-dev libharfbuzz-dev libfontconfig-dev libeigen3-dev
  qt6-base-dev
  # a private session bus for the tests of the program's bus channel
  # (dbus-run-session; dbus-send in the automation tests)
  dbus-daemon dbus-bin
  # the English recogniser: Tesseract's English language data, and what
  # scripts/build-tesseract.sh needs to build the Tesseract library the
  # readers link (Debian's source package, unpacked by dpkg-source, our
  # changes in scripts/tesseract-patches applied by patch; its image library
  # Leptonica); Debian's own library for the build that links it instead
  # (-DQUVEL_DEBIAN_TESSERACT=ON)
  tesseract-ocr-eng dpkg-dev patch xz-utils libleptonica-dev libtesseract-dev
  # the Chinese and Korean readers: Tesseract's simplified and traditional
  # Chinese and Korean language data, horizontal and vertical (a pack that
  # is missing makes only its reading mode unavailable)
  tesseract-ocr-chi-sim tesseract-ocr-chi-sim-vert tesseract-ocr-chi-tra tesseract-ocr-chi-tra-vert
  tesseract-ocr-kor tesseract-ocr-kor-vert
  # the multi-language engine (platform/dunmarl): Tesseract's data of the
  # European languages it reads; a language whose package is missing is
  # only that language unavailable
  tesseract-ocr-fra tesseract-ocr-deu tesseract-ocr-ita tesseract-ocr-spa tesseract-ocr-por tesseract-ocr-nld
  # Japanese fonts for glyph rendering, dictionary training, validation and
  # the held-out evaluation (tools/dictbuild/README.md). Faces kept
  # for independent evaluation (BIZ UD, Motoya, Klee, Hanazono) are not
  # training data and are not listed here.
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-ipaexfont-gothic fonts-ipaexfont-mincho
  fonts-noto-cjk fonts-noto-cjk-extra fonts-vlgothic fonts-umeplus fonts-horai-umefont
  fonts-mplus fonts-sawarabi-gothic fonts-sawarabi-mincho fonts-kiloji fonts-ipamj-mincho fonts-migmix
  # a Latin face for the tests that render English text
  fonts-dejavu-core
  # the Latin face of the engine's dialogs (their "Arial")
  fonts-liberation2
  # Japanese prose for the line tests of the context rules (its Japanese
  # manual pages)
  man-db
  # Japanese prose of the line test of `dictbuild evaluate --lines` (the
  # manual pages' text, roff stripped; used only for measuring) and the
  # corpus of the language reject dictionary (`dictbuild langreject`)
  manpages-ja
  manpages-ja-dev
  # photographs for training the region classifier
  mate-backgrounds
  # katakana words of the recogniser's context dictionary (the dictionary
  # sources, EUC-JP CSV)
  mecab-ipadic
  # Japanese prose of the text corrector's model (`dictbuild langmodel`),
  # with manpages-ja and mecab-ipadic's word list
  debian-faq-ja debian-policy-ja developers-reference-ja maint-guide-ja aptitude-doc-ja
  # Japanese prose of the evaluation pages (dictbuild pages): the Debian
  # reference, which no recognition data learns from (the language reject
  # dictionary learns from manpages-ja)
  debian-reference-ja
  # the reader the evaluation compares with (scripts/evaluate-pages.sh)
  tesseract-ocr tesseract-ocr-jpn tesseract-ocr-jpn-vert
  # peak memory and CPU time of the readers in the evaluation
  time
  # the security step of saved PDF files (qpdf's library), and its command
  # line, with which the tests read the encryption back
  libqpdf-dev qpdf
  # BMP files as another program writes them (run-length coded), for the
  # page reader's test
  imagemagick
  # the hand-off to the user's mail client (xdg-email), event sounds
  # (libcanberra) and the desktop's information sound, the default of two
  # of them (the freedesktop sound theme)
  xdg-utils libcanberra-dev sound-theme-freedesktop
  # compound files (the user-pattern file): libgsf's OLE2 reader and writer
  libgsf-1-dev
)
if [ "${1:-}" = "fuzz" ]; then
  # clang's OpenMP runtime: the English reader sets the thread team of
  # Debian's Tesseract (-DQUVEL_DEBIAN_TESSERACT=ON)
  packages+=(clang libclang-rt-14-dev libomp-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
