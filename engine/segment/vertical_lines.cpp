/*
 * Tidies freshly built vertical lines: lines inside another are absorbed, then nearby lines are
 * joined in an automatic area, while in other areas fitting pictures are taken into the lines as
 * characters. tidyVerticalLines runs these steps and sorts by right edge before and after them.
 * The joins change the lists while walking them, so each loop either steps back or starts over
 * after a join. Running out of memory is reported as kSegmentNoMemory and can leave the work half
 * done.
 */
#include "engine/segment/vertical_lines.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/layout/layout_thresholds.h"
#include "engine/layout/outline_box.h"
#include "engine/layout/region_classifier.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/segment/outline_tree.h"
#include "engine/segment/segment_area.h"
#include "engine/segment/vertical_tree.h"


int tidyVerticalLines(LayoutState& state) {
  sortByRightDesc(state.outlines);
  if (absorbInnerVLines(state) != kSegmentOk) return kSegmentNoMemory;
  const int tidied = segmentAreaOf(state).automatic ? joinNearVLines(state) : joinPictureCandidatesToVLines(state);
  if (tidied != kSegmentOk) return tidied;
  // Joined lines have grown and their right edges may have moved, so the order is restored for the
  // caller.
  sortByRightDesc(state.outlines);
  return kSegmentOk;
}

int absorbInnerVLines(LayoutState& state) {
  Outline* list = state.outlines;
  if (list == nullptr) return kSegmentOk;
  for (Outline* q = list->next; q != list; q = q->next) {
    for (Outline* e = list->next; e != list; e = e->next) {
      if (e == q || !outlineInside(*e, *q)) continue;
      // The join takes `e` out of the list, so its predecessor is kept and the loop goes on from
      // there.
      Outline* before = e->prev;
      if (joinOutlineInto(*q, e) != kSegmentOk) return kSegmentNoMemory;
      e = before;
    }
  }
  return kSegmentOk;
}

// Relies on the right-to-left order: the lines after `q` have right edges no further right than
// its own at the start.
int joinNearVLines(LayoutState& state) {
  Outline* list = state.outlines;
  if (list == nullptr) return kSegmentOk;
  const std::int32_t w = state.charWidth;
  for (Outline* q = list->next; q != list; q = q->next) {
    for (Outline* r = q->next; r != list; r = r->next) {
      if (r->y2 < q->y1 || r->y1 > q->y2) continue;
      // Measures the span from the left edge of `r` to the right edge of `q`. With a character
      // width of 30 and q->x2 at 100, an r->x1 of 75 gives 25 and joins, while 70 gives 30 and
      // ends the search for this `q`.
      if (q->x2 - r->x1 >= w) break;
      Outline* before = r->prev;
      if (joinOutlineInto(*q, r) != kSegmentOk) return kSegmentNoMemory;
      r = before;
    }
  }
  return kSegmentOk;
}

namespace {

// Whether the vertical gap between a and b (0 when they overlap) is at most `d`.
bool verticallyWithin(const Outline& a, const Outline& b, double d) {
  // Edges are inclusive, hence the minus 1: a box ending at 100 and one starting at 101 have gap
  // 0, one starting at 106 has gap 5.
  const std::int32_t gap = std::max({0, b.y1 - a.y2 - 1, a.y1 - b.y2 - 1});
  return gap <= d;
}

// Accepts half to one and a half times the reference, so 15 to 45 for a reference of 30.
bool widthNear(std::int32_t w, std::int32_t ref) { return w >= ref - ref / 2 && w <= ref + ref / 2; }

bool pictureFitsVLine(const Outline& p, const Outline& l, double u) {
  const std::int32_t f = outlineWidth(l);
  if (outlineWidth(p) > 15 * u || outlineHeight(p) > 30 * u) return false;
  const bool encloses = p.x1 < l.x1 && p.y1 < l.y1 && p.x2 > l.x2 && p.y2 > l.y2;
  if (encloses || !widthNear(outlineWidth(p), f)) return false;
  if (p.x2 < l.x1 || p.x1 > l.x2) return false;
  return verticallyWithin(p, l, 0.4 * f);
}

// A candidate more than three times as tall as wide joins only when the
// region classifier calls it text (100) or cell text (103).
int tallCandidateIsText(LayoutState& state, const Outline& p, bool& text) {
  text = true;
  // Squat candidates count as text without calling the classifier.
  if (outlineHeight(p) <= 3 * outlineWidth(p)) return kSegmentOk;
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  const int r = classifyAreaKind(kind, state.image, outlineRect(p), p1, p2, state.page);
  if (r == kClassifyNoMemory) return kSegmentNoMemory;
  // Any classifier failure other than lack of memory means "not text", so the picture stays a
  // picture.
  text = r == kClassifyOk && (kind == 100 || kind == 103);
  return kSegmentOk;
}

// Only the box of the picture passes to the new character. The picture is freed at the end, so the
// caller must not use `p` afterwards; if the character cannot be created, nothing has changed.
int takePictureIntoVLine(Outline& line, Outline* p) {
  Outline* c = createOutline(&line.children);
  if (c == nullptr) return kSegmentNoMemory;
  c->x1 = p->x1, c->y1 = p->y1, c->x2 = p->x2, c->y2 = p->y2;
  uniteOutlineBox(line, *p);
  sortByTop(line.children);
  freeOutlineBp(p);
  return kSegmentOk;
}

int joinLinesBesidePictureVLine(Outline* list, Outline& line) {
  // The width is taken once, so the limits stay fixed while the line grows by joins.
  const std::int32_t f = outlineWidth(line);
  for (Outline* m = list->next; m != list;) {
    const bool near = m != &line && widthNear(outlineWidth(*m), f) && m->x2 >= line.x1 && m->x1 <= line.x2 &&
                      verticallyWithin(*m, line, 0.4 * f);
    if (!near) {
      m = m->next;
      continue;
    }
    if (joinOutlineInto(line, m) != kSegmentOk) return kSegmentNoMemory;
    sortByTop(line.children);
    // The line is larger now and may reach lines that were passed over, so the search starts
    // again. It ends because each join removes a line.
    m = list->next;
  }
  return kSegmentOk;
}

int offerPicturesToVLine(LayoutState& state, Outline& line, double u) {
  // Tested once on entry, not again after the line has grown.
  if (outlineWidth(line) > 15 * u) return kSegmentOk;
  Outline* pictures = state.pictures;
  for (Outline* p = pictures->next; p != pictures;) {
    bool text = false;
    if (!pictureFitsVLine(*p, line, u)) {
      p = p->next;
      continue;
    }
    if (tallCandidateIsText(state, *p, text) != kSegmentOk) return kSegmentNoMemory;
    if (!text) {
      p = p->next;
      continue;
    }
    if (takePictureIntoVLine(line, p) != kSegmentOk) return kSegmentNoMemory;
    if (joinLinesBesidePictureVLine(state.outlines, line) != kSegmentOk) return kSegmentNoMemory;
    // `p` is freed and the line has grown, so earlier pictures get another chance.
    p = pictures->next;
  }
  return kSegmentOk;
}

}  // namespace

int joinPictureCandidatesToVLines(LayoutState& state) {
  Outline* list = state.outlines;
  if (list == nullptr || state.pictures == nullptr) return kSegmentOk;
  const double u = segmentUnitOf(state);
  // Lines joined on the way are taken out of the list, but never the current one, so line->next
  // stays valid.
  for (Outline* line = list->next; line != list; line = line->next) {
    if (offerPicturesToVLine(state, *line, u) != kSegmentOk) return kSegmentNoMemory;
  }
  return kSegmentOk;
}
