#pragma once
// The orders of the vertical-writing tree (blocks and lines right to left,
// characters top to bottom) and the tidying of nested characters. Nested
// blocks of either direction are absorbed by absorbInnerBlocks
// (outline_tree.h).
// Sorts are stable.

#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"

// Right edge descending.
void sortByRightDesc(Outline* list);
// Right edge descending, ties by top edge.
void sortByRightThenTop(Outline* list);
// Top edge ascending.
void sortByTop(Outline* list);

// Level 0 sorts `list` by right edge descending; level 1 also every block's
// lines; level 2 also every line's characters by top edge. Other levels do
// nothing.
void sortVTree(Outline* list, int level);

// In every line (characters in top order), a character lying wholly inside
// another character of the line is removed. Returns 1.
int deleteInnerVChars(LayoutState& state);
