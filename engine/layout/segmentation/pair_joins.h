#pragma once
// The scan that the block merge passes share: for each block A of a list,
// every other block B from the start of the list is offered to a rule;
// when the rule joins, B is joined into A (joinOutlineInto: union box, B's
// lines to the end of A's) and the scan of A starts again from the first
// block.

#include <cstdint>

#include "engine/core/line_axis.h"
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
