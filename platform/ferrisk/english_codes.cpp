// Letter codes of the English recogniser to Shift-JIS.

#include "platform/ferrisk/english_codes.h"

#include <array>
#include <utility>

#include "platform/base/cp932.h"

namespace quvel::ferrisk {
namespace {

constexpr std::uint16_t kFullSpace = 0x8140;

// Signs beyond ASCII and their Japanese stand-ins.
constexpr std::array<std::pair<std::uint32_t, std::uint16_t>, 23> kSigns{{
    {0xA2, 0x8191}, {0xA3, 0x8192}, {0xA5, 0x818F}, {0xA9, 0x819B}, {0xAE, 0x819C}, {0xAB, 0x81E1},
    {0xB0, 0x818B}, {0xB1, 0x817D}, {0xB6, 0x81F7}, {0xBB, 0x81E2}, {0x2013, 0x815D}, {0x2014, 0x815D},
    {0x2018, 0x8165}, {0x2019, 0x8166}, {0x201C, 0x8167}, {0x201D, 0x8168}, {0x2020, 0x81F5},
    {0x2021, 0x81F6}, {0x2022, 0x8145}, {0x2026, 0x8163}, {0x2030, 0x81F1}, {0x2039, 0x8171},
    {0x203A, 0x8172},
}};

// The full-width form of a code page 932 single-byte character: ASCII
// 0x20-0x7E; others are kept.
std::uint16_t fullWidthOfSingleByte(std::uint32_t code) {
  // The full-width forms in Unicode start at '!' (0xFF01), so the space has to be mapped apart
  // from them.
  if (code == 0x20) return kFullSpace;
  if (code >= 0x21 && code <= 0x7E) {
    // 'A' (0x41) becomes 0xFF21 and from there 0x8260; a result of 0 falls through to the
    // unchanged single-byte code.
    const std::uint16_t sjis = unicodeToSjisCode(static_cast<char32_t>(0xFF01 + (code - 0x21)));
    if (sjis != 0) return sjis;
  }
  return static_cast<std::uint16_t>(code);
}

}  // namespace

std::uint16_t englishCodeToSjis(std::uint32_t code) {
  if (code < 0x81) return fullWidthOfSingleByte(code);
  // The signs are looked up before the 0xFF test because many lie beyond it: 0x2014 gives 0x815D,
  // while the unlisted 0x20AC ends as the full-width space and 0xE9 is returned unchanged.
  for (const auto& [from, to] : kSigns)
    if (from == code) return to;
  if (code > 0xFF) return kFullSpace;
  return static_cast<std::uint16_t>(code);
}

std::uint32_t firstCodePoint(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<std::uint8_t>(s[0]);
  int extra = 0;
  std::uint32_t cp = 0;
  if (b0 < 0x80) return b0;
  // The lead byte tells how many bytes follow and gives the top bits: C3 A9 starts with cp 3 and
  // ends as 3 << 6 | 0x29 = 0xE9.
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  // Text cut off inside its first character counts as malformed; the test also keeps the loop
  // within s.
  if (s.size() < static_cast<std::size_t>(extra) + 1) return 0;
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<std::uint8_t>(s[static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (b & 0x3F);
  }
  return cp;
}

}  // namespace quvel::ferrisk
