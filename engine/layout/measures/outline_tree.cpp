/*
 * Restructures the nested circular lists of components: nodes move between parents, boxes lying
 * inside others are absorbed or deleted, and parents are refitted from their children upwards.
 * Both absorbing passes merge through joinOutlineInto, which keeps box and children in step. A
 * loop that removes the node it stands on must first get back to a node still in the list, since
 * its own step follows that node's next link.
 */
#include "engine/layout/measures/outline_tree.h"

#include <algorithm>
#include <climits>

#include "engine/layout/measures/outline_box.h"
#include "engine/layout/measures/vertical_tree.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"

using dorvane::listLinkBefore;
using dorvane::listUnlink;

namespace {

// Removes every character of `line` lying wholly inside another character
// of the line. With `leftOrder` the characters are in left-edge order and
// the search for one character stops at the first starting right of its
// right edge. With `carryMark`, mark 1 of a removed character goes to the
// character holding it.
void deleteCharsInsideOthers(Outline& line, bool leftOrder, bool carryMark) {
  Outline* chars = line.children;
  if (chars == nullptr) return;
  for (Outline* c = chars->next; c != chars; c = c->next) {
    for (Outline* o = chars->next; o != chars; o = o->next) {
      // Valid only in left-edge order: this character starts too far right to hold c, and so does
      // every later one.
      if (leftOrder && o->x1 > c->x2) break;
      // Two characters with equal boxes lie inside each other; the earlier one is removed, and the
      // later one then no longer finds it, so one survives.
      if (o == c || !outlineInside(*c, *o)) continue;
      if (carryMark && c->mark == 1) o->mark = 1;
      c = freeOutlineBp(c);
      break;
    }
  }
}

}  // namespace

int appendOutlineNode(Outline* node, Outline** list) {
  if (ensureOutlineList(list) != kComponentOk) return kSegmentNoMemory;
  if (node->prev != nullptr) listUnlink(node);
  listLinkBefore(*list, node);
  return kSegmentOk;
}

int moveOutlineChildren(Outline* from, Outline& to) {
  if (ensureOutlineList(&to.children) != kComponentOk) return kSegmentNoMemory;
  if (!outlineHasChildren(*from)) return appendOutlineNode(from, &to.children);
  dorvane::listMoveAllToEnd(from->children, to.children);
  return kSegmentOk;
}

int joinOutlineInto(Outline& a, Outline* b) {
  // Making the sentinel comes first because it can fail, and a's box must not have grown by then.
  if (ensureOutlineList(&a.children) != kComponentOk) return kSegmentNoMemory;
  uniteOutlineBox(a, *b);
  if (!outlineHasChildren(*b)) return appendOutlineNode(b, &a.children);  // b becomes a child of a
  dorvane::listMoveAllToEnd(b->children, a.children);
  // The children have to be moved out before this, as freeing a node frees its children too.
  freeOutlineBp(b);
  return kSegmentOk;
}

void fitLineToChars(Outline& line) {
  if (!outlineHasChildren(line)) return;
  const Outline* first = line.children->next;
  // Starting from the first character instead of the line's old box lets the box shrink after
  // characters were removed.
  line.x1 = first->x1, line.y1 = first->y1, line.x2 = first->x2, line.y2 = first->y2;
  for (const Outline* c : dorvane::listNodes(line.children)) uniteOutlineBox(line, *c);
}

void fitBlockToLines(Outline& block) {
  // Start values that the first line's union replaces, given coordinates that are not negative: a
  // line (10, 20, 50, 40) yields exactly that box.
  block.x1 = block.y1 = INT32_MAX;
  block.x2 = block.y2 = 0;
  Outline* lines = block.children;
  if (lines == nullptr) return;
  for (Outline* l = lines->next; l != lines; l = l->next) {
    if (!outlineHasChildren(*l)) {
      l = freeOutlineBp(l);
      continue;
    }
    fitLineToChars(*l);
    uniteOutlineBox(block, *l);
  }
}

void fitBlocks(Outline* list) {
  if (list == nullptr) return;
  for (Outline* b = list->next; b != list; b = b->next) {
    if (!outlineHasChildren(*b)) {
      b = freeOutlineBp(b);
      continue;
    }
    fitBlockToLines(*b);
    // Fitting may have removed the block's last line, so emptiness is tested a second time.
    if (!outlineHasChildren(*b)) b = freeOutlineBp(b);
  }
}

void sortOutlineTree(Outline* list, int level) {
  if (list == nullptr || level < 0 || level > 2) return;
  sortOutlineByY(list);
  if (level == 0) return;
  for (Outline* e : dorvane::listNodes(list)) {
    sortOutlineByY(e->children);
    if (level == 2 && e->children != nullptr) {
      for (Outline* line : dorvane::listNodes(e->children)) sortOutlineByX(line->children);
    }
  }
}

int absorbInnerOutline(Outline* list, const LineAxis& axis) {
  if (list == nullptr) return kSegmentOk;
  for (Outline* q = list->next; q != list; q = q->next) {
    for (Outline* e = list->next; e != list; e = e->next) {
      // The list order makes every later element lie beyond q as well. Absorbing keeps that order
      // intact, since q's box does not change when it takes in a box inside it.
      if (axis.vertical ? e->x2 < q->x1 : e->y1 > q->y2) break;
      if (e == q || !outlineInside(*e, *q)) continue;
      // After the join e is either freed or linked among q's children, so its links no longer lead
      // through this list. The walk resumes from the predecessor saved here.
      Outline* before = e->prev;
      // A failure ends the pass at once; merges already made stay.
      if (joinOutlineInto(*q, e) != kSegmentOk) return kSegmentNoMemory;
      e = before;
    }
  }
  return kSegmentOk;
}

int absorbInnerBlocks(LayoutState& state, const LineAxis& axis) {
  Outline* list = state.outlines;
  if (list == nullptr) return kSegmentOk;
  if (axis.vertical) sortByRightDesc(list);
  else sortOutlineByY(list);
  // The restarts come to an end because each merge takes one block out of the list.
  for (Outline* a = list->next; a != list;) {
    bool merged = false;
    for (Outline* b = list->next; b != list; b = b->next) {
      if (b == a || !outlineInside(*b, *a)) continue;
      if (joinOutlineInto(*a, b) != kSegmentOk) return kSegmentNoMemory;
      merged = true;
      break;
    }
    // After a merge the scan starts again from the first block.
    a = merged ? list->next : a->next;
  }
  return kSegmentOk;
}

// Blocks are handled whatever their aux, and the mark of a removed character is lost. A line's box
// stays right without refitting, because a removed character lay within one that remains.
int deleteInnerChars(LayoutState& state) {
  for (Outline* block : dorvane::listNodes(state.outlines)) {
    for (Outline* line : dorvane::listNodes(block->children)) deleteCharsInsideOthers(*line, true, false);
  }
  return kSegmentOk;
}

// Compares each character with the whole line, so the characters need no particular order.
int mergeInnerCharOutline(LayoutState& state) {
  for (Outline* block : dorvane::listNodes(state.outlines)) {
    if (block->aux != 0) continue;
    for (Outline* line : dorvane::listNodes(block->children)) deleteCharsInsideOthers(*line, false, true);
  }
  return kSegmentOk;
}

// Same pass as mergeInnerCharOutline for the blocks that one skips with aux 1; blocks with any
// other aux are left alone by both.
int deleteContainedVChars(LayoutState& state) {
  for (Outline* block : dorvane::listNodes(state.outlines)) {
    if (block->aux != 1) continue;
    for (Outline* line : dorvane::listNodes(block->children)) deleteCharsInsideOthers(*line, false, true);
  }
  return kSegmentOk;
}
