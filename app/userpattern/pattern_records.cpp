/*
 * Converts user patterns, each a code, an enabled word and a one-bit image, between structs and
 * three byte layouts: the current block, the old block and the tagged flat file. Each layout is a
 * little-endian 16-bit count followed by fixed-size records, with a header before the count in the
 * flat file. The parsers share parseCounted, which checks the length before a record is read and
 * gives nullopt for data that is too short. The serialisers write at the same offsets the parsers
 * read from. The remaining functions cut CP932 codes to fit their field and find the inked part of
 * an image.
 */
#include "app/userpattern/pattern_records.h"

#include <algorithm>
#include <cstring>

#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"

namespace quvel::app {

namespace {

// Reader and writer share these offsets, so changing one makes blocks already stored unreadable.
// The code field runs from 2 up to 22, which leaves it 20 bytes.
constexpr std::size_t kIdAt = 0;
constexpr std::size_t kCodeAt = 2;
constexpr std::size_t kEnabledAt = 22;
constexpr std::size_t kImageAt = 24;

// Here the code is two plain bytes, not a padded string.
constexpr std::size_t kOldSpareAt = 0;
constexpr std::size_t kOldCodeAt = 2;
constexpr std::size_t kOldEnabledAt = 4;
constexpr std::size_t kOldImageAt = 6;

// The bytes between these fields (2 to 109 and 112 to 211) are skipped on reading and written as
// zeros.
constexpr std::size_t kFlatEnabledAt = 0;
constexpr std::size_t kFlatCodeAt = 110;
constexpr std::size_t kFlatImageAt = 212;

// The records after a 16-bit count at `countAt`, when count x size fit.
template <class Record, class Read>
std::optional<std::vector<Record>> parseCounted(std::span<const std::uint8_t> bytes, std::size_t countAt,
                                                std::size_t recordSize, Read read) {
  if (bytes.size() < countAt + kPatternCountSize) return std::nullopt;
  const std::size_t count = readLe16(bytes.data() + countAt);
  const std::size_t first = countAt + kPatternCountSize;
  // Counts the whole records that fit: with room for three, a count of 3 passes and 4 fails. Bytes
  // after the last record are ignored, and a count of 0 gives an empty list, not nullopt.
  if ((bytes.size() - first) / recordSize < count) return std::nullopt;
  std::vector<Record> records(count);
  for (std::size_t i = 0; i < count; ++i) records[i] = read(bytes.data() + first + i * recordSize);
  return records;
}

// Reads kPatternImageBytes from `p` unchecked; the caller must have made sure they are there.
PatternImage imageAt(const std::uint8_t* p) {
  PatternImage image;
  std::copy_n(p, kPatternImageBytes, image.begin());
  return image;
}

}  // namespace

std::string PatternRecord::codeString() const {
  // A code that fills the whole field has no terminator; find then gives the end of the array and
  // all bytes are used.
  const auto end = std::find(code.begin(), code.end(), '\0');
  return std::string(code.begin(), end);
}

// The longest prefix, in bytes, that fits `limit` without splitting a two-byte character. Two such
// characters with a limit of 3 give 2, as the second would need 4.
std::size_t cp932FitLength(const std::string& text, std::size_t limit) {
  std::size_t n = 0;
  while (n < text.size() && text[n] != '\0') {
    const std::size_t width = isSjisLeadByte(static_cast<std::uint8_t>(text[n])) ? 2 : 1;
    // Also stops at a lead byte whose second byte is missing or is a null, so no half character is
    // stored.
    if (n + width > limit || n + width > text.size() || (width == 2 && text[n + 1] == '\0')) break;
    n += width;
  }
  return n;
}

void PatternRecord::setCode(const std::string& text) {
  // Clearing first pads a short code with nulls, where codeString stops, and removes the rest of a
  // longer earlier code.
  code.fill('\0');
  std::copy_n(text.begin(), cp932FitLength(text, kPatternCodeBytes), code.begin());
}

void writePatternRecord(const PatternRecord& record, std::span<std::uint8_t, kPatternRecordSize> out) {
  writeLe16(out.data() + kIdAt, record.id);
  std::memcpy(out.data() + kCodeAt, record.code.data(), kPatternCodeBytes);
  writeLe16(out.data() + kEnabledAt, record.enabled);
  std::copy(record.image.begin(), record.image.end(), out.begin() + kImageAt);
}

PatternRecord readPatternRecord(std::span<const std::uint8_t, kPatternRecordSize> in) {
  PatternRecord r;
  r.id = readLe16(in.data() + kIdAt);
  std::memcpy(r.code.data(), in.data() + kCodeAt, kPatternCodeBytes);
  r.enabled = readLe16(in.data() + kEnabledAt);
  r.image = imageAt(in.data() + kImageAt);
  return r;
}

std::optional<std::vector<PatternRecord>> parsePatternBlock(std::span<const std::uint8_t> bytes) {
  return parseCounted<PatternRecord>(bytes, 0, kPatternRecordSize, [](const std::uint8_t* p) {
    return readPatternRecord(std::span<const std::uint8_t, kPatternRecordSize>(p, kPatternRecordSize));
  });
}

// Reads the count alone, so it can succeed on a block whose records are cut off and which
// parsePatternBlock rejects.
std::optional<std::uint16_t> patternBlockCount(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kPatternCountSize) return std::nullopt;
  return readLe16(bytes.data());
}

std::vector<std::uint8_t> serialisePatternBlock(const std::vector<PatternRecord>& records) {
  // Records past kMaxPatterns are dropped without notice, and the stored count is the reduced one.
  const std::size_t count = std::min(records.size(), kMaxPatterns);
  std::vector<std::uint8_t> bytes(kPatternCountSize + count * kPatternRecordSize);
  writeLe16(bytes.data(), static_cast<std::uint16_t>(count));
  for (std::size_t i = 0; i < count; ++i)
    writePatternRecord(records[i], std::span<std::uint8_t, kPatternRecordSize>(
                                       bytes.data() + kPatternCountSize + i * kPatternRecordSize, kPatternRecordSize));
  return bytes;
}

std::optional<std::vector<OldPatternRecord>> parseOldPatternBlock(std::span<const std::uint8_t> bytes) {
  return parseCounted<OldPatternRecord>(bytes, 0, kOldPatternRecordSize, [](const std::uint8_t* p) {
    OldPatternRecord r;
    r.spare = readLe16(p + kOldSpareAt);
    // The two bytes keep their order in the data; the flat layout instead reads its code as a
    // little-endian number.
    r.code = {p[kOldCodeAt], p[kOldCodeAt + 1]};
    r.enabled = readLe16(p + kOldEnabledAt);
    r.image = imageAt(p + kOldImageAt);
    return r;
  });
}

std::vector<std::uint8_t> serialiseOldPatternBlock(const std::vector<OldPatternRecord>& records) {
  std::vector<std::uint8_t> bytes(kPatternCountSize + records.size() * kOldPatternRecordSize);
  writeLe16(bytes.data(), static_cast<std::uint16_t>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::uint8_t* p = bytes.data() + kPatternCountSize + i * kOldPatternRecordSize;
    writeLe16(p + kOldSpareAt, records[i].spare);
    p[kOldCodeAt] = records[i].code[0];
    p[kOldCodeAt + 1] = records[i].code[1];
    writeLe16(p + kOldEnabledAt, records[i].enabled);
    std::copy(records[i].image.begin(), records[i].image.end(), p + kOldImageAt);
  }
  return bytes;
}

std::optional<std::vector<FlatPatternRecord>> parseFlatPatternFile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFlatHeaderSize) return std::nullopt;
  char tag[kFlatHeaderSize] = {};
  // strncpy fills the rest of the buffer with zeros, so the comparison covers the whole header:
  // the padding after the tag must be zero too.
  std::strncpy(tag, kFlatPatternTag, sizeof tag - 1);
  if (std::memcmp(bytes.data(), tag, kFlatHeaderSize) != 0) return std::nullopt;
  return parseCounted<FlatPatternRecord>(bytes, kFlatHeaderSize, kFlatPatternRecordSize, [](const std::uint8_t* p) {
    FlatPatternRecord r;
    r.enabled = readLe16(p + kFlatEnabledAt);
    r.code = readLe16(p + kFlatCodeAt);
    r.image = imageAt(p + kFlatImageAt);
    return r;
  });
}

std::vector<std::uint8_t> serialiseFlatPatternFile(const std::vector<FlatPatternRecord>& records) {
  // The vector starts zeroed, which supplies the header padding that parseFlatPatternFile
  // compares.
  std::vector<std::uint8_t> bytes(kFlatHeaderSize + kPatternCountSize + records.size() * kFlatPatternRecordSize);
  std::memcpy(bytes.data(), kFlatPatternTag, sizeof kFlatPatternTag - 1);
  writeLe16(bytes.data() + kFlatHeaderSize, static_cast<std::uint16_t>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::uint8_t* p = bytes.data() + kFlatHeaderSize + kPatternCountSize + i * kFlatPatternRecordSize;
    writeLe16(p + kFlatEnabledAt, records[i].enabled);
    writeLe16(p + kFlatCodeAt, records[i].code);
    std::copy(records[i].image.begin(), records[i].image.end(), p + kFlatImageAt);
  }
  return bytes;
}

std::string codeStringOfBytes(std::uint8_t first, std::uint8_t second) {
  std::string s;
  // A zero first byte gives an empty string whatever the second is; a zero second byte gives a
  // single-byte code.
  if (first == 0) return s;
  s.push_back(static_cast<char>(first));
  if (second != 0) s.push_back(static_cast<char>(second));
  return s;
}

// Rows are stored one after another, with the leftmost pixel in the highest bit: x = 10 in row 0
// is byte 1, mask 0x80 >> 2 = 0x20. The coordinates are not checked.
bool patternPixel(const PatternImage& image, int x, int y) {
  return (image[static_cast<std::size_t>(y) * kPatternRowBytes + static_cast<std::size_t>(x) / 8] &
          (0x80u >> (x % 8))) != 0;
}

// The smallest box around the ink between columns `left` and `right`, both included and clamped to
// the image. Ink at (5, 3) and (9, 7) gives left 5, top 3, right 9, bottom 7; starting at column 6
// leaves just the pixel at (9, 7).
std::optional<InkBox> inkBox(const PatternImage& image, int left, int right) {
  left = std::max(left, 0);
  right = std::min(right, kPatternSide - 1);
  auto rowHasInk = [&](int y) {
    for (int x = left; x <= right; ++x)
      if (patternPixel(image, x, y)) return true;
    return false;
  };
  InkBox box;
  box.top = 0;
  while (box.top < kPatternSide && !rowHasInk(box.top)) ++box.top;
  // Blank images and an empty column range end here. Past this point an inked pixel is known to
  // exist, which is what stops the three loops below that have no bound of their own.
  if (box.top == kPatternSide) return std::nullopt;
  box.bottom = kPatternSide - 1;
  while (!rowHasInk(box.bottom)) --box.bottom;
  // Looking at rows top to bottom is enough, since the rows outside have no ink in the range.
  auto columnHasInk = [&](int x) {
    for (int y = box.top; y <= box.bottom; ++y)
      if (patternPixel(image, x, y)) return true;
    return false;
  };
  box.left = left;
  while (!columnHasInk(box.left)) ++box.left;
  box.right = right;
  while (!columnHasInk(box.right)) --box.right;
  return box;
}

}  // namespace quvel::app
