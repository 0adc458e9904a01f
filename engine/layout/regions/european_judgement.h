#pragma once
// Whether a horizontal area is European text, decided by reading its
// character-like components with the recogniser (through the page
// context) and counting what they read as.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"

// What the readings of an area counted.
struct ScriptCounts {
  std::int32_t kanaKanji = 0;
  std::int32_t digit = 0;
  std::int32_t latin = 0;
  std::int32_t total() const { return kanaKanji + digit + latin; }
};

// Counts one reading: a box with a candidate, a first distance of at most
// 1300 and a first flag other than 1. Symbols (0x8140-0x81FF) and the
// full-width 0, O and o count nothing; a full-width Latin first code, or a
// Latin second code at a distance below 800, counts Latin; a full-width
// digit counts a digit; kanji, hiragana and katakana count kana-kanji.
void countReading(const Recg& box, ScriptCounts& counts);

// 1 when the area reads as European text, else 0 (also for fewer than two
// components and for every recogniser failure).
// Pass 1 reads the components of state.outlines that are more than 90 % of
// the character size and less than 250 % of it (and less than the area's
// size) with a width 90 % to 120 % of their height: each is cleared, the
// recogniser set to grade 2, no character-kind restriction and zoom 2, and
// read (the Japanese recogniser, or the Chinese mode's). When fewer than 30
// readings counted and the list holds more than 200 components, pass 2
// starts the counts again over the components of 80 % to 250 % of the
// character size with a width 80 % to 125 % of their height.
// European when at least 5 readings counted and digits and Latin letters
// make at least 80 % of them.
int judgeEuropeanByRecog(LayoutState& state);
