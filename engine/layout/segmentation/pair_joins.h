#pragma once
// The scan that the block merge passes share: for each block A of a list,
// every other block B from the start of the list is offered to a rule;
// when the rule joins, B is joined into A (joinOutlineInto: union box, B's
// lines to the end of A's) and the scan of A starts again from the first
// block.

#include <cstdint>

#include "engine/core/line_axis.h"
#include "engine/layout/measures/block_geometry.h"
#include "engine/layout/measures/outline_tree.h"
#include "records/circular_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"

// Whether the block holds one or two lines.
inline bool hasOneOrTwoLines(const Outline& block) {
  const int n = numberOfOutline(block.children);
  return n == 1 || n == 2;
}

// The mean thickness across `axis` of the block's lines of more than two
// characters; 0 when it has none.
inline std::int64_t meanTextLineThickness(const Outline& block, const LineAxis& axis) {
  std::int64_t sum = 0, n = 0;
  for (const Outline* l : dorvane::listNodes(block.children)) {
    if (numberOfOutline(l->children) <= 2) continue;
    sum += axis.thickness(*l);
    ++n;
  }
  return n == 0 ? 0 : sum / n;
}

// Two blocks of one or two lines each, overlapping across `axis`, whose
// thicknesses differ by a ratio of at most 1 / 0.7 and whose text lines
// (meanTextLineThickness) are about as thick: the short pieces of one text
// that the short-block joins of both directions look for.
inline bool similarShortBlocks(const LineAxis& axis, const Outline& a, const Outline& b) {
  if (!hasOneOrTwoLines(a) || !hasOneOrTwoLines(b) || !axis.overlapAcross(a, b)) return false;
  const double ratio = double(axis.thickness(a)) / axis.thickness(b);
  if (ratio < 0.7 || ratio > 1 / 0.7) return false;
  const std::int64_t ta = meanTextLineThickness(a, axis), tb = meanTextLineThickness(b, axis);
  return ta == 0 || tb == 0 || (2 * ta < 3 * tb && tb < 2 * ta);
}

// Whether a block of `blocks` other than a and b comes within d of the
// rectangle `u` (the union of a and b) while sticking out of `u` grown by d.
inline bool thirdBlockSticksOut(const Outline* blocks, const quvel::Rect& u, const Outline& a, const Outline& b,
                                std::int32_t d) {
  const quvel::Rect wide{u.x1 - d, u.y1 - d, u.x2 + d, u.y2 + d};
  for (const Outline* c : dorvane::listNodes(blocks)) {
    if (c == &a || c == &b || !rectMeetsOutline(wide, *c)) continue;
    if (c->x1 < wide.x1 || c->y1 < wide.y1 || c->x2 > wide.x2 || c->y2 > wide.y2) return true;
  }
  return false;
}

// What a rule says about a pair of blocks.
enum class PairRule { kPass, kJoin, kEndScan };

// Runs `rule(a, b)` over the pairs of `list` as above; `afterJoin(a)` runs
// after each join. 1, or -111 when a join cannot be had.
template <class Rule, class AfterJoin>
int joinBlockPairs(Outline* list, Rule rule, AfterJoin afterJoin) {
  if (list == nullptr) return kSegmentOk;
  for (Outline* a = list->next; a != list; a = a->next) {
    for (Outline* b = list->next; b != list;) {
      if (b == a) {
        b = b->next;
        continue;
      }
      const PairRule r = rule(*a, *b);
      if (r == PairRule::kEndScan) break;
      if (r == PairRule::kPass) {
        b = b->next;
        continue;
      }
      if (joinOutlineInto(*a, b) != kSegmentOk) return kSegmentNoMemory;
      afterJoin(*a);
      b = list->next;
    }
  }
  return kSegmentOk;
}

template <class Rule>
int joinBlockPairs(Outline* list, Rule rule) {
  return joinBlockPairs(list, rule, [](Outline&) {});
}

inline PairRule joinIf(bool join) { return join ? PairRule::kJoin : PairRule::kPass; }
