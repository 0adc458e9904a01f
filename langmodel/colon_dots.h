#pragma once
// Vertical text turns ： on its side: its two dots stand side by side in a
// box as short and wide as that of a vertical parenthesis, and heavy print
// rounds the parenthesis's arc until the recogniser reads the colon as （.
// The box itself tells them apart: the parenthesis is one stroke, the
// colon two like-sized dots with white between them.
//   - boxHoldsTwoDotsSideBySide: whether a box's ink is two such dots.
//   - isBracket: the brackets, （ to 】, none of which is two dots.
//   - colonBehindParenthesis: the colon to offer beside the engine's （ in
//     vertical text, or 0.

#include <cstdint>

#include "langmodel/box_runs.h"
#include "records/recg_param.h"

namespace quvel::langmodel {

// Whether the ink of `rect` (inclusive pixel bounds) on `page` is two dots
// side by side: exactly two components, each about as wide as tall and of
// like size, level with each other, with a white column between them no
// wider than two dots. A box off the page or too small is not judged
// (false).
bool boxHoldsTwoDotsSideBySide(const PageBits& page, const CellRect& rect);

// Whether `code` (CP932) is a bracket, （ ） 〔 〕 ［ ］ ｛ ｝ 〈 〉 《 》 「 」
// 『 』 【 】.
bool isBracket(std::uint16_t code);

// The code (：) a vertical run's `engineCode` (（) may hide where its box
// holds two dots side by side; 0 for any other reading or in horizontal
// text.
std::uint16_t colonBehindParenthesis(std::uint16_t engineCode, bool vertical);

// A dot's longer side is at most this many times its shorter side.
inline constexpr float kDotAspect = 1.6f;
// The larger dot's longer side is at most this many times the smaller's.
inline constexpr float kDotSizeRatio = 1.5f;
// The dots' rows overlap by at least this share of the shorter dot's height.
inline constexpr float kDotLevelShare = 0.5f;
// The white column between them is at most this many widths of the
// narrower dot.
inline constexpr float kDotGapWidths = 2.0f;

}  // namespace quvel::langmodel
