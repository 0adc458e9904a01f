#include "tools/readpage/picture_regions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "platform/base/bit_pixels.h"
#include "tools/readpage/row_bytes.h"

namespace quvel::readpage {

namespace {

// The grid of cells a page is cut into: cellBytes bytes (eight pixels
// each) wide, as many rows high.
struct CellGrid {
  int cellBytes = 0;
  int side = 0;  // pixels
  int columns = 0;
  int rows = 0;
  std::size_t at(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
  }
};

CellGrid cellGridOf(const CPICT_INFO& page, const RowBytes& bytes) {
  CellGrid g;
  const double perCell = static_cast<double>(page.xResolution) / kPictureCellsPerInch / 8.0;
  g.cellBytes = std::max(kPictureCellMinBytes, static_cast<int>(std::lround(perCell)));
  g.side = g.cellBytes * 8;
  g.columns = (bytes.count + g.cellBytes - 1) / g.cellBytes;
  g.rows = (page.height + g.side - 1) / g.side;
  return g;
}

struct CellInk {
  int ink = 0;
  int lone = 0;  // ink pixels with no ink left, right, above or below
  int rowStarts = 0;     // runs of ink along rows
  int columnStarts = 0;  // runs of ink down columns
};

// Byte `i` of a row, white outside it (or for a missing row).
std::uint8_t byteOrWhite(const std::uint8_t* row, const RowBytes& bytes, int i) {
  if (row == nullptr || i < 0 || i >= bytes.count) return 0;
  return byteAt(row, i, bytes);
}

// Adds the ink of byte `i` of `row` (between the rows `above` and `below`,
// null at the page's edge) to its cell.
void countByte(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below, int i,
               const RowBytes& bytes, CellInk& cell) {
  // Bytes inside the row, away from its last (masked) byte, are taken as
  // they are.
  const bool inner = i > 0 && i + 2 < bytes.count;
  const std::uint8_t v = inner ? row[i] : byteAt(row, i, bytes);
  const std::uint8_t before = inner ? row[i - 1] : byteOrWhite(row, bytes, i - 1);
  const std::uint8_t after = inner ? row[i + 1] : byteOrWhite(row, bytes, i + 1);
  const std::uint8_t up = inner ? (above != nullptr ? above[i] : 0) : byteOrWhite(above, bytes, i);
  const std::uint8_t down = inner ? (below != nullptr ? below[i] : 0) : byteOrWhite(below, bytes, i);
  // Bit 7 is the leftmost pixel: a pixel's left neighbour is the next
  // higher bit, or the lowest bit of the byte before.
  const auto left = static_cast<std::uint8_t>((v >> 1) | ((before & 1) << 7));
  const auto right = static_cast<std::uint8_t>((v << 1) | (after >> 7));
  const auto touched = static_cast<std::uint8_t>(left | right | up | down);
  // Counted by table: std::popcount is a call of libgcc's on the base
  // x86-64 build.
  cell.ink += quvel::blackPixelsInByte(v);
  cell.lone += quvel::blackPixelsInByte(static_cast<std::uint8_t>(v & ~touched));
  cell.rowStarts += quvel::blackPixelsInByte(static_cast<std::uint8_t>(v & ~left));
  cell.columnStarts += quvel::blackPixelsInByte(static_cast<std::uint8_t>(v & ~up));
}

std::vector<CellInk> countCellInk(const CPICT_INFO& page, const RowBytes& bytes, const CellGrid& grid) {
  std::vector<CellInk> cells(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows));
  // The bytes before the last (whose pixels past the width are masked) are
  // passed over eight at a time where white, as most of a page is.
  const int whole = bytes.count - 1;
  for (int y = 0; y < page.height; ++y) {
    const std::uint8_t* above = y > 0 ? rowOf(page, y - 1) : nullptr;
    const std::uint8_t* row = rowOf(page, y);
    const std::uint8_t* below = y + 1 < page.height ? rowOf(page, y + 1) : nullptr;
    CellInk* cellRow = &cells[grid.at(0, y / grid.side)];
    for (int i = 0; i < bytes.count;) {
      if (i + 8 <= whole) {
        std::uint64_t word;
        std::memcpy(&word, row + i, sizeof word);
        if (word == 0) {
          i += 8;
          continue;
        }
      }
      if (row[i] != 0) countByte(above, row, below, i, bytes, cellRow[i / grid.cellBytes]);
      ++i;
    }
  }
  return cells;
}

bool isPictureCell(const CellInk& c, int cellPixels) {
  const double share = static_cast<double>(c.ink) / cellPixels;
  if (share >= kDenseCellShare) return true;
  return share >= kDitherCellShare && c.lone >= kDitherLoneShare * c.ink;
}

bool isHalftoneCell(const CellInk& c, int cellPixels, int dpi) {
  if (c.ink < kHalftoneCellShare * cellPixels || c.rowStarts == 0 || c.columnStarts == 0) return false;
  const double longest = kHalftoneRun * dpi / kHalftoneRunDpi;
  return c.ink <= longest * c.rowStarts && c.ink <= longest * c.columnStarts;
}

// The cells of one group of picture cells joined side by side or corner to
// corner: their count and bounding box (in cells, right and bottom past it).
struct CellGroup {
  int count = 0;
  PixelRect box;
};

// Gathers the group of `start`, clearing its cells from `flags`.
CellGroup takeGroup(std::vector<std::uint8_t>& flags, const CellGrid& grid, int startColumn, int startRow) {
  CellGroup group{0, {startColumn, startRow, startColumn + 1, startRow + 1}};
  std::vector<std::pair<int, int>> stack{{startColumn, startRow}};
  flags[grid.at(startColumn, startRow)] = 0;
  while (!stack.empty()) {
    const auto [cx, cy] = stack.back();
    stack.pop_back();
    ++group.count;
    group.box = {std::min(group.box.left, cx), std::min(group.box.top, cy), std::max(group.box.right, cx + 1),
                 std::max(group.box.bottom, cy + 1)};
    for (int y = std::max(0, cy - 1); y <= std::min(grid.rows - 1, cy + 1); ++y) {
      for (int x = std::max(0, cx - 1); x <= std::min(grid.columns - 1, cx + 1); ++x) {
        if (flags[grid.at(x, y)] == 0) continue;
        flags[grid.at(x, y)] = 0;
        stack.emplace_back(x, y);
      }
    }
  }
  return group;
}

bool isPictureGroup(const CellGroup& group, const CellGrid& grid, int dpi) {
  const int wide = group.box.right - group.box.left, high = group.box.bottom - group.box.top;
  const double minCells = kPictureMinInches * dpi / grid.side;
  if (wide < minCells || high < minCells) return false;
  return group.count >= kPictureMinFill * wide * high;
}

// A group's box in pixels, grown by a cell on every side within the page.
PixelRect pixelBoxOf(const CellGroup& group, const CellGrid& grid, const CPICT_INFO& page) {
  return {std::max(0, (group.box.left - 1) * grid.side), std::max(0, (group.box.top - 1) * grid.side),
          std::min(page.width, (group.box.right + 1) * grid.side),
          std::min(page.height, (group.box.bottom + 1) * grid.side)};
}

void blankRect(CPICT_INFO& page, const PixelRect& r) {
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint8_t* row = rowOf(page, y);
    for (int x = r.left; x < r.right; ++x) row[x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
  }
}

}  // namespace

std::vector<PixelRect> findPictureRegions(const CPICT_INFO& page) {
  std::vector<PixelRect> regions;
  if (!isWholeOneBit(page) || page.xResolution <= 0) return regions;
  try {
    const RowBytes bytes = rowBytesOf(page);
    const CellGrid grid = cellGridOf(page, bytes);
    const std::vector<CellInk> cells = countCellInk(page, bytes, grid);
    std::vector<std::uint8_t> flags(cells.size(), 0);
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (isPictureCell(cells[k], grid.side * grid.side)) flags[k] = 1;
      else if (isHalftoneCell(cells[k], grid.side * grid.side, page.xResolution)) flags[k] = 2;
    }
    for (int cy = 0; cy < grid.rows; ++cy) {
      for (int cx = 0; cx < grid.columns; ++cx) {
        if (flags[grid.at(cx, cy)] != 1) continue;
        const CellGroup group = takeGroup(flags, grid, cx, cy);
        if (isPictureGroup(group, grid, page.xResolution)) regions.push_back(pixelBoxOf(group, grid, page));
      }
    }
  } catch (const std::bad_alloc&) {
    regions.clear();  // no room for the grid: the page is measured whole
  }
  return regions;
}

TextOnlyPage::TextOnlyPage(const CPICT_INFO& page, std::span<const PixelRect> pictures) : record_(page) {
  if (pictures.empty() || !isWholeOneBit(page)) return;
  try {
    copy_.assign(page.pixels, page.pixels + static_cast<std::size_t>(page.bytesPerRow) * page.height);
  } catch (const std::bad_alloc&) {
    return;
  }
  record_.pixels = copy_.data();
  for (const PixelRect& r : pictures) blankRect(record_, r);
}

StrokeMeasure measureTextStrokes(const CPICT_INFO& page, std::span<const PixelRect> pictures) {
  return measureStrokes(TextOnlyPage(page, pictures).record());
}

std::vector<int> textFieldsInside(const Fld* results, std::span<const PixelRect> pictures, double scaleX,
                                  double scaleY) {
  std::vector<int> numbers;
  if (results == nullptr) return numbers;
  int number = 0;
  for (const Fld* f = results->next; f != results; f = f->next) {
    ++number;
    if (f->attr.kind != kFldKindText) continue;
    const auto inside = [&](const PixelRect& p) {
      return f->x1 * scaleX >= p.left && f->y1 * scaleY >= p.top && f->x2 * scaleX < p.right &&
             f->y2 * scaleY < p.bottom;
    };
    if (std::any_of(pictures.begin(), pictures.end(), inside)) numbers.push_back(number);
  }
  return numbers;
}

}  // namespace quvel::readpage
