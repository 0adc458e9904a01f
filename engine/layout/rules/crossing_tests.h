#pragma once
// Whether a straight line (a ruled line, a separator, a line component)
// passes through a rectangle, and searches over sorted lists of lines.
//
// Rectangles are inclusive; their corners may come in either order. A
// segment runs from its start (xs, ys) to its end (xe, ye): a horizontal
// line usually from left to right, a vertical one from top to bottom.

#include <cstdint>

#include "engine/core/components.h"
#include "records/keisen.h"
#include "records/outline.h"
#include "platform/base/rect.h"

struct LayoutState;

// Results of the two segment tests.
enum : int {
  kLineMissesRect = 0,
  kLineCrossesRect = 1,
  kRectRightOfVLine = 100,  // rectangle at least 10 px right of the line
  kRectLeftOfVLine = 101,   // rectangle at least 10 px left of the line
  kRectBelowHLine = 102,    // rectangle at least 10 px below the line
  kRectAboveHLine = 103,    // rectangle at least 10 px above the line
};

// Tests a mostly horizontal segment against a rectangle.
// Returns kRectBelowHLine or kRectAboveHLine when the rectangle lies at least
// 10 pixels below or above the whole segment, kLineMissesRect when the
// segment's x range does not overlap the rectangle's (touching at an end does
// not overlap), else kLineCrossesRect when the straight line through the
// segment passes through the rectangle's height over its width, else
// kLineMissesRect.
int isHKeisenCrossRect(std::int32_t xs, std::int32_t ys, std::int32_t xe, std::int32_t ye, const quvel::Rect& rect);

// The vertical twin, with x and y exchanged: kRectRightOfVLine and
// kRectLeftOfVLine take the places of kRectBelowHLine and kRectAboveHLine.
int isVKeisenCrossRect(std::int32_t xs, std::int32_t ys, std::int32_t xe, std::int32_t ye, const quvel::Rect& rect);

// Whether a line component of `lines` crosses the rectangle: 1 at the first
// line (its box taken as the segment (x1, y1)-(x2, y2)) that does, else 0.
// `lines` is sorted top to bottom; the search stops at the first line that
// the rectangle lies at least 10 pixels above. 0 for a null list.
int existHKeisenInRect(const Outline* lines, const quvel::Rect& rect);

// The vertical twin: `lines` sorted left to right, the search stops at the
// first line the rectangle lies at least 10 pixels left of.
int existVKeisenInRect(const Outline* lines, const quvel::Rect& rect);

// 1 when a component of `list` other than `skip1` and `skip2` overlaps the
// rectangle (touching counts), else 0. 0 for a null list.
int existOtherOutlineInRect(const Outline* list, const quvel::Rect& rect, const Outline* skip1,
                            const Outline* skip2);

// Kind given to a component that a ruled line runs through.
inline constexpr std::int16_t kOutlineCrossedByKeisen = 1;

// Marks the components of state.outlines (sorted by top edge) that the
// horizontal ruled line runs through: every component no taller than
// `maxHeight` is tested with its box widened by 0.3 mm above and below; a
// crossed one gets kOutlineCrossedByKeisen and is unlinked from the list, its neighbours
// joined. The node is not freed and keeps its own links, so the caller must
// hold every node beforehand, relink them afterwards and delete those of
// that kind. The walk ends at the first component lying wholly below the line.
// Returns 1.
int markOutlineCrossedByHKeisen(const Keisen& line, LayoutState& state, std::int32_t maxHeight);

// The vertical twin: components wider than `maxWidth` are skipped, boxes are
// widened to the left and right, and the walk ends at the first component
// whose top lies below the line's lower end. Returns 1.
int markOutlineCrossedByVKeisen(const Keisen& line, LayoutState& state, std::int32_t maxWidth);

// Barrier tests of the block and line joins: whether a ruled line, frame
// edge or virtual separator of a list runs through a rectangle.
//
// A line of these lists is an Outline whose box runs between its two end
// points. Horizontal lists are sorted top to bottom and vertical lists left
// to right, so a walk stops at the first line the rectangle lies wholly
// above (horizontal) or wholly left of (vertical), as the crossing tests
// above report them.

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

// Whether any line of `lines` crosses `rect`.
bool hLineCrossesRect(const Outline* lines, const quvel::Rect& rect);
bool vLineCrossesRect(const Outline* lines, const quvel::Rect& rect);

// Whether a horizontal (hFrameLines) or vertical (vFrameLines) frame edge
// of a picture crosses `rect`.
bool frameEdgeCrossesRect(const Outline* hFrameLines, const Outline* vFrameLines, const quvel::Rect& rect);

// Whether a node of `list` shares a pixel with `rect` (any order).
bool outlineListMeetsRect(const Outline* list, const quvel::Rect& rect);
