#include "engine/imageprep/logical_level.h"

#include <algorithm>
#include <cstddef>

#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/gray_binarize.h"
#include "engine/imageprep/otsu.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"

namespace {

// The derived contrast is this fraction of the distance between the class
// means.
constexpr int kContrastDivisor = 5;

// Work tables of one binarisation, released together. The window sums are
// kept for a band of 2s + 1 rows only: the tests of a row read the rows up to
// s above and below it, so a ring of rows serves the whole picture.
struct LogicalLevelTables {
  std::int32_t* box = nullptr;         // ringRows * X window sums
  std::int32_t** boxRows = nullptr;    // Y row pointers; row y points into the ring while it is held
  std::int64_t* columnSums = nullptr;  // X sums of one window's column
  std::size_t cells = 0;
  std::size_t rows = 0;
  std::size_t ringRows = 0;
  std::size_t columns = 0;
  ~LogicalLevelTables() {
    if (box != nullptr) FREE(box, cells * sizeof(std::int32_t));
    if (boxRows != nullptr) FREE(boxRows, rows * sizeof(std::int32_t*));
    if (columnSums != nullptr) FREE(columnSums, columns * sizeof(std::int64_t));
  }
  bool allocate(std::int32_t x, std::int32_t y, std::int32_t s) {
    columns = std::size_t(x);
    rows = std::size_t(y);
    ringRows = std::min(rows, std::size_t(2 * s + 1));
    cells = columns * ringRows;
    box = static_cast<std::int32_t*>(MALLOC(cells * sizeof(std::int32_t)));
    boxRows = static_cast<std::int32_t**>(MALLOC(rows * sizeof(std::int32_t*)));
    columnSums = static_cast<std::int64_t*>(MALLOC(columns * sizeof(std::int64_t)));
    return box != nullptr && boxRows != nullptr && columnSums != nullptr;
  }
};

// Mean of every stored byte, row padding included, rounded.
std::int32_t storedMean(const CPICT_INFO& gray) {
  std::uint64_t sum = 0;
  const std::size_t bytes = std::size_t(gray.bytesPerRow) * std::size_t(gray.height);
  for (std::size_t i = 0; i < bytes; ++i) sum += gray.pixels[i];
  return std::clamp(std::int32_t(double(sum) / double(bytes) + 0.5), 0, 255);
}

// The box table row by row: the sum of the (2s + 1)-square window centred at
// each stored position, positions outside the rows read as `mean`. Column
// sums of the window's rows are kept up to date row by row, then summed
// across.
class BoxSumRows {
 public:
  BoxSumRows(const CPICT_INFO& gray, std::int32_t s, std::int32_t mean, LogicalLevelTables& t)
      : gray_(gray), s_(s), mean_(mean), t_(t) {
    for (std::int32_t x = 0; x < gray.bytesPerRow; ++x) {
      std::int64_t sum = 0;
      for (std::int32_t y = -s; y <= s; ++y) sum += level(x, y);
      t.columnSums[x] = sum;
    }
  }

  // Makes rows up to `row` (cut to the picture) available in t.boxRows.
  void computeUpTo(std::int32_t row) {
    for (; next_ <= std::min(row, gray_.height - 1); ++next_) fillRow(next_);
  }

 private:
  std::int64_t level(std::int32_t x, std::int32_t y) const {
    if (y < 0 || y >= gray_.height) return mean_;
    return gray_.pixels[std::ptrdiff_t(y) * gray_.bytesPerRow + x];
  }

  void fillRow(std::int32_t y) {
    const std::int32_t columns = gray_.bytesPerRow;
    if (y > 0) {
      for (std::int32_t x = 0; x < columns; ++x) t_.columnSums[x] += level(x, y + s_) - level(x, y - s_ - 1);
    }
    const std::int64_t outsideColumn = std::int64_t(2 * s_ + 1) * mean_;
    const auto column = [&](std::int32_t x) { return x < 0 || x >= columns ? outsideColumn : t_.columnSums[x]; };
    std::int64_t sum = 0;
    for (std::int32_t x = -s_; x <= s_; ++x) sum += column(x);
    std::int32_t* out = t_.box + (std::size_t(y) % t_.ringRows) * t_.columns;
    t_.boxRows[y] = out;
    for (std::int32_t x = 0; x < columns; ++x) {
      if (x > 0) sum += column(x + s_) - column(x - s_ - 1);
      out[x] = static_cast<std::int32_t>(sum);
    }
  }

  const CPICT_INFO& gray_;
  std::int32_t s_;
  std::int32_t mean_;
  LogicalLevelTables& t_;
  std::int32_t next_ = 0;
};

}  // namespace

bool isDarkerThanWindow(std::int32_t x, std::int32_t y, const LogicalLevelContext& c) {
  if (x >= 0 && x < c.columns && y >= 0 && y < c.rows) {
    return std::int64_t(c.boxRows[y][x]) - c.pixelArea > c.contrastArea;
  }
  return std::int64_t(c.mean - c.pixel) * c.area > c.contrastArea;
}

int binarizeLogicalLevel(const CPICT_INFO* gray, CPICT_INFO* out, int stroke, int contrast) {
  if (!isGrayPicture(gray) || out == nullptr) return kBinarizeOk;
  const std::int32_t s = std::clamp(stroke, 0, kMaxLogicalLevelStroke);
  const std::int32_t mean = storedMean(*gray);
  if (contrast == 0) {
    int t = 0;
    double eta = 0, mu0 = 0, mu1 = 0;
    if (otsuStatsOfImage(&t, gray, &eta, &mu0, &mu1, nullptr, nullptr) != kOtsuOk) return kBinarizeNoMemory;
    contrast = int((mu1 - mu0) / kContrastDivisor);
  }

  CPICT_INFO bits = *gray;
  bits.pixels = nullptr;
  bits.bitsPerPixel = 1;
  bits.bytesPerRow = CalculateCje(gray->width, 1);
  bits.colorTable = nullptr;
  bits.colorCount = 0;
  LogicalLevelTables tables;
  if (!tables.allocate(gray->bytesPerRow, gray->height, s)) return kBinarizeNoMemory;
  bits.pixels = allocZeroed(std::size_t(bits.bytesPerRow) * std::size_t(bits.height));
  if (bits.pixels == nullptr) return kBinarizeNoMemory;
  BoxSumRows boxSums(*gray, s, mean, tables);

  LogicalLevelContext c{};
  c.boxRows = tables.boxRows;
  c.columns = gray->bytesPerRow;
  c.rows = gray->height;
  c.area = std::int64_t(2 * s + 1) * (2 * s + 1);
  c.contrastArea = std::int64_t(contrast) * c.area;
  c.mean = mean;
  const std::int32_t d = std::int32_t(0.707 * s + 0.5);
  const auto at = [&](std::int32_t x, std::int32_t y) { return isDarkerThanWindow(x, y, c); };
  for (std::int32_t y = 0; y < gray->height; ++y) {
    boxSums.computeUpTo(y + s);
    const std::uint8_t* row = gray->pixels + std::ptrdiff_t(y) * gray->bytesPerRow;
    std::uint8_t* o = bitRow(bits, y);
    for (std::int32_t x = 0; x < gray->width; ++x) {
      c.pixel = row[x];
      c.pixelArea = std::int64_t(row[x]) * c.area;
      const bool axis = (at(x + s, y) && at(x - s, y)) || (at(x, y - s) && at(x, y + s));
      if (!axis) continue;
      const bool diagonal = (at(x - d, y - d) && at(x + d, y + d)) || (at(x + d, y - d) && at(x - d, y + d));
      if (diagonal) bitSet(o, x);
    }
  }
  ClearCPictInfo(out);
  *out = bits;
  return kBinarizeOk;
}
