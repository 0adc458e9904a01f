#pragma once
// Punctuation inside digit groups of number-only lines: a small mark between
// digits that the recogniser read as the wrong one of 、。，． becomes a comma
// before a group of three digits and a period before the final digits.

#include <cstdint>

#include "records/records.h"

// Normalises the marks of every digit run in the field's number-only lines
// (lines whose boxes are all digits, marks 、。，． or the signs and units
// that go with amounts). The walk stops at the first line without a result
// list or with an empty one. Returns 1.
int fixDigitPunctuation(Fld* field);

// Makes `code` the box's first candidate: a candidate that already holds it
// swaps code, distance and flag byte with the first; otherwise the
// candidates move down one place (the last is dropped) and the new first
// keeps the former first distance and flag byte. The count is unchanged.
void setFirstCode(Recg* box, std::uint16_t code);
