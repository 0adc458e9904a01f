#!/usr/bin/env bash
# Checks the built programs for a library held twice: a program (or a
# shared library of the project) that defines a function which a project
# shared library it loads defines too carries its own copy of that
# library's code, with its own globals. The configuration's check
# (cmake/OneCopy.cmake) reads the link graph; this one reads the binaries,
# so it also finds a copy that comes in through an archive linked into a
# shared library.
#
# Usage: scripts/check-one-copy.sh [--list] [BUILD_DIR]
#   --list     also print every program with the project libraries it loads
#   BUILD_DIR  a built tree (default build/test)
# Exit 1 and the programs named when a copy is found.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
list=0
if [ "${1:-}" = "--list" ]; then list=1; shift; fi
build="$(cd "${1:-$root/build/test}" && pwd)"
if [ ! -d "$build/lib" ]; then
  echo "check-one-copy: no lib/ folder in $build; build it first" >&2
  exit 2
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/check-one-copy.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The functions a binary defines: global ones only ($2 T), or its hidden
# and local ones too (T and t), without the start-up code every binary has.
functions() {
  nm -C --defined-only "$1" 2>/dev/null |
    awk -v kinds="$2" 'index(kinds, $2) > 0 { $1 = ""; $2 = ""; print substr($0, 3) }' |
    grep -v -e '^_init$' -e '^_fini$' -e '^_start$' -e '^main$' -e 'anonymous namespace' -e '^_GLOBAL__' \
      -e '^deregister_tm_clones$' -e '^register_tm_clones$' -e '^__do_global_dtors_aux$' -e '^frame_dummy$' |
    sort -u || true
}

for so in "$build"/lib/*.so; do
  functions "$so" Tt > "$work/$(basename "$so").functions"
done

status=0
while IFS= read -r binary; do
  file -b "$binary" | grep -q '^ELF' || continue
  needed=$(readelf -d "$binary" 2>/dev/null | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
  own=""
  for lib in $needed; do
    [ -f "$work/$lib.functions" ] || continue
    own="$own $lib"
  done
  name="${binary#"$build"/}"
  if [ "$list" = 1 ]; then echo "$name:${own:- (none)}"; fi
  [ -n "$own" ] || continue
  functions "$binary" T > "$work/binary.functions"
  for lib in $own; do
    if [ "$(basename "$binary")" = "$lib" ]; then continue; fi
    comm -12 "$work/binary.functions" "$work/$lib.functions" > "$work/shared.functions"
    if [ -s "$work/shared.functions" ]; then
      status=1
      echo "check-one-copy: $name holds $(wc -l < "$work/shared.functions") functions of $lib itself, e.g. $(head -n 1 "$work/shared.functions")" >&2
    fi
  done
done < <(find "$build" -type f \( -perm -u+x -o -name '*.so' \) ! -name '*.sh' ! -path '*/CMakeFiles/*' | sort)
if [ "$status" = 0 ]; then echo "check-one-copy: no program holds a second copy of a library it loads"; fi
exit "$status"
