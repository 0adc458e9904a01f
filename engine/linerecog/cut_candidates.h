#pragma once
// Cut positions inside a box, from the valleys of its column projection
// and a grid of the expected character width.

#include <cstdint>

#include "platform/alloc/alloc_array.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"
#include "engine/linerecog/linerecog_results.h"

using CutCandidates = quvel::alloc::AllocArray<std::int32_t>;

enum : int {
  kCutsOk = 1,
  kCutsNoMemory = dorvane::linerecog::kNoMemory,
};

// Proposes cut positions (page x, ascending; duplicates may occur) inside
// `rect` clipped to the image: the valleys of the black-pixel count per
// column, then the grid rect.x1 + k * step from the left and from the
// right (step 0: no grid), then both edges. A box without black columns,
// and a compact box (mean column fill above 60 % of its height while
// narrower than 1.2 times its height), gets none. Returns 1 with the
// positions in *cuts (empty when none), or kNoMemory (*cuts empty).
int findCutCandidates(CutCandidates* cuts, const CPICT_INFO* image, const quvel::Rect& rect, int step);

// The vertical twin: black pixels per row, the fill tested against the
// rectangle's width and its height against 1.2 times the width, positions
// rect.y1 + j (page y) and the grid from the top and the bottom edge.
int findCutCandidatesV(CutCandidates* cuts, const CPICT_INFO* image, const quvel::Rect& rect, int step);
