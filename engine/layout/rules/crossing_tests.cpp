#include "engine/layout/rules/crossing_tests.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/measures/layout_state.h"

namespace {

// Margin, in pixels, beyond which a rectangle counts as wholly beside a line.
constexpr std::int64_t kBesideMargin = 10;

// The segment test on abstract axes: "along" is the direction the line runs
// (x for a horizontal line), "across" the other one. The segment runs from
// (as, cs) to (ae, ce); the rectangle spans [lo, hi] along and [near, far]
// across, near being the side the across coordinate grows from (the top for
// a horizontal line). Products are taken in 64 bits: they equal the 32-bit
// ones wherever those do not overflow, and stay right on very large pages.
int crossTest(std::int64_t as, std::int64_t cs, std::int64_t ae, std::int64_t ce, std::int64_t lo,
              std::int64_t hi, std::int64_t near, std::int64_t far, int farCode, int nearCode) {
  const std::int64_t clo = std::min(cs, ce);
  const std::int64_t chi = std::max(cs, ce);
  if (near >= chi + kBesideMargin) return farCode;
  if (clo - kBesideMargin >= far) return nearCode;

  if (std::min(as, ae) >= hi || std::max(as, ae) <= lo) return kLineMissesRect;

  const std::int64_t da = ae - as;  // run along the line
  const std::int64_t dc = cs - ce;  // rise across it, start minus end
  // Side of the line a corner lies on (the sign says which).
  auto side = [&](std::int64_t cornerA, std::int64_t cornerC) { return (as - cornerA) * dc + (cs - cornerC) * da; };

  if (as < lo) {
    // The start lies before the rectangle: the line crosses when the
    // rectangle's corners do not all lie on one side of it.
    if (cs <= near) {
      if (side(hi, near) < 0) return kLineMissesRect;
      return side(lo, far) <= 0 ? kLineCrossesRect : kLineMissesRect;
    }
    if (cs < far) {
      if (lo <= ae && near <= ce && ce <= far) return kLineCrossesRect;
      if (side(lo, near) < 0) return kLineMissesRect;
      return side(lo, far) <= 0 ? kLineCrossesRect : kLineMissesRect;
    }
    if (side(lo, near) < 0) return kLineMissesRect;
    return side(hi, far) <= 0 ? kLineCrossesRect : kLineMissesRect;
  }

  // The start lies within or after the rectangle's along range.
  if (cs <= near) {
    if (as == hi) return kLineCrossesRect;
    const std::int64_t q = (cs - near) * da / (as - hi);  // truncates toward zero
    return q + cs - ce <= 0 ? kLineCrossesRect : kLineMissesRect;
  }
  if (cs < far) return kLineCrossesRect;
  if (as == hi) return kLineCrossesRect;
  const std::int64_t q = (cs - far) * da / (as - hi);
  return q + cs - ce >= 0 ? kLineCrossesRect : kLineMissesRect;
}

// Margin by which a component's box is widened across a ruled line:
// 0.3 mm at the image's working resolution.
std::int32_t crossingMargin(const LayoutState& state) {
  const int dpi = state.image != nullptr ? state.image->workResolution : 0;
  return static_cast<std::int32_t>(std::trunc(0.3 * dpi * 4 / 100));
}

// Takes a node out of its list without touching its own links, so that a
// walk standing on it still finds its successor.
void bypassOutline(Outline* node) {
  node->prev->next = node->next;
  node->next->prev = node->prev;
}

// Answer of a walk's test that ends the walk.
constexpr int kEndWalk = -1;

// Walks state.outlines; `answer(component)` gives kLineCrossesRect for a
// component to mark and bypass, kEndWalk to stop, anything else to go on.
template <class Answer>
void markCrossedOutlines(LayoutState& state, Answer answer) {
  Outline* head = state.outlines;
  if (head == nullptr) return;
  for (Outline* o = head->next; o != head; o = o->next) {
    const int a = answer(*o);
    if (a == kEndWalk) break;
    if (a == kLineCrossesRect) {
      o->kind = kOutlineCrossedByKeisen;
      bypassOutline(o);
    }
  }
}

// Tests the lines of a sorted list in order with `cross` on their boxes: 1 at
// the first crossing, 0 at the first answer `stop` or the end of the list.
template <class Cross>
int existLineInRect(const Outline* lines, const quvel::Rect& rect, Cross cross, int stop) {
  if (lines == nullptr) return 0;
  for (const Outline* line = lines->next; line != lines; line = line->next) {
    const int answer = cross(line->x1, line->y1, line->x2, line->y2, rect);
    if (answer == kLineCrossesRect) return 1;
    if (answer == stop) return 0;
  }
  return 0;
}

}  // namespace

int isHKeisenCrossRect(std::int32_t xs, std::int32_t ys, std::int32_t xe, std::int32_t ye, const quvel::Rect& rect) {
  return crossTest(xs, ys, xe, ye, std::min(rect.x1, rect.x2), std::max(rect.x1, rect.x2),
                   std::min(rect.y1, rect.y2), std::max(rect.y1, rect.y2), kRectBelowHLine, kRectAboveHLine);
}

int isVKeisenCrossRect(std::int32_t xs, std::int32_t ys, std::int32_t xe, std::int32_t ye, const quvel::Rect& rect) {
  return crossTest(ys, xs, ye, xe, std::min(rect.y1, rect.y2), std::max(rect.y1, rect.y2),
                   std::min(rect.x1, rect.x2), std::max(rect.x1, rect.x2), kRectRightOfVLine, kRectLeftOfVLine);
}

int existHKeisenInRect(const Outline* lines, const quvel::Rect& rect) {
  // A rectangle above one line lies above every later one.
  return existLineInRect(lines, rect, isHKeisenCrossRect, kRectAboveHLine);
}

int existVKeisenInRect(const Outline* lines, const quvel::Rect& rect) {
  // A rectangle left of one line lies left of every later one.
  return existLineInRect(lines, rect, isVKeisenCrossRect, kRectLeftOfVLine);
}

int existOtherOutlineInRect(const Outline* list, const quvel::Rect& rect, const Outline* skip1,
                            const Outline* skip2) {
  if (list == nullptr) return 0;
  for (const Outline* o = list->next; o != list; o = o->next) {
    if (o == skip1 || o == skip2) continue;
    if (o->x2 >= rect.x1 && rect.x2 >= o->x1 && o->y2 >= rect.y1 && rect.y2 >= o->y1) return 1;
  }
  return 0;
}

int markOutlineCrossedByHKeisen(const Keisen& line, LayoutState& state, std::int32_t maxHeight) {
  const std::int32_t e = crossingMargin(state);
  markCrossedOutlines(state, [&](const Outline& o) -> int {
    if (o.y2 - o.y1 + 1 > maxHeight) return kLineMissesRect;
    const quvel::Rect widened{o.x1, o.y1 - e, o.x2, o.y2 + e};
    const int answer = isHKeisenCrossRect(line.x1, line.y1, line.x2, line.y2, widened);
    // Components are sorted by top edge: this one and every later one lie below the line.
    return answer == kRectBelowHLine ? kEndWalk : answer;
  });
  return 1;
}

int markOutlineCrossedByVKeisen(const Keisen& line, LayoutState& state, std::int32_t maxWidth) {
  const std::int32_t e = crossingMargin(state);
  markCrossedOutlines(state, [&](const Outline& o) -> int {
    if (line.y2 < o.y1) return kEndWalk;
    if (o.x2 - o.x1 + 1 > maxWidth) return kLineMissesRect;
    const quvel::Rect widened{o.x1 - e, o.y1, o.x2 + e, o.y2};
    return isVKeisenCrossRect(line.x1, line.y1, line.x2, line.y2, widened);
  });
  return 1;
}

bool hLineCrossesRect(const Outline* lines, const quvel::Rect& rect) {
  return hLineCrossesRect(lines, rect, [](const Outline&) { return true; });
}

bool vLineCrossesRect(const Outline* lines, const quvel::Rect& rect) {
  return vLineCrossesRect(lines, rect, [](const Outline&) { return true; });
}

bool frameEdgeCrossesRect(const Outline* hFrameLines, const Outline* vFrameLines, const quvel::Rect& rect) {
  return hLineCrossesRect(hFrameLines, rect) || vLineCrossesRect(vFrameLines, rect);
}

bool outlineListMeetsRect(const Outline* list, const quvel::Rect& rect) {
  if (list == nullptr) return false;
  for (const Outline* o = list->next; o != list; o = o->next) {
    if (o->x2 >= rect.x1 && o->x1 <= rect.x2 && o->y2 >= rect.y1 && o->y1 <= rect.y2) return true;
  }
  return false;
}
