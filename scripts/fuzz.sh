#!/usr/bin/env bash
# Fuzzes the readers of outside bytes: builds every fuzz driver as a
# libFuzzer binary with clang, AddressSanitizer and UBSan, then runs each
# for a while from its seeds.
#
# Usage: scripts/fuzz.sh [-t SECONDS] [READER...]
#   -t SECONDS  how long each driver runs (default: $FUZZ_SECONDS, else 60)
#   READER      drivers to run, by reader name (fine_dictionary, imageio_file,
#               ...; see fuzz/*_fuzzer.cpp); default every driver
# Environment: BUILD_DIR (default build/fuzz), FUZZ_JOBS (build jobs, default 4).
#
# What a driver learns stays in BUILD_DIR/corpus/<reader>/ for the next run.
# An input that makes a reader fail lands in BUILD_DIR/crashes/<reader>/ and
# the driver's log in BUILD_DIR/logs/<reader>.log; the script then exits 1.
# To keep such an input as a test, copy it into fuzz/corpus/<reader>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

seconds="${FUZZ_SECONDS:-60}"
while getopts "t:h" option; do
  case "$option" in
    t) seconds="$OPTARG" ;;
    h) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "usage: scripts/fuzz.sh [-t SECONDS] [READER...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz.sh: -t takes a whole number of seconds, not '$seconds'" >&2; exit 2 ;;
esac

scripts/install-deps.sh fuzz

build="${BUILD_DIR:-$root/build/fuzz}"
# Debug keeps the libraries' assertions; -O1 keeps the runs quick. Every
# library is compiled with libFuzzer's coverage, the drivers link libFuzzer.
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="-O1 -fsanitize=fuzzer-no-link" \
  -DCMAKE_CXX_FLAGS="-O1 -fsanitize=fuzzer-no-link" \
  -DQUVEL_SANITIZE=ON -DQUVEL_BUILD_TESTS=ON -DQUVEL_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-4}" --target fuzz_drivers fuzz_corpus

readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  for driver in "$build"/bin/*_fuzzer; do
    name="$(basename "$driver")"
    readers+=("${name%_fuzzer}")
  done
fi

failed=()
for reader in "${readers[@]}"; do
  driver="$build/bin/${reader}_fuzzer"
  if [ ! -x "$driver" ]; then
    echo "fuzz.sh: no driver for '$reader' ($driver)" >&2
    exit 2
  fi
  corpus="$build/corpus/$reader"
  crashes="$build/crashes/$reader"
  mkdir -p "$corpus" "$crashes" "$build/logs"
  corpora=("$corpus" "$build/fuzz/seeds/$reader")
  if [ -d "fuzz/corpus/$reader" ]; then corpora+=("fuzz/corpus/$reader"); fi
  # The drivers' scratch folders go into a folder of this run, removed after.
  scratch="$(mktemp -d "$build/tmp.XXXXXX")"
  echo "fuzz.sh: $reader for ${seconds} s" >&2
  status=0
  TMPDIR="$scratch" "$driver" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "${corpora[@]}" >"$build/logs/$reader.log" 2>&1 || status=$?
  rm -rf "$scratch"
  grep -E '^(#[0-9]+ *DONE|stat::number_of_executed_units|Done [0-9]+ runs)' "$build/logs/$reader.log" | tail -1 >&2 || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz.sh: $reader FAILED (status $status): see $build/logs/$reader.log and $crashes/" >&2
    failed+=("$reader")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz.sh: faults found by: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz.sh: no faults found" >&2
