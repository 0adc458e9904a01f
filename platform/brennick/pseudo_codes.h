#pragma once
// Pseudo codes (pseudo_codes.cpp): codes 0x0001..0x7FFF that stand for
// strings of up to 10 character codes (patterns learned as one box), kept in
// the table that initCommonData loaded.
// - getPseudoCode: the pseudo code of a string, new ones saved to the table;
// - getCodeStringFromPseudoCode: the string of a pseudo code;
// - inverseTransPseudoCodeLine: turns the boxes of a line that read as
//   pseudo codes back into one box per code.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

// The engine's character box, text line and field (records/records.h).
struct Recg;
struct TextLine;
struct Fld;

// The pseudo code of the string in `codes`: up to 10 codes, ended early by a
// 0. A string the table holds keeps its code; a new one gets the lowest free
// code, and the table file is rewritten (replaced whole) before the code is
// given out. `maxLength` is the longest string that may have a pseudo code
// (the recogniser passes 5; values outside 1..10 count as 10). Returns
// 0xFFFF when there is none: common data not ready, no code, a longer
// string, a code below 0x8140, a full table, or a table file that
// cannot be written.
QUVEL_C_EXPORT std::uint16_t getPseudoCode(const std::uint16_t* codes, std::int16_t maxLength);
// Writes the string of a pseudo code into `buffer` (at least 100 bytes) as
// zero-terminated Shift-JIS bytes, lead bytes first. Returns the number of
// bytes before the terminator; 0 for a code the table does not hold (the
// buffer then holds an empty string) or a null buffer.
QUVEL_C_EXPORT std::int16_t getCodeStringFromPseudoCode(std::uint16_t code, char* buffer);
// Turns every box of a chosen list whose first candidate is a pseudo code
// back into one box per code of its string, from `firstBox` (null: the
// first box) to the end of the list `listHead`. The box is cut into equal
// parts along the writing direction (vertical when the field's direction
// says so; without a field, rcg__.direction), each part fitted to its ink
// in `image` when one is given; the first part stays the original box, the
// others are new boxes linked after it. Each part has one candidate, its
// code, with the distance and confidence of the box's first candidate.
// Boxes whose pseudo code the table does not hold stay as they are.
// `line` is not read. Returns 1; 0 for a null list; -110 out of memory (the
// box being turned stays whole, boxes before it are done).
QUVEL_C_EXPORT std::int16_t inverseTransPseudoCodeLine(const CPICT_INFO* image, const Fld* field, TextLine* line,
                                                      Recg* listHead, Recg* firstBox);
