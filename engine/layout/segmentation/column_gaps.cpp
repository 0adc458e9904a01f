/*
 * Finds the white gutters between columns of horizontal text and turns them into virtual
 * separators. The steps share state.gapRecords, each working on what the one before left there:
 * gaps beside single lines are collected, replaced by taller chains, and finally read to write the
 * separator lists. Several scans stop early on top edges, so the lists are sorted by y before
 * them, and the chains once more after merging has moved their edges. A chain may not run through
 * a ruled line or a picture's border.
 */
#include "engine/layout/segmentation/column_gaps.h"

#include <algorithm>
#include <cstdint>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/segmentation/direction_settings.h"

using dorvane::listNodes;

namespace {

// A gap between two x positions over a y range; width 0 when none.
struct Gap {
  // Both ends are inclusive, so the default x2 = -1 gives width 0, and found() stays false until a
  // side has been given a gap.
  std::int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool found() const { return x2 >= x1; }
  std::int32_t width() const { return x2 - x1 + 1; }
};

// What findColumnGaps needs of the state.
struct GapSizes {
  std::int32_t minGap;     // a
  std::int64_t maxGap;     // 30a
  std::int32_t minLine;    // lines narrower than 0.8 mm take no part
  std::int32_t h;          // character height
  std::int32_t imageWidth; // 0 without an image
};

// The extension of a low line's vertical range (h / 3 for lines lower than h / 2).
std::int32_t lowLineSlack(const Outline& l, std::int32_t h) { return outlineHeight(l) < h / 2 ? h / 3 : 0; }

// With h = 30, a dash at rows 50 to 54 is lower than 15 and counts as rows 40 to 64, so it can
// still meet the taller text beside it.
bool overlapsVertically(const Outline& s, const Outline& m, std::int32_t h) {
  const std::int32_t es = lowLineSlack(s, h);
  const std::int32_t em = lowLineSlack(m, h);
  return m.y1 - em <= s.y2 + es && m.y2 + em >= s.y1 - es;
}

// The gap from s to neighbour m (right when m lies right of s), at least h tall.
Gap gapBetween(const Outline& s, const Outline& m, std::int32_t h, bool right) {
  Gap g;
  g.x1 = right ? s.x2 + 1 : m.x2 + 1;
  g.x2 = right ? m.x1 - 1 : s.x1 - 1;
  g.y1 = std::min(s.y1, m.y1);
  g.y2 = std::max(s.y2, m.y2);
  if (g.y2 - g.y1 + 1 < h) g.y2 = g.y1 + h - 1;
  return g;
}

// Offers neighbour m of s: keeps the nearest one on each side.
void offerNeighbour(const Outline& s, const Outline& m, std::int32_t h, Gap& left, Gap& right) {
  // Lines that overlap s in x are neighbours on neither side. On equal widths the gap offered
  // first stays.
  if (!overlapsVertically(s, m, h)) return;
  if (m.x1 > s.x2) {
    const Gap g = gapBetween(s, m, h, true);
    if (!right.found() || g.width() < right.width()) right = g;
  } else if (m.x2 < s.x1) {
    const Gap g = gapBetween(s, m, h, false);
    if (!left.found() || g.width() < left.width()) left = g;
  }
}

// The image edge replaces a side's gap when it is nearer than the neighbour.
void offerImageEdges(const Outline& s, const GapSizes& z, Gap& left, Gap& right) {
  // In an image 1000 wide, a line ending at x = 900 has 99 pixels to the edge and gets the gap 901
  // to 997. The left border counts even without an image. A line right at the border gets x2 < x1,
  // which addCandidate drops.
  const std::int32_t y2 = outlineHeight(s) < z.h ? s.y1 + z.h - 1 : s.y2;
  if (z.imageWidth > 0 && (!right.found() || z.imageWidth - s.x2 - 1 < right.width())) {
    right = {s.x2 + 1, s.y1, z.imageWidth - 3, y2};
  }
  if (!left.found() || s.x1 - 1 < left.width()) left = {3, s.y1, s.x1 - 1, y2};
}

int addCandidate(Outline** list, const Gap& g, const GapSizes& z) {
  if (!g.found() || g.width() <= z.minGap || g.width() >= z.maxGap) return kSegmentOk;
  Outline* c = createOutline(list);
  if (c == nullptr) return kSegmentNoMemory;
  c->x1 = g.x1, c->y1 = g.y1, c->x2 = g.x2, c->y2 = g.y2;
  return kSegmentOk;
}

// Both scans end at the list head, which is no line itself, or break on the sort key, the top
// edge. With h = 30 they look at lines starting at most 90 rows below the bottom of s or above its
// top.
int findGapsOfLine(LayoutState& state, const Outline& s, const GapSizes& z) {
  const Outline* list = state.outlines;
  Gap left, right;
  const std::int64_t reach = 3 * std::int64_t(z.h);
  for (const Outline* m = s.next; m != list; m = m->next) {
    if (m->y1 > s.y2 + reach) break;
    if (outlineWidth(*m) >= z.minLine) offerNeighbour(s, *m, z.h, left, right);
  }
  for (const Outline* m = s.prev; m != list; m = m->prev) {
    if (m->y1 < s.y1 - reach) break;
    if (outlineWidth(*m) >= z.minLine) offerNeighbour(s, *m, z.h, left, right);
  }
  offerImageEdges(s, z, left, right);
  if (addCandidate(&state.gapRecords, right, z) != kSegmentOk) return kSegmentNoMemory;
  return addCandidate(&state.gapRecords, left, z);
}

// Merges overlapping candidates: x range the intersection, y range the
// union; the scan restarts after each merge.
void mergeOverlappingGaps(Outline* list) {
  if (list == nullptr) return;
  for (Outline* c = list->next; c != list; c = c->next) {
    for (Outline* d = list->next; d != list; d = d->next) {
      if (d == c || !outlinesOverlap(*c, *d)) continue;
      // Candidates at x 100 to 140, y 10 to 50 and x 120 to 160, y 40 to 90 become x 120 to 140, y
      // 10 to 90. The taller c may now meet candidates it missed before, hence the restart.
      c->x1 = std::max(c->x1, d->x1), c->x2 = std::min(c->x2, d->x2);
      c->y1 = std::min(c->y1, d->y1), c->y2 = std::max(c->y2, d->y2);
      freeOutlineBp(d);
      d = list;  // the loop step moves to the first candidate again
    }
  }
}

// Trims candidate c by the lines at least minLine wide that overlap it.
// False when the candidate collapses or ends narrower than minGap.
bool trimGap(Outline& c, const Outline* lines, const GapSizes& z, std::int32_t charWidth) {
  for (const Outline* l : listNodes(lines)) {
    if (l->y1 > c.y2) break;
    if (outlineWidth(*l) < z.minLine || !outlinesOverlap(*l, c)) continue;
    if (l->x1 < c.x1) {
      if (l->x2 >= c.x2) return false;
      c.x1 = l->x2 + 1;
    } else if (l->x2 > c.x2) {
      c.x2 = l->x1 - 1;
    } else if (std::int64_t(outlineWidth(*l)) > std::int64_t(charWidth) * 70 / 100) {
      return false;
    }
    if (outlineWidth(c) < z.minGap) return false;
  }
  return true;
}

}  // namespace

int findColumnGaps(LayoutState& state) {
  Outline* list = state.outlines;
  if (numberOfOutline(list) == 0) return kSegmentOk;
  const double u = segmentUnitOf(state);
  GapSizes z;
  z.minGap = static_cast<std::int32_t>(std::int64_t(charPitchOf(state)) * scaledLayoutThresholds.hGapPitchPercent / 100);
  // The doubling comes before maxGap is derived, so both limits double: a minGap of 20 with maxGap
  // 600 becomes 40 with 1200.
  if (segmentAreaOf(state).european) z.minGap *= 2;
  z.maxGap = 30 * std::int64_t(z.minGap);
  z.minLine = static_cast<std::int32_t>(u * 8 / 10);
  z.h = state.charHeight;
  z.imageWidth = state.image != nullptr ? state.image->width : 0;
  sortOutlineByY(list);
  for (const Outline* s : listNodes(list)) {
    if (outlineWidth(*s) < z.minLine) continue;
    if (findGapsOfLine(state, *s, z) != kSegmentOk) return kSegmentNoMemory;
  }
  Outline* gaps = state.gapRecords;
  if (gaps == nullptr) return kSegmentOk;
  sortOutlineByY(gaps);
  mergeOverlappingGaps(gaps);
  for (Outline* c = gaps->next; c != gaps; c = c->next) {
    if (!trimGap(*c, list, z, state.charWidth)) c = freeOutlineBp(c);
  }
  return kSegmentOk;
}

namespace {

// What chainColumnGaps needs of the state.
struct ChainSizes {
  std::int64_t p;         // character pitch
  std::int64_t r;         // p x bandPitchPercent / 100
  std::int64_t h;         // character height
  std::int64_t reach;     // vertical reach: line pitch x hGapMergePercent / 100
  std::int64_t minChain;  // shortest chain: line pitch x hGapLinePercent / 100
};

// Use counter of a candidate while chains are built.
std::int16_t& useCount(Outline& c) { return c.mark; }

// Two pairings are refused: a chain both taller than 4h and wider than 5p with a gap narrower than
// 2p, and a chain both lower than 3h and narrower than 2p with a gap wider than 6p.
bool sizesAllowJoin(const Outline& chain, const Outline& t, const ChainSizes& z) {
  const std::int64_t ch = outlineHeight(chain), cw = outlineWidth(chain), tw = outlineWidth(t);
  return (4 * z.h >= ch || 5 * z.p >= cw || tw >= 2 * z.p) && (ch >= 3 * z.h || cw >= 2 * z.p || 6 * z.p >= tw);
}

bool joinsChain(const LayoutState& state, const Outline& chain, const Outline& t, const ChainSizes& z) {
  if (t.x2 < chain.x1 || t.x1 > chain.x2) return false;
  // The distance is negative when the two overlap in y. The shared x range must reach 7/10 of r,
  // so 28 for r = 40. The line and picture tests look at the box the chain would take on.
  const std::int64_t distance = std::max<std::int64_t>(std::int64_t(t.y1) - chain.y2, std::int64_t(chain.y1) - t.y2);
  if (distance > z.reach || !sizesAllowJoin(chain, t, z)) return false;
  const std::int32_t ox1 = std::max(chain.x1, t.x1), ox2 = std::min(chain.x2, t.x2);
  if (std::int64_t(ox2 - ox1 + 1) < z.r * 7 / 10) return false;
  const quvel::Rect joined{ox1, std::min(chain.y1, t.y1), ox2, std::max(chain.y2, t.y2)};
  if (hLineCrossesRect(state.hLines, joined, [](const Outline&) { return true; })) return false;
  return !pictureEdgeInside(state.pictures, joined, kHorizontalLine);
}

// Builds the chain started by m over the candidates of `list`.
Outline chainFrom(const LayoutState& state, Outline* list, const Outline& m, const ChainSizes& z) {
  Outline chain = m;
  for (Outline* t = list->next; t != list; t = t->next) {
    if (t == &m || useCount(*t) >= 2) continue;
    if (std::int64_t(t->y1) - chain.y2 > 3 * z.reach) break;
    if (!joinsChain(state, chain, *t, z)) continue;
    chain.x1 = std::max(chain.x1, t->x1), chain.x2 = std::min(chain.x2, t->x2);
    chain.y1 = std::min(chain.y1, t->y1), chain.y2 = std::max(chain.y2, t->y2);
    // A gap wider than 2r can serve another chain; a narrower one is used up at once. With r = 20,
    // a width of 41 only counts up and 40 is spent.
    if (outlineWidth(*t) > 2 * z.r) {
      ++useCount(*t);
    } else {
      useCount(*t) = 2;
    }
  }
  return chain;
}

int buildChains(LayoutState& state, Outline* old, const ChainSizes& z) {
  // The use counts live in mark, so old values there must be cleared first.
  setOutlineMark(old, 0);
  for (Outline* m = old->next; m != old; m = m->next) {
    // Starting a chain counts as a use, so a wide gap that already joined an earlier chain reaches
    // 2 here and starts none of its own.
    if (++useCount(*m) >= 2) continue;
    const Outline chain = chainFrom(state, old, *m, z);
    if (outlineHeight(chain) <= z.minChain) continue;
    Outline* c = createOutline(&state.gapRecords);
    if (c == nullptr) return kSegmentNoMemory;
    c->x1 = chain.x1, c->y1 = chain.y1, c->x2 = chain.x2, c->y2 = chain.y2;
  }
  return kSegmentOk;
}

int countOverlapping(const Outline* list, const Outline& c) {
  int n = 0;
  for (const Outline* o : listNodes(list)) n += outlinesOverlap(*o, c) ? 1 : 0;
  return n;
}

// Removes the chains crossed by lines, too short, too wide, or crowded
// with small components.
void pruneChains(LayoutState& state, const ChainSizes& z) {
  Outline* gaps = state.gapRecords;
  const bool automatic = segmentAreaOf(state).automatic;
  const bool haveTiny = numberOfOutline(state.tinyOutlines) > 0;
  if (haveTiny && linePitchOf(state) == 0) {
    // These sizes stay in the state and give the tests below a line pitch of 84; z keeps the
    // values computed before.
    state.charHeight = 48;
    state.vGap = 36;
  }
  const double linePitch = asDivisor(linePitchOf(state));
  for (Outline* c = gaps->next; c != gaps; c = c->next) {
    const double lines = outlineHeight(*c) / linePitch;
    // With a line pitch of 50, a chain 300 tall spans 6 lines: 3 overlapping components are
    // allowed and a fourth drops it. For tiny ones the limit is 300 x 0.8 / 50 + 1 = 5.8, so the
    // sixth drops it.
    bool drop = countOverlapping(state.outlines, *c) > static_cast<int>(lines * 0.5);
    drop = drop || outlineHeight(*c) < z.minChain;
    drop = drop || (!automatic && outlineWidth(*c) > 7 * z.p);
    drop = drop || (haveTiny && countOverlapping(state.tinyOutlines, *c) > outlineHeight(*c) * 0.8 / linePitch + 1);
    if (drop) c = freeOutlineBp(c);
  }
}

}  // namespace

int chainColumnGaps(LayoutState& state) {
  Outline* old = state.gapRecords;
  if (numberOfOutline(old) == 0) return kSegmentOk;
  // The old candidates are detached so that buildChains fills a fresh list. They are freed before
  // its result is looked at, so a failure does not leak them.
  state.gapRecords = nullptr;
  ChainSizes z;
  z.p = charPitchOf(state);
  z.r = z.p * scaledLayoutThresholds.bandPitchPercent / 100;
  z.h = state.charHeight;
  const std::int64_t linePitch = asDivisor(linePitchOf(state));
  z.reach = linePitch * scaledLayoutThresholds.hGapMergePercent / 100;
  z.minChain = linePitch * scaledLayoutThresholds.hGapLinePercent / 100;
  sortOutlineByY(old);
  const int built = buildChains(state, old, z);
  freeOutlineList(&old);
  if (built != kSegmentOk) return built;
  Outline* gaps = state.gapRecords;
  if (gaps == nullptr) return kSegmentOk;
  sortOutlineByY(gaps);
  mergeOverlappingGaps(gaps);
  pruneChains(state, z);
  sortOutlineByY(gaps);
  return kSegmentOk;
}

bool pictureEdgeInside(const Outline* pictures, const quvel::Rect& r, const LineAxis& axis) {
  // Against rows 100 to 200, a picture at 50 to 150 has its lower edge inside. One at 50 to 300
  // has neither edge inside, so a stretch wholly within a picture passes.
  const auto inside = [&](std::int32_t v) { return v >= axis.acrossStart(r) && v <= axis.acrossEnd(r); };
  for (const Outline* p : listNodes(pictures)) {
    if (!axis.overlapAlong(*p, r)) continue;
    if (inside(axis.acrossStart(*p)) || inside(axis.acrossEnd(*p))) return true;
  }
  return false;
}

int addVirtualSeparatorsInGaps(LayoutState& state, const LineAxis& axis) {
  const GapSeparatorSettings settings = gapSeparatorSettingsOf(axis);
  const Outline* gaps = state.gapRecords;
  if (gaps == nullptr || (!settings.sortsOnEmptyGapList && gaps->next == gaps)) return kSegmentOk;
  const double charSize = asDivisor(axis.vertical ? state.charHeight : state.charWidth);
  Outline** separators = axis.vertical ? &state.hVirtualSeps : &state.vVirtualSeps;
  const std::int16_t kind = axis.vertical ? kVirtualSeparatorHorizontal : kVirtualSeparatorVertical;
  for (const Outline* g : listNodes(gaps)) {
    const std::int32_t w = axis.length(*g);
    // Wider gaps get a smaller share. When the slope term is 16 the share is 30 percent, and a gap
    // from 200 to 299 gets separators at 230 to 231 and 269 to 270. The cap of 40 percent keeps
    // the two from meeting in the middle.
    const double percent = std::clamp(46 - (w / charSize) * settings.insetSlope, 20.0, 40.0);
    const auto e = static_cast<std::int32_t>(std::int64_t(static_cast<std::int32_t>(percent)) * w / 100);
    for (const std::int32_t start : {axis.start(*g) + e, axis.end(*g) - e}) {
      Outline* s = createOutline(separators);
      if (s == nullptr) return kSegmentNoMemory;
      s->x1 = g->x1, s->y1 = g->y1, s->x2 = g->x2, s->y2 = g->y2;
      if (axis.vertical) s->y1 = start, s->y2 = start + 1;
      else s->x1 = start, s->x2 = start + 1;
      s->kind = kind;
    }
  }
  sortAlongByCentre(*separators, axis);
  return kSegmentOk;
}
