#pragma once
// Clean-ups of an area's result fields after segmentation: text lines that
// repeat the lines of an overlapping text field, and fields swallowed by a
// sure picture.
//
// Containment and overlap are inclusive: touching rectangles overlap.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"
#include "platform/base/rect.h"

// The mean gap between consecutive boxes of the line's first box list:
// along x for direction 0 (next.x1 - previous.x2), along y for any other
// direction; only gaps of 0 or more count. Returns the number of counted
// gaps with *mean their sum divided by that number; 0 with *mean 0x7FFFFFFF
// when fewer than two boxes or no gap counted; -1 with *mean 0 when the line
// has no box list.
int avgCharGapOfLine(const TextLine* line, int direction, std::uint32_t* mean);

// Widens `rect` in place to the bounding box of both rectangles.
void unionRect(quvel::Rect& rect, const quvel::Rect& other);

// Where two text fields overlap, lines of one that lie inside a line of the
// other go, and boxes of a line that lie inside boxes of the other's line
// go when that line has the closer spacing; emptied lines and fields go.
// Passes repeat until nothing changes. An empty list (or one emptied) is
// freed. Returns 1.
int removeOverlappingTextLines(Fld** fields);

// Every picture field (kind 101) that the region classifier calls a picture
// (101) with probability at least 0.7 deletes every other field lying
// inside it. An empty list is freed. Returns 1.
int deleteFldsInsidePicture(LayoutState& state, Fld** fields);
