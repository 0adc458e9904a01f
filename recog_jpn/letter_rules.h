#pragma once
// Rules 4 to 6 of the per-box rule driver: 「/』 against ｒ, the case of
// full-width letters whose capital and small forms differ only in size, and
// large kana against their small forms; with the small-glyph test they rest
// on and its centre-line comparisons.

#include <cstdint>

#include "recog_jpn/context_rules.h"

namespace quvel::kestrun {

std::int16_t bracketOrRRule(const RuleBox& r);
std::int16_t latinCaseRule(const RuleBox& r);
// Large kana small for their line become the small form; small kana
// (ヵ ヶ among them) that are not small for it become the full form.
std::int16_t smallKanaRule(const RuleBox& r);
// The full form of a small kana (ヵ カ, ヶ ケ), else 0.
std::uint16_t fullFormOfSmallKana(std::uint16_t code);

// 1 small letter, 0 capital (only for ０９ＣＯＰＳＵＶＷＸＺ and their small
// forms; any other code 0).
std::int16_t latinCaseBySize(const RuleBox& r);
// 1 when the box is small for its line.
std::int16_t isSmallGlyph(const RuleBox& r);
// 1 when the box lies off the centre line of its nearest full-size
// neighbours by more than a step (twice the step in a vertical line when
// `strict`). (u, v) is the box's centre along and across the line.
std::int16_t localCentreSmall(const RuleBox& r, float u, float v, bool strict);

// Below (right of) the fitted centre line by 1/18 (vertical 1/23) of the
// kana or standard height.
std::int16_t belowCentreLine(float u, float v);
// The same; *ratio = offset over that step (0 for a zero offset and 10000
// when the step is not positive).
std::int16_t belowCentreLineRatio(float u, float v, double* ratio);
// Below the centre line by a tenth of the capital or standard height.
std::int16_t belowCentreLineTenth(float u, float v);

}  // namespace quvel::kestrun
