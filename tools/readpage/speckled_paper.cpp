// Clearing isolated specks: a grid of inked cells, then the ink of the
// cells with no inked neighbour cleared.

#include "tools/readpage/speckled_paper.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "tools/readpage/row_bytes.h"

namespace quvel::readpage {

namespace {

static_assert(kClearedSpeckCell == 4, "cells are the nibbles of a row's bytes");

// Inked cells of kClearedSpeckCell pixels square, one byte each, with
// kSpeckClearance white cells all around the page so that every cell has
// its neighbours.
class InkCells {
 public:
  explicit InkCells(const CPICT_INFO& p)
      : across_((p.width + kClearedSpeckCell - 1) / kClearedSpeckCell + 2 * kSpeckClearance),
        down_((p.height + kClearedSpeckCell - 1) / kClearedSpeckCell + 2 * kSpeckClearance),
        cells_(static_cast<std::size_t>(across_) * static_cast<std::size_t>(down_), 0) {
    const RowBytes bytes = rowBytesOf(p);
    for (int y = 0; y < p.height; ++y) {
      const std::uint8_t* row = rowOf(p, y);
      for (int i = 0; i < bytes.count; ++i) {
        const std::uint8_t b = byteAt(row, i, bytes);
        if (b == 0) continue;
        if (b & 0xF0) at(2 * i, y / kClearedSpeckCell) = 1;
        if (b & 0x0F) at(2 * i + 1, y / kClearedSpeckCell) = 1;
      }
    }
  }

  // The cell `cx`, `cy` of the page (0-based; the white border lies at
  // -kSpeckClearance..-1 and past the last cell).
  std::uint8_t& at(int cx, int cy) {
    return cells_[static_cast<std::size_t>(cy + kSpeckClearance) * static_cast<std::size_t>(across_) +
                  static_cast<std::size_t>(cx + kSpeckClearance)];
  }

  bool isolated(int cx, int cy) {
    if (!at(cx, cy)) return false;
    for (int dy = -kSpeckClearance; dy <= kSpeckClearance; ++dy) {
      for (int dx = -kSpeckClearance; dx <= kSpeckClearance; ++dx) {
        if ((dx != 0 || dy != 0) && at(cx + dx, cy + dy)) return false;
      }
    }
    return true;
  }

  int across() const { return across_ - 2 * kSpeckClearance; }
  int down() const { return down_ - 2 * kSpeckClearance; }

 private:
  int across_;
  int down_;
  std::vector<std::uint8_t> cells_;
};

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
        if (!cells.isolated(cx, cy)) continue;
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
