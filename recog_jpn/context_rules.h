#pragma once
// The frame shared by the context corrections of a recognised line: the
// band test that places a box in the upper, middle or lower third of its
// line, the fitted centre line of rcg__, the rewrite of a box's first
// candidate with a fallback code, and the per-box rule driver that runs
// the six shape rules (punctuation_rules.h, letter_rules.h) over a line's
// box list and all its alternatives before the path choice.
//
// Every line figure comes from rcg__ (set per line by the line driver and
// setLineSizeStatistics) and from the TextLine; nothing is kept between
// calls.

#include <cstdint>
#include <functional>

#include "platform/imageio/cpict_info.h"
#include "recog_jpn/code_classes.h"

struct Recg;
struct TextLine;

namespace quvel::kestrun {

// ヵ ヶ with the katakana, and those plus ー and －.
constexpr bool isKatakanaWithSmallKa(std::uint16_t c) { return codeIn(c, 0x8340, 0x8396); }
constexpr bool isKatakanaLike(std::uint16_t c) {
  return isKatakanaWithSmallKa(c) || c == kCodeLongVowel || c == kCodeMinus;
}

// Class bits of the character-flag table read by the rules.
inline constexpr std::uint32_t kFlagMaySmall = 4;       // punctuation or symbol that may be small
inline constexpr std::uint32_t kFlagNoBarRule = 16;     // symbol the bar rule leaves alone
inline constexpr std::uint32_t kFlagKatakanaContext = 0x200;

// The flag word of a code; 0 while the table is not there.
std::uint32_t charFlags(std::uint16_t code);

// 0 upper (left) band, 1 middle, 2 lower (right) band of the box's centre:
// against the fitted centre line when it is usable and neither its slope
// nor its offset is 0, else against the thirds of the line's rectangle.
std::int16_t boxZone(const TextLine* line, const Recg* box);

// 1 when the fit has more than 2 points and residual / count is below 1.
std::int16_t centreLineUsable();

// v - (slope x u + offset).
long double centreLineOffset(long double u, long double v);

// Makes `code` the first candidate; when it is refused and `fallback` is
// not 0, makes `fallback` first. True when one of them was taken.
bool setFirstCode(Recg* box, std::uint16_t code, std::uint16_t fallback = 0);

// Visits every box of the list from `box` and every alternative (a box's
// alternatives before the boxes after it, so the line is judged from its
// last box back) and runs the six rules on each box with a real rectangle
// that is not a learned-template reading below distance 670.
void applyBoxRules(CPICT_INFO* image, TextLine* line, Recg* head, Recg* box);
// That walk alone: `visit` gets every box in the driver's order.
void forEachBoxLastFirst(Recg* head, Recg* box, const std::function<void(Recg*)>& visit);

// What the rules read of one box, measured once.
struct RuleBox {
  CPICT_INFO* image;
  TextLine* line;
  Recg* head;
  Recg* box;
  float w, h;          // width and height
  float stdW, stdH;    // rcg__ standard width and height
  bool horizontal;     // rcg__ direction 0
  std::int16_t zone;   // boxZone
  std::uint16_t code;  // first code
};
RuleBox measureRuleBox(CPICT_INFO* image, TextLine* line, Recg* head, Recg* box);

// The box before (after) in the list, or null at the list head.
Recg* previousBox(const RuleBox& r);
Recg* nextBox(const RuleBox& r);

// hasHole over the box's rectangle, on the recogniser's page.
bool boxHasHole(const RuleBox& r);
// existanceCheck over the box: its ink percentage.
double boxFill(const RuleBox& r);

}  // namespace quvel::kestrun
