// Copy, clear and look-up of character-box results.

#include "engine/linerecog/recg_results.h"

#include <algorithm>

// Copies recognition results between boxes slot by slot and finds a box by its exact rectangle,
// without allocating, freeing or relinking.
void copyRecgRezult(const Recg* src, Recg* dst) {
  if (src == nullptr || dst == nullptr) return;
  // Keeps the loop inside the slot arrays: a count of -1 copies no slots.
  const int count = std::clamp<int>(src->candidateCount, 0, kRecgCandidates);
  for (int i = 0; i < count; ++i) {
    dst->codes[i] = src->codes[i];
    dst->distances[i] = src->distances[i];
    dst->flags[i] = src->flags[i];
    dst->confidence[i] = src->confidence[i];
  }
  dst->candidateCount = src->candidateCount;
  dst->segKind = src->segKind;
  dst->attribute = src->attribute;
  dst->learned = src->learned;
}

Recg* chkSDone(const Recg* box, Recg* list) {
  if (box == nullptr || list == nullptr) return nullptr;
  // The sentinel ends the walk uncompared; box itself can match if linked here.
  for (Recg* p = list->next; p != list; p = p->next) {
    if (recgSameRect(*p, *box)) return p;
  }
  return nullptr;
}
