#include "tools/readpage/light_print.h"

#include "platform/base/bit_row_words.h"
#include "tools/readpage/row_bytes.h"
#include "platform/base/bit_pixels.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace quvel::readpage {

namespace {

// Thickening reads its rows a byte (eight pixels) at a time, with the bits
// of the neighbouring bytes carried in, so that a page costs a pass over
// its bytes rather than its pixels.

// One row grown into `out`: each pixel black when it or its left, right,
// upper or lower neighbour is black, from rows of `n` bytes (white past
// both ends) that do not overlap `out`. The inner bytes take no test, so
// that the compiler handles many at a time.
void growRow(const std::uint8_t* row, const std::uint8_t* above, const std::uint8_t* below, std::size_t n,
             std::uint8_t* out) {
  const auto grown = [&](std::size_t i, unsigned left, unsigned right) {
    return static_cast<std::uint8_t>(row[i] | row[i] >> 1 | left << 7 | row[i] << 1 | right >> 7 | above[i] | below[i]);
  };
  if (n == 1) {
    out[0] = grown(0, 0, 0);
    return;
  }
  out[0] = grown(0, 0, row[1]);
  for (std::size_t i = 1; i + 1 < n; ++i) out[i] = grown(i, row[i - 1], row[i + 1]);
  out[n - 1] = grown(n - 1, row[n - 2], 0);
}

struct InkCounts {
  long ink = 0;
  long runs = 0;  // horizontal and vertical runs together
  long rowRuns = 0;  // the horizontal ones
  long lone = 0;
  long isolated = 0;  // lone, and no ink at the four corners either
};

// The measure reads its rows as 64-bit words (platform/base/bit_row_words.h),
// the row above, the row and the row below in hand at once.
class RowWindow {
 public:
  explicit RowWindow(const CPICT_INFO& p)
      : picture_(p), words_((static_cast<std::size_t>(p.width) + 63) / 64), rows_(3 * words_, 0) {
    // The row above the first starts white.
    for (int k = 0; k < 3; ++k) slot_[k] = rows_.data() + static_cast<std::size_t>(k) * words_;
    load(slot_[1], 0);
    if (p.height > 1) load(slot_[2], 1);
  }

  std::size_t words() const { return words_; }
  const std::uint64_t* above() const { return slot_[0]; }
  const std::uint64_t* row() const { return slot_[1]; }
  const std::uint64_t* below() const { return slot_[2]; }

  // Moves the window a row down, so that row() is row `y` (y >= 1).
  void advanceTo(int y) {
    std::uint64_t* free = slot_[0];
    slot_[0] = slot_[1];
    slot_[1] = slot_[2];
    slot_[2] = free;
    if (y + 1 < picture_.height) {
      load(free, y + 1);
    } else {
      std::fill(free, free + words_, std::uint64_t{0});
    }
  }

 private:
  void load(std::uint64_t* words, int y) const { loadBitRowSpan(rowOf(picture_, y), 0, picture_.width, words); }

  const CPICT_INFO& picture_;
  std::size_t words_;
  std::vector<std::uint64_t> rows_;
  std::uint64_t* slot_[3] = {};
};

// The pixels of word `k` of `row` shifted a pixel right (each pixel then
// holds its left neighbour) or left, the neighbouring words' bits carried in.
std::uint64_t leftNeighbours(const std::uint64_t* row, std::size_t k) {
  return (row[k] >> 1) | (k > 0 ? row[k - 1] << 63 : 0);
}

std::uint64_t rightNeighbours(const std::uint64_t* row, std::size_t k, std::size_t n) {
  return (row[k] << 1) | (k + 1 < n ? row[k + 1] >> 63 : 0);
}

void countRow(const RowWindow& w, InkCounts& c) {
  const std::uint64_t* row = w.row();
  const std::uint64_t* above = w.above();
  const std::uint64_t* below = w.below();
  const std::size_t n = w.words();
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint64_t v = row[k];
    if (v == 0) continue;
    // For each pixel, whether its left (resp. right) neighbour is black:
    // the last pixel of the word before carried in on the left, the first
    // of the word after on the right.
    const std::uint64_t left = leftNeighbours(row, k);
    const std::uint64_t right = rightNeighbours(row, k, n);
    c.ink += blackPixelsInWord(v);
    // A run starts at a black pixel whose left (or upper) neighbour is white.
    const long rowStarts = blackPixelsInWord(v & ~left);
    c.rowRuns += rowStarts;
    c.runs += rowStarts + blackPixelsInWord(v & ~above[k]);
    const std::uint64_t lone = v & ~(left | right | above[k] | below[k]);
    if (lone == 0) continue;
    c.lone += blackPixelsInWord(lone);
    const std::uint64_t corners = leftNeighbours(above, k) | rightNeighbours(above, k, n) |
                                  leftNeighbours(below, k) | rightNeighbours(below, k, n);
    c.isolated += blackPixelsInWord(lone & ~corners);
  }
}

// Cells of kSpeckCellSide pixels square holding ink, a row of cells at a
// time: each cell is the top bit of its four columns' nibble in the words
// of the page's rows (pixel 0 in a word's top bit), so cells never straddle
// a word.
class SpeckCells {
 public:
  SpeckCells(std::size_t words, int height)
      : words_(words), cells_(words * static_cast<std::size_t>((height + kSpeckCellSide - 1) / kSpeckCellSide), 0) {}

  void addRow(int y, const std::uint64_t* row) {
    std::uint64_t* cells = cellRow(y / kSpeckCellSide);
    for (std::size_t k = 0; k < words_; ++k) cells[k] |= row[k];
  }

  // Inked cells whose eight neighbours (within the page) hold no ink.
  long isolated() {
    static_assert(kSpeckCellSide == 4, "cells are the nibbles of a word");
    constexpr std::uint64_t kCellBits = 0x8888888888888888ull;
    const std::size_t rows = cells_.size() / words_;
    for (std::uint64_t& w : cells_) w = (w | w << 1 | w << 2 | w << 3) & kCellBits;
    long count = 0;
    std::vector<std::uint64_t> band(words_);
    for (std::size_t r = 0; r < rows; ++r) {
      const std::uint64_t* above = r > 0 ? cellRow(r - 1) : nullptr;
      const std::uint64_t* row = cellRow(r);
      const std::uint64_t* below = r + 1 < rows ? cellRow(r + 1) : nullptr;
      for (std::size_t k = 0; k < words_; ++k) band[k] = (above ? above[k] : 0) | row[k] | (below ? below[k] : 0);
      for (std::size_t k = 0; k < words_; ++k) {
        if (row[k] == 0) continue;
        // The cells beside each cell, in the rows above, below and its own:
        // a cell's left neighbour is the nibble before it, whose bit lies
        // four higher; the last cell of the word before is carried in.
        const std::uint64_t left = band[k] >> 4 | (k > 0 ? band[k - 1] << 60 : 0);
        const std::uint64_t right = band[k] << 4 | (k + 1 < words_ ? band[k + 1] >> 60 : 0);
        const std::uint64_t upDown = (above ? above[k] : 0) | (below ? below[k] : 0);
        count += blackPixelsInWord(row[k] & ~(left | right | upDown));
      }
    }
    return count;
  }

 private:
  std::uint64_t* cellRow(std::size_t r) { return cells_.data() + r * words_; }

  std::size_t words_;
  std::vector<std::uint64_t> cells_;
};

}  // namespace

StrokeMeasure measureStrokes(const CPICT_INFO& picture) {
  StrokeMeasure m;
  if (!isWholeOneBit(picture)) return m;
  InkCounts c;
  long specks = 0;
  try {
    RowWindow window(picture);
    SpeckCells cells(window.words(), picture.height);
    countRow(window, c);
    cells.addRow(0, window.row());
    for (int y = 1; y < picture.height; ++y) {
      window.advanceTo(y);
      countRow(window, c);
      cells.addRow(y, window.row());
    }
    specks = cells.isolated();
  } catch (const std::bad_alloc&) {
    return m;  // no room for the rows and cells: nothing measured
  }
  if (c.ink < kStrokeMinInk || c.runs == 0) return m;
  m.width = static_cast<double>(c.ink) / static_cast<double>(c.runs);
  m.loneShare = static_cast<double>(c.lone) / static_cast<double>(c.ink);
  if (c.rowRuns > 0 && c.runs > c.rowRuns) {
    m.rowRun = static_cast<double>(c.ink) / static_cast<double>(c.rowRuns);
    m.columnRun = static_cast<double>(c.ink) / static_cast<double>(c.runs - c.rowRuns);
  }
  m.isolatedShare = static_cast<double>(c.isolated) / static_cast<double>(c.ink);
  m.isolatedSpecks = static_cast<double>(specks) * 1e6 /
                     (static_cast<double>(picture.width) * static_cast<double>(picture.height));
  return m;
}

bool onSpeckledPaper(const StrokeMeasure& strokes, int dpi) {
  if (dpi <= 0) return false;
  const double specksPerSquareInch = strokes.isolatedSpecks * double(dpi) * double(dpi) / 1e6;
  return specksPerSquareInch > kSpeckledPerSquareInch;
}

namespace {

// Stems whose hairlines are gone: runs down columns kBareStemRunRatio times
// as long as along rows, few lone pixels, no speckled paper.
bool hasBareStems(const StrokeMeasure& strokes, int dpi) {
  return strokes.rowRun > 0 && strokes.columnRun >= kBareStemRunRatio * strokes.rowRun &&
         strokes.loneShare <= kHairlineMaxLone && !onSpeckledPaper(strokes, dpi);
}

}  // namespace

bool isLightPrint(const StrokeMeasure& strokes, int dpi) {
  if (dpi <= 0 || strokes.width <= 0 || strokes.loneShare > kLightMaxLoneShare) return false;
  const double width = strokes.width * kStrokeWidthDpi / dpi;
  if (width < kLightStrokeWidth) {
    // Print on speckled paper measures thin for the specks among its strokes.
    return !onSpeckledPaper(strokes, dpi);
  }
  if (dpi < kStrokeWidthDpi - kHairlineDpiReach || dpi > kStrokeWidthDpi + kHairlineDpiReach) return false;
  if (width >= kHairlineStrokeWidth) return width < kBareStemStrokeWidth && hasBareStems(strokes, dpi);
  return strokes.loneShare - strokes.isolatedShare >= kHairlineStepShare &&
         strokes.isolatedShare <= kHairlineMaxIsolated && strokes.loneShare <= kHairlineMaxLone;
}

bool isSpeckledLightPrint(const StrokeMeasure& cleared, int dpi) {
  if (dpi < kStrokeWidthDpi - kHairlineDpiReach || dpi > kStrokeWidthDpi + kHairlineDpiReach) return false;
  if (cleared.width <= 0 || cleared.loneShare > kLightMaxLoneShare) return false;
  return cleared.width * kStrokeWidthDpi / dpi < kSpeckledLightStrokeWidth;
}

bool isBrokenPrint(const StrokeMeasure& grown, int dpi) {
  if (dpi <= 0 || grown.width <= 0) return false;
  const double width = grown.width * kStrokeWidthDpi / dpi;
  return width >= kDustGrownWidth && width < kBrokenGrownWidth;
}

bool isWholeOnceGrown(const StrokeMeasure& grown, int dpi) {
  if (dpi <= 0 || grown.width <= 0) return false;
  return grown.width * kStrokeWidthDpi / dpi >= kBrokenGrownWidth;
}

bool thickenStrokes(CPICT_INFO& picture) {
  if (!isWholeOneBit(picture)) return true;
  const RowBytes bytes = rowBytesOf(picture);
  const std::size_t n = static_cast<std::size_t>(bytes.count);
  // The rows as they were, pixels past the width cleared, between a white
  // row above the first and one below the last.
  std::vector<std::uint8_t> was;
  try {
    was.assign((static_cast<std::size_t>(picture.height) + 2) * n, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int y = 0; y < picture.height; ++y) {
    std::uint8_t* copy = was.data() + (static_cast<std::size_t>(y) + 1) * n;
    std::memcpy(copy, rowOf(picture, y), n);
    copy[n - 1] &= bytes.lastMask;
  }
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* above = was.data() + static_cast<std::size_t>(y) * n;
    std::uint8_t* out = rowOf(picture, y);
    // The padding bits past the row's width stay as they were.
    const std::uint8_t padding = out[n - 1] & static_cast<std::uint8_t>(~bytes.lastMask);
    growRow(above + n, above, above + 2 * n, n, out);
    out[n - 1] = static_cast<std::uint8_t>(padding | (out[n - 1] & bytes.lastMask));
  }
  return true;
}

bool readsWithLightSet(const LightGrowth& grown, int dpi) {
  if (dpi < kLightSetDpi - kLightSetDpiReach || dpi > kLightSetDpi + kLightSetDpiReach) return false;
  return grown.pixels == 2 && grown.loneShare < kLightSetMaxLoneShare;
}

namespace {

// A run of ink along a row: pixels from..to-1.
struct InkRun {
  int from = 0;
  int to = 0;
};

int rootOf(std::vector<int>& parent, int i) {
  while (parent[std::size_t(i)] != i) {
    parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
    i = parent[std::size_t(i)];
  }
  return i;
}

// The runs of ink of row `y`, appended to `runs`; the row's ink added to
// `ink`. The row is read as 64-bit words (`words`, sized for the row), a
// run's ends found by counting the bits up to the next change.
void appendInkRuns(const CPICT_INFO& p, int y, std::vector<std::uint64_t>& words, std::vector<InkRun>& runs,
                   long& ink) {
  loadBitRowSpan(rowOf(p, y), 0, p.width, words.data());
  int open = -1;  // the first pixel of the run in hand
  for (std::size_t k = 0; k < words.size(); ++k) {
    const std::uint64_t word = words[k];
    const int first = int(k) * 64;
    int at = 0;  // the next bit of the word to look at
    while (at < 64) {
      if (open < 0) {
        const std::uint64_t ahead = word << at;
        if (ahead == 0) break;
        at += std::countl_zero(ahead);
        open = first + at;
      } else {
        const std::uint64_t white = ~word << at;  // the bits shifted in count as ink: the run goes on
        if (white == 0) break;
        at += std::countl_zero(white);
        runs.push_back({open, first + at});
        ink += first + at - open;
        open = -1;
      }
    }
  }
  // Bits past the width are white, so only a run that reaches the width
  // is still open.
  if (open >= 0) {
    runs.push_back({open, p.width});
    ink += p.width - open;
  }
}

}  // namespace

double piecesPerThousandInk(const CPICT_INFO& picture) {
  if (!isWholeOneBit(picture) || picture.xResolution <= 0) return 0;
  std::vector<InkRun> runs;
  std::vector<int> parent;
  std::vector<std::uint64_t> words((std::size_t(picture.width) + 63) / 64);
  long ink = 0;
  std::size_t above = 0, row = 0;  // the first runs of the row above and of this row
  for (int y = 0; y < picture.height; ++y) {
    row = runs.size();
    appendInkRuns(picture, y, words, runs, ink);
    for (std::size_t i = row; i < runs.size(); ++i) parent.push_back(int(i));
    // Runs of neighbouring rows join when they overlap or touch at a
    // corner; both lists are sorted along the row.
    std::size_t a = above, b = row;
    while (a < row && b < runs.size()) {
      if (runs[a].to >= runs[b].from && runs[b].to >= runs[a].from) {
        const int ra = rootOf(parent, int(a)), rb = rootOf(parent, int(b));
        if (ra != rb) parent[std::size_t(ra)] = rb;
      }
      if (runs[a].to < runs[b].to) {
        ++a;
      } else {
        ++b;
      }
    }
    above = row;
  }
  if (ink == 0) return 0;
  long pieces = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) pieces += parent[i] == int(i) ? 1 : 0;
  const double scale = double(picture.xResolution) / kStrokeWidthDpi;
  return 1000.0 * double(pieces) / double(ink) * scale * scale;
}

}  // namespace quvel::readpage
