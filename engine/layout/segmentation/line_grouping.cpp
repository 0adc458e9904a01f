#include "engine/layout/segmentation/line_grouping.h"

#include <algorithm>
#include <optional>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/region_classifier.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/segmentation/group_pass.h"
#include "engine/layout/segmentation/partner_scan.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/segmentation/direction_settings.h"
#include "engine/layout/measures/vertical_tree.h"

using dorvane::listStableSort;

namespace {

void sortByTopThenLeft(Outline* list) {
  listStableSort(list, [](const Outline* a, const Outline* b) { return a->y1 != b->y1 ? a->y1 < b->y1 : a->x1 < b->x1; });
}

// Lines in the order they are read, each line's start breaking ties: top
// then left for horizontal text, right edge (descending) then top for
// vertical text.
void sortInReadingOrder(Outline* list, const LineAxis& axis) {
  if (axis.vertical) sortByRightThenTop(list);
  else sortByTopThenLeft(list);
}

// A character size across the lines below 1 becomes 3 mm.
void ensureCharSize(LayoutState& state, const LineAxis& axis) {
  std::int32_t& size = charSizeAcross(state, axis);
  if (size < 1) size = static_cast<std::int32_t>(segmentUnitOf(state) * 30 / 10);
}

// The rules that tell a band pass from the final pass.
struct PassRules {
  LineAxis axis;
  GroupingSettings settings;
  bool banded;
  std::int32_t low;  // banded: thicknesses strictly between low and high take part
  std::int32_t high;
};

// Where one element looks for partners: its reach along the line and the
// central band across it that its partners must meet.
struct Reach {
  std::int32_t along;
  std::int32_t bandStart;
  std::int32_t bandEnd;
};

Reach reachOf(const Outline& g, std::int32_t a, std::int32_t size, const PassRules& rules) {
  const std::int64_t thickness = rules.axis.thickness(g);
  std::int64_t r = std::int64_t(a) * thickness / std::max(size, 1);
  r = std::clamp<std::int64_t>(r, std::int64_t(a) * 60 / 100, std::int64_t(a) * 150 / 100);
  std::int64_t c = thickness * rules.settings.centreBandPercent / 100;
  if (rules.banded) c += rules.settings.bandPassWidening;
  const std::int64_t sum = std::int64_t(rules.axis.acrossStart(g)) + rules.axis.acrossEnd(g);
  return {static_cast<std::int32_t>(r), static_cast<std::int32_t>((sum - c) >> 1),
          static_cast<std::int32_t>((sum + c) >> 1)};
}

bool isPartner(const Outline& g, const Outline& e, const Reach& reach, const LineAxis& axis) {
  return std::int64_t(axis.end(e)) >= std::int64_t(axis.start(g)) - reach.along &&
         std::int64_t(axis.start(e)) <= std::int64_t(axis.end(g)) + reach.along &&
         axis.acrossEnd(e) >= reach.bandStart && axis.acrossStart(e) <= reach.bandEnd;
}

// A third element of `list` meeting `u`; the list is in reading order, so
// the walk ends at the first element lying wholly ahead of u.
bool thirdElementMeets(const Outline* list, const Outline& u, const Outline* g, const Outline* e,
                       const LineAxis& axis) {
  for (const Outline* t = list->next; t != list; t = t->next) {
    if (aheadAcross(axis, u, *t) > 0) return false;
    if (t != g && t != e && outlinesOverlap(*t, u)) return true;
  }
  return false;
}

bool joinAllowed(const LayoutState& state, const Outline& g, const Outline& e, const PassRules& rules) {
  const LineAxis& axis = rules.axis;
  Outline u = g;
  uniteOutlineBox(u, e);
  const std::int32_t thickness = axis.thickness(u);
  if (rules.banded && thickness > rules.high) return false;
  const bool ruled = crossingRuleCrosses(state, axis, outlineRect(u), [&](const Outline& l) {
    return std::int64_t(axis.thickness(l)) >= 3 * std::int64_t(thickness) || l.mark == 1;
  });
  if (ruled) return false;
  return rules.banded || !thirdElementMeets(state.outlines, u, &g, &e, axis);
}

bool inBand(const Outline& o, const PassRules& rules) {
  const std::int32_t t = rules.axis.thickness(o);
  return t > rules.low && t < rules.high;
}

// Joins into g every partner it finds, restarting the scan after each join.
// The scan starts where `scan` says an element may stop it or be taken:
// the elements before that place are passed over either way.
int growElement(LayoutState& state, Outline& g, std::int32_t a, const PassRules& rules, PartnerScan& scan) {
  if (!scan.built()) return kSegmentNoMemory;
  const std::int32_t size = charSizeAcross(state, rules.axis);
  const std::int64_t depth = 6 * std::int64_t(lineGapOf(state, rules.axis));
  const std::int64_t slack = rules.settings.depthSlack;
  Reach reach = reachOf(g, a, size, rules);
  const auto start = [&] {
    const std::int64_t bandNear = rules.axis.vertical ? -std::int64_t(reach.bandEnd) : reach.bandStart;
    return scan.firstPlace(g, bandNear, slack, depth);
  };
  for (std::size_t place = start(); place < scan.size();) {
    Outline* e = scan.at(place);
    if (e == nullptr) {
      ++place;
      continue;
    }
    if (std::int64_t(aheadAcross(rules.axis, g, *e)) + slack > depth) break;
    if (e == &g || !isPartner(g, *e, reach, rules.axis) || !joinAllowed(state, g, *e, rules)) {
      ++place;
      continue;
    }
    if (joinOutlineInto(g, e) != kSegmentOk) return kSegmentNoMemory;
    scan.leave(place);
    reach = reachOf(g, a, size, rules);
    place = start();
  }
  scan.grew(scan.placeOf(g));
  return kSegmentOk;
}

int groupPass(LayoutState& state, std::int32_t a, const PassRules& rules) {
  Outline* list = state.outlines;
  if (list == nullptr || list->next == list) return kSegmentOk;
  std::optional<PartnerScan> scan;
  const auto takesPart = [&](const Outline& o) { return !rules.banded || inBand(o, rules); };
  return runGroupPass(
      list, takesPart,
      [&] {
        sortInReadingOrder(list, rules.axis);
        ensureCharSize(state, rules.axis);
        scan.emplace(list, rules.axis);
      },
      [&](Outline& g) {
        const int grown = growElement(state, g, a, rules, *scan);
        // An element that outgrew the band leaves the list for the pass.
        if (grown == kSegmentOk && !takesPart(g)) scan->leave(scan->placeOf(g));
        return grown;
      },
      [&] { sortInReadingOrder(list, rules.axis); });
}

// Lines tidied after grouping, in reading order across: lines inside others
// absorbed, then near lines joined (automatic areas) or pictures of a
// line's thickness taken in (the horizontal list's marks are cleared
// first).
int tidyLines(LayoutState& state, const LineAxis& axis) {
  sortAcrossByLeadingEdge(state.outlines, axis);
  if (groupingSettingsOf(axis).clearsMarksWhenTidying && state.outlines != nullptr) setOutlineMark(state.outlines, 0);
  if (absorbInnerOutline(state.outlines, axis) != kSegmentOk) return kSegmentNoMemory;
  int tidied = kSegmentOk;
  if (segmentAreaOf(state).automatic) tidied = joinNearLines(state, axis);
  else tidied = joinPictureCandidatesToLines(state, axis);
  if (tidied != kSegmentOk) return tidied;
  sortAcrossByLeadingEdge(state.outlines, axis);
  return kSegmentOk;
}

}  // namespace

int groupLineBand(LayoutState& state, const LineAxis& axis, std::int32_t reach, std::int32_t low,
                  std::int32_t high) {
  return groupPass(state, reach, {axis, groupingSettingsOf(axis), true, low, high});
}

int groupLinesAny(LayoutState& state, const LineAxis& axis, std::int32_t reach) {
  return groupPass(state, reach, {axis, groupingSettingsOf(axis), false, 0, 0});
}

int groupLinesBySizeBand(LayoutState& state, const LineAxis& axis, std::int32_t reach) {
  Outline* list = state.outlines;
  if (list == nullptr || list->next == list) return kSegmentOk;
  if (giveEveryElementAChar(list) != kSegmentOk) return kSegmentNoMemory;
  ensureCharSize(state, axis);
  const int banded = forEachSizeBand(charSizeAcross(state, axis), [&](std::int32_t low, std::int32_t high) {
    return groupLineBand(state, axis, reach, low, high);
  });
  if (banded != kSegmentOk) return kSegmentNoMemory;
  if (groupLinesAny(state, axis, reach) != kSegmentOk) return kSegmentNoMemory;
  return tidyLines(state, axis);
}

int joinNearLines(LayoutState& state, const LineAxis& axis) {
  Outline* list = state.outlines;
  if (list == nullptr) return kSegmentOk;
  const std::int64_t c = charSizeAcross(state, axis);
  const std::int64_t percent = groupingSettingsOf(axis).nearLinesSpanPercent;
  for (Outline* q = list->next; q != list; q = q->next) {
    for (Outline* e = q->next; e != list; e = e->next) {
      if (!axis.overlapAlong(*e, *q)) continue;
      // From q's near edge to e's far edge across.
      const std::int64_t span = std::int64_t(aheadAcross(axis, *q, *e)) + axis.thickness(*q) + axis.thickness(*e) - 1;
      if (span * 100 > c * percent) break;
      Outline* before = e->prev;
      if (joinOutlineInto(*q, e) != kSegmentOk) return kSegmentNoMemory;
      e = before;
    }
  }
  return kSegmentOk;
}

namespace {

bool thicknessNear(std::int32_t t, std::int32_t f) { return t >= f - f / 2 && t <= f + f / 2; }

// Whether a and b lie at most d apart along the line, `slack` pixels more
// allowed.
bool nearAlong(const Outline& a, const Outline& b, const LineAxis& axis, double d, std::int32_t slack) {
  return axis.start(a) - axis.end(b) - slack <= d && axis.start(b) - axis.end(a) - slack <= d;
}

void sortCharsLeftToRight(Outline* chars) {
  listStableSort(chars, [](const Outline* a, const Outline* b) { return a->x1 != b->x1 ? a->x1 < b->x1 : a->y1 < b->y1; });
}

}  // namespace

bool pictureFitsLine(const Outline& p, const Outline& l, const LineAxis& axis, double u) {
  const std::int32_t f = axis.thickness(l);
  if (axis.thickness(p) > 15 * u || axis.length(p) > 30 * u) return false;
  const bool encloses = p.x1 < l.x1 && p.y1 < l.y1 && p.x2 > l.x2 && p.y2 > l.y2;
  if (encloses || !thicknessNear(axis.thickness(p), f)) return false;
  if (!axis.overlapAcross(p, l)) return false;
  return nearAlong(p, l, axis, 0.4 * f, groupingSettingsOf(axis).pictureNearSlack);
}

int pictureCandidateIsText(LayoutState& state, const Outline& p, const LineAxis& axis, bool& text) {
  text = true;
  if (axis.length(p) <= 3 * axis.thickness(p)) return kSegmentOk;
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  const int r = classifyAreaKind(kind, state.image, outlineRect(p), p1, p2, state.page);
  if (r == kClassifyNoMemory) return kSegmentNoMemory;
  text = r == kClassifyOk && (kind == 100 || kind == 103);
  return kSegmentOk;
}

int takePictureIntoLine(Outline& line, Outline* p, void (*sortChars)(Outline*)) {
  Outline* c = createOutline(&line.children);
  if (c == nullptr) return kSegmentNoMemory;
  c->x1 = p->x1, c->y1 = p->y1, c->x2 = p->x2, c->y2 = p->y2;
  uniteOutlineBox(line, *p);
  sortChars(line.children);
  freeOutlineBp(p);
  return kSegmentOk;
}

int joinLinesBesidePicture(Outline* list, Outline& line, const LineAxis& axis, void (*sortChars)(Outline*)) {
  const std::int32_t f = axis.thickness(line);
  const std::int32_t slack = groupingSettingsOf(axis).pictureNearSlack;
  for (Outline* m = list->next; m != list;) {
    const bool near = m != &line && thicknessNear(axis.thickness(*m), f) && axis.overlapAcross(*m, line) &&
                      nearAlong(*m, line, axis, 0.4 * f, slack);
    if (!near) {
      m = m->next;
      continue;
    }
    if (joinOutlineInto(line, m) != kSegmentOk) return kSegmentNoMemory;
    if (sortChars != nullptr) sortChars(line.children);
    m = list->next;
  }
  return kSegmentOk;
}

namespace {

int offerPicturesToLine(LayoutState& state, Outline& line, double u) {
  const std::int32_t f = outlineHeight(line);
  if (f > 15 * u) return kSegmentOk;
  bool took = false;
  Outline* pictures = state.pictures;
  for (Outline* p = pictures != nullptr ? pictures->next : nullptr; p != nullptr && p != pictures; p = p->next) {
    if (!pictureFitsLine(*p, line, kHorizontalLine, u)) continue;
    bool text = false;
    if (pictureCandidateIsText(state, *p, kHorizontalLine, text) != kSegmentOk) return kSegmentNoMemory;
    if (!text) continue;
    Outline* before = p->prev;
    if (takePictureIntoLine(line, p, sortCharsLeftToRight) != kSegmentOk) return kSegmentNoMemory;
    p = before;
    took = true;
  }
  return took ? joinLinesBesidePicture(state.outlines, line, kHorizontalLine, nullptr) : kSegmentOk;
}

// Vertical text takes one picture at a time, joins the lines beside it
// into the line with its characters put in order again, and looks at the
// pictures from the first once more.
int offerPicturesToVLine(LayoutState& state, Outline& line, double u) {
  if (outlineWidth(line) > 15 * u) return kSegmentOk;
  Outline* pictures = state.pictures;
  for (Outline* p = pictures->next; p != pictures;) {
    bool text = false;
    if (!pictureFitsLine(*p, line, kVerticalLine, u)) {
      p = p->next;
      continue;
    }
    if (pictureCandidateIsText(state, *p, kVerticalLine, text) != kSegmentOk) return kSegmentNoMemory;
    if (!text) {
      p = p->next;
      continue;
    }
    if (takePictureIntoLine(line, p, sortByTop) != kSegmentOk) return kSegmentNoMemory;
    if (joinLinesBesidePicture(state.outlines, line, kVerticalLine, sortByTop) != kSegmentOk) return kSegmentNoMemory;
    p = pictures->next;
  }
  return kSegmentOk;
}

}  // namespace

int joinPictureCandidatesToLines(LayoutState& state, const LineAxis& axis) {
  Outline* list = state.outlines;
  if (list == nullptr || state.pictures == nullptr) return kSegmentOk;
  const double u = segmentUnitOf(state);
  for (Outline* line = list->next; line != list; line = line->next) {
    const int r = axis.vertical ? offerPicturesToVLine(state, *line, u) : offerPicturesToLine(state, *line, u);
    if (r != kSegmentOk) return kSegmentNoMemory;
  }
  return kSegmentOk;
}
