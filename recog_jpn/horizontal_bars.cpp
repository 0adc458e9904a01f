// The full-width horizontal bar between words.

#include "recog_jpn/horizontal_bars.h"

#include <algorithm>
#include <vector>

#include "records/records.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/context_rules.h"

namespace quvel::kestrun {
namespace {

constexpr std::uint16_t kIdeoSpace = 0x8140;

// A ― fills its em; ー, － and the bar of 一 stop short of it.
constexpr float kFullLength = 0.93f;
// Thin: a bar, not a square or a box of two strokes.
constexpr float kMostThickness = 0.2f;
// From the centre of the character before to the bar's, against the line's
// pitch: a space between them adds a fifth of an em or more. (The standard
// size is no measure here: light print shrinks the boxes, not the pitch.)
constexpr float kWordPitch = 1.15f;
// Pairs of letters the line's pitch needs.
constexpr std::size_t kPitchPairs = 3;

bool isSpaceCode(std::uint16_t c) { return c == kIdeoSpace || c == 0x0020; }

// A sign, bracket or small mark stands off its em's centre: the pitch from
// it says nothing of a gap.
bool centredReading(std::uint16_t c) {
  return isJapaneseCode(c) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool standsApart(const BarPlace& p) {
  if (p.previousCode == 0) return false;
  // Never after katakana or a long vowel: the long vowel is far more often
  // there, and broken or merged kana boxes move their centres and leave
  // white the line reads as a space.
  if (isKatakanaCode(p.previousCode) || p.previousCode == kCodeLongVowel) return false;
  if (p.spaceBefore) return true;
  return p.linePitch > 0 && centredReading(p.previousCode) && p.pitchBefore >= kWordPitch * p.linePitch;
}

float centre(const Recg* b, bool horizontal) {
  return horizontal ? 0.5f * static_cast<float>(b->x1 + b->x2) : 0.5f * static_cast<float>(b->y1 + b->y2);
}

// The median step from the centre of one kana or kanji to the next's, or 0
// with fewer than kPitchPairs such pairs.
float linePitch(Recg* head, Recg* first, bool horizontal) {
  std::vector<float> steps;
  for (Recg* b = first; b != nullptr && b != head && b->next != nullptr && b->next != head; b = b->next)
    if (isJapaneseCode(b->codes[0]) && isJapaneseCode(b->next->codes[0]))
      steps.push_back(centre(b->next, horizontal) - centre(b, horizontal));
  if (steps.size() < kPitchPairs) return 0;
  auto mid = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
  std::nth_element(steps.begin(), mid, steps.end());
  return *mid;
}

BarPlace placeOf(const RuleBox& r, float pitch) {
  Recg* prev = previousBox(r);
  bool spaced = false;
  while (prev != nullptr && isSpaceCode(prev->codes[0])) {
    spaced = true;
    prev = prev->prev == r.head ? nullptr : prev->prev;
  }
  return BarPlace{
      .code = r.code,
      .length = r.horizontal ? r.w : r.h,
      .thickness = r.horizontal ? r.h : r.w,
      .standard = r.horizontal ? r.stdW : r.stdH,
      .pitchBefore = prev == nullptr ? 0.0f : centre(r.box, r.horizontal) - centre(prev, r.horizontal),
      .linePitch = pitch,
      .spaceBefore = spaced,
      .previousCode = prev == nullptr ? std::uint16_t{0} : prev->codes[0],
  };
}

}  // namespace

bool readsHorizontalBar(const BarPlace& p) {
  if (p.code != kCodeLongVowel && p.code != kCodeMinus && p.code != kCodeKanjiOne) return false;
  if (p.standard <= 0) return false;
  if (p.length < kFullLength * p.standard || p.length > 1.3f * p.standard) return false;
  if (p.thickness > kMostThickness * p.standard) return false;
  return standsApart(p);
}

std::int16_t horizontalBarPass(CPICT_INFO* image, TextLine* line, Recg* head, Recg* first) {
  if (line == nullptr) return 1;
  const float pitch = linePitch(head, first, rcg__.direction == 0);
  for (Recg* b = first; b != nullptr && b != head; b = b->next) {
    if (b->x2 <= b->x1 && b->y2 <= b->y1) continue;
    const RuleBox r = measureRuleBox(image, line, head, b);
    if (readsHorizontalBar(placeOf(r, pitch))) (void)setFirstCode(b, kCodeHorizontalBar);
  }
  return 1;
}

}  // namespace quvel::kestrun
