#pragma once
// Small components (dots, accents, punctuation, voicing marks) set aside
// by the component classification (state.tinyOutlines) go back into the
// text line they belong to; the European row cut does the same with tiny
// characters and joins accent lines into the line below them.
//
// Sizes: w = charWidth, p = charWidth + hGap, H = lineHeight, S = lineGap,
// u = 1 mm. Thresholds (scaledLayoutThresholds): tinySize (a tiny
// character) and smallGapSize (the smallest component worth attaching).
// Each returns 1, or -111 when memory runs out; empty lists return 1.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"

// At most this many candidate lines are weighed for one component; later
// candidates replace the last one.
inline constexpr int kMaxComponentCandidates = 29;

// Keeps the small components lying near a block (within S x 20 / 100
// vertically and p, or p x 60 / 100 outside automatic areas, horizontally)
// and removes the others. The list ends sorted by top, kept ones with mark
// 1. Returns 1.
int pruneSmallComponents(LayoutState& state);

// The candidate line (or block) that component `c` belongs to, of
// `count` candidates (count >= 1). In European text a dot just above a
// narrow tall character goes to that character's line, and of two
// candidates the one with the nearer tall character under or over the
// dot wins; otherwise the candidate with a character corner nearest to the
// component's centre, weighted for candidates the centre lies outside of
// or that are not centred on its row. The first candidate on ties and when
// no corner is near.
Outline* chooseLineForComponent(const LayoutState& state, const Outline& c, Outline* const* candidates, int count);

// pruneSmallComponents, then every small component with width + height
// at least smallGapSize joins the nearest line within reach (lines of the
// one block it overlaps, of the blocks it overlaps, or of all blocks) that
// no frame edge separates from it, when it is at least a twentieth of the
// line's height in width or height. Blocks are fitted at the end. Needs
// blocks and small components.
[[nodiscard]] int attachSmallComponents(LayoutState& state);

// European row cut: every line of a block no larger than tinySize either
// way becomes a small component; then every small component of at least
// smallGapSize joins the nearest block within reach as a line of its own.
// The small-component list is freed.
[[nodiscard]] int reattachTinyChars(LayoutState& state);

// European row cut: in every block a line at most 1 mm high and at least
// 1 mm wide takes in the next line when that one is more than twice as
// tall and the span from the small line's top to its bottom is below 1.5
// times its height. Blocks end sorted by top. 1 or -111.
[[nodiscard]] int joinAccentLines(LayoutState& state);
