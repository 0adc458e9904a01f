#!/usr/bin/env bash
# Checks that every #include of the source tree keeps to the allowed
# dependencies between folders written down in scripts/layering.txt, and that
# Qt headers are included only where that table allows them.
#
# Usage: scripts/check-layering.sh [--root DIR] [--table FILE]
#        scripts/check-layering.sh --self-test
#   --root DIR    the tree to check (default: the repository of this script)
#   --table FILE  the table (default: layering.txt beside this script)
#   --self-test   checks the checker on small trees it makes in a temporary
#                 folder, and on a copy of this tree with a planted fault
# Reads every .h, .hpp, .cpp and .inc file below DIR except build/ and hidden
# folders. Prints one line per fault (file:line: includes X (folder A may not
# depend on B)) and a summary line. Exit status: 0 no fault, 1 faults,
# 2 usage or table error.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
self="$here/$(basename "$0")"

usage() {
  sed -n '6,15s/^# \{0,1\}//p' "$self"
}

# The checker proper: reads the table, then every file named in the list.
# POSIX awk (Debian's mawk), no extensions.
read -r -d '' checker <<'AWK' || true
function fail(msg) {
  printf "check-layering: %s: %s\n", tablename, msg > "/dev/stderr"
  exit_status = 2
}

function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t\r]+$/, "", s); return s }

function dir_of(p) {
  if (match(p, /\/[^\/]*$/)) return substr(p, 1, RSTART - 1)
  return ""
}

function first_segments(p, n,   a, i, out) {
  split(p, a, "/")
  out = a[1]
  for (i = 2; i <= n; i++) out = out "/" a[i]
  return out
}

function has_tests_segment(p,   a, n, i) {
  n = split(p, a, "/")
  for (i = 1; i <= n; i++) if (a[i] == "tests") return 1
  return 0
}

# Longest prefix of the path (in segments) that the pattern matches, or -1.
# "*" in a pattern stands for any number of segments, none included.
function match_from(pi, ti,   k, r, best) {
  if (pi > NPS) return ti - 1
  if (PS[pi] == "*") {
    best = -1
    for (k = ti; k <= NTS + 1; k++) {
      r = match_from(pi + 1, k)
      if (r > best) best = r
    }
    return best
  }
  if (ti > NTS || PS[pi] != TS[ti]) return -1
  return match_from(pi + 1, ti + 1)
}

function covers(pattern, path) {
  NPS = split(pattern, PS, "/")
  NTS = split(path, TS, "/")
  return match_from(1, 1)
}

function valid_name(p,   a, n, i) {
  if (p == "" || p ~ /^\// || p ~ /\/$/ || p ~ /\/\//) return 0
  n = split(p, a, "/")
  for (i = 1; i <= n; i++) if (a[i] == "." || a[i] == ".." || a[i] ~ /[!:]/) return 0
  return 1
}

function read_table(   line, name, rest, n, a, i, e, lineno) {
  NROWS = 0
  NQT = 0
  have_qt = 0
  while ((getline line < table) > 0) {
    lineno++
    sub(/#.*/, "", line)
    line = trim(line)
    if (line == "") continue
    i = index(line, ":")
    if (i == 0) { fail("line " lineno ": expected \"folder: allowed folders\""); return }
    name = trim(substr(line, 1, i - 1))
    rest = substr(line, i + 1)
    n = split(rest, a, /[ \t]+/)
    if (name == "<Qt>") {
      if (have_qt) { fail("line " lineno ": a second <Qt> row"); return }
      have_qt = 1
      for (i = 1; i <= n; i++) if (a[i] != "") {
        e = a[i]
        sub(/^!/, "", e)
        if (!valid_name(e)) { fail("line " lineno ": bad entry \"" a[i] "\""); return }
        QT[++NQT] = a[i]
      }
      continue
    }
    if (!valid_name(name) || name == "*") { fail("line " lineno ": bad folder \"" name "\""); return }
    if (name in ROWOF) { fail("line " lineno ": folder " name " listed twice"); return }
    ROWOF[name] = ++NROWS
    ROW[NROWS] = name
    ROWTESTS[NROWS] = (name ~ /(^|\/)tests$/)
    NENT[NROWS] = 0
    for (i = 1; i <= n; i++) if (a[i] != "") {
      e = a[i]
      sub(/^!/, "", e)
      if (!valid_name(e)) { fail("line " lineno ": bad entry \"" a[i] "\""); return }
      ENT[NROWS, ++NENT[NROWS]] = a[i]
      ENTLINE[NROWS, NENT[NROWS]] = lineno
    }
  }
  close(table)
  if (NROWS == 0) fail("no folders listed")
}

# A plain entry must name a listed folder, one above it or one below it:
# anything else is a misspelling.
function check_entries(r, j, e, k, found) {
  for (r = 1; r <= NROWS; r++) for (j = 1; j <= NENT[r]; j++) {
    e = ENT[r, j]
    sub(/^!/, "", e)
    if (index(e, "*")) continue
    found = 0
    for (k = 1; k <= NROWS && !found; k++) {
      if (index(ROW[k], "*")) continue
      if (ROW[k] == e || index(ROW[k], e "/") == 1 || index(e, ROW[k] "/") == 1) found = 1
    }
    if (!found) { fail("line " ENTLINE[r, j] ": " e " is no listed folder"); return }
  }
}

function literal_segments(p,   a, n, i, k) {
  n = split(p, a, "/")
  k = 0
  for (i = 1; i <= n; i++) if (a[i] != "*") k++
  return k
}

# The most specific row that holds a folder: MAPROW[d] (0 for none) and the
# concrete folder it stands for, MAPFOLDER[d] (engine/core/tests for */tests).
# The row that covers more of the path wins; of two that cover as much, the
# one that names more segments (app/core/*/tests before */tests).
function map_dir(d,   r, len, best, bestlit, lit, bestrow) {
  if (d in MAPROW) return
  best = 0
  bestlit = 0
  bestrow = 0
  for (r = 1; r <= NROWS; r++) {
    len = covers(ROW[r], d)
    if (len <= 0 || len < best) continue
    lit = literal_segments(ROW[r])
    if (len > best || lit > bestlit) { best = len; bestlit = lit; bestrow = r }
  }
  MAPROW[d] = bestrow
  MAPFOLDER[d] = bestrow ? first_segments(d, best) : d
}

function normalise(p,   a, n, i, k, out, s) {
  n = split(p, a, "/")
  k = 0
  for (i = 1; i <= n; i++) {
    if (a[i] == "" || a[i] == ".") continue
    if (a[i] == "..") { if (k == 0) return ""; k--; continue }
    s[++k] = a[i]
  }
  if (k == 0) return ""
  out = s[1]
  for (i = 2; i <= k; i++) out = out "/" s[i]
  return out
}

# The tree file a project include names, or "" for an outside header. Quoted
# names are looked up beside the including file first, then from the root.
function resolve(quote, name, srcdir,   local, rooted, a) {
  rooted = normalise(name)
  if (quote == "\"") {
    local = normalise(srcdir == "" ? name : srcdir "/" name)
    if (local in ISFILE) return local
    if (rooted in ISFILE) return rooted
    # A header the tree does not hold (yet), written from the root.
    if (index(name, "/") && rooted != "") {
      split(rooted, a, "/")
      if (a[1] in TOPDIR) return rooted
    }
    return ""
  }
  if (rooted in ISFILE) return rooted
  return ""
}

function may_include(row, srcfolder, tgtdir, tgtfolder,   parent, j, e, neg, decision, intests) {
  if (tgtfolder == srcfolder) return 1
  if (ROWTESTS[row]) {
    parent = dir_of(srcfolder)
    if (parent != "") {
      map_dir(parent)
      if (MAPROW[parent] && MAPFOLDER[parent] == tgtfolder) return 1
    }
  }
  intests = has_tests_segment(tgtdir)
  decision = 0
  for (j = 1; j <= NENT[row]; j++) {
    e = ENT[row, j]
    neg = (substr(e, 1, 1) == "!")
    if (neg) e = substr(e, 2)
    if (covers(e, tgtdir) < 0) continue
    if (!neg && intests && !has_tests_segment(e)) continue
    decision = !neg
  }
  return decision
}

function may_include_qt(srcdir,   j, e, neg, decision) {
  decision = 0
  for (j = 1; j <= NQT; j++) {
    e = QT[j]
    neg = (substr(e, 1, 1) == "!")
    if (neg) e = substr(e, 2)
    if (covers(e, srcdir) >= 0) decision = !neg
  }
  return decision
}

function report(msg) {
  print msg
  faults++
}

function check_file(file,   srcdir, row, srcfolder, line, lineno, rest, quote, closer, e, name, tgt, tgtdir) {
  srcdir = dir_of(file)
  map_dir(srcdir)
  row = MAPROW[srcdir]
  srcfolder = MAPFOLDER[srcdir]
  if (!row) report(file ": lies in " (srcdir == "" ? "the top folder" : srcdir) ", which " tablename " does not list")
  lineno = 0
  while ((getline line < (root "/" file)) > 0) {
    lineno++
    if (line !~ /^[ \t]*#[ \t]*include[ \t]*[<"]/) continue
    rest = substr(line, index(line, "include") + 7)
    sub(/^[ \t]*/, "", rest)
    quote = substr(rest, 1, 1)
    closer = (quote == "<") ? ">" : "\""
    rest = substr(rest, 2)
    e = index(rest, closer)
    if (e == 0) continue
    name = substr(rest, 1, e - 1)
    if (quote == "<" && name ~ /^Q[A-Za-z]/ && !may_include_qt(srcdir))
      report(file ":" lineno ": includes <" name "> (folder " srcfolder " may not include Qt headers)")
    tgt = resolve(quote, name, srcdir)
    if (tgt == "") continue
    includes++
    if (!row) continue
    tgtdir = dir_of(tgt)
    map_dir(tgtdir)
    if (!may_include(row, srcfolder, tgtdir, MAPFOLDER[tgtdir]))
      report(file ":" lineno ": includes " tgt " (folder " srcfolder " may not depend on " MAPFOLDER[tgtdir] ")")
  }
  close(root "/" file)
}

BEGIN {
  exit_status = 0
  read_table()
  if (exit_status == 0) check_entries()
  if (exit_status != 0) exit exit_status
  nfiles = 0
  while ((getline f < list) > 0) {
    FILES[++nfiles] = f
    ISFILE[f] = 1
    if (index(f, "/")) TOPDIR[substr(f, 1, index(f, "/") - 1)] = 1
  }
  close(list)
  faults = 0
  includes = 0
  for (i = 1; i <= nfiles; i++) check_file(FILES[i])
  printf "check-layering: %d files, %d project includes, ", nfiles, includes
  if (faults == 0) print "no violations"
  else printf "%d violation%s\n", faults, (faults == 1 ? "" : "s")
  exit (faults ? 1 : 0)
}
AWK

# Source files below the root, relative to it, in a stable order.
list_sources() {
  (cd "$1" && find . \( -path './.*' -o -path ./build \) -prune -o -type f \
      \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inc' \) -print) |
    sed 's#^\./##' | LC_ALL=C sort
}

check_tree() {
  local tree="$1" table="$2" list status=0
  list="$(mktemp)"
  list_sources "$tree" >"$list"
  local tablename="$table"
  case "$table" in "$tree"/*) tablename="${table#"$tree"/}" ;; esac
  awk -v root="$tree" -v table="$table" -v tablename="$tablename" -v list="$list" \
    "$checker" </dev/null || status=$?
  rm -f "$list"
  return "$status"
}

# ---- self-test --------------------------------------------------------------

# A small tree that keeps to the table: one file or two in each layer, a
# relative include, Qt where it is allowed, and a build folder that is skipped.
make_clean_tree() {
  local t="$1"
  put() { mkdir -p "$t/$(dirname "$1")"; printf '%s\n' "${@:2}" >"$t/$1"; }
  put platform/base/blocks.h '#pragma once' '#include <cstddef>'
  put platform/alloc/alloc.h '#pragma once' '#include "platform/base/blocks.h"'
  put platform/imageio/cpict_info.h '#pragma once' '#include "platform/base/blocks.h"'
  put platform/imageio/tests/test_pictures.h '#pragma once' '#include "platform/imageio/cpict_info.h"'
  put platform/ui/ui_port.h '#pragma once' '#include "platform/base/blocks.h"'
  put platform/ui/qt/qt_ui.h '#pragma once' '#include <QDialog>' '#include "platform/ui/ui_port.h"'
  put platform/ui/qt/tests/qt_ui_test.cpp '#include <QtTest/QTest>' '#include "platform/ui/qt/qt_ui.h"'
  put platform/brennick/features.h '#pragma once' '#include "records/records.h"'
  put records/records.h '#pragma once' '#include "platform/alloc/alloc.h"'
  put engine/core/components.h '#pragma once' '#include "records/records.h"' '#include "platform/ui/ui_port.h"'
  put engine/core/components.cpp '#include "components.h"' '#include "glyph_table.inc"'
  put engine/core/glyph_table.inc '// table rows'
  put engine/core/tests/components_test.cpp '#include <gtest/gtest.h>' '#include "engine/core/components.h"' \
    '#include "platform/imageio/tests/test_pictures.h"' '#include "engine/core/not_written_yet.h"'
  put engine/layout/regions/regions.h '#pragma once' '#include "engine/core/components.h"' '#include "platform/brennick/features.h"'
  put engine/frame/dorvane.h '#pragma once' '#include "engine/layout/regions/regions.h"' '#include "recog_jpn/kestrun.h"'
  put classify/wendrill.h '#pragma once' '#include "records/records.h"'
  put recog_jpn/kestrun.h '#pragma once' '#include "classify/wendrill.h"' '#include "platform/brennick/features.h"'
  put tools/dictbuild/recog/repair.cpp '#include "tools/dictbuild/render.h"' '#include "engine/layout/regions/regions.h"'
  put tools/dictbuild/render.h '#pragma once' '#include "recog_jpn/kestrun.h"'
  put app/core/folder_slots.h '#pragma once' '#include <QString>' '#include "platform/ui/ui_port.h"'
  put app/core/ui/file_dialogs.h '#pragma once' '#include <QFileDialog>' '#include "app/core/folder_slots.h"' \
    '#include "platform/ui/qt/qt_ui.h"'
  put app/core/tests/folder_slots_test.cpp '#include "app/core/folder_slots.h"' '#include "platform/imageio/tests/test_pictures.h"'
  put app/core/tests/test_home.h '#pragma once' '#include "app/core/folder_slots.h"'
  put app/shell/tests/shell_fixture.h '#pragma once' '#include "app/core/tests/test_home.h"'
  put app/shell/main_frame.h '#pragma once' '#include "app/core/folder_slots.h"' '#include "engine/frame/dorvane.h"'
  put app/shell/ui/main_window.h '#pragma once' '#include <QMainWindow>' '#include "app/shell/main_frame.h"' \
    '#include "app/core/ui/file_dialogs.h"'
  put app/shell/tests/main_frame_test.cpp '#include "app/shell/main_frame.h"' '#include "app/core/folder_slots.h"'
  put app/shell/ui/tests/main_window_test.cpp '#include "app/shell/ui/main_window.h"' '#include "app/core/ui/file_dialogs.h"' \
    '#include "app/shell/tests/shell_fixture.h"'
  put app/main/ui/quvel_main.cpp '#include "app/shell/ui/main_window.h"' '#include "app/core/folder_slots.h"'
  put bench/components_bench.cpp '#include "engine/core/components.h"' '#include "tools/dictbuild/render.h"' \
    '#include "app/shell/main_frame.h"'
  put fuzz/folder_slots_fuzzer.cpp '#include "app/core/folder_slots.h"'
  put build/generated/stray.cpp '#include <QWidget>' '#include "app/shell/ui/main_window.h"'
}

self_test() {
  local table="$here/layering.txt" passed=0 failed=0
  self_test_tmp="$(mktemp -d)"
  trap 'rm -rf "$self_test_tmp"' EXIT
  local tmp="$self_test_tmp"

  # expect NAME STATUS OUTPUT-FILE TEXT...: the run ended with STATUS and its
  # output holds every TEXT.
  expect() {
    local name="$1" want="$2" got="$3" out="$4" text ok=1
    shift 4
    [ "$got" = "$want" ] || ok=0
    for text in "$@"; do grep -qF -- "$text" "$out" || ok=0; done
    if [ "$ok" = 1 ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "FAILED: $name (status $got, expected $want; wanted: $*)"
      sed 's/^/  | /' "$out"
    fi
  }
  run() { # run OUTPUT-FILE ARGS...: sets $status
    local out="$1"
    shift
    status=0
    "$self" "$@" >"$out" 2>&1 </dev/null || status=$?
  }

  make_clean_tree "$tmp/clean"
  run "$tmp/out" --root "$tmp/clean" --table "$table"
  expect "a tree that keeps to the table passes" 0 "$status" "$tmp/out" "no violations"

  # Planted faults, one a line: file | line added at its end | expected text.
  local plants='
platform/base/blocks.h|#include "engine/core/components.h"|(folder platform/base may not depend on engine/core)
platform/base/blocks.h|#include "platform/alloc/alloc.h"|(folder platform/base may not depend on platform/alloc)
records/records.h|#include "platform/imageio/cpict_info.h"|(folder records may not depend on platform/imageio)
records/records.h|#include "../engine/core/components.h"|includes engine/core/components.h (folder records may not depend on engine/core)
engine/core/components.h|#include "engine/layout/regions/regions.h"|(folder engine/core may not depend on engine/layout/regions)
engine/core/components.cpp|#include "platform/ui/qt/qt_ui.h"|(folder engine/core may not depend on platform/ui/qt)
engine/core/components.cpp|#include "platform/imageio/tests/test_pictures.h"|(folder engine/core may not depend on platform/imageio/tests)
recog_jpn/kestrun.h|#include "engine/core/components.h"|(folder recog_jpn may not depend on engine/core)
platform/ui/ui_port.h|#include "platform/ui/qt/qt_ui.h"|(folder platform/ui may not depend on platform/ui/qt)
bench/components_bench.cpp|#include "platform/imageio/tests/test_pictures.h"|(folder bench may not depend on platform/imageio/tests)
engine/core/tests/components_test.cpp|#include "app/shell/main_frame.h"|(folder engine/core/tests may not depend on app/shell)
app/core/folder_slots.h|#include "app/shell/main_frame.h"|(folder app/core may not depend on app/shell)
app/core/folder_slots.h|#include "app/core/ui/file_dialogs.h"|(folder app/core may not depend on app/core/ui)
app/core/folder_slots.h|#include "platform/ui/qt/qt_ui.h"|(folder app/core may not depend on platform/ui/qt)
app/shell/main_frame.h|#include "app/shell/ui/main_window.h"|(folder app/shell may not depend on app/shell/ui)
app/core/ui/file_dialogs.h|#include "app/shell/ui/main_window.h"|(folder app/core/ui may not depend on app/shell/ui)
app/core/tests/folder_slots_test.cpp|#include "app/shell/main_frame.h"|(folder app/core/tests may not depend on app/shell)
app/core/tests/folder_slots_test.cpp|#include "app/shell/tests/shell_fixture.h"|(folder app/core/tests may not depend on app/shell/tests)
platform/imageio/tests/test_pictures.h|#include "app/core/tests/test_home.h"|(folder platform/imageio/tests may not depend on app/core/tests)
app/shell/tests/main_frame_test.cpp|#include "app/main/ui/quvel_main.cpp"|(folder app/shell/tests may not depend on app/main/ui)
fuzz/folder_slots_fuzzer.cpp|#include "app/core/tests/folder_slots_test.cpp"|(folder fuzz may not depend on app/core/tests)
tools/dictbuild/render.h|#include "engine/frame/dorvane.h"|(folder tools/dictbuild may not depend on engine/frame)
engine/core/components.cpp|#include <QString>|includes <QString> (folder engine/core may not include Qt headers)
platform/ui/ui_port.h|#include <QtWidgets/QWidget>|includes <QtWidgets/QWidget> (folder platform/ui may not include Qt headers)
engine/core/tests/components_test.cpp|#include <QSignalSpy>|(folder engine/core/tests may not include Qt headers)
engine/unlisted/thing.h|#pragma once|engine/unlisted/thing.h: lies in engine/unlisted, which'
  local file added text n
  while IFS='|' read -r file added text; do
    [ -n "$file" ] || continue
    rm -rf "$tmp/tree"
    cp -r "$tmp/clean" "$tmp/tree"
    mkdir -p "$(dirname "$tmp/tree/$file")"
    printf '%s\n' "$added" >>"$tmp/tree/$file"
    n="$(wc -l <"$tmp/tree/$file")"
    run "$tmp/out" --root "$tmp/tree" --table "$table"
    case "$text" in
      *"lies in"*) expect "$file: $added" 1 "$status" "$tmp/out" "$text" "1 violation" ;;
      *) expect "$file: $added" 1 "$status" "$tmp/out" "$file:$n: " "$text" "1 violation" ;;
    esac
  done <<<"$plants"

  # A misspelt table entry stops the check rather than passing everything.
  sed 's#^engine/core: .*#engine/core: engine/recrods platform#' "$table" >"$tmp/bad-table.txt"
  run "$tmp/out" --root "$tmp/clean" --table "$tmp/bad-table.txt"
  expect "a misspelt table entry is an error" 2 "$status" "$tmp/out" "engine/recrods is no listed folder"

  # This tree, copied, with an engine header included by a platform header:
  # whatever the tree holds today, the copy has exactly one fault more.
  local repo copy="$tmp/copy" before after platform_h engine_h
  repo="$(cd "$here/.." && pwd)"
  list_sources "$repo" >"$tmp/sources"
  (cd "$repo" && tar -cf - -T "$tmp/sources") | (mkdir -p "$copy" && cd "$copy" && tar -xf -)
  platform_h="$(grep -E '^platform/[^/]+/[^/]+\.h$' "$tmp/sources" | head -n 1 || true)"
  engine_h="$(grep -E '^engine/[^/]+/[^/]+\.h$' "$tmp/sources" | head -n 1 || true)"
  if [ -z "$platform_h" ] || [ -z "$engine_h" ]; then
    failed=$((failed + 1))
    echo "FAILED: this tree holds no platform or no engine header to plant"
  else
    run "$tmp/before" --root "$copy" --table "$table"
    before="$(grep -c ': includes \|: lies in ' "$tmp/before" || true)"
    printf '#include "%s"\n' "$engine_h" >>"$copy/$platform_h"
    n="$(wc -l <"$copy/$platform_h")"
    run "$tmp/out" --root "$copy" --table "$table"
    after="$(grep -c ': includes \|: lies in ' "$tmp/out" || true)"
    expect "an engine header planted in $platform_h of a copy of this tree" 1 "$status" "$tmp/out" \
      "$platform_h:$n: includes $engine_h (folder $(dirname "$platform_h") may not depend on $(dirname "$engine_h"))"
    if [ "$after" != "$((before + 1))" ]; then
      failed=$((failed + 1))
      echo "FAILED: the planted include should add one fault ($before before, $after after)"
    fi
  fi

  echo "check-layering self-test: $passed passed, $failed failed"
  [ "$failed" = 0 ]
}

# ---- main -------------------------------------------------------------------

root="$(cd "$here/.." && pwd)"
table="$here/layering.txt"
while [ $# -gt 0 ]; do
  case "$1" in
    --help | -h) usage; exit 0 ;;
    --self-test) self_test; exit $? ;;
    --root)
      [ $# -ge 2 ] || { echo "check-layering: --root needs a folder" >&2; exit 2; }
      root="$2"; shift 2 ;;
    --table)
      [ $# -ge 2 ] || { echo "check-layering: --table needs a file" >&2; exit 2; }
      table="$2"; shift 2 ;;
    *) echo "check-layering: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done
[ -d "$root" ] || { echo "check-layering: no folder $root" >&2; exit 2; }
[ -f "$table" ] || { echo "check-layering: no table $table" >&2; exit 2; }
root="$(cd "$root" && pwd)"
table="$(cd "$(dirname "$table")" && pwd)/$(basename "$table")"
check_tree "$root" "$table"
