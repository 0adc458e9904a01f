#include "engine/imageprep/reverse_video.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/imageprep/bit_blocks.h"
#include "engine/imageprep/bit_image.h"
#include "platform/base/bit_pixels.h"
#include "platform/alloc/alloc.h"
#include "platform/alloc/alloc_array.h"

namespace {

// Cells per page side needed for a block: 50 one way, 6 the other.
constexpr std::int32_t kLongSideCells = 50;
constexpr std::int32_t kShortSideCells = 6;
// A cell is dense when more than this share of it is black after smoothing;
// a block is solid when its dark cells and large holes cover this share of
// its bounding box.
constexpr double kDenseShare = 0.7;
constexpr double kSolidShare = 0.7;
// Inside its edge band (cells this far from its box's sides) a block of
// white text is dark but for its letters. When more than this share of that
// inside is light joined to the page around the block, the page's light
// reaches deep into the shape: the bright parts of a dark photograph, not
// the letters of a block. The share leaves room for notched or rounded
// corners.
constexpr std::int32_t kEdgeBandCells = 2;
constexpr double kOpenInsideShare = 0.1;
// A screened (halftone) photograph's dark tones are black with a regular
// grid of white specks, none wider or higher than about 0.6 mm; the letters
// of white text are strokes longer than that. A dark block more than three
// quarters of whose light lies in such specks (4-connected light
// components) is a photograph and stays; the letters of a block of white
// text keep more than a quarter of its light even where the scan left it
// full of pinholes.
constexpr double kSpeckMillimetres = 0.6;
constexpr double kScreenedSpeckShare = 0.75;

// Cell marks of the final grid.
enum : std::int32_t { kCellKeep = 0, kCellInvert = 1, kCellClear = 2 };

int pageDpi(const CPICT_INFO& image) {
  int dpi = image.xResolution;
  if (dpi < 1) dpi = image.workResolution;
  return dpi < 1 ? 200 : dpi;
}

std::int32_t cellSide(const CPICT_INFO& image) { return std::max(1, std::int32_t(pageDpi(image) * 8 / 200.0 + 0.5)); }

std::int32_t speckSide(const CPICT_INFO& image) {
  return std::max(1, std::int32_t(kSpeckMillimetres * pageDpi(image) / 25.4));
}

// Whether a block of w x h cells is too small to be a reverse-video block.
bool tooSmall(std::int32_t w, std::int32_t h) {
  return (w < kLongSideCells ? h < kLongSideCells : h < kShortSideCells) ||
         (w < kShortSideCells && h >= kLongSideCells);
}

// The padded cell grids of one page.
struct CellGrids {
  std::int32_t columns = 0;  // cells of the page across
  std::int32_t rows = 0;     // and down
  std::int32_t stride = 0;   // columns + 2
  std::size_t cells = 0;     // (columns + 2) * (rows + 2)
  std::int32_t* first = nullptr;
  std::int32_t* second = nullptr;
  GridRegion** regions = nullptr;

  ~CellGrids() {
    if (first != nullptr) FREE(first, cells * sizeof(std::int32_t));
    if (second != nullptr) FREE(second, cells * sizeof(std::int32_t));
    if (regions != nullptr) FREE(regions, cells * sizeof(GridRegion*));
  }
  bool allocate(std::int32_t c, std::int32_t r) {
    columns = c;
    rows = r;
    stride = c + 2;
    cells = std::size_t(stride) * std::size_t(r + 2);
    first = static_cast<std::int32_t*>(CALLOC(cells, sizeof(std::int32_t)));
    second = static_cast<std::int32_t*>(CALLOC(cells, sizeof(std::int32_t)));
    regions = static_cast<GridRegion**>(CALLOC(cells, sizeof(GridRegion*)));
    return first != nullptr && second != nullptr && regions != nullptr;
  }
  std::size_t at(std::int32_t column, std::int32_t row) const { return std::size_t(row) * stride + column; }
};

// Frees a region list and sets the head to null.
void freeRegions(GridRegion*& list) {
  while (list != nullptr) {
    GridRegion* next = list->next;
    FREE(list, sizeof(GridRegion));
    list = next;
  }
}

GridRegion* rootOf(GridRegion* region) {
  while (region != nullptr && region->mergedInto != nullptr) {
    if (region->mergedInto->mergedInto != nullptr) region->mergedInto = region->mergedInto->mergedInto;
    region = region->mergedInto;
  }
  return region;
}

// Frees the regions of the list for which drop(region) holds.
template <class Drop>
void removeRegionsIf(GridRegion*& list, Drop drop) {
  GridRegion** link = &list;
  while (*link != nullptr) {
    GridRegion* r = *link;
    if (drop(*r)) {
      *link = r->next;
      FREE(r, sizeof(GridRegion));
    } else {
      link = &r->next;
    }
  }
}

// Inverts (invert) or clears the pixels x1..x2 of a 1-bit row.
void applyRowBits(std::uint8_t* row, std::int32_t x1, std::int32_t x2, bool invert) {
  const std::int32_t first = x1 >> 3;
  const std::int32_t last = x2 >> 3;
  const auto op = [invert](std::uint8_t& b, std::uint8_t mask) {
    b = invert ? static_cast<std::uint8_t>(b ^ mask) : static_cast<std::uint8_t>(b & ~mask);
  };
  if (first == last) {
    op(row[first], static_cast<std::uint8_t>(bitMaskFrom(x1) & bitMaskTo(x2)));
    return;
  }
  op(row[first], bitMaskFrom(x1));
  for (std::int32_t b = first + 1; b < last; ++b) op(row[b], 0xFF);
  op(row[last], bitMaskTo(x2));
}

// first = black pixels of each cell, counted a band of cell rows at a time:
// the columns' counts go on from band to band (the pixels from the top row
// down to the band's last), and a cell is its columns' total less the
// total of the cell above. false when out of memory.
bool countCells(const CPICT_INFO& image, std::int32_t k, CellGrids& g) {
  quvel::alloc::AllocArray<std::int32_t> columns, above;
  if (!columns.allocate(std::size_t(image.width)) || !above.allocate(std::size_t(g.columns))) return false;
  for (std::int32_t top = 0, i = 1; top < image.height; top += k, ++i) {
    const quvel::Rect band{0, top, image.width - 1, std::min(top + k, image.height) - 1};
    countBlackByColumn(columns.data(), &image, &band);
    std::int32_t* counts = g.first + g.at(1, i);
    for (std::int32_t c = 0; c < g.columns; ++c) {
      const std::int32_t x1 = c * k;
      const std::int32_t x2 = std::min(x1 + k, image.width);
      std::int32_t total = 0;
      for (std::int32_t x = x1; x < x2; ++x) total += columns[std::size_t(x)];
      counts[c] += total - above[std::size_t(c)];
      above[std::size_t(c)] = total;
    }
  }
  return true;
}

// second = counts smoothed towards the cells above and to the left; first =
// 1 for dense cells, 0 for the others.
void markDenseCells(const CPICT_INFO& image, std::int32_t k, CellGrids& g) {
  const std::int32_t remW = image.width % k;
  const std::int32_t remH = image.height % k;
  for (std::int32_t i = 1; i <= g.rows; ++i) {
    for (std::int32_t j = 1; j <= g.columns; ++j) {
      const double v = g.first[g.at(j, i)];
      const double around = g.first[g.at(j, i - 1)] + g.first[g.at(j - 1, i)] + g.first[g.at(j - 1, i - 1)];
      g.second[g.at(j, i)] = std::int32_t(0.875 * v + 0.125 * (v + around));
    }
  }
  std::memset(g.first, 0, g.cells * sizeof(std::int32_t));
  for (std::int32_t i = 1; i <= g.rows; ++i) {
    const std::int32_t cellH = (i == g.rows && remH != 0) ? remH : k;
    for (std::int32_t j = 1; j <= g.columns; ++j) {
      const std::int32_t cellW = (j == g.columns && remW != 0) ? remW : k;
      const std::int32_t limit = std::int32_t(kDenseShare * cellW * cellH + 0.5);
      g.first[g.at(j, i)] = g.second[g.at(j, i)] > limit ? 1 : 0;
    }
  }
}

// Labels the page cells for which marked(value) holds into *list (the
// region grid cleared first). false when a region cannot be allocated.
template <class Marked>
bool labelCells(CellGrids& g, Marked marked, GridRegion*& list) {
  std::memset(g.regions, 0, g.cells * sizeof(GridRegion*));
  std::int32_t label = 0;
  for (std::int32_t i = 1; i <= g.rows; ++i) {
    for (std::int32_t j = 1; j <= g.columns; ++j) {
      if (!marked(g.first[g.at(j, i)])) continue;
      if (mergeGridCell(j, i, g.regions, g.stride, &list, &label) != 0) return false;
    }
  }
  return true;
}

// Sets every page cell whose region's root is marked deleted to `value`.
void setCellsOfDeleted(CellGrids& g, std::int32_t value) {
  for (std::int32_t i = 1; i <= g.rows; ++i) {
    for (std::int32_t j = 1; j <= g.columns; ++j) {
      const GridRegion* root = rootOf(g.regions[g.at(j, i)]);
      if (root != nullptr && root->deleted != 0) g.first[g.at(j, i)] = value;
    }
  }
}

// Blocks whose dark cells and filled holes cover less than 70 % of their
// bounding box (frames, rings), and blocks marked open, are not reverse
// video: their cells go to 0.
void clearHollowBlocks(CellGrids& g, const GridRegion* dark, const GridRegion* filled) {
  for (const GridRegion* d = dark; d != nullptr; d = d->next) {
    std::int64_t total = d->count;
    for (const GridRegion* l = filled; l != nullptr; l = l->next) {
      if (l->firstColumn > d->firstColumn && l->lastColumn < d->lastColumn && l->firstRow > d->firstRow &&
          l->lastRow < d->lastRow) {
        total += l->count;
      }
    }
    const std::int32_t w = d->lastColumn - d->firstColumn + 1;
    const std::int32_t h = d->lastRow - d->firstRow + 1;
    if (d->deleted == 0 && double(total) >= kSolidShare * w * h) continue;
    for (std::int32_t i = d->firstRow + 1; i <= d->lastRow + 1; ++i) {
      for (std::int32_t j = d->firstColumn + 1; j <= d->lastColumn + 1; ++j) g.first[g.at(j, i)] = 0;
    }
  }
}

// Whether the light region `light` (a root) reaches beyond the box of the
// dark region `d`: it is joined to the page around the block, not a hole.
bool reachesOutside(const GridRegion& light, const GridRegion& d) {
  return light.firstColumn <= d.firstColumn || light.lastColumn >= d.lastColumn || light.firstRow <= d.firstRow ||
         light.lastRow >= d.lastRow;
}

// Marks deleted the dark blocks whose inside, within the edge band, is
// light joined to the page around them for more than kOpenInsideShare of
// its cells. Runs while the light regions of the grid are labelled; the
// first grid holds 1 for dark cells and filled holes.
void markOpenBlocks(const CellGrids& g, GridRegion* dark) {
  for (GridRegion* d = dark; d != nullptr; d = d->next) {
    const std::int32_t c1 = d->firstColumn + kEdgeBandCells, c2 = d->lastColumn - kEdgeBandCells;
    const std::int32_t r1 = d->firstRow + kEdgeBandCells, r2 = d->lastRow - kEdgeBandCells;
    if (c2 < c1 || r2 < r1) continue;
    std::int64_t open = 0;
    for (std::int32_t i = r1 + 1; i <= r2 + 1; ++i) {
      for (std::int32_t j = c1 + 1; j <= c2 + 1; ++j) {
        if (g.first[g.at(j, i)] == 1) continue;
        const GridRegion* light = rootOf(g.regions[g.at(j, i)]);
        if (light != nullptr && reachesOutside(*light, *d)) ++open;
      }
    }
    const std::int64_t inside = std::int64_t(c2 - c1 + 1) * (r2 - r1 + 1);
    if (double(open) > kOpenInsideShare * double(inside)) d->deleted = 1;
  }
}

// The light pixels of a box of the page and those of them in specks.
struct LightSpecks {
  std::int64_t light = 0;
  std::int64_t inSpecks = 0;
};

// Grows the light component of the box that starts at pixel `start` (an
// index into the box) breadth first. It is given up as no speck once it
// would outgrow `side` either way or meets a component given up before; all
// it took is then marked given up, which the rest of it will meet in turn.
// seen: 0 not yet, 1 in a speck, 2 given up, 3 being grown. Returns the
// speck's pixel count, 0 when given up.
class SpeckGrower {
 public:
  SpeckGrower(const CPICT_INFO& image, const quvel::Rect& box, std::int32_t side, std::uint8_t* seen,
              std::int32_t* queue)
      : image_(image), box_(box), width_(box.x2 - box.x1 + 1), side_(side), seen_(seen), queue_(queue) {}

  std::int64_t grow(std::int32_t start) {
    count_ = 0;
    x1_ = x2_ = start % width_;
    y1_ = y2_ = start / width_;
    take(start);
    bool givenUp = false;
    for (std::int32_t head = 0; head < count_ && !givenUp; ++head) {
      const std::int32_t q = queue_[head], x = q % width_, y = q / width_;
      givenUp = (x > 0 && !reach(q - 1, x - 1, y)) || (x + 1 < width_ && !reach(q + 1, x + 1, y)) ||
                (y > 0 && !reach(q - width_, x, y - 1)) ||
                (y + 1 < box_.y2 - box_.y1 + 1 && !reach(q + width_, x, y + 1));
    }
    for (std::int32_t i = 0; i < count_; ++i) seen_[queue_[i]] = givenUp ? 2 : 1;
    return givenUp ? 0 : count_;
  }

 private:
  bool light(std::int32_t x, std::int32_t y) const { return !quvel::bitPixel(bitRow(image_, box_.y1 + y), box_.x1 + x); }

  void take(std::int32_t q) {
    seen_[q] = 3;
    queue_[count_++] = q;
  }

  // Takes the neighbour at (x, y) when light and new; false to give up.
  bool reach(std::int32_t q, std::int32_t x, std::int32_t y) {
    if (seen_[q] == 2) return false;
    if (seen_[q] != 0 || !light(x, y)) return true;
    x1_ = std::min(x1_, x), x2_ = std::max(x2_, x), y1_ = std::min(y1_, y), y2_ = std::max(y2_, y);
    if (x2_ - x1_ + 1 > side_ || y2_ - y1_ + 1 > side_) return false;
    take(q);
    return true;
  }

  const CPICT_INFO& image_;
  quvel::Rect box_;
  std::int32_t width_, side_;
  std::uint8_t* seen_;
  std::int32_t* queue_;
  std::int32_t count_ = 0;
  std::int32_t x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Counts the light pixels of `box` (page pixels, inside the page) and those
// in specks no wider or higher than `side`. false when out of memory.
bool countLightSpecks(const CPICT_INFO& image, const quvel::Rect& box, std::int32_t side, LightSpecks& count) {
  const std::int32_t w = box.x2 - box.x1 + 1, h = box.y2 - box.y1 + 1;
  quvel::alloc::AllocArray<std::uint8_t> seen;
  quvel::alloc::AllocArray<std::int32_t> queue;
  // A speck fits a side x side square: the queue never holds more.
  if (!seen.allocate(std::size_t(w) * std::size_t(h)) || !queue.allocate(std::size_t(side) * std::size_t(side))) {
    return false;
  }
  SpeckGrower grower(image, box, side, seen.data(), queue.data());
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint8_t* row = bitRow(image, box.y1 + y);
    for (std::int32_t x = 0; x < w; ++x) {
      if (quvel::bitPixel(row, box.x1 + x)) continue;
      ++count.light;
      const std::int32_t q = y * w + x;
      if (seen[std::size_t(q)] == 0) count.inSpecks += grower.grow(q);
    }
  }
  return true;
}

// Marks deleted the dark blocks whose light lies mostly in specks: screened
// photographs. false when out of memory.
bool markScreenedBlocks(const CPICT_INFO& image, std::int32_t k, GridRegion* dark) {
  const std::int32_t side = speckSide(image);
  for (GridRegion* d = dark; d != nullptr; d = d->next) {
    if (d->deleted != 0) continue;
    const quvel::Rect box{d->firstColumn * k, d->firstRow * k, std::min((d->lastColumn + 1) * k, image.width) - 1,
                          std::min((d->lastRow + 1) * k, image.height) - 1};
    LightSpecks count;
    if (!countLightSpecks(image, box, side, count)) return false;
    if (double(count.inSpecks) > kScreenedSpeckShare * double(count.light)) d->deleted = 1;
  }
  return true;
}

// Whether any cell of the (2r + 1)-square around (j, i), clipped to the
// padded grid, satisfies pred.
template <class Pred>
bool anyAround(const CellGrids& g, const std::int32_t* grid, std::int32_t j, std::int32_t i, std::int32_t r,
               Pred pred) {
  for (std::int32_t y = std::max(0, i - r); y <= std::min(g.rows + 1, i + r); ++y) {
    for (std::int32_t x = std::max(0, j - r); x <= std::min(g.columns + 1, j + r); ++x) {
      if (pred(grid[g.at(x, y)])) return true;
    }
  }
  return false;
}

// second = first grown by one cell, then its cells near the outside marked
// as the band to clear, and band cells with no inside near them dropped.
void markInvertAndBand(CellGrids& g) {
  std::memcpy(g.second, g.first, g.cells * sizeof(std::int32_t));
  for (std::int32_t i = 0; i <= g.rows + 1; ++i) {
    for (std::int32_t j = 0; j <= g.columns + 1; ++j) {
      if (g.first[g.at(j, i)] == 0 && anyAround(g, g.first, j, i, 1, [](std::int32_t v) { return v > 0; })) {
        g.second[g.at(j, i)] = kCellInvert;
      }
    }
  }
  for (std::int32_t i = 0; i <= g.rows + 1; ++i) {
    for (std::int32_t j = 0; j <= g.columns + 1; ++j) {
      std::int32_t& v = g.second[g.at(j, i)];
      if (v == kCellInvert && anyAround(g, g.second, j, i, 2, [](std::int32_t c) { return c == kCellKeep; })) {
        v = kCellClear;
      }
    }
  }
  for (std::int32_t i = 0; i <= g.rows + 1; ++i) {
    for (std::int32_t j = 0; j <= g.columns + 1; ++j) {
      std::int32_t& v = g.second[g.at(j, i)];
      if (v == kCellClear && !anyAround(g, g.second, j, i, 2, [](std::int32_t c) { return c == kCellInvert; })) {
        v = kCellKeep;
      }
    }
  }
}

// Inverts the pixels of the cells marked 1 and clears those of the cells
// marked 2.
void applyMarks(CPICT_INFO& image, std::int32_t k, const CellGrids& g) {
  for (std::int32_t y = 0; y < image.height; ++y) {
    std::uint8_t* row = bitRow(image, y);
    const std::int32_t* marks = g.second + g.at(1, y / k + 1);
    for (std::int32_t c = 0; c < g.columns; ++c) {
      if (marks[c] == kCellKeep) continue;
      const std::int32_t x1 = c * k;
      applyRowBits(row, x1, std::min(x1 + k, image.width) - 1, marks[c] == kCellInvert);
    }
  }
}

}  // namespace

int mergeGridCell(std::int32_t column, std::int32_t row, GridRegion** regionGrid, std::int32_t stride,
                  GridRegion** list, std::int32_t* labelCounter) {
  GridRegion*& cell = regionGrid[std::ptrdiff_t(row) * stride + column];
  GridRegion* left = rootOf(regionGrid[std::ptrdiff_t(row) * stride + column - 1]);
  GridRegion* up = rootOf(regionGrid[std::ptrdiff_t(row - 1) * stride + column]);
  const std::int32_t x = column - 1;
  const std::int32_t y = row - 1;
  if (left == nullptr && up == nullptr) {
    auto* r = static_cast<GridRegion*>(CALLOC(1, sizeof(GridRegion)));
    if (r == nullptr) return -1;
    r->firstColumn = r->lastColumn = x;
    r->firstRow = r->lastRow = y;
    r->count = 1;
    r->label = (*labelCounter)++;
    r->next = *list;
    *list = r;
    cell = r;
    return 0;
  }
  if (left == nullptr) {
    ++up->count;
    up->lastRow = y;
    cell = up;
    return 0;
  }
  if (up == nullptr || up == left) {
    ++left->count;
    left->lastColumn = std::max(left->lastColumn, x);
    cell = left;
    return 0;
  }
  GridRegion* keep = left->label < up->label ? left : up;
  GridRegion* gone = keep == left ? up : left;
  keep->firstColumn = std::min(keep->firstColumn, gone->firstColumn);
  keep->lastColumn = std::max(keep->lastColumn, gone->lastColumn);
  keep->firstRow = std::min(keep->firstRow, gone->firstRow);
  keep->lastRow = y;
  keep->count += gone->count + 1;
  gone->count = 0;
  gone->mergedInto = keep;
  cell = keep;
  return 0;
}

int correctReverseVideo(CPICT_INFO* image) {
  if (image == nullptr || image->pixels == nullptr || image->bitsPerPixel != 1 || image->width <= 0 ||
      image->height <= 0 || bitRowPixels(*image) < image->width) {
    return kReverseVideoDone;
  }
  const std::int32_t k = cellSide(*image);
  const std::int32_t w = image->width;
  const std::int32_t h = image->height;
  const std::int64_t longSide = std::int64_t(kLongSideCells) * k;
  const std::int64_t shortSide = std::int64_t(kShortSideCells) * k;
  if ((w < longSide && h < longSide) || (w < shortSide && h >= longSide) || (h < shortSide && w >= longSide)) {
    return kReverseVideoDone;
  }

  CellGrids g;
  if (!g.allocate((w + k - 1) / k, (h + k - 1) / k)) return kReverseVideoNoMemory;
  if (!countCells(*image, k, g)) return kReverseVideoNoMemory;
  markDenseCells(*image, k, g);

  // Dark blocks: groups of dense cells large enough to hold text.
  GridRegion* dark = nullptr;
  GridRegion* light = nullptr;
  const auto fail = [&] {
    freeRegions(dark);
    freeRegions(light);
    return kReverseVideoNoMemory;
  };
  if (!labelCells(
          g, [](std::int32_t v) { return v == 1; }, dark))
    return fail();
  for (GridRegion* r = dark; r != nullptr; r = r->next) {
    if (r->mergedInto != nullptr) continue;
    if (tooSmall(r->lastColumn - r->firstColumn + 1, r->lastRow - r->firstRow + 1)) r->deleted = 1;
  }
  setCellsOfDeleted(g, 0);
  removeRegionsIf(dark, [](const GridRegion& r) { return r.mergedInto != nullptr || r.deleted != 0; });
  // Without a dark block there is nothing to invert or clear: the page stays
  // as it is. (The steps below would find every cell light, one region over
  // the whole grid; on a page of 50 cells or fewer each way that region is
  // itself small by the block rule and would be filled as a hole, turning
  // the whole page black.)
  if (dark == nullptr) return kReverseVideoDone;

  // Light holes: small ones are filled (letters inside a block) and count
  // towards the solidity of the block around them; large ones stay light.
  if (!labelCells(
          g, [](std::int32_t v) { return v != 1; }, light))
    return fail();
  for (GridRegion* r = light; r != nullptr; r = r->next) {
    if (r->mergedInto != nullptr) continue;
    if (tooSmall(r->lastColumn - r->firstColumn, r->lastRow - r->firstRow)) r->deleted = 1;
  }
  setCellsOfDeleted(g, 1);
  markOpenBlocks(g, dark);
  if (!markScreenedBlocks(*image, k, dark)) return fail();
  removeRegionsIf(light, [](const GridRegion& r) { return r.mergedInto != nullptr || r.deleted == 0; });

  clearHollowBlocks(g, dark, light);
  freeRegions(dark);
  freeRegions(light);
  markInvertAndBand(g);
  applyMarks(*image, k, g);
  return kReverseVideoDone;
}
