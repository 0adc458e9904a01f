#pragma once
// The pass skeleton that line grouping shares between horizontal and
// vertical writing: the elements outside the pass's size band wait in a
// holding list, each remaining element grows by joining its partners and
// leaves for the holding list once it outgrows the band, and at the end the
// held elements come back.

#include <cstdint>

#include "records/circular_list.h"
#include "records/outline.h"
#include "engine/layout/measures/outline_tree.h"

// Runs one pass over `list` (non-empty): elements for which inBand(e) is
// false are held; prepare() then orders what is left; grow(e) joins
// partners into e (1 or -111, which ends the pass at once); a grown
// element no longer inBand is held. The held elements are appended back
// and, unless the pass failed, finish() orders the list. The holding list
// needs no allocation: its sentinel lives here.
template <class InBand, class Prepare, class Grow, class Finish>
int runGroupPass(Outline* list, InBand inBand, Prepare prepare, Grow grow, Finish finish) {
  Outline holding{};
  dorvane::listMakeEmpty(&holding);
  const auto holdIfOutside = [&](Outline* o) {
    if (inBand(*o)) return;
    dorvane::listUnlink(o);
    dorvane::listLinkBefore(&holding, o);
  };
  for (Outline* o = list->next; o != list;) {
    Outline* next = o->next;
    holdIfOutside(o);
    o = next;
  }
  prepare();
  int result = kSegmentOk;
  for (Outline* e = list->next; e != list;) {
    result = grow(*e);
    if (result != kSegmentOk) break;
    Outline* next = e->next;
    holdIfOutside(e);
    e = next;
  }
  dorvane::listMoveAllToEnd(&holding, list);
  if (result == kSegmentOk) finish();
  return result;
}

// Gives every element without children one child: a copy of its own box
// and mark. 1 or -111.
inline int giveEveryElementAChar(Outline* list) {
  for (Outline* e : dorvane::listNodes(list)) {
    if (outlineHasChildren(*e)) continue;
    Outline* c = createOutline(&e->children);
    if (c == nullptr) return kSegmentNoMemory;
    c->x1 = e->x1, c->y1 = e->y1, c->x2 = e->x2, c->y2 = e->y2;
    c->mark = e->mark;
  }
  return kSegmentOk;
}

// Runs groupBand(low, high) for the five size bands of line grouping, in
// order: 0-1.5, 1-2.5, 2-3.5, 3-5 and 4.4-10 times `size` (the character
// height of horizontal text, the width of vertical text), each bound
// truncated to whole pixels. kSegmentNoMemory at the first band that fails.
template <class GroupBand>
int forEachSizeBand(double size, GroupBand groupBand) {
  static constexpr double kBands[5][2] = {{0, 1.5}, {1, 2.5}, {2, 3.5}, {3, 5}, {4.4, 10}};
  for (const auto& band : kBands) {
    const auto low = static_cast<std::int32_t>(band[0] * size);
    const auto high = static_cast<std::int32_t>(band[1] * size);
    if (groupBand(low, high) != kSegmentOk) return kSegmentNoMemory;
  }
  return kSegmentOk;
}
