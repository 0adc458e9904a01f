#pragma once
// The reading order of an area's result fields, for both writing
// directions. Virtual separators (kind 16) first mark the wide white rows
// and columns between the fields; the fields are then sorted pairwise,
// consulting the separators, with pinned fields kept in place (the pin mark
// is Fld::laidOut), and a last pass moves fields of the other writing
// direction into place.
//
// Horizontal writing: lines top to bottom, a field with its rows to itself
// pinned, vertical fields then right to left. Vertical writing: columns
// right to left, tiers top to bottom, a field alone in its column band
// pinned, horizontal fields then left to right.
//
// Usable on a region's state (the segmentation drivers) and on a state made
// from a whole page (field_reorder.h): the operations read state.workRect,
// the size measures and the ruled and virtual line lists, and add to
// state.hVirtualSeps / state.vVirtualSeps. `fields` is a field list sentinel
// (null: nothing). Unless said otherwise each returns 1, or -111 when memory
// runs out (scratch lists freed).
//
// A virtual separator is an Outline of kind 16 whose box is a line (x1 = x2
// vertical, y1 = y2 horizontal).

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "platform/base/rect.h"
#include "records/records.h"

inline constexpr std::int16_t kReadingSeparator = 16;

// Horizontal writing: a horizontal separator through every white band
// across the work rectangle taller than captionGapPercent % of lineGap, and
// a vertical one through every white band wider than captionSpanPercent % of
// the pitch (hGap + charWidth), unless a ruled line or a separator of the
// other direction runs along the band (a vertical separator only counts in
// the middle half of the rectangle's width). Both lists end sorted by
// centre. Nothing without fields.
int addVirtualSeparators(Fld* fields, LayoutState& state);

// Vertical writing: a white column between fields wider than columnGap x
// vFldGapXPercent / 100 gets a vertical separator at its middle unless a
// horizontal ruled line (or a virtual one in the middle half of the
// region's height) runs across it within its middle three fifths; a white
// row higher than pitch Y x vFldGapYPercent / 100 gets a horizontal one
// unless a vertical ruled or virtual line runs down across it likewise.
// `fields` is sorted by right edge descending. A list with white gaps ends
// sorted by centre.
[[nodiscard]] int addVirtualSeparatorBetweenFlds(Fld* fields, LayoutState& state);

// Horizontal writing: sets the mark of every field with its rows to itself
// (no separator between fields side by side in its rows, and no other field
// sharing them) to 1, of the others to 0.
int markFullWidthFlds(LayoutState& state, Fld* fields);

// Horizontal writing: -1 when O (being placed) goes after Q (earlier in the
// list), 1 when before.
int compareFldOrder(const Fld& q, const Fld& o, const LayoutState& state);

// Vertical writing: -1 when A is read before B, 1 when B is: of two fields
// in different column bands the right one first unless horizontal
// separators cover the gap between them more than vertical ones, then the
// upper one; of fields beside each other the right one; of overlapping
// fields the upper one.
int compareVReadingOrder(const Fld& a, const Fld& b, const LayoutState& state);

// Horizontal writing: puts the fields in reading order (markFullWidthFlds,
// then an insertion sort by compareFldOrder whose walk stops at fields with
// mark 1); then vertical fields right to left (reorderVerticalFlds), and the
// text, picture and table fields numbered per kind.
int orderResultFlds(Fld** fields, LayoutState& state);

// Vertical writing: sorts the fields into reading order (compareVReadingOrder,
// fields alone in their column band under no bridged horizontal line
// pinned), moves horizontal fields left to right (reorderHorizontalFlds),
// and numbers the text, picture and table fields per kind.
[[nodiscard]] int vsortFldsInReadingOrder(Fld* fields, LayoutState& state);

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
