#pragma once
// The ink of Latin letters in a horizontal line, measured on the page
// rather than taken from the boxes (a box the English reader cut can reach
// over a neighbour's ascender):
// - letterInk: the rows a box's letter inks, over its columns less a margin
//   on either side;
// - latinHeights: the line's small-letter (x) height and capital height,
//   the medians of the ink heights of the letters whose case their shape
//   tells (a e m n r; capitals, digits and ascending small letters);
// - baseLineAt: the base line its Latin neighbours show under a box.

#include <cstdint>

#include "records/records.h"
#include "recog_jpn/bit_picture.h"

namespace quvel::kestrun {

// Inked rows of a letter, page coordinates, inclusive; empty when
// top > bottom.
struct InkRows {
  int top = 1;
  int bottom = 0;
  bool empty() const { return top > bottom; }
  int height() const { return bottom - top + 1; }
};

// The rows columns x1..x2 ink between rows y1 and y2 (inclusive, cut to
// the picture).
InkRows inkRowsIn(const BitPicture& page, int x1, int x2, int y1, int y2);

// The longest run of inked rows of columns x1..x2 between rows y1 and y2:
// a letter without the specks that stand apart from it above or below.
InkRows letterRowsIn(const BitPicture& page, int x1, int x2, int y1, int y2);

// The letter of `box`: the rows its columns ink within the band of rows
// letterRowsIn finds over them between the line's top and bottom or the
// box's (specks apart from the letter are left out), less the columns the
// boxes before and after it reach into (a box the English reader cut can
// reach over a neighbour's stem).
InkRows letterInk(const BitPicture& page, const TextLine* line, const Recg* box);

// A Latin letter whose capital and small forms differ only in size
// (Ｃ Ｏ Ｓ Ｕ Ｖ Ｗ Ｘ Ｚ and ｃ ｏ ｓ ｕ ｖ ｗ ｘ ｚ).
bool isSizeOnlyCaseLetter(std::uint16_t code);
// A letter that reaches, or may stand for one that reaches, below the base
// line: g j p q y J Q, and P Y (read for p y).
bool mayDescend(std::uint16_t code);
// The other case of a Latin letter; the code itself for any other code.
std::uint16_t otherCase(std::uint16_t code);

// Median ink heights in pixels; 0 where the line has no such letter.
struct LatinHeights {
  int xHeight = 0;
  int capitalHeight = 0;
};

// The heights measured over the Latin boxes of the chosen list `head`.
LatinHeights latinHeights(const BitPicture& page, const TextLine* line, const Recg* head);

// The base line under `box` of the chosen list `head`: the median ink
// bottom of the Latin letters beside it that end on it (none that may
// descend), up to two on either side; -1 without one.
int baseLineAt(const BitPicture& page, const TextLine* line, const Recg* head, const Recg* box);

}  // namespace quvel::kestrun
