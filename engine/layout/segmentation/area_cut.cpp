/*
 * Splits the region into candidate areas by cutting it again and again at white bands. For the
 * current rectangle cutAt sums the objects per row or column, verifyGap measures a promising band
 * more strictly, and cutAtRun records the gap and hands the parts on its sides to cutPart, which
 * calls cutAt again. Gaps and areas gather in the shared lists of pendingAreaLists(), where a part
 * that cannot be cut is marked as a leaf. After the recursion settle keeps the useful leaves,
 * removes state objects outside them and starts the judgement of the margins.
 */
#include "engine/layout/segmentation/area_cut.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "records/circular_list.h"
#include "records/outline.h"
#include "engine/layout/segmentation/area_judgements.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "platform/alloc/alloc.h"
#include "platform/alloc/alloc_array.h"

namespace {

using dorvane::layout::kNoMemory;
using quvel::alloc::AllocArray;
using Profile = AllocArray<std::int64_t>;

// Results of cutAt besides kNoMemory. kCut means only that the other direction need not be tried:
// it is also returned when there are no blocks at all.
constexpr int kCut = 1, kNoCut = 100;
// A natural logarithm of width over height: 1.6 stands for a ratio of about 5 to 1.
constexpr double kThinPicture = 1.6;

bool inside(const quvel::Rect& r, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return x1 >= r.x1 && y1 >= r.y1 && x2 <= r.x2 && y2 <= r.y2;
}
bool inside(const quvel::Rect& r, const Outline& o) { return inside(r, o.x1, o.y1, o.x2, o.y2); }
// Edges are inclusive here, so sharing a single pixel row or column is enough to meet.
bool meets(const quvel::Rect& r, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return x1 <= r.x2 && x2 >= r.x1 && y1 <= r.y2 && y2 >= r.y1;
}
bool meets(const quvel::Rect& r, const Outline& o) { return meets(r, o.x1, o.y1, o.x2, o.y2); }
quvel::Rect rectOf(const CandidateArea& a) { return {a.x1, a.y1, a.x2, a.y2}; }

// Rows: the profile runs down the rows; columns: across the columns.
struct Axis {
  bool rows;
  std::int32_t lo(const quvel::Rect& r) const { return rows ? r.y1 : r.x1; }
  std::int32_t hi(const quvel::Rect& r) const { return rows ? r.y2 : r.x2; }
  std::int32_t lo(const Outline& o) const { return rows ? o.y1 : o.x1; }
  std::int32_t hi(const Outline& o) const { return rows ? o.y2 : o.x2; }
  std::int32_t across(const Outline& o) const { return rows ? o.x2 - o.x1 + 1 : o.y2 - o.y1 + 1; }
  std::int32_t acrossOf(const quvel::Rect& r) const { return rows ? r.x2 - r.x1 + 1 : r.y2 - r.y1 + 1; }
  quvel::Rect band(const quvel::Rect& area, std::int32_t from, std::int32_t to) const {
    return rows ? quvel::Rect{area.x1, from, area.x2, to} : quvel::Rect{from, area.y1, to, area.y2};
  }
};

// Working state of one recursion. cutPart swaps area for the part in hand and puts it back; bounds
// and m0, the size up to which objects are ignored, stay fixed.
struct Cut {
  LayoutState& s;
  CutBounds bounds;
  quvel::Rect area;
  std::int32_t m0;
};

double lnAspect(std::int32_t w, std::int32_t h) { return std::log(static_cast<double>(w) / (h < 1 ? 1 : h)); }

int blocksInside(const LayoutState& s, const Outline& pic) {
  int n = 0;
  for (const Outline* b : dorvane::listNodes(s.outlines)) n += inside(quvel::Rect{pic.x1, pic.y1, pic.x2, pic.y2}, *b);
  return n;
}

// Adds w percent of the object's full cross extent to each cell it covers; only the range along
// the axis is clipped to r. A picture 200 wide with 30 blocks inside arrives with w = 70 and adds
// 140 per row; with 100 blocks or more it adds nothing.
void addObject(Profile& p, const Cut& c, Axis ax, const quvel::Rect& r, const Outline& o, int w) {
  if (!meets(r, o) || ax.across(o) <= c.m0 || w <= 0) return;
  for (std::int32_t i = std::max(ax.lo(o), ax.lo(r)); i <= std::min(ax.hi(o), ax.hi(r)); ++i)
    p[i - ax.lo(r)] += static_cast<std::int64_t>(w) * ax.across(o) / 100;
}

// One sum per row (column) of r; false when memory runs out.
bool profile(const Cut& c, Axis ax, const quvel::Rect& r, Profile& p) {
  if (!p.allocate(static_cast<std::size_t>(ax.hi(r) - ax.lo(r) + 1))) return false;
  for (const Outline* o : dorvane::listNodes(c.s.outlines)) addObject(p, c, ax, r, *o, 100);
  for (const Outline* o : dorvane::listNodes(c.s.tables)) addObject(p, c, ax, r, *o, 100);
  for (const Outline* o : dorvane::listNodes(c.s.pictures)) {
    if (!inside(c.bounds.objectBox, *o)) continue;
    const double x = lnAspect(o->x2 - o->x1 + 1, o->y2 - o->y1 + 1);
    // Outside the central box, a picture stretched along the profile is left out, since it would
    // fill a long range of cells and hide the gaps there: tall thin ones for rows, wide flat ones
    // for columns.
    if (!inside(c.bounds.centralBox, *o) && (ax.rows ? x <= -kThinPicture : x >= kThinPicture)) continue;
    addObject(p, c, ax, r, *o, 100 - blocksInside(c.s, *o));
  }
  const quvel::Rect& ruleBox = ax.rows ? c.bounds.rowRuleBox : c.bounds.columnRuleBox;
  for (const Outline* o : dorvane::listNodes(ax.rows ? c.s.hLines : c.s.vLines))
    if (inside(ruleBox, *o)) addObject(p, c, ax, r, *o, 100);
  return true;
}

// The gap length that counts as wide: a character plus one and a half gaps. With charHeight 40 and
// vGap 20 it is 70 rows; cutAt asks for more than 70, or more than 23 outside the central box, and
// verifyGap for more than 35.
std::int32_t innerRun(const Cut& c, Axis ax) {
  return ax.rows ? c.s.charHeight + c.s.vGap * 150 / 100 : c.s.charWidth + c.s.hGap * 150 / 100;
}

// Whether rows (columns) from..to lie before or after centralBox.
bool outer(const Cut& c, Axis ax, std::int32_t from, std::int32_t to) {
  return to < ax.lo(c.bounds.centralBox) || from > ax.hi(c.bounds.centralBox);
}

// 1 and the verified gap, 0, or kNoMemory.
int verifyGap(const Cut& c, Axis ax, quvel::Rect& gap) {
  if (!inside(c.area, gap.x1, gap.y1, gap.x2, gap.y2)) return 0;
  Profile p;
  if (!profile(c, ax, gap, p)) return kNoMemory;
  std::int32_t best = -1, bestLen = 0;
  for (std::int32_t i = 0, n = static_cast<std::int32_t>(p.size()); i < n;) {
    if (p[i] > c.m0) {
      ++i;
      continue;
    }
    std::int32_t j = i;
    while (j < n && p[j] <= c.m0) ++j;
    if (j - i > bestLen) best = i, bestLen = j - i;
    i = j;
  }
  if (best < 0 || bestLen <= innerRun(c, ax) / 2) return 0;
  gap = ax.band(gap, ax.lo(gap) + best, ax.lo(gap) + best + bestLen - 1);
  const std::int64_t w = gap.x2 - gap.x1 + 1, h = gap.y2 - gap.y1 + 1;
  const std::int64_t side = ax.rows ? c.s.charHeight : c.s.charWidth;
  const std::int64_t page = c.s.image == nullptr ? 0 : (ax.rows ? c.s.image->width : c.s.image->height);
  const double x = lnAspect(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h));
  // Outside the central box a gap fails only if it is both small and compact, its sides differing
  // by less than a factor of about 7.4 (e squared). Without an image page is 0 and the size tests
  // cannot fail.
  if (!meets(c.bounds.centralBox, gap.x1, gap.y1, gap.x2, gap.y2))
    return w * h * 100 < 5 * side * page && x > -2 && x < 2 ? 0 : 1;
  // The gap needs half the surface of a strip one character thick across the page. With charHeight
  // 40 and a page 2000 wide that is 40000 pixels: 20 rows at full width, 40 rows at half width.
  return w * h * 100 < 50 * side * page ? 0 : 1;
}

int cutAt(Cut& c, Axis ax);

// Cuts a part: first along `first`, then the other way; neither: a leaf.
int cutPart(Cut& c, CandidateArea& node, Axis first) {
  const quvel::Rect saved = c.area;
  // cutAt works on c.area, so both attempts must see the part's rectangle, and the caller's is
  // restored even after a failure. A leaf still returns kCut, because the caller has made its cut
  // either way.
  c.area = rectOf(node);
  int r = cutAt(c, first);
  if (r == kNoCut) r = cutAt(c, Axis{!first.rows});
  if (r == kNoCut) node.leaf = 1;
  c.area = saved;
  return r == kNoMemory ? kNoMemory : kCut;
}

int cutAtRun(Cut& c, Axis ax, quvel::Rect gap, std::int32_t runLength) {
  PendingAreaLists& l = pendingAreaLists();
  // Judged by the run cutAt found, not by the verified gap. Only a run outside the central box can
  // be narrow, as cutAt demands more than innerRun elsewhere.
  const std::int32_t narrow = runLength <= innerRun(c, ax) ? 1 : -1;
  CandidateArea* g = appendCandidateArea(ax.rows ? &l.rowGaps : &l.columnGaps, gap);
  if (g == nullptr) return kNoMemory;
  g->narrow = narrow;
  bool made = false;
  const quvel::Rect area = c.area;
  CandidateArea** parts = ax.rows ? &l.rowAreas : &l.columnAreas;
  if (ax.lo(gap) > ax.lo(area)) {
    CandidateArea* before = appendCandidateArea(parts, ax.band(area, ax.lo(area), ax.lo(gap) - 1));
    if (before == nullptr) return kNoMemory;
    before->narrow = narrow;
    made = true;
    // The part before the gap was already scanned along ax without an accepted run, so the other
    // direction goes first; the part after it is still unscanned and starts with ax.
    if (cutPart(c, *before, Axis{!ax.rows}) == kNoMemory) return kNoMemory;
  }
  if (ax.hi(gap) < ax.hi(area)) {
    CandidateArea* after = appendCandidateArea(parts, ax.band(area, ax.hi(gap) + 1, ax.hi(area)));
    if (after == nullptr) return kNoMemory;
    after->narrow = narrow;
    made = true;
    if (cutPart(c, *after, ax) == kNoMemory) return kNoMemory;
  }
  // A gap that fills the whole area leaves no part, so this counts as no cut although the gap is
  // already in its list.
  return made ? kCut : kNoCut;
}

int cutAt(Cut& c, Axis ax) {
  if (c.s.outlines == nullptr || c.s.outlines->next == c.s.outlines) return kCut;
  Profile p;
  if (!profile(c, ax, c.area, p)) return kNoMemory;
  const std::int64_t t0 = static_cast<std::int64_t>(ax.acrossOf(c.area)) * 10 / 100;
  const std::int32_t l0 = innerRun(c, ax), base = ax.lo(c.area);
  // A cell is white up to a tenth of the area's cross extent, twice that outside the central box:
  // in an area 1000 wide, 100 or 200.
  const auto white = [&](std::int32_t i) { return p[i] <= (outer(c, ax, base + i, base + i) ? 2 * t0 : t0); };
  for (std::int32_t i = 0, n = static_cast<std::int32_t>(p.size()); i < n;) {
    if (!white(i)) {
      ++i;
      continue;
    }
    std::int32_t j = i;
    while (j < n && white(j)) ++j;
    const std::int32_t len = j - i;
    if (len > (outer(c, ax, base + i, base + j - 1) ? l0 / 3 : l0)) {
      quvel::Rect gap = ax.band(c.area, base + i, base + j - 1);
      const int v = verifyGap(c, ax, gap);
      if (v == kNoMemory) return kNoMemory;
      // The first verified run ends the scan; later gaps are found when the part after it is cut.
      // A rejected run is skipped and the scan goes on.
      if (v == 1) return cutAtRun(c, ax, gap, len);
    }
    i = j;
  }
  return kNoCut;
}

// The box of the blocks, picture candidates and table regions meeting r.
bool objectBoxIn(const LayoutState& s, const quvel::Rect& r, quvel::Rect& box) {
  bool any = false;
  for (const Outline* list : {s.outlines, s.pictures, s.tables})
    for (const Outline* o : dorvane::listNodes(list))
      if (meets(r, *o)) {
        box = any ? quvel::Rect{std::min(box.x1, o->x1), std::min(box.y1, o->y1), std::max(box.x2, o->x2),
                                std::max(box.y2, o->y2)}
                  : quvel::Rect{o->x1, o->y1, o->x2, o->y2};
        any = true;
      }
  return any;
}

// The list is circular with a head that holds no area. The successor is read before the node is
// freed, and a dropped node is gone at once for the later tests of the same pass.
template <typename Drop>
void dropNodes(CandidateArea* list, Drop drop) {
  if (list == nullptr) return;
  for (CandidateArea* a = list->next; a != list;) {
    CandidateArea* next = a->next;
    if (drop(*a)) {
      a->prev->next = a->next;
      a->next->prev = a->prev;
      FREE(a, sizeof(CandidateArea));
    }
    a = next;
  }
}

// Of equal rectangles in one list, the node at the lowest address is kept; without the address
// test each would count as inside the other and all would go.
bool insideOther(const CandidateArea& a, const CandidateArea* list) {
  if (list == nullptr) return false;
  for (const CandidateArea* b = list->next; b != list; b = b->next)
    if (b != &a && inside(rectOf(*b), a.x1, a.y1, a.x2, a.y2) && !(rectOf(*b) == rectOf(a) && b > &a)) return true;
  return false;
}

bool inAnyArea(const Outline& o, const PendingAreaLists& l, bool whole) {
  for (const CandidateArea* list : {l.rowAreas, l.columnAreas})
    if (list != nullptr)
      for (const CandidateArea* a = list->next; a != list; a = a->next)
        if (whole ? inside(rectOf(*a), o) : meets(rectOf(*a), o)) return true;
  return false;
}

void dropOutlines(Outline* list, const PendingAreaLists& l, bool whole) {
  if (list == nullptr) return;
  for (Outline* o = list->next; o != list;) {
    Outline* next = o->next;
    if (!inAnyArea(*o, l, whole)) freeOutlineBp(o);
    o = next;
  }
}

// Settles the lists and judges the margin areas; 1 or kNoMemory.
int settle(LayoutState& s) {
  PendingAreaLists& l = pendingAreaLists();
  const quvel::Rect region = s.areaRect;
  for (CandidateArea* gaps : {l.rowGaps, l.columnGaps})
    dropNodes(gaps, [&](const CandidateArea& g) { return !inside(region, g.x1, g.y1, g.x2, g.y2); });
  for (CandidateArea* areas : {l.rowAreas, l.columnAreas})
    dropNodes(areas, [&](CandidateArea& a) {
      // An area that was cut is represented by its parts, so only leaves stay.
      if (a.leaf != 1 || !inside(region, a.x1, a.y1, a.x2, a.y2)) return true;
      quvel::Rect box;
      if (objectBoxIn(s, rectOf(a), box)) a.x1 = box.x1, a.y1 = box.y1, a.x2 = box.x2, a.y2 = box.y2;
      return false;
    });
  dropNodes(l.rowAreas, [&](const CandidateArea& a) { return insideOther(a, l.rowAreas); });
  dropNodes(l.columnAreas, [&](const CandidateArea& a) { return insideOther(a, l.columnAreas); });
  dropNodes(l.rowAreas, [&](const CandidateArea& a) { return insideOther(a, l.columnAreas); });
  dropNodes(l.columnAreas, [&](const CandidateArea& a) {
    if (l.rowAreas == nullptr) return false;
    for (const CandidateArea* b = l.rowAreas->next; b != l.rowAreas; b = b->next)
      if (inside(rectOf(*b), a.x1, a.y1, a.x2, a.y2) && !(rectOf(*b) == rectOf(a))) return true;
    return false;
  });
  for (CandidateArea* areas : {l.rowAreas, l.columnAreas})
    dropNodes(areas, [&](const CandidateArea& a) {
      return insideOther(a, l.rowGaps) || insideOther(a, l.columnGaps);
    });
  // With no area left every object would count as outside and be deleted, so the state's lists are
  // left alone.
  if (numberOfCandidateAreas(l.rowAreas) + numberOfCandidateAreas(l.columnAreas) == 0) return 1;
  // Blocks must lie wholly inside one area; pictures and tables need only touch one.
  dropOutlines(s.outlines, l, true);
  dropOutlines(s.pictures, l, false);
  dropOutlines(s.tables, l, false);
  return judgeMarginAreas(s);
}

// Cuts along `first`, then the other way when `first` made no gap.
int buildCandidateAreas(LayoutState& s, Axis first) {
  Cut c{s, cutBoundsOf(s), s.areaRect, scaledLayoutThresholds.tinySize};
  // Stored before any cutting, so the bounds are available even when no area results.
  pendingCutBounds() = c.bounds;
  const PendingAreaLists& l = pendingAreaLists();
  // Counting gaps decides about the second direction, because the result of cutAt does not tell:
  // it is kCut without blocks and kNoCut for a gap filling the region.
  const auto gaps = [&] { return numberOfCandidateAreas(first.rows ? l.rowGaps : l.columnGaps); };
  const int before = gaps();
  int r = cutAt(c, first);
  if (r != kNoMemory && gaps() == before) r = cutAt(c, Axis{!first.rows});
  if (r != kNoMemory && numberOfCandidateAreas(l.rowAreas) + numberOfCandidateAreas(l.columnAreas) == 0) return 1;
  // A failure may leave half-built lists, so all are freed before it is reported.
  if (r == kNoMemory || settle(s) != 1) {
    freePendingAreaLists();
    return kNoMemory;
  }
  return 1;
}

}  // namespace

int buildCandidateAreasH(LayoutState& s) { return buildCandidateAreas(s, Axis{false}); }

int buildCandidateAreasV(LayoutState& s) { return buildCandidateAreas(s, Axis{true}); }
