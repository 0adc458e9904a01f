/*
 * Keeps lists of ruled lines: creating, moving, shifting and sorting them, and cutting a rectangle
 * out of them. Most sorts first turn lines so that the first end is the left or upper one, then
 * order them by an end or by the sum of both ends. The cuts rely on that direction, so a list
 * should be normalised before it is cut. Cutting shortens, deletes or splits lines one at a time,
 * appends the new pieces at the end, and finally restores the standing order.
 */
#include "records/keisen.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "records/record_lists.h"

using namespace dorvane;

namespace {

// Horizontal lines run left to right, vertical lines top to bottom.
void normaliseH(Keisen* list) {
  for (Keisen* k : listNodes(list)) {
    if (k->x1 > k->x2) {
      // Both coordinates change places together, so the segment stays the same: (50, 12)-(10, 10)
      // becomes (10, 10)-(50, 12).
      std::swap(k->x1, k->x2);
      std::swap(k->y1, k->y2);
    }
  }
}

void normaliseV(Keisen* list) {
  for (Keisen* k : listNodes(list)) {
    if (k->y1 > k->y2) {
      std::swap(k->x1, k->x2);
      std::swap(k->y1, k->y2);
    }
  }
}

// Twice the midpoint, in 64 bits so that large coordinates cannot overflow. Halves are kept: y
// values 10 and 10 give 20, 10 and 11 give 21, so the two lines do not tie.
std::int64_t sumX(const Keisen* k) { return std::int64_t(k->x1) + k->x2; }
std::int64_t sumY(const Keisen* k) { return std::int64_t(k->y1) + k->y2; }

// Sorts through a work array of node pointers taken from the engine
// allocator, then relinks the list in array order. Equal keys keep their
// list order.
template <class Before>
int sortKeisenByArray(Keisen* list, Before before) {
  const int count = numberOfKeisen(list);
  if (count < 2) return kRecordOk;
  const std::size_t bytes = sizeof(Keisen*) * static_cast<std::size_t>(count);
  auto** nodes = static_cast<Keisen**>(MALLOC(bytes));
  // The list has not been relinked yet, so it keeps its old order on this failure.
  if (nodes == nullptr) return kRecordNoMemory;
  int n = 0;
  for (Keisen* k : listNodes(list)) nodes[n++] = k;
  std::stable_sort(nodes, nodes + count, before);
  // From here the nodes are reachable only through the array. Linking each one before the sentinel
  // puts it at the end, so the list takes on the array's order.
  listMakeEmpty(list);
  for (int i = 0; i < count; ++i) listLinkBefore(list, nodes[i]);
  FREE(nodes, bytes);
  return kRecordOk;
}

// The cast cuts toward zero, so this rounds half up for values from zero upward: 2.5 gives 3 and
// 2.4 gives 2.
int roundHalfUp(double v) { return static_cast<int>(v + 0.5); }

// One horizontal line against the rectangle. Returns the node the walk goes
// on from (the predecessor when the line was deleted), or null when the right
// piece of a split line could not be made.
Keisen* cutHLine(Keisen* list, Keisen* k, std::int32_t ax1, std::int32_t ay1, std::int32_t ax2, std::int32_t ay2) {
  // Copies of the ends, because the branches change the node while yAt still needs the original
  // segment.
  const std::int32_t x1 = k->x1, y1 = k->y1, x2 = k->x2, y2 = k->y2;
  // Besides skipping lines outside the rectangle, this keeps x1 = x2 away from the division below.
  // The y tests include equality, so a level line lying on the top or bottom edge stays whole.
  if (x1 == x2 || ay1 >= y2 || y1 >= ay2 || x2 < ax1 || ax2 < x1) return k;
  const double slope = double(y2 - y1) / double(x2 - x1);
  auto yAt = [&](std::int32_t x) { return y1 + slope * double(x - x1); };
  if (x1 < ax1 && ax1 < x2 && x2 < ax2) {
    // Enters from the left and ends inside.
    k->x2 = ax1;
    k->y2 = static_cast<std::int32_t>(yAt(ax1));
  } else if (ax1 < x1 && x1 < ax2 && ax2 < x2) {
    // Starts inside and leaves on the right.
    k->x1 = ax2;
    k->y1 = roundHalfUp(yAt(ax2));
  } else if (ax1 < x1 && x2 < ax2 && ax1 < x2) {
    return freeKeisenBp(k);
  } else if (x1 < ax1 && ax2 < x2) {
    // Crosses the whole rectangle: keep the left part, append the right one.
    k->x2 = ax1;
    k->y2 = roundHalfUp(yAt(ax1));
    // `list` is an existing sentinel here, so this only appends and the local pointer does not
    // change. The walk meets the new piece later and leaves it alone, since it starts exactly on
    // the right edge.
    Keisen* right = createKeisen(&list);
    if (right == nullptr) return nullptr;
    right->x1 = ax2;
    right->y1 = roundHalfUp(yAt(ax2));
    right->x2 = x2;
    right->y2 = y2;
    right->attribute = k->attribute;
    right->flag = 1;
  }
  return k;
}

// The vertical twin: every computed x is truncated toward zero.
Keisen* cutVLine(Keisen* list, Keisen* k, std::int32_t ax1, std::int32_t ay1, std::int32_t ax2, std::int32_t ay2) {
  const std::int32_t x1 = k->x1, y1 = k->y1, x2 = k->x2, y2 = k->y2;
  if (y1 == y2 || ax1 >= x2 || x1 >= ax2 || y2 < ay1 || ay2 < y1) return k;
  const double slope = double(x2 - x1) / double(y2 - y1);
  auto xAt = [&](std::int32_t y) { return static_cast<std::int32_t>(x1 + slope * double(y - y1)); };
  if (y1 < ay1 && ay1 < y2 && y2 < ay2) {
    k->y2 = ay1;
    k->x2 = xAt(ay1);
  } else if (ay1 < y1 && y1 < ay2 && ay2 < y2) {
    k->y1 = ay2;
    k->x1 = xAt(ay2);
  } else if (ay1 < y1 && y2 < ay2 && ay1 < y2) {
    return freeKeisenBp(k);
  } else if (y1 < ay1 && ay2 < y2) {
    // Line (10, 0)-(15, 100) against (0, 30)-(40, 70) has slope 0.05: x is 11.5 at the upper edge
    // and 13.5 at the lower, giving (10, 0)-(11, 30) and (13, 70)-(15, 100).
    k->y2 = ay1;
    k->x2 = xAt(ay1);
    Keisen* lower = createKeisen(&list);
    if (lower == nullptr) return nullptr;
    lower->x1 = xAt(ay2);
    lower->y1 = ay2;
    lower->x2 = x2;
    lower->y2 = y2;
    lower->attribute = k->attribute;
    lower->flag = 1;
  }
  return k;
}

template <class CutLine>
int cutKeisenInRect(Keisen* list, CutLine cutLine) {
  for (Keisen* k = list->next; k != list; k = k->next) {
    // After a deletion `k` is the predecessor, possibly the sentinel, so `k->next` is the first
    // line not yet seen.
    k = cutLine(list, k);
    if (k == nullptr) return kRecordNoMemory;
  }
  return kRecordOk;
}

}  // namespace

Keisen* allocKeisen() { return allocRecord<Keisen>(); }

void freeKeisen(Keisen* node) { freeRecord(node); }

Keisen* createKeisen(Keisen** list) {
  if (list == nullptr) return nullptr;
  return listAppendNew(list, NoInit{}, NoInit{});
}

Keisen* appendKeisenCopy(Keisen** list, const Keisen& line) {
  Keisen* copy = createKeisen(list);
  if (copy != nullptr) copyRecordData(copy, line);
  return copy;
}

Keisen* freeKeisenBp(Keisen* node) { return listFreeNode(node, freeKeisen); }

void freeKeisenList(Keisen** list) { listFreeAll(list, freeKeisen); }

int numberOfKeisen(const Keisen* list) { return listCount(list); }

int moveKeisenList(Keisen** source, Keisen** destination) {
  // Refused before the source is touched, so the caller still owns its list.
  if (destination == nullptr) return kRecordBadArgument;
  return listMoveInto(source, destination, NoInit{}, freeKeisen);
}

int offsetKeisenLists(KeisenLists* lists, std::int32_t dx, std::int32_t dy) {
  if (lists == nullptr) return kRecordOk;
  for (Keisen* list : {lists->horizontal, lists->vertical}) {
    for (Keisen* k : listNodes(list)) {
      // Both ends of every line move by the same amount, so direction and sort order hold and no
      // new sort is needed.
      k->x1 += dx;
      k->x2 += dx;
      k->y1 += dy;
      k->y2 += dy;
    }
  }
  return kRecordOk;
}

void sortHKeisen(Keisen* list) {
  if (list == nullptr) return;
  normaliseH(list);
  listStableSort(list, [](const Keisen* a, const Keisen* b) {
    return sumY(a) != sumY(b) ? sumY(a) < sumY(b) : sumX(a) < sumX(b);
  });
}

void sortVKeisen(Keisen* list) {
  if (list == nullptr) return;
  normaliseV(list);
  listStableSort(list, [](const Keisen* a, const Keisen* b) {
    return sumX(a) != sumX(b) ? sumX(a) < sumX(b) : sumY(a) < sumY(b);
  });
}

int qsortHKeisenByX(Keisen* list) {
  if (list == nullptr) return kRecordOk;
  normaliseH(list);
  return sortKeisenByArray(list, [](const Keisen* a, const Keisen* b) {
    return a->x1 != b->x1 ? a->x1 < b->x1 : a->y1 < b->y1;
  });
}

int qsortVKeisenByMidY(Keisen* list) {
  if (list == nullptr) return kRecordOk;
  normaliseV(list);
  return sortKeisenByArray(list, [](const Keisen* a, const Keisen* b) { return sumY(a) < sumY(b); });
}

int qsortVKeisenByY(Keisen* list) {
  if (list == nullptr) return kRecordOk;
  normaliseV(list);
  return sortKeisenByArray(list, [](const Keisen* a, const Keisen* b) { return a->y1 < b->y1; });
}

int qsortKeisenByMidY(Keisen* list) {
  if (list == nullptr) return kRecordOk;
  // The key y1 + y2 is the same whichever end comes first, so the order does not depend on turning
  // the lines.
  return sortKeisenByArray(list, [](const Keisen* a, const Keisen* b) { return sumY(a) < sumY(b); });
}

int cutHKeisenInRect(Keisen** list, std::int32_t ax1, std::int32_t ay1, std::int32_t ax2, std::int32_t ay2) {
  if (list == nullptr || *list == nullptr) return 0;
  const int result = cutKeisenInRect(*list, [&](Keisen* head, Keisen* k) { return cutHLine(head, k, ax1, ay1, ax2, ay2); });
  if (result != kRecordOk) return result;
  // Shortened lines have new sums and split pieces sit at the end, so the order must be rebuilt. A
  // failed cut returns earlier and leaves the list unsorted.
  sortHKeisen(*list);
  return kRecordOk;
}

int cutVKeisenInRect(KeisenLists* lists, std::int32_t ax1, std::int32_t ay1, std::int32_t ax2, std::int32_t ay2) {
  if (lists == nullptr || lists->vertical == nullptr) return 0;
  const int result =
      cutKeisenInRect(lists->vertical, [&](Keisen* head, Keisen* k) { return cutVLine(head, k, ax1, ay1, ax2, ay2); });
  if (result != kRecordOk) return result;
  sortVKeisen(lists->vertical);
  return kRecordOk;
}
