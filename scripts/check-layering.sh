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
# folders. A table of function pointers (a struct of two or more of them in a
# header) is a second way to call: every entry a file outside the tests
# fills with an assignment (table.entry = function or lambda;) carries a
# call to each function the right-hand side names, and every file that calls
# the entry must be allowed to include where that function is declared.
# Prints one line per fault (file:line: includes X (folder A may not depend
# on B), or file:line: calls ENTRY through the table ...) and a summary
# line. Exit status: 0 no fault, 1 faults, 2 usage or table error.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
self="$here/$(basename "$0")"

usage() {
  sed -n '6,21s/^# \{0,1\}//p' "$self"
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
    if (tgt in TABLEFILE) TABLEINCL[file] = TABLEINCL[file] SUBSEP tgt
    if (!row) continue
    tgtdir = dir_of(tgt)
    map_dir(tgtdir)
    if (!may_include(row, srcfolder, tgtdir, MAPFOLDER[tgtdir]))
      report(file ":" lineno ": includes " tgt " (folder " srcfolder " may not depend on " MAPFOLDER[tgtdir] ")")
  }
  close(root "/" file)
}

# ---- Tables of function pointers

# Reads a header's tables (a struct of two or more function-pointer members:
# MEMBERFILE[member], TABLEFILE[file]) and its free functions (DECL[name]: the
# headers that declare it, unindented as every namespace-level declaration
# of this tree is).
function scan_header(file,   line, cur, nmem, m, k, name, pre) {
  cur = ""
  while ((getline line < (root "/" file)) > 0) {
    if (line ~ /^[ \t]*(\/\/|\/\*|\*)/) continue
    if (line ~ /^[ \t]*struct[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*\{[ \t]*$/) {
      cur = line
      nmem = 0
      continue
    }
    if (cur != "" && match(line, /\(\*[A-Za-z_][A-Za-z0-9_]*\)[ \t]*\(/)) {
      m = substr(line, RSTART + 2, RLENGTH - 2)
      sub(/\).*/, "", m)
      MEM[++nmem] = m
      continue
    }
    if (cur != "" && line ~ /^[ \t]*\};/) {
      if (nmem >= 2) {
        TABLEFILE[file] = 1
        for (k = 1; k <= nmem; k++) MEMBERFILE[MEM[k]] = file
      }
      cur = ""
      continue
    }
    if (has_tests_segment(file)) continue
    if (line !~ /^[A-Za-z_\[]/ || line ~ /^(return|using|typedef|namespace|template|enum|class|struct|extern|static_assert)[^A-Za-z0-9_]/) continue
    if (!match(line, /[A-Za-z_][A-Za-z0-9_]*[ \t]*\(/)) continue
    pre = substr(line, 1, RSTART - 1)
    if (index(pre, "=") || index(pre, "(")) continue
    name = substr(line, RSTART, RLENGTH - 1)
    sub(/[ \t]+$/, "", name)
    if (!((name, file) in DECLARED)) {
      DECLARED[name, file] = 1
      DECL[name] = DECL[name] SUBSEP file
    }
  }
  close(root "/" file)
}

function is_keyword(w) {
  return w ~ /^(return|if|for|while|switch|sizeof|alignof|decltype|noexcept|static_cast|const_cast|reinterpret_cast|dynamic_cast)$/
}

# The functions an entry's right-hand side names, joined by SUBSEP: every
# function it calls (a lambda's body), or the function it names.
function callees_of(e,   out, rest, w, before, found) {
  out = ""
  found = 0
  rest = e
  while (match(rest, /[A-Za-z_][A-Za-z0-9_]*[ \t\n]*\(/)) {
    w = substr(rest, RSTART, RLENGTH - 1)
    sub(/[ \t\n]+$/, "", w)
    before = RSTART > 1 ? substr(rest, RSTART - 1, 1) : ""
    rest = substr(rest, RSTART + RLENGTH)
    if (before == "." || before == ">" || is_keyword(w)) continue
    out = out SUBSEP w
    found = 1
  }
  if (found) return out
  w = e
  gsub(/[ \t\n&]/, "", w)
  sub(/.*::/, "", w)
  if (w ~ /^[A-Za-z_][A-Za-z0-9_]*$/) return SUBSEP w
  return ""
}

# The registrations and the calls of the tables a file includes.
function scan_table_file(file,   text, line, n, p, rest, m, q, i, c, depth, e, lineno, lines, k, a, na) {
  text = ""
  n = 0
  while ((getline line < (root "/" file)) > 0) {
    LINE[++n] = line
    text = text line "\n"
  }
  close(root "/" file)
  for (k = 1; k <= n; k++) {
    rest = LINE[k]
    while (match(rest, /\.[A-Za-z_][A-Za-z0-9_]*[ \t]*\(/)) {
      m = substr(rest, RSTART + 1, RLENGTH - 2)
      sub(/[ \t]+$/, "", m)
      rest = substr(rest, RSTART + RLENGTH)
      if ((m in MEMBERFILE) && index(TABLEINCL[file] SUBSEP, SUBSEP MEMBERFILE[m] SUBSEP)) {
        NUSES++
        USEFILE[NUSES] = file
        USELINE[NUSES] = k
        USEMEMBER[NUSES] = m
      }
    }
  }
  # A tests folder, and a harness that may include anything (bench, fuzz),
  # fills entries with doubles: only the product's registrations count.
  if (has_tests_segment(file) || harness(file)) return
  p = 1
  while (1) {
    rest = substr(text, p)
    if (!match(rest, /\.[A-Za-z_][A-Za-z0-9_]*[ \t]*=[^=]/)) break
    m = substr(rest, RSTART + 1, RLENGTH - 2)
    sub(/[ \t]*=$/, "", m)
    sub(/[ \t]+$/, "", m)
    q = p + RSTART + RLENGTH - 2
    lines = substr(text, 1, p + RSTART - 1)
    lineno = 1 + gsub(/\n/, "\n", lines)
    p = q
    if (!(m in MEMBERFILE) || !index(TABLEINCL[file] SUBSEP, SUBSEP MEMBERFILE[m] SUBSEP)) continue
    depth = 0
    e = ""
    for (i = q; i <= length(text); i++) {
      c = substr(text, i, 1)
      if (c == "(" || c == "[" || c == "{") depth++
      else if (c == ")" || c == "]" || c == "}") { if (--depth < 0) break }
      else if (depth == 0 && (c == ";" || c == ",")) break
      e = e c
    }
    # A designated initialiser (a table of stand-ins) fills no entry here.
    if (c != ";") continue
    p = i
    # An assignment that names no function (a flag of another record with
    # an entry's name, a null) is no registration.
    if (callees_of(e) == "") continue
    NREGS++
    REGFILE[NREGS] = file
    REGLINE[NREGS] = lineno
    REGMEMBER[NREGS] = m
    REGCALLEES[NREGS] = callees_of(e)
  }
}

# Whether a file lies in a folder that may include everything.
function harness(file,   d, row, j) {
  d = dir_of(file)
  map_dir(d)
  row = MAPROW[d]
  for (j = 1; row && j <= NENT[row]; j++) if (ENT[row, j] == "*") return 1
  return 0
}

# Whether a file may call `name`: it may include every header that
# declares a function of that name (the check does not tell overloads
# apart); a function no header declares lives in the registering file's
# folder. CALLEEFOLDER: the folder it may not depend on.
function may_call(row, srcfolder, name, regfile,   na, a, i, d) {
  if (name in DECL) {
    na = split(substr(DECL[name], 2), a, SUBSEP)
  } else {
    na = 1
    a[1] = regfile
  }
  for (i = 1; i <= na; i++) {
    d = dir_of(a[i])
    map_dir(d)
    if (may_include(row, srcfolder, d, MAPFOLDER[d])) continue
    CALLEEFOLDER = MAPFOLDER[d]
    return 0
  }
  return 1
}

function check_tables(   i, f, r, u, srcdir, row, srcfolder, nc, cs, k, name) {
  for (i = 1; i <= nfiles; i++) if (FILES[i] in TABLEINCL) scan_table_file(FILES[i])
  for (u = 1; u <= NUSES; u++) {
    f = USEFILE[u]
    srcdir = dir_of(f)
    map_dir(srcdir)
    row = MAPROW[srcdir]
    srcfolder = MAPFOLDER[srcdir]
    if (!row) continue
    for (r = 1; r <= NREGS; r++) {
      if (REGMEMBER[r] != USEMEMBER[u]) continue
      nc = split(substr(REGCALLEES[r], 2), cs, SUBSEP)
      for (k = 1; k <= nc; k++) {
        if (may_call(row, srcfolder, cs[k], REGFILE[r])) continue
        report(f ":" USELINE[u] ": calls " USEMEMBER[u] " through the table of " MEMBERFILE[USEMEMBER[u]] \
               ", which " REGFILE[r] ":" REGLINE[r] " fills with " cs[k] " (folder " srcfolder \
               " may not depend on " CALLEEFOLDER ")")
      }
    }
  }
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
  for (i = 1; i <= nfiles; i++) if (FILES[i] ~ /\.(h|hpp)$/) scan_header(FILES[i])
  for (i = 1; i <= nfiles; i++) check_file(FILES[i])
  check_tables()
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
  # A table of function pointers below the layout, filled by the frame with
  # a layout function and a lambda that calls it, called from the layout.
  put engine/core/services.h '#pragma once' 'struct Services {' '  int (*countRegions)(int pages);' \
    '  int (*drawPage)(int page);' '};' 'Services& services();'
  put engine/core/tally.cpp '#include "engine/core/services.h"' 'int tally();'
  put engine/layout/regions/region_count.h '#pragma once' 'int countRegions(int pages);'
  put engine/layout/regions/region_count.cpp '#include "engine/core/services.h"' '#include "engine/layout/regions/region_count.h"' \
    'int countRegions(int pages) { return pages > 1 ? services().countRegions(pages - 1) : 1; }'
  put engine/frame/frame_services.cpp '#include "engine/core/services.h"' '#include "engine/layout/regions/region_count.h"' \
    'void registerServices() {' '  services().countRegions = ::countRegions;' \
    '  services().drawPage = [](int page) { return countRegions(page); };' '}'
  put engine/core/tests/services_test.cpp '#include "engine/core/services.h"' \
    'void fake() { services().drawPage = [](int) { return tallyPages(); }; }'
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
engine/unlisted/thing.h|#pragma once|engine/unlisted/thing.h: lies in engine/unlisted, which
engine/core/tally.cpp|int tally() { return services().drawPage(1); }|calls drawPage through the table of engine/core/services.h, which engine/frame/frame_services.cpp:5 fills with countRegions (folder engine/core may not depend on engine/layout/regions)
engine/core/tally.cpp|int pages() { return services().countRegions(2); }|calls countRegions through the table of engine/core/services.h, which engine/frame/frame_services.cpp:4 fills with countRegions (folder engine/core may not depend on engine/layout/regions)'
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
