#include "engine/layout/rules/keisen_separators.h"

#include <algorithm>
#include <cstdlib>

#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/millimetres.h"
#include "records/circular_list.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/rules/separator_items.h"

using dorvane::listNodes;

namespace {

// What differs between the two axes.
struct KeisenRules {
  SeparatorAxis axis;
  Outline* lines;              // the ruled lines along the separators
  Outline* otherLines;         // the ruled lines across them
  bool growthTest;             // the other axis's switch is off
  std::int32_t minLength;      // longer lines only
  std::int32_t grow;           // 3 mm
  bool thinWeakPairs;          // this axis's switch is on
  std::int32_t pruneDistance;  // d
  std::int32_t blockFloor;     // a block at least this long between keeps a pair
  std::int32_t nearBorder;     // border position before the text box (L or T - 1)
  std::int32_t farBorder;      // after it (R or B + 1)
};

// Line box with its ends along the axis put in order.
Outline orderedBox(const Outline& l) {
  Outline box = l;
  if (box.x1 > box.x2) std::swap(box.x1, box.x2);
  if (box.y1 > box.y2) std::swap(box.y1, box.y2);
  return box;
}

// Crossing test of a ruled line against a rectangle, along the axis:
// kLineCrossesRect, kLineMissesRect, or the code that ends the scan.
int crossing(SeparatorAxis axis, const Outline& l, const quvel::Rect& rect) {
  return axis.rows ? isHKeisenCrossRect(l.x1, l.y1, l.x2, l.y2, rect) : isVKeisenCrossRect(l.x1, l.y1, l.x2, l.y2, rect);
}

bool lineMeetsOtherLines(const KeisenRules& k, const Outline& box) {
  const quvel::Rect grown{box.x1 - k.grow, box.y1 - k.grow, box.x2 + k.grow, box.y2 + k.grow};
  return k.axis.rows ? existVKeisenInRect(k.otherLines, grown) != 0 : existHKeisenInRect(k.otherLines, grown) != 0;
}

void addRuledLineSeparators(LayoutState& s, const KeisenRules& k) {
  const SeparatorAxis across{!k.axis.rows};  // the ruled line's length runs across this axis
  const std::int32_t textLength = across.length(s.textRect);
  const int endsScan = k.axis.rows ? kRectAboveHLine : kRectLeftOfVLine;
  for (const Outline* l : listNodes(k.lines)) {
    const Outline box = orderedBox(*l);
    const std::int32_t length = across.length(box);
    if (k.growthTest && !lineMeetsOtherLines(k, box) && length < textLength * 70 / 100) continue;
    if (length <= k.minLength) continue;
    const int r = crossing(k.axis, *l, s.textRect);
    if (r == endsScan) break;
    if (r != kLineCrossesRect) continue;
    SeparatorItem item = k.axis.across(0, s.textRect, kSeparatorRuledLine, l->mark);
    (k.axis.rows ? item.y1 : item.x1) = k.axis.lo(*l);
    (k.axis.rows ? item.y2 : item.x2) = k.axis.hi(*l);
    addSeparator(s, k.axis, item);
  }
}

void addBorder(LayoutState& s, const KeisenRules& k, std::int32_t at) {
  addSeparator(s, k.axis, k.axis.across(at, s.textRect, kSeparatorBorder, kSeparatorDerived));
  sortSeparators(s, k.axis);
}

// Borders where a block starts before the first separator or ends after
// the last one.
void addOuterBorders(LayoutState& s, const KeisenRules& k) {
  const SeparatorAxis a = k.axis;
  const SeparatorItem* items = a.items(s);
  const std::int32_t first = a.count(s) > 0 ? a.at(items[0]) : a.hi(s.textRect);
  bool before = false;
  for (const Outline* b : listNodes(s.outlines)) before = before || a.lo(*b) < first;
  if (before) addBorder(s, k, k.nearBorder);

  const std::int32_t last = a.count(s) > 0 ? a.at(items[a.count(s) - 1]) : a.lo(s.textRect);
  bool after = false;
  for (const Outline* b : listNodes(s.outlines)) after = after || a.hi(*b) > last;
  if (after) addBorder(s, k, k.farBorder);
}

void thinClosePairs(LayoutState& s, const KeisenRules& k) {
  const auto weak = [](const SeparatorItem& i) { return i.kind == kSeparatorWhiteGap || i.kind == kSeparatorCandidate; };
  pruneSeparatorPairs(s, k.axis, [&](const SeparatorItem& l, const SeparatorItem& r) {
    if (blockBetween(s, k.axis, k.axis.at(l), k.axis.at(r), k.blockFloor)) return true;
    const bool far = std::abs(k.axis.at(r) - k.axis.at(l)) + 1 >= k.pruneDistance;
    return far && !(k.thinWeakPairs && (weak(l) || weak(r)));
  });
}

// No separator: both borders at the text box's edges; one: a border on the
// far side of it.
void closeWithBorders(LayoutState& s, const KeisenRules& k) {
  const SeparatorAxis a = k.axis;
  const std::int32_t lo = a.lo(s.textRect), hi = a.hi(s.textRect);
  if (a.count(s) == 0) {
    addSeparator(s, a, a.across(lo, s.textRect, kSeparatorBorder, kSeparatorDerived));
    addSeparator(s, a, a.across(hi, s.textRect, kSeparatorBorder, kSeparatorDerived));
  } else if (a.count(s) == 1) {
    const std::int32_t at = a.at(a.items(s)[0]) < (lo + hi) / 2 ? hi : lo;
    addSeparator(s, a, a.across(at, s.textRect, kSeparatorBorder, kSeparatorDerived));
  }
  sortSeparators(s, a);
}

int makeKeisenSeparators(LayoutState& s, const KeisenRules& k) {
  addRuledLineSeparators(s, k);
  sortSeparators(s, k.axis);
  addOuterBorders(s, k);
  thinClosePairs(s, k);
  closeWithBorders(s, k);
  return kSegmentOk;
}

}  // namespace

int makeVSeparatorFromKeisen(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  const double u = segmentUnitOf(state);
  const std::int32_t pitch = charPitchOf(state);
  const std::int32_t e = std::min(pitch * 50 / 100, truncatedUnits(3, u));
  const KeisenRules k{kColumnSeparators,
                      state.vLines,
                      state.hLines,
                      !area.findRows,
                      truncatedUnits(7, u),
                      truncatedUnits(3, u),
                      area.findColumns,
                      std::min(pitch * 85 / 100, truncatedUnits(4, u)),
                      e / 2,
                      state.textRect.x1,
                      state.textRect.x2};
  return makeKeisenSeparators(state, k);
}

int makeHSeparatorFromKeisen(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  const double u = segmentUnitOf(state);
  const std::uint8_t dir = state.attrs.direction;
  const bool vertical = dir == kDirectionVertical || dir == kDirectionDecidedVertical;
  const std::int32_t pitch = linePitchOf(state), h = state.charHeight;
  const std::int32_t areaWidth = state.areaRect.x2 - state.areaRect.x1 + 1;
  const KeisenRules k{kRowSeparators,
                      state.hLines,
                      state.vLines,
                      !area.findColumns,
                      std::min(truncatedUnits(7, u), areaWidth * 80 / 100),
                      truncatedUnits(3, u),
                      area.findRows,
                      vertical ? std::min(pitch * 60 / 100, truncatedUnits(3, u)) : std::min(h * 40 / 100, truncatedUnits(1, u)),
                      vertical ? std::min(truncatedUnits(2, u), pitch * 40 / 100) : std::min(truncatedUnits(1, u), h * 20 / 100),
                      state.textRect.y1 - 1,
                      state.textRect.y2 + 1};
  return makeKeisenSeparators(state, k);
}
