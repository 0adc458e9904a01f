/*
 * Orders and tidies the outline tree of vertical writing, in which blocks hold lines and lines
 * hold characters. sortVTree applies one comparator per level, and deleteInnerVChars depends on
 * the top-edge order that level 2 gives the characters.
 */
#include "engine/layout/measures/vertical_tree.h"

#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "engine/layout/measures/outline_tree.h"

using dorvane::listNodes;
using dorvane::listStableSort;

void sortByRightDesc(Outline* list) {
  listStableSort(list, [](const Outline* a, const Outline* b) { return a->x2 > b->x2; });
}

void sortByRightThenTop(Outline* list) {
  listStableSort(list, [](const Outline* a, const Outline* b) { return a->x2 != b->x2 ? a->x2 > b->x2 : a->y1 < b->y1; });
}

void sortByTop(Outline* list) {
  listStableSort(list, [](const Outline* a, const Outline* b) { return a->y1 < b->y1; });
}

void sortVTree(Outline* list, int level) {
  if (list == nullptr || level < 0 || level > 2) return;
  sortByRightDesc(list);
  if (level < 1) return;
  for (Outline* block : listNodes(list)) {
    sortByRightDesc(block->children);
    if (level < 2 || block->children == nullptr) continue;
    for (Outline* line : listNodes(block->children)) sortByTop(line->children);
  }
}

int deleteInnerVChars(LayoutState& state) {
  Outline* list = state.outlines;
  if (list == nullptr) return kSegmentOk;
  for (Outline* block : listNodes(list)) {
    if (block->children == nullptr) continue;
    for (Outline* line : listNodes(block->children)) {
      Outline* chars = line->children;
      if (chars == nullptr) continue;
      for (Outline* c = chars->next; c != chars; c = c->next) {
        // Starts at the head of the line and not after c, because a character with the same top
        // edge as c may stand before it and still lie inside it.
        for (Outline* d = chars->next; d != chars; d = d->next) {
          if (d == c) continue;
          // In top-edge order no later character can lie inside c once one starts below it: with c
          // ending at y 40, a d starting at 41 ends the scan.
          if (d->y1 > c->y2) break;
          // Only d is freed and d is never c here, so the outer loop's node stays valid.
          if (outlineInside(*d, *c)) d = freeOutlineBp(d);
        }
      }
    }
  }
  return kSegmentOk;
}
