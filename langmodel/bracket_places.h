#pragma once
// Corner brackets against Latin letters and digits, by their place on the
// line:
//   - LineSpan: the rows a horizontal line's kana and kanji fill.
//   - bracketPlaceRefuses: whether a corner bracket may not replace the
//     engine's reading of a Latin letter or digit whose box stands where
//     the bracket cannot.
//
// Cut to its box, an r or an x-height letter looks like 「, and an l, a 1
// or an i like either bracket, and the model, which has seen brackets at a
// cell's or a word's start far more often than a lone Latin letter, takes
// the bracket ("r コマンド" read 「コマンド). The box's place on the line
// tells them apart: 「 and 『 hang from the top of the line and end above
// its foot, 」 and 』 stand on its foot and begin below its top, while a
// Latin letter sits on the base line near the foot and a tall one reaches
// up to the top.

#include <cstdint>
#include <optional>

#include "records/recg_param.h"

namespace quvel::langmodel {

// The rows from the top of a line's kana and kanji to their foot.
struct LineSpan {
  int top = 0;
  int bottom = 0;
};

// Whether `candidate` (CP932), one of the corner brackets 「」『』, may not
// replace the engine's reading `engineCode` of a Latin letter or digit
// (full-width or ASCII) whose box is `box` on a horizontal line spanning
// `line`. Other codes, and a line of no height, are not concerned.
bool bracketPlaceRefuses(std::uint16_t engineCode, std::uint16_t candidate, const CellRect& box, const LineSpan& line);

}  // namespace quvel::langmodel
