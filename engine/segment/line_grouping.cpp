#include "engine/segment/line_grouping.h"

#include <algorithm>

#include "engine/layout/layout_thresholds.h"
#include "engine/layout/outline_box.h"
#include "engine/layout/region_classifier.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/segment/barriers.h"
#include "engine/segment/group_pass.h"
#include "engine/segment/outline_tree.h"
#include "engine/segment/segment_area.h"

using dorvane::listStableSort;

namespace {

void sortByTopThenLeft(Outline* list) {
  listStableSort(list, [](const Outline* a, const Outline* b) { return a->y1 != b->y1 ? a->y1 < b->y1 : a->x1 < b->x1; });
}

// A character height below 1 becomes 3 mm.
void ensureCharHeight(LayoutState& state) {
  if (state.charHeight < 1) state.charHeight = static_cast<std::int32_t>(segmentUnitOf(state) * 30 / 10);
}

// The rules that tell a band pass from the final pass.
struct PassRules {
  bool banded;
  std::int32_t low;   // banded: heights strictly between low and high take part
  std::int32_t high;
};

// Where one element looks for partners: its horizontal reach and the
// central band its partners must meet.
struct Reach {
  std::int32_t x;
  std::int32_t bandTop;
  std::int32_t bandBottom;
};

Reach reachOf(const Outline& g, std::int32_t a, std::int32_t h, const PassRules& rules) {
  const std::int64_t height = outlineHeight(g);
  std::int64_t r = std::int64_t(a) * height / std::max(h, 1);
  r = std::clamp<std::int64_t>(r, std::int64_t(a) * 60 / 100, std::int64_t(a) * 150 / 100);
  std::int64_t c = height * scaledLayoutThresholds.bandOverlapPercent / 100;
  if (rules.banded) c += 2;
  const std::int64_t sum = std::int64_t(g.y1) + g.y2;
  return {static_cast<std::int32_t>(r), static_cast<std::int32_t>((sum - c) >> 1),
          static_cast<std::int32_t>((sum + c) >> 1)};
}

bool isPartner(const Outline& g, const Outline& e, const Reach& reach) {
  return std::int64_t(e.x2) >= std::int64_t(g.x1) - reach.x && std::int64_t(e.x1) <= std::int64_t(g.x2) + reach.x &&
         e.y2 >= reach.bandTop && e.y1 <= reach.bandBottom;
}

// A third element of `list` meeting `u`; the walk ends at the first element
// whose top lies below u's bottom.
bool thirdElementMeets(const Outline* list, const Outline& u, const Outline* g, const Outline* e) {
  for (const Outline* t = list->next; t != list; t = t->next) {
    if (t->y1 > u.y2) return false;
    if (t != g && t != e && outlinesOverlap(*t, u)) return true;
  }
  return false;
}

bool joinAllowed(const LayoutState& state, const Outline& g, const Outline& e, const PassRules& rules) {
  Outline u = g;
  uniteOutlineBox(u, e);
  const std::int32_t height = outlineHeight(u);
  if (rules.banded && height > rules.high) return false;
  const bool ruled = vLineCrossesRect(state.vLines, outlineRect(u), [&](const Outline& l) {
    return std::int64_t(outlineHeight(l)) >= 3 * std::int64_t(height) || l.mark == 1;
  });
  if (ruled) return false;
  return rules.banded || !thirdElementMeets(state.outlines, u, &g, &e);
}

bool inBand(const Outline& o, const PassRules& rules) {
  const std::int32_t h = outlineHeight(o);
  return h > rules.low && h < rules.high;
}

// Joins into g every partner it finds, restarting the scan after each join.
int growElement(LayoutState& state, Outline& g, std::int32_t a, const PassRules& rules) {
  Outline* list = state.outlines;
  const std::int32_t h = state.charHeight;
  const std::int64_t depth = 6 * std::int64_t(state.vGap);
  Reach reach = reachOf(g, a, h, rules);
  for (Outline* e = list->next; e != list;) {
    if (std::int64_t(e->y1) - g.y2 + 1 > depth) break;
    if (e == &g || !isPartner(g, *e, reach) || !joinAllowed(state, g, *e, rules)) {
      e = e->next;
      continue;
    }
    if (joinOutlineInto(g, e) != kSegmentOk) return kSegmentNoMemory;
    reach = reachOf(g, a, h, rules);
    e = list->next;
  }
  return kSegmentOk;
}

int groupPass(LayoutState& state, std::int32_t a, const PassRules& rules) {
  Outline* list = state.outlines;
  if (list == nullptr || list->next == list) return kSegmentOk;
  return runGroupPass(
      list, [&](const Outline& o) { return !rules.banded || inBand(o, rules); },
      [&] {
        if (rules.banded) sortByTopThenLeft(list);
        else sortOutlineByY(list);
        ensureCharHeight(state);
      },
      [&](Outline& g) { return growElement(state, g, a, rules); }, [&] { sortByTopThenLeft(list); });
}

}  // namespace

int groupBandOutline(LayoutState& state, std::int32_t reach, std::int32_t low, std::int32_t high) {
  return groupPass(state, reach, {true, low, high});
}

int groupAnyOutline(LayoutState& state, std::int32_t reach) { return groupPass(state, reach, {false, 0, 0}); }

int groupOutlineBySizeBand(LayoutState& state, std::int32_t reach) {
  Outline* list = state.outlines;
  if (list == nullptr || list->next == list) return kSegmentOk;
  if (giveEveryElementAChar(list) != kSegmentOk) return kSegmentNoMemory;
  ensureCharHeight(state);
  const int banded = forEachSizeBand(state.charHeight, [&](std::int32_t low, std::int32_t high) {
    return groupBandOutline(state, reach, low, high);
  });
  if (banded != kSegmentOk) return kSegmentNoMemory;
  if (groupAnyOutline(state, reach) != kSegmentOk) return kSegmentNoMemory;
  sortOutlineByY(state.outlines);
  if (absorbInnerOutline(state.outlines) != kSegmentOk) return kSegmentNoMemory;
  const int tidied = segmentAreaOf(state).automatic ? joinStackedOutline(state) : joinPictureOutlineToLines(state);
  if (tidied != kSegmentOk) return tidied;
  sortOutlineByY(state.outlines);
  return kSegmentOk;
}

int joinStackedOutline(LayoutState& state) {
  Outline* list = state.outlines;
  if (list == nullptr) return kSegmentOk;
  // The measured character height is a typical height, and a character
  // whose ink fills the full line (the upper and lower halves of a flat
  // character next to a tall one) often stands a little taller; a union
  // up to a quarter above it still belongs to one line.
  const std::int64_t h = state.charHeight;
  for (Outline* q = list->next; q != list; q = q->next) {
    for (Outline* e = q->next; e != list; e = e->next) {
      if (e->x2 < q->x1 || e->x1 > q->x2) continue;
      if (4 * (static_cast<std::int64_t>(e->y2) - q->y1 + 1) > 5 * h) break;
      Outline* before = e->prev;
      if (joinOutlineInto(*q, e) != kSegmentOk) return kSegmentNoMemory;
      e = before;
    }
  }
  return kSegmentOk;
}

namespace {

// Whether picture component p may become a character of line l of height f.
bool pictureFitsLine(const Outline& p, const Outline& l, std::int32_t f, double u) {
  const std::int32_t ph = outlineHeight(p);
  if (ph > 15 * u || outlineWidth(p) > 30 * u) return false;
  const bool encloses = p.x1 < l.x1 && p.y1 < l.y1 && p.x2 > l.x2 && p.y2 > l.y2;
  if (encloses || ph < f - f / 2 || ph > f + f / 2) return false;
  if (p.y2 < l.y1 || p.y1 > l.y2) return false;
  return p.x1 - 0.4 * f <= l.x2 && p.x2 + 0.4 * f >= l.x1;
}

// A picture component more than three times as wide as tall joins a line
// only when the region classifier calls it text (100) or cell text (103).
int wideCandidateIsText(LayoutState& state, const Outline& p, bool& text) {
  text = true;
  if (outlineWidth(p) <= 3 * outlineHeight(p)) return kSegmentOk;
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  const int r = classifyAreaKind(kind, state.image, outlineRect(p), p1, p2, state.page);
  if (r == kClassifyNoMemory) return kSegmentNoMemory;
  text = r == kClassifyOk && (kind == 100 || kind == 103);
  return kSegmentOk;
}

// Takes picture component p into line l as a new character; p is removed.
int takePictureIntoLine(Outline& line, Outline* p) {
  Outline* c = createOutline(&line.children);
  if (c == nullptr) return kSegmentNoMemory;
  c->x1 = p->x1, c->y1 = p->y1, c->x2 = p->x2, c->y2 = p->y2;
  uniteOutlineBox(line, *p);
  listStableSort(line.children,
                 [](const Outline* a, const Outline* b) { return a->x1 != b->x1 ? a->x1 < b->x1 : a->y1 < b->y1; });
  freeOutlineBp(p);
  return kSegmentOk;
}

// Joins into `line` every other line of about its height beside it.
int joinLinesBesidePictureLine(Outline* list, Outline& line) {
  const std::int32_t f = outlineHeight(line);
  for (Outline* m = list->next; m != list;) {
    const std::int32_t mh = outlineHeight(*m);
    const bool near = m != &line && mh >= f - f / 2 && mh <= f + f / 2 && m->y2 >= line.y1 && m->y1 <= line.y2 &&
                      m->x1 - 0.4 * f <= line.x2 && m->x2 + 0.4 * f >= line.x1;
    if (!near) {
      m = m->next;
      continue;
    }
    if (joinOutlineInto(line, m) != kSegmentOk) return kSegmentNoMemory;
    m = list->next;
  }
  return kSegmentOk;
}

int offerPicturesToLine(LayoutState& state, Outline& line, double u) {
  const std::int32_t f = outlineHeight(line);
  if (f > 15 * u) return kSegmentOk;
  bool took = false;
  Outline* pictures = state.pictures;
  for (Outline* p = pictures != nullptr ? pictures->next : nullptr; p != nullptr && p != pictures; p = p->next) {
    if (!pictureFitsLine(*p, line, f, u)) continue;
    bool text = false;
    if (wideCandidateIsText(state, *p, text) != kSegmentOk) return kSegmentNoMemory;
    if (!text) continue;
    Outline* before = p->prev;
    if (takePictureIntoLine(line, p) != kSegmentOk) return kSegmentNoMemory;
    p = before;
    took = true;
  }
  return took ? joinLinesBesidePictureLine(state.outlines, line) : kSegmentOk;
}

}  // namespace

int joinPictureOutlineToLines(LayoutState& state) {
  Outline* list = state.outlines;
  if (list == nullptr || state.pictures == nullptr) return kSegmentOk;
  const double u = segmentUnitOf(state);
  for (Outline* line = list->next; line != list; line = line->next) {
    if (offerPicturesToLine(state, *line, u) != kSegmentOk) return kSegmentNoMemory;
  }
  return kSegmentOk;
}
