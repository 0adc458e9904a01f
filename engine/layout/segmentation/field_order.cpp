#include "engine/layout/segmentation/field_order.h"

#include <algorithm>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/core/line_axis.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/segmentation/field_finishing.h"
#include "platform/alloc/alloc_array.h"
#include "records/circular_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"

using dorvane::listNodes;

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
constexpr int kMaxReorderedFlds = 100;
constexpr double kVirtualShare = 0.7;
constexpr std::int32_t kLeastCoverage = 10;
// The kind of a separator copy that fields bridge (the others get -1).
constexpr std::int16_t kBridged = 1;
// Fld::laidOut of a field that keeps its place in the sort.
constexpr std::int16_t kPinned = 1;

// An outline list freed on every path.
struct ScratchList {
  Outline* list = nullptr;
  ~ScratchList() { freeOutlineList(&list); }
};

bool hasNodes(const auto* list) { return list != nullptr && list->next != list; }

std::int32_t span(std::int32_t a1, std::int32_t a2, std::int32_t b1, std::int32_t b2) {
  return std::min(a2, b2) - std::max(a1, b1) + 1;
}
bool overlapsY(const Outline& o, const Fld& f) { return span(o.y1, o.y2, f.y1, f.y2) > 0; }
bool overlapsX(const Outline& o, const Fld& f) { return span(o.x1, o.x2, f.x1, f.x2) > 0; }

template <class Test>
bool anyLine(const Outline* list, Test test) {
  if (!hasNodes(list)) return false;
  for (const Outline* l : listNodes(list))
    if (test(*l)) return true;
  return false;
}

// --- White gaps between the fields ---

int whiteRuns(Outline** out, const Fld* fields, const LayoutState& state, bool rows) {
  const quvel::Rect& r = state.workRect;
  const std::int32_t from = rows ? r.y1 : r.x1, to = rows ? r.y2 : r.x2;
  if (to < from) return kOk;
  quvel::alloc::AllocArray<std::int32_t> counts;
  if (!counts.allocate(static_cast<std::size_t>(to - from + 1))) return kNoMemory;
  if (fields != nullptr) {
    for (const Fld* f : listNodes(fields)) {
      if (f->x1 >= r.x2 || f->x2 <= r.x1 || f->y1 >= r.y2 || f->y2 <= r.y1) continue;
      const std::int32_t a1 = std::max(rows ? f->y1 : f->x1, from), a2 = std::min(rows ? f->y2 : f->x2, to);
      const std::int32_t add = rows ? f->x2 - f->x1 + 1 : f->y2 - f->y1 + 1;
      for (std::int32_t v = a1; v <= a2; ++v) counts[v - from] += add;
    }
  }
  for (std::int32_t v = from; v <= to;) {
    if (counts[v - from] != 0) {
      ++v;
      continue;
    }
    std::int32_t end = v;
    while (end + 1 <= to && counts[end + 1 - from] == 0) ++end;
    Outline* box = createOutline(out);
    if (box == nullptr) return kNoMemory;
    if (rows) {
      box->x1 = r.x1, box->x2 = r.x2, box->y1 = v, box->y2 = end;
    } else {
      box->x1 = v, box->x2 = end, box->y1 = r.y1, box->y2 = r.y2;
    }
    v = end + 1;
  }
  return kOk;
}

int addSeparator(Outline** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  Outline* s = createOutline(list);
  if (s == nullptr) return kNoMemory;
  s->x1 = x1, s->y1 = y1, s->x2 = x2, s->y2 = y2;
  s->kind = kReadingSeparator;
  return kOk;
}

// Which white gaps between the fields get a virtual separator. A white
// row is a gap along the horizontal axis (its separator a horizontal line),
// a white column one along the vertical axis.
struct GapRule {
  bool rows;           // white rows, else white columns
  std::int64_t least;  // a gap must be thicker than this
  // Virtual separators of the other direction stop a gap only when they
  // start in the middle half of the work rectangle (along the gap).
  bool middleVirtualsOnly;
};

// A line of the other direction reaching over the whole thickness of the
// gap, within the gap's length shortened by `margin` at both ends.
bool runsAcrossGap(const Outline& line, const Outline& gap, const LineAxis& axis, std::int32_t margin) {
  return axis.start(line) >= axis.start(gap) + margin && axis.end(line) <= axis.end(gap) - margin &&
         axis.acrossStart(line) <= axis.acrossStart(gap) && axis.acrossEnd(line) >= axis.acrossEnd(gap);
}

// A separator through the middle of every white gap of `rule` over the
// fields unless a ruled line or a virtual separator of the other direction
// runs across it within its middle three fifths; when there are gaps the
// separator list ends sorted by centre.
int separateGaps(const Fld* fields, LayoutState& state, const GapRule& rule) {
  ScratchList gaps;
  if (whiteRuns(&gaps.list, fields, state, rule.rows) != kOk) return kNoMemory;
  if (!hasNodes(gaps.list)) return kOk;
  const LineAxis& axis = rule.rows ? kHorizontalLine : kVerticalLine;
  const Outline* ruled = rule.rows ? state.vLines : state.hLines;
  const Outline* virtuals = rule.rows ? state.vVirtualSeps : state.hVirtualSeps;
  Outline** separators = rule.rows ? &state.hVirtualSeps : &state.vVirtualSeps;
  const quvel::Rect& w = state.workRect;
  const std::int32_t quarter = axis.length(w) / 4;
  const std::int32_t middleFrom = axis.start(w) + quarter, middleTo = axis.end(w) - quarter;
  for (const Outline* g : listNodes(gaps.list)) {
    if (axis.thickness(*g) <= rule.least) continue;
    const std::int32_t margin = axis.length(*g) / 5;
    const auto across = [&](const Outline& l) { return runsAcrossGap(l, *g, axis, margin); };
    const auto virtualAcross = [&](const Outline& l) {
      const bool middle = axis.start(l) >= middleFrom && axis.start(l) <= middleTo;
      return (middle || !rule.middleVirtualsOnly) && across(l);
    };
    if (anyLine(ruled, across) || anyLine(virtuals, virtualAcross)) continue;
    const std::int32_t m = axis.acrossStart(*g) + (axis.acrossEnd(*g) - axis.acrossStart(*g)) / 2;
    const int r = rule.rows ? addSeparator(separators, g->x1, m, g->x2, m)
                            : addSeparator(separators, m, g->y1, m, g->y2);
    if (r != kOk) return kNoMemory;
  }
  if (*separators != nullptr) (rule.rows ? sortOutlineByCenterY : sortOutlineByCenterX)(*separators);
  return kOk;
}

// --- Separators between two fields ---

// Raises the share from the separators of a list; a whole separator sets
// (100, 0) and ends the list. `across` picks the vertical list.
void virtualShares(const Outline* list, const quvel::Rect& r, bool across, std::int32_t& mine, std::int32_t& other) {
  if (!hasNodes(list)) return;
  const std::int32_t extent = across ? r.y2 - r.y1 + 1 : r.x2 - r.x1 + 1;
  for (const Outline* s : listNodes(list)) {
    const std::int32_t ox = span(s->x1, s->x2, r.x1, r.x2), oy = span(s->y1, s->y2, r.y1, r.y2);
    if (ox <= 0 || oy <= 0) continue;
    if (s->kind == kReadingSeparator) {
      mine = 100;
      other = 0;
      return;
    }
    const auto share = static_cast<std::int32_t>((across ? oy : ox) * 100 * kVirtualShare / extent);
    mine = std::max(mine, share);
  }
}

void ruledShares(const Outline* list, const quvel::Rect& r, bool across, std::int32_t& mine) {
  if (!hasNodes(list)) return;
  const std::int32_t extent = across ? r.y2 - r.y1 + 1 : r.x2 - r.x1 + 1;
  for (const Outline* s : listNodes(list)) {
    const std::int32_t ox = span(s->x1, s->x2, r.x1, r.x2), oy = span(s->y1, s->y2, r.y1, r.y2);
    if (ox <= 0 || oy <= 0) continue;
    mine = std::max(mine, (across ? oy : ox) * 100 / extent);
  }
}

// A vertical line or separator between P (left) and Q beside either.
bool columnBetween(const Outline* list, const Fld& p, const Fld& q) {
  if (!hasNodes(list)) return false;
  for (const Outline* s : listNodes(list)) {
    if (s->x1 > p.x2 && s->x2 < q.x1 && (overlapsY(*s, p) || overlapsY(*s, q))) return true;
  }
  return false;
}

// A horizontal line or separator between Q (above) and P across either.
bool rowBetween(const Outline* list, const Fld& p, const Fld& q) {
  if (!hasNodes(list)) return false;
  for (const Outline* s : listNodes(list)) {
    if (s->y1 > q.y2 && s->y2 < p.y1 && (overlapsX(*s, p) || overlapsX(*s, q))) return true;
  }
  return false;
}

// --- Pinned fields ---

// A field overlapping the box across it, or fields on both its sides.
bool bridged(const Fld* fields, const Outline& box) {
  bool left = false, right = false;
  for (const Fld* f : listNodes(fields)) {
    if (f->y1 > box.y2) break;
    if (span(f->y1, f->y2, box.y1, box.y2) <= 0) continue;
    if (f->x1 < box.x1 && f->x2 > box.x2) return true;
    left = left || f->x2 < box.x1;
    right = right || f->x1 > box.x2;
  }
  return left && right;
}

// The vertical lines and virtual separators, copied into one list.
int copyVerticalSeparators(const LayoutState& state, Outline** out) {
  for (const Outline* source : {state.vLines, state.vVirtualSeps}) {
    if (source == nullptr) continue;
    Outline* copy = nullptr;
    const int r = copyOutlineList(source, &copy);
    if (r == kNoMemory || addOutline(&copy, out) == kNoMemory) {
      freeOutlineList(&copy);
      return kNoMemory;
    }
  }
  return kOk;
}

bool sharesRows(std::int32_t a1, std::int32_t a2, std::int32_t b1, std::int32_t b2) { return a2 >= b1 && b2 >= a1; }

bool hasOwnRows(const Fld* list, const Fld* p, const Outline* separators) {
  if (hasNodes(separators)) {
    for (const Outline* s : listNodes(separators))
      if (s->kind == kBridged && sharesRows(s->y1, s->y2, p->y1, p->y2)) return false;
  }
  for (const Fld* q = list->next; q != list; q = q->next) {
    if (q == p || q->y2 < p->y1) continue;
    return q->y1 > p->y2;
  }
  return true;
}

// A field crossing the line from above to below, or fields lying above
// and below it, among the fields that share its columns.
bool bridgedAcross(const Fld* fields, const Outline& line) {
  bool above = false, below = false;
  for (const Fld* f : listNodes(fields)) {
    if (span(f->x1, f->x2, line.x1, line.x2) <= 0) continue;
    if (f->y1 < line.y1 && f->y2 > line.y2) return true;
    above = above || f->y2 < line.y1;
    below = below || f->y1 > line.y2;
  }
  return above && below;
}

// Copies of the horizontal ruled and virtual lines; the lines that fields
// bridge get kind 1, the others -1.
int copyBridgedLines(const Fld* fields, const LayoutState& state, Outline** out) {
  for (const Outline* list : {state.hLines, state.hVirtualSeps}) {
    if (!hasNodes(list)) continue;
    for (const Outline* l : listNodes(list)) {
      Outline* c = createOutline(out);
      if (c == nullptr) return kNoMemory;
      c->x1 = l->x1, c->y1 = l->y1, c->x2 = l->x2, c->y2 = l->y2;
      c->kind = -1;
      if (c->x2 - c->x1 >= c->y2 - c->y1 && bridgedAcross(fields, *c)) c->kind = kBridged;
    }
  }
  return kOk;
}

// A field alone in its column band, under no bridged line, keeps its place.
void pinLoneFields(Fld* fields, const Outline* bridgedLines) {
  for (Fld* f : listNodes(fields)) f->laidOut = 0;
  for (Fld* f : listNodes(fields)) {
    const bool underLine = anyLine(bridgedLines, [&](const Outline& l) {
      return l.kind == kBridged && span(l.x1, l.x2, f->x1, f->x2) > 0;
    });
    if (underLine) continue;
    bool shared = false;
    for (const Fld* g : listNodes(fields)) shared = shared || (g != f && span(g->x1, g->x2, f->x1, f->x2) > 0);
    if (!shared) f->laidOut = kPinned;
  }
}

// --- The sort ---

// Moves every field that is not pinned back past the fields it is read
// before (compare(q, x) is not -1), stopping at a pinned field.
void insertInReadingOrder(Fld* fields, const LayoutState& state,
                          int (*compare)(const Fld&, const Fld&, const LayoutState&)) {
  for (Fld* x = fields->next->next; x != fields;) {
    Fld* next = x->next;
    if (x->laidOut != kPinned) {
      Fld* q = x->prev;
      while (q != fields && q->laidOut != kPinned && compare(*q, *x, state) != -1) q = q->prev;
      if (q != x->prev) {
        dorvane::listUnlink(x);
        dorvane::listLinkAfter(q, x);
      }
    }
    x = next;
  }
}

// The reading order of two fields whose boxes stand apart diagonally, by
// the separators between them: the horizontal share wins when larger.
int diagonalOrder(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const LayoutState& state) {
  std::int32_t h = 0, v = 0;
  (void)separatorCoverage(&h, &v, {x1, y1, x2, y2}, state);
  return v < h ? 1 : -1;
}

// The separators' verdict on the gap from the upper field's bottom right
// corner to the lower field's top left corner: -1 (upper first) unless the
// vertical separators cover more of it.
int byCoverage(const Fld& upper, const Fld& lower, const LayoutState& state) {
  std::int32_t h = 0, v = 0;
  (void)separatorCoverage(&h, &v, quvel::Rect{upper.x2, upper.y2, lower.x1, lower.y1}, state);
  return h < v ? 1 : -1;
}

// --- Fields of the other writing direction ---

bool movesAhead(const Fld& p, const Fld& q, const LayoutState& state) {
  if (p.attr.direction != 1 || q.attr.direction != 1 || q.laidOut == 1 || p.x1 >= q.x1) return false;
  if (span(p.y1, p.y2, q.y1, q.y2) <= 0 && q.y2 >= p.y1) return false;
  return !columnBetween(state.vLines, p, q) && !columnBetween(state.vVirtualSeps, p, q) &&
         !rowBetween(state.hLines, p, q) && !rowBetween(state.hVirtualSeps, p, q);
}

// Q lies left of P, beside or above it, with no line between them.
bool movesBehind(const Fld& p, const Fld& q, const LayoutState& state, bool* blocked) {
  *blocked = false;
  if (q.laidOut == 1 || q.attr.direction != 0 || q.x1 >= p.x1) return false;
  if (span(p.y1, p.y2, q.y1, q.y2) <= 0 && q.y2 >= p.y1) return false;
  *blocked = columnBetween(state.vLines, q, p) || columnBetween(state.vVirtualSeps, q, p) ||
             rowBetween(state.hLines, p, q) || rowBetween(state.hVirtualSeps, p, q);
  return !*blocked;
}

void numberFldsPerKind(Fld* fields) {
  for (const std::uint8_t kind : {kFldKindText, kFldKindPicture, kFldKindTable}) (void)setFieldNumOfKind(fields, kind);
}

}  // namespace

int addVirtualSeparators(Fld* fields, LayoutState& state) {
  if (!hasNodes(fields)) return kOk;
  const std::int64_t rowLeast = std::int64_t{state.lineGap} * scaledLayoutThresholds.captionGapPercent / 100;
  if (separateGaps(fields, state, {true, rowLeast, true}) != kOk) return kNoMemory;
  const std::int64_t columnLeast =
      std::int64_t{state.hGap + state.charWidth} * scaledLayoutThresholds.captionSpanPercent / 100;
  if (separateGaps(fields, state, {false, columnLeast, false}) != kOk) return kNoMemory;
  // Horizontal writing keeps both lists sorted, with white gaps or without.
  if (state.hVirtualSeps != nullptr) sortOutlineByCenterY(state.hVirtualSeps);
  if (state.vVirtualSeps != nullptr) sortOutlineByCenterX(state.vVirtualSeps);
  return kOk;
}

int addVirtualSeparatorBetweenFlds(Fld* fields, LayoutState& state) {
  const std::int64_t columnLeast = std::int64_t{state.columnGap} * activeVLayoutThresholds.vFldGapXPercent / 100;
  if (separateGaps(fields, state, {false, columnLeast, true}) != kOk) return kNoMemory;
  const std::int64_t rowLeast = std::int64_t{linePitchOf(state)} * activeVLayoutThresholds.vFldGapYPercent / 100;
  return separateGaps(fields, state, {true, rowLeast, false});
}

int markFullWidthFlds(LayoutState& state, Fld* fields) {
  if (!hasNodes(fields)) return kOk;
  Outline* separators = nullptr;
  if (copyVerticalSeparators(state, &separators) == kNoMemory) {
    freeOutlineList(&separators);
    return kNoMemory;
  }
  if (separators != nullptr) (void)markBridgedSeparators(fields, separators);
  for (Fld* f : listNodes(fields)) f->laidOut = 0;
  for (Fld* p : listNodes(fields)) p->laidOut = hasOwnRows(fields, p, separators) ? kPinned : 0;
  freeOutlineList(&separators);
  return kOk;
}

int compareFldOrder(const Fld& q, const Fld& o, const LayoutState& state) {
  if (q.x2 < o.x1) {
    if (o.y2 >= q.y1) return -1;
    return diagonalOrder(q.x2, o.y2, o.x1, q.y1, state);
  }
  if (o.x2 < q.x1) {
    if (q.y2 >= o.y1) return 1;
    return -diagonalOrder(o.x2, q.y2, q.x1, o.y1, state);
  }
  if (!sharesRows(q.y1, q.y2, o.y1, o.y2)) return o.y1 < q.y1 ? 1 : -1;
  return q.x1 < o.x1 ? -1 : 1;
}

int compareVReadingOrder(const Fld& a, const Fld& b, const LayoutState& state) {
  if (a.y2 < b.y1) return a.x2 >= b.x1 ? -1 : byCoverage(a, b, state);
  if (b.y2 < a.y1) return b.x2 >= a.x1 ? 1 : -byCoverage(b, a, state);
  if (span(a.x1, a.x2, b.x1, b.x2) <= 0) return a.x1 < b.x1 ? 1 : -1;
  return a.y1 < b.y1 ? -1 : 1;
}

int orderResultFlds(Fld** fields, LayoutState& state) {
  Fld* list = *fields;
  if (!hasNodes(list)) return kOk;
  if (markFullWidthFlds(state, list) == kNoMemory) return kNoMemory;
  insertInReadingOrder(list, state, compareFldOrder);
  (void)reorderVerticalFlds(list, state);
  numberFldsPerKind(list);
  return kOk;
}

int vsortFldsInReadingOrder(Fld* fields, LayoutState& state) {
  if (!hasNodes(fields)) return kOk;
  ScratchList bridgedLines;
  if (copyBridgedLines(fields, state, &bridgedLines.list) != kOk) return kNoMemory;
  pinLoneFields(fields, bridgedLines.list);
  insertInReadingOrder(fields, state, compareVReadingOrder);
  (void)reorderHorizontalFlds(fields, state);
  numberFldsPerKind(fields);
  return kOk;
}

int reorderVerticalFlds(Fld* list, const LayoutState& state) {
  if (list == nullptr) return kOk;
  const int n = dorvane::listCount(list);
  if (n > kMaxReorderedFlds) return kOk;
  const long limit = static_cast<long>(n) * n + 1;
  long moves = 0;
  for (Fld* p = list->next; p != list; p = p->next) {
    if (p->laidOut == 1) continue;
    for (Fld* q = p->next; q != list; q = q->next) {
      if (!movesAhead(*p, *q, state)) continue;
      dorvane::listUnlink(q);
      dorvane::listLinkBefore(p, q);
      if (++moves > limit) return kOk;
      break;
    }
  }
  return kOk;
}

int reorderHorizontalFlds(Fld* list, const LayoutState& state) {
  if (list == nullptr) return kOk;
  const int n = dorvane::listCount(list);
  if (n > kMaxReorderedFlds) return kOk;
  const long limit = static_cast<long>(n) * n + 1;
  long moves = 0;
  for (Fld* p = list->next; p != list;) {
    Fld* following = p->next;
    if (p->laidOut != 1 && p->attr.direction == 0) {
      for (Fld* q = p->next; q != list; q = q->next) {
        bool blocked = false;
        if (movesBehind(*p, *q, state, &blocked)) {
          dorvane::listUnlink(p);
          dorvane::listLinkAfter(q, p);
          if (++moves > limit) return kOk;
          break;
        }
        if (blocked) break;
      }
    }
    p = following;
  }
  return kOk;
}

int markBridgedSeparators(const Fld* fields, Outline* separators) {
  if (separators == nullptr) return kOk;
  for (Outline* box : listNodes(separators)) {
    box->kind = -1;
    if (fields != nullptr && box->y2 - box->y1 >= box->x2 - box->x1 && bridged(fields, *box)) box->kind = kBridged;
  }
  return kOk;
}

int separatorCoverage(std::int32_t* horizontal, std::int32_t* vertical, const quvel::Rect& rect,
                      const LayoutState& state) {
  std::int32_t h = 0, v = 0;
  if (hasNodes(state.hLines) || hasNodes(state.vLines) || hasNodes(state.hVirtualSeps) ||
      hasNodes(state.vVirtualSeps)) {
    virtualShares(state.hVirtualSeps, rect, false, h, v);
    virtualShares(state.vVirtualSeps, rect, true, v, h);
    ruledShares(state.hLines, rect, false, h);
    ruledShares(state.vLines, rect, true, v);
  }
  if (horizontal != nullptr) *horizontal = h < kLeastCoverage ? 0 : h;
  if (vertical != nullptr) *vertical = v < kLeastCoverage ? 0 : v;
  return kOk;
}

int findWhiteRowsOverFlds(Outline** out, const Fld* fields, const LayoutState& state) {
  return whiteRuns(out, fields, state, true);
}

int findWhiteColumnsOverFlds(Outline** out, const Fld* fields, const LayoutState& state) {
  return whiteRuns(out, fields, state, false);
}
