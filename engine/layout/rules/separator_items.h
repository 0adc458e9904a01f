#pragma once
// The two separator arrays of a region (state.xSeps, the column cuts, and
// state.ySeps, the row cuts) and what every separator step does with them:
// one axis view over both, adding within the fixed capacity, removing,
// the two orders, and the rule that picks which of two close separators
// goes.
//
// The y-steps are the x-steps with the axes exchanged. A SeparatorAxis
// names the array a step works on and reads boxes along that axis: the
// position of an x-separator is its x1, of a y-separator its y1; "along"
// is x for columns and y for rows, "across" the other one.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"
#include "platform/base/rect.h"

struct SeparatorAxis {
  bool rows;  // false: x-separators (columns); true: y-separators (rows)

  SeparatorItem* items(LayoutState& s) const { return rows ? s.ySeps : s.xSeps; }
  std::int32_t& count(LayoutState& s) const { return rows ? s.ySepCount : s.xSepCount; }
  // Entries of the array of the other axis.
  std::int32_t otherCount(const LayoutState& s) const { return rows ? s.xSepCount : s.ySepCount; }

  // A separator's position along the axis (x1 or y1) and its far end (x2 or y2).
  std::int32_t at(const SeparatorItem& i) const { return rows ? i.y1 : i.x1; }
  std::int32_t end(const SeparatorItem& i) const { return rows ? i.y2 : i.x2; }
  // Puts a separator at p (both ends).
  void moveTo(SeparatorItem& i, std::int32_t p) const { (rows ? i.y1 : i.x1) = p, (rows ? i.y2 : i.x2) = p; }

  // Sides of a box along the axis and across it.
  std::int32_t lo(const Outline& o) const { return rows ? o.y1 : o.x1; }
  std::int32_t hi(const Outline& o) const { return rows ? o.y2 : o.x2; }
  std::int32_t length(const Outline& o) const { return hi(o) - lo(o) + 1; }
  std::int32_t crossLength(const Outline& o) const { return rows ? o.x2 - o.x1 + 1 : o.y2 - o.y1 + 1; }
  std::int32_t lo(const quvel::Rect& r) const { return rows ? r.y1 : r.x1; }
  std::int32_t hi(const quvel::Rect& r) const { return rows ? r.y2 : r.x2; }
  std::int32_t length(const quvel::Rect& r) const { return hi(r) - lo(r) + 1; }

  // A separator at p running across `box`: an x-separator from the box's
  // top to its bottom, a y-separator from its left to its right.
  SeparatorItem across(std::int32_t p, const quvel::Rect& box, std::int16_t kind, std::int16_t flag) const {
    return rows ? SeparatorItem{box.x1, p, box.x2, p, kind, flag} : SeparatorItem{p, box.y1, p, box.y2, kind, flag};
  }
};

inline constexpr SeparatorAxis kColumnSeparators{false};
inline constexpr SeparatorAxis kRowSeparators{true};

// Flag of the separators the steps derive; 1 marks a given one.
inline constexpr std::int16_t kSeparatorDerived = 2;
inline constexpr std::int16_t kSeparatorGiven = 1;

// Straight insertion sorts: an entry moves before its predecessors only
// while its x1 (y1) is strictly smaller, so equal entries keep their order.
void sortSeparatorItemByX(SeparatorItem* items, std::int32_t count);
void sortSeparatorItemByY(SeparatorItem* items, std::int32_t count);

// Moves the entries after `index` down by one place; the caller lowers the
// count.
void removeSeparatorItem(SeparatorItem* items, std::int32_t index, std::int32_t count);

// Sorts the axis's array by position.
void sortSeparators(LayoutState& s, SeparatorAxis axis);

// Appends `item` to the axis's array; false, and nothing added, when the
// array already holds kSeparatorCapacity entries.
bool addSeparator(LayoutState& s, SeparatorAxis axis, const SeparatorItem& item);

// Removes entry `index` and lowers the count.
void dropSeparator(LayoutState& s, SeparatorAxis axis, std::int32_t index);

// Which of two neighbouring separators too close together goes: a white
// gap (the right one first), else a column candidate (the right one
// first); a border on either side keeps both; of two ruled-line
// separators the left one goes when only the right one is given (flag 1),
// both stay when both are given, else the right one goes.
enum class SeparatorPairChoice { kKeepBoth, kRemoveLeft, kRemoveRight };
SeparatorPairChoice chooseSeparatorToRemove(const SeparatorItem& left, const SeparatorItem& right);

// Pruning of close pairs, while more than 2 entries remain: every
// neighbouring pair from the first on is kept when `keeps(left, right)`,
// else thinned by chooseSeparatorToRemove, and the pair at the same
// position is examined again after a removal.
template <class KeepsPair>
void pruneSeparatorPairs(LayoutState& s, SeparatorAxis axis, KeepsPair keeps) {
  const SeparatorItem* items = axis.items(s);
  const std::int32_t& count = axis.count(s);
  std::int32_t i = 0;
  while (count > 2 && i + 1 < count) {
    const SeparatorPairChoice c =
        keeps(items[i], items[i + 1]) ? SeparatorPairChoice::kKeepBoth : chooseSeparatorToRemove(items[i], items[i + 1]);
    if (c == SeparatorPairChoice::kRemoveLeft) {
      dropSeparator(s, axis, i);
    } else if (c == SeparatorPairChoice::kRemoveRight) {
      dropSeparator(s, axis, i + 1);
    } else {
      ++i;
    }
  }
}

// Whether a block of state.outlines lies strictly between positions a and
// b along the axis and is at least `minLength` long along it.
bool blockBetween(const LayoutState& s, SeparatorAxis axis, std::int32_t a, std::int32_t b, std::int32_t minLength);
