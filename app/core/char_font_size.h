#pragma once
// The font size of a recognised character estimated from its box: the
// box's height, width or larger side times a factor of the character's
// kind (capitals and digits fill less of the em than kana, small letters
// and small kana less still).

#include <array>

#include "app/core/char_classes.h"
#include "engine/records/recg_param.h"

namespace quvel::app {

// Writes the size in pixels into both entries of `sizes`, from the box's
// h = bottom - top + 1, w = right - left + 1 and m = max(h, w); 0 for
// spaces and small punctuation. Single-byte codes without a factor (control
// codes, # $ % ^ _ ` ~ and 0x7F) write nothing.
void EstimateCharFontSize(CellChar c, const CellRect& box, std::array<int, 2>& sizes);
// The text editor's variant: katakana other than the small ones by m, not h.
void EstimateCharFontSizeForEditor(CellChar c, const CellRect& box, std::array<int, 2>& sizes);

}  // namespace quvel::app
