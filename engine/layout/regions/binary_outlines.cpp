// Components of the binary image in place of those of the closed image.

#include "engine/layout/regions/binary_outlines.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/core/components.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/size_classification.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;
constexpr std::int32_t kExtractionLimit = 1000000;

// Owns a component list for one scope.
struct OwnedOutlines {
  Outline* list = nullptr;
  ~OwnedOutlines() { freeOutlineList(&list); }
};

bool insideRect(const Outline& o, const quvel::Rect& r) {
  return o.x1 >= r.x1 && o.y1 >= r.y1 && o.x2 <= r.x2 && o.y2 <= r.y2;
}

void moveToEnd(Outline* node, Outline* list) {
  dorvane::listUnlink(node);
  dorvane::listLinkBefore(list, node);
}

// Step 1. 1 or kNoMemory.
int renewTinyOutlines(LayoutState& state, const quvel::Rect& workRect) {
  Outline* tiny = state.tinyOutlines;
  if (tiny == nullptr) return kOk;
  OwnedOutlines collected;
  const std::int32_t minimum = scaledLayoutThresholds.minOutlineSize;
  for (Outline* t = tiny->next; t != tiny; t = t->next) {
    if (!insideRect(*t, workRect)) continue;
    const int before = numberOfOutline(collected.list);
    const quvel::Rect box = outlineRect(*t);
    const int r = extractOutlineList(&collected.list, state.image, box, 1, minimum, kExtractionLimit, 0);
    if (r == kComponentNoMemory) return kNoMemory;
    if (numberOfOutline(collected.list) == before && state.closedImage != nullptr) {
      eraseImageRect(state.closedImage, &box);
    }
    t = freeOutlineBp(t);
  }
  if (numberOfOutline(state.tinyOutlines) == 0) freeOutlineList(&state.tinyOutlines);
  if (addOutline(&collected.list, &state.tinyOutlines) != kOk) return kNoMemory;
  return qsortOutlineByYThenX(state.tinyOutlines) == kOk ? kOk : kNoMemory;
}

// Whether a component of a list sorted by top edge other than `skip` holds
// the piece: no component starting below the piece's top can.
bool insideAnyOfSorted(const Outline& p, const Outline* list, const Outline* skip) {
  for (const Outline* o : dorvane::listNodes(list)) {
    if (o->y1 > p.y1) break;
    if (o != skip && outlineInside(p, *o)) return true;
  }
  return false;
}

// The boxes of the components placed in the kept list so far that can
// still hold a piece: the components are taken in top-edge order and a piece
// lies inside its component, so a box ending above the component being
// taken can hold none of the pieces still to come.
class KeptBoxes {
 public:
  bool add(const Outline& o) {
    try {
      boxes_.push_back(outlineRect(o));
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  void dropEndingAbove(std::int32_t top) {
    std::erase_if(boxes_, [top](const quvel::Rect& b) { return b.y2 < top; });
  }
  // Whether a kept component holds the piece.
  bool hold(const Outline& p) const {
    for (const quvel::Rect& b : boxes_) {
      if (p.x1 >= b.x1 && p.y1 >= b.y1 && p.x2 <= b.x2 && p.y2 <= b.y2) return true;
    }
    return false;
  }

 private:
  std::vector<quvel::Rect> boxes_;
};

// Whether a small piece lies inside a tiny component, looking from the
// first tiny component starting at or below `fromTop`.
bool insideTiny(const Outline& p, const Outline* tiny, std::int32_t fromTop) {
  for (const Outline* t : dorvane::listNodes(tiny)) {
    if (t->y1 < fromTop) continue;
    if (t->y1 > p.y1) break;
    if (outlineInside(p, *t)) return true;
  }
  return false;
}

// Places the pieces of component Q: into `kept`, the tiny list, or away.
// The components not yet taken (state.outlines) are in top-edge order.
// 1 or kNoMemory.
int placePieces(Outline* pieces, const Outline& q, Outline* kept, KeptBoxes& keptBoxes, LayoutState& state) {
  const LayoutThresholds& t = scaledLayoutThresholds;
  const std::int32_t fromTop = q.y1 - std::max(t.tinySize, t.minOutlineSize);
  for (Outline* p = pieces->next; p != pieces; p = pieces->next) {
    const std::int32_t w = outlineWidth(*p), h = outlineHeight(*p);
    const bool speck = w + h < t.minOutlineSize;
    if (speck || (w <= t.tinySize && h <= t.tinySize)) {
      if (insideTiny(*p, state.tinyOutlines, fromTop) || keptBoxes.hold(*p) ||
          insideAnyOfSorted(*p, state.outlines, &q)) {
        freeOutlineBp(p);
      } else if (speck) {
        const quvel::Rect box = outlineRect(*p);
        eraseImageRect(state.image, &box);
        if (state.closedImage != nullptr) eraseImageRect(state.closedImage, &box);
        freeOutlineBp(p);
      } else {
        if (ensureOutlineList(&state.tinyOutlines) != kOk) return kNoMemory;
        moveToEnd(p, state.tinyOutlines);
      }
      continue;
    }
    if (isLineLike(w, h, state.charWidth, state.charHeight)) {
      freeOutlineBp(p);
      continue;
    }
    p->kind = q.kind;
    p->mark = q.mark;
    p->aux = q.aux;
    p->aux2 = q.aux2;
    if (!keptBoxes.add(*p)) return kNoMemory;
    moveToEnd(p, kept);
  }
  return kOk;
}

}  // namespace

int restoreBinaryOutlines(LayoutState& state, const quvel::Rect& workRect) {
  if (renewTinyOutlines(state, workRect) != kOk) return kNoMemory;
  Outline* list = state.outlines;
  if (list == nullptr) return kOk;
  if (qsortOutlineByYThenX(list) != kOk) return kNoMemory;
  OwnedOutlines kept;
  if (ensureOutlineList(&kept.list) != kOk) return kNoMemory;
  KeptBoxes keptBoxes;
  for (Outline* q = list->next; q != list; q = list->next) {
    keptBoxes.dropEndingAbove(q->y1);
    OwnedOutlines pieces;
    const int r = extractOutlineList(&pieces.list, state.image, outlineRect(*q), 1, 1, kExtractionLimit, 1);
    if (r == kComponentNoMemory || r == kComponentLimitReached) {
      // What was placed so far goes back in front of the rest.
      prependOutlineList(&kept.list, state.outlines);
      return r == kComponentNoMemory ? kNoMemory : kOk;
    }
    if (numberOfOutline(pieces.list) == 0) {
      if (!keptBoxes.add(*q)) {
        prependOutlineList(&kept.list, state.outlines);
        return kNoMemory;
      }
      moveToEnd(q, kept.list);
      continue;
    }
    if (placePieces(pieces.list, *q, kept.list, keptBoxes, state) != kOk) {
      prependOutlineList(&kept.list, state.outlines);
      return kNoMemory;
    }
    freeOutlineBp(q);
  }
  if (addOutline(&kept.list, &state.outlines) != kOk) return kNoMemory;
  return qsortOutlineByYThenX(state.outlines) == kOk ? kOk : kNoMemory;
}
