#include "engine/imageprep/doubled_rows.h"

#include <algorithm>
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

// Counts the row's black runs by length into `counts` (index: length in
// pixels, at most the picture's width).
void countRowRuns(const std::uint8_t* row, std::int32_t width, std::vector<std::size_t>& counts) {
  std::int32_t run = 0;
  for (std::int32_t x = 0; x < width; ++x) {
    if ((x & 7) == 0 && run == 0 && x + 8 <= width && row[x >> 3] == 0) {
      x += 7;  // a white byte between runs
      continue;
    }
    if (pixelAt(row, x)) {
      ++run;
    } else if (run > 0) {
      ++counts[std::size_t(run)];
      run = 0;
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
