/*
 * Merges pieces of a text line inside a block, then turns picture components beside a line into
 * characters of it. The pair test linesJoin decides the merges, and lineTakesPicture decides which
 * line gets a picture. For boxes apart along the line, both take the gap from gapAlongLines and
 * refuse it when a barrier or another full line lies there. Lines, characters and pictures sit in
 * circular lists with a head node and are edited in place, so the walks must not step from a
 * removed node. Box edges are inclusive.
 */
#include "engine/layout/segmentation/line_joins.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/core/components.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/segmentation/direction_settings.h"

using dorvane::listNodes;

namespace {

// Of a block of horizontal writing.
constexpr LineAxis kAxis = kHorizontalLine;

// The overlap of two lines across them, in pixels (0 or less when apart).
std::int32_t overlapAcross(const LineAxis& axis, const Outline& a, const Outline& b) {
  // The + 1 counts inclusive edges: 10..20 and 20..30 share one pixel, while 10..20 and 21..30
  // give 0.
  return std::min(axis.acrossEnd(a), axis.acrossEnd(b)) - std::max(axis.acrossStart(a), axis.acrossStart(b)) + 1;
}

// True for exactly one node after the head; a missing or empty list gives false.
bool oneChar(const Outline& line) {
  return line.children != nullptr && line.children->next != line.children &&
         line.children->next->next == line.children;
}

// Whether k's centre across lies before p's in reading order: above it in
// horizontal writing, right of it in vertical writing.
bool centredBefore(const LineAxis& axis, const Outline& k, const Outline& p) {
  // Sums of both edges stand for doubled centres, which avoids halving, and 64 bits keep the sum
  // from overflowing.
  if (axis.vertical) return std::int64_t(k.x1) + k.x2 > std::int64_t(p.x1) + p.x2;
  return std::int64_t(k.y1) + k.y2 < std::int64_t(p.y1) + p.y2;
}

// Lines p and k overlapping both ways with a large union, overlapping by o
// across; cw is the character size across.
bool joinOverlapping(const LineAxis& axis, const Outline& p, const Outline& k, double o, double cw) {
  const double w = axis.thickness(p), kw = axis.thickness(k);
  // The outer loop of joinLinesOfBlock tries a pair in both roles, so one order suffices here;
  // equal centres pass either way.
  if (centredBefore(axis, k, p)) return false;
  if (w < 0.6 * cw && w < kw) return o > 0.6 * w;
  // Neither line counts as a thin piece here, so a join is refused just for a slight overlap. With
  // both lines and cw at 20, an overlap of 4 is refused and 5 joins.
  if (kw >= 0.6 * cw || kw >= w) return !(o <= 0.2 * w && o <= 0.2 * kw && kw >= cw / 2);
  return o > 0.6 * kw;
}

bool linesJoin(const LayoutState& state, const Outline* lines, const Outline& p, const Outline& k,
               const LineBarriers& barriers) {
  const LineAxis& axis = barriers.axis;
  const double limit = segmentAreaOf(state).automatic ? 2.0 : 1.5;
  const bool along = axis.overlapAlong(p, k);
  if (along) {
    Outline u = p;
    uniteOutlineBox(u, k);
    // Fragments of about one character join here before the thickness and one-character tests. At
    // charWidth and charHeight 20 the union must stay below 40 both ways in automatic areas, below
    // 30 elsewhere.
    if (outlineWidth(u) < limit * state.charWidth && outlineHeight(u) < limit * state.charHeight) return true;
  }
  const double o = overlapAcross(axis, p, k);
  if (o <= 0) return false;
  const double w = axis.thickness(p), h = axis.length(p), kw = axis.thickness(k), kh = axis.length(k);
  // Refuses a short k that covers too little of p's thickness, and all four conditions must fail
  // for that. With p 20 thick and 200 long, k 10 thick and 15 long, and o = 10: 10 < 14, 10 > 7,
  // 15 < 26 and 30 < 200, so no join.
  if (!(o >= 0.7 * w || o <= 0.7 * kw || kh >= 1.3 * w || 2 * kh >= h)) return false;
  if (oneChar(p) && oneChar(k)) return false;
  if (along) return joinOverlapping(axis, p, k, o, axis.vertical ? state.charWidth : state.charHeight);
  // Half of the thinner line is enough: thicknesses 20 and 10 with an overlap of 5 go on to the
  // gap test.
  if (o < 0.5 * w && o < 0.5 * kw) return false;
  const quvel::Rect gap = gapAlongLines(axis, p, k);
  return !barriers.cross(gap) && !fullLineMeets(state, axis, lines, gap, &p, &k);
}

// The characters a picture brings into a line: its components in the
// closed image, or its own box.
int pictureChars(const LayoutState& state, const Outline& p, Outline** chars) {
  const CPICT_INFO* closed = state.closedImage;
  if (closed != nullptr && closed->pixels != nullptr) {
    const int r = extractOutlineList(chars, state.closedImage, outlineRect(p), 1, 0, 1000000, 1);
    return r == kComponentNoMemory ? kSegmentNoMemory : kSegmentOk;
  }
  Outline* c = createOutline(chars);
  if (c == nullptr) return kSegmentNoMemory;
  c->x1 = p.x1, c->y1 = p.y1, c->x2 = p.x2, c->y2 = p.y2;
  return kSegmentOk;
}

bool lineTakesPicture(const LayoutState& state, const Outline* lines, const Outline& t, const Outline& p,
                      const LineBarriers& barriers) {
  const double o = outlineHeight(p), th = outlineHeight(t);
  if (th < o - o / 2 || th > o + o / 2) return false;
  const double v = overlapAcross(kAxis, t, p);
  if (v < th / 2 && v < o / 2) return false;
  if (t.x2 < p.x1 - 1.5 * o || t.x1 > p.x2 + 1.5 * o) return false;
  if (kAxis.overlapAlong(t, p)) return true;
  const quvel::Rect box = gapAlongLines(kAxis, t, p);
  // The picture is no member of `lines`, so t alone has to be left out.
  return !barriers.cross(box) && !fullLineMeets(state, kAxis, lines, box, &t, nullptr);
}

int takePicture(const LayoutState& state, Outline& line, const Outline& p) {
  Outline* chars = nullptr;
  // The characters are obtained before the line is touched, so running out of memory here leaves
  // it unchanged.
  if (pictureChars(state, p, &chars) != kSegmentOk) return kSegmentNoMemory;
  if (chars == nullptr) return kSegmentOk;
  if (ensureOutlineList(&line.children) != kComponentOk) {
    freeOutlineList(&chars);
    return kSegmentNoMemory;
  }
  // The new characters go to the end of the list, not to their place along the line.
  dorvane::listMoveAllToEnd(chars, line.children);
  freeOutlineList(&chars);
  uniteOutlineBox(line, p);
  return kSegmentOk;
}

int absorbPictures(LayoutState& state, Outline& block, const LineBarriers& barriers) {
  Outline* lines = block.children;
  Outline* pictures = state.pictures;
  // Also keeps the mean below from dividing by zero.
  if (numberOfOutline(lines) == 0 || numberOfOutline(pictures) == 0) return kSegmentOk;
  sortOutlineByY(lines);
  sortOutlineByY(pictures);
  std::int64_t sum = 0;
  for (const Outline* l : listNodes(lines)) sum += l->y2 - l->y1;
  const double u = segmentUnitOf(state);
  // Half the mean line extent, capped at 15 mm before halving: extents of 20 and 30 give 25, so e
  // is 12.5.
  const double e = std::min(15 * u, double(sum / numberOfOutline(lines))) / 2;
  for (Outline* p = pictures->next; p != pictures; p = p->next) {
    const bool inside = p->x1 >= block.x1 - e && p->y1 >= block.y1 + e && p->x2 <= block.x2 - e &&
                        p->y2 <= block.y2 - e && outlineHeight(*p) <= 15 * u;
    if (!inside) continue;
    for (Outline* t : listNodes(lines)) {
      if (!lineTakesPicture(state, lines, *t, *p, barriers)) continue;
      if (takePicture(state, *t, *p) != kSegmentOk) return kSegmentNoMemory;
      // The walk resumes from the returned node because p is gone, and the break keeps the inner
      // loop from testing it against another line. The first fitting line from the top therefore
      // wins.
      p = freeOutlineBp(p);
      break;
    }
  }
  return kSegmentOk;
}

}  // namespace

bool LineBarriers::cross(const quvel::Rect& r) const {
  return std::any_of(std::begin(lists), std::end(lists), [&](const Outline* l) {
    return axis.vertical ? hLineCrossesRect(l, r) : vLineCrossesRect(l, r);
  });
}

// The boxes must be apart along the axis and overlap across it, which both callers check first. If
// a ends at 100 and b starts at 110, the gap runs 101..109; boxes that touch give a reversed
// range, 101..100.
quvel::Rect gapAlongLines(const LineAxis& axis, const Outline& a, const Outline& b) {
  const std::int32_t across1 = std::max(axis.acrossStart(a), axis.acrossStart(b));
  const std::int32_t across2 = std::min(axis.acrossEnd(a), axis.acrossEnd(b));
  const bool bAfter = axis.start(b) > axis.end(a);
  const std::int32_t along1 = bAfter ? axis.end(a) + 1 : axis.end(b) + 1;
  const std::int32_t along2 = bAfter ? axis.start(b) - 1 : axis.start(a) - 1;
  if (axis.vertical) return {across1, along1, across2, along2};
  return {along1, across1, along2, across2};
}

bool fullLineMeets(const LayoutState& state, const LineAxis& axis, const Outline* lines, const quvel::Rect& box,
                   const Outline* a, const Outline* b) {
  const std::int64_t across = axis.vertical ? state.charWidth : state.charHeight;
  const std::int32_t along = axis.vertical ? state.charHeight : state.charWidth;
  for (const Outline* t : listNodes(lines)) {
    // Thin or short pieces do not block a join: at character size 20 both ways, a line needs
    // thickness 14 and length 20 to count.
    if (t == a || t == b || axis.thickness(*t) * 100 < 70 * across || axis.length(*t) < along) continue;
    if (t->x2 >= box.x1 && t->x1 <= box.x2 && t->y2 >= box.y1 && t->y1 <= box.y2) return true;
  }
  return false;
}

int joinLinesOfBlock(const LayoutState& state, Outline& block, const LineBarriers& barriers) {
  Outline* lines = block.children;
  if (lines == nullptr) return kSegmentOk;
  sortAcrossByLeadingEdge(lines, barriers.axis);
  for (Outline* p = lines->next; p != lines; p = p->next) {
    for (Outline* k = lines->next; k != lines;) {
      if (k == p || !linesJoin(state, lines, *p, *k, barriers)) {
        k = k->next;
        continue;
      }
      if (joinOutlineInto(*p, k) != kSegmentOk) return kSegmentNoMemory;
      // p's box has grown, so lines refused earlier may fit now and the scan starts over. It ends
      // because each join takes one line off the list, and p itself is never the one taken.
      k = lines->next;
    }
    sortAlong(p->children, barriers.axis);
  }
  // Joins can move a line's leading edge, so the order from the first sort may no longer hold.
  sortAcrossByLeadingEdge(lines, barriers.axis);
  return kSegmentOk;
}

int joinLinesInBlock(LayoutState& state, Outline& block, const Outline* barrier1, const Outline* barrier2,
                     const Outline* barrier3) {
  return joinLinesOfBlock(state, block, LineBarriers{kAxis, {barrier1, barrier2, barrier3}});
}

int absorbPictureIntoLines(LayoutState& state, Outline& block, const Outline* barrier1, const Outline* barrier2,
                           const Outline* barrier3) {
  return absorbPictures(state, block, LineBarriers{kAxis, {barrier1, barrier2, barrier3}});
}

int joinLinesInBlocks(LayoutState& state, const Outline* barrier1, const Outline* barrier2, const Outline* barrier3) {
  Outline* blocks = state.outlines;
  if (blocks == nullptr) return kSegmentOk;
  sortOutlineByY(blocks);
  const LineBarriers barriers{kAxis, {barrier1, barrier2, barrier3}};
  for (Outline* b : listNodes(blocks)) {
    if (numberOfOutline(b->children) == 0) continue;
    if (joinLinesOfBlock(state, *b, barriers) != kSegmentOk) return kSegmentNoMemory;
    // Pictures come second so that they are measured against whole lines rather than pieces. One
    // taken here leaves state.pictures and is not offered to later blocks.
    if (absorbPictures(state, *b, barriers) != kSegmentOk) return kSegmentNoMemory;
  }
  return kSegmentOk;
}
