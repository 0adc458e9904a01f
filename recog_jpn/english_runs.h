#pragma once
// English runs in Japanese lines: the boxes of a line's chosen list that
// read as Latin letters or read badly are read again by the English
// recogniser, and the new reading replaces them when a box-by-box
// comparison finds it better (recogEnglishRunsH for horizontal lines,
// recogEnglishRunsV for vertical ones, where Latin words stand rotated).
// Also the helpers both share with the whole-line re-reading.

#include <cstdint>

#include "records/records.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::kestrun {

// ---- Code classes of the passes
// Latin, digit, Greek, ∫ or a unit sign.
bool isLatinLikeCode(std::uint16_t code);
// A Greek or Cyrillic letter drawn like a Latin one (Α Β Ε … Χ, ο ι κ ν ρ
// υ χ; А В Е К М Н О Р С Т Х, а е о р с у х) or a Roman numeral drawn like
// one (Ⅰ Ⅴ Ⅹ, ⅰ ⅴ ⅹ): what the Japanese classifier reads Latin letters as at
// good distances.
bool isLatinLookAlikeCode(std::uint16_t code);
// A Greek or Cyrillic letter, a Roman numeral (Ⅰ..Ⅹ, ⅰ..ⅹ) or a unit sign
// of Latin letters: what the Japanese classifier reads the Latin letters of
// heavy print as, one by one or run together (Ⅱ for "il", ㎞ for "lea").
bool isLatinMisreadCode(std::uint16_t code);
// The unit signs set in Latin letters: ㎜ ㎝ ㎞ ㎎ ㎏ ㏄ ㎡, and № and ℡
// (heavy print runs the "De" of "Debian" together into №).
bool isLatinUnitSign(std::uint16_t code);
// Circled numbers, Roman numerals, unit and bracketed signs.
bool isSpecialSymbolCode(std::uint16_t code);
// One of the 166 codes that rotated Latin letters are typically read as.
bool isRotatedMisread(std::uint16_t code);
// A kanji box of a horizontal line shaped like Latin letters run together
// rather than like a kanji of the line: lower than 88 % of the line's
// character height, or wider than 120 % or narrower than 70 % of its
// width. Heavy print reads touching letters so (叩 for "om", 豼 for "at").
bool isLetterShapedKanji(const TextLine* line, const Recg* box);

// ---- The two passes. 1 in every case: a reader that fails leaves the run.
std::int16_t recogEnglishRunsH(Fld* field, TextLine* line, const CPICT_INFO* image, std::int16_t japaneseMean);
std::int16_t recogEnglishRunsV(Fld* field, TextLine* line, const CPICT_INFO* image, std::int16_t japaneseMean);

// ---- Comparison of a reading (its own list, x order; y order for
// vertical lines) against the run runStart..runEnd of the chosen list:
// 1 accept the reading, 0 keep the run. May copy run boxes into the
// reading where the run's box reads better.
int compareEnglishReadingH(const TextLine* line, Recg* reading, Recg* runStart, Recg* runEnd, std::int16_t threshold);
int compareEnglishReadingV(const TextLine* line, Recg* reading, Recg* runStart, Recg* runEnd, std::int16_t threshold);

// ---- Helpers
// Copies the reading of `from` into `to`: rectangle, candidates with their
// distances, flags and confidence bytes, count, kind, attribute and learned
// words, English-read word and alternatives pointer. Links stay.
void copyRecgReading(const Recg* from, Recg* to);
// 1 when among first..last a box lies inside an earlier one, or two overlap
// along the line while one lies wholly before the other across it.
int hasStackedBoxesH(const Recg* first, const Recg* last);
int hasStackedBoxesV(const Recg* first, const Recg* last);
// The sum over first..last of max(0, distance - base) x factor: kind 'J'
// base 900 factor 1 (the Japanese run), 'E' base 800 factor 2 (a reading).
float distanceExcess(const Recg* first, const Recg* last, char kind);
// Width and height deviation (percent) of the box's implied line size from
// the line's; for vertical lines the box taken as read rotated.
void sizeDeviationH(const TextLine* line, const Recg* box, int* widthDeviation, int* heightDeviation);
void sizeDeviationV(const TextLine* line, const Recg* box, int* rotatedHeightDeviation, int* rotatedWidthDeviation);
// *flag = 1 when the reading's codes (spaces 0x20 aside, each admitted by
// the kind map) form a proper subsequence of the first codes of the run's
// runCount boxes, or the reading holds spaces only.
void isSubsequenceReading(const Recg* reading, const Recg* runStart, const Recg* runEnd, int runCount, int* flag);
// Whether a vertical reading of the letters' own readings alone
// (vrecogOneBoxEnglishOwnLetters) is compared as the full reading of the
// same picture would be: every box holds its candidate. The vertical
// comparison reads of a reading box its rectangle, its first code, first
// distance and first flags, which the full reading gives alike where the
// letter's own reading is admitted; a box without a candidate may take one
// of the alternatives in the full reading. Horizontal lines compare
// symbols by their alternatives too (compareSingles), so there the full
// reading is needed.
bool ownLettersDecideV(const Recg* reading);
// 0 when both lists hold boxes, as many, with the same first codes in
// order; 1 otherwise.
int sameReading(const Recg* a, const Recg* b);
// Frees a reading that was not taken. Alternatives a reading box took from
// the chosen list (copyRecgReading) belong to the chosen list and are
// left alone.
void freeReading(Recg** reading);
// Puts the boxes of *reading in place of runStart..runEnd of the chosen
// list `head` (the run's neighbours lose their alternatives), frees the run
// boxes and the reading's sentinel and clears *reading. Returns the last
// inserted box (runEnd's predecessor when the reading has no box).
Recg* replaceRunByReading(Recg* runStart, Recg* runEnd, Recg** reading, Recg* head);

}  // namespace quvel::kestrun
