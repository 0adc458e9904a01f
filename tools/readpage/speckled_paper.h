#pragma once
// Specks of speckled paper cleared from a 1-bit page before it is read:
// grey paper noise thresholded leaves dots of a few pixels all over the
// page, and those that fall inside a character's box, between or beside
// its strokes, are read as part of it. A speck apart from every other ink
// by a cell of white is no part of any character.

#include "platform/imageio/cpict_info.h"

namespace quvel::readpage {

// Side of the square cells (pixels) in which specks are found: the cells
// of light_print.h's isolated-speck count (kSpeckCellSide).
inline constexpr int kClearedSpeckCell = 4;
// Cells of white all round a speck. With two, the dots of a colon or an
// exclamation mark of small thin print keep the other dot or the stem
// within reach too, but fewer specks inside characters' boxes are cleared,
// and speckled pages read worse than with one.
inline constexpr int kSpeckClearance = 1;

// Clears the ink of every cell of kClearedSpeckCell pixels square whose
// cells within kSpeckClearance of it (on the page) hold no ink: a speck
// of at most that side with white all round it. Ink of characters spans
// more than one cell at every size the engine reads, and a full stop or
// the dot of an i lies near other ink. Returns the
// cells cleared; a picture that is not 1-bit, or whose cell grid cannot be
// allocated, is left as it is (0).
long clearIsolatedSpecks(CPICT_INFO& picture);

}  // namespace quvel::readpage
