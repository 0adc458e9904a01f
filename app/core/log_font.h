#pragma once
// A font description as the program's dialogs and settings hand it around:
// the 60-byte record of height, width, angles, weight, the style bytes and
// a face name of at most 31 bytes, with its little-endian layout.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quvel::app {

inline constexpr std::size_t kLogFontBytes = 60;
inline constexpr std::size_t kFaceNameBytes = 32;  // with the terminating zero

// Character sets of the record's charSet byte.
inline constexpr std::uint8_t kAnsiCharset = 0;
inline constexpr std::uint8_t kShiftJisCharset = 128;
inline constexpr std::uint8_t kHangulCharset = 129;
inline constexpr std::uint8_t kGb2312Charset = 134;
inline constexpr std::uint8_t kChineseBig5Charset = 136;

inline constexpr std::int32_t kFontWeightRegular = 400;
inline constexpr std::int32_t kFontWeightBold = 700;

struct LogFont {
  std::int32_t height = 0;  // logical units; negative: the character height
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  std::string faceName;  // CP932, at most 31 bytes

  bool operator==(const LogFont&) const = default;
};

// `name` (CP932) cut to fit the face-name field: at most 31 bytes, never
// half a double-byte character.
std::string faceNameCut(std::string_view name);

// The record's 60 bytes: the five 32-bit fields, the eight bytes, then the
// face name (cut as faceNameCut does) padded with zeros.
std::array<std::uint8_t, kLogFontBytes> logFontBytes(const LogFont& font);
// The record back from its bytes; the face name ends at the first zero or
// after 32 bytes.
LogFont parseLogFont(std::span<const std::uint8_t, kLogFontBytes> bytes);

// Point sizes and record heights on the screen's 96 logical units per inch:
// a height of -16 is 12 points. Tenths of a point, as the font chooser
// reports them.
std::int32_t logFontHeightOfTenths(int tenthsOfPoint);
int tenthsOfLogFontHeight(std::int32_t height);

}  // namespace quvel::app
