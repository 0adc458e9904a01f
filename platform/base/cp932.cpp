/*
 * Converts text between CP932 and UTF-8 or UTF-16 through iconv, for whole strings and for single
 * character codes. The string functions all run through convert, which picks the thread's
 * descriptor for the direction, resets it, and loops until the input is used up, growing the
 * output or replacing bad characters on the way. UTF-16 strings pass through it as little-endian
 * bytes, with a small packing step on either side. The single-code functions build a one-character
 * string, use the string functions in their failing mode, and turn failure or an unexpected length
 * into 0.
 */
#include "platform/base/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

#include "platform/base/iconv_handle.h"

namespace quvel {

namespace {

enum class Direction { Cp932ToUtf8, Utf8ToCp932, Cp932ToUtf16le, Utf16leToCp932 };

IconvHandle& converter(Direction d) {
  // One descriptor per thread and direction: iconv state is not shareable.
  thread_local IconvHandle toUtf8("UTF-8", "CP932");
  thread_local IconvHandle fromUtf8("CP932", "UTF-8");
  thread_local IconvHandle toUtf16("UTF-16LE", "CP932");
  thread_local IconvHandle fromUtf16("CP932", "UTF-16LE");
  switch (d) {
    case Direction::Cp932ToUtf8: return toUtf8;
    case Direction::Utf8ToCp932: return fromUtf8;
    case Direction::Cp932ToUtf16le: return toUtf16;
    case Direction::Utf16leToCp932: return fromUtf16;
  }
  return toUtf8;
}

// Length of the input unit to skip when a character cannot be converted.
std::size_t badUnitLength(Direction d, const char* in, std::size_t left) {
  const auto b = static_cast<unsigned char>(in[0]);
  switch (d) {
    case Direction::Cp932ToUtf8:
    case Direction::Cp932ToUtf16le:
      // A lead byte takes its trail byte along, so that the trail is not read as a character of
      // its own. A lead byte that ends the input counts as 1.
      return (isSjisLeadByte(b) && left >= 2) ? 2 : 1;
    case Direction::Utf8ToCp932: {
      // The first byte tells the length of a UTF-8 sequence: 0xE3 means 3 bytes. The next line
      // corrects stray continuation bytes, 0x80 to 0xBF, from 2 to 1.
      std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (b >= 0x80 && b < 0xC0) n = 1;
      // A sequence cut off by the end of the input is skipped as far as it goes; a longer skip
      // would make inLeft wrap around in convert.
      return n <= left ? n : left;
    }
    case Direction::Utf16leToCp932: {
      if (left >= 4) {
        // The second byte is the high half of a little-endian unit, and 0xD8 to 0xDB marks the
        // first half of a surrogate pair. U+1F600, stored as 3D D8 00 DE, is skipped as 4 bytes
        // and so yields one '?' and not two.
        const unsigned hi = static_cast<unsigned char>(in[1]);
        if (hi >= 0xD8 && hi <= 0xDB) return 4;
      }
      return left >= 2 ? 2 : left;
    }
  }
  return 1;
}

std::string_view replacementFor(Direction d) {
  switch (d) {
    case Direction::Cp932ToUtf8: return "\xEF\xBF\xBD";
    case Direction::Cp932ToUtf16le: return std::string_view("\xFD\xFF", 2);
    default: return "?";
  }
}

std::optional<std::string> convert(Direction d, std::string_view input, Unconvertible mode) {
  IconvHandle& h = converter(d);
  if (!h.valid()) return std::nullopt;
  // Puts the reused descriptor back into its initial state, as an earlier conversion may have
  // stopped midway.
  iconv(h.get(), nullptr, nullptr, nullptr, nullptr);
  std::string out;
  // A first guess at the room needed; the loop enlarges it when it runs out. The 16 extra bytes
  // keep the buffer from being empty, so that doubling it makes progress.
  out.resize(input.size() * 4 + 16);
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char* dst = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    // iconv advances the pointers and counts past what it converted even when it then fails, so
    // each round resumes at the character that stopped the last one.
    if (iconv(h.get(), &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      // Resizing may move the buffer, so the write position is kept as an offset and dst is
      // rebuilt from it.
      const std::size_t used = static_cast<std::size_t>(dst - out.data());
      out.resize(out.size() * 2);
      dst = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL: a character without a mapping or a cut sequence.
    if (mode == Unconvertible::Fail) return std::nullopt;
    // The skip is at least 1 while input remains, which guarantees that the loop ends.
    const std::size_t skip = badUnitLength(d, in, inLeft);
    in += skip;
    inLeft -= skip;
    const auto rep = replacementFor(d);
    // The replacement is written without iconv, so its room has to be checked here; E2BIG does not
    // cover it.
    if (outLeft < rep.size()) {
      const std::size_t used = static_cast<std::size_t>(dst - out.data());
      out.resize(out.size() * 2 + rep.size());
      dst = out.data() + used;
      outLeft = out.size() - used;
    }
    for (char c : rep) *dst++ = c;
    outLeft -= rep.size();
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  return out;
}

// Joins byte pairs, low byte first, whatever the machine's own byte order. A missing input is
// passed on, so the result of convert can be handed in directly.
std::optional<std::u16string> bytesToUtf16(std::optional<std::string> bytes) {
  if (!bytes) return std::nullopt;
  std::u16string s(bytes->size() / 2, u'\0');
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<char16_t>(static_cast<unsigned char>((*bytes)[2 * i]) |
                                 (static_cast<unsigned char>((*bytes)[2 * i + 1]) << 8));
  return s;
}

std::string utf16ToBytes(std::u16string_view s) {
  std::string bytes(s.size() * 2, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) {
    bytes[2 * i] = static_cast<char>(s[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(s[i] >> 8);
  }
  return bytes;
}

// Splits a code into the bytes of its text: 0x41 gives one byte, 0x82A0 gives 82 A0.
std::string sjisCodeBytes(std::uint16_t code) {
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

}  // namespace

std::optional<std::string> cp932ToUtf8(std::string_view sjis, Unconvertible mode) {
  return convert(Direction::Cp932ToUtf8, sjis, mode);
}

std::optional<std::string> utf8ToCp932(std::string_view utf8, Unconvertible mode) {
  return convert(Direction::Utf8ToCp932, utf8, mode);
}

std::optional<std::u16string> cp932ToUtf16(std::string_view sjis, Unconvertible mode) {
  return bytesToUtf16(convert(Direction::Cp932ToUtf16le, sjis, mode));
}

std::optional<std::string> utf16ToCp932(std::u16string_view utf16, Unconvertible mode) {
  return convert(Direction::Utf16leToCp932, utf16ToBytes(utf16), mode);
}

std::optional<std::string> cp932ToUtf16leBytes(std::string_view sjis, Unconvertible mode) {
  return convert(Direction::Cp932ToUtf16le, sjis, mode);
}

char32_t sjisCodeToUnicode(std::uint16_t code) {
  // A high byte that is no lead byte would make two characters of the code: 0x4142 is the text
  // "AB", not one character.
  if (code >= 0x100 && !isSjisLeadByte(static_cast<std::uint8_t>(code >> 8))) return 0;
  // The default mode fails on an unmapped code; replacing would return U+FFFD where callers expect
  // 0.
  auto u16 = cp932ToUtf16(sjisCodeBytes(code));
  if (!u16 || u16->empty()) return 0;
  const char16_t first = (*u16)[0];
  if (first >= 0xD800 && first <= 0xDBFF && u16->size() > 1)
    return 0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t((*u16)[1]) - 0xDC00);
  return u16->size() == 1 ? first : 0;
}

std::uint16_t unicodeToSjisCode(char32_t ch) {
  std::u16string s;
  if (ch >= 0x10000) {
    if (ch > 0x10FFFF) return 0;
    // Splits a character above 0xFFFF into a surrogate pair: for U+20B9F the rest is 0x10B9F, its
    // upper part 0x42 gives 0xD842 and its lower ten bits 0x39F give 0xDF9F.
    s.push_back(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
    s.push_back(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
  } else {
    // Half of a surrogate pair is not a character, so it is refused before a malformed string is
    // built.
    if (ch >= 0xD800 && ch <= 0xDFFF) return 0;
    s.push_back(static_cast<char16_t>(ch));
  }
  auto bytes = utf16ToCp932(s);
  if (!bytes || bytes->empty() || bytes->size() > 2) return 0;
  if (bytes->size() == 1) return static_cast<std::uint8_t>((*bytes)[0]);
  // The lead byte goes high: U+3042 converts to 82 A0 and returns 0x82A0.
  return static_cast<std::uint16_t>((static_cast<std::uint8_t>((*bytes)[0]) << 8) | static_cast<std::uint8_t>((*bytes)[1]));
}

}  // namespace quvel
