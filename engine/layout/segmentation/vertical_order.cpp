#include "engine/layout/segmentation/vertical_order.h"

#include <algorithm>
#include <cstdint>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "records/circular_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"
#include "engine/layout/segmentation/field_finishing.h"
#include "engine/layout/segmentation/field_order.h"
#include "engine/layout/measures/segment_area.h"

using dorvane::listNodes;

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
constexpr std::int16_t kWholeSeparator = 16;
constexpr std::int16_t kBridged = 1;
constexpr std::int16_t kPinned = 1;

// An outline list freed on every path.
struct ScratchList {
  Outline* list = nullptr;
  ~ScratchList() { freeOutlineList(&list); }
};

bool hasNodes(const Outline* list) { return list != nullptr && list->next != list; }

std::int32_t span(std::int32_t a1, std::int32_t a2, std::int32_t b1, std::int32_t b2) {
  return std::min(a2, b2) - std::max(a1, b1) + 1;
}

// A line lying within the gap's rows shortened by `o` at both ends and
// reaching across all of its columns (a horizontal line over a white
// column), or the transposed test.
bool runsAcrossColumnGap(const Outline& line, const Outline& gap, std::int32_t o) {
  return line.y1 >= gap.y1 + o && line.y2 <= gap.y2 - o && line.x1 <= gap.x1 && line.x2 >= gap.x2;
}
bool runsAcrossRowGap(const Outline& line, const Outline& gap, std::int32_t o) {
  return line.x1 >= gap.x1 + o && line.x2 <= gap.x2 - o && line.y1 <= gap.y1 && line.y2 >= gap.y2;
}

template <class Test>
bool anyLine(const Outline* list, Test test) {
  if (!hasNodes(list)) return false;
  for (const Outline* l : listNodes(list))
    if (test(*l)) return true;
  return false;
}

int addSeparator(Outline** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  Outline* s = createOutline(list);
  if (s == nullptr) return kNoMemory;
  s->x1 = x1, s->y1 = y1, s->x2 = x2, s->y2 = y2;
  s->kind = kWholeSeparator;
  return kOk;
}

int separateColumns(const Fld* fields, LayoutState& state) {
  ScratchList gaps;
  if (findWhiteColumnsOverFlds(&gaps.list, fields, state) != kOk) return kNoMemory;
  if (!hasNodes(gaps.list)) return kOk;
  const std::int64_t least = std::int64_t(state.columnGap) * activeVLayoutThresholds.vFldGapXPercent / 100;
  const quvel::Rect& region = state.workRect;
  const std::int32_t quarter = (region.y2 - region.y1 + 1) / 4;
  const std::int32_t midTop = region.y1 + quarter, midBottom = region.y2 - quarter;
  for (const Outline* g : listNodes(gaps.list)) {
    if (g->x2 - g->x1 + 1 <= least) continue;
    const std::int32_t o = (g->y2 - g->y1 + 1) / 5;
    const bool ruled = anyLine(state.hLines, [&](const Outline& l) { return runsAcrossColumnGap(l, *g, o); });
    const bool virtualLine = anyLine(state.hVirtualSeps, [&](const Outline& l) {
      return l.y1 >= midTop && l.y1 <= midBottom && runsAcrossColumnGap(l, *g, o);
    });
    if (ruled || virtualLine) continue;
    const std::int32_t x = g->x1 + (g->x2 - g->x1) / 2;
    if (addSeparator(&state.vVirtualSeps, x, g->y1, x, g->y2) != kOk) return kNoMemory;
  }
  if (state.vVirtualSeps != nullptr) sortOutlineByCenterX(state.vVirtualSeps);
  return kOk;
}

int separateRows(const Fld* fields, LayoutState& state) {
  ScratchList gaps;
  if (findWhiteRowsOverFlds(&gaps.list, fields, state) != kOk) return kNoMemory;
  if (!hasNodes(gaps.list)) return kOk;
  const std::int64_t least = std::int64_t(linePitchOf(state)) * activeVLayoutThresholds.vFldGapYPercent / 100;
  for (const Outline* g : listNodes(gaps.list)) {
    if (g->y2 - g->y1 + 1 <= least) continue;
    const std::int32_t o = (g->x2 - g->x1 + 1) / 5;
    const auto across = [&](const Outline& l) { return runsAcrossRowGap(l, *g, o); };
    if (anyLine(state.vLines, across) || anyLine(state.vVirtualSeps, across)) continue;
    const std::int32_t y = g->y1 + (g->y2 - g->y1) / 2;
    if (addSeparator(&state.hVirtualSeps, g->x1, y, g->x2, y) != kOk) return kNoMemory;
  }
  if (state.hVirtualSeps != nullptr) sortOutlineByCenterY(state.hVirtualSeps);
  return kOk;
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
void pinLoneFields(Fld* fields, const Outline* bridged) {
  for (Fld* f : listNodes(fields)) f->laidOut = 0;
  for (Fld* f : listNodes(fields)) {
    const bool underLine = anyLine(bridged, [&](const Outline& l) {
      return l.kind == kBridged && span(l.x1, l.x2, f->x1, f->x2) > 0;
    });
    if (underLine) continue;
    bool shared = false;
    for (const Fld* g : listNodes(fields)) shared = shared || (g != f && span(g->x1, g->x2, f->x1, f->x2) > 0);
    if (!shared) f->laidOut = kPinned;
  }
}

// Moves every field that is not pinned back past the fields it is read
// before, stopping at a pinned field.
void insertInOrder(Fld* fields, const LayoutState& state) {
  for (Fld* x = fields->next->next; x != fields;) {
    Fld* next = x->next;
    if (x->laidOut != kPinned) {
      Fld* q = x->prev;
      while (q != fields && q->laidOut != kPinned && compareVReadingOrder(*q, *x, state) != -1) q = q->prev;
      if (q != x->prev) {
        dorvane::listUnlink(x);
        dorvane::listLinkAfter(q, x);
      }
    }
    x = next;
  }
}

// The separators' verdict on the gap from the upper field's bottom right
// corner to the lower field's top left corner: -1 (upper first) unless the
// vertical separators cover more of it.
int byCoverage(const Fld& upper, const Fld& lower, const LayoutState& state) {
  std::int32_t h = 0, v = 0;
  (void)separatorCoverage(&h, &v, quvel::Rect{upper.x2, upper.y2, lower.x1, lower.y1}, state);
  return h < v ? 1 : -1;
}

}  // namespace

int compareVReadingOrder(const Fld& a, const Fld& b, const LayoutState& state) {
  if (a.y2 < b.y1) return a.x2 >= b.x1 ? -1 : byCoverage(a, b, state);
  if (b.y2 < a.y1) return b.x2 >= a.x1 ? 1 : -byCoverage(b, a, state);
  if (span(a.x1, a.x2, b.x1, b.x2) <= 0) return a.x1 < b.x1 ? 1 : -1;
  return a.y1 < b.y1 ? -1 : 1;
}

int addVirtualSeparatorBetweenFlds(Fld* fields, LayoutState& state) {
  if (separateColumns(fields, state) != kOk) return kNoMemory;
  return separateRows(fields, state);
}

int vsortFldsInReadingOrder(Fld* fields, LayoutState& state) {
  if (fields == nullptr || fields->next == fields) return kOk;
  ScratchList bridged;
  if (copyBridgedLines(fields, state, &bridged.list) != kOk) return kNoMemory;
  pinLoneFields(fields, bridged.list);
  insertInOrder(fields, state);
  (void)reorderHorizontalFlds(fields, state);
  for (const std::uint8_t kind : {kFldKindText, kFldKindPicture, kFldKindTable}) (void)setFieldNumOfKind(fields, kind);
  return kOk;
}
