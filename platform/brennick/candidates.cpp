// Candidate edits of character boxes and their neighbours in a line.

#include "platform/brennick/candidates.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "records/records.h"
#include "platform/brennick/common_state.h"
#include "platform/brennick/statuses.h"

namespace {

std::uint16_t firstCode(const Recg* box) { return box->candidateCount > 0 ? box->codes[0] : 0; }

bool isLineListHead(const TextLine* line, const Recg* box) { return box == line->recg || box == line->chosen; }

// The box of the line's box list whose chain of merge alternatives holds
// `alternative`; null when none does. Chains are walked a bounded number of
// steps so that a damaged chain cannot hold the walk.
const Recg* alternativeOwner(const TextLine* line, const Recg* alternative) {
  constexpr int kMaxSteps = 1 << 20;
  const Recg* head = line->recg;
  if (head == nullptr) return nullptr;
  int steps = 0;
  for (const Recg* box = head->next; box != nullptr && box != head && steps < kMaxSteps; box = box->next, ++steps) {
    if (box->segKind == kSegRing) continue;  // its alternatives are parts, not variants
    for (const Recg* a = box->alternatives; a != nullptr && a != head && steps < kMaxSteps; a = a->alternatives, ++steps) {
      if (a == alternative) return box;
    }
  }
  return nullptr;
}

// Moves candidate `from` to the front; the candidates before it move back one
// place. Codes, distances, flags and confidences move together.
template <class T>
void moveToFront(T* values, int from) {
  const T value = values[from];
  for (int k = from; k > 0; --k) values[k] = values[k - 1];
  values[0] = value;
}

void moveCandidateToFront(Recg* box, int from) {
  if (from <= 0 || from >= kRecgCandidates) return;
  moveToFront(box->codes, from);
  moveToFront(box->distances, from);
  moveToFront(box->flags, from);
  moveToFront(box->confidence, from);
}

}  // namespace

std::int16_t setcode2cand(Recg* box, std::uint16_t code) {
  if (box == nullptr || code == 0) return kBrennickBadArgument;
  if (getRcgAttrtbl()[code] == 0) return kCodeRefused;
  const int count = std::clamp<int>(box->candidateCount, 0, kRecgCandidates);
  for (int i = 0; i < count; ++i) {
    if (box->codes[i] == code) {
      // Already a candidate: it becomes the first with its own distance.
      moveCandidateToFront(box, i);
      return 0;
    }
  }
  // A new code takes the place and the distance of the old first candidate;
  // the others move back and the last one falls off a full list.
  using Distance = std::remove_reference_t<decltype(box->distances[0])>;
  const Distance distance = count > 0 ? box->distances[0] : Distance{0};
  const int last = std::min(count, kRecgCandidates - 1);
  moveCandidateToFront(box, last);
  box->codes[0] = code;
  box->distances[0] = distance;
  box->flags[0] = 0;
  box->confidence[0] = 0;
  box->candidateCount = static_cast<std::int16_t>(last + 1);
  return 0;
}

std::int16_t samecode(const std::uint16_t* codes, std::int32_t count, std::uint16_t code) {
  if (codes == nullptr) return 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (codes[i] == code) return 1;
  }
  return 0;
}

std::int16_t setSpaceToRECG(Recg* box) {
  if (box == nullptr) return kBrennickFailed;
  std::fill(std::begin(box->codes), std::end(box->codes), kRecgNoCode);
  std::fill(std::begin(box->distances), std::end(box->distances), kRecgNoDistance);
  std::fill(std::begin(box->flags), std::end(box->flags), 0);
  std::fill(std::begin(box->confidence), std::end(box->confidence), 0);
  box->codes[0] = 0x8140;
  box->distances[0] = 0;
  box->candidateCount = 1;
  return kBrennickOk;
}

std::uint16_t rrpPrevcode(const TextLine* line, const Recg* box) {
  if (line == nullptr || box == nullptr) return 0;
  const Recg* base = box;
  if (box->prev == nullptr) {
    // A merge alternative is not linked backwards: its neighbour before is
    // that of the box whose alternative it is.
    base = alternativeOwner(line, box);
    if (base == nullptr) return 0;
  }
  const Recg* prev = base->prev;
  return prev == nullptr || isLineListHead(line, prev) ? 0 : firstCode(prev);
}

std::uint16_t rrpNextcode(const TextLine* line, const Recg* box) {
  if (line == nullptr || box == nullptr) return 0;
  // A merge alternative's next link leads to the box after the boxes it covers.
  const Recg* next = box->next;
  return next == nullptr || isLineListHead(line, next) ? 0 : firstCode(next);
}

std::int16_t rrpDpclr(TextLine* line) {
  if (line == nullptr) return kBrennickFailed;
  Recg* chosen = line->chosen;
  const Recg* work = line->recg;
  if (chosen == nullptr || work == nullptr) return kBrennickOk;
  for (Recg* c = chosen->next; c != nullptr && c != chosen; c = c->next) {
    if (c->alternatives == nullptr) continue;
    for (const Recg* w = work->next; w != nullptr && w != work; w = w->next) {
      if (w->alternatives == c->alternatives) {
        c->alternatives = nullptr;  // the box list keeps the only reference
        break;
      }
    }
  }
  return kBrennickOk;
}
