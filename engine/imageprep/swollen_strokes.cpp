#include "engine/imageprep/swollen_strokes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

bool isBitPicture(const CPICT_INFO* picture) {
  return picture != nullptr && picture->pixels != nullptr && picture->bitsPerPixel == 1 &&
         picture->bytesPerRow > 0 && picture->height > 0 && picture->width > 0;
}

// The columns that count: up to `width`, within the row's bytes.
std::int32_t countedWidth(const CPICT_INFO& picture) { return std::min(picture.width, picture.bytesPerRow * 8); }

bool black(const std::uint8_t* row, std::int32_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// The row runs of the black pixels of the picture, row after row: the
// length of the black run through each black pixel in its row, capped at
// 255. White pixels are left unset: only black ones are read.
std::unique_ptr<std::uint8_t[]> rowRunLengths(const CPICT_INFO& picture) {
  const std::int32_t width = countedWidth(picture);
  auto runs = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(width) * std::size_t(picture.height));
  for (std::int32_t y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.pixels + std::size_t(y) * std::size_t(picture.bytesPerRow);
    std::uint8_t* out = runs.get() + std::size_t(y) * std::size_t(width);
    for (std::int32_t x = 0; x < width;) {
      if ((x & 7) == 0 && row[x >> 3] == 0) {
        x += 8;  // a white byte
        continue;
      }
      if (!black(row, x)) {
        ++x;
        continue;
      }
      std::int32_t end = x;
      while (end < width && black(row, end)) ++end;
      std::fill(out + x, out + end, static_cast<std::uint8_t>(std::min(end - x, 255)));
      x = end;
    }
  }
  return runs;
}

// The byte of row y that holds columns 8 i to 8 i + 7, with the columns
// from `width` on cleared; 0 below the last row.
std::uint8_t countedByte(const CPICT_INFO& picture, std::int32_t width, std::int32_t y, std::int32_t i) {
  if (y >= picture.height) return 0;
  const std::uint8_t b = picture.pixels[std::size_t(y) * std::size_t(picture.bytesPerRow) + std::size_t(i)];
  const std::int32_t past = 8 * (i + 1) - width;  // columns of this byte from `width` on
  return past > 0 ? static_cast<std::uint8_t>(b & (0xFF << past)) : b;
}

}  // namespace

StrokeTally tallyStrokeWidths(const CPICT_INFO* picture, int solidPixels) {
  if (!isBitPicture(picture)) return {};
  const std::int32_t width = countedWidth(*picture);
  const std::int32_t bytes = (width + 7) / 8;
  const std::unique_ptr<std::uint8_t[]> rowRuns = rowRunLengths(*picture);
  std::uint64_t sum = 0;
  std::uint64_t counted = 0;
  std::uint64_t thin = 0;
  // The column runs, found top to bottom a byte of columns at a time: where
  // the run through the current row began, for the columns that are black
  // in the row above (their bits in `open`).
  std::vector<std::int32_t> runStart(std::size_t(width), 0);
  std::vector<std::uint8_t> open(std::size_t(bytes), 0);
  const auto closeRun = [&](std::int32_t x, std::int32_t end) {
    const std::int32_t length = end - runStart[std::size_t(x)];
    for (std::int32_t y = runStart[std::size_t(x)]; y < end; ++y) {
      const int shorter = std::min<int>(length, rowRuns[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
      if (shorter > solidPixels) continue;
      sum += std::uint64_t(shorter);
      ++counted;
      thin += std::uint64_t(shorter <= kThinStrokePixels);
    }
  };
  for (std::int32_t y = 0; y <= picture->height; ++y) {
    for (std::int32_t i = 0; i < bytes; ++i) {
      const std::uint8_t now = countedByte(*picture, width, y, i);
      const std::uint8_t before = open[std::size_t(i)];
      // Only the columns that turn black or white here start or end a run.
      for (unsigned changed = unsigned(now ^ before); changed != 0; changed &= changed - 1) {
        const int bit = __builtin_ctz(changed);  // bit 0 is the byte's last column
        const std::int32_t x = 8 * i + 7 - bit;
        if (now & (1u << bit)) runStart[std::size_t(x)] = y;
        else closeRun(x, y);
      }
      open[std::size_t(i)] = now;
    }
  }
  return {sum, counted, thin};
}

double meanStrokeWidth(const CPICT_INFO* picture, int solidPixels) {
  const StrokeTally tally = tallyStrokeWidths(picture, solidPixels);
  return tally.counted == 0 ? 0 : double(tally.sum) / double(tally.counted);
}

PageStrokes measurePageStrokes(const CPICT_INFO* picture) {
  if (!isBitPicture(picture) || picture->workResolution <= 0) return {};
  const double dpi = picture->xResolution > 0 ? picture->xResolution : 300;
  const StrokeTally tally = tallyStrokeWidths(picture, static_cast<int>(kSolidAreaMm * dpi / 25.4));
  if (tally.counted == 0) return {};
  const double pixels = double(tally.sum) / double(tally.counted);
  // A character of 40 pixels is a working resolution of 400 dpi.
  const double charPixels = picture->workResolution / 10.0;
  return {pixels, pixels / charPixels, double(tally.thin) / double(tally.counted)};
}

int swollenErosionSteps(const PageStrokes& strokes) {
  if (strokes.pixels < kSwollenStrokeMinPixels) return 0;
  const bool swollen = strokes.share >= kSwollenStrokeShare ? strokes.thinShare <= kSwollenThinShare
                                                           : strokes.share >= kEvenlySwollenStrokeShare &&
                                                                 strokes.thinShare <= kEvenlySwollenThinShare;
  if (!swollen) return 0;
  return strokes.share >= kDeeplySwollenStrokeShare && strokes.thinShare <= kDeeplySwollenThinShare ? 2 : 1;
}

long erodeThickStrokes(CPICT_INFO* picture) {
  if (!isBitPicture(picture)) return 0;
  const std::int32_t width = countedWidth(*picture);
  const std::int32_t height = picture->height;
  const auto bytes = std::size_t(picture->bytesPerRow);
  // Read from the picture as it was while it changes.
  const std::vector<std::uint8_t> before(picture->pixels, picture->pixels + bytes * std::size_t(height));
  const auto ink = [&](std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < width && y < height && black(before.data() + std::size_t(y) * bytes, x);
  };
  // At least three black pixels in a line through (x, y) along (dx, dy).
  const auto runOfThree = [&](std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
    const bool back = ink(x - dx, y - dy), ahead = ink(x + dx, y + dy);
    return (back && ahead) || (back && ink(x - 2 * dx, y - 2 * dy)) || (ahead && ink(x + 2 * dx, y + 2 * dy));
  };
  const auto onEdge = [&](std::int32_t x, std::int32_t y) {
    for (std::int32_t dy = -1; dy <= 1; ++dy)
      for (std::int32_t dx = -1; dx <= 1; ++dx)
        if (!ink(x + dx, y + dy)) return true;
    return false;
  };
  long cleared = 0;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = before.data() + std::size_t(y) * bytes;
    std::uint8_t* out = picture->pixels + std::size_t(y) * bytes;
    for (std::int32_t x = 0; x < width; ++x) {
      if ((x & 7) == 0 && row[x >> 3] == 0) {
        x += 7;  // a white byte
        continue;
      }
      if (!black(row, x) || !onEdge(x, y) || !runOfThree(x, y, 1, 0) || !runOfThree(x, y, 0, 1)) continue;
      out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3] & ~(0x80u >> (x & 7)));
      ++cleared;
    }
  }
  return cleared;
}

bool erodeSwollenPage(CPICT_INFO* picture) {
  const int steps = swollenErosionSteps(measurePageStrokes(picture));
  for (int step = 0; step < steps; ++step) erodeThickStrokes(picture);
  return steps > 0;
}
