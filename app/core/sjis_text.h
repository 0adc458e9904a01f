#pragma once
// Shift-JIS (CP932) text helpers that never split a double-byte character:
// cutting to a buffer, shortening in the middle, and the two-byte code pairs
// of the text cells.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quvel::app {

// True for a CP932 lead byte (0x81-0x9F, 0xE0-0xFC).
bool IsSjisLeadByte(std::uint8_t byte);

// True when `a` and `b` are equal but for the case of ASCII letters. The
// second byte of a double-byte character is compared exactly, so CP932 text
// is compared as characters; UTF-8 text compares the same way.
bool textEqualsNoCase(std::string_view a, std::string_view b);

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a
// character boundary (a lead byte at the very end is a character of its own).
std::string_view cutCp932(std::string_view text, std::size_t maxBytes);

// `source` fitted into a buffer of `size` bytes with its terminating zero:
// whole when shorter than `size`; otherwise its head (size / 2 bytes, one
// more when that would split a character), "..." and as much of its tail as
// fits, never starting on a trail byte. At most size - 1 bytes (a buffer
// too small for size / 2 bytes of head gets a shorter one); empty for a
// size below 4.
std::string AbbreviateMiddle(std::string_view source, std::size_t size);

// Each character of `text` (up to its first zero byte) as a two-byte pair:
// a double-byte character its two bytes, a single byte 0 and the byte.
// Carriage returns are dropped; a lead byte at the end is dropped. `pairs`
// receives the pairs followed by a zero pair. Returns the pair count.
std::uint16_t TextToCodePairs(std::string_view text, std::string& pairs);

// The text of `count` pairs of `pairs`: each pair's first byte unless it is
// 0, then its second byte; a zero pair ends the text. Pairs past the end
// of `pairs` are not read.
std::string CodePairsToText(std::string_view pairs, std::uint16_t count);

}  // namespace quvel::app
