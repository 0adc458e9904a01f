#pragma once
// Square brackets around a number in a horizontal line ("[24]", the marks
// of notes in running text). The classifiers take a thin square bracket
// of degraded print for a look-alike (【 ｛ （ ι ｌ | before the digits,
// 】 ｝ 亅 ） 」 after them), which the text corrector then often turns
// into a dash. The ink tells a square bracket apart: one straight upright
// stroke with an arm at its top and at its foot reaching to one side only.
// - bracketInk: whether a box's ink is such a bracket opening or closing;
// - readBracketedNumbersH: reads the boxes around a run of one to three
//   digits (or their look-alikes) as ［ ］ where the ink of both shows
//   the brackets.
// Horizontal lines only.

#include "records/records.h"
#include "recog_jpn/bit_picture.h"

namespace quvel::kestrun {

enum class BracketSide { Opening, Closing };

// Whether the ink of `box` of a line (letterInk's rows, over the box's
// columns less those its neighbours' boxes reach into) is a square
// bracket of `side`: the middle half of its rows inks one straight stroke
// and nothing beside it (one row in six may stray: speckle, a ragged
// edge), and a row of its top fifth and one of its bottom fifth each start
// at the stroke and run on away from it, over gaps of one column, half the
// stroke's width (2 pixels at least) past it: to the right of an opening
// bracket, to the left of a closing one. The rows of a round bracket's
// ends start away from the stroke, those of a serif on either side of it.
// Needs 8 rows of ink at least.
bool bracketInk(const BitPicture& page, const TextLine* line, const Recg* box, BracketSide side);

// Sets ［ and ］ on the boxes before and after each run of one to three
// digits of the chosen list `head` of a horizontal line (a letter the
// classifiers give for a 0 or a 3, о О ο Ο ｏ Ｏ з З, may stand among
// them beside a real digit, and is read as that digit) where neither box
// is a digit and each already reads so or shows the bracket's ink
// (bracketInk) reaching above the digit beside it and below its foot, as
// a square bracket does and a corner bracket or a digit read as a letter
// does not. Returns the count of boxes changed.
int readBracketedNumbersH(const BitPicture& page, const TextLine* line, Recg* head);

}  // namespace quvel::kestrun
