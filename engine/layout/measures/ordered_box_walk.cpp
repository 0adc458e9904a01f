/*
 * Answers "next component reaching down to this line" from a flat copy of the boxes plus one
 * largest bottom edge per block of entries. Calls go add, then seal, then next and remove, because
 * next trusts the block values that seal fills in.
 */
#include "engine/layout/measures/ordered_box_walk.h"

#include <algorithm>
#include <limits>

namespace {
constexpr std::int32_t kNoBottom = std::numeric_limits<std::int32_t>::min();
}

OrderedBoxWalk::OrderedBoxWalk(std::size_t capacity) {
  const std::size_t entries = std::max<std::size_t>(capacity, 1);
  // The extra element holds a last, partly filled block: 130 entries make 130 / 64 + 1 = 3 blocks.
  ok_ = entries_.allocate(entries) && blockBottom_.allocate(entries / kBlock + 1);
}

void OrderedBoxWalk::add(Outline* node) {
  entries_[count_++] = Entry{node, node->x1, node->y1, node->x2, node->y2, true};
}

void OrderedBoxWalk::seal() {
  for (std::size_t b = 0; b * kBlock < count_; ++b) refreshBlock(b);
}

void OrderedBoxWalk::refreshBlock(std::size_t block) {
  std::int32_t bottom = kNoBottom;
  const std::size_t end = std::min(count_, (block + 1) * kBlock);
  for (std::size_t i = block * kBlock; i < end; ++i)
    if (entries_[i].live) bottom = std::max(bottom, entries_[i].y2);
  blockBottom_[block] = bottom;
}

std::size_t OrderedBoxWalk::next(std::size_t i, std::int32_t minBottom) const {
  while (i < count_) {
    // A block is passed only from its first entry; a walk starting at 70 tests entries singly up
    // to 127. The jump may overshoot count_, hence the fixed return value below.
    if (i % kBlock == 0 && blockBottom_[i / kBlock] < minBottom) {
      i += kBlock;
      continue;
    }
    const Entry& e = entries_[i];
    if (e.live && e.y2 >= minBottom) return i;
    ++i;
  }
  return count_;
}

void OrderedBoxWalk::remove(std::size_t i) {
  entries_[i].live = false;
  refreshBlock(i / kBlock);
}
