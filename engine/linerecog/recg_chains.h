#pragma once
// Splicing a chain of boxes into a list: first ... last, already linked to
// each other through next and prev, goes between two boxes.

#include "records/records.h"

// Links before -> first ... last -> after in both directions; the links
// inside the chain stay as they are, and before's old successor and after's
// old predecessor are not touched. `before` and `after` may be the same
// box: the chain then closes into a ring through it.
inline void linkChainBetween(Recg* before, Recg* first, Recg* last, Recg* after) {
  before->next = first;
  first->prev = before;
  last->next = after;
  after->prev = last;
}
