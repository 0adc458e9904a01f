#pragma once
// The stored layouts of user character patterns, little-endian:
//
// - the pattern block (the "quv100 Image" stream): a 16-bit count, then
//   536-byte records: 16-bit id, char[20] CP932 code string (zero-filled),
//   16-bit enabled flag, the 64 x 64 image;
// - the older releases' block: a 16-bit count, then 518-byte records:
//   16-bit spare, the code as its two string bytes, 16-bit enabled flag,
//   the image;
// - the oldest flat file: a 20-byte header "usrPattenV30" (zero-filled), a
//   16-bit count, then 726-byte records: enabled flag at 0, the 16-bit code
//   at 110, the image at 212.
//
// Images are 64 x 64 pixels, 1 bit per pixel, 8 bytes per row, top row
// first, a set bit is ink (the leftmost pixel in the high bit).
//
// Every reader checks count x record size against the bytes it was given.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quvel::app {

inline constexpr int kPatternSide = 64;
inline constexpr std::size_t kPatternRowBytes = 8;
inline constexpr std::size_t kPatternImageBytes = 512;
inline constexpr std::size_t kPatternCodeBytes = 20;
inline constexpr std::size_t kPatternRecordSize = 536;
inline constexpr std::size_t kOldPatternRecordSize = 518;
inline constexpr std::size_t kFlatPatternRecordSize = 726;
inline constexpr std::size_t kFlatHeaderSize = 20;
inline constexpr std::size_t kPatternCountSize = 2;
inline constexpr char kFlatPatternTag[] = "usrPattenV30";
// The count is a 16-bit field.
inline constexpr std::size_t kMaxPatterns = 0xFFFF;

using PatternImage = std::array<std::uint8_t, kPatternImageBytes>;

struct PatternRecord {
  std::uint16_t id = 0;
  std::array<char, kPatternCodeBytes> code{};  // CP932, zero-filled
  std::uint16_t enabled = 0;
  PatternImage image{};

  // The code string up to its first zero byte.
  std::string codeString() const;
  // Sets the code: at most 20 bytes kept (ten double-byte characters fill
  // the field without a terminating zero), cut at a character boundary;
  // the rest zero.
  void setCode(const std::string& text);
};

struct OldPatternRecord {
  std::uint16_t spare = 0;
  std::array<std::uint8_t, 2> code{};  // the two string bytes as stored
  std::uint16_t enabled = 0;
  PatternImage image{};
};

struct FlatPatternRecord {
  std::uint16_t enabled = 0;
  std::uint16_t code = 0;  // high byte = the lead byte
  PatternImage image{};
};

void writePatternRecord(const PatternRecord& record, std::span<std::uint8_t, kPatternRecordSize> out);
PatternRecord readPatternRecord(std::span<const std::uint8_t, kPatternRecordSize> in);

// The pattern block: nullopt when shorter than 2 + count x 536 bytes.
std::optional<std::vector<PatternRecord>> parsePatternBlock(std::span<const std::uint8_t> bytes);
// The stored count alone: nullopt when the block has no count.
std::optional<std::uint16_t> patternBlockCount(std::span<const std::uint8_t> bytes);
// 2 + count x 536 bytes; at most kMaxPatterns records (the caller keeps to it).
std::vector<std::uint8_t> serialisePatternBlock(const std::vector<PatternRecord>& records);

std::optional<std::vector<OldPatternRecord>> parseOldPatternBlock(std::span<const std::uint8_t> bytes);
// The flat file: nullopt when the tag differs or the records do not fit.
std::optional<std::vector<FlatPatternRecord>> parseFlatPatternFile(std::span<const std::uint8_t> bytes);
// A flat file of `records` (for tests and seeds).
std::vector<std::uint8_t> serialiseFlatPatternFile(const std::vector<FlatPatternRecord>& records);
std::vector<std::uint8_t> serialiseOldPatternBlock(const std::vector<OldPatternRecord>& records);

// How many bytes of the CP932 string `text` fit in `limit` bytes: whole
// characters only, ending at the first zero byte (a lead byte before a zero
// byte is no character).
std::size_t cp932FitLength(const std::string& text, std::size_t limit);

// The code string of an older record: its bytes in order, a zero byte ending
// it (so 0 gives the empty string and a single-byte code one byte).
std::string codeStringOfBytes(std::uint8_t first, std::uint8_t second);

// Inclusive box of ink.
struct InkBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

bool patternPixel(const PatternImage& image, int x, int y);
// The ink box of the image between columns `left` and `right`: the first
// and last rows with ink there, then the first and last columns with ink
// between those rows. nullopt for an image without ink.
std::optional<InkBox> inkBox(const PatternImage& image, int left = 0, int right = kPatternSide - 1);

}  // namespace quvel::app
