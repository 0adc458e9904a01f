// Terms the merge, split and alternative stages share.

#include "engine/linerecog/line_box_terms.h"

#include "records/box_corners.h"
#include "records/recg_list.h"

// Small helpers for the stages that merge, split and regroup a line's boxes: they set box kinds
// back to plain, free a box's alternatives in the way its kind calls for, sort codes into classes
// and unite rectangles.
void resetHighKinds(Recg* list) {
  if (list == nullptr) return;
  for (Recg* b = list->next; b != list; b = b->next) {
    if (b->segKind > kSegHighKindLimit) b->segKind = kSegPlain;
  }
}

void dropAlternatives(Recg* box, const Recg* head) {
  if (box->alternatives == nullptr) return;
  if (box->segKind == kSegRing) {
    freeRecgF(box->alternatives, box);
  } else {
    freeRecgDp(const_cast<Recg*>(head), box->alternatives);
  }
  // Cleared so that a second call finds nothing left to free.
  box->alternatives = nullptr;
}

void releaseNeighbour(Recg* box, const Recg* head) {
  dropAlternatives(box, head);
  if (box->segKind != kSegUnjoinedMark) box->segKind = kSegPlain;
}

bool isSplitPunctuation(std::uint16_t code) { return (code >= 0x8143 && code <= 0x8147) || code == 0x8165 || code == 0x8166; }

bool isThinShape(std::uint16_t code) {
  switch (code) {
    case 0x8144:
    case 0x8145:
    case 0x815B:
    case 0x817C:
    case 0x81AF:
    case 0x8250:
    case 0x8268:
    case 0x828C:
    case 0x88EA:
      return true;
    default:
      return code >= 0x81A8 && code <= 0x81AB;
  }
}

void unionRect(Recg* box, const Recg* first, const Recg* last) {
  dorvane::copyCorners(*box, *first);
  // p is tested before it steps, so last itself is united, and first equal to last leaves a plain
  // copy. last must be reachable from first.
  for (const Recg* p = first; p != last;) {
    p = p->next;
    dorvane::uniteCorners(*box, *p);
  }
}
