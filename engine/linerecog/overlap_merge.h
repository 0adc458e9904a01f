#pragma once
// The first step of the field pre-pass: component boxes of a line that
// overlap across the writing direction (the strokes of 二 or 三, a dot above
// a stroke) are merged into one box, before the field's character model is
// estimated.
//
// Each line is worked with its expected character width E: the field's
// charWidth scaled by the line's height against the field's refHeight
// (vertical: charHeight scaled by the line's width). Reach, size and margin
// limits are percentages of E from the active line-recognition thresholds
// (H0-H3, vertical V0-V3).
//
// A merged box takes the union of both rectangles; the other box is
// unlinked and freed. Every box ends with kind -1 and the work list sorted
// along the line (by x1, vertical by y1). Each merge repeats on a line until
// its box count stops changing. All return 1; a null field, a field without
// lines and lines without boxes are left as they are.

#include <cstdint>

#include "records/records.h"

// The expected character width of a line of `field` (vertical: height).
// A refHeight below 1 counts as the line's own size: E is the model's size.
std::int32_t expectedCharWidth(const Fld& field, const TextLine& line);
std::int32_t vExpectedCharHeight(const Fld& field, const TextLine& line);

// Merges boxes lying within one another along the line, and partly
// overlapping boxes whose union stays narrower than H0 % of E unless all four
// sizes of the two are above H1 % of E; then boxes overlapping by at least
// H1 % of E.
int mergeOverlapsTight(Fld* field);
int vMergeOverlapsTight(Fld* field);

// Merges boxes lying within one another, and nearby boxes whose union stays
// within H0 % of E: two large boxes when they overlap by H2 % of E, a small
// one when it comes within H3 % of E of the other.
int mergeOverlapsLoose(Fld* field);
int vMergeOverlapsLoose(Fld* field);
