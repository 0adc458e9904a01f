#pragma once
// The scan that the block merge passes share: for each block A of a list,
// every other block B from the start of the list is offered to a rule;
// when the rule joins, B is joined into A (joinOutlineInto: union box, B's
// lines to the end of A's) and the scan of A starts again from the first
// block.

#include "records/outline.h"
#include "engine/layout/measures/outline_tree.h"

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
