#pragma once
// Shift-JIS (code page 932) text at the edges of the system.
//
// Text inside the system is CP932 bytes; character codes are 16-bit values
// with the lead byte in the high byte (single-byte characters below 0x100).
// Conversions report failure with an empty optional unless asked to replace
// what cannot be converted.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quvel {

enum class Unconvertible {
  Fail,     // the whole conversion fails
  Replace,  // each bad character becomes '?' (CP932) or U+FFFD (Unicode)
};

std::optional<std::string> cp932ToUtf8(std::string_view sjis, Unconvertible mode = Unconvertible::Fail);
std::optional<std::string> utf8ToCp932(std::string_view utf8, Unconvertible mode = Unconvertible::Fail);
std::optional<std::u16string> cp932ToUtf16(std::string_view sjis, Unconvertible mode = Unconvertible::Fail);
std::optional<std::string> utf16ToCp932(std::u16string_view utf16, Unconvertible mode = Unconvertible::Fail);

// UTF-16LE byte strings, as written into files.
std::optional<std::string> cp932ToUtf16leBytes(std::string_view sjis, Unconvertible mode = Unconvertible::Fail);

// One character code: 0x00..0xFF single byte, otherwise lead << 8 | trail.
// Returns 0 when the code has no Unicode mapping.
char32_t sjisCodeToUnicode(std::uint16_t code);
// Returns 0 when the character has no CP932 code.
std::uint16_t unicodeToSjisCode(char32_t ch);

// True for a CP932 lead byte (0x81-0x9F, 0xE0-0xFC).
constexpr bool isSjisLeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace quvel
