// The split of boxes read as the merge code.

#include "recog_jpn/merged_boxes.h"

#include "records/recg_list.h"
#include "records/records.h"
#include "platform/brennick/box_measures.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

// Either writing direction.
constexpr std::int32_t kBothDirections = 3;

void freeCopies(Recg* first, int made) {
  for (int i = 0; i < made && first != nullptr; ++i) {
    Recg* next = first->next;
    freeRecg(first);
    first = next;
  }
}

// A chosen list left from an earlier reading may hold copies that point to
// the ring; they let go of it before it is freed.
void releaseSharedRing(TextLine* line, const Recg* ring) {
  Recg* chosen = line == nullptr ? nullptr : line->chosen;
  if (chosen == nullptr) return;
  for (Recg* b = chosen->next; b != nullptr && b != chosen; b = b->next)
    if (b->alternatives == ring) b->alternatives = nullptr;
}

// The box takes the place of its ring: the ring's parts (copied before the
// ring goes) follow one another where the box was, the box holding the
// first one. Returns the last part, or null when the copies could not be
// made (then nothing changed).
Recg* replaceByRing(TextLine* line, Recg* box) {
  const int n = countChain(box->alternatives, box);
  Recg* copies = copyAlternatives(box, n);
  if (copies == nullptr) return nullptr;
  Recg* last = copies->prev;
  Recg* oldNext = box->next;
  releaseSharedRing(line, box->alternatives);
  freeRecgF(box->alternatives, box);
  last->next = oldNext;
  oldNext->prev = last;
  Recg* keepPrev = box->prev;
  Recg* second = copies == last ? oldNext : copies->next;
  *box = *copies;
  box->prev = keepPrev;
  box->next = second;
  second->prev = box;
  const bool single = copies == last;
  freeRecg(copies);
  return single ? box : last;
}

std::int16_t readHalf(const CPICT_INFO& page, Recg* half, const TextLine* line) {
  if (const std::int16_t status = fitOutline(&page, half); status != kRcgOk) return status;
  return recognizeChar(&page, half, line, kBothDirections);
}

// Cuts the box at its middle into itself and a copy after it and reads
// both again. `after` gets the copy.
std::int16_t splitInHalves(const CPICT_INFO* image, TextLine* line, Recg* head, Recg* box, Recg** after) {
  Recg* copy = allocRecg();
  if (copy == nullptr) return kRcgNoMemoryLoading;
  *copy = *box;
  copy->alternatives = nullptr;
  copy->prev = box;
  copy->next = box->next;
  box->next->prev = copy;
  box->next = copy;
  *after = copy;
  if (box->alternatives != nullptr) {
    freeRecgDp(head, box->alternatives);
    box->alternatives = nullptr;
  }
  const auto x1 = static_cast<std::int16_t>(box->x1), x2 = static_cast<std::int16_t>(box->x2);
  const auto m = static_cast<std::int16_t>(x2 - static_cast<std::int16_t>(x2 - x1 + 1) / 2);
  CPICT_INFO page{};
  if (image != nullptr) {
    page.pixels = image->pixels;
    page.bytesPerRow = image->bytesPerRow;
    page.height = image->height;
  }
  box->x2 = m;
  if (const std::int16_t status = readHalf(page, box, line); status != kRcgOk) return status;
  copy->x1 = m + 1;
  if (const std::int16_t status = readHalf(page, copy, line); status != kRcgOk) return status;
  box->segKind = kSegPlain;
  return kRcgOk;
}

}  // namespace

int countChain(const Recg* from, const Recg* stop) {
  int n = 0;
  for (const Recg* p = from; p != nullptr && p != stop; p = p->next) ++n;
  return n;
}

Recg* copyAlternatives(const Recg* box, int n) {
  if (box == nullptr || box->alternatives == nullptr || n <= 0) return nullptr;
  Recg* first = nullptr;
  Recg* last = nullptr;
  int made = 0;
  for (const Recg* p = box->alternatives; p != nullptr && made < n; p = p->next) {
    Recg* copy = allocRecg();
    if (copy == nullptr) {
      freeCopies(first, made);
      return nullptr;
    }
    *copy = *p;
    copy->alternatives = nullptr;
    copy->next = nullptr;
    copy->prev = last;
    if (last != nullptr) last->next = copy;
    if (first == nullptr) first = copy;
    last = copy;
    ++made;
  }
  first->prev = last;
  return first;
}

std::int16_t splitMergedBoxes(CPICT_INFO* image, TextLine* line, Recg* head, Recg* first) {
  for (Recg* box = first; box != nullptr && box != head;) {
    if (box->codes[0] != sj::kMerge) {
      box = box->next;
      continue;
    }
    const bool ring = box->segKind == kSegRing && countChain(box->alternatives, box) > 0;
    if (ring) {
      Recg* last = replaceByRing(line, box);
      if (last == nullptr) return kRcgNoMemoryLoading;
      box = last->next;
    } else if (box->segKind != kSegRing && box->distances[0] >= kMergeSplitDistance && box->x2 > box->x1) {
      Recg* copy = nullptr;
      if (const std::int16_t status = splitInHalves(image, line, head, box, &copy); status != kRcgOk) return status;
      box = copy->next;
    } else {
      box = box->next;
    }
  }
  return kRcgOk;
}

}  // namespace quvel::kestrun
