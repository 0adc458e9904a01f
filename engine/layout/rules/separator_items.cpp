/*
 * Keeps the two separator arrays of a region ordered and within capacity, and decides which of two
 * close separators goes. The items lie in fixed arrays with the count held apart in the state, so
 * adding and dropping must change both together. Dropping closes the gap and so keeps the order,
 * while adding appends and leaves sorting to the caller.
 */
#include "engine/layout/rules/separator_items.h"

#include "records/circular_list.h"

using dorvane::listNodes;

namespace {

template <class Key>
void insertionSort(SeparatorItem* items, std::int32_t count, Key key) {
  for (std::int32_t i = 1; i < count; ++i) {
    const SeparatorItem moving = items[i];
    std::int32_t j = i;
    for (; j > 0 && key(moving) < key(items[j - 1]); --j) items[j] = items[j - 1];
    items[j] = moving;
  }
}

bool isWhiteGap(const SeparatorItem& i) { return i.kind == kSeparatorWhiteGap; }
bool isCandidate(const SeparatorItem& i) { return i.kind == kSeparatorCandidate; }
bool isBorder(const SeparatorItem& i) { return i.kind == kSeparatorBorder; }

}  // namespace

void sortSeparatorItemByX(SeparatorItem* items, std::int32_t count) {
  insertionSort(items, count, [](const SeparatorItem& i) { return i.x1; });
}

void sortSeparatorItemByY(SeparatorItem* items, std::int32_t count) {
  insertionSort(items, count, [](const SeparatorItem& i) { return i.y1; });
}

void removeSeparatorItem(SeparatorItem* items, std::int32_t index, std::int32_t count) {
  // With count 4 and index 1, entries 2 and 3 move down, and place 3 keeps a stale copy until the
  // count is lowered.
  for (std::int32_t i = index; i + 1 < count; ++i) items[i] = items[i + 1];
}

void sortSeparators(LayoutState& s, SeparatorAxis axis) {
  if (axis.rows) {
    sortSeparatorItemByY(s.ySeps, s.ySepCount);
  } else {
    sortSeparatorItemByX(s.xSeps, s.xSepCount);
  }
}

bool addSeparator(LayoutState& s, SeparatorAxis axis, const SeparatorItem& item) {
  std::int32_t& count = axis.count(s);
  if (count >= kSeparatorCapacity) return false;
  axis.items(s)[count++] = item;
  return true;
}

void dropSeparator(LayoutState& s, SeparatorAxis axis, std::int32_t index) {
  std::int32_t& count = axis.count(s);
  removeSeparatorItem(axis.items(s), index, count);
  --count;
}

SeparatorPairChoice chooseSeparatorToRemove(const SeparatorItem& left, const SeparatorItem& right) {
  using enum SeparatorPairChoice;
  if (isWhiteGap(right)) return kRemoveRight;
  if (isWhiteGap(left)) return kRemoveLeft;
  if (isCandidate(right)) return kRemoveRight;
  if (isCandidate(left)) return kRemoveLeft;
  // Reached only when neither is a white gap or a candidate, so a white gap beside a border still
  // goes.
  if (isBorder(left) || isBorder(right)) return kKeepBoth;
  if (right.flag == kSeparatorGiven) return left.flag == kSeparatorGiven ? kKeepBoth : kRemoveLeft;
  return kRemoveRight;
}

bool blockBetween(const LayoutState& s, SeparatorAxis axis, std::int32_t a, std::int32_t b, std::int32_t minLength) {
  for (const Outline* block : listNodes(s.outlines)) {
    // A block from 10 to 19 has length 10 and lies between 9 and 20, but not between 10 and 20.
    if (a < axis.lo(*block) && axis.hi(*block) < b && axis.length(*block) >= minLength) return true;
  }
  return false;
}
