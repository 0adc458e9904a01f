#pragma once
// The case of the Latin letters whose capital and small forms the
// classifiers see alike, from the ink against the small-letter and capital
// heights its horizontal line's other Latin letters show (latin_ink.h):
// c o s u v w x z differ only in size, and p and y descend below the base
// line of their neighbours where P and Y end on it (only the small form is
// told so). Only where the line's own letters make the measure clear.

#include <cstdint>

#include "records/records.h"
#include "recog_jpn/latin_ink.h"

namespace quvel::kestrun {

enum class LetterCase { Small, Capital, Unclear };

// The case a letter of ink height `inkHeight` takes in a line of heights
// `h`: between a measured small-letter and capital height by the nearer one
// with a margin, against one of them alone only far from the other's usual
// share; Unclear without a height or where they lie too close.
LetterCase caseByHeight(int inkHeight, const LatinHeights& h);

// Sets the case of each such letter of the chosen list `head` of a
// horizontal line where caseByHeight is clear against the line's heights
// `h` (latinHeights); where it is unclear, a capital right after a small
// letter of its word, or between its word's initial capital and a small
// letter, reads small. Reads as g a 9 beside a Latin letter whose ink
// descends below their base line. Returns the count of boxes changed.
int decideLatinCaseH(const BitPicture& page, const TextLine* line, Recg* head, const LatinHeights& h);

}  // namespace quvel::kestrun
