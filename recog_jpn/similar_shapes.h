#pragma once
// Similar-shape additions: after a box is recognised, the look-alikes of its
// best candidate (small and large kana, voiced and unvoiced kana, katakana
// and kanji of one shape, punctuation and digits of one form) join its
// candidates when they are missing, so that the line's context passes can
// still choose them.

#include <cstdint>

#include "recog_jpn/look_alike_table.h"

struct Recg;

namespace quvel::kestrun {

// The group whose key is `code`, or none (the table must be sorted; of
// groups with the same key, the first).
const LookAlikeGroup* findLookAlikeGroup(std::uint16_t code);

// Appends the missing look-alikes of the box's first code, with the second
// candidate's distance when that is one of them, else 1.1 x (first distance
// + 1), and moves them before the first candidate that is farther. While
// `restricted`, look-alikes that `kindMap` (65536 bytes, non-zero = allowed)
// refuses are left out. A box that reaches ten candidates takes no more and
// is not reordered.
void addLookAlikes(Recg& box, bool restricted, const std::uint8_t* kindMap);

}  // namespace quvel::kestrun
