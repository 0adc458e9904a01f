#include "engine/layout/segmentation/reading_order.h"

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"
#include "engine/layout/segmentation/area_merges.h"
#include "engine/layout/segmentation/field_finishing.h"
#include "engine/layout/segmentation/field_order.h"
#include "engine/layout/segmentation/field_relayout.h"
#include "engine/layout/segmentation/vertical_direction.h"

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
constexpr std::int16_t kSeparating = 1;

bool hasNodes(const auto* list) { return list != nullptr && list->next != list; }
bool sharesRows(std::int32_t a1, std::int32_t a2, std::int32_t b1, std::int32_t b2) { return a2 >= b1 && b2 >= a1; }

// Some entry of the list runs along the band: inside its middle part
// across, over its whole length.
bool runsAlongRow(const Outline* list, const Outline& g, std::int32_t o, std::int32_t xlo, std::int32_t xhi,
                  bool limitX) {
  if (!hasNodes(list)) return false;
  for (const Outline* v : dorvane::listNodes(list)) {
    if (limitX && (v->x1 < xlo || v->x1 > xhi)) continue;
    if (v->x1 >= g.x1 + o && v->x2 <= g.x2 - o && v->y1 <= g.y1 && v->y2 >= g.y2) return true;
  }
  return false;
}

bool runsAlongColumn(const Outline* list, const Outline& g, std::int32_t o) {
  if (!hasNodes(list)) return false;
  for (const Outline* h : dorvane::listNodes(list))
    if (h->y1 >= g.y1 + o && h->y2 <= g.y2 - o && h->x1 <= g.x1 && h->x2 >= g.x2) return true;
  return false;
}

int appendSeparator(Outline** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  Outline* s = createOutline(list);
  if (s == nullptr) return kNoMemory;
  s->x1 = x1, s->y1 = y1, s->x2 = x2, s->y2 = y2;
  s->kind = kReadingSeparator;
  return kOk;
}

// Frees the gap list when it goes out of scope.
struct GapList {
  Outline* list = nullptr;
  ~GapList() { freeOutlineList(&list); }
};

int addRowSeparators(const Fld* fields, LayoutState& state) {
  GapList gaps;
  if (findWhiteRowsOverFlds(&gaps.list, fields, state) == kNoMemory) return kNoMemory;
  const quvel::Rect& w = state.workRect;
  const std::int32_t width = w.x2 - w.x1 + 1;
  const std::int32_t xlo = w.x1 + width / 4, xhi = w.x2 - width / 4;
  const std::int32_t least = state.lineGap * scaledLayoutThresholds.captionGapPercent / 100;
  if (hasNodes(gaps.list)) {
    for (const Outline* g : dorvane::listNodes(gaps.list)) {
      if (g->y2 - g->y1 + 1 <= least) continue;
      const std::int32_t o = (g->x2 - g->x1 + 1) / 5;
      if (runsAlongRow(state.vLines, *g, o, 0, 0, false) || runsAlongRow(state.vVirtualSeps, *g, o, xlo, xhi, true))
        continue;
      const std::int32_t y = (g->y1 + g->y2) / 2;
      if (appendSeparator(&state.hVirtualSeps, g->x1, y, g->x2, y) == kNoMemory) return kNoMemory;
    }
  }
  if (state.hVirtualSeps != nullptr) sortOutlineByCenterY(state.hVirtualSeps);
  return kOk;
}

int addColumnSeparators(const Fld* fields, LayoutState& state) {
  GapList gaps;
  if (findWhiteColumnsOverFlds(&gaps.list, fields, state) == kNoMemory) return kNoMemory;
  const std::int32_t least = (state.hGap + state.charWidth) * scaledLayoutThresholds.captionSpanPercent / 100;
  if (hasNodes(gaps.list)) {
    for (const Outline* g : dorvane::listNodes(gaps.list)) {
      if (g->x2 - g->x1 + 1 <= least) continue;
      const std::int32_t o = (g->y2 - g->y1 + 1) / 5;
      if (runsAlongColumn(state.hLines, *g, o) || runsAlongColumn(state.hVirtualSeps, *g, o)) continue;
      const std::int32_t x = (g->x1 + g->x2) / 2;
      if (appendSeparator(&state.vVirtualSeps, x, g->y1, x, g->y2) == kNoMemory) return kNoMemory;
    }
  }
  if (state.vVirtualSeps != nullptr) sortOutlineByCenterX(state.vVirtualSeps);
  return kOk;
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

bool hasOwnRows(const Fld* list, const Fld* p, const Outline* separators) {
  if (hasNodes(separators)) {
    for (const Outline* s : dorvane::listNodes(separators))
      if (s->kind == kSeparating && sharesRows(s->y1, s->y2, p->y1, p->y2)) return false;
  }
  for (const Fld* q = list->next; q != list; q = q->next) {
    if (q == p || q->y2 < p->y1) continue;
    return q->y1 > p->y2;
  }
  return true;
}

// The reading order of two fields whose boxes stand apart diagonally, by
// the separators between them: the horizontal share wins when larger.
int diagonalOrder(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const LayoutState& state) {
  std::int32_t h = 0, v = 0;
  (void)separatorCoverage(&h, &v, {x1, y1, x2, y2}, state);
  return v < h ? 1 : -1;
}

}  // namespace

int markBlockDirections(LayoutState& state) {
  Outline* blocks = state.outlines;
  if (!hasNodes(blocks)) return kOk;
  const std::uint8_t direction = state.attrs.direction;
  if (state.attrs.code == kAreaCodeAuto) {
    const std::uint8_t aux = (direction == 1 || direction == 3) ? 1 : 0;
    for (Outline* b : dorvane::listNodes(blocks)) b->aux = aux;
    return kOk;
  }
  if (direction != kDirectionDecidedHorizontal) {
    for (Outline* b : dorvane::listNodes(blocks)) b->aux = 0;
    return kOk;
  }
  for (Outline* b = blocks->next; b != blocks; b = b->next)
    if (decideVBlockDirection(*b, state) == kNoMemory) return kNoMemory;
  if (joinKeptBlocks(state) == kNoMemory || joinNearBlocks(state) == kNoMemory) return kNoMemory;
  (void)deleteBlocksInKeptBlock(state);
  return kOk;
}

int addVirtualSeparators(Fld* fields, LayoutState& state) {
  if (!hasNodes(fields)) return kOk;
  if (addRowSeparators(fields, state) == kNoMemory) return kNoMemory;
  return addColumnSeparators(fields, state);
}

int markFullWidthFlds(LayoutState& state, Fld* fields) {
  if (!hasNodes(fields)) return kOk;
  Outline* separators = nullptr;
  if (copyVerticalSeparators(state, &separators) == kNoMemory) {
    freeOutlineList(&separators);
    return kNoMemory;
  }
  if (separators != nullptr) (void)markBridgedSeparators(fields, separators);
  for (Fld* f : dorvane::listNodes(fields)) f->laidOut = 0;
  for (Fld* p : dorvane::listNodes(fields)) p->laidOut = hasOwnRows(fields, p, separators) ? 1 : 0;
  freeOutlineList(&separators);
  return kOk;
}

int compareFldOrder(const Fld* q, const Fld* o, const LayoutState& state) {
  if (q->x2 < o->x1) {
    if (o->y2 >= q->y1) return -1;
    return diagonalOrder(q->x2, o->y2, o->x1, q->y1, state);
  }
  if (o->x2 < q->x1) {
    if (q->y2 >= o->y1) return 1;
    return -diagonalOrder(o->x2, q->y2, q->x1, o->y1, state);
  }
  if (!sharesRows(q->y1, q->y2, o->y1, o->y2)) return o->y1 < q->y1 ? 1 : -1;
  return q->x1 < o->x1 ? -1 : 1;
}

int orderResultFlds(Fld** fields, LayoutState& state) {
  Fld* list = *fields;
  if (!hasNodes(list)) return kOk;
  if (markFullWidthFlds(state, list) == kNoMemory) return kNoMemory;
  for (Fld* o = list->next->next; o != list;) {
    Fld* next = o->next;
    if (o->laidOut != 1) {
      Fld* stop = o->prev;
      while (stop != list && stop->laidOut != 1 && compareFldOrder(stop, o, state) != -1) stop = stop->prev;
      if (stop != o->prev) {
        dorvane::listUnlink(o);
        dorvane::listLinkAfter(stop, o);
      }
    }
    o = next;
  }
  (void)reorderVerticalFlds(list, state);
  for (const std::uint8_t kind : {kFldKindText, kFldKindPicture, kFldKindTable}) (void)setFieldNumOfKind(list, kind);
  return kOk;
}

int relayoutVerticalFldsInMixedArea(LayoutFlds* out, LayoutState& state) {
  Fld* list = out->list[kLayoutFields];
  if (!hasNodes(list)) return kOk;
  for (Fld* f = list->next; f != list;) {
    Fld* next = f->next;
    if (f->attr.code != kAreaCodeAuto && f->attr.kind == kFldKindText && f->attr.direction == kDirectionVertical &&
        relayoutFld(f, state) == kNoMemory)
      return kNoMemory;
    f = next;
  }
  (void)setFieldNum(list);
  return kOk;
}

int foldSeparatorClass(Fld* hSeparators, Fld* vSeparators) {
  for (Fld* list : {hSeparators, vSeparators}) {
    if (list == nullptr) continue;
    for (Fld* s : dorvane::listNodes(list)) {
      if ((s->attr.kind & kSeparatorClass8) == 0) continue;
      s->attr.kind = static_cast<std::uint8_t>((s->attr.kind & ~(kSeparatorClass8 | kSeparatorClass2)) |
                                               kSeparatorClass4);
    }
  }
  return kOk;
}
