#pragma once
// How plausible a page's Japanese text reads: print broken into dots reads
// as body text where its strokes were joined again, and as signs, box
// pieces, rare kanji and stray ASCII marks where they were not.
//   - oddCharacterShare: the share of a text's characters that body text
//     rarely holds.
//   - isOddCharacter: whether one CP932 character code is one of them.
//   - cp932Codes: the CP932 codes of a UTF-8 text.

#include <cstdint>
#include <string_view>
#include <vector>

namespace quvel::readpage {

// True for a CP932 character code (platform/base/cp932.h: single bytes
// below 0x100, otherwise lead << 8 | trail) that Japanese body text rarely
// holds: anything but kana, the long vowel mark, the stops, the middle dot,
// corner brackets, parentheses and square brackets, ASCII and full-width
// letters and digits, and the kanji of JIS level 1. White space is not
// odd (oddCharacterShare leaves it out).
bool isOddCharacter(std::uint16_t code);

// The share (0 to 1) of the characters of UTF-8 `text` that are odd
// (isOddCharacter), white space left out; a character without a CP932
// code counts as odd. 0 for a text of white space alone.
double oddCharacterShare(std::string_view text);

// The CP932 codes (lead byte high) of UTF-8 `text`, one per character; a
// character without a code is '?'.
std::vector<std::uint16_t> cp932Codes(std::string_view text);

}  // namespace quvel::readpage
