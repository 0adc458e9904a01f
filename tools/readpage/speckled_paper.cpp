// Clearing isolated specks: a grid of inked cells, then the ink of the
// cells with no inked neighbour cleared unless it sits where a small mark
// of print would.

#include "tools/readpage/speckled_paper.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <new>
#include <vector>

#include "tools/readpage/row_bytes.h"

namespace quvel::readpage {

namespace {

static_assert(kClearedSpeckCell == 4, "cells are the nibbles of a row's bytes");

// Inked cells of kClearedSpeckCell pixels square, one byte each; cells
// outside the page are white.
class InkCells {
 public:
  explicit InkCells(const CPICT_INFO& p)
      : across_((p.width + kClearedSpeckCell - 1) / kClearedSpeckCell),
        down_((p.height + kClearedSpeckCell - 1) / kClearedSpeckCell),
        cells_(static_cast<std::size_t>(across_) * static_cast<std::size_t>(down_), 0) {
    const RowBytes bytes = rowBytesOf(p);
    for (int y = 0; y < p.height; ++y) {
      const std::uint8_t* row = rowOf(p, y);
      for (int i = 0; i < bytes.count; ++i) {
        const std::uint8_t b = byteAt(row, i, bytes);
        if (b == 0) continue;
        if (b & 0xF0) set(2 * i, y / kClearedSpeckCell);
        if (b & 0x0F) set(2 * i + 1, y / kClearedSpeckCell);
      }
    }
  }

  // Whether cell `cx`, `cy` of the page holds ink (0-based).
  bool at(int cx, int cy) const {
    if (cx < 0 || cy < 0 || cx >= across_ || cy >= down_) return false;
    return cells_[index(cx, cy)] != 0;
  }

  // Whether any cell of columns x0..x1 and rows y0..y1 (inclusive) holds ink.
  bool anyIn(int x0, int y0, int x1, int y1) const {
    for (int cy = y0; cy <= y1; ++cy) {
      for (int cx = x0; cx <= x1; ++cx) {
        if (at(cx, cy)) return true;
      }
    }
    return false;
  }

  // Whether the cells `from` to `to` cells away from cell `cx`, `cy` (in
  // rings of squares around it) hold ink, the cell `skipX`, `skipY` aside.
  bool inkAround(int cx, int cy, int from, int to, int skipX, int skipY) const {
    for (int dy = -to; dy <= to; ++dy) {
      for (int dx = -to; dx <= to; ++dx) {
        const int x = cx + dx;
        const int y = cy + dy;
        if (std::max(std::abs(dx), std::abs(dy)) < from || (x == skipX && y == skipY)) continue;
        if (at(x, y)) return true;
      }
    }
    return false;
  }

  bool isolated(int cx, int cy) const { return at(cx, cy) && !inkAround(cx, cy, 1, kSpeckClearance, cx, cy); }

  int across() const { return across_; }
  int down() const { return down_; }

 private:
  void set(int cx, int cy) {
    if (cx < across_) cells_[index(cx, cy)] = 1;  // a row's last byte may hold pixels past the page
  }
  std::size_t index(int cx, int cy) const {
    return static_cast<std::size_t>(cy) * static_cast<std::size_t>(across_) + static_cast<std::size_t>(cx);
  }

  int across_;
  int down_;
  std::vector<std::uint8_t> cells_;
};

// Whether row `cy` holds ink two to kLetterReach cells before or after
// column `cx`: a letter beside a mark on its line.
bool letterBeside(const InkCells& cells, int cx, int cy) {
  return cells.anyIn(cx - kLetterReach, cy, cx - 2, cy) || cells.anyIn(cx + 2, cy, cx + kLetterReach, cy);
}

// The other dot of a colon: a dot in the speck's column kColonGapMin to
// kDotPartnerReach cells above or below it with no ink two cells around,
// both dots with a letter beside them (specks between lines have none).
bool hasColonPartner(const InkCells& cells, int cx, int cy) {
  if (!letterBeside(cells, cx, cy)) return false;
  for (int d = kColonGapMin; d <= kDotPartnerReach; ++d) {
    for (const int y : {cy - d, cy + d}) {
      if (cells.at(cx, y) && !cells.inkAround(cx, y, 2, 2, cx, cy) && letterBeside(cells, cx, y)) return true;
    }
  }
  return false;
}

// A narrow stem ending two cells above or below the speck, in its column:
// kStemCells cells of ink down that column with no ink two cells to either
// side (the stem of an exclamation mark, or an i's under its dot).
bool capsStem(const InkCells& cells, int cx, int cy) {
  for (const int step : {-1, 1}) {
    bool stem = true;
    for (int k = 0; k < kStemCells && stem; ++k) {
      const int y = cy + step * (kSpeckClearance + 1 + k);
      stem = cells.at(cx, y) && !cells.at(cx - 2, y) && !cells.at(cx + 2, y);
    }
    if (stem) return true;
  }
  return false;
}

// A full stop's place: a letter's foot at the speck's row just before it
// on the line and nothing below either.
bool onBaseline(const InkCells& cells, int cx, int cy) {
  const int before = cx - kSpeckClearance - 1;
  return cells.at(before, cy) && cells.at(before, cy - 1) && !cells.anyIn(before - 1, cy + 1, cx + 1, cy + 2);
}

// Whether an isolated speck is more likely a small true mark than paper.
bool looksLikeMark(const InkCells& cells, int cx, int cy) {
  return hasColonPartner(cells, cx, cy) || capsStem(cells, cx, cy) || onBaseline(cells, cx, cy);
}

// Clears the pixels of cell `cx`, `cy` (a nibble of each of its rows).
void clearCell(CPICT_INFO& p, int cx, int cy) {
  const std::uint8_t keep = cx % 2 == 0 ? 0x0F : 0xF0;
  const int top = cy * kClearedSpeckCell;
  for (int y = top; y < top + kClearedSpeckCell && y < p.height; ++y) rowOf(p, y)[cx / 2] &= keep;
}

}  // namespace

long clearIsolatedSpecks(CPICT_INFO& picture) {
  if (!isWholeOneBit(picture)) return 0;
  try {
    InkCells cells(picture);
    long cleared = 0;
    for (int cy = 0; cy < cells.down(); ++cy) {
      for (int cx = 0; cx < cells.across(); ++cx) {
        if (!cells.isolated(cx, cy) || looksLikeMark(cells, cx, cy)) continue;
        clearCell(picture, cx, cy);
        ++cleared;
      }
    }
    return cleared;
  } catch (const std::bad_alloc&) {
    return 0;  // no room for the cells: the page is read as it is
  }
}

}  // namespace quvel::readpage
