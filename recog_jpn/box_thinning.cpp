#include "recog_jpn/box_thinning.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/bit_row_words.h"
#include "recog_jpn/bit_picture.h"

namespace quvel::kestrun {

namespace {

// 1 for a black pixel inside the picture, 0 otherwise.
int inkAt(const BitPicture& p, std::int32_t x, std::int32_t y) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
  return p.black(x, y) ? 1 : 0;
}

// The rows of a box of a picture as words (loadBitRowSpan), `perRow` words
// a row, with a white row after the last.
struct BoxRowWords {
  std::size_t perRow;
  std::vector<std::uint64_t> words;

  BoxRowWords(const BitPicture& p, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
      : perRow(std::size_t(width + 63) / 64), words(perRow * (std::size_t(height) + 1), 0) {
    for (std::int32_t r = 0; r < height; ++r) loadBitRowSpan(p.row(y + r), x, width, row(r));
  }
  std::uint64_t* row(std::int32_t r) { return words.data() + std::size_t(r) * perRow; }
  const std::uint64_t* row(std::int32_t r) const { return words.data() + std::size_t(r) * perRow; }
};

// Calls visit(bit) for each set bit of a word, bit 0 the top one, top first.
template <typename Visit>
void forEachSetBit(std::uint64_t word, Visit visit) {
  while (word != 0) {
    const std::int32_t bit = std::countl_zero(word);
    visit(bit);
    word &= ~(std::uint64_t{1} << 63 >> bit);
  }
}

// Calls visit(first, end) for every run [first, end) of set bits among the
// first `length` bits of `count` words (top bit first), first to last. The
// bits past `length` are 0.
template <typename Visit>
void forEachWordRun(const std::uint64_t* words, std::size_t count, std::int32_t length, Visit visit) {
  std::int32_t first = -1;  // the start of the run that reaches the word at hand
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t w = words[i];
    const std::uint64_t before = i > 0 ? words[i - 1] << 63 : 0;  // the pixel left of the word, in the top bit
    // Each bit against its left neighbour: 1 where a run starts or ends.
    std::uint64_t changes = w ^ ((w >> 1) | before);
    while (changes != 0) {
      const std::int32_t bit = std::countl_zero(changes);
      changes &= ~(std::uint64_t{1} << 63 >> bit);
      const std::int32_t at = std::int32_t(64 * i) + bit;
      if (first < 0) {
        first = at;
      } else {
        visit(first, at);
        first = -1;
      }
    }
  }
  if (first >= 0) visit(first, length);
}

// The pixels x - 1, x and x + 1 of row y as bits 2, 1 and 0 (outside the
// picture white).
unsigned threePixels(const BitPicture& p, std::int32_t x, std::int32_t y) {
  if (y < 0 || y >= p.height) return 0;
  if (x < 1 || x + 1 >= p.width)
    return unsigned(inkAt(p, x - 1, y) << 2 | inkAt(p, x, y) << 1 | inkAt(p, x + 1, y));
  const std::uint8_t* row = p.row(y);
  const std::int32_t byte = (x - 1) >> 3, shift = (x - 1) & 7;
  unsigned pair = unsigned(row[byte]) << 8;
  if (shift > 5) pair |= row[byte + 1];  // x + 1 lies in the next byte, inside the picture
  return (pair >> (13 - shift)) & 7u;
}

// Whether clearing the black pixel (x, y) leaves every connection as it
// was: its 8-connectivity number (Yokoi) is 1, that is its black neighbours
// form exactly one 8-connected piece that touches white on one stretch.
bool clearingKeepsConnections(const BitPicture& p, std::int32_t x, std::int32_t y) {
  const unsigned up = threePixels(p, x, y - 1), at = threePixels(p, x, y), down = threePixels(p, x, y + 1);
  // Neighbours counter-clockwise from the east; the first repeats at the end.
  const unsigned ink[9] = {at & 1, up & 1, up >> 1 & 1, up >> 2, at >> 2, down >> 2, down >> 1 & 1, down & 1, at & 1};
  int pieces = 0;
  for (int k = 0; k < 8; k += 2) {
    const int white = int(1 - ink[k]);
    pieces += white - white * int(1 - ink[k + 1]) * int(1 - ink[k + 2]);
  }
  return pieces == 1;
}

// Whether the column pass may clear the black pixel (x, y) of `p`, whose
// row pass has been made on `before`: not when a pixel beside it has been
// cleared and the row through it has fewer than kThinnedRunMin - 1 pixels
// left, the edge of a slanted or curved stroke already thinned across (a
// second pixel off would thin curves to hairlines while straight strokes
// keep their width).
bool columnPassMayClear(const BitPicture& p, const BitPicture& before, std::int32_t x, std::int32_t y) {
  const bool clearedBeside =
      (inkAt(before, x - 1, y) != inkAt(p, x - 1, y)) || (inkAt(before, x + 1, y) != inkAt(p, x + 1, y));
  if (!clearedBeside) return true;
  std::int32_t left = x;
  while (inkAt(p, left - 1, y) != 0) --left;
  std::int32_t right = x;
  while (inkAt(p, right + 1, y) != 0) ++right;
  return right - left + 1 >= kThinnedRunMin - 1;
}

// The rows of a whole picture as words (loadBitRowSpan), `perRow` words a
// row.
struct PictureRowWords {
  std::size_t perRow;
  std::int32_t height;
  std::vector<std::uint64_t> words;

  explicit PictureRowWords(const BitPicture& p)
      : perRow(std::size_t(p.width + 63) / 64), height(p.height), words(perRow * std::size_t(p.height), 0) {
    for (std::int32_t r = 0; r < p.height; ++r) loadBitRowSpan(p.row(r), 0, p.width, words.data() + std::size_t(r) * perRow);
  }
  const std::uint64_t* row(std::int32_t r) const { return words.data() + std::size_t(r) * perRow; }
  // Word i of row r; white above the first row and below the last.
  std::uint64_t word(std::int32_t r, std::size_t i) const { return r >= 0 && r < height ? row(r)[i] : 0; }
};

// The pixels of word i of a row moved `shift` places (-4 to 4) along the
// row: bit b of the result is the pixel b + shift places to the right of
// bit b's pixel (white past the row's ends).
std::uint64_t rowNeighbours(const std::uint64_t* words, std::size_t count, std::size_t i, std::int32_t shift) {
  const std::uint64_t w = words[i];
  if (shift > 0) return (w << shift) | (i + 1 < count ? words[i + 1] >> (64 - shift) : 0);
  const std::int32_t back = -shift;
  return (w >> back) | (i > 0 ? words[i - 1] << (64 - back) : 0);
}

// The two end pixels of every black run of at least kThinnedRunMin pixels
// along a row, as set bits of word i of the row's words: a run's first
// pixel has white before it and black on the next four, its last the
// reverse.
std::uint64_t longRunEndsInRow(const std::uint64_t* words, std::size_t count, std::size_t i) {
  static_assert(kThinnedRunMin == 5);
  const auto at = [&](std::int32_t shift) { return rowNeighbours(words, count, i, shift); };
  const std::uint64_t w = words[i];
  const std::uint64_t firsts = w & ~at(-1) & at(1) & at(2) & at(3) & at(4);
  const std::uint64_t lasts = w & ~at(1) & at(-1) & at(-2) & at(-3) & at(-4);
  return firsts | lasts;
}

// The same along the columns, for word i of row r: a run's first pixel
// has white above it and black on the four below, its last the reverse.
std::uint64_t longRunEndsInColumns(const PictureRowWords& rows, std::int32_t r, std::size_t i) {
  static_assert(kThinnedRunMin == 5);
  const auto at = [&](std::int32_t shift) { return rows.word(r + shift, i); };
  const std::uint64_t w = at(0);
  const std::uint64_t firsts = w & ~at(-1) & at(1) & at(2) & at(3) & at(4);
  const std::uint64_t lasts = w & ~at(1) & at(-1) & at(-2) & at(-3) & at(-4);
  return firsts | lasts;
}

// Clears the pixel (x, y) of `p` in a pass along rows (alongRow) or
// columns, whose picture before the row pass is `before`, when that keeps
// every connection; true when it was cleared.
bool clearRunEnd(const BitPicture& p, const BitPicture& before, bool alongRow, std::int32_t x, std::int32_t y) {
  if (!alongRow && !columnPassMayClear(p, before, x, y)) return false;
  if (!clearingKeepsConnections(p, x, y)) return false;
  p.set(x, y, false);
  return true;
}

// One pass along every row (alongRow) or every column of `p`, whose
// picture before the row pass is `before`: the two end pixels of every run
// of at least kThinnedRunMin pixels, each run's first end first, the lines
// in order. The runs are those of `p` as the pass starts: a pass clears only
// the ends of the runs of the line at hand, after finding them, so each
// line's runs are the ones it had when the pass began, and a run loses at
// most one pixel at each end. Returns the pixels cleared.
std::int32_t thinRunsAlong(const BitPicture& p, const BitPicture& before, bool alongRow) {
  const PictureRowWords rows(p);
  std::int32_t cleared = 0;
  if (alongRow) {
    for (std::int32_t y = 0; y < p.height; ++y)
      for (std::size_t i = 0; i < rows.perRow; ++i)
        forEachSetBit(longRunEndsInRow(rows.row(y), rows.perRow, i), [&](std::int32_t bit) {
          cleared += clearRunEnd(p, before, true, std::int32_t(64 * i) + bit, y) ? 1 : 0;
        });
    return cleared;
  }
  // Column by column, each from the top: the ends found row by row, ordered
  // by column and row.
  std::vector<std::int64_t> ends;
  for (std::int32_t y = 0; y < p.height; ++y)
    for (std::size_t i = 0; i < rows.perRow; ++i)
      forEachSetBit(longRunEndsInColumns(rows, y, i), [&](std::int32_t bit) {
        ends.push_back((std::int64_t(64 * i) + bit) * p.height + y);
      });
  std::sort(ends.begin(), ends.end());
  for (const std::int64_t end : ends)
    cleared += clearRunEnd(p, before, false, std::int32_t(end / p.height), std::int32_t(end % p.height)) ? 1 : 0;
  return cleared;
}

}  // namespace

BoxStrokes measureBoxStrokes(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height) {
  const BitPicture p = BitPicture::fullRows(picture);
  if (p.empty() || !p.holds(x, y, width, height)) return {};
  // The box's rows as words, one more white row below the last.
  const BoxRowWords rows(p, x, y, width, height);
  // Each black pixel of the box first holds the length of its row run (the
  // white ones are never read).
  std::vector<std::uint16_t> runs(std::size_t(width) * std::size_t(height));
  for (std::int32_t row = 0; row < height; ++row) {
    std::uint16_t* cells = runs.data() + std::size_t(row) * std::size_t(width);
    forEachWordRun(rows.row(row), rows.perRow, width, [cells](std::int32_t first, std::int32_t end) {
      std::fill(cells + first, cells + end, static_cast<std::uint16_t>(std::min<std::int32_t>(end - first, 0xFFFF)));
    });
  }
  // Column runs from the rows' words: a run starts where a black pixel has
  // white above it and ends where it has white below it; its pixels are
  // summed when it ends.
  std::vector<std::int32_t> startRow(std::size_t(width), 0);
  std::uint64_t sum = 0, black = 0;
  for (std::int32_t row = 0; row < height; ++row) {
    const std::uint64_t* at = rows.row(row);
    const std::uint64_t* below = rows.row(row + 1);
    for (std::size_t i = 0; i < rows.perRow; ++i) {
      const std::uint64_t above = row > 0 ? rows.row(row - 1)[i] : 0;
      forEachSetBit(at[i] & ~above, [&](std::int32_t bit) { startRow[64 * i + std::size_t(bit)] = row; });
      forEachSetBit(at[i] & ~below[i], [&](std::int32_t bit) {
        const std::size_t column = 64 * i + std::size_t(bit);
        const std::int32_t first = startRow[column];
        const std::uint64_t length = std::uint64_t(row - first + 1);
        for (std::int32_t k = first; k <= row; ++k)
          sum += std::min<std::uint64_t>(length, runs[std::size_t(k) * std::size_t(width) + column]);
        black += length;
      });
    }
  }
  if (black == 0) return {};
  const double mean = double(sum) / double(black);
  return {mean, mean / double(std::max(width, height))};
}

bool thinnedReadingWanted(std::int32_t bestDistance, const BoxStrokes& strokes) {
  return bestDistance > kPoorReadingDistance && strokes.share > kThickStrokeShare &&
         strokes.pixels >= kThickStrokePixels;
}

std::int32_t thinnedReadingBar(std::int32_t bestDistance) { return bestDistance - kThinnedReadingGain; }

std::int32_t thinBitPictureStrokes(const CPICT_INFO& picture) {
  const BitPicture p(picture);
  if (p.empty()) return 0;
  // The picture as it was before the row pass, for the column pass.
  const std::size_t bytes = std::size_t(p.bytesPerRow) * std::size_t(p.height);
  std::vector<std::uint8_t> copy(p.pixels, p.pixels + bytes);
  CPICT_INFO beforeRecord = picture;
  beforeRecord.pixels = copy.data();
  const BitPicture before(beforeRecord);
  const std::int32_t rows = thinRunsAlong(p, before, true);
  return rows + thinRunsAlong(p, before, false);
}

bool boxPictureOnMargin(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height, ThinnedBox& out) {
  out = ThinnedBox{};
  const BitPicture source = BitPicture::fullRows(picture);
  if (source.empty() || !source.holds(x, y, width, height)) return false;
  const std::int32_t outWidth = width + 2 * kThinnedBoxMargin;
  const std::int32_t outHeight = height + 2 * kThinnedBoxMargin;
  const std::int32_t bytesPerRow = (outWidth + 31) / 32 * 4;  // rows padded to 4 bytes
  out.pixels.assign(std::size_t(bytesPerRow) * std::size_t(outHeight), 0);
  out.picture.pixels = out.pixels.data();
  out.picture.width = outWidth;
  out.picture.bytesPerRow = bytesPerRow;
  out.picture.height = outHeight;
  out.picture.bitsPerPixel = 1;
  out.picture.xResolution = picture.xResolution;
  out.picture.yResolution = picture.yResolution;
  // Each row's pixels as words, moved right by the margin into the row
  // below and right of the margin's corner.
  const std::size_t count = std::size_t(width + kThinnedBoxMargin + 63) / 64;
  std::vector<std::uint64_t> words(count + 1, 0);
  for (std::int32_t row = 0; row < height; ++row) {
    loadBitRowSpan(source.row(y + row), x, width, words.data());
    std::uint8_t* to = out.pixels.data() + std::size_t(kThinnedBoxMargin + row) * std::size_t(bytesPerRow);
    std::uint64_t carried = 0;  // the last pixels of the word before
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t word = (words[i] >> kThinnedBoxMargin) | carried;
      carried = words[i] << (64 - kThinnedBoxMargin);
      storeBitRowWord(word, to + 8 * i, std::min<std::size_t>(8, std::size_t(bytesPerRow) - 8 * i));
    }
  }
  return true;
}

bool thinnedBoxPicture(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, ThinnedBox& out) {
  if (!boxPictureOnMargin(picture, x, y, width, height, out)) return false;
  out.cleared = thinBitPictureStrokes(out.picture);
  return true;
}

}  // namespace quvel::kestrun
