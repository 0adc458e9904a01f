// Ruled lines in a region's layout.

#include "engine/layout/rules/region_keisen.h"

#include <algorithm>
#include <cstdlib>

#include "engine/layout/rules/cross_point.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/layout_units.h"
#include "engine/layout/measures/outline_box.h"
#include "records/box_corners.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;

// A null result means no component was made; those appended earlier stay in the list, and callers
// turn it into kNoMemory.
Outline* appendLine(Outline** lines, const quvel::Rect& box, std::int16_t kind, std::int16_t mark) {
  Outline* o = createOutline(lines);
  if (o == nullptr) return nullptr;
  dorvane::copyCorners(*o, box);
  o->kind = kind;
  o->mark = mark;
  return o;
}

int addSeparatorList(const Fld* separators, bool vertical, LayoutState& state) {
  const quvel::Rect& w = state.workRect;
  Outline** lines = vertical ? &state.vLines : &state.hLines;
  for (const Fld* f : dorvane::listNodes(separators)) {
    // makeSeparatorList gives this bit to fields made from found lines, so such fields do not come
    // back as line components here.
    if ((f->attr.kind & kSeparatorClass2) != 0) continue;
    const int crosses = vertical ? isVKeisenCrossRect(f->x1, f->y1, f->x2, f->y2, w)
                                 : isHKeisenCrossRect(f->x1, f->y1, f->x2, f->y2, w);
    if (crosses != kLineCrossesRect) continue;
    // Each coordinate is clipped on its own, without the interpolation trimLines does, so a
    // slanted field can change its slope. Mark 1 keeps the component out of deleteKeisenSlivers
    // and deleteCrossPointOutline, which work from lines of mark 0.
    if (appendLine(lines, {std::max(f->x1, w.x1), std::max(f->y1, w.y1), std::min(f->x2, w.x2), std::min(f->y2, w.y2)},
                   vertical ? kLineComponentV : kLineComponentH, 1) == nullptr) {
      return kNoMemory;
    }
  }
  if (vertical) {
    sortOutlineByCenterX(*lines);
  } else {
    sortOutlineByCenterY(*lines);
  }
  return kOk;
}

int copyKeisenList(const Keisen* source, Keisen** copy) {
  for (const Keisen* k = source != nullptr ? source->next : nullptr; k != nullptr && k != source; k = k->next) {
    if (appendKeisenCopy(copy, *k) == nullptr) return kNoMemory;
  }
  return kOk;
}

int addKeisenList(Keisen* list, bool vertical, LayoutState& state) {
  Outline** lines = vertical ? &state.vLines : &state.hLines;
  // forEachLine cannot be stopped early, so after a failure this flag turns the remaining calls
  // into no-ops.
  bool failed = false;
  forEachLine(list, [&](const Keisen& k) {
    if (failed || k.flag == 0) return;
    // The attribute becomes the mark, and that later decides whether the line may delete
    // components: just those with attribute 0 do.
    failed = appendLine(lines, {k.x1, k.y1, k.x2, k.y2}, vertical ? kLineComponentV : kLineComponentH,
                        static_cast<std::int16_t>(k.attribute)) == nullptr;
  });
  if (failed) return kNoMemory;
  if (vertical) {
    sortOutlineByCenterX(*lines);
  } else {
    sortOutlineByCenterY(*lines);
  }
  return kOk;
}

std::uint8_t separatorFlagsOf(std::uint16_t attribute) {
  if (attribute == kKeisenFound) return kSeparatorClass2;
  if (attribute == kKeisenAdded) return kSeparatorClass4;
  return kSeparatorClass8;
}

int makeSeparatorList(Keisen* list, bool vertical, Fld** separators, const LayoutState& state,
                      std::int32_t& number) {
  bool failed = false;
  forEachLine(list, [&](const Keisen& k) {
    if (failed || k.flag == 0) return;
    Fld* f = createFld(separators);
    if (f == nullptr) {
      failed = true;
      return;
    }
    dorvane::copyCorners(*f, k);
    // The counter belongs to the caller and runs on from list to list: after three horizontal
    // fields the first vertical one gets 4. Numbers follow the list order before the sort below,
    // so they need not follow position.
    f->fieldNo = ++number;
    f->column = -1;
    f->attr = state.origAttrs;
    f->laidOut = vertical ? 2 : 1;
    // Has to come after the copy of origAttrs, which would otherwise overwrite the flag byte.
    f->attr.kind = separatorFlagsOf(k.attribute);
  });
  if (failed) return kNoMemory;
  if (vertical) {
    sortFldByCenterX(*separators);
  } else {
    sortFldByCenterY(*separators);
  }
  return kOk;
}

// Kind and mark are not compared, so a separator's component and a ruled line's component with
// equal ends count as duplicates.
bool sameBox(const Outline& a, const Outline& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The components of `list` that `crosses` says the line runs through are
// deleted; `eligible` picks which are tested.
template <class Eligible, class Crosses>
void deleteCrossed(Outline* list, Eligible eligible, Crosses crosses) {
  if (list == nullptr) return;
  // The walk goes on from the node freeOutlineBp returns, since o itself is gone after the call.
  for (Outline* o = list->next; o != list; o = o->next) {
    if (eligible(*o) && crosses(*o)) o = freeOutlineBp(o);
  }
}

// The box is widened across the line, so a sliver running beside the line without touching it is
// caught too. With a margin of 3, a component at y 50 .. 52 is tested as 47 .. 55.
void deleteSlivers(const Outline& line, bool vertical, LayoutState& state) {
  const LayoutThresholds& t = scaledLayoutThresholds;
  const std::int32_t margin = vertical ? t.vSliverMargin : t.hSliverMargin;
  auto crosses = [&](const Outline& o) {
    if (vertical) {
      const quvel::Rect r{o.x1 - margin, o.y1, o.x2 + margin, o.y2};
      return isVKeisenCrossRect(line.x1, line.y1, line.x2, line.y2, r) == kLineCrossesRect;
    }
    const quvel::Rect r{o.x1, o.y1 - margin, o.x2, o.y2 + margin};
    return isHKeisenCrossRect(line.x1, line.y1, line.x2, line.y2, r) == kLineCrossesRect;
  };
  auto thin = [&](const Outline& o) {
    const std::int32_t across = vertical ? outlineWidth(o) : outlineHeight(o);
    const std::int32_t along = vertical ? outlineHeight(o) : outlineWidth(o);
    // With across 4, a component 8 long passes the shape test and one 7 long does not.
    return across <= (vertical ? t.vSliverMaxWidth : t.hSliverMaxHeight) && along >= 2 * across;
  };
  deleteCrossed(state.outlines, thin, crosses);
  // Tiny components get no shape test; being crossed is enough.
  deleteCrossed(state.tinyOutlines, [](const Outline&) { return true; }, crosses);
}

// Takes the ends in either order, and the borders count as inside.
bool holdsPoint(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const CrossPoint& p) {
  return p.x >= std::min(x1, x2) && p.x <= std::max(x1, x2) && p.y >= std::min(y1, y2) && p.y <= std::max(y1, y2);
}

// The crossing is computed for the straight lines through the ends, so it can lie beyond either
// segment; the check against both boxes drops those cases.
void deleteAtCrossing(const Outline& h, const Outline& v, std::int32_t reach, LayoutState& state) {
  const CrossPoint p = crossPointOfLines(LineEnds{v.x1, v.y1, v.x2, v.y2}, LineEnds{h.x1, h.y1, h.x2, h.y2});
  if (!holdsPoint(h.x1, h.y1, h.x2, h.y2, p) || !holdsPoint(v.x1, v.y1, v.x2, v.y2, p)) return;
  deleteCrossed(
      state.outlines,
      [&](const Outline& k) { return h.x1 < k.x1 && k.x2 < h.x2 && v.y1 < k.y1 && k.y2 < v.y2; },
      [&](const Outline& k) { return holdsPoint(k.x1 - reach, k.y1 - reach, k.x2 + reach, k.y2 + reach, p); });
}

}  // namespace

int addSeparatorsToLines(const LayoutFlds& out, LayoutState& state) {
  if (addSeparatorList(out.list[kLayoutHSeparators], false, state) != kOk) return kNoMemory;
  return addSeparatorList(out.list[kLayoutVSeparators], true, state);
}

int copyKeisenPair(const KeisenLists* source, KeisenLists& copy) {
  if (source == nullptr) return kOk;
  if (copyKeisenList(source->horizontal, &copy.horizontal) != kOk) return kNoMemory;
  return copyKeisenList(source->vertical, &copy.vertical);
}

// Belongs before validateKeisenInRegion: that skips lines with flag 0, and calling this afterwards
// would revive the lines it switched off.
int markKeisenActive(KeisenLists& pair) {
  forEachLine(pair.horizontal, [](Keisen& k) { k.flag = 1; });
  forEachLine(pair.vertical, [](Keisen& k) { k.flag = 1; });
  return kOk;
}

// Takes the flags as they stand, so lines that validation switched off do not become components.
int addKeisenToLines(const KeisenLists& pair, LayoutState& state) {
  if (addKeisenList(pair.horizontal, false, state) != kOk) return kNoMemory;
  return addKeisenList(pair.vertical, true, state);
}

int makeKeisenSeparatorFlds(const KeisenLists& pair, LayoutFlds& out, const LayoutState& state) {
  std::int32_t number = 0;
  if (makeSeparatorList(pair.horizontal, false, &out.list[kLayoutHSeparators], state, number) != kOk) {
    return kNoMemory;
  }
  return makeSeparatorList(pair.vertical, true, &out.list[kLayoutVSeparators], state, number);
}

int deleteDuplicateLines(Outline** lines) {
  Outline* list = *lines;
  if (list == nullptr) return kOk;
  for (Outline* o = list->next; o != list; o = o->next) {
    for (const Outline* other : dorvane::listNodes(list)) {
      if (other != o && sameBox(*o, *other)) {
        o = freeOutlineBp(o);
        // Leaving the inner loop at once matters, because its walk may still lead to the freed
        // node. Of three equal boxes the first two are deleted in turn and the last finds no
        // partner.
        break;
      }
    }
  }
  // One of each set of equal boxes survives, so this applies to a list that held no components to
  // begin with.
  if (numberOfOutline(list) == 0) freeOutlineList(lines);
  return kOk;
}

int deleteKeisenSlivers(LayoutState& state) {
  // At 300 dpi the unit is 12 and the limit 180 pixels, measured along the axis with both ends
  // counted.
  const std::int32_t minLength = truncatedUnits(15, layoutUnitOf(state));
  for (const Outline* h : dorvane::listNodes(state.hLines)) {
    if (h->mark == 0 && std::abs(h->x2 - h->x1) + 1 >= minLength) deleteSlivers(*h, false, state);
  }
  for (const Outline* v : dorvane::listNodes(state.vLines)) {
    if (v->mark == 0 && std::abs(v->y2 - v->y1) + 1 >= minLength) deleteSlivers(*v, true, state);
  }
  return kOk;
}

int deleteCrossPointOutline(LayoutState& state) {
  // At 300 dpi this is 2 (2.4 cut off), so a component at x 100 .. 110 is tested against the
  // crossing as 98 .. 112.
  const std::int32_t reach = truncatedUnits(0.2, layoutUnitOf(state));
  for (const Outline* h : dorvane::listNodes(state.hLines)) {
    if (h->mark != 0) continue;
    for (const Outline* v : dorvane::listNodes(state.vLines)) {
      if (v->mark == 0) deleteAtCrossing(*h, *v, reach, state);
    }
  }
  return kOk;
}
