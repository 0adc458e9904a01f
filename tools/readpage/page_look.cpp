#include "tools/readpage/page_look.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace quvel::readpage {

namespace {

bool pixelAt(const std::uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

const std::uint8_t* rowOf(const CPICT_INFO& p, int y) {
  return p.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.bytesPerRow);
}

// Whether a row has ink among its first `width` pixels.
bool inked(const std::uint8_t* row, int width) {
  for (int x = 0; x < width; ++x) {
    if (pixelAt(row, x)) return true;
  }
  return false;
}

bool sameRow(const std::uint8_t* a, const std::uint8_t* b, int width) {
  for (int x = 0; x < width; ++x) {
    if (pixelAt(a, x) != pixelAt(b, x)) return false;
  }
  return true;
}

struct RowCounts {
  long inked = 0;
  long paired = 0;
};

RowCounts countPairedRows(const CPICT_INFO& p) {
  RowCounts c;
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* row = rowOf(p, y);
    if (!inked(row, p.width)) continue;
    ++c.inked;
    const bool above = y > 0 && sameRow(row, rowOf(p, y - 1), p.width);
    const bool below = y + 1 < p.height && sameRow(row, rowOf(p, y + 1), p.width);
    if (above || below) ++c.paired;
  }
  return c;
}

// Ink in horizontal runs of kLongRun or more pixels.
long longHorizontalInk(const CPICT_INFO& p) {
  long ink = 0;
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* row = rowOf(p, y);
    int run = 0;
    for (int x = 0; x <= p.width; ++x) {
      if (x < p.width && pixelAt(row, x)) {
        ++run;
        continue;
      }
      if (run >= kLongRun) ink += run;
      run = 0;
    }
  }
  return ink;
}

// Ink in vertical runs of kLongRun or more pixels.
long longVerticalInk(const CPICT_INFO& p) {
  std::vector<int> run(static_cast<std::size_t>(p.width), 0);
  long ink = 0;
  for (int y = 0; y <= p.height; ++y) {
    const std::uint8_t* row = y < p.height ? rowOf(p, y) : nullptr;
    for (int x = 0; x < p.width; ++x) {
      if (row != nullptr && pixelAt(row, x)) {
        ++run[x];
        continue;
      }
      if (run[x] >= kLongRun) ink += run[x];
      run[x] = 0;
    }
  }
  return ink;
}

}  // namespace

PageLook measurePageLook(const CPICT_INFO& picture) {
  PageLook look;
  if (picture.bitsPerPixel != 1 || picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0 ||
      picture.bytesPerRow * 8 < picture.width) {
    return look;
  }
  const RowCounts rows = countPairedRows(picture);
  if (rows.inked < kLookMinInkedRows) return look;
  look.pairedRows = static_cast<double>(rows.paired) / static_cast<double>(rows.inked);
  const long vertical = longVerticalInk(picture);
  if (vertical > 0) look.horizontalRunShare = static_cast<double>(longHorizontalInk(picture)) / vertical;
  return look;
}

bool horizontalStrokesGone(const PageLook& look) {
  return look.pairedRows >= kPairedRowPage && look.horizontalRunShare < kStrokesGoneShare;
}

}  // namespace quvel::readpage
