#pragma once
// Barrier tests of the block and line joins: whether a ruled line, frame
// edge or virtual separator of a list runs through a rectangle.
//
// A line of these lists is an Outline whose box runs between its two end
// points. Horizontal lists are sorted top to bottom and vertical lists left
// to right, so a walk stops at the first line the rectangle lies wholly
// above (horizontal) or wholly left of (vertical), as the crossing tests of
// the layout report them.

#include "engine/layout/rules/crossing_tests.h"
#include "records/circular_list.h"
#include "records/outline.h"
#include "platform/base/rect.h"

// Whether a line of `lines` for which `counts(line)` holds crosses `rect`.
template <class Counts>
bool hLineCrossesRect(const Outline* lines, const quvel::Rect& rect, Counts counts) {
  if (lines == nullptr) return false;
  for (const Outline* l = lines->next; l != lines; l = l->next) {
    const int r = isHKeisenCrossRect(l->x1, l->y1, l->x2, l->y2, rect);
    if (r == kRectAboveHLine) return false;
    if (r == kLineCrossesRect && counts(*l)) return true;
  }
  return false;
}

template <class Counts>
bool vLineCrossesRect(const Outline* lines, const quvel::Rect& rect, Counts counts) {
  if (lines == nullptr) return false;
  for (const Outline* l = lines->next; l != lines; l = l->next) {
    const int r = isVKeisenCrossRect(l->x1, l->y1, l->x2, l->y2, rect);
    if (r == kRectLeftOfVLine) return false;
    if (r == kLineCrossesRect && counts(*l)) return true;
  }
  return false;
}

inline bool hLineCrossesRect(const Outline* lines, const quvel::Rect& rect) {
  return hLineCrossesRect(lines, rect, [](const Outline&) { return true; });
}

inline bool vLineCrossesRect(const Outline* lines, const quvel::Rect& rect) {
  return vLineCrossesRect(lines, rect, [](const Outline&) { return true; });
}

// Whether a horizontal (hFrameLines) or vertical (vFrameLines) frame edge
// of a picture crosses `rect`.
inline bool frameEdgeCrossesRect(const Outline* hFrameLines, const Outline* vFrameLines, const quvel::Rect& rect) {
  return hLineCrossesRect(hFrameLines, rect) || vLineCrossesRect(vFrameLines, rect);
}

// Whether a node of `list` shares a pixel with `rect` (any order).
inline bool outlineListMeetsRect(const Outline* list, const quvel::Rect& rect) {
  if (list == nullptr) return false;
  for (const Outline* o = list->next; o != list; o = o->next) {
    if (o->x2 >= rect.x1 && o->x1 <= rect.x2 && o->y2 >= rect.y1 && o->y1 <= rect.y2) return true;
  }
  return false;
}
