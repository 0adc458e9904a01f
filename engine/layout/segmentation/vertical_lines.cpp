/*
 * Cleans up grouped lines of vertical writing: a line inside another is merged into it, then
 * either close neighbours are joined or picture candidates that read as text are taken in, as the
 * area's automatic flag decides. tidyVerticalLines runs these steps on state.outlines, a circular
 * list whose head is not itself a line. The right-to-left sort must come first because the joining
 * of neighbours relies on it, and it is repeated at the end because joins can upset the order.
 */
#include "engine/layout/segmentation/vertical_lines.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/region_classifier.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/measures/vertical_tree.h"


int tidyVerticalLines(LayoutState& state) {
  sortByRightDesc(state.outlines);
  if (absorbInnerVLines(state) != kSegmentOk) return kSegmentNoMemory;
  const int tidied = segmentAreaOf(state).automatic ? joinNearVLines(state) : joinPictureCandidatesToVLines(state);
  if (tidied != kSegmentOk) return tidied;
  sortByRightDesc(state.outlines);
  return kSegmentOk;
}

int absorbInnerVLines(LayoutState& state) {
  Outline* list = state.outlines;
  if (list == nullptr) return kSegmentOk;
  for (Outline* q = list->next; q != list; q = q->next) {
    for (Outline* e = list->next; e != list; e = e->next) {
      if (e == q || !outlineInside(*e, *q)) continue;
      // The join takes e out of the list, so the walk steps back to its predecessor and goes on
      // from there.
      Outline* before = e->prev;
      if (joinOutlineInto(*q, e) != kSegmentOk) return kSegmentNoMemory;
      e = before;
    }
  }
  return kSegmentOk;
}

int joinNearVLines(LayoutState& state) {
  Outline* list = state.outlines;
  if (list == nullptr) return kSegmentOk;
  const std::int32_t w = state.charWidth;
  for (Outline* q = list->next; q != list; q = q->next) {
    for (Outline* r = q->next; r != list; r = r->next) {
      if (r->y2 < q->y1 || r->y1 > q->y2) continue;
      // In this order r reaches no further right than q, so this is the span of the joined line.
      // With w = 48 and q->x2 = 200, r->x1 = 160 gives 40 and joins, while 152 gives 48 and ends
      // the search for q.
      if (q->x2 - r->x1 >= w) break;
      Outline* before = r->prev;
      if (joinOutlineInto(*q, r) != kSegmentOk) return kSegmentNoMemory;
      r = before;
    }
  }
  return kSegmentOk;
}

namespace {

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
    // The line has changed, so the candidates are offered again from the first: one refused before
    // may fit now.
    p = pictures->next;
  }
  return kSegmentOk;
}

}  // namespace

int joinPictureCandidatesToVLines(LayoutState& state) {
  Outline* list = state.outlines;
  if (list == nullptr || state.pictures == nullptr) return kSegmentOk;
  const double u = segmentUnitOf(state);
  for (Outline* line = list->next; line != list; line = line->next) {
    if (offerPicturesToVLine(state, *line, u) != kSegmentOk) return kSegmentNoMemory;
  }
  return kSegmentOk;
}
