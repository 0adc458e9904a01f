/*
 * Finds the places where horizontal and vertical ruled lines cross closely together and cuts the
 * lines out of them. collectKeisenCrossings turns each crossing into a small box,
 * groupCrossingPoints gathers these into clusters and wider areas, and cutKeisenAtCrossingAreas
 * shortens, splits or deletes the lines there. The three steps share a CrossingLists and have to
 * run in that order, as each reads what the one before left in it. The walks stop early on
 * position, so they depend on the sort order set up before them.
 */
#include "engine/layout/rules/keisen_crossings.h"

#include <algorithm>
#include <cstdint>

#include "engine/layout/rules/keisen_axis.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/measures/saved_list_order.h"
#include "records/outline_lists.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;

// Group distances in tenths of a millimetre, with their pixel floors.
constexpr std::int32_t kPointReach = 10, kMinPointReach = 10;        // c1
constexpr std::int32_t kSmallCluster = 20, kMinSmallCluster = 20;    // c2
constexpr std::int32_t kClusterHeight = 30, kMinClusterHeight = 30;  // c3
constexpr std::int32_t kAreaReach = 40, kMinAreaReach = 40;          // c4
constexpr std::int32_t kCutMargin = 10, kMinCutMargin = 10;          // r
constexpr std::int64_t kMinAreaCoverPercent = 60;

// Kind of a point that has been merged into a cluster and waits to be deleted.
constexpr std::int16_t kAbsorbed = 1;

std::int32_t lengthAtLeast(const CPICT_INFO& image, std::int32_t tenths, std::int32_t floor) {
  return std::max(keisenTenths(image.workResolution, tenths), floor);
}

// Widened before multiplying, so that a large box cannot overflow 32 bits.
std::int64_t boxArea(const Outline& o) { return std::int64_t(outlineWidth(o)) * outlineHeight(o); }

// Step 2 of the grouping: D absorbs the points near it. The list is the
// search; a point leaving it is unlinked.
void absorbNearPoints(Outline* list, Outline& d, std::int32_t c1, std::int32_t c3) {
  // The successor is read before the body runs, because leaveScan takes the current node out of
  // the list.
  for (Outline* n = list->next; n != list;) {
    Outline* following = n->next;
    if (n == &d) {
      n = following;
      continue;
    }
    // Cluster starts are taken from top to bottom, so a point that ends too far above this one is
    // out of reach for the later ones too.
    if (n->y2 < d.y1 - c1) {
      leaveScan(n);
    } else if (n->y1 > d.y2 + c1) {
      break;
    } else if (n->x2 >= d.x1 - c1 && n->x1 <= d.x2 + c1) {
      uniteOutlineBox(d, *n);
      n->kind = kAbsorbed;
      leaveScan(n);
      // A cluster that has grown too tall is finished. It leaves the scan itself, so that no later
      // cluster absorbs it.
      if (outlineHeight(d) > c3) {
        if (d.next != nullptr) leaveScan(&d);
        return;
      }
    }
    n = following;
  }
}

// Steps 1 to 3: the points become clusters. kNoMemory or kOk.
int clusterPoints(Outline* points, const CPICT_INFO& image) {
  const std::int32_t c1 = lengthAtLeast(image, kPointReach, kMinPointReach);
  const std::int32_t c2 = lengthAtLeast(image, kSmallCluster, kMinSmallCluster);
  const std::int32_t c3 = lengthAtLeast(image, kClusterHeight, kMinClusterHeight);
  if (qsortOutlineByYThenX(points) != kOk) return kNoMemory;
  setOutlineKind(points, 0);
  // The scan unlinks nodes, so the saved order is both the list of starting points and the means
  // of getting every node back.
  SavedListOrder<Outline> order(points);
  if (!order.ok()) return kNoMemory;
  for (std::size_t i = 0; i < order.size(); ++i) {
    Outline& d = *order[i];
    if (d.kind == kAbsorbed || d.next == nullptr || outlineHeight(d) > c3) continue;
    absorbNearPoints(points, d, c1, c3);
  }
  // Restoring comes before deleting: the saved order still refers to absorbed points, so they may
  // be freed only once they are linked again.
  order.restore();
  for (Outline* o = points->next; o != points; o = o->next) {
    // A cluster small in both directions goes as well. That includes a lone crossing, which spans
    // about 2 pixels against a minimum of at least 20.
    if (o->kind == kAbsorbed || (outlineWidth(*o) < c2 && outlineHeight(*o) < c2)) o = freeOutlineBp(o);
  }
  return kOk;
}

// Step 4: each area takes in the areas within c4 of it.
void mergeNearAreas(Outline* areas, std::int32_t c4) {
  for (Outline* w = areas->next; w != areas; w = w->next) {
    for (Outline* a = areas->next; a != areas; a = a->next) {
      if (a == w) continue;
      // With c4 = 40 and w ending at 100, an area starting at 140 is still merged, while one
      // starting at 141 ends the walk.
      if (a->y1 > w->y2 + c4) break;
      if (a->y2 < w->y1 - c4 || a->x2 < w->x1 - c4 || a->x1 > w->x2 + c4) continue;
      uniteOutlineBox(*w, *a);
      a = freeOutlineBp(a);
    }
  }
}

// Step 5: areas the clusters cover too little of are deleted.
void deleteSparseAreas(Outline* areas, const Outline* clusters) {
  for (Outline* a = areas->next; a != areas; a = a->next) {
    std::int64_t covered = 0;
    for (const Outline* c = clusters->next; c != clusters; c = c->next) {
      if (c->y1 > a->y2) break;
      // The whole cluster counts, even if it only partly overlaps the area.
      if (outlinesOverlap(*a, *c)) covered += boxArea(*c);
    }
    if (covered < boxArea(*a) * kMinAreaCoverPercent / 100) a = freeOutlineBp(a);
  }
}

// Links a new piece after `after`, before the first line whose middle
// across lies beyond its own.
template <class Axis>
void insertByMiddle(Keisen* list, Keisen* after, Keisen* piece) {
  // The piece goes where its middle across belongs, as cutAtBoxes walks the lines in that
  // direction.
  const std::int32_t middle = (Axis::c1(*piece) + Axis::c2(*piece)) / 2;
  Keisen* at = after->next;
  while (at != list && (Axis::c1(*at) + Axis::c2(*at)) / 2 <= middle) at = at->next;
  dorvane::listLinkBefore(at, piece);
}

// One line against a widened box. Returns the line the walk goes on with,
// or null when a piece cannot be made.
template <class Axis>
Keisen* cutLineAtBox(Keisen* list, Keisen* l, const Outline& box, const quvel::Rect& wide, Keisen*& pointer) {
  const std::int32_t lo = Axis::a1(wide), hi = Axis::a2(wide);
  if (Axis::a2(*l) < lo || Axis::a1(*l) > hi) return l->next;
  // The widened box decides whether a line is affected, but cuts are made at the edges of the box
  // itself. A line lying wholly within the widened box is deleted.
  if (Axis::a1(*l) >= lo && Axis::a2(*l) <= hi) {
    Keisen* following = l->next;
    // The caller's starting point must not be left on a freed line.
    if (l == pointer) pointer = following;
    freeKeisenBp(l);
    return following;
  }
  if (Axis::a1(*l) > lo && Axis::a2(*l) > hi) {
    Axis::a1(*l) = Axis::a2(box);
  } else if (Axis::a1(*l) < lo && Axis::a2(*l) < hi) {
    Axis::a2(*l) = Axis::a1(box);
  } else {
    // The line runs through and is split. With a box from 200 to 240 and a margin of 10, a line
    // from 0 to 500 becomes 0 to 200 and 240 to 500.
    Keisen* piece = allocKeisen();
    if (piece == nullptr) return nullptr;
    Axis::a1(*piece) = Axis::a2(box);
    Axis::c1(*piece) = Axis::c1(*l);
    Axis::a2(*piece) = Axis::a2(*l);
    Axis::c2(*piece) = Axis::c2(*l);
    piece->flag = 1;
    insertByMiddle<Axis>(list, l, piece);
    // The line is shortened last, because the piece takes over its old end.
    Axis::a2(*l) = Axis::a1(box);
  }
  return l->next;
}

// Cuts the lines of one direction out of a list of boxes.
template <class Axis>
int cutAtBoxes(Keisen* list, Outline* boxes, std::int32_t r) {
  if (list == nullptr || boxes == nullptr) return kOk;
  // Boxes in order across the lines let `pointer` move only forward from one box to the next.
  const int sorted = Axis::vertical ? qsortOutlineByXThenY(boxes) : qsortOutlineByYThenX(boxes);
  if (sorted != kOk) return kNoMemory;
  Keisen* pointer = list->next;
  for (const Outline* b = boxes->next; b != boxes; b = b->next) {
    const quvel::Rect wide{b->x1 - r, b->y1 - r, b->x2 + r, b->y2 + r};
    while (pointer != list && Axis::c1(*pointer) < Axis::c1(wide)) pointer = pointer->next;
    for (Keisen* l = pointer; l != list && Axis::c2(*l) <= Axis::c2(wide);) {
      l = cutLineAtBox<Axis>(list, l, *b, wide, pointer);
      if (l == nullptr) return kNoMemory;
    }
  }
  return kOk;
}

}  // namespace

void freeCrossingLists(CrossingLists& crossings) {
  freeOutlineList(&crossings.points);
  freeOutlineList(&crossings.clusters);
  freeOutlineList(&crossings.areas);
}

int collectKeisenCrossings(CrossingLists& crossings, KeisenLists& lists) {
  Keisen* vertical = lists.vertical;
  if (lists.horizontal == nullptr || vertical == nullptr) return kOk;
  // The order is saved before sorting by top edge, so restoring it also brings back the lines that
  // leave the scan.
  SavedListOrder<Keisen> order(vertical);
  if (!order.ok() || qsortVKeisenByY(vertical) != kOk) return kNoMemory;
  int result = kOk;
  for (const Keisen* h : dorvane::listNodes(lists.horizontal)) {
    // Only lines starting at or above this horizontal line can cross it, and the sort by top edge
    // lets the walk stop at the first one starting lower.
    for (Keisen* v = vertical->next; v != vertical && v->y1 <= h->y1;) {
      Keisen* following = v->next;
      if (v->y2 < h->y2) {
        leaveScan(v);  // it ends above every later line
      } else if (h->x1 <= v->x1 && v->x2 <= h->x2) {
        Outline* point = createOutline(&crossings.points);
        if (point == nullptr) {
          result = kNoMemory;
          // A failure only leaves the loops, since the vertical lines must still be restored
          // below.
          break;
        }
        point->x1 = v->x1;
        point->y1 = h->y1;
        point->x2 = v->x1 + 1;
        point->y2 = h->y1 + 1;
        point->kind = 0;
      }
      v = following;
    }
    if (result != kOk) break;
  }
  order.restore();
  sortVKeisen(vertical);
  return result;
}

int groupCrossingPoints(CrossingLists& crossings, const CPICT_INFO& image) {
  if (numberOfOutline(crossings.points) == 0) return kOk;
  if (clusterPoints(crossings.points, image) != kOk) return kNoMemory;
  if (numberOfOutline(crossings.points) == 0) {
    freeOutlineList(&crossings.points);
    return kOk;
  }
  if (qsortOutlineByY(crossings.points) != kOk) return kNoMemory;
  freeOutlineList(&crossings.clusters);
  crossings.clusters = crossings.points;
  // The list now belongs to `clusters`; clearing `points` keeps freeCrossingLists from freeing it
  // twice.
  crossings.points = nullptr;
  freeOutlineList(&crossings.areas);
  // Areas start as copies, so merging them leaves the clusters intact for measuring how much of
  // each area they cover.
  if (copyOutlineList(crossings.clusters, &crossings.areas) != kOk) return kNoMemory;
  setOutlineKind(crossings.areas, 0);
  mergeNearAreas(crossings.areas, lengthAtLeast(image, kAreaReach, kMinAreaReach));
  deleteSparseAreas(crossings.areas, crossings.clusters);
  return kOk;
}

int cutKeisenAtCrossingAreas(KeisenLists& lists, CrossingLists& crossings, const CPICT_INFO& image) {
  const std::int32_t r = lengthAtLeast(image, kCutMargin, kMinCutMargin);
  // Clusters are cut out as well, so crossings whose area was deleted as too sparse still take
  // effect.
  for (Outline* boxes : {crossings.areas, crossings.clusters}) {
    if (cutAtBoxes<HKeisenAxis>(lists.horizontal, boxes, r) != kOk) return kNoMemory;
    if (cutAtBoxes<VKeisenAxis>(lists.vertical, boxes, r) != kOk) return kNoMemory;
  }
  return kOk;
}
