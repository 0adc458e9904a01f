#pragma once
// Codes of the English recogniser's letters in the engine's code space:
// the Unicode code point of a letter becomes a full-width Shift-JIS code
// (ASCII to its full-width form, a small table of Latin-1 and typographic
// signs to their nearest Japanese symbols, anything else beyond 0xFF to the
// full-width space).

#include <cstdint>
#include <string_view>

namespace quvel::ferrisk {

// The engine code of a letter whose code point is `code`.
std::uint16_t englishCodeToSjis(std::uint32_t code);

// The first code point of UTF-8 text; 0 for empty or malformed text.
std::uint32_t firstCodePoint(std::string_view utf8);

}  // namespace quvel::ferrisk
