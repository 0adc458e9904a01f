// Putting pieces in place of a box.

#include "engine/linerecog/piece_splice.h"

#include <utility>

#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/recg_chains.h"
#include "records/circular_list.h"
#include "records/recg_list.h"

namespace {

bool hasPieces(Recg* const* pieces) { return pieces != nullptr && *pieces != nullptr && (*pieces)->next != *pieces; }

// Links the pieces where box stands (box is unlinked, not freed), frees the
// pieces' sentinel and clears the caller's pointer; returns the last piece.
Recg* linkPiecesInPlace(Recg* box, Recg** pieces) {
  Recg* sentinel = *pieces;
  Recg* first = sentinel->next;
  Recg* last = sentinel->prev;
  linkChainBetween(box->prev, first, last, box->next);
  box->prev = box->next = nullptr;
  freeRecg(sentinel);
  *pieces = nullptr;
  return last;
}

// Exchanges a box with its successor in the list.
void swapWithNext(Recg* a) {
  Recg* b = a->next;
  dorvane::listUnlink(a);
  dorvane::listLinkAfter(b, a);
}

// One pass over `count` positions starting at `first`: a box starting left
// of its predecessor changes place with it, the predecessor released.
void swapPassForward(Recg* first, int count, const Recg* head) {
  Recg* x = first;
  for (int i = 0; i < count; ++i) {
    Recg* following = x->next;
    if (x->prev != head && x->x1 < x->prev->x1) {
      Recg* p = x->prev;
      swapWithNext(p);
      releaseNeighbour(p, head);
    }
    x = following;
  }
}

// One pass backwards over `count` positions ending at `last`: a box whose
// successor starts left of it changes place with it, the successor released.
void swapPassBackward(Recg* last, int count, const Recg* head) {
  Recg* x = last;
  for (int i = 0; i < count; ++i) {
    Recg* preceding = x->prev;
    if (x->next != head && x->next->x1 < x->x1) {
      Recg* n = x->next;
      swapWithNext(x);
      releaseNeighbour(n, head);
    }
    x = preceding;
  }
}

}  // namespace

Recg* replaceRecgByCandidate2(Recg* box, Recg** pieces, Recg* head) {
  if (box == nullptr || head == nullptr || !hasPieces(pieces)) return box;
  Recg* before = box->prev;
  Recg* after = box->next;
  if (before != head) releaseNeighbour(before, head);
  if (after != head) releaseNeighbour(after, head);
  const int count = numberOfRecgs(*pieces);
  Recg* first = (*pieces)->next;
  dropAlternatives(box, head);
  Recg* last = linkPiecesInPlace(box, pieces);
  freeRecg(box);

  const bool firstInOrder = before == head || first->x1 >= before->x1;
  const bool nextInOrder = after == head || after->x1 >= last->x1;
  if (firstInOrder && nextInOrder) return last;
  swapPassForward(first, count, head);
  if (first->prev != head) releaseNeighbour(first->prev, head);
  swapPassBackward(after->prev, count, head);
  return after->prev;
}

Recg* replaceRecgByCandidate4(Recg* box, Recg** pieces, Recg* head) {
  if (box == nullptr || head == nullptr || !hasPieces(pieces)) return box;
  for (Recg* n : {box->prev, box->next}) {
    if (n == head) continue;
    n->alternatives = nullptr;
    if (n->segKind != kSegUnjoinedMark) n->segKind = kSegPlain;
  }
  Recg* last = linkPiecesInPlace(box, pieces);
  freeRecg(box);
  return last;
}

Recg* replaceRecgByCandidateV(Recg* box, Recg** pieces, Recg* head) {
  if (box == nullptr || head == nullptr || !hasPieces(pieces)) return box;
  for (Recg* n : {box->prev, box->next}) {
    if (n == head) continue;
    // A joined neighbour's ring is its own: it goes with the group.
    if (n->segKind == kSegRing) freeRecgF(n->alternatives, n);
    n->alternatives = nullptr;
    if (n->segKind != kSegUnjoinedMark) n->segKind = kSegPlain;
  }
  if (box->segKind == kSegRing) freeRecgF(box->alternatives, box);
  Recg* last = linkPiecesInPlace(box, pieces);
  freeRecg(box);
  return last;
}

void reverseRecgList(Recg* list) {
  if (list == nullptr) return;
  Recg* p = list;
  do {
    std::swap(p->prev, p->next);
    p = p->prev;  // the old next
  } while (p != list);
}
