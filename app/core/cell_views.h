#pragma once
// Views of cells: a range of indexes cut to the cells given, and the cells
// or rectangles of a moveable block while it is locked (as many whole
// records as the block holds).

#include <algorithm>
#include <span>

#include "engine/records/recg_param.h"
#include "engine/records/text_cells.h"
#include "platform/base/global_memory.h"

namespace quvel::app {

// Cells from .. to inclusive, cut to the cells given; empty when from > to.
inline std::span<const TextCell> cellRange(std::span<const TextCell> cells, int from, int to) {
  if (cells.empty() || to < 0) return {};
  const std::size_t begin = static_cast<std::size_t>(std::max(from, 0));
  const std::size_t end = std::min(cells.size(), static_cast<std::size_t>(to) + 1);
  return begin < end ? cells.subspan(begin, end - begin) : std::span<const TextCell>{};
}

class LockedCells {
 public:
  explicit LockedCells(GHandle block) : lock_(block), count_(ghSize(block) / sizeof(TextCell)) {}
  bool valid() const { return lock_.data() != nullptr; }
  std::span<TextCell> cells() const { return {lock_.as<TextCell>(), valid() ? count_ : 0}; }
  // The first `count` cells, or all of them when the block holds fewer.
  std::span<TextCell> first(int count) const {
    const std::span<TextCell> all = cells();
    return count <= 0 ? all.first(0) : all.first(std::min<std::size_t>(all.size(), static_cast<std::size_t>(count)));
  }
  // The bytes of the block, for text written over its start.
  std::span<char> bytes() const { return {lock_.as<char>(), valid() ? count_ * sizeof(TextCell) : 0}; }

 private:
  GLockGuard lock_;
  std::size_t count_;
};

class LockedRects {
 public:
  explicit LockedRects(GHandle block) : lock_(block), count_(ghSize(block) / sizeof(CellRect)) {}
  bool valid() const { return lock_.data() != nullptr; }
  std::span<const CellRect> rects() const { return {lock_.as<const CellRect>(), valid() ? count_ : 0}; }

 private:
  GLockGuard lock_;
  std::size_t count_;
};

}  // namespace quvel::app
