#include "engine/imageprep/doubled_rows.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool isBitPicture(const CPICT_INFO* picture) {
  return picture != nullptr && picture->pixels != nullptr && picture->bitsPerPixel == 1 &&
         picture->bytesPerRow > 0 && picture->height > 0;
}

const std::uint8_t* rowOf(const CPICT_INFO* picture, std::int32_t y) {
  return picture->pixels + std::size_t(y) * std::size_t(picture->bytesPerRow);
}

bool rowHasInk(const std::uint8_t* row, std::size_t bytes) {
  return std::any_of(row, row + bytes, [](std::uint8_t b) { return b != 0; });
}

bool pixelAt(const std::uint8_t* row, std::int32_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// Pixels x0 .. x0 + 63 of the row as a word, pixel x0 in bit 63; only the
// row's bytes before pixel `width` are read, the pixels from there on 0.
std::uint64_t rowWord(const std::uint8_t* row, std::int32_t x0, std::int32_t width) {
  const std::int32_t bytes = std::min<std::int32_t>(8, (width - x0 + 7) / 8);
  std::uint64_t word = 0;
  for (std::int32_t k = 0; k < bytes; ++k) word |= std::uint64_t{row[x0 / 8 + k]} << (56 - 8 * k);
  const std::int32_t pixels = width - x0;
  return pixels >= 64 ? word : word & ~(~std::uint64_t{0} >> pixels);
}

// Counts the row's black runs by length into `counts` (index: length in
// pixels, at most the picture's width), a word of 64 pixels at a time: the
// white and black stretches are measured by their leading zeros and ones.
void countRowRuns(const std::uint8_t* row, std::int32_t width, std::vector<std::size_t>& counts) {
  std::int32_t run = 0;  // black pixels of the run reaching the word's start
  for (std::int32_t x0 = 0; x0 < width; x0 += 64) {
    std::uint64_t v = rowWord(row, x0, width);  // the pixels still to look at, from bit 63
    std::int32_t left = std::min(64, width - x0);
    while (left > 0) {
      if (run == 0) {
        if (v == 0) break;
        const std::int32_t white = std::countl_zero(v);
        if (white >= left) break;
        v <<= white;
        left -= white;
      }
      const std::int32_t black = std::min<std::int32_t>(std::countl_one(v), left);
      run += black;
      if (black == left) break;  // the run goes on into the next word, or ends the row
      ++counts[std::size_t(run)];
      run = 0;
      v <<= black;
      left -= black;
    }
  }
  if (run > 0) ++counts[std::size_t(run)];
}

// Counts the row's black runs into `runs` and those of them followed by a
// single white pixel and more ink into `gaps`.
void countRowGaps(const std::uint8_t* row, std::int32_t width, std::size_t& runs, std::size_t& gaps) {
  std::int32_t lastRunEnd = -2;  // the first white pixel after the last run
  bool inRun = false;
  for (std::int32_t x = 0; x < width; ++x) {
    if ((x & 7) == 0 && !inRun && x + 8 <= width && row[x >> 3] == 0) {
      x += 7;  // a white byte between runs
      continue;
    }
    const bool black = pixelAt(row, x);
    if (black && !inRun) {
      if (x == lastRunEnd + 1) ++gaps;
      ++runs;
    } else if (!black && inRun) {
      lastRunEnd = x;
    }
    inRun = black;
  }
}

}  // namespace

double doubledRowShare(const CPICT_INFO* picture) {
  if (!isBitPicture(picture)) return 0;
  const auto bytes = std::size_t(picture->bytesPerRow);
  std::size_t inked = 0;
  std::size_t paired = 0;
  for (std::int32_t y = 0; y < picture->height;) {
    std::int32_t end = y + 1;
    while (end < picture->height && std::memcmp(rowOf(picture, end), rowOf(picture, y), bytes) == 0) ++end;
    const std::int32_t run = end - y;
    if (run <= 2 && rowHasInk(rowOf(picture, y), bytes)) {
      inked += std::size_t(run);
      if (run == 2) paired += 2;
    }
    y = end;
  }
  return inked < kDoubledRowMinRows ? 0 : double(paired) / double(inked);
}

int medianInkRunLength(const CPICT_INFO* picture) {
  if (!isBitPicture(picture) || picture->width <= 0) return 0;
  const std::int32_t width = std::min(picture->width, picture->bytesPerRow * 8);
  std::vector<std::size_t> counts(std::size_t(width) + 1, 0);
  for (std::int32_t y = 0; y < picture->height; ++y) countRowRuns(rowOf(picture, y), width, counts);
  std::size_t runs = 0;
  for (std::size_t c : counts) runs += c;
  std::size_t seen = 0;
  for (std::size_t length = 1; length < counts.size(); ++length) {
    seen += counts[length];
    if (seen * 2 >= runs && runs > 0) return static_cast<int>(length);
  }
  return 0;
}

double onePixelGapShare(const CPICT_INFO* picture) {
  if (!isBitPicture(picture) || picture->width <= 0) return 0;
  const std::int32_t width = std::min(picture->width, picture->bytesPerRow * 8);
  std::size_t runs = 0;
  std::size_t gaps = 0;
  for (std::int32_t y = 0; y < picture->height; ++y) countRowGaps(rowOf(picture, y), width, runs, gaps);
  return runs == 0 ? 0 : double(gaps) / double(runs);
}

bool widenBitImageSideways(CPICT_INFO* picture) {
  if (!isBitPicture(picture)) return false;
  const auto bytes = std::size_t(picture->bytesPerRow);
  for (std::int32_t y = 0; y < picture->height; ++y) {
    std::uint8_t* row = picture->pixels + std::size_t(y) * bytes;
    std::uint8_t carry = 0;  // the last pixel of the byte to the left
    for (std::size_t i = 0; i < bytes; ++i) {
      const std::uint8_t b = row[i];
      row[i] = static_cast<std::uint8_t>(b | (b >> 1) | (carry << 7));
      carry = b & 1;
    }
  }
  return true;
}

DoubledRowWidening widenStrokesOfDoubledRowPage(CPICT_INFO* picture) {
  if (doubledRowShare(picture) <= kDoubledRowPageShare) return {};
  const bool heavyAndWhole = medianInkRunLength(picture) >= kHeavyStrokeRunLength &&
                             onePixelGapShare(picture) < kBrokenStrokeGapShare;
  if (heavyAndWhole) return {true, false};
  widenBitImageSideways(picture);
  return {true, true};
}
