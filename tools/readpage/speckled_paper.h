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
// Cells above or below a speck from and to which another dot keeps it (a
// colon's dots of 9 to 12 point print lie 3 to 5 cells apart).
inline constexpr int kColonGapMin = 3;
inline constexpr int kDotPartnerReach = 5;
// Cells before or after a colon's dots within which a letter on its line
// lies.
inline constexpr int kLetterReach = 5;
// Cells of a narrow stem that keeps a speck capping it.
inline constexpr int kStemCells = 3;

// Clears the ink of every cell of kClearedSpeckCell pixels square whose
// cells within kSpeckClearance of it (on the page) hold no ink: a speck
// of at most that side with white all round it. Ink of characters spans
// more than one cell at every size the engine reads; the small marks that
// may not (the dots of a colon, of an exclamation mark or an i, a full
// stop of thin print) are kept where they sit as such marks do: a colon's
// dot with its other dot in its column and letters beside them, a dot
// capping a narrow stem two cells off, a stop on the foot row of the
// letter just before it with nothing below. Returns the
// cells cleared; a picture that is not 1-bit, or whose cell grid cannot be
// allocated, is left as it is (0).
long clearIsolatedSpecks(CPICT_INFO& picture);

}  // namespace quvel::readpage
