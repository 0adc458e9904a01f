#pragma once
// After a region was extracted on the page's closed image (gaps inside
// strokes filled), its components are replaced by those of the binary
// image, so that the later steps see the characters as printed.

#include "engine/layout/measures/layout_state.h"
#include "platform/base/rect.h"

// The components of the binary state.image (and, for the specks, of
// state.closedImage) in place of the closed ones, within `workRect`:
//  1. every tiny component inside the rectangle is extracted again from the
//     image (erasing what is below minOutlineSize); where nothing is left
//     its box is cleared in the closed image; the new tiny components are
//     sorted by top, then left edge;
//  2. every component Q of state.outlines (top, then left edge) is replaced
//     by the image's components inside its box: small pieces lying inside a
//     tiny component, a piece taken earlier or another component are left
//     out, other specks (width + height below minOutlineSize) are cleared
//     from both images and larger small pieces become tiny components;
//     line-like pieces are dropped; the rest take Q's kind, mark and
//     attribute bytes. A Q without pieces stays as it is.
// state.outlines ends sorted by top, then left edge. Returns 1 (also when an
// extraction reached its limit), or kNoMemory.
int restoreBinaryOutlines(LayoutState& state, const quvel::Rect& workRect);
