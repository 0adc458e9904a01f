// The text block's borders from projections of the smeared page.

#include "engine/imageprep/border_search.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/core/bit_rows.h"
#include "engine/imageprep/bit_blocks.h"
#include "platform/alloc/alloc_array.h"
#include "platform/base/bit_pixels.h"

namespace {

using Counts = quvel::alloc::AllocArray<std::int32_t>;

// Widest band that still counts as noise rather than a border, in pixels.
constexpr std::int32_t kNarrowBand = 20;
// A dark bottom band must be this many rows high (from its light row to its
// last dark row) to give the bottom.
constexpr std::int32_t kBottomBandRows = 36;
// Blank runs of at most this many rows stay inside a dusty band's block.
constexpr std::int32_t kDustBlockGapRows = 3;
// Extra calm the inside strip needs over the outside one.
constexpr double kStripCalmMargin = 0.002;

bool columnCounts(const CPICT_INFO& image, std::int32_t columns, Counts& out) {
  if (!out.allocate(std::size_t(std::max(columns, 1)))) return false;
  const quvel::Rect all{0, 0, columns - 1, image.height - 1};
  countBlackByColumn(out.data(), &image, &all);
  return true;
}

bool rowCounts(const CPICT_INFO& image, std::int32_t x1, std::int32_t x2, Counts& out) {
  if (!out.allocate(std::size_t(std::max(image.height, 1)))) return false;
  // A left border of -1 (none found) starts the band at column 0. An empty band is not counted at
  // all.
  const quvel::Rect band{std::max(x1, 0), 0, x2, image.height - 1};
  if (band.x1 <= band.x2) countBlackByRow(out.data(), &image, &band);
  return true;
}

// rowCounts from the row projection over all columns (`wholeRows`): the
// columns left of x1 and right of x2 are counted and taken off.
bool rowCountsWithin(const CPICT_INFO& image, std::int32_t x1, std::int32_t x2, const std::int32_t* wholeRows,
                     Counts& out) {
  // `wholeRows` must come from this same image. With width 1000 and columns 50..949 only the 100
  // outer columns are counted, and a row with 300 black pixels in all and 20 outside gets 280. The
  // subtraction holds only for a band inside the picture, so an empty or overlong band is counted
  // directly.
  const std::int32_t first = std::max(x1, 0), last = image.width - 1;
  if (first > x2 || x2 > last) return rowCounts(image, x1, x2, out);
  if (!out.allocate(std::size_t(std::max(image.height, 1)))) return false;
  const quvel::Rect left{0, 0, first - 1, image.height - 1}, right{x2 + 1, 0, last, image.height - 1};
  if (first > 0) countBlackByRow(out.data(), &image, &left);
  if (x2 < last) countBlackByRow(out.data(), &image, &right);
  for (std::int32_t y = 0; y < image.height; ++y) out[std::size_t(y)] = wholeRows[y] - out[std::size_t(y)];
  return true;
}

// Tests columns or rows from..to - 1; `to` must not pass the end of the array, as only `from` is
// clamped.
bool anyAbove(const std::int32_t* counts, std::int32_t from, std::int32_t to, std::int32_t limit) {
  for (std::int32_t x = std::max(from, 0); x < to; ++x) {
    if (counts[x] > limit) return true;
  }
  return false;
}

// Calm of a strip: 1 - 2 x parity count / pixels.
double stripCalm(const CPICT_INFO& page, std::int32_t x1, std::int32_t x2) {
  // The height less 2 matches stripParityCount, which skips the first and last rows. Calm is 1
  // with no odd pixel, 0 when half are odd and -1 when all are. Callers check stripFits first,
  // which keeps `pixels` above zero.
  const double pixels = double(x2 - x1 + 1) * double(page.height - 2);
  return 1.0 - 2.0 * double(stripParityCount(page, x1, x2)) / pixels;
}

// The strip must leave a column free on each side and the page a row above and below, because the
// parity count looks at all four neighbours of a pixel.
bool stripFits(const CPICT_INFO& page, std::int32_t x1, std::int32_t x2) {
  return page.height > 2 && x1 >= 1 && x1 <= x2 && x2 <= std::min(page.width, bitRowPixels(page)) - 2;
}

}  // namespace

BorderThresholds borderThresholds(std::int32_t width, std::int32_t height) {
  // Limits for column counts scale with the height, those for row counts with the width, and
  // fractions are cut off: height 3360 gives 2419, 67 and 70, width 2400 gives 1920, 120 and 30.
  const double w = width, h = height;
  return {std::int32_t(0.72 * h), std::int32_t(0.02 * h), std::int32_t(h / 48.0),
          std::int32_t(0.8 * w),  std::int32_t(0.05 * w), std::int32_t(0.0125 * w)};
}

// Column counts above `a` are dark, below `b` light, and between `q` and `a` text-like. After the
// test for a page-high edge, the scan finds a dark column i, the light column j that ends its
// band, and the text column m beyond, then puts the border between them. The result is -1 whenever
// the band fails a test.
std::int32_t findLeftBorder(const std::int32_t* B, std::int32_t W, std::int32_t H, std::int32_t a, std::int32_t b,
                            std::int32_t q) {
  const std::int32_t eighth = W / 8, sixth = W / 6;
  auto white = [&](std::int32_t x) { return H - B[x]; };
  // A page-high dark edge: the border is where the ink first rises, when
  // that lies past the edge's eighth.
  if (anyAbove(B, 0, eighth, std::int32_t(0.9 * H))) {
    for (std::int32_t j = 0; j < W / 2 && j + 1 < W; ++j) {
      // Less white means more ink in the next column. Only the first rise is judged: one inside
      // the eighth ends this search and leaves the decision to the band scan below.
      if (white(j + 1) < white(j)) {
        if (j >= eighth) return j;
        break;
      }
    }
  }
  std::int32_t i = 0;
  while (i < eighth && B[i] <= a) ++i;
  if (i >= eighth) return -1;
  const std::int32_t v = B[i];
  std::int32_t j = i;
  while (j < sixth && B[j] >= b) ++j;
  // A band still not light at a sixth of the width is too wide to be taken for an edge.
  if (j >= sixth) return -1;
  std::int32_t start = i;  // where the dark band starts
  // The band may begin before i with columns that reach `b` but not `a`. If no light column turns
  // up down to column 1, the width is measured from i.
  for (std::int32_t k = i - 1; k >= 1; --k) {
    if (B[k] < b) {
      start = k + 1;
      break;
    }
  }
  if (j - start <= kNarrowBand) return -1;
  // A band whose ink drops fast is only taken when a blank column follows.
  std::int32_t l = i;
  while (l < j && B[l] >= v / 5) ++l;
  // The band's strong part ends at l, where the ink falls below a fifth of column i's. If that
  // part is at most 20 columns wide, a blank column must occur before the sixth, or no border is
  // given.
  if (l < j && l + 1 - start <= kNarrowBand) {
    bool blank = false;
    for (std::int32_t x = i; x < sixth && !blank; ++x) blank = B[x] == 0;
    if (!blank) return -1;
  }
  std::int32_t m = j;
  while (m < sixth && !(q < B[m] && B[m] < a)) ++m;
  // The border lies a quarter of the way from the band's end to the text: j = 40 and m = 100 give
  // 55. Without a text-like column it falls inside the band, so i = 12 and j = 40 give 19.
  return m >= sixth ? i + (j - i) / 4 : j + (m - j) / 4;
}

// Mirrors findLeftBorder from the right edge, with W for no border. The blank column after a
// fast-dropping band is looked for only in the last seventh here, not the last sixth.
std::int32_t findRightBorder(const std::int32_t* B, std::int32_t W, std::int32_t H, std::int32_t a, std::int32_t b,
                             std::int32_t q) {
  const std::int32_t eighthStart = W - W / 8, sixthStart = W - W / 6, seventhStart = W - W / 7;
  auto white = [&](std::int32_t x) { return H - B[x]; };
  if (anyAbove(B, eighthStart, W, std::int32_t(0.9 * H))) {
    for (std::int32_t j = W - 1; j > W - W / 2 && j >= 1; --j) {
      if (white(j - 1) < white(j)) {
        if (j + 1 <= eighthStart) return j + 1;
        break;
      }
    }
  }
  std::int32_t i = W - 1;
  while (i >= eighthStart && B[i] <= a) --i;
  if (i < eighthStart || i < 0) return W;
  const std::int32_t v = B[i];
  std::int32_t j = i;
  while (j >= sixthStart && B[j] >= b) --j;
  if (j < sixthStart) return W;
  std::int32_t end = i;  // where the dark band ends
  for (std::int32_t k = i + 1; k <= W - 2; ++k) {
    if (B[k] < b) {
      end = k - 1;
      break;
    }
  }
  if (end - j <= kNarrowBand) return W;
  std::int32_t l = i;
  while (l > j && B[l] >= v / 5) --l;
  if (l > j && end - l + 1 <= kNarrowBand) {
    if (i <= seventhStart) return W;
    bool blank = false;
    for (std::int32_t x = i; x > seventhStart && !blank; --x) blank = B[x] == 0;
    if (!blank) return W;
  }
  std::int32_t m = j;
  while (m >= sixthStart && !(q < B[m] && B[m] < a)) --m;
  // With i = 2380, j = 2350 and m = 2300 the border is 2350 - 12 = 2338; without m it is 2380 - 7
  // = 2373.
  return m < sixthStart ? i - (i - j) / 4 : j - (j - m) / 4;
}

std::int32_t findTopBorder(const std::int32_t* B, std::int32_t lineLength, std::int32_t W, std::int32_t H,
                           std::int32_t a, std::int32_t b) {
  const std::int32_t half = H / 2, eighth = H / 8;
  // `lineLength` cancels out where two rows are compared; it matters only where white(d) is held
  // against `b`.
  auto white = [&](std::int32_t y) { return lineLength - B[y]; };
  std::int32_t j = -1;
  for (std::int32_t y = 0; y < half && y + 1 < H; ++y) {
    if (white(y + 1) < white(y)) {
      j = y;
      break;
    }
  }
  if (j >= 0) {
    if (j < eighth && anyAbove(B, 0, eighth, a)) {
      // Past a dark band at the top: from the band's last nearly black row
      // on to where the ink rises again.
      std::int32_t d = j;
      while (d + 1 < H && white(d) >= white(d + 1)) ++d;
      // Row d is the peak of the first rise, the last row before the ink falls. Unless it is
      // nearly all black the rise is taken as text and j stands. For a line length of 2400, b =
      // 120 and rows 0, 0, 2300, 2390, 900, 0, 0, 400, j is 1, d is 3 and the next rise gives 6,
      // provided the dark-band test above passed.
      if (d + 1 < H && white(d) <= b) {
        for (std::int32_t e = d + 1; e < half && e + 1 < H; ++e) {
          if (white(e + 1) < white(e)) return e;
        }
      }
    }
    return j;
  }
  // No rise of ink in the upper half: below a nearly black top row, the
  // first blank row.
  std::int32_t k = 0;
  while (k < eighth && !(B[k] > 0.95 * W)) ++k;
  // Without a nearly black row k has reached the eighth, so this loop does not run and the result
  // is -1.
  for (std::int32_t y = k; y < eighth; ++y) {
    if (B[y] == 0) return y;
  }
  return -1;
}

// Scans upwards for the first row with more ink above it and returns the row below that one: with
// text ending at row 3000 and blank rows after it, i is 3001 and the result 3002. Rows at or above
// `bound` are not tried as i, and H means no such row.
std::int32_t findBottomByInkEnd(const std::int32_t* B, std::int32_t lineLength, std::int32_t H, std::int32_t a,
                                std::int32_t b, std::int32_t bound) {
  auto white = [&](std::int32_t y) { return lineLength - B[y]; };
  std::int32_t i = -1;
  for (std::int32_t y = H - 1; y > bound && y >= 1; --y) {
    if (white(y - 1) < white(y)) {
      i = y;
      break;
    }
  }
  if (i < 0) return H;
  const std::int32_t eighthStart = H - H / 8;
  if (i >= eighthStart && anyAbove(B, eighthStart, H, a)) {
    // As in findTopBorder, but upwards: climb to the dark band's peak, and if that is nearly all
    // black, go on to where ink rises again above the band.
    std::int32_t k = i;
    while (k >= 1 && white(k) >= white(k - 1)) --k;
    if (k >= 1 && white(k) <= b) {
      for (std::int32_t e = k - 1; e >= 1; --e) {
        if (white(e - 1) < white(e)) return e + 1;
      }
    }
  }
  return i + 1;
}

std::int32_t findBottomBorder(const std::int32_t* B, std::int32_t lineLength, std::int32_t H, std::int32_t a,
                              std::int32_t b) {
  std::int32_t i = -1;
  // Only a dark row in the last thirtieth starts the band test; otherwise the bottom comes from
  // the ink's end.
  for (std::int32_t y = H - 1; y > H - H / 30 && y >= 0; --y) {
    if (B[y] > a) {
      i = y;
      break;
    }
  }
  if (i >= 0) {
    std::int32_t lim = H - H / 6;
    // The light row is normally sought within the last sixth. When the row above that limit and
    // the row midway to i are both dark, the black area reaches higher and the search extends to a
    // third: for H = 3000, from 2500 to 2000.
    if (lim >= 1 && B[lim - 1] > a && B[(lim + i) / 2] > a) lim = H - H / 3;
    std::int32_t d = -1;
    for (std::int32_t y = i; y > lim; --y) {
      if (B[y] <= b) {
        d = y;
        break;
      }
    }
    std::int32_t j = i;
    while (j + 1 < H && B[j + 1] >= b) ++j;
    // Rows below i count towards the band's height only if the dark run ends before the picture's
    // last row.
    if (j == H - 1) j = i;
    if (d != -1 && j - d >= kBottomBandRows) {
      // A light row just above the band's dark rows means the band is
      // broken text rather than an edge.
      bool broken = false;
      // Only the first row at or below half of `a` is judged. With i = 2990 and d = 2930, such a
      // row at 2960 is 30 rows from both, so the band is broken; at 2950 it is 40 rows from i and
      // d stands as the bottom.
      for (std::int32_t k = i; k > d; --k) {
        if (B[k] <= a / 2) {
          broken = i - k <= kBottomBandRows - 1 && k - d < kBottomBandRows;
          break;
        }
      }
      if (!broken) return d;
    }
  }
  return findBottomByInkEnd(B, lineLength, H, a, b, H - H / 2);
}

std::int32_t findBottomDustBand(const std::int32_t* B, std::int32_t H, std::int32_t charHeight) {
  std::int32_t end = H - 1;
  while (end >= 0 && B[end] == 0) --end;
  if (end < 0 || charHeight <= 0) return H;
  // Up the block: its first inked row `top`, then the blank run above it.
  std::int32_t top = end, y = end - 1;
  // Up to three blank rows are bridged: with `top` at 100, blank rows 99 to 97 are passed and a
  // blank row 96 ends the block.
  while (y >= 0 && (B[y] != 0 || top - y <= kDustBlockGapRows)) {
    if (B[y] != 0) top = y;
    --y;
  }
  std::int32_t above = top - 1;
  while (above >= 0 && B[above] == 0) --above;
  // The block must have ink somewhere above it, start in the last eighth and be at least two
  // characters high; otherwise it may be the page's own text.
  if (above < 0 || top < H - H / 8 || end - top + 1 < 2 * charHeight) return H;
  const std::int32_t middle = (top + end + 1) / 2;
  std::int64_t upper = 0, lower = 0;
  for (std::int32_t r = top; r < middle; ++r) upper += B[r];
  for (std::int32_t r = middle; r <= end; ++r) lower += B[r];
  // Dust grows denser towards the edge, so the outer half must hold at least twice the ink of the
  // inner half. The sums are 64-bit because they add up whole rows.
  if (lower < 2 * upper) return H;
  // The border goes to the middle of the blank gap: ink ending at 880 and a block starting at 900
  // give 890.
  return (above + top + 1) / 2;
}

bool narrowToSideDustBands(const std::int32_t* B, std::int32_t W, std::int32_t charWidth, std::int32_t& left,
                           std::int32_t& right) {
  // Both borders can only move inwards. `right` is already narrowed when the allocation below
  // fails, while `left` is then untouched.
  right = std::min(right, findBottomDustBand(B, W, charWidth));
  // The left edge is the far end of the columns read backwards.
  Counts reversed;
  if (!reversed.allocate(std::size_t(std::max(W, 1)))) return false;
  std::reverse_copy(B, B + W, reversed.data());
  // Turns the index back: for W = 1000 a result of 940 becomes 59. Not found is W, which becomes
  // -1 and leaves `left` as it was.
  left = std::max(left, W - 1 - findBottomDustBand(reversed.data(), W, charWidth));
  return true;
}

int findSideDustBands(const CPICT_INFO& page, std::int32_t charWidth, PageBorders& borders) {
  Counts counts;
  if (!columnCounts(page, page.width, counts)) return kBorderNoMemory;
  const bool narrowed = narrowToSideDustBands(counts.data(), page.width, charWidth, borders.left, borders.right);
  return narrowed ? kBorderOk : kBorderNoMemory;
}

int findSideBorders(const CPICT_INFO& R, const BorderThresholds& t, PageBorders& borders) {
  Counts counts;
  if (!columnCounts(R, R.width, counts)) return kBorderNoMemory;
  borders.left = findLeftBorder(counts.data(), R.width, R.height, t.hA, t.hB, t.hC);
  borders.right = findRightBorder(counts.data(), R.width, R.height, t.hA, t.hB, t.hC);
  return kBorderOk;
}

int findTopBottomBorders(const CPICT_INFO& U, const BorderThresholds& t, PageBorders& borders,
                         const std::int32_t* wholeRows) {
  Counts counts;
  // The side borders must be set before this call, since only the rows' ink between them is
  // counted, from column `left` to `right` - 1.
  const bool counted = wholeRows != nullptr ? rowCountsWithin(U, borders.left, borders.right - 1, wholeRows, counts)
                                            : rowCounts(U, borders.left, borders.right - 1, counts);
  if (!counted) return kBorderNoMemory;
  borders.top = findTopBorder(counts.data(), U.width, U.width, U.height, t.wA, t.wB);
  borders.bottom = findBottomBorder(counts.data(), U.width, U.height, t.wA, t.wB);
  return kBorderOk;
}

int findSideBordersSkewed(const CPICT_INFO& R, const BorderThresholds& t, const CPICT_INFO& D, PageBorders& borders) {
  Counts dark, light;
  if (!columnCounts(D, D.width, dark) || !columnCounts(R, R.width, light)) return kBorderNoMemory;
  const std::int32_t W = R.width, dw = D.width;
  // Unlike findSideBorders, this gives 0, not -1, when no dark column is found on the left.
  borders.left = 0;
  for (std::int32_t x = 0; x < dw / 8; ++x) {
    // The dark column is looked for on the turned page D, then the first light one from the same
    // index on the smeared page R. The widths may differ, so indices into `light` are kept below
    // W. Only the first dark column is followed up.
    if (dark[x] <= t.hA) continue;
    for (std::int32_t y = x; y < W; ++y) {
      if (light[y] <= t.hB) {
        borders.left = y;
        break;
      }
    }
    break;
  }
  borders.right = W;
  for (std::int32_t x = std::min(W, dw) - 1; x >= dw - dw / 8 && x >= 0; --x) {
    if (dark[x] <= t.hA) continue;
    for (std::int32_t y = std::min(x, W - 1); y >= 0; --y) {
      if (light[y] <= t.hB) {
        borders.right = y;
        break;
      }
    }
    break;
  }
  return kBorderOk;
}

int findTopBottomBordersSkewed(const CPICT_INFO& U, const BorderThresholds& t, PageBorders& borders) {
  Counts counts;
  if (!rowCounts(U, borders.left, borders.right - 1, counts)) return kBorderNoMemory;
  borders.top = findTopBorder(counts.data(), U.height, U.width, U.height, t.wA, t.wB);
  // Takes the ink's end directly, without findBottomBorder's band test, and searches up to a third
  // of the width.
  borders.bottom = findBottomByInkEnd(counts.data(), U.height, U.height, t.wA, t.wB, U.width / 3);
  return kBorderOk;
}

int refineSideBorders(const CPICT_INFO& R, const std::function<const CPICT_INFO*()>& page, PageBorders& borders) {
  Counts counts;
  const std::int32_t W = R.width;
  if (!columnCounts(R, W, counts)) return kBorderNoMemory;
  const std::int32_t s = std::int32_t(0.005 * W);
  std::int32_t x = 0;
  while (x < W / 8 && counts[x] <= s) ++x;
  while (x < W / 8 && counts[x] != 0) ++x;
  const CPICT_INFO* P = nullptr;
  // x is now the first blank column after an inked strip near the edge. For W = 2400, s is 12; if
  // columns 0..39 hold at most 12 pixels, 40..70 are inked and 71 is blank, then 71 is tested.
  // Reaching the eighth means there is nothing to test.
  if (x < W / 8) {
    if ((P = page()) == nullptr) return kBorderNoMemory;
    if (leftStripTest(*P, x)) borders.left = x;
  }
  const std::int32_t eighthStart = W - W / 8;
  x = W - 1;
  while (x >= eighthStart && counts[x] <= s) --x;
  while (x >= eighthStart && counts[x] != 0) --x;
  if (x >= eighthStart) {
    // The page is made at most once and shared by both sides, and not at all when neither side has
    // a strip to test. A null page is reported as out of memory.
    if (P == nullptr && (P = page()) == nullptr) return kBorderNoMemory;
    if (rightStripTest(*P, x + 1)) borders.right = x + 1;
  }
  return kBorderOk;
}

namespace {

// Eight bytes of a row from byte k as one word, its first pixel in the top bit.
std::uint64_t rowWord(const std::uint8_t* row, std::int32_t k) {
  std::uint64_t word;
  // memcpy allows any byte offset. Bytes k..k + 7 must lie inside the row.
  std::memcpy(&word, row + k, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// The odd pixels of bytes k..k+7 of row y (1 <= y < height - 1) over
// columns x1..x2, eight bytes at a time (stripParityCount).
std::int32_t oddPixelsInWord(const CPICT_INFO& page, std::int32_t y, std::int32_t k, std::int32_t x1,
                             std::int32_t x2) {
  const std::uint8_t* row = bitRow(page, y);
  const std::uint64_t word = rowWord(row, k);
  // Pixels at the word's ends have neighbours in the adjoining bytes; outside the row these count
  // as white.
  const std::uint64_t before = k > 0 ? row[k - 1] & 1u : 0u;
  const std::uint64_t after = k + 8 < page.bytesPerRow ? row[k + 8] >> 7 : 0u;
  const std::uint64_t left = (word >> 1) | (before << 63);
  const std::uint64_t right = (word << 1) | after;
  // XOR of the four neighbours leaves a bit set where an odd number of them is black. The pixel's
  // own colour does not enter.
  std::uint64_t odd = left ^ right ^ rowWord(bitRow(page, y - 1), k) ^ rowWord(bitRow(page, y + 1), k);
  // Cuts the word to the strip: x1 = 11 clears the first three bits of the word starting at byte
  // 1, and an x2 with x2 & 7 = 5 clears the last two.
  if (k == x1 >> 3) odd &= ~std::uint64_t{0} >> (x1 & 7);
  if (k + 7 == x2 >> 3) odd &= ~std::uint64_t{0} << (7 - (x2 & 7));
  return quvel::blackPixelsInWord(odd);
}

}  // namespace

std::int64_t stripParityCount(const CPICT_INFO& page, std::int32_t x1, std::int32_t x2) {
  std::int64_t count = 0;
  const std::int32_t bytes = page.bytesPerRow;
  const std::int32_t k1 = x1 >> 3, k2 = x2 >> 3;
  // Even areas, white or black, add nothing, while a lone black dot adds 4, one for each
  // neighbour. The first and last rows are left out because they lack a neighbour.
  for (std::int32_t y = 1; y + 1 < page.height; ++y) {
    const std::uint8_t* up = bitRow(page, y - 1);
    const std::uint8_t* row = bitRow(page, y);
    const std::uint8_t* down = bitRow(page, y + 1);
    std::int32_t k = k1;
    // Whole words first, then single bytes: bytes 2..12 take one word for 2..9 and three byte
    // steps, with the same result either way.
    for (; k + 7 <= k2; k += 8) count += oddPixelsInWord(page, y, k, x1, x2);
    for (; k <= k2; ++k) {
      // Each pixel's left neighbour comes in by a shift right, its right
      // neighbour by a shift left, the bits crossing from the next bytes.
      const unsigned left = (row[k] >> 1) | (k > 0 ? (row[k - 1] << 7) & 0x80u : 0u);
      const unsigned right = ((row[k] << 1) & 0xFEu) | (k + 1 < bytes ? row[k + 1] >> 7 : 0u);
      unsigned odd = (left ^ right ^ up[k] ^ down[k]) & 0xFFu;
      // Both masks apply when the strip starts and ends in the same byte.
      if (k == k1) odd &= bitMaskFrom(x1);
      if (k == k2) odd &= bitMaskTo(x2);
      count += quvel::blackPixelsInByte(static_cast<std::uint8_t>(odd));
    }
  }
  return count;
}

bool leftStripTest(const CPICT_INFO& page, std::int32_t a) {
  // Compares two equally wide strips on either side of column a, leaving out the columns next to
  // it: a = 71 gives 1..69 outside and 73..141 inside. Below a = 3 the outer strip is empty and
  // the test fails.
  if (!stripFits(page, 1, a - 2) || !stripFits(page, a + 2, 2 * a - 1)) return false;
  return stripCalm(page, a + 2, 2 * a - 1) - stripCalm(page, 1, a - 2) > kStripCalmMargin;
}

bool rightStripTest(const CPICT_INFO& page, std::int32_t a) {
  const std::int32_t W = page.width;
  // The mirrored strips are again equally wide: W = 2400 and a = 2330 give 2331..2398 outside and
  // 2260..2327 inside, 68 columns each.
  if (!stripFits(page, a + 1, W - 2) || !stripFits(page, 2 * a - W, a - 3)) return false;
  return stripCalm(page, 2 * a - W, a - 3) - stripCalm(page, a + 1, W - 2) > kStripCalmMargin;
}
