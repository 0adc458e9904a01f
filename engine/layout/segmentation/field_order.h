#pragma once
// Operations the layout's reading order uses on finished fields: vertical
// fields moved ahead of the fields they precede, separators bridged by
// fields, the share of a rectangle that separators cover, and white rows and
// columns between fields.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"
#include "platform/base/rect.h"

// With at most 100 fields: a vertical field (direction byte 1, orientation
// word not 1) to the right of a field P and beside or above it moves ahead
// of P unless a ruled line or virtual separator stands between them. 1.
int reorderVerticalFlds(Fld* list, const LayoutState& state);

// With at most 100 fields: a horizontal field (direction byte 0) that is
// not pinned (laidOut 1) moves after a later horizontal field that starts
// left of it, beside or above it, unless a ruled line or virtual separator
// stands between them. 1.
int reorderHorizontalFlds(Fld* list, const LayoutState& state);

// Every separator box gets kind -1; a box at least as tall as wide gets 1
// when a field (of those beside it, in top order) crosses it or fields lie
// on both its sides. 1.
int markBridgedSeparators(const Fld* fields, Outline* separators);

// The percentages of the rectangle's width (horizontal) and height
// (vertical) that separators cover: virtual separators count 70 percent of
// their overlap, or the whole when of kind 16; ruled lines their overlap.
// Shares below 10 become 0. 1.
int separatorCoverage(std::int32_t* horizontal, std::int32_t* vertical, const quvel::Rect& rect,
                      const LayoutState& state);

// The runs of pixel rows (columns) of the state's working rectangle that no
// field covers, as boxes across the rectangle appended to *out. 1 or -111.
int findWhiteRowsOverFlds(Outline** out, const Fld* fields, const LayoutState& state);
int findWhiteColumnsOverFlds(Outline** out, const Fld* fields, const LayoutState& state);
