#include "engine/layout/pipeline/picture_decision.h"

#include <algorithm>
#include <initializer_list>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_units.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/regions/recognition_judgements.h"
#include "engine/layout/regions/region_classifier.h"
#include "engine/layout/pipeline/table_decision.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;
constexpr std::int16_t kTableKind = 103;
constexpr std::int16_t kTextKind = 100;

// Line components within this many pixels of a candidate's edge frame it.
constexpr std::int32_t kFrameReach = 150;

bool hasNodes(const Outline* list) { return list != nullptr && list->next != list; }

// The area that orders candidates: (x2 - x1) x (y2 - y1).
std::int64_t spanArea(const Outline& o) { return std::int64_t{o.x2 - o.x1} * (o.y2 - o.y1); }
std::int64_t boxArea(const Outline& o) { return std::int64_t{outlineWidth(o)} * outlineHeight(o); }

// Every edge of `inner` strictly within `outer`.
bool strictlyInside(const Outline& inner, const Outline& outer) {
  return inner.x1 > outer.x1 && inner.x2 < outer.x2 && inner.y1 > outer.y1 && inner.y2 < outer.y2;
}

// The boxes share more than a border.
bool overlapsOpen(const Outline& a, const Outline& b) {
  return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

// Pictures wider or higher than these (80 % of the page) never stay.
struct PageLimits {
  std::int32_t width;
  std::int32_t height;
};

PageLimits pageLimits(const LayoutState& s, double u) {
  const std::int32_t bytesPerRow = s.image != nullptr ? s.image->bytesPerRow : 0;
  const std::int32_t height = s.image != nullptr ? s.image->height : 0;
  return {std::max(bytesPerRow * 640 / 100, truncatedUnits(40, u)), std::max(height * 80 / 100, truncatedUnits(20, u))};
}

bool beyond(const Outline& o, const PageLimits& lim) {
  return outlineWidth(o) > lim.width || outlineHeight(o) > lim.height;
}

void deleteCentredIn(const quvel::Rect& r, std::initializer_list<Outline*> lists) {
  for (Outline* list : lists) deleteOutlineCenterInRect(&r, list);
}

// The components of a table region leave the text and line lists.
void clearTableArea(const quvel::Rect& r, LayoutState& s) {
  deleteCentredIn(r, {s.tinyOutlines, s.outlines});
  deleteOutlineInRect(&r, s.hLines);
  deleteOutlineInRect(&r, s.vLines);
}

// Every earlier candidate that holds a later one, or overlaps it with a
// larger area, moves behind it: smaller candidates are decided first. Moves
// only go from larger to smaller, but overlaps need not chain into an
// order, so the moves are bounded.
void orderSmallerFirst(Outline* pictures) {
  const std::int64_t n = numberOfOutline(pictures);
  std::int64_t moves = 0;
  for (Outline* g = pictures->next; g != pictures; g = g->next) {
    for (Outline* h = pictures->next; h != g;) {
      Outline* next = h->next;
      if (strictlyInside(*g, *h) || (overlapsOpen(*g, *h) && spanArea(*h) > spanArea(*g))) {
        if (++moves > n * n) return;
        dorvane::listUnlink(h);
        dorvane::listLinkBefore(pictures, h);
      }
      h = next;
    }
  }
}

// A table decision falls back to text when a picture lies inside: a
// confirmed candidate, or the first inner candidate the classifier calls a
// picture (101), or a possible picture (104) that is no table itself.
int vetoTableByInnerPicture(const Outline& g, LayoutState& s, int& code) {
  for (const Outline* inner : dorvane::listNodes(s.pictures)) {
    if (inner == &g || (inner->kind != kPictureKind && inner->kind != kPictureWithTextKind) ||
        !strictlyInside(*inner, g)) {
      continue;
    }
    if (inner->mark == kPictureConfirmed) {
      code = kCandidateText;
      return kOk;
    }
    std::int16_t kind = kTextKind;
    double p1 = 0, p2 = 0;
    if (classifyAreaKind(kind, s.image, outlineRect(*inner), p1, p2, s.page) == kNoMemory) return kNoMemory;
    if (kind == kPictureKind) {
      code = kCandidateText;
      return kOk;
    }
    if (kind == kPictureWithTextKind) {
      std::int16_t cls = kRegionNotTable, style = 0;
      std::uint8_t direction = s.attrs.direction;
      if (int r = isTableRegion(&cls, &style, outlineRect(*inner), s, &direction); r != kOk) return r;
      if (cls != kRegionTable) code = kCandidateText;
      return kOk;
    }
  }
  return kOk;
}

int addTableRegion(const Outline& g, std::uint8_t direction, LayoutState& s) {
  Outline* t = createOutline(&s.tables);
  if (t == nullptr) return kNoMemory;
  t->x1 = g.x1, t->y1 = g.y1, t->x2 = g.x2, t->y2 = g.y2;
  t->kind = kTableKind;
  t->mark = g.mark;
  t->pixelCount = g.pixelCount;
  t->aux = direction;
  clearTableArea(outlineRect(g), s);
  return kOk;
}

// Summed widths (heights) of the line pieces whose both ends lie within
// reach of `edge` on the side given by `inward` (+1 below or right of it,
// -1 above or left).
std::int64_t frameCover(const Outline* lines, bool vertical, std::int32_t edge, int inward) {
  std::int64_t cover = 0;
  for (const Outline* l : dorvane::listNodes(lines)) {
    const std::int32_t a = vertical ? l->x1 : l->y1, b = vertical ? l->x2 : l->y2;
    const std::int32_t da = (a - edge) * inward, db = (b - edge) * inward;
    if (da >= 0 && da <= kFrameReach && db >= 0 && db <= kFrameReach) {
      cover += vertical ? outlineHeight(*l) : outlineWidth(*l);
    }
  }
  return cover;
}

bool framedBothWays(const Outline& g, const LayoutState& s) {
  const double w = 0.4 * outlineWidth(g), h = 0.4 * outlineHeight(g);
  const bool across = frameCover(s.hLines, false, g.y1, 1) > w || frameCover(s.hLines, false, g.y2, -1) > w;
  const bool down = frameCover(s.vLines, true, g.x1, 1) > h || frameCover(s.vLines, true, g.x2, -1) > h;
  return across && down;
}

// A frame around text goes: its inside holds more character area than
// pictures, or only characters with a thin frame and a text-like score.
int judgeFrameContents(const Outline& g, LayoutState& s, bool& drop) {
  std::int64_t charArea = 0, charPixels = 0, pictureArea = 0;
  for (const Outline* o : dorvane::listNodes(s.outlines)) {
    if (!strictlyInside(*o, g)) continue;
    charArea += boxArea(*o);
    charPixels += o->pixelCount;
  }
  for (const Outline* p : dorvane::listNodes(s.pictures)) {
    if (p != &g && strictlyInside(*p, g)) pictureArea += boxArea(*p);
  }
  if (pictureArea > 0) {
    drop = charArea > pictureArea;
    return kOk;
  }
  if (charArea <= 0) return kOk;
  const quvel::Rect inner{g.x1 + 4, g.y1 + 4, g.x2 - 4, g.y2 - 4};
  if (inner.x2 < inner.x1 || inner.y2 < inner.y1) return kOk;
  std::int16_t kind = kTextKind;
  double p1 = 1, p2 = 1;
  if (classifyAreaKind(kind, s.image, inner, p1, p2, s.page) == kNoMemory) return kNoMemory;
  // The candidate's own black pixels are no more than a frame of about eight pixels.
  const std::int64_t ownPixels = std::int64_t{g.pixelCount} + 8 * (std::int64_t{g.x1} + g.y1 - g.x2 - g.y2);
  drop = (p1 < 0.6 || p2 < 0.6) && ownPixels - charPixels - 16 < 0;
  return kOk;
}

int settleFramedCandidate(Outline& g, LayoutState& s, const PageLimits& lim, double s1, bool& drop) {
  drop = false;
  if (s.hLines == nullptr || s.vLines == nullptr) {
    g.kind = kPictureWithTextKind;
    return kOk;
  }
  if (framedBothWays(g, s)) {
    if (int r = judgeFrameContents(g, s, drop); r != kOk || drop) return r;
  }
  g.kind = kPictureWithTextKind;
  if (beyond(g, lim)) {
    drop = true;
    return kOk;
  }
  const quvel::Rect r = outlineRect(g);
  if (g.mark == kPictureConfirmed) deleteCentredIn(r, {s.hLines, s.vLines});
  if (s1 > 0.85) deleteCentredIn(r, {s.outlines});
  return kOk;
}

// Decides one unconfirmed candidate; `drop` when it leaves the list.
int settleCandidate(Outline& g, LayoutState& s, const PageLimits& lim, bool& drop) {
  drop = false;
  int code = kCandidateText;
  double s1 = 0, s2 = 0;
  std::uint8_t direction = s.attrs.direction;
  if (int r = judgePictureCandidate(g, s, &code, &s1, &s2, &direction); r != kOk) return r;
  if (code == kCandidateTable) {
    if (int r = vetoTableByInnerPicture(g, s, code); r != kOk) return r;
  }
  const quvel::Rect box = outlineRect(g);
  switch (code) {
    case kCandidatePicture:
      g.kind = kPictureKind;
      drop = beyond(g, lim);
      if (!drop) deleteCentredIn(box, {s.hLines, s.vLines});
      if (!drop && s1 > 0.85) deleteCentredIn(box, {s.outlines});
      return kOk;
    case kCandidateTable:
      drop = true;
      if (s.attrs.code == kAreaCodeText || s.attrs.code == kAreaCodeAuto) return addTableRegion(g, direction, s);
      return kOk;
    case kCandidateFramedPicture:
      return settleFramedCandidate(g, s, lim, s1, drop);
    default:
      drop = true;
      return kOk;
  }
}

int settleCandidates(LayoutState& s, const PageLimits& lim) {
  Outline* pictures = s.pictures;
  for (Outline* g = pictures->next; g != pictures; g = g->next) {
    if (g->mark == kPictureConfirmed) {
      deleteCentredIn(outlineRect(*g), {s.outlines, s.hLines, s.vLines});
      continue;
    }
    bool drop = false;
    if (int r = settleCandidate(*g, s, lim, drop); r != kOk) return r;
    if (drop) g = freeOutlineBp(g);
  }
  return kOk;
}

bool within(const Outline& a, const Outline& b, std::int32_t dx, std::int32_t dy) {
  return a.x2 >= b.x1 - dx && b.x2 + dx >= a.x1 && a.y2 >= b.y1 - dy && b.y2 + dy >= a.y1;
}

// Tables within 5 mm sideways and 3 mm up or down become one.
void mergeNearTables(LayoutState& s, std::int32_t m, std::int32_t sv) {
  if (!hasNodes(s.tables)) return;
  for (bool merged = true; merged;) {
    merged = false;
    for (Outline* t : dorvane::listNodes(s.tables)) {
      for (Outline* w : dorvane::listNodes(s.tables)) {
        if (w == t || !within(*w, *t, m, sv)) continue;
        uniteOutlineBox(*t, *w);
        clearTableArea(outlineRect(*t), s);
        freeOutlineBp(w);
        merged = true;
        break;
      }
      if (merged) break;
    }
  }
}

void dropPicturesNearTables(LayoutState& s, std::int32_t m, std::int32_t sv) {
  if (!hasNodes(s.tables) || s.pictures == nullptr) return;
  for (Outline* p = s.pictures->next; p != s.pictures; p = p->next) {
    for (const Outline* t : dorvane::listNodes(s.tables)) {
      Outline widened = *t;
      widened.x1 -= m / 2, widened.x2 += m / 2, widened.y1 -= sv / 2, widened.y2 += sv / 2;
      if (outlinesOverlap(*p, widened)) {
        p = freeOutlineBp(p);
        break;
      }
    }
  }
}

bool ratioOutside(double r) { return r < 0.8 || r > 1.2; }

// Candidates within 2 mm of each other and of clearly different size merge
// when their union does not read as text.
int mergeNearPictures(LayoutState& s, std::int32_t l) {
  if (!hasNodes(s.pictures)) return kOk;
  for (bool merged = true; merged;) {
    merged = false;
    for (Outline* d : dorvane::listNodes(s.pictures)) {
      for (Outline* g : dorvane::listNodes(s.pictures)) {
        if (g == d || !within(*g, *d, l, l)) continue;
        const double rw = static_cast<double>(outlineWidth(*d)) / outlineWidth(*g);
        const double rh = static_cast<double>(outlineHeight(*d)) / outlineHeight(*g);
        if (!ratioOutside(rw) || !ratioOutside(rh)) continue;
        Outline joined = *d;
        uniteOutlineBox(joined, *g);
        std::int16_t kind = kPictureKind;
        if (int r = judgeRectByRecog(&kind, s, s.image, outlineRect(joined)); r != kOk) return r;
        if (kind != kPictureKind) continue;
        uniteOutlineBox(*d, *g);
        deleteCentredIn(outlineRect(*d), {s.outlines, s.hLines, s.vLines});
        freeOutlineBp(g);
        merged = true;
        break;
      }
      if (merged) break;
    }
  }
  return kOk;
}

}  // namespace

int judgePictureCandidate(Outline& candidate, LayoutState& state, int* code, double* firstScore,
                          double* secondScore, std::uint8_t* direction) {
  const quvel::Rect box = outlineRect(candidate);
  std::int16_t kind = kTableKind;
  *firstScore = 0;
  *secondScore = 1;
  if (state.attrs.code != kAreaCodeAuto || state.attrs.table == 1) {
    kind = kTextKind;
    *secondScore = 0;
    if (classifyAreaKind(kind, state.image, box, *firstScore, *secondScore, state.page) == kNoMemory) return kNoMemory;
    const std::int64_t quarter = std::int64_t{candidate.y2 - candidate.y1} * (candidate.x2 - candidate.x1) / 4;
    if (kind == kPictureKind && candidate.pixelCount >= quarter) {
      *code = kCandidatePicture;
      return kOk;
    }
    std::int16_t read = kPictureKind;
    if (int r = judgeRectByRecog(&read, state, state.image, box); r != kOk) return r;
    if (read == kPictureKind) {
      *firstScore = 1;
      *code = kCandidatePicture;
      return kOk;
    }
    if (kind == kPictureKind) {
      kind = kPictureWithTextKind;
    } else {
      *firstScore = 0;
      if (kind != kTextKind && kind != kTableKind && kind != kPictureWithTextKind) {
        *code = kCandidatePicture;
        return kOk;
      }
    }
  }
  std::int16_t cls = kRegionNotTable, style = candidate.mark;
  if (int r = isTableRegion(&cls, &style, box, state, direction); r != kOk) return r;
  if (cls == kRegionTable) {
    candidate.mark = style;
    *code = kCandidateTable;
  } else {
    *code = kind == kPictureWithTextKind ? kCandidateFramedPicture : kCandidateText;
  }
  return kOk;
}

int decidePictureCandidates(LayoutState& state) {
  if (!hasNodes(state.pictures)) return kOk;
  const double u = layoutUnitOf(state);
  const PageLimits lim = pageLimits(state, u);
  orderSmallerFirst(state.pictures);
  if (int r = settleCandidates(state, lim); r != kOk) return r;
  const std::int32_t m = truncatedUnits(5, u), sv = truncatedUnits(3, u);
  mergeNearTables(state, m, sv);
  dropPicturesNearTables(state, m, sv);
  return mergeNearPictures(state, truncatedUnits(2, u));
}
