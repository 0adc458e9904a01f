#include "engine/imageprep/swollen_strokes.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/bit_pixels.h"

namespace {

bool isBitPicture(const CPICT_INFO* picture) {
  return picture != nullptr && picture->pixels != nullptr && picture->bitsPerPixel == 1 &&
         picture->bytesPerRow > 0 && picture->height > 0 && picture->width > 0;
}

// The columns that count: up to `width`, within the row's bytes.
std::int32_t countedWidth(const CPICT_INFO& picture) { return std::min(picture.width, picture.bytesPerRow * 8); }

bool black(const std::uint8_t* row, std::int32_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// The 64-bit words of row y into `words`: the row's first column in the top
// bit of the first word, the columns from `width` on cleared; all 0 below
// the last row.
void loadRowWords(const CPICT_INFO& picture, std::int32_t width, std::int32_t y, std::vector<std::uint64_t>& words) {
  std::fill(words.begin(), words.end(), 0);
  if (y >= picture.height) return;
  const std::uint8_t* row = picture.pixels + std::size_t(y) * std::size_t(picture.bytesPerRow);
  const std::size_t bytes = std::size_t(width + 7) / 8;
  for (std::size_t b = 0; b < bytes; b += 8) {
    std::uint64_t word = 0;
    if (bytes - b >= 8) {
      std::memcpy(&word, row + b, 8);
    } else {
      std::memcpy(&word, row + b, bytes - b);
    }
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    words[b / 8] = word;
  }
  const std::int32_t past = std::int32_t(words.size()) * 64 - width;  // columns of the last word from `width` on
  if (past > 0) words.back() &= ~std::uint64_t{0} << past;
}

// The first column at or after `from` whose bit in `words` is `ink`;
// `width` when there is none.
std::int32_t nextColumnOf(const std::vector<std::uint64_t>& words, std::int32_t from, std::int32_t width, bool ink) {
  if (from >= width) return width;
  const std::uint64_t flip = ink ? 0 : ~std::uint64_t{0};
  std::size_t i = std::size_t(from) >> 6;
  std::uint64_t word = (words[i] ^ flip) & (~std::uint64_t{0} >> (from & 63));
  while (word == 0) {
    if (++i == words.size()) return width;
    word = words[i] ^ flip;
  }
  return std::min(std::int32_t(i * 64) + __builtin_clzll(word), width);
}

// Calls visit(x) for each column x whose bit is set in `bits`, the word of
// columns 64 i to 64 i + 63.
template <class Visit>
void forEachColumn(std::uint64_t bits, std::size_t i, Visit&& visit) {
  for (; bits != 0; bits &= bits - 1) visit(std::int32_t(i * 64) + 63 - __builtin_ctzll(bits));
}

// The sum of the shorter of the row run and the column run through each
// black pixel, over the pixels whose shorter run is at most `solid` (> 0),
// taken row after row from the packed rows; row runs count at most 255.
//
// The row runs of the last `solid + 1` rows are kept in a ring. A column run
// of at most `solid` pixels is summed when it ends, from the kept row runs of
// its pixels. A longer one counts a pixel only when the pixel's row run is
// at most `solid`, and then by that row run: once the column run is
// `solid + 1` long (its start `solid` rows up), its kept pixels are summed
// and the column is marked long, and its further pixels are summed row by
// row. So a page is read once, and only the ring of row runs is kept.
class StrokeRunSum {
 public:
  StrokeRunSum(std::int32_t width, std::int32_t height, int solid)
      : width_(width),
        words_((std::size_t(width) + 63) / 64),
        solid_(solid),
        ringRows_(std::min(solid, height) + 1),
        ring_(std::size_t(ringRows_) * std::size_t(width)),
        runStart_(std::size_t(width), 0),
        startedAt_(std::size_t(ringRows_) * words_, 0),
        long_(words_, 0) {}

  // Takes row y (`now`, all 0 for the row past the last) after row y - 1
  // (`before`, all 0 above the first).
  void addRow(std::int32_t y, const std::vector<std::uint64_t>& now, const std::vector<std::uint64_t>& before) {
    keepRowRuns(y, now);
    std::uint64_t* started = startedAt_.data() + std::size_t(y % ringRows_) * words_;
    // The columns whose run began `solid` rows up, when that row is kept.
    const std::uint64_t* turning =
        y >= solid_ ? startedAt_.data() + std::size_t((y - solid_) % ringRows_) * words_ : nullptr;
    // The columns whose run began on the row above.
    const std::uint64_t* startedAbove =
        y >= 1 ? startedAt_.data() + std::size_t((y - 1) % ringRows_) * words_ : nullptr;
    const std::uint8_t* runs = rowRuns(y);
    for (std::size_t i = 0; i < words_; ++i) {
      const std::uint64_t in = now[i], above = before[i];
      started[i] = in & ~above;
      if ((in | above) == 0) continue;
      const std::uint64_t ended = above & ~in;
      // A column run of one pixel is that pixel's shorter run: each counts 1.
      const std::uint64_t single = startedAbove != nullptr ? ended & startedAbove[i] : 0;
      addSingles(std::uint64_t(quvel::blackPixelsInWord(single)));
      forEachColumn(ended & ~single, i, [&](std::int32_t x) { endRun(x, y); });
      forEachColumn(started[i], i, [&](std::int32_t x) { runStart_[std::size_t(x)] = y; });
      const std::uint64_t going = in & above;
      forEachColumn(going & long_[i], i, [&](std::int32_t x) { addPixel(runs[x]); });
      if (turning == nullptr) continue;
      forEachColumn(going & ~long_[i] & turning[i], i, [&](std::int32_t x) {
        if (runStart_[std::size_t(x)] == y - solid_) turnLong(x, y, i);
      });
    }
  }

  StrokeTally tally() const { return {sum_, counted_, thin_}; }

 private:
  std::uint8_t* rowRuns(std::int32_t y) { return ring_.data() + std::size_t(y % ringRows_) * std::size_t(width_); }

  // Writes the row run of each black pixel of row y into the ring (white
  // pixels are left as they were: only black ones are read).
  void keepRowRuns(std::int32_t y, const std::vector<std::uint64_t>& row) {
    std::uint8_t* out = rowRuns(y);
    for (std::int32_t x = nextColumnOf(row, 0, width_, true); x < width_;) {
      const std::int32_t end = nextColumnOf(row, x, width_, false);
      const std::int32_t length = end - x;
      if (length <= 8 && x + 8 <= width_) {
        // Eight bytes at once: those past the run belong to white pixels or
        // to later runs, which are written after this one.
        const std::uint64_t bytes = std::uint64_t(length) * 0x0101010101010101u;
        std::memcpy(out + x, &bytes, 8);
      } else {
        std::memset(out + x, std::min(length, 255), std::size_t(length));
      }
      x = nextColumnOf(row, end, width_, true);
    }
  }

  void addPixel(int rowRun) {
    if (rowRun > solid_) return;
    add(rowRun);
  }

  // Counts `pixels` pixels whose shorter run is 1.
  void addSingles(std::uint64_t pixels) {
    sum_ += pixels;
    counted_ += pixels;
    thin_ += pixels;
  }

  // Counts one pixel whose shorter run is `shorter` (at most `solid`).
  void add(int shorter) {
    sum_ += std::uint64_t(shorter);
    ++counted_;
    thin_ += std::uint64_t(shorter <= kThinStrokePixels);
  }

  // The run of column x ends above row `end`: a long one was summed already,
  // a short one sums the shorter of its length and each pixel's row run.
  void endRun(std::int32_t x, std::int32_t end) {
    std::uint64_t& longBits = long_[std::size_t(x) >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (63 - (x & 63));
    if (longBits & bit) {
      longBits &= ~bit;
      return;
    }
    const int length = end - runStart_[std::size_t(x)];
    // The run's kept rows: from its start's slot to the ring's end, then on
    // from the ring's start.
    const std::int32_t slot = runStart_[std::size_t(x)] % ringRows_;
    const std::int32_t firstPart = std::min(length, ringRows_ - slot);
    const std::uint8_t* column = ring_.data() + std::size_t(x);
    std::uint64_t sum = 0, thin = 0;
    const auto sumRows = [&](std::int32_t from, std::int32_t to) {
      for (std::int32_t row = from; row < to; ++row) {
        const int shorter = std::min<int>(length, column[std::size_t(row) * std::size_t(width_)]);
        sum += std::uint64_t(shorter);
        thin += std::uint64_t(shorter <= kThinStrokePixels);
      }
    };
    sumRows(slot, slot + firstPart);
    sumRows(0, length - firstPart);
    sum_ += sum;
    counted_ += std::uint64_t(length);
    thin_ += thin;
  }

  // The run of column x reaches `solid + 1` pixels at row y: its pixels so
  // far count by their row runs.
  void turnLong(std::int32_t x, std::int32_t y, std::size_t i) {
    for (std::int32_t row = y - solid_; row <= y; ++row) addPixel(rowRuns(row)[x]);
    long_[i] |= std::uint64_t{1} << (63 - (x & 63));
  }

  std::int32_t width_;
  std::size_t words_;
  int solid_;
  std::int32_t ringRows_;
  std::vector<std::uint8_t> ring_;            // row runs of the last ringRows_ rows
  std::vector<std::int32_t> runStart_;        // the row where each column's current run began
  std::vector<std::uint64_t> startedAt_;      // the columns whose run began, per ring row
  std::vector<std::uint64_t> long_;           // the columns whose current run is over `solid`
  std::uint64_t sum_ = 0;
  std::uint64_t counted_ = 0;
  std::uint64_t thin_ = 0;
};

}  // namespace

StrokeTally tallyStrokeWidths(const CPICT_INFO* picture, int solidPixels) {
  // Every shorter run is at least 1: nothing counts below that.
  if (!isBitPicture(picture) || solidPixels < 1) return {};
  const std::int32_t width = countedWidth(*picture);
  StrokeRunSum strokes(width, picture->height, solidPixels);
  std::vector<std::uint64_t> before((std::size_t(width) + 63) / 64, 0);
  std::vector<std::uint64_t> now(before.size());
  for (std::int32_t y = 0; y <= picture->height; ++y) {
    loadRowWords(*picture, width, y, now);
    strokes.addRow(y, now, before);
    std::swap(now, before);
  }
  return strokes.tally();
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

PageStrokes strokesBeforeWidening(const PageStrokes& strokes, double pixels) {
  if (pixels <= 0 || strokes.pixels <= 0) return strokes;
  const double before = std::max(0.0, strokes.pixels - pixels);
  return {before, strokes.share * before / strokes.pixels, strokes.thinShare};
}

bool erodeSwollenPage(CPICT_INFO* picture, double widenedPixels) {
  const int steps = swollenErosionSteps(strokesBeforeWidening(measurePageStrokes(picture), widenedPixels));
  for (int step = 0; step < steps; ++step) erodeThickStrokes(picture);
  return steps > 0;
}
