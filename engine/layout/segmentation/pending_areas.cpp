/*
 * Holds the process-wide candidate lists and bounds of the area cut, and computes the bounds from
 * a region's layout state. Areas are appended to circular lists whose sentinel is made on first
 * use, and freePendingAreaLists gives back nodes and sentinels together. cutBoundsOf takes the box
 * round the region's objects and shrinks it by different shares for the different tests.
 */
#include "engine/layout/segmentation/pending_areas.h"

#include <cmath>
#include <algorithm>

#include "records/circular_list.h"
#include "records/outline.h"
#include "platform/alloc/alloc.h"

namespace {

PendingAreaLists lists{};
CutBounds bounds{};

CandidateArea* newCandidateArea() {
  auto* node = static_cast<CandidateArea*>(MALLOC(sizeof(CandidateArea)));
  if (node == nullptr) return nullptr;
  *node = CandidateArea{node, node, -1, -1, -1, -1, 0, -1, -1, -1};
  return node;
}

void freeCandidateAreas(CandidateArea** list) {
  CandidateArea* head = *list;
  if (head == nullptr) return;
  // The link is read before the node is freed, and the sentinel goes last because the loop
  // compares against it.
  for (CandidateArea* n = head->next; n != head;) {
    CandidateArea* next = n->next;
    FREE(n, sizeof(CandidateArea));
    n = next;
  }
  FREE(head, sizeof(CandidateArea));
  *list = nullptr;
}

// The flag tells an empty box from a real one; without it the zero rectangle would pull the union
// to the origin.
void include(quvel::Rect& box, bool& any, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (!any) {
    box = {x1, y1, x2, y2};
    any = true;
    return;
  }
  box = {std::min(box.x1, x1), std::min(box.y1, y1), std::max(box.x2, x2), std::max(box.y2, y2)};
}

void includeAll(quvel::Rect& box, bool& any, const Outline* list) {
  for (const Outline* o : dorvane::listNodes(list)) include(box, any, o->x1, o->y1, o->x2, o->y2);
}

}  // namespace

PendingAreaLists& pendingAreaLists() { return lists; }

CutBounds& pendingCutBounds() { return bounds; }

CandidateArea* appendCandidateArea(CandidateArea** list, const quvel::Rect& rect) {
  // When the sentinel can be had but the node cannot, the sentinel stays in *list, which then
  // counts as empty and is freed with the others.
  if (*list == nullptr && (*list = newCandidateArea()) == nullptr) return nullptr;
  CandidateArea* node = newCandidateArea();
  if (node == nullptr) return nullptr;
  node->x1 = rect.x1;
  node->y1 = rect.y1;
  node->x2 = rect.x2;
  node->y2 = rect.y2;
  CandidateArea* head = *list;
  node->prev = head->prev;
  node->next = head;
  head->prev->next = node;
  head->prev = node;
  return node;
}

int numberOfCandidateAreas(const CandidateArea* list) {
  if (list == nullptr) return 0;
  int n = 0;
  for (const CandidateArea* a = list->next; a != list; a = a->next) ++n;
  return n;
}

void freePendingAreaLists() {
  freeCandidateAreas(&lists.rowGaps);
  freeCandidateAreas(&lists.columnGaps);
  freeCandidateAreas(&lists.rowAreas);
  freeCandidateAreas(&lists.columnAreas);
}

int pendingAreasHeld() {
  return numberOfCandidateAreas(lists.rowGaps) + numberOfCandidateAreas(lists.columnGaps) +
         numberOfCandidateAreas(lists.rowAreas) + numberOfCandidateAreas(lists.columnAreas);
}

quvel::Rect shrinkBounds(const quvel::Rect& box, int ay, int bx, const quvel::Rect& fallback) {
  quvel::Rect r = box;
  // Left and top are cut first, and right and bottom lose their share of what remains: 0..99 at 10
  // % becomes 10..90, since the second cut takes 9 of 90. The divisions truncate, so very small
  // boxes may not shrink at all.
  r.x1 += (box.x2 - box.x1 + 1) * bx / 100;
  r.y1 += (box.y2 - box.y1 + 1) * ay / 100;
  r.x2 -= (r.x2 - r.x1 + 1) * bx / 100;
  r.y2 -= (r.y2 - r.y1 + 1) * ay / 100;
  return r.x1 > r.x2 || r.y1 > r.y2 ? fallback : r;
}

int centralSidePercent(std::int32_t width, std::int32_t height) {
  if (height >= width) return 10;
  // This also catches a height of 0 with a positive width, so the division below never meets it.
  if (width >= static_cast<std::int64_t>(height) * 1415 / 1000) return 20;
  const double ratio = static_cast<double>(width) / height;
  // A straight line from 10 at ratio 1 to 20 at the square root of 2; a ratio of 1.2 gives 14.
  return static_cast<int>((ratio * (std::sqrt(2.0) + 1) - std::sqrt(2.0)) * 10);
}

quvel::Rect objectBounds(const LayoutState& s) {
  quvel::Rect box{};
  bool any = false;
  // One side above half a character is enough, so thin long blocks count while specks do not
  // stretch the box.
  for (const Outline* b : dorvane::listNodes(s.outlines))
    if (b->x2 - b->x1 + 1 > s.charWidth / 2 || b->y2 - b->y1 + 1 > s.charHeight / 2)
      include(box, any, b->x1, b->y1, b->x2, b->y2);
  includeAll(box, any, s.pictures);
  includeAll(box, any, s.tables);
  includeAll(box, any, s.hLines);
  includeAll(box, any, s.vLines);
  return any ? box : s.areaRect;
}

CutBounds cutBoundsOf(const LayoutState& s) {
  const quvel::Rect box = objectBounds(s);
  const int cx = s.image != nullptr ? centralSidePercent(s.image->width, s.image->height) : 10;
  // The values follow the field order of CutBounds. The first call cuts nothing and only swaps in
  // areaRect for an inverted box.
  return {shrinkBounds(box, 0, 0, s.areaRect), shrinkBounds(box, 10, 0, s.areaRect),
          shrinkBounds(box, 0, 10, s.areaRect), shrinkBounds(box, 10, cx, s.areaRect),
          shrinkBounds(box, 10, 0, s.areaRect)};
}
