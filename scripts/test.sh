#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
# Usage: scripts/test.sh [extra cmake arguments]
# Environment: BUILD_DIR (default build/test), QUVEL_SANITIZE=ON for ASan+UBSan,
# QUVEL_LAYERING_CHECK=0 to skip the check of the includes against
# scripts/layering.txt (on by default), QUVEL_FUZZ_ASAN=0 to skip the
# sanitizer replay of the fuzz seeds, QUVEL_JOBS=N to build and test on N
# jobs (default: one per processor).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

# Includes that cross the allowed dependencies fail before anything is built.
if [ "${QUVEL_LAYERING_CHECK:-1}" != "0" ]; then
  scripts/check-layering.sh
fi

scripts/install-deps.sh

build="${BUILD_DIR:-$root/build/test}"
jobs="${QUVEL_JOBS:-$(nproc)}"
# In a sanitizer build, LeakSanitizer passes over the memory Tesseract's
# library keeps until the process ends, and only that
# (scripts/lsan-suppressions.txt): tests, fuzz replays and the mutation
# sample below all inherit it.
if [ "${QUVEL_SANITIZE:-OFF}" = "ON" ]; then
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DQUVEL_SANITIZE="${QUVEL_SANITIZE:-OFF}" \
  -DQUVEL_BUILD_TESTS=ON \
  -DQUVEL_DATA_TESTS=ON "$@"
cmake --build "$build" -j "$jobs"
# The recognition data, built by a Release dictbuild (cached; reduced
# unless QUVEL_FULL_DATA=1), for the end-to-end tests (label "data"), which
# fail without it.
tools="$build-tools"
cmake -S . -B "$tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUVEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$tools" -j "$jobs" --target dictbuild
if [ "${QUVEL_FULL_DATA:-0}" = "1" ]; then
  scripts/build-data.sh "$tools/bin/dictbuild" "$build/share/quvel"
else
  scripts/build-data.sh "$tools/bin/dictbuild" "$build/share/quvel" --reduced
fi
ctest --test-dir "$build" --output-on-failure -j "$jobs"
# The readers against damaged copies of the generated set and of images: a
# small sample of the mutation run (the full run: scripts/mutate-data.sh DIR).
scripts/mutate-data.sh --sample --jobs "$jobs" --program "$build/bin/mutate_data" "$build/share/quvel"

# The fuzz drivers replay their seed corpora under AddressSanitizer and UBSan
# too, in a build of their own, unless the main build is a sanitizer build
# already (QUVEL_FUZZ_ASAN=0 skips it).
if [ "${QUVEL_SANITIZE:-OFF}" != "ON" ] && [ "${QUVEL_FUZZ_ASAN:-1}" != "0" ]; then
  asan="$build-fuzz-asan"
  cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUVEL_SANITIZE=ON -DQUVEL_BUILD_TESTS=ON >/dev/null
  cmake --build "$asan" -j "$jobs" --target fuzz_drivers
  ctest --test-dir "$asan" -L fuzz --output-on-failure -j "$jobs"
fi
