#pragma once
// The parts of one character's reading: the box tightened to its ink, and
// the recogniser's codes written as 8-byte candidate entries.

#include <cstdint>
#include <span>

#include "app/recognition/recognize.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::app {

// Shrinks `box` (x1, y1, x2, y2, inclusive) of the 1-bit `image` (rows
// padded to 32 bits) to the smallest rectangle holding its set pixels;
// false, box unchanged, when it holds none.
bool tightenToInk(const CPICT_INFO& image, std::int32_t (&box)[4]);

// Writes `codes` (best first) into `out` and returns the entries written:
// in a multi-language mode each code as it is; otherwise a code from 0x8000
// as it is, followed by its single-byte form when it has one outside the
// kana rows, and a pseudo code (below 0x8000) as the string
// `pseudoString` gives for it: whole when it fits an entry with its zero,
// else its first four bytes and ".".
int writeCandidateEntries(std::span<const std::uint16_t> codes, bool multiLanguage,
                          std::int16_t (*pseudoString)(std::uint16_t, char*), std::span<CandidateEntry> out);

}  // namespace quvel::app
