#pragma once
// The fold of ruby lines (small kana recognised as lines of their own, line
// role kLineRoleSmall) into the line they annotate, with the caller's
// markup codes around them.

#include <cstdint>
#include <vector>

#include "records/records.h"

// Longest markup text, in codes.
inline constexpr int kRubyMarkupCodes = 2047;

// A zero-terminated Shift-JIS text as codes: a byte with its top bit set
// takes the next byte as its low byte, any other byte is a code of its own.
// Reads at most kRubyMarkupCodes codes and never past a terminating zero
// (a lead byte right before it is dropped). Null gives no codes.
std::vector<std::uint16_t> markupCodes(const char* text);

// Folds ruby lines into the line after them when the field's ruby-insertion
// switch is set, the field is not English and it has two lines or more: the
// ruby goes right after the kanji it stands over, between the field's
// ruby-open and ruby-close codes, with the ruby-prefix codes before the
// kanji; a ruby line whose ruby has all moved is removed. Of two ruby lines
// in a row only the second is folded; the first becomes an ordinary line.
// Returns 1, or kNoMemory when a code box cannot be allocated (what has moved so
// far stays moved).
int moveRubyIntoLines(Fld* field);

// Links a code box after `after`: rectangle 0, kind 30, `code` as its only
// candidate at distance 0. Returns 1, or kNoMemory when out of memory.
int insertCodeBox(Recg* after, std::uint16_t code);
