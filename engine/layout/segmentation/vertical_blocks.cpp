/*
 * Gathers vertical lines into blocks, then joins, extends or drops parts within them. Both
 * builders share one path: every outline gets a line level, the blocks are sorted by right edge,
 * pairs are joined as a rule decides, and the result is tidied. The later steps need that tree of
 * blocks, lines and characters in state.outlines. Several scans stop at the first partner too far
 * to the left, so they are correct only on lists sorted from right to left. Running out of memory
 * is passed up at once, with the joins made so far left in place.
 */
#include "engine/layout/segmentation/vertical_blocks.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/components.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/segmentation/blocks.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/pair_joins.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/segmentation/line_joins.h"
#include "engine/layout/segmentation/line_statistics.h"
#include "engine/layout/measures/vertical_tree.h"

using dorvane::listNodes;

namespace {

// The union of two blocks inset by min(3 % of its size, limit) on each side.
quvel::Rect insetUnion(const Outline& a, const Outline& b, std::int64_t limit) {
  Outline u = a;
  uniteOutlineBox(u, b);
  // The inset keeps lines that merely graze the edge from separating the blocks. A union 200 wide
  // and 1000 high with a limit of 20 shrinks by 6 on the left and right and by 20, not 30, at top
  // and bottom.
  const std::int64_t dx = std::min<std::int64_t>(limit, std::int64_t(outlineWidth(u)) * 3 / 100);
  const std::int64_t dy = std::min<std::int64_t>(limit, std::int64_t(outlineHeight(u)) * 3 / 100);
  return {static_cast<std::int32_t>(u.x1 + dx), static_cast<std::int32_t>(u.y1 + dy),
          static_cast<std::int32_t>(u.x2 - dx), static_cast<std::int32_t>(u.y2 - dy)};
}

// The lengths beyond which a line separates two blocks.
struct VBlockBarriers {
  std::int64_t vLineTaller;   // and, for fixed areas, taller than vLineTaller2 too
  std::int64_t vLineTaller2;
  std::int64_t hLineLonger;
  std::int64_t virtualLonger;
};

bool barrierBetween(const LayoutState& state, const quvel::Rect& u, const VBlockBarriers& rules) {
  const auto tall = [&](const Outline& l) {
    // A line with mark 1 separates whatever its length. Frame lines, tested below, also need no
    // minimum length, while virtual separators are judged by length alone.
    return (outlineHeight(l) > rules.vLineTaller && outlineHeight(l) > rules.vLineTaller2) || l.mark == 1;
  };
  const auto longLine = [&](const Outline& l) { return outlineWidth(l) > rules.hLineLonger || l.mark == 1; };
  const auto longVirtual = [&](const Outline& l) { return outlineWidth(l) > rules.virtualLonger; };
  return vLineCrossesRect(state.vLines, u, tall) || hLineCrossesRect(state.hLines, u, longLine) ||
         hLineCrossesRect(state.hVirtualSeps, u, longVirtual) || existHKeisenInRect(state.hFrameLines, u) != 0 ||
         existVKeisenInRect(state.vFrameLines, u) != 0;
}

std::int64_t unionHeight(const Outline& a, const Outline& b) {
  return std::int64_t(std::max(a.y2, b.y2)) - std::min(a.y1, b.y1) + 1;
}

bool touchVertically(const Outline& a, const Outline& b) {
  // Blocks on adjoining rows count as touching: one ending at row 99 meets one starting at row
  // 100.
  return std::int64_t(a.y2) + 1 >= b.y1 && std::int64_t(b.y2) + 1 >= a.y1;
}

PairRule autoRule(const LayoutState& state, const Outline& b, const Outline& g) {
  // Blocks come in descending order of right edge, so every later one lies left of b as well and
  // the scan can end.
  if (g.x2 < b.x1) return PairRule::kEndScan;
  if (g.x1 > b.x2 || !touchVertically(b, g)) return PairRule::kPass;
  const std::int64_t extent = g.x2 == b.x1 ? 0 : std::int64_t(b.x2) - g.x1;
  // The extent reaches from g's left edge to b's right edge and must cover a third of b. For b at
  // 100..159 the bound is 20: g starting at 145 gives 15 columns and is passed over, g starting at
  // 130 gives 30 and goes on. A g that shares only b's first column counts as one column.
  if (extent + 1 < outlineWidth(b) / 3) return PairRule::kPass;
  const quvel::Rect u = insetUnion(b, g, state.columnWidth);
  // Half the joint height is the bound for vertical lines; the 0 switches the second bound off.
  // Horizontal lines must exceed two widths of b, virtual separators four.
  const VBlockBarriers rules{unionHeight(b, g) / 2, 0, 2 * std::int64_t(outlineWidth(b)),
                             4 * std::int64_t(outlineWidth(b))};
  return joinIf(!barrierBetween(state, u, rules));
}

bool classesMix(const Outline& a, const Outline& b) {
  const auto narrowOrNormal = [](const Outline& o) {
    return o.kind == kLineClassNormal || o.kind == kLineClassThin;
  };
  // Only thick against normal or thin is refused; other combinations of classes may join.
  return (a.kind == kLineClassThick && narrowOrNormal(b)) || (b.kind == kLineClassThick && narrowOrNormal(a));
}

PairRule fixedRule(const LayoutState& state, const Outline& b, const Outline& g, std::int64_t d0) {
  if (std::int64_t(b.x1) - g.x2 > d0) return PairRule::kEndScan;
  // Unlike autoRule, this one asks for at least one shared row; touching is not enough.
  if (g.y2 < b.y1 || g.y1 > b.y2) return PairRule::kPass;
  if (g.x2 < b.x1 && std::int64_t(b.x1) - g.x2 > d0) return PairRule::kPass;
  // A block wholly to the right is measured from b's left edge to g's right edge, so both widths
  // count: b starting at 100 and g ending at 180 give 81.
  if (g.x1 > b.x2 && std::int64_t(g.x2) - b.x1 + 1 > d0) return PairRule::kPass;
  if (classesMix(b, g)) return PairRule::kPass;
  const quvel::Rect u = insetUnion(b, g, state.columnWidth);
  // A vertical line has to exceed both bounds here, so in low blocks a line shorter than twice d0
  // does not separate.
  const VBlockBarriers rules{unionHeight(b, g) / 2, 2 * d0, 2 * d0, 2 * d0};
  return joinIf(!barrierBetween(state, u, rules));
}

int finishVBlocks(LayoutState& state) {
  sortVTree(state.outlines, 2);
  if (absorbInnerBlocks(state, kVerticalLine) != kSegmentOk) return kSegmentNoMemory;
  // Absorbing blocks changes the tree, so it is sorted again before the inner characters are
  // deleted.
  sortVTree(state.outlines, 2);
  return deleteInnerVChars(state);
}

template <class Rule>
int buildVBlocks(LayoutState& state, Rule rule) {
  if (numberOfOutline(state.outlines) == 0) return kSegmentOk;
  // The line level has to exist before blocks are joined, so that a joined block keeps its parts
  // as separate lines. The sort must also come first, as the rules end their scans by it.
  if (addLineLevel(state) != kSegmentOk) return kSegmentNoMemory;
  sortByRightDesc(state.outlines);
  if (joinBlockPairs(state.outlines, rule) != kSegmentOk) return kSegmentNoMemory;
  return finishVBlocks(state);
}

}  // namespace

int buildVBlocksAuto(LayoutState& state) {
  return buildVBlocks(state, [&](const Outline& b, const Outline& g) { return autoRule(state, b, g); });
}

int buildVBlocksFixed(LayoutState& state) {
  const std::int64_t reach = std::int64_t(state.columnGap) * activeVLayoutThresholds.vBlockReachPercent / 100;
  // The larger of the two reaches wins: a columnGap of 40 at 150 percent gives 60, a unit of 50
  // gives 75, so d0 is 75.
  const std::int64_t d0 = std::max<std::int64_t>(reach, static_cast<std::int64_t>(segmentUnitOf(state) * 1.5));
  return buildVBlocks(state, [&](const Outline& b, const Outline& g) { return fixedRule(state, b, g, d0); });
}

int deleteTinyVBlocks(LayoutState& state) {
  Outline* list = state.outlines;
  if (list == nullptr) return kSegmentOk;
  const auto tiny = static_cast<std::int32_t>(segmentUnitOf(state) * 0.4);
  for (Outline* b = list->next; b != list; b = b->next) {
    // One short side is enough to be deleted: with a unit of 30 the bound is 12, and a block 11
    // wide and 200 high goes.
    if (outlineWidth(*b) >= tiny && outlineHeight(*b) >= tiny) continue;
    if (state.tinyOutlines != nullptr) {
      for (Outline* s = state.tinyOutlines->next; s != state.tinyOutlines; s = s->next) {
        // Small components overlapping a deleted block go with it, so they cannot be attached to a
        // line later.
        if (outlinesOverlap(*s, *b)) s = freeOutlineBp(s);
      }
    }
    b = freeOutlineBp(b);
  }
  return kSegmentOk;
}

namespace {

std::int32_t horizontalOverlap(const Outline& a, const Outline& b) {
  // Zero or less means no shared column, and the amount tells the gap: edges at 10 and 14 give -3,
  // for the three columns between them.
  return std::min(a.x2, b.x2) - std::max(a.x1, b.x1) + 1;
}

bool overlapVertically(const Outline& a, const Outline& b) { return a.y2 >= b.y1 && a.y1 <= b.y2; }

// The characters a candidate brings into a line: the page image's
// components inside it when the closed image exists, else its own box.
int candidateChars(const LayoutState& state, const Outline& p, Outline** chars) {
  const CPICT_INFO* closed = state.closedImage;
  // The closed image only decides which way is taken; the characters are read from state.image.
  if (closed != nullptr && closed->pixels != nullptr && state.image != nullptr) {
    const int r = extractOutlineList(chars, state.image, outlineRect(p), 1,
                                     scaledLayoutThresholds.minOutlineSize, 1000000, 1);
    // Finding no component also counts as success and may leave *chars null, which takeCandidate
    // allows for.
    return r == kComponentNoMemory ? kSegmentNoMemory : kSegmentOk;
  }
  Outline* c = createOutline(chars);
  if (c == nullptr) return kSegmentNoMemory;
  c->x1 = p.x1, c->y1 = p.y1, c->x2 = p.x2, c->y2 = p.y2;
  return kSegmentOk;
}

int takeCandidate(const LayoutState& state, Outline& line, const Outline& p) {
  Outline* chars = nullptr;
  if (candidateChars(state, p, &chars) != kSegmentOk) return kSegmentNoMemory;
  if (ensureOutlineList(&line.children) != kComponentOk) {
    freeOutlineList(&chars);
    return kSegmentNoMemory;
  }
  if (chars != nullptr) dorvane::listMoveAllToEnd(chars, line.children);
  freeOutlineList(&chars);
  // The line grows by the candidate's whole box, even when no character was found in it.
  uniteOutlineBox(line, p);
  sortByTop(line.children);
  return kSegmentOk;
}

bool lineTakesCandidate(const LayoutState& state, const Outline* lines, const Outline& k, const Outline& p,
                        const LineBarriers& vetoes) {
  const double kw = outlineWidth(k), pw = outlineWidth(p);
  // The candidate must be between half and one and a half times as wide as the line: 20 to 60 for
  // a line of 40.
  if (pw < kw - kw / 2 || pw > kw + kw / 2) return false;
  const double o = horizontalOverlap(k, p);
  // Sharing half of either width is enough, so a narrow candidate under a wide line passes.
  if (o < 0.5 * kw && o < 0.5 * pw) return false;
  if (p.y2 < k.y1 - 1.5 * kw || p.y1 > k.y2 + 1.5 * kw) return false;
  // Candidates that share rows with the line are taken without a barrier test; only a gap above or
  // below can hold a separator or another line.
  if (overlapVertically(k, p)) return true;
  const quvel::Rect gap = gapAlongLines(kVerticalLine, k, p);
  return !vetoes.cross(gap) && !fullLineMeets(state, kVerticalLine, lines, gap, &k, nullptr);
}

}  // namespace

int joinVLinesOfBlock(const LayoutState& state, Outline& block, const Outline* l1, const Outline* l2,
                      const Outline* l3) {
  return joinLinesOfBlock(state, block, LineBarriers{kVerticalLine, {l1, l2, l3}});
}

int takePicturesIntoVLines(const LayoutState& state, Outline& block, Outline* candidates, const Outline* l1,
                           const Outline* l2, const Outline* l3) {
  Outline* lines = block.children;
  if (numberOfOutline(lines) == 0 || numberOfOutline(candidates) == 0) return kSegmentOk;
  const LineBarriers vetoes{kVerticalLine, {l1, l2, l3}};
  std::int64_t sum = 0;
  for (const Outline* l : listNodes(lines)) sum += l->x2 - l->x1;
  const double u = segmentUnitOf(state);
  // The margin is half the mean line width, capped at 7.5 units: with a unit of 20 and a mean of
  // 40 it is 20 pixels.
  const double e = std::min(15 * u, double(sum / numberOfOutline(lines))) / 2;
  // The block's box grows with each candidate taken, so a later one may fall inside only because
  // of an earlier one. The margin stays as first computed.
  for (Outline* p = candidates->next; p != candidates; p = p->next) {
    const bool inside = p->x1 >= block.x1 - e && p->y1 >= block.y1 - e && p->x2 <= block.x2 + e &&
                        p->y2 <= block.y2 + e && outlineWidth(*p) <= 15 * u;
    if (!inside) continue;
    for (Outline* k : listNodes(lines)) {
      if (!lineTakesCandidate(state, lines, *k, *p, vetoes)) continue;
      if (takeCandidate(state, *k, *p) != kSegmentOk) return kSegmentNoMemory;
      uniteOutlineBox(block, *p);
      p = freeOutlineBp(p);
      // The candidate is gone, so it must not be offered to another line.
      break;
    }
  }
  return kSegmentOk;
}

int joinVLinesInBlocks(LayoutState& state, const Outline* l1, const Outline* l2, const Outline* l3) {
  Outline* blocks = state.outlines;
  if (blocks == nullptr) return kSegmentOk;
  sortByRightDesc(blocks);
  for (Outline* b : listNodes(blocks)) {
    if (numberOfOutline(b->children) == 0) continue;
    if (joinVLinesOfBlock(state, *b, l1, l2, l3) != kSegmentOk) return kSegmentNoMemory;
    // All blocks draw on the same picture list, so a picture taken by one block is no longer there
    // for those further left.
    if (takePicturesIntoVLines(state, *b, state.pictures, l1, l2, l3) != kSegmentOk) return kSegmentNoMemory;
  }
  return kSegmentOk;
}

namespace {

// The rectangle between two lines side by side, over their common height.
quvel::Rect sideGap(const Outline& p, const Outline& k) {
  // Callers first check that the lines share rows, so y1 does not exceed y2.
  const std::int32_t y1 = std::max(p.y1, k.y1), y2 = std::min(p.y2, k.y2);
  if (k.x1 > p.x2) return {p.x2 + 1, y1, k.x1 - 1, y2};
  return {k.x2 + 1, y1, p.x1 - 1, y2};
}

bool ruleCrosses(const Outline* rules, const quvel::Rect& r) { return existHKeisenInRect(rules, r) != 0; }

// Runs `perBlock(lines)` on the lines of every block, blocks and lines
// sorted right to left.
template <class PerBlock>
int forEachBlockLines(LayoutState& state, PerBlock perBlock) {
  Outline* blocks = state.outlines;
  if (blocks == nullptr) return kSegmentOk;
  // The sort is what allows the joins below to break off their inner loops early.
  sortVTree(blocks, 1);
  for (Outline* b : listNodes(blocks)) {
    if (numberOfOutline(b->children) == 0) continue;
    if (perBlock(b->children) != kSegmentOk) return kSegmentNoMemory;
    // Joined lines have new boxes, so the block is fitted to them afterwards.
    fitBlockToLines(*b);
  }
  return kSegmentOk;
}

}  // namespace

int joinAdjacentVLinesAuto(LayoutState& state, const Outline* rules) {
  const std::int64_t limit = std::int64_t(state.columnWidth) * 125 / 100;
  return forEachBlockLines(state, [&](Outline* lines) {
    for (Outline* p = lines->next; p != lines; p = p->next) {
      for (Outline* k = p->next; k != lines; k = k->next) {
        const std::int64_t span = k->x1 > p->x1 ? std::int64_t(k->x2) - p->x1 + 1 : std::int64_t(p->x2) - k->x1 + 1;
        // The joint width may reach 125 percent of columnWidth, 50 for a width of 40. With p at
        // 140..159, k starting at 115 gives 45 and may join; k starting at 105 gives 55 and ends
        // the scan, since later lines lie further left.
        if (span > limit) break;
        if (!overlapVertically(*p, *k) || ruleCrosses(rules, sideGap(*p, *k))) continue;
        // The join consumes k, so its predecessor is kept and the loop steps on from there. Later
        // lines are then compared with the enlarged p.
        Outline* before = k->prev;
        if (joinOutlineInto(*p, k) != kSegmentOk) return kSegmentNoMemory;
        k = before;
      }
    }
    return kSegmentOk;
  });
}

namespace {

bool thirdLineMeets(const Outline* lines, const Outline& u, const Outline* p, const Outline* k) {
  // A tenth of the width is cut from each side, so that neighbouring columns which only graze the
  // union do not block the join: 6 pixels a side for a union 60 wide.
  const std::int32_t inset = outlineWidth(u) * 10 / 100;
  Outline narrowed = u;
  narrowed.x1 += inset, narrowed.x2 -= inset;
  for (const Outline* t : listNodes(lines)) {
    if (t != p && t != k && outlinesOverlap(*t, narrowed)) return true;
  }
  return false;
}

bool stackedJoin(const LayoutState& state, const Outline* lines, const Outline& p, const Outline& k,
                 const Outline* rules) {
  if (overlapVertically(p, k)) return false;
  // Counts the empty rows between the two, whichever is on top; more than one character height
  // keeps them apart.
  const std::int64_t gap = k.y1 > p.y2 ? std::int64_t(k.y1) - p.y2 - 1 : std::int64_t(p.y1) - k.y2 - 1;
  if (gap > state.charHeight) return false;
  Outline u = p;
  uniteOutlineBox(u, k);
  const std::int64_t uw = outlineWidth(u);
  // The union may be at most 1.7 times as wide as either line, so the narrower one decides: widths
  // 40 and 50 allow 68. This refuses lines that are offset too far sideways.
  if (uw * 100 > 170 * std::int64_t(outlineWidth(p)) || uw * 100 > 170 * std::int64_t(outlineWidth(k))) return false;
  if (horizontalOverlap(p, k) > 0 && ruleCrosses(rules, gapAlongLines(kVerticalLine, p, k))) return false;
  return !thirdLineMeets(lines, u, &p, &k);
}

}  // namespace

int joinStackedVLines(LayoutState& state, const Outline* rules) {
  return forEachBlockLines(state, [&](Outline* lines) {
    for (Outline* p = lines->next; p != lines; p = p->next) {
      for (Outline* k = p->next; k != lines; k = k->next) {
        // Lines are sorted from right to left, so a gap wider than columnGap ends the search for
        // p.
        if (std::int64_t(p->x1) - k->x2 > state.columnGap) break;
        if (!stackedJoin(state, lines, *p, *k, rules)) continue;
        Outline* before = k->prev;
        if (joinOutlineInto(*p, k) != kSegmentOk) return kSegmentNoMemory;
        k = before;
      }
    }
    return kSegmentOk;
  });
}

int joinNarrowVLinePieces(LayoutState& state) {
  // Without explicit sizes, the usual column width is the reference and a joined piece must stay
  // lower than three of them.
  return joinNarrowVLinePieces(state, state.columnWidth, 3 * std::int64_t(state.columnWidth));
}

int joinNarrowVLinePieces(LayoutState& state, std::int64_t lineWidth, std::int64_t maxHeight) {
  return forEachBlockLines(state, [&](Outline* lines) {
    for (Outline* b = lines->next; b != lines && b->next != lines;) {
      Outline* d = b->next;
      // The reference width is the wider of the lines just before and just after the pair; a pair
      // with no neighbours uses lineWidth instead.
      std::int64_t a = 0;
      if (b->prev != lines) a = outlineWidth(*b->prev);
      if (d->next != lines) a = std::max<std::int64_t>(a, outlineWidth(*d->next));
      if (b->prev == lines && d->next == lines) a = lineWidth;
      Outline u = *b;
      uniteOutlineBox(u, *d);
      // The pair joins when it is together about as wide as a neighbouring line: neighbours of 36
      // and 40 allow a joint width of up to 51. The height limit keeps full-length columns from
      // being joined this way.
      const bool join = (std::int64_t(b->x2) - d->x1 + 1) * 100 < 130 * a && outlineHeight(u) < maxHeight;
      if (!join) {
        b = b->next;
        continue;
      }
      if (joinOutlineInto(*b, d) != kSegmentOk) return kSegmentNoMemory;
      // A join changes the neighbours that other pairs are measured by, so the scan starts over.
      // It ends because each join removes a line.
      b = lines->next;
    }
    return kSegmentOk;
  });
}

namespace {

// The line of `lines` that `sliver` lies on: a line at least
// kSliverWidthFactor times as wide, at most kSliverGap pixel columns of
// white beside it or sharing columns with it, whose height holds it; null
// when none does.
Outline* columnHoldingSliver(Outline* lines, const Outline& sliver) {
  for (Outline* c : listNodes(lines)) {
    if (c == &sliver || outlineWidth(*c) < kSliverWidthFactor * std::int64_t(outlineWidth(sliver))) continue;
    // The first line that fits in list order is returned, even if another lies closer.
    if (horizontalOverlap(*c, sliver) >= -kSliverGap && sliver.y1 >= c->y1 && sliver.y2 <= c->y2) return c;
  }
  return nullptr;
}

}  // namespace

int joinSliversIntoVLines(LayoutState& state) {
  return forEachBlockLines(state, [&](Outline* lines) {
    for (Outline* b = lines->next; b != lines;) {
      Outline* column = columnHoldingSliver(lines, *b);
      if (column == nullptr) {
        b = b->next;
        continue;
      }
      if (joinOutlineInto(*column, b) != kSegmentOk) return kSegmentNoMemory;
      // The sliver is gone and its column has grown, which may bring lines already passed within
      // reach, so the scan restarts. Each join removes a line, so this ends.
      b = lines->next;
    }
    return kSegmentOk;
  });
}
