#include "engine/imageprep/bit_blocks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "engine/imageprep/bit_image.h"
#include "platform/alloc/alloc.h"
#include "platform/base/bit_pixels.h"

namespace {

// The clipped rectangle of the counting operations; false when empty.
bool clipCountRect(const CPICT_INFO* image, const quvel::Rect* rect, quvel::Rect& clipped) {
  if (image == nullptr || rect == nullptr || image->pixels == nullptr) return false;
  clipped = *rect;
  return clipRectToBitImage(*image, bitRowPixels(*image), clipped);
}

}  // namespace

void turnBlockLeft(const std::uint8_t* source, std::uint8_t* destination, std::int32_t sourceStride,
                   std::int32_t destinationStride) {
  quvel::storeBitBlock(quvel::turnBitBlockLeft(quvel::loadBitBlock(source, sourceStride)), destination,
                       destinationStride);
}

void turnBlockRight(const std::uint8_t* source, std::int32_t sourceStride, std::uint8_t* destination,
                    std::int32_t destinationStride) {
  quvel::storeBitBlock(quvel::turnBitBlockRight(quvel::loadBitBlock(source, sourceStride)), destination,
                       destinationStride);
}

namespace {

// The pixels of a byte spread one to a byte of a 64-bit word: byte j of the
// word (bits 8j..8j+7) holds pixel j of the byte, pixel 0 its bit 7. Adding
// the words of up to 255 rows counts each of the byte's columns in its own
// byte of the sum.
inline constexpr auto kBytePixelLanes = [] {
  struct Table {
    std::uint64_t lanes[256];
  } table{};
  for (int b = 0; b < 256; ++b) {
    for (int j = 0; j < 8; ++j) table.lanes[b] |= std::uint64_t((b >> (7 - j)) & 1) << (8 * j);
  }
  return table;
}();

// Rows summed into byte lanes before they are spilled: a lane holds at most 255.
constexpr std::int32_t kLaneRows = 255;
// Bytes of a row counted together: the lane sums of one band stay on the stack.
constexpr std::int32_t kLaneBytes = 128;

// Adds the lane sums of bytes first.. of a band to the counts of the columns
// x1..x2 they hold (counts[0] is column x1).
void spillByteLanes(const std::uint64_t* sums, std::int32_t bytes, std::int32_t first, std::int32_t x1,
                    std::int32_t x2, std::int32_t* counts) {
  for (std::int32_t k = 0; k < bytes; ++k) {
    const std::uint64_t sum = sums[k];
    if (sum == 0) continue;
    const std::int32_t x0 = (first + k) * 8;
    const int from = std::max(0, x1 - x0), to = std::min(8, x2 - x0 + 1);
    for (int j = from; j < to; ++j) counts[x0 + j - x1] += std::int32_t((sum >> (8 * j)) & 0xFF);
  }
}

// Words of a row whose byte counts are added in one word before they are
// summed: a byte of the sum holds at most 8 a word, 248 after 31.
constexpr std::int32_t kWordsPerByteSum = 31;

// Black pixels of row bytes first..last, the pixels before column x1 and
// after column x2 masked off. The bytes between are counted eight at a time.
std::int32_t blackInRowBytes(const std::uint8_t* row, std::int32_t x1, std::int32_t x2) {
  const std::int32_t first = x1 >> 3, last = x2 >> 3;
  if (first == last) return quvel::blackPixelsInByte(row[first] & bitMaskFrom(x1) & bitMaskTo(x2));
  std::int32_t n = quvel::blackPixelsInByte(row[first] & bitMaskFrom(x1));
  std::int32_t b = first + 1;
  while (last - b >= 8) {
    std::uint64_t byteCounts = 0;
    for (std::int32_t k = 0; k < kWordsPerByteSum && last - b >= 8; ++k, b += 8) {
      std::uint64_t word;
      std::memcpy(&word, row + b, sizeof word);
      byteCounts += quvel::blackPixelsPerByte(word);
    }
    n += quvel::sumOfBytes(byteCounts);
  }
  for (; b < last; ++b) n += quvel::blackPixelsInByte(row[b]);
  return n + quvel::blackPixelsInByte(row[last] & bitMaskTo(x2));
}

// Adds the lanes of bytes 0..bytes-1 of a row to `sums`; eight white bytes
// are passed over as one word.
void addByteLanes(const std::uint8_t* row, std::int32_t bytes, std::uint64_t* sums) {
  std::int32_t k = 0;
  for (; k + 8 <= bytes; k += 8) {
    std::uint64_t word;
    std::memcpy(&word, row + k, sizeof word);
    if (word == 0) continue;
    for (std::int32_t j = k; j < k + 8; ++j) sums[j] += kBytePixelLanes.lanes[row[j]];
  }
  for (; k < bytes; ++k) sums[k] += kBytePixelLanes.lanes[row[k]];
}

}  // namespace

int countBlackByColumn(std::int32_t* counts, const CPICT_INFO* image, const quvel::Rect* rect) {
  quvel::Rect r;
  if (counts == nullptr || !clipCountRect(image, rect, r)) return kBitCountOk;
  // Whole bytes are summed lane by lane, a band of bytes and rows at a time;
  // the pixels of the edge bytes outside the columns land in lanes the
  // spill leaves out.
  const std::int32_t firstByte = r.x1 >> 3, lastByte = r.x2 >> 3;
  std::uint64_t sums[kLaneBytes];
  for (std::int32_t b0 = firstByte; b0 <= lastByte; b0 += kLaneBytes) {
    const std::int32_t bytes = std::min(kLaneBytes, lastByte - b0 + 1);
    for (std::int32_t y0 = r.y1; y0 <= r.y2; y0 += kLaneRows) {
      const std::int32_t y1 = std::min(r.y2, y0 + kLaneRows - 1);
      std::fill_n(sums, bytes, std::uint64_t{0});
      for (std::int32_t y = y0; y <= y1; ++y) addByteLanes(bitRow(*image, y) + b0, bytes, sums);
      spillByteLanes(sums, bytes, b0, r.x1, r.x2, counts);
    }
  }
  return kBitCountOk;
}

int countBlackByRow(std::int32_t* counts, const CPICT_INFO* image, const quvel::Rect* rect) {
  quvel::Rect r;
  if (counts == nullptr || !clipCountRect(image, rect, r)) return kBitCountOk;
  for (std::int32_t y = r.y1; y <= r.y2; ++y) counts[y - r.y1] += blackInRowBytes(bitRow(*image, y), r.x1, r.x2);
  return kBitCountOk;
}

namespace {

// Counts the clipped rectangle with `count` into a zeroed array of `n`
// entries and calls found(first, last) with the first and last nonzero
// entries, or found(-1, -1) when every entry is 0.
template <class Count, class Found>
int outerRange(const CPICT_INFO* image, const quvel::Rect& clipped, std::int32_t n, Count count, Found found) {
  auto* counts = static_cast<std::int32_t*>(CALLOC(std::size_t(n), sizeof(std::int32_t)));
  if (counts == nullptr) return kBitCountNoMemory;
  count(counts, image, &clipped);
  std::int32_t first = -1;
  std::int32_t last = -1;
  for (std::int32_t i = 0; i < n; ++i) {
    if (counts[i] == 0) continue;
    if (first < 0) first = i;
    last = i;
  }
  FREE(counts, std::size_t(n) * sizeof(std::int32_t));
  return found(first, last);
}

}  // namespace

int hgetOuterRect(quvel::Rect* rect, const CPICT_INFO* image) {
  quvel::Rect r;
  if (!clipCountRect(image, rect, r)) return kBitCountOk;
  return outerRange(image, r, r.x2 - r.x1 + 1, countBlackByColumn, [&](std::int32_t first, std::int32_t last) {
    if (first >= 0) {
      rect->x1 = r.x1 + first;
      rect->x2 = r.x1 + last;
    }
    return kBitCountOk;
  });
}

int vgetOuterRect(quvel::Rect* rect, const CPICT_INFO* image) {
  quvel::Rect r;
  if (rect == nullptr) return kBitCountNoBlack;
  if (image == nullptr || image->pixels == nullptr) return kBitCountNoBlack;
  if (!clipCountRect(image, rect, r)) return kBitCountOk;
  return outerRange(image, r, r.y2 - r.y1 + 1, countBlackByRow, [&](std::int32_t first, std::int32_t last) {
    if (first < 0) return kBitCountNoBlack;
    rect->y1 = r.y1 + first;
    rect->y2 = r.y1 + last;
    return kBitCountOk;
  });
}
