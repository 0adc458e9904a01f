#pragma once
// The two half-width conversions of the result stream, on Shift-JIS codes
// (lead byte high; a single-byte code below 0x100).
//
// Western: full-width digits and Latin letters to ASCII, “ 〈 〉 to " < >,
// and any other character that has a single-byte form in code page 932
// (full-width ASCII signs, the ideographic space, katakana and Japanese
// punctuation without voicing marks) to that form; everything else stays.
// Listed: digits and Latin letters always; any other character only when
// the caller's list holds it, and then as the Western conversion does.

#include <cstdint>
#include <span>

namespace quvel {

std::uint16_t westernHalfWidth(std::uint16_t code);

// `list` holds double-byte characters as they lie in memory: each 16-bit
// unit has the lead byte in its low byte and the trail byte in its high byte.
std::uint16_t listedHalfWidth(std::uint16_t code, std::span<const std::uint16_t> list);

// The double-byte character the Western conversion turns into the single
// byte `single` (“ for the double quote); `single` itself when none does.
std::uint16_t fullWidthForm(std::uint16_t single);

}  // namespace quvel
