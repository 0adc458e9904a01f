#pragma once
// Putting pieces in place of a box in a line's work list.
//
// The piece list is handed over: its boxes are linked into the line, its
// sentinel is freed and the caller's pointer cleared. The neighbours of the
// replaced box lose their alternatives (the segmentation around them
// changed) and become plain, unless they are unjoined marks (kind 5).

#include "records/records.h"
#include "platform/base/export.h"

// Replaces `box` of the list `head` by the boxes of *pieces, in their
// order. The neighbours' alternatives are freed (a kind 60 neighbour's
// ring, another's chain); box is freed with what hangs from it. When the
// pieces do not lie in x order with the neighbours, one pass of adjacent
// swaps runs forwards over the pieces and one backwards, so that the old
// neighbours find their places (a box swapped with a piece is treated like
// a neighbour). Returns the box after which a walk over the line goes on:
// the last piece when nothing was swapped, else the box before the old
// next neighbour. An empty or missing piece list changes nothing and
// returns box; null arguments return box.
QUVEL_C_EXPORT Recg* replaceRecgByCandidate2(Recg* box, Recg** pieces, Recg* head);

// The same splice without re-ordering and without freeing anything but box
// itself and the pieces' sentinel: the neighbours' alternatives pointers
// are cleared, box's alternatives are not freed (the caller owns them).
// Returns the last piece, or box when the piece list is empty or missing.
QUVEL_C_EXPORT Recg* replaceRecgByCandidate4(Recg* box, Recg** pieces, Recg* head);

// The splice of the vertical splitters: as replaceRecgByCandidate4, except
// that a neighbour of kind 60 has its ring freed before its pointer is
// cleared, and box's own ring is freed when it is kind 60 (a chain of box
// stays the caller's). Returns the last piece, or box when the piece list
// is empty or missing.
Recg* replaceRecgByCandidateV(Recg* box, Recg** pieces, Recg* head);

// Reverses the order of the boxes of a list in place. Null does nothing.
void reverseRecgList(Recg* list);

// The walk of the box splitters: offers each box of the list `head` for
// which wants(box) holds to split(box, &resume), which may put pieces in the
// box's place and sets resume to the box after which the walk goes on (it
// starts as the box itself). Returns 1, or the first result below 1 of a
// split, which ends the walk.
template <class Wants, class Split>
int splitWantedBoxes(Recg* head, Wants wants, Split split) {
  for (Recg* b = head->next; b != head;) {
    if (!wants(*b)) {
      b = b->next;
      continue;
    }
    Recg* resume = b;
    if (const int r = split(b, &resume); r < 1) return r;
    b = resume->next;
  }
  return 1;
}
