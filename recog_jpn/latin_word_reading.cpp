// The Latin word reading taken over a run the Japanese classifier misread.

#include "recog_jpn/latin_word_reading.h"

#include <algorithm>

#include "recog_jpn/code_classes.h"
#include "recog_jpn/english_runs.h"

namespace quvel::kestrun {
namespace {

constexpr int kMinLetters = 3;
// Distances of the English recogniser's boxes: the worst letter, the worst
// digit or sign (read worse, they are guesses at a blot: ア read 7), and
// the mean.
constexpr int kWordWorstLetterDistance = 1250;
constexpr int kWordWorstOtherDistance = 1100;
constexpr int kWordMeanDistance = 1050;
// The Japanese base distance (distanceExcess 'J').
constexpr int kJapaneseBase = 900;

// Signs that stand inside words of commands, paths and file names.
bool isWordSign(std::uint16_t code) {
  return codeOneOf(code, {0x8144, 0x815E, 0x817C, 0x8160, 0x8151, 0x8146});  // ． ／ － ～ ＿ ：
}

// Two boxes of the reading in a row that share more than half of the
// narrower one's width: one letter read twice (a box the comparison gave
// back to the run beside the reader's own letter for the same ink).
bool hasDoubledBox(const Recg* reading) {
  for (const Recg* e = reading->next; e->next != reading; e = e->next) {
    const Recg* n = e->next;
    const int overlap = std::min(e->x2, n->x2) - std::max(e->x1, n->x1) + 1;
    const int narrower = std::min(e->x2 - e->x1 + 1, n->x2 - n->x1 + 1);
    if (2 * overlap > narrower) return true;
  }
  return false;
}

bool readsAsWord(const Recg* reading, int runCount) {
  int boxes = 0, letters = 0, sum = 0;
  for (const Recg* e = reading->next; e != reading; e = e->next) {
    const std::uint16_t code = e->codes[0];
    if (!isLatinOrDigit(code) && !isWordSign(code)) return false;
    const bool letter = isLatinCode(code);
    if (e->distances[0] > (letter ? kWordWorstLetterDistance : kWordWorstOtherDistance)) return false;
    letters += letter ? 1 : 0;
    sum += e->distances[0];
    ++boxes;
  }
  return boxes >= runCount && letters >= kMinLetters && sum <= kWordMeanDistance * boxes &&
         hasStackedBoxesH(reading->next, reading->prev) == 0 && !hasDoubledBox(reading);
}

// The run shows a Latin word misread: a letter or a letter's misreading
// in it, and a box read poorly as something else than a letter, a digit or
// a Greek or Cyrillic twin of a letter (a poorly read а beside n is no
// sign of a word misread).
bool runShowsMisreadWord(const Recg* runStart, const Recg* runEnd) {
  bool latin = false, misread = false;
  for (const Recg* j = runStart;; j = j->next) {
    const std::uint16_t code = j->codes[0];
    latin = latin || isLatinCode(code) || isLatinMisreadCode(code);
    misread = misread || (!isLatinOrDigit(code) && !isLatinLookAlikeCode(code) && j->distances[0] > kJapaneseBase);
    if (j == runEnd) break;
  }
  return latin && misread;
}

int countRun(const Recg* runStart, const Recg* runEnd) {
  int n = 1;
  for (const Recg* j = runStart; j != runEnd; j = j->next) ++n;
  return n;
}

}  // namespace

int takesLatinWordReadingH(const Recg* reading, const Recg* runStart, const Recg* runEnd) {
  if (reading == nullptr || reading->next == reading || runStart == nullptr || runEnd == nullptr) return 0;
  return readsAsWord(reading, countRun(runStart, runEnd)) && runShowsMisreadWord(runStart, runEnd) ? 1 : 0;
}

}  // namespace quvel::kestrun
