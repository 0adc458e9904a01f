#pragma once
// The pass skeleton that line grouping shares between horizontal and
// vertical writing: the elements outside the pass's size band wait in a
// holding list, each remaining element grows by joining its partners and
// leaves for the holding list once it outgrows the band, and at the end the
// held elements come back.

#include "engine/records/circular_list.h"
#include "engine/records/outline.h"
#include "engine/segment/outline_tree.h"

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
