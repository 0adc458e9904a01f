// Join trials and groups of boxes.

#include "engine/linerecog/box_joins.h"

#include "engine/linerecog/box_recognition.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/recg_chains.h"
#include "engine/linerecog/recg_results.h"
#include "records/box_corners.h"
#include "records/recg_list.h"

int recognizeJoin(const RecognitionPort& recognition, Recg* work, const Recg* first, const Recg* last,
                  const CPICT_INFO* image, const TextLine* line, int direction) {
  initRecg(work);
  unionRect(work, first, last);
  return recognizeBoxCached(recognition, image, work, boxResultCache(), line, direction);
}

Recg* groupBoxes(const Recg& joined, Recg* first, Recg* last, const Recg* head) {
  Recg* group = allocRecg();
  if (group == nullptr) return nullptr;
  dorvane::copyCorners(*group, joined);
  copyRecgRezult(&joined, group);
  group->segKind = kSegRing;

  Recg* before = first->prev;
  Recg* after = last->next;
  for (Recg* p = first;; p = p->next) {
    dropAlternatives(p, head);
    p->segKind = kSegPlain;
    if (p == last) break;
  }
  // The group takes the run's place; the run hangs off it as its ring of
  // alternatives (first->prev and last->next lead back to the group).
  linkChainBetween(before, group, group, after);
  first->prev = group;
  last->next = group;
  group->alternatives = first;
  return group;
}
