#pragma once
// European text set with little leading: lines whose descenders and
// ascenders touch may have been joined into one tall line. Each tall line
// of a horizontal block is cut into row bands at its profile's minima, a
// baseline is fitted to the characters of each band, and the characters are
// shared out into one line per band; two or more lines replace the tall
// line.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"
#include "platform/alloc/alloc_array.h"

// Splits every tall line (at least 1.5 charHeight, more than six
// characters) of the horizontal blocks (aux 0) of state.outlines at its
// baselines, then deletes specks (characters no larger than a twentieth of
// their line's height either way) and joins accent lines. 1 or -111 (lines
// split before stay split).
int splitMergedLines(LayoutState& state);

// Sorts the list by bottom edge (y2) ascending. 1 or -111 (the list is
// then unchanged).
int sortOutlineByBottom(Outline* list);

// One baseline y = slope * x + intercept per band of the line: bands 0 ..
// m - 1 end at the rows cuts[0 .. m - 1], band m at the line's bottom.
// `chars` is sorted by bottom; slopes and intercepts get m + 1 values.
// Returns 1.
int fitBandBaselines(const Outline* chars, const quvel::alloc::AllocArray<std::int32_t>& cuts, const Outline& line,
                     const LayoutState& state, double* slopes, double* intercepts);
