#include "engine/layout/segmentation/line_joins.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/components.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/rules/barriers.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"

using dorvane::listNodes;

namespace {

struct Barriers {
  const Outline* lists[3];
  bool cross(const quvel::Rect& r) const {
    return std::any_of(std::begin(lists), std::end(lists), [&](const Outline* l) { return vLineCrossesRect(l, r); });
  }
};

struct LineSizes {
  double w;  // character width
  double h;  // character height
  std::int64_t unionPercent;  // union limit of overlapping lines, percent of a character
};

bool overlapsHorizontally(const Outline& a, const Outline& b) { return b.x2 >= a.x1 && b.x1 <= a.x2; }

std::int32_t verticalOverlap(const Outline& a, const Outline& b) {
  return std::min(a.y2, b.y2) - std::max(a.y1, b.y1) + 1;
}

bool oneChar(const Outline& line) {
  return line.children != nullptr && line.children->next != line.children &&
         line.children->next->next == line.children;
}

// The box between two lines side by side over their common height.
quvel::Rect gapBox(const Outline& r, const Outline& s) {
  const std::int32_t y1 = std::max(r.y1, s.y1), y2 = std::min(r.y2, s.y2);
  if (s.x1 > r.x2) return {r.x2 + 1, y1, s.x1 - 1, y2};
  return {s.x2 + 1, y1, r.x1 - 1, y2};
}

// Another line of the block, at least 0.7 h tall and w wide, meeting `box`.
bool fullLineMeets(const Outline* lines, const quvel::Rect& box, const Outline* r, const Outline* s,
                   const LineSizes& z) {
  for (const Outline* t : listNodes(lines)) {
    if (t == r || t == s || outlineHeight(*t) < 0.7 * z.h || outlineWidth(*t) < z.w) continue;
    if (t->x2 >= box.x1 && t->x1 <= box.x2 && t->y2 >= box.y1 && t->y1 <= box.y2) return true;
  }
  return false;
}

// Step 3: lines overlapping horizontally and vertically.
bool joinStacked(const Outline& r, const Outline& s, double v, const LineSizes& z) {
  const double rh = outlineHeight(r), sh = outlineHeight(s);
  if (std::int64_t(s.y1) + s.y2 < std::int64_t(r.y1) + r.y2) return false;  // S centred above R
  if (rh < 0.6 * z.h && rh < sh) return v * 100 > 60 * rh;
  if ((sh >= 0.6 * z.h || sh >= rh) && v <= 0.2 * rh && v <= 0.2 * sh && sh >= z.h / 2) return false;
  if (sh < 0.6 * z.h && sh < rh && 0.6 * sh >= v) return false;
  return true;
}

bool linesBelongTogether(const Outline* lines, const Outline& r, const Outline& s, const LineSizes& z,
                         const Barriers& barriers) {
  const bool across = overlapsHorizontally(r, s);
  if (across) {
    Outline u = r;
    uniteOutlineBox(u, s);
    if (outlineWidth(u) * 100.0 < z.w * z.unionPercent && outlineHeight(u) * 100.0 < z.h * z.unionPercent) return true;
  }
  const double v = verticalOverlap(r, s);
  if (v <= 0) return false;
  const double rh = outlineHeight(r), sh = outlineHeight(s);
  const double sw = outlineWidth(s), rw = outlineWidth(r);
  if (!(v >= 0.7 * rh || v <= 0.7 * sh || sw >= 1.3 * rh || 2 * sw >= rw)) return false;
  if (oneChar(r) && oneChar(s)) return false;
  if (across) return joinStacked(r, s, v, z);
  if (v * 100 < 50 * rh && v * 100 < 50 * sh) return false;
  const quvel::Rect box = gapBox(r, s);
  return !barriers.cross(box) && !fullLineMeets(lines, box, &r, &s, z);
}

LineSizes lineSizesOf(const LayoutState& state) {
  return {double(state.charWidth), double(state.charHeight), segmentAreaOf(state).automatic ? 200 : 150};
}

int joinLines(LayoutState& state, Outline& block, const Barriers& barriers) {
  Outline* lines = block.children;
  if (lines == nullptr) return kSegmentOk;
  const LineSizes z = lineSizesOf(state);
  sortOutlineByY(lines);
  for (Outline* r = lines->next; r != lines; r = r->next) {
    for (Outline* s = lines->next; s != lines;) {
      if (s == r || !linesBelongTogether(lines, *r, *s, z, barriers)) {
        s = s->next;
        continue;
      }
      if (joinOutlineInto(*r, s) != kSegmentOk) return kSegmentNoMemory;
      s = lines->next;
    }
    sortOutlineByX(r->children);
  }
  sortOutlineByY(lines);
  return kSegmentOk;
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

bool lineTakesPicture(const Outline* lines, const Outline& t, const Outline& p, const LineSizes& z,
                      const Barriers& barriers) {
  const double o = outlineHeight(p), th = outlineHeight(t);
  if (th < o - o / 2 || th > o + o / 2) return false;
  const double v = verticalOverlap(t, p);
  if (v < th / 2 && v < o / 2) return false;
  if (t.x2 < p.x1 - 1.5 * o || t.x1 > p.x2 + 1.5 * o) return false;
  if (overlapsHorizontally(t, p)) return true;
  const quvel::Rect box = gapBox(t, p);
  return !barriers.cross(box) && !fullLineMeets(lines, box, &t, nullptr, z);
}

int takePicture(const LayoutState& state, Outline& line, const Outline& p) {
  Outline* chars = nullptr;
  if (pictureChars(state, p, &chars) != kSegmentOk) return kSegmentNoMemory;
  if (chars == nullptr) return kSegmentOk;
  if (ensureOutlineList(&line.children) != kComponentOk) {
    freeOutlineList(&chars);
    return kSegmentNoMemory;
  }
  dorvane::listMoveAllToEnd(chars, line.children);
  freeOutlineList(&chars);
  uniteOutlineBox(line, p);
  return kSegmentOk;
}

int absorbPictures(LayoutState& state, Outline& block, const Barriers& barriers) {
  Outline* lines = block.children;
  Outline* pictures = state.pictures;
  if (numberOfOutline(lines) == 0 || numberOfOutline(pictures) == 0) return kSegmentOk;
  sortOutlineByY(lines);
  sortOutlineByY(pictures);
  std::int64_t sum = 0;
  for (const Outline* l : listNodes(lines)) sum += l->y2 - l->y1;
  const double u = segmentUnitOf(state);
  const double e = std::min(15 * u, double(sum / numberOfOutline(lines))) / 2;
  const LineSizes z = lineSizesOf(state);
  for (Outline* p = pictures->next; p != pictures; p = p->next) {
    const bool inside = p->x1 >= block.x1 - e && p->y1 >= block.y1 + e && p->x2 <= block.x2 - e &&
                        p->y2 <= block.y2 - e && outlineHeight(*p) <= 15 * u;
    if (!inside) continue;
    for (Outline* t : listNodes(lines)) {
      if (!lineTakesPicture(lines, *t, *p, z, barriers)) continue;
      if (takePicture(state, *t, *p) != kSegmentOk) return kSegmentNoMemory;
      p = freeOutlineBp(p);
      break;
    }
  }
  return kSegmentOk;
}

}  // namespace

int joinLinesInBlock(LayoutState& state, Outline& block, const Outline* barrier1, const Outline* barrier2,
                     const Outline* barrier3) {
  return joinLines(state, block, Barriers{{barrier1, barrier2, barrier3}});
}

int absorbPictureIntoLines(LayoutState& state, Outline& block, const Outline* barrier1, const Outline* barrier2,
                           const Outline* barrier3) {
  return absorbPictures(state, block, Barriers{{barrier1, barrier2, barrier3}});
}

int joinLinesInBlocks(LayoutState& state, const Outline* barrier1, const Outline* barrier2, const Outline* barrier3) {
  Outline* blocks = state.outlines;
  if (blocks == nullptr) return kSegmentOk;
  sortOutlineByY(blocks);
  const Barriers barriers{{barrier1, barrier2, barrier3}};
  for (Outline* b : listNodes(blocks)) {
    if (numberOfOutline(b->children) == 0) continue;
    if (joinLines(state, *b, barriers) != kSegmentOk) return kSegmentNoMemory;
    if (absorbPictures(state, *b, barriers) != kSegmentOk) return kSegmentNoMemory;
  }
  return kSegmentOk;
}
