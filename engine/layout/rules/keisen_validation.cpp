/*
 * Decides which ruled lines of a region still act as such, with each line's flag carrying the
 * verdict. validateKeisenInRegion cuts the lines to the work rectangle first, so that the
 * character test measures what is left of them, then runs that test on the horizontal and after it
 * on the vertical list. Both passes share state.outlines: components deleted by the first are gone
 * for the second. Steps that depend on direction are templates over an axis type, where a1 and a2
 * run along the line and c1 and c2 across it. Each step skips lines with flag 0, so none is
 * switched on again.
 */
#include "engine/layout/rules/keisen_validation.h"

#include <algorithm>
#include <cstdint>

#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/rules/keisen_axis.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/millimetres.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/measures/saved_list_order.h"
#include "records/outline_lists.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;
constexpr int kBadArgument = -150;

// Coverage test of a short line.
constexpr std::int32_t kMinCoverPercent = 15;
constexpr std::int32_t kMinShapePercent = 30;
// Caller separators: pixels across and along, whatever the resolution.
constexpr std::int32_t kSeparatorAcross = 16;
constexpr std::int32_t kSeparatorAlong = 32;
// The separator field bit that says a ruled line stands for it.
constexpr std::uint8_t kSeparatorRuledLine = kSeparatorDotted;

struct ValidationSizes {
  std::int32_t minLen;
  std::int32_t thin;
  std::int32_t thinAcross;  // thinH
  std::int32_t longH;
  std::int32_t longW;
  std::int32_t shortLen;
};

// At 300 dpi u is 12, so thin is 6, thinAcross 7 (7.2 cut off) and shortLen 240 in an automatic
// area, 480 elsewhere. The character size decides where it gives less: with ch 40, longH is
// min(280, 360) = 280.
ValidationSizes validationSizes(const LayoutState& state) {
  const double u = pixelsPerMillimetre(state.image->workResolution);
  const std::int32_t cw = state.charWidth, ch = state.charHeight;
  return {std::min(truncatedUnits(1.5, cw), truncatedUnits(8, u)),
          truncatedUnits(0.5, u),
          truncatedUnits(0.6, u),
          std::min(7 * ch, truncatedUnits(30, u)),
          std::min(7 * cw, truncatedUnits(30, u)),
          truncatedUnits(state.attrs.code == kAreaCodeAuto ? 20 : 40, u)};
}

bool isAdded(const Keisen& k) { return k.attribute == kKeisenAdded; }

// Step 1 for one direction.
template <class Axis>
void trimLines(Keisen* list, const quvel::Rect& r, std::int32_t minLen) {
  for (Keisen* k : dorvane::listNodes(list)) {
    if (k->flag == 0) continue;
    if (isAdded(*k)) k->flag = 1;
    // Ends are inclusive, hence the + 1. The length is taken before clipping, so a line that
    // passes here may come out shorter than minLen.
    if (!isAdded(*k) && Axis::a2(*k) - Axis::a1(*k) + 1 < minLen) {
      k->flag = 0;
      continue;
    }
    // An added line outside the rectangle stays active and keeps its ends unclipped.
    if (Axis::cross(*k, r) != kLineCrossesRect) {
      if (!isAdded(*k)) k->flag = 0;
      continue;
    }
    // Both clips interpolate from the original ends, so these copies must be taken before either
    // end moves; 64 bits give the product room. A line from 0 to 100 with c from 10 to 20, cut to
    // 25 .. 75, gets c1 = 10 + 10 * 25 / 100 = 12 and c2 = 10 + 10 * 75 / 100 = 17.
    const std::int64_t a1 = Axis::a1(*k), a2 = Axis::a2(*k), c1 = Axis::c1(*k), c2 = Axis::c2(*k);
    // Without extent along the axis there is nothing to interpolate, and the divisor below would
    // be 0.
    if (a2 == a1) continue;
    if (a1 < Axis::a1(r)) {
      Axis::c1(*k) = static_cast<std::int32_t>(c1 + (c2 - c1) * (Axis::a1(r) - a1) / (a2 - a1));
      Axis::a1(*k) = Axis::a1(r);
    }
    if (a2 > Axis::a2(r)) {
      Axis::c2(*k) = static_cast<std::int32_t>(c1 + (c2 - c1) * (Axis::a2(r) - a1) / (a2 - a1));
      Axis::a2(*k) = Axis::a2(r);
    }
  }
}

template <class Axis>
void markCrossed(const Keisen& k, LayoutState& state, std::int32_t limit) {
  if constexpr (Axis::vertical) markOutlineCrossedByVKeisen(k, state, limit);
  else markOutlineCrossedByHKeisen(k, state, limit);
}

// What a short line crosses among the components still in the walk.
struct Coverage {
  std::int64_t along = 0;   // W: summed sizes along the line
  std::int64_t across = 0;  // H: summed sizes across it
  int count = 0;
  const Outline* last = nullptr;
};

// Relies on lines and components both being sorted by their start along the axis. That is why the
// first component starting past the line's end finishes the walk. Sizes are summed per component,
// so overlapping ones count twice.
template <class Axis>
Coverage coverageOf(const Keisen& line, Outline* outlines) {
  Coverage c;
  for (Outline* o = outlines->next; o != outlines;) {
    Outline* following = o->next;
    if (Axis::a2(*o) < Axis::a1(line)) {
      leaveScan(o);  // lies before every later line
    } else if (Axis::a1(*o) > Axis::a2(line)) {
      break;
    } else if (Axis::cross(line, outlineRect(*o)) == kLineCrossesRect) {
      c.along += Axis::a2(*o) - Axis::a1(*o) + 1;
      c.across += Axis::c2(*o) - Axis::c1(*o) + 1;
      ++c.count;
      c.last = o;
    }
    o = following;
  }
  return c;
}

// A line that starts inside the component begins at its far edge instead.
template <class Axis>
void moveStartPast(Keisen& line, const Outline& o) {
  if (Axis::a1(o) <= Axis::a1(line) && Axis::a1(line) < Axis::a2(o) && Axis::c1(o) <= Axis::c1(line) &&
      Axis::c1(line) <= Axis::c2(o)) {
    Axis::a1(line) = Axis::a2(o);
  }
}

// Needs length above 0, which the caller checks, and must return on count 0 before c.along becomes
// a divisor. A horizontal line of length 100 crossing one component 20 wide and 30 high has cover
// 20 and shape 150, so it is switched off.
template <class Axis>
void testShortLine(Keisen& line, std::int32_t length, LayoutState& state, const ValidationSizes& z) {
  const Coverage c = coverageOf<Axis>(line, state.outlines);
  if (c.count == 0) {
    line.flag = 1;
    return;
  }
  const auto cover = static_cast<std::int64_t>(double(c.along) / length * 100);
  const auto shape = static_cast<std::int64_t>(double(c.across) / double(c.along) * 100);
  if (cover > kMinCoverPercent && shape > kMinShapePercent) {
    if (c.count == 1) moveStartPast<Axis>(line, *c.last);
    line.flag = 0;
    return;
  }
  if (c.count != 1) {
    line.flag = 1;
    markCrossed<Axis>(line, state, z.thin);
    return;
  }
  // Reached with a single component that failed the cover or shape test. A horizontal line of
  // length 40 over a component 60 wide and 15 high has shape 25: with charWidth 48 it is switched
  // off, with charWidth 30 it stays. The length compared is the one from before the start moves.
  const std::int64_t charAlong = Axis::vertical ? state.charHeight : state.charWidth;
  moveStartPast<Axis>(line, *c.last);
  if (length < std::max(charAlong, c.across)) {
    line.flag = 0;
  } else {
    line.flag = 1;
    markCrossed<Axis>(line, state, z.thin);
  }
}

// Steps 2 and 3 for one direction.
template <class Axis>
int testAgainstCharacters(Keisen* list, LayoutState& state, const ValidationSizes& z) {
  Outline* outlines = state.outlines;
  if (list == nullptr || numberOfOutline(outlines) == 0) return kOk;
  // coverageOf depends on this order: by x for horizontal lines, by y for vertical ones.
  if ((Axis::vertical ? qsortOutlineByYThenX(outlines) : qsortOutlineByXThenY(outlines)) != kOk) return kNoMemory;
  // Old kinds must go, or the deletion below could take components this pass never marked.
  setOutlineKind(outlines, 0);
  SavedListOrder<Outline> order(outlines);
  if (!order.ok()) return kNoMemory;
  const std::int32_t longAcross = Axis::vertical ? z.longW : z.longH;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::int32_t across = Axis::c2(*order[i]) - Axis::c1(*order[i]) + 1;
    // Specks and oversized components take no part in the coverage test, but order still holds
    // them for the restore.
    if (across < z.thinAcross || across > longAcross) leaveScan(order[i]);
  }
  int result = Axis::vertical ? qsortVKeisenByY(list) : qsortHKeisenByX(list);
  for (Keisen* k = list->next; result == kOk && k != list; k = k->next) {
    if (k->flag == 0) continue;
    if (isAdded(*k)) {
      k->flag = 1;
      continue;
    }
    const std::int32_t length = Axis::a2(*k) - Axis::a1(*k) + 1;
    if (length <= 0) {
      k->flag = 0;
    } else if (length >= z.shortLen) {
      markCrossed<Axis>(*k, state, z.thin);
    } else {
      testShortLine<Axis>(*k, length, state, z);
    }
  }
  // Comes before the deletion and the error return, so components that left the scan are back in
  // the list either way.
  order.restore();
  for (Outline* o = outlines->next; o != outlines; o = o->next) {
    if (o->kind == kOutlineCrossedByKeisen) o = freeOutlineBp(o);
  }
  if (result != kOk) return result;
  // The outlines are already in top-then-left order here; the horizontal pass sorted them by x and
  // has to sort again.
  if (Axis::vertical) return qsortVKeisenByMidY(list);
  if (qsortKeisenByMidY(list) != kOk) return kNoMemory;
  return qsortOutlineByYThenX(outlines);
}

// Step 4 for one direction: lines a caller's ruled separator stands for.
template <class Axis>
void switchOffAtSeparators(Keisen* list, const Fld* separators) {
  for (const Fld* f : dorvane::listNodes(const_cast<Fld*>(separators))) {
    if ((f->attr.kind & kSeparatorRuledLine) == 0) continue;
    const std::int32_t middle = (Axis::c1(*f) + Axis::c2(*f)) / 2;
    for (Keisen* k : dorvane::listNodes(list)) {
      if (k->flag == 0 || isAdded(*k)) continue;
      // The line must fit within the separator's stretched extent, so a much longer line survives.
      // A separator from 200 to 800 with middle 102 takes lines within 168 .. 832 along and 86 ..
      // 118 across, limits included.
      if (Axis::a1(*k) >= Axis::a1(*f) - kSeparatorAlong && Axis::a2(*k) <= Axis::a2(*f) + kSeparatorAlong &&
          Axis::c1(*k) >= middle - kSeparatorAcross && Axis::c2(*k) <= middle + kSeparatorAcross) {
        k->flag = 0;
      }
    }
  }
}

bool pointInside(std::int32_t x, std::int32_t y, const Outline& box) {
  return x >= box.x1 && x <= box.x2 && y >= box.y1 && y <= box.y2;
}

// Step 5: lines inside confirmed pictures.
void switchOffInPictures(Keisen* list, const Outline* pictures) {
  for (Keisen* k : dorvane::listNodes(list)) {
    if (k->flag == 0 || isAdded(*k)) continue;
    for (const Outline* p : dorvane::listNodes(const_cast<Outline*>(pictures))) {
      // Both ends must lie in the same picture; a box holding both ends holds the whole segment.
      if (p->mark == kPictureConfirmed && pointInside(k->x1, k->y1, *p) && pointInside(k->x2, k->y2, *p)) {
        k->flag = 0;
        break;
      }
    }
  }
}

}  // namespace

int validateKeisenInRegion(KeisenLists& lines, LayoutState& state, const LayoutFlds* out) {
  if (state.image == nullptr) return kBadArgument;
  const ValidationSizes z = validationSizes(state);
  trimLines<HKeisenAxis>(lines.horizontal, state.workRect, z.minLen);
  trimLines<VKeisenAxis>(lines.vertical, state.workRect, z.minLen);
  // A failure in either pass returns at once, so the separator and picture steps are then not run.
  if (testAgainstCharacters<HKeisenAxis>(lines.horizontal, state, z) != kOk) return kNoMemory;
  if (testAgainstCharacters<VKeisenAxis>(lines.vertical, state, z) != kOk) return kNoMemory;
  if (out != nullptr) {
    switchOffAtSeparators<HKeisenAxis>(lines.horizontal, out->list[kLayoutHSeparators]);
    switchOffAtSeparators<VKeisenAxis>(lines.vertical, out->list[kLayoutVSeparators]);
  }
  switchOffInPictures(lines.horizontal, state.pictures);
  switchOffInPictures(lines.vertical, state.pictures);
  return kOk;
}
