/*
 * Edits and orders circular lists of Outline nodes, each headed by a sentinel. The deleting
 * functions wrap their test in a lambda and leave the walking and freeing to deleteOutlineIf. The
 * stable sorts hand one comparison to listStableSort, while the quicksorts hand two predicates to
 * quicksortOutlines, which sorts an array of pointers and then relinks the same nodes. Functions
 * that may create or free a list take the address of the caller's pointer.
 */
#include "records/box_corners.h"
#include "records/outline_lists.h"

#include <utility>

#include "records/record_lists.h"
#include "platform/alloc/alloc.h"

using namespace dorvane;

namespace {

void initOutlineSentinel(Outline* sentinel) { sentinel->kind = kOutlineUnclassified; }

// Deletes every node of the list for which drop(node) holds.
template <class Drop>
void deleteOutlineIf(Outline* list, Drop drop) {
  if (list == nullptr) return;
  // After a deletion the loop step takes the next of whatever freeOutlineBp returned, so that must
  // be the freed node's predecessor or a node would be skipped. When the first node goes, node
  // becomes the sentinel for a moment and the step moves on to the new first node before the end
  // test runs.
  for (Outline* node = list->next; node != list; node = node->next) {
    if (drop(*node)) node = freeOutlineBp(node);
  }
}

// --- Quicksort on an array of node pointers ---------------------------------------

// The keys the quicksorts compare, copied from the pivot element.
struct SortKey {
  // Holds just the fields the quicksort orders use; an order on another field needs it added here
  // and in keyOf.
  std::int32_t x1, y1, x2;
};

SortKey keyOf(const Outline* node) { return SortKey{node->x1, node->y1, node->x2}; }

struct Range {
  std::int32_t lo, hi;
};

// Partitions a[lo..hi] (hi - lo >= 2) around the key of its middle element;
// the two parts left to sort are [lo, i - 1] and [j + 1, hi].
template <class Before>
std::pair<std::int32_t, std::int32_t> partition(Outline** a, std::int32_t lo, std::int32_t hi, Before before) {
  // The scans need no bounds check: before is strict, so the pivot element stops both at first,
  // and later the swapped elements do. Keys 5, 3, 8, 1, 9 have pivot 8; i stops at 2 and j at 3,
  // the swap gives 5, 3, 1, 8, 9, and the result {3, 2} leaves [0, 2] and [3, 4]. If i == j, that
  // element equals the pivot and belongs to neither part.
  const SortKey pivot = keyOf(a[(lo + hi) / 2]);
  std::int32_t i = lo;
  std::int32_t j = hi;
  for (;;) {
    while (before(keyOf(a[i]), pivot)) ++i;
    while (before(pivot, keyOf(a[j]))) --j;
    if (i >= j) break;
    std::swap(a[i], a[j]);
    ++i;
    --j;
  }
  return {i, j};
}

// Quicksort without recursion, ranges of up to two elements left alone, then
// one straight insertion pass in which an earlier element moves up past the
// taken one while givesWay(earlier, taken) holds. The tie rules of the two
// predicates decide the order of equal keys.
template <class Before, class GivesWay>
int quicksortOutlines(Outline* list, Before before, GivesWay givesWay) {
  const int n = listCount(list);
  if (n < 2) return kComponentOk;
  auto** a = static_cast<Outline**>(CALLOC(std::size_t(n), sizeof(Outline*)));
  if (a == nullptr) return kComponentNoMemory;
  int k = 0;
  for (Outline* node : listNodes(list)) a[k++] = node;

  // Taking the smaller part next and stacking the larger keeps the stack
  // within log2(n) ranges.
  Range pending[64];
  // The smaller part is at most half its range, and n fits in an int, so at most about 31 ranges
  // wait here and 64 slots are enough.
  int stacked = 0;
  Range r{0, n - 1};
  for (;;) {
    // Also catches an empty part, whose hi is lo - 1. A pair may still be out of order here; the
    // insertion pass settles it.
    if (r.hi - r.lo <= 1) {
      if (stacked == 0) break;
      r = pending[--stacked];
      continue;
    }
    const auto [i, j] = partition(a, r.lo, r.hi, before);
    const Range left{r.lo, i - 1};
    const Range right{j + 1, r.hi};
    if (left.hi - left.lo > right.hi - right.lo) {
      pending[stacked++] = left;
      r = right;
    } else {
      pending[stacked++] = right;
      r = left;
    }
  }

  for (int t = 1; t < n; ++t) {
    Outline* taken = a[t];
    int m = t;
    for (; m > 0 && givesWay(*a[m - 1], *taken); --m) a[m] = a[m - 1];
    a[m] = taken;
  }

  // Only next and prev are rewritten, so pointers to nodes held elsewhere stay valid. Starting
  // with prev at the sentinel makes the first round set list->next.
  Outline* prev = list;
  for (int t = 0; t < n; ++t) {
    prev->next = a[t];
    a[t]->prev = prev;
    prev = a[t];
  }
  prev->next = list;
  list->prev = prev;
  // FREE is told the size in bytes, which must stay equal to what CALLOC was asked for above.
  FREE(a, std::size_t(n) * sizeof(Outline*));
  return kComponentOk;
}

}  // namespace

int addOutline(Outline** source, Outline** target) {
  if (target == nullptr) return kComponentBadArgument;
  return listMoveInto(source, target, initOutlineSentinel, freeOutline) == kRecordOk ? kComponentOk
                                                                                      : kComponentNoMemory;
}

void prependOutlineList(Outline** source, Outline* target) {
  // A source equal to the target has to stop here, or the sentinel freed below would be the
  // target's own.
  if (source == nullptr || *source == nullptr || target == nullptr || *source == target) return;
  Outline* from = *source;
  // Put the target's nodes behind the source's, then move them all back.
  listMoveAllToEnd(target, from);
  // With A, B in the source and C, D in the target, the first move gives A, B, C, D under from and
  // this one brings them back in that order. The target keeps its sentinel, and no memory is
  // needed.
  listMoveAllToEnd(from, target);
  freeOutline(from);
  *source = nullptr;
}

int resetOutlineList(Outline** holder) {
  if (holder == nullptr) return kComponentBadArgument;
  // ensureOutlineList makes a sentinel only for a null *holder, so the free has to clear it first.
  // Other copies of the old list pointer are dead after this.
  freeOutlineList(holder);
  return ensureOutlineList(holder);
}

int ensureOutlineList(Outline** holder) {
  if (holder == nullptr) return kComponentBadArgument;
  return ensureSentinel(holder, initOutlineSentinel) ? kComponentOk : kComponentNoMemory;
}

int copyOutlineList(const Outline* list, Outline** output) {
  if (output == nullptr) return kComponentBadArgument;
  *output = nullptr;
  if (list == nullptr) return kComponentOk;
  for (const Outline* node : listNodes(list)) {
    // createOutline also makes the sentinel on first use, so copying an empty list leaves *output
    // null rather than an empty list.
    Outline* copy = createOutline(output);
    if (copy == nullptr) return kComponentNoMemory;
    copyCorners(*copy, *node);
    copy->kind = node->kind;
    copy->mark = node->mark;
    copy->pixelCount = node->pixelCount;
    copy->aux = node->aux;
    copy->aux2 = node->aux2;
  }
  return kComponentOk;
}

void setOutlineKind(Outline* list, std::int16_t kind) {
  for (Outline* node : listNodes(list)) node->kind = kind;
}

void setOutlineMark(Outline* list, std::int16_t mark) {
  for (Outline* node : listNodes(list)) node->mark = mark;
}

void keepOutlineWithMark(Outline** holder, std::int16_t mark) {
  if (holder == nullptr || *holder == nullptr) return;
  deleteOutlineIf(*holder, [&](const Outline& node) { return node.mark != mark; });
  // A list that was already empty on entry is freed here too.
  if ((*holder)->next == *holder) freeOutlineList(holder);
}

void deleteOutlineInRect(const quvel::Rect* rect, Outline* list) {
  if (rect == nullptr) return;
  const quvel::Rect r = *rect;
  deleteOutlineIf(list, [&](const Outline& node) {
    return node.y2 >= r.y1 && node.y1 <= r.y2 && node.x2 >= r.x1 && node.x1 <= r.x2;
  });
}

void deleteOutlineCenterInRect(const quvel::Rect* rect, Outline* list) {
  if (rect == nullptr) return;
  const quvel::Rect r = *rect;
  deleteOutlineIf(list, [&](const Outline& node) {
    // The sum must fit in 32 bits. A box from x1 = 10 to x2 = 13 has cx = 23 / 2 = 11, so a
    // rectangle starting at x = 12 leaves it in the list.
    const std::int32_t cx = (node.x1 + node.x2) / 2;
    const std::int32_t cy = (node.y1 + node.y2) / 2;
    return cx >= r.x1 && cx <= r.x2 && cy >= r.y1 && cy <= r.y2;
  });
}

void deleteOutlineInFldList(const Fld* fields, Outline* list) {
  for (const Fld* field : listNodes(fields)) {
    const quvel::Rect r{field->x1, field->y1, field->x2, field->y2};
    deleteOutlineCenterInRect(&r, list);
  }
}

void sortOutlineByX(Outline* list) {
  listStableSort(list, [](const Outline* a, const Outline* b) { return a->x1 < b->x1; });
}

void sortOutlineByY(Outline* list) {
  listStableSort(list, [](const Outline* a, const Outline* b) { return a->y1 < b->y1; });
}

void sortOutlineByCenterX(Outline* list) {
  // Comparing sums avoids the rounding of a halved centre: 10..12 and 10..13 both have centre 11,
  // but their sums 22 and 23 still order them.
  listStableSort(list, [](const Outline* a, const Outline* b) { return a->x1 + a->x2 < b->x1 + b->x2; });
}

void sortOutlineByCenterY(Outline* list) {
  listStableSort(list, [](const Outline* a, const Outline* b) { return a->y1 + a->y2 < b->y1 + b->y2; });
}

// The strict givesWay never lets equal nodes pass each other, but partition can already have
// swapped them, so this sort is not stable.
int qsortOutlineByXThenY(Outline* list) {
  return quicksortOutlines(
      list, [](SortKey a, SortKey b) { return a.x1 < b.x1 || (a.x1 == b.x1 && a.y1 < b.y1); },
      [](const Outline& e, const Outline& t) { return e.x1 > t.x1 || (e.x1 == t.x1 && e.y1 > t.y1); });
}

// Two equal nodes skip partition and are reversed by the >= in the insertion pass. Three equal
// nodes A, B, C become C, B, A in partition, and the pass turns them back to A, B, C.
int qsortOutlineByY(Outline* list) {
  return quicksortOutlines(
      list, [](SortKey a, SortKey b) { return a.y1 < b.y1; },
      [](const Outline& e, const Outline& t) { return e.y1 >= t.y1; });
}

int qsortOutlineByYThenX(Outline* list) {
  return quicksortOutlines(
      list, [](SortKey a, SortKey b) { return a.y1 < b.y1 || (a.y1 == b.y1 && a.x1 < b.x1); },
      [](const Outline& e, const Outline& t) { return e.y1 > t.y1 || (e.y1 == t.y1 && e.x1 > t.x1); });
}

int qsortOutlineByRightDesc(Outline* list) {
  return quicksortOutlines(
      list, [](SortKey a, SortKey b) { return a.x2 > b.x2; },
      [](const Outline& e, const Outline& t) { return e.x2 <= t.x2; });
}

int qsortOutlineByRightDescThenY(Outline* list) {
  return quicksortOutlines(
      list, [](SortKey a, SortKey b) { return a.x2 > b.x2 || (a.x2 == b.x2 && a.y1 < b.y1); },
      [](const Outline& e, const Outline& t) { return e.x2 < t.x2 || (e.x2 == t.x2 && e.y1 > t.y1); });
}
