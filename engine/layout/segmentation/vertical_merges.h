#pragma once
// Merge and clean-up passes over the blocks of vertical writing, run once
// the first blocks exist (vertical_blocks.h): blocks that belong together
// are joined, dotted leaders, thin fragments and pieces of pictures are
// removed, and the region's text box is found.
//
// The top level of state.outlines holds blocks whose children are lines
// (right to left) whose children are characters. Joining K into P gives P
// the union box and K's lines, P's lines sorted by right edge (descending),
// frees K and starts the pass again from the first block. Ruled lines are
// state.hLines / state.vLines, virtual lines state.hVirtualSeps /
// state.vVirtualSeps, frame lines state.hFrameLines / state.vFrameLines,
// the text box state.textRect. Pitch Y = vGap + charHeight.
// Every pass returns 1, or -111 when memory runs out.

#include "engine/layout/measures/layout_state.h"

// Blocks overlapping across whose vertical gap + 1 stays below pitch Y x
// vPitchPercent / 100 join unless a horizontal ruled or frame line lies
// between them or (when the second block reaches beyond the first across)
// another block or table region meets their union shortened by 10 % of
// its height at top and bottom.
[[nodiscard]] int joinStackedVBlocks(LayoutState& state);

// A block at most 130 % of charHeight tall joins a block it overlaps
// across within 70 % of pitch Y vertically, unless a ruled (horizontal),
// frame or virtual line or a picture candidate lies in the union, or it
// sticks out of the other and a third block comes within charHeight of the
// union while sticking out of the union grown by charHeight.
[[nodiscard]] int joinShortVBlocks(LayoutState& state);

// In every block, a line at most 2 x charWidth wide is deleted when more
// than 6 x max(1, height / pitch Y) of its characters are dots (at most
// vDotSize both ways), or when it is at most vTinySize wide and lower than
// 2 x vTinySize. Then fitBlocks.
[[nodiscard]] int deleteDotVLines(LayoutState& state);

// Sets state.textRect: automatic areas the union of the blocks and the
// ruled lines, fixed areas the union of the blocks that are not thin; the
// area rectangle with the area-rectangle switch (attribute byte 36) or
// when nothing was found. In fixed areas (not of the keep-all kind),
// blocks outside the box, thin or at most vTinySize wide are deleted when
// the region classifier calls them pictures.
[[nodiscard]] int findVTextBox(LayoutState& state);

// A block inside a picture candidate grown by columnWidth / 2 is deleted
// when at most columnWidth / 2 wide or tall, otherwise when the region
// classifier calls it a picture.
[[nodiscard]] int deleteVBlocksNearPictures(LayoutState& state);

// Blocks strictly inside a picture candidate (mark not 552) narrower or
// lower than columnWidth are deleted.
[[nodiscard]] int deleteVBlocksInPictures(LayoutState& state);

// Blocks within 1000 px of each other both ways join unless a ruled line
// lies in their union. Then fitBlocks.
[[nodiscard]] int joinAllNearVBlocks(LayoutState& state);

// For every cell of the cell grid, the blocks whose centres lie in it are
// joined into the first of them.
[[nodiscard]] int joinVBlocksInCells(LayoutState& state);

// After joinVLinesInBlocks without line lists: blocks of one or two lines
// of about the same width (ratio 0.7 to 1 / 0.7) overlapping across, whose
// text lines have about the same width, join when nothing lies between
// them and the gap + 1 is below 230 % of pitch Y.
[[nodiscard]] int joinSmallVBlocks(LayoutState& state);

// Blocks overlapping vertically within k x charWidth across join when
// they lie within one tier of the y-separators (or a separator passes
// through the first), no ruled line lies in their union and no other
// block, table region or picture candidate meets it.
[[nodiscard]] int joinVBlocksSideways(LayoutState& state, int k);

// Blocks overlapping across and stacked within 230 % of pitch Y join
// (heading pieces of two lines always) when the union stays within a sixth
// of the text box height and one tier, nothing lies between them and no
// other block or table region meets the union. Lines are joined again.
[[nodiscard]] int joinVBlocksInTier(LayoutState& state);

// Blocks overlapping vertically within charWidth across join unless a
// ruled, virtual horizontal or frame line lies in the union; then
// fitBlocks and mergeOverlappedVBlocks.
[[nodiscard]] int joinNearVBlocksSideways(LayoutState& state);

// Overlapping blocks join when their union is at most 1.1 times the larger
// of their areas. Then fitBlocks.
[[nodiscard]] int mergeOverlappedVBlocks(LayoutState& state);

// Every pair of blocks joins unless a ruled line lies in the union. Then
// fitBlocks.
[[nodiscard]] int joinAllVBlocks(LayoutState& state);

// In blocks at least 130 % of charHeight tall, a line narrower or lower
// than 0.3 mm that the region classifier calls a picture is deleted.
[[nodiscard]] int deleteThinPictureVLines(LayoutState& state);

// In blocks at least 130 % of charHeight tall, a line none of whose
// characters is wider than 0.7 mm is deleted.
[[nodiscard]] int deleteNarrowVLines(LayoutState& state);
