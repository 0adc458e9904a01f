// The font description record (log_font.h).

#include "app/core/log_font.h"

#include <cmath>
#include <cstdlib>

#include "app/core/sjis_text.h"
#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// Offsets of the record's fields.
constexpr std::size_t kHeightAt = 0;
// The offsets follow the field sizes: five 32-bit values fill bytes 0 to 19, so each starts four
// bytes after the one before.
constexpr std::size_t kWidthAt = 4;
constexpr std::size_t kEscapementAt = 8;
constexpr std::size_t kOrientationAt = 12;
constexpr std::size_t kWeightAt = 16;
constexpr std::size_t kItalicAt = 20;  // then underline, strike-out, charset, ...
// The eight style bytes from 20 end at 27; the 32 name bytes from 28 end at 59, which fills the
// record's 60 bytes exactly.
constexpr std::size_t kFaceNameAt = 28;

constexpr int kLogicalDpi = 96;

}  // namespace

// One byte less than the field, so that a terminating zero still fits behind the longest name.
std::string faceNameCut(std::string_view name) { return std::string(cutCp932(name, kFaceNameBytes - 1)); }

std::array<std::uint8_t, kLogFontBytes> logFontBytes(const LogFont& font) {
  // Zeroed first, because only the name's own bytes are copied below: the rest of the field is its
  // padding and terminator.
  std::array<std::uint8_t, kLogFontBytes> bytes{};
  std::uint8_t* p = bytes.data();
  // The unsigned cast keeps the bit pattern of negative values: a height of -16 becomes
  // 0xFFFFFFF0, stored as F0 FF FF FF.
  writeLe32(p + kHeightAt, static_cast<std::uint32_t>(font.height));
  writeLe32(p + kWidthAt, static_cast<std::uint32_t>(font.width));
  writeLe32(p + kEscapementAt, static_cast<std::uint32_t>(font.escapement));
  writeLe32(p + kOrientationAt, static_cast<std::uint32_t>(font.orientation));
  writeLe32(p + kWeightAt, static_cast<std::uint32_t>(font.weight));
  // The array order is the byte order in the record; parseLogFont reads the same order back, so
  // both must change together.
  const std::uint8_t styles[8] = {font.italic,       font.underline,     font.strikeOut, font.charSet,
                                  font.outPrecision, font.clipPrecision, font.quality,   font.pitchAndFamily};
  for (std::size_t i = 0; i < 8; ++i) p[kItalicAt + i] = styles[i];
  const std::string name = faceNameCut(font.faceName);
  for (std::size_t i = 0; i < name.size(); ++i) p[kFaceNameAt + i] = static_cast<std::uint8_t>(name[i]);
  return bytes;
}

LogFont parseLogFont(std::span<const std::uint8_t, kLogFontBytes> bytes) {
  const std::uint8_t* p = bytes.data();
  LogFont font;
  font.height = static_cast<std::int32_t>(readLe32(p + kHeightAt));
  font.width = static_cast<std::int32_t>(readLe32(p + kWidthAt));
  font.escapement = static_cast<std::int32_t>(readLe32(p + kEscapementAt));
  font.orientation = static_cast<std::int32_t>(readLe32(p + kOrientationAt));
  font.weight = static_cast<std::int32_t>(readLe32(p + kWeightAt));
  font.italic = p[kItalicAt];
  font.underline = p[kItalicAt + 1];
  font.strikeOut = p[kItalicAt + 2];
  font.charSet = p[kItalicAt + 3];
  font.outPrecision = p[kItalicAt + 4];
  font.clipPrecision = p[kItalicAt + 5];
  font.quality = p[kItalicAt + 6];
  font.pitchAndFamily = p[kItalicAt + 7];
  // The bound is tested before the byte, so a field without a zero gives 32 bytes; writing that
  // record again cuts the name to 31.
  std::size_t length = 0;
  while (length < kFaceNameBytes && p[kFaceNameAt + length] != 0) ++length;
  font.faceName.assign(reinterpret_cast<const char*>(p + kFaceNameAt), length);
  return font;
}

// 720 is 72 points per inch times ten: 120 tenths give 120 * 96 / 720 = 16, returned as -16.
std::int32_t logFontHeightOfTenths(int tenthsOfPoint) {
  return -static_cast<std::int32_t>(std::lround(tenthsOfPoint * double(kLogicalDpi) / 720.0));
}

// The sign is dropped, so -16 and 16 both give 120. Rounding to whole units loses detail: 100
// tenths become -13, which comes back as 98.
int tenthsOfLogFontHeight(std::int32_t height) {
  return static_cast<int>(std::lround(std::abs(height) * 720.0 / kLogicalDpi));
}

}  // namespace quvel::app
