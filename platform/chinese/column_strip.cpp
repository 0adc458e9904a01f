// Columns of vertical writing as horizontal strips of their boxes.

#include "platform/chinese/column_strip.h"

#include <algorithm>
#include <utility>

namespace quvel::chinese {
namespace {

// White between two boxes of the strip, in hundredths of the text size.
constexpr int kBoxGap = 25;
// The tallest cell, in hundredths of the column's width.
constexpr int kCellHeight = 105;
// A mark (a punctuation sign): narrower and lower than this share of the
// text size, in hundredths; it stands on the strip's foot, as in a line.
constexpr int kMarkSize = 45;

bool pageBlack(const CPICT_INFO& page, int x, int y) {
  return (page.pixels[static_cast<std::size_t>(y) * page.bytesPerRow + x / 8] & (0x80 >> (x % 8))) != 0;
}

}  // namespace

std::vector<Rect> columnCells(const CPICT_INFO& page, const Rect& column) {
  std::vector<Rect> cells;
  if (page.pixels == nullptr || page.bitsPerPixel != 1) return cells;
  const int pageWidth = std::min(page.width > 0 ? page.width : page.bytesPerRow * 8, page.bytesPerRow * 8);
  const Rect c{std::max(column.x1, 0), std::max(column.y1, 0), std::min(column.x2, pageWidth - 1),
               std::min(column.y2, page.height - 1)};
  if (c.x1 > c.x2 || c.y1 > c.y2) return cells;
  const int width = c.x2 - c.x1 + 1;
  auto rowInk = [&](int y) {
    for (int x = c.x1; x <= c.x2; ++x)
      if (pageBlack(page, x, y)) return true;
    return false;
  };
  // Runs of rows with ink.
  std::vector<std::pair<int, int>> runs;
  for (int y = c.y1; y <= c.y2; ++y) {
    if (!rowInk(y)) continue;
    if (!runs.empty() && runs.back().second == y - 1) {
      runs.back().second = y;
    } else {
      runs.emplace_back(y, y);
    }
  }
  for (std::size_t i = 0; i < runs.size();) {
    int top = runs[i].first, bottom = runs[i].second;
    for (++i; i < runs.size() && (runs[i].second - top + 1) * 100 <= width * kCellHeight; ++i) bottom = runs[i].second;
    int left = c.x2, right = c.x1;
    for (int y = top; y <= bottom; ++y)
      for (int x = c.x1; x <= c.x2; ++x)
        if (pageBlack(page, x, y)) left = std::min(left, x), right = std::max(right, x);
    cells.push_back({left, top, right, bottom});
  }
  return cells;
}

ColumnStrip columnStrip(const CPICT_INFO& page, const std::vector<Rect>& cells) {
  ColumnStrip s;
  s.boxes = cells;
  if (s.boxes.empty() || page.pixels == nullptr) return s;
  int height = 0;
  for (const Rect& r : s.boxes) height = std::max(height, r.y2 - r.y1 + 1);
  const int gap = std::max(2, height * kBoxGap / 100);
  ferrisk::BoxPicture& p = s.picture;
  int x = ferrisk::kPictureMargin;
  for (const Rect& r : s.boxes) {
    s.starts.push_back(x);
    x += (r.x2 - r.x1 + 1) + gap;
  }
  p.width = x - gap + ferrisk::kPictureMargin;
  p.height = height + 2 * ferrisk::kPictureMargin;
  p.bytesPerLine = (p.width + 7) / 8;
  p.bits.assign(static_cast<std::size_t>(p.bytesPerLine) * p.height, 0xFF);
  for (std::size_t i = 0; i < s.boxes.size(); ++i) {
    const Rect& r = s.boxes[i];
    // Characters stand on a common middle line, marks on the foot.
    const int w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
    const bool mark = w * 100 < height * kMarkSize && h * 100 < height * kMarkSize;
    const int top = ferrisk::kPictureMargin + (mark ? height - h : (height - h) / 2);
    for (int y = r.y1; y <= r.y2; ++y)
      for (int px = r.x1; px <= r.x2; ++px) {
        if (!pageBlack(page, px, y)) continue;
        const int u = s.starts[i] + (px - r.x1), v = top + (y - r.y1);
        p.bits[static_cast<std::size_t>(v) * p.bytesPerLine + u / 8] &= static_cast<std::uint8_t>(~(0x80 >> (u % 8)));
      }
  }
  return s;
}

Rect stripBoxAt(const ColumnStrip& s, int x) {
  std::size_t best = 0;
  int bestDistance = -1;
  for (std::size_t i = 0; i < s.boxes.size(); ++i) {
    const int left = s.starts[i], right = left + (s.boxes[i].x2 - s.boxes[i].x1);
    const int d = x < left ? left - x : x > right ? x - right : 0;
    if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
  }
  return s.boxes.empty() ? Rect{} : s.boxes[best];
}

}  // namespace quvel::chinese
