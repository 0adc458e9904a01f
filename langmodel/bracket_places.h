#pragma once
// Corner brackets and bars against Latin letters and digits, by their
// box's place on the line and its shape:
//   - LineSpan: the rows a horizontal line's kana and kanji fill.
//   - bracketPlaceRefuses: whether a corner bracket may not replace the
//     engine's reading of a Latin letter or digit whose box stands where
//     the bracket cannot.
//   - uprightBoxRefusesBar, uprightLettersOf: no bar for an upright box,
//     and the thin letters offered for it beside a word's letter.
//
// Cut to its box, an r or an x-height letter looks like 「, and an l, a 1
// or an i like either bracket, and the model, which has seen brackets at a
// cell's or a word's start far more often than a lone Latin letter, takes
// the bracket ("r コマンド" read 「コマンド). The box's place on the line
// tells them apart: 「 and 『 hang from the top of the line and end above
// its foot, 」 and 』 stand on its foot and begin below its top, while a
// Latin letter sits on the base line near the foot and a tall one reaches
// up to the top.

#include <array>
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

// Whether `candidate` (CP932), a hyphen, dash, minus or long vowel mark
// (‐ ― ー － or ASCII '-'), may not stand for a box on a horizontal line
// that is upright: at least 45 percent of `standard` (the run's
// character size) tall and twice as tall as wide. A bar on a horizontal
// line is wider than tall; such a box holds an l, I, i or 1, which the
// engine may read as ’ ・ or a box-drawing stroke, and the model, which
// has seen hyphens in Latin words far more often than those marks, would
// take the dash ("debhe-per", "AB-").
bool uprightBoxRefusesBar(std::uint16_t candidate, const CellRect& box, float standard);

// The letters ｌ Ｉ ｉ, offered for an upright box (as above) on a
// horizontal line whose engine reading `engineCode` is a mark no thin
// letter's box shows but by mistake (a bar, ’ ・ |, a box-drawing stroke,
// a Greek or Cyrillic letter: not a colon or parenthesis), beside a letter of a word: `before` or `after` (its neighbours in
// the run, 0 past its ends) a Latin letter or its Greek or Cyrillic twin
// (Ａв for ＡＢ). None (zeros) for any other box: the model then reads
// "setuid" where the box offered only ’ Г or a dash.
std::array<std::uint16_t, 3> uprightLettersOf(std::uint16_t engineCode, std::uint16_t before, std::uint16_t after,
                                              const CellRect& box, float standard);

}  // namespace quvel::langmodel
