#pragma once
// A Latin word the English recogniser read where the Japanese classifier
// read the run as kanji, unit signs and stray letters: the reading the box
// comparison refuses because thin print lifts the English recogniser's
// distances (a broken serif letter reads at 900 to 1,200, where sharp print
// reads at 500 to 700) while the comparison weighs every excess of them
// twice. Taken when the reading is a word and the run shows it misread.

#include "records/records.h"

namespace quvel::kestrun {

// 1 when `reading` (its own list, x order) should replace the horizontal
// run runStart..runEnd although the box comparison refused it:
// - the reading is a word: at least three boxes and no fewer than the run,
//   each a Latin letter, a digit or a sign of paths and file names
//   (． ／ － ～ ＿ ：), at least three of them letters, the letters read at
//   1,250 or better, the others at 1,100 or better, all at 1,050 or better
//   on average, no box stacked on or inside another and no two in a row
//   sharing more than half the narrower one's width;
// - the run holds a Latin letter or a code Latin letters are misread as
//   (Greek, Cyrillic, a Roman numeral, a unit sign), and a box read worse
//   than the Japanese base (900) that is no Latin letter, digit or Greek or
//   Cyrillic twin of one.
// 0 otherwise, and for an empty reading.
int takesLatinWordReadingH(const Recg* reading, const Recg* runStart, const Recg* runEnd);

}  // namespace quvel::kestrun
