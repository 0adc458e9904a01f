#pragma once
// Noise and picture decisions on whole blocks of horizontal writing:
// specks and slivers, blocks in or at picture components, blocks in dark
// areas, the region's text box, and in keep-all areas picture components
// kept as blocks of their own.
//
// The region classifier (classifyAreaKind) is asked where a block might be
// a picture: kinds 101 (picture) and 104 (mixed) count as pictures.
// Picture components with mark 552 (kPictureBySizeMark) are left out of
// the steps that say so. Sizes: w = charWidth, h = charHeight, H =
// lineHeight, u = 1 mm; threshold speckSize (a low line). Each returns 1,
// or -111 when memory runs out (also from the classifier); empty lists
// return 1. A removed block goes with its lines.

#include "engine/layout/measures/layout_state.h"
#include "platform/base/rect.h"

// Non-automatic, non-European areas: every block's mark becomes 0; a
// block narrower or lower than 0.4 mm goes, and so does one whose widest
// line is narrower than 30 % of w when it has more than one line or is
// one line taller than 3h. The small components overlapping a removed
// block go with it. Returns 1.
int deleteSparseBlocks(LayoutState& state);

// Sets state.textRect: in automatic areas the union of the blocks and the
// ruled lines, elsewhere the union of the blocks that are not thin; the
// area rectangle when the area asks for it (useAreaRect) or nothing
// counted. Then, in non-automatic, non-European areas that are not
// keep-all, a block that is thin, low (speckSize) or outside the box
// goes when the classifier calls it a picture.
[[nodiscard]] int findTextBox(LayoutState& state);

// Blocks lying within a picture component widened by H / 2: small ones
// (not larger than H / 2 both ways) go, larger ones when the classifier
// calls them pictures.
[[nodiscard]] int deletePictureNearBlocks(LayoutState& state);

// Every picture component (without mark 552) that the classifier does not
// call text: deleteBlocksInsidePicture, then the ruled lines meeting it go.
[[nodiscard]] int clearInsidePictureOutline(LayoutState& state);

// The blocks lying inside `picture` go when the classifier calls them
// pictures; in a picture narrower and lower than 60 mm also the others
// when all blocks inside it cover less than 10 % of it.
[[nodiscard]] int deleteBlocksInsidePicture(LayoutState& state, const quvel::Rect& picture);

// Blocks lying strictly inside a picture component (without mark 552) and
// narrower or lower than H go. Returns 1.
int deleteBlocksInPictures(LayoutState& state);

// Non-automatic areas that are not keep-all: a block at least 1.6w wide or
// 1.6h tall goes when it is less black than its surroundings widened by 5
// mm and those are more than 50 % black; or when it is more than 70 %
// black and the classifier calls it a picture.
[[nodiscard]] int deleteBlackAreaOutline(LayoutState& state);

// Keep-all areas: every picture component that meets no block becomes a
// block of one line of one character, all with its box, the block's aux
// byte the area's writing direction. The picture list is freed.
[[nodiscard]] int movePictureOutlineToBlocks(LayoutState& state);
