// Copy, clear and look-up of character-box results.

#include "engine/linerecog/recg_results.h"

#include <algorithm>

void copyRecgRezult(const Recg* src, Recg* dst) {
  if (src == nullptr || dst == nullptr) return;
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

int initRecg(Recg* box) {
  if (box == nullptr) return 0;
  box->x1 = box->y1 = box->x2 = box->y2 = 0;
  for (int i = 0; i < kRecgCandidates; ++i) {
    box->codes[i] = 0;
    box->distances[i] = 0;
    box->flags[i] = 0;
    box->confidence[i] = 0;
  }
  box->candidateCount = 0;
  box->segKind = 0;
  box->attribute = 0;
  box->learned = 0;
  return 1;
}

Recg* chkSDone(const Recg* box, Recg* list) {
  if (box == nullptr || list == nullptr) return nullptr;
  for (Recg* p = list->next; p != list; p = p->next) {
    if (recgSameRect(*p, *box)) return p;
  }
  return nullptr;
}
