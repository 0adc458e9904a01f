#pragma once
// Whether a straight line (a ruled line, a separator, a line component)
// passes through a rectangle, and searches over sorted lists of lines.
//
// Rectangles are inclusive; their corners may come in either order. A
// segment runs from its start (xs, ys) to its end (xe, ye): a horizontal
// line usually from left to right, a vertical one from top to bottom.

#include <cstdint>

#include "platform/base/rect.h"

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
