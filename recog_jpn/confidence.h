#pragma once
// The confidence level (0..9, higher is surer) of a recognised box, from the
// distances that the classifier library gave for the same box: a linear
// score (quadratic for four frequent characters) per character class,
// centred on 500 and cut into ten levels by the class's thresholds.

#include <cstdint>

struct Recg;

namespace quvel::kestrun {

// The classifier library's result lists that the confidence reads: the
// second list's distances and the third list's codes and distances, best
// first, ten entries each.
struct ClassifierLists {
  const std::int32_t* secondDistances;
  const std::uint16_t* thirdCodes;
  const std::int32_t* thirdDistances;
};

// Character classes of the confidence models: 1 、, 2 一, 3 て, 4 か,
// 5 full-width Latin letters, 6 full-width digits, 7 hiragana, 8 katakana,
// 10 kanji, 9 every other code.
std::int16_t charClassOfCode(std::uint16_t code);

// 1 for a hiragana or katakana code that is not a small kana, else 0.
std::int16_t isLargeKana(std::uint16_t code);

// The level of a box with `candidateCount` candidates whose classifier
// lists are `lists`: 0 without candidates. The character class is that of
// the third list's first code; with a single candidate the class's fixed gap
// replaces the lists' gap, and their second distances are not read.
std::uint8_t confidenceOfLists(int candidateCount, const ClassifierLists& lists);

// The level of `box` (0 for a box without candidates).
std::uint8_t computeConfidence(const Recg& box, const ClassifierLists& lists);

// The level for a score, by the thresholds of character class `cls`.
std::uint8_t confidenceLevelOfScore(std::int16_t cls, std::int64_t score);

}  // namespace quvel::kestrun
