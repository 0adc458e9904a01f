#pragma once
// The component classification of whole-page ruled-line detection, and the
// cleaning of pictures that hold no characters. Both work on a temporary
// LayoutState over the whole image (state.image, state.outlines in top-edge
// order, state.charWidth and charHeight measured) with the layout
// thresholds scaled for its resolution. Lengths in millimetres are cut off.

#include "engine/layout/measures/layout_state.h"
#include "records/keisen.h"

// Two passes over state.outlines, with W x H the image (bytes per row x 8
// wide), pageW = max(W x pageSizePercent / 100, 40 mm), pageH = max(H x
// pageSizePercent / 100, 20 mm) and the line-like sizes of the character
// size (lineLikeLongPercent, lineLikeThinPercent):
// Pass 1, skipped when attribute byte 1 is 2: a component that is neither
//   page-filling, too elongated (maxAspectPercent) nor line-like, and is a
//   picture candidate by size (above pictureMinHeight or pictureMinWidth)
//   or by kind (101), is a picture when more than 80 % of its box is black,
//   or, above 10 %, when the region classifier calls it a picture (104 only
//   outside 0.4 < p1 < 0.6 and confirmed by checkPictureProfileBoth, 101
//   and others by checkPictureProfile; it then takes that kind). The
//   components wholly inside a picture are deleted.
// Pass 2: page-filling, too elongated and line-like components are deleted;
//   picture candidates by size or kind (101, 104) move to state.pictures
//   (kind 101, mark 552 when they had it, else 553, with their pixel
//   count); components up to tinySize both ways move to state.tinyOutlines;
//   solid blobs (box above (3.5 mm)^2, more than 90 % black) are deleted.
// Returns 1, or kNoMemory (also from the classifier).
int classifyOutlineForKeisen(LayoutState& state);

// Nothing when attribute byte 1 is 2 or state.outlines or state.pictures
// is empty. Every picture not marked 552 and at most 50 mm both ways that
// the region classifier calls neither 100, 103 nor 104, and whose
// character-sized components (40 % to 130 % of the character size) cover
// at most 5 % of it, holds no text: the components and tiny components
// overlapping it and the ruled lines of `lines` lying wholly inside it are
// deleted. Then pictures within 2.5 mm of each other whose union stays
// within 60 mm both ways are merged (mark 552 when both had it, else 553;
// pixel counts added). Returns 1, or kNoMemory (also from the classifier).
int cleanPictureOutlineForKeisen(LayoutState& state, KeisenLists& lines);
