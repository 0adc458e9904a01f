#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
# Usage: scripts/test.sh [extra cmake arguments]
# Environment: BUILD_DIR (default build/test), QUVEL_SANITIZE=ON for ASan+UBSan.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh

build="${BUILD_DIR:-$root/build/test}"
jobs="$(nproc)"
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DQUVEL_SANITIZE="${QUVEL_SANITIZE:-OFF}" \
  -DQUVEL_BUILD_TESTS=ON "$@"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
