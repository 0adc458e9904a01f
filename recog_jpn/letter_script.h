#pragma once
// The script of a CP932 letter outside Latin and Japanese: the Greek and
// Cyrillic rows, whose letters share their shapes with Latin letters and
// kana strokes.

#include <cstdint>

namespace quvel::kestrun {

enum class LetterScript : std::uint8_t { Other, Greek, Cyrillic };

// The script of a CP932 Greek or Cyrillic letter; Other for every other code
// (also the unassigned codes between and inside the rows).
constexpr LetterScript letterScript(std::uint16_t code) {
  const auto within = [code](std::uint16_t first, std::uint16_t last) { return code >= first && code <= last; };
  if (within(0x839F, 0x83B6) || within(0x83BF, 0x83D6)) return LetterScript::Greek;  // Α..Ω, α..ω
  // А..Я, а..я; 0x847F is not a code of the lower row.
  if (within(0x8440, 0x8460) || (within(0x8470, 0x8491) && code != 0x847F)) return LetterScript::Cyrillic;
  return LetterScript::Other;
}

}  // namespace quvel::kestrun
