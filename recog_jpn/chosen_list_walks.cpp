// Helpers of the chosen-list corrections.

#include "recog_jpn/chosen_list_walks.h"

#include <utility>

#include "records/recg_list.h"
#include "platform/brennick/candidates.h"

namespace quvel::kestrun {

bool trustedLearned(const Fld* field, const Recg* box) {
  // A null field answers false; the box itself must not be null.
  return field != nullptr && field->attr.preferLearned == 1 && (box->learned & 1) != 0 &&
         box->distances[0] < kTrustedLearnedDistance;
}

bool trustedLearnedBox(const Recg* box) {
  return (box->learned & 1) != 0 && box->distances[0] < kTrustedLearnedDistance;
}

void putCodeFirst(Recg* box, std::uint16_t code) {
  // Starts at 1: a code already first falls through and is rewritten unchanged. Only codes move;
  // distances keep their places.
  for (int k = 1; k < box->candidateCount && k < kRecgCandidates; ++k)
    if (box->codes[k] == code) {
      std::swap(box->codes[0], box->codes[k]);
      return;
    }
  box->codes[0] = code;
}

void freeChosenBox(Recg* box) {
  // Detached first, so that freeRecg cannot reach the ring the box list still uses.
  if (box->segKind == kSegRing) box->alternatives = nullptr;
  freeRecg(box);
}

void replaceChosenBoxes(Recg* from, Recg* to, Recg* first, Recg* last) {
  // When from..to is the whole list, both neighbours are the head and the ring still closes.
  Recg* before = from->prev;
  Recg* after = to->next;
  before->next = first;
  first->prev = before;
  last->next = after;
  after->prev = last;
  for (Recg* b = from;;) {
    // Read before b is freed; relinking left the old run's own next links intact.
    Recg* next = b->next;
    const bool end = b == to;
    freeChosenBox(b);
    if (end) break;
    b = next;
  }
}

std::uint16_t prevCodeInField(const TextLine* line, const Recg* box) {
  if (line == nullptr || box == nullptr) return 0;
  if (box->prev != line->chosen) return rrpPrevcode(line, box);
  const TextLine* before = line->prev;
  if (before == nullptr || before->chosen == nullptr) return 0;
  // The head's prev is the last box, or the head itself when the list is empty.
  const Recg* last = before->chosen->prev;
  return last == nullptr || last == before->chosen ? 0 : last->codes[0];
}

std::int16_t openerBefore(const TextLine* line, const Recg* box, std::uint16_t opener, std::uint16_t closer) {
  const Recg* head = line->chosen;
  for (const Recg* b = box->prev;; b = b->prev) {
    if (b == head) {
      line = line->prev;
      if (line == nullptr || line->chosen == nullptr) return 0;
      head = line->chosen;
      b = head;
      // The loop step then moves from this head to its last box; an empty list leads straight to
      // the line before.
      continue;
    }
    if (b->codes[0] == opener) return 1;
    if (b->codes[0] == closer) return 0;
  }
}

}  // namespace quvel::kestrun
