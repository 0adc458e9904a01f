/*
 * Removes clusters of tiny dots in two rounds, with the components' kind field as the selector.
 * markSmallInside gives the dots kind 1, findClusters groups them and records the boxes of the
 * dense groups, then a second marking with a larger size lets deleteInClusters delete whatever
 * overlaps those boxes. Each marking's count sizes the walk that collectKindOne fills next, so
 * kinds must not change in between. Above the crowding limit no clusters are sought and small
 * components are deleted directly.
 */
#include "engine/layout/regions/dot_cluster_noise.h"

#include <algorithm>
#include <cmath>

#include "engine/core/bit_rows.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/millimetres.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/measures/ordered_box_walk.h"
#include "records/outline_lists.h"

namespace {

using dorvane::layout::kNoMemory;
constexpr std::int16_t kNotVisited = 1;
constexpr std::int16_t kVisited = 0;
constexpr double kClusterDensity = 25;


bool insideRect(const Outline& o, const quvel::Rect& r) {
  return o.x1 >= r.x1 && o.x2 <= r.x2 && o.y1 >= r.y1 && o.y2 <= r.y2;
}

// Kind 1 for the components inside `rect` no larger than `size` both ways,
// kind 0 for the rest; returns how many got kind 1.
std::int32_t markSmallInside(Outline* list, const quvel::Rect& rect, std::int32_t size) {
  std::int32_t count = 0;
  for (Outline* o = list->next; o != list; o = o->next) {
    const bool small = insideRect(*o, rect) && outlineWidth(*o) <= size && outlineHeight(*o) <= size;
    // Nodes outside the rectangle are overwritten too, so a second call replaces the earlier
    // selection completely.
    o->kind = small ? 1 : 0;
    count += small ? 1 : 0;
  }
  return count;
}

void deleteComponent(Outline* node, CPICT_INFO* image, std::int16_t keepImage) {
  if (keepImage == 0) {
    const quvel::Rect box{node->x1, node->y1, node->x2, node->y2};
    eraseImageRect(image, &box);
  }
  freeOutlineBp(node);
}

void deleteCrowdedSmall(Outline* list, CPICT_INFO* image, std::int16_t keepImage) {
  for (Outline* o = list->next; o != list; o = o->next) {
    if (outlineWidth(*o) + outlineHeight(*o) <= kCrowdedSmallSize) {
      // The loop reads o->next after the deletion, so it must step back to a node that still
      // exists; for the first component that is the list head.
      Outline* prev = o->prev;
      deleteComponent(o, image, keepImage);
      o = prev;
    }
  }
}

// The walk of the components of kind 1 in list order.
bool collectKindOne(Outline* list, OrderedBoxWalk& walk) {
  if (!walk.ok()) return false;
  for (Outline* o = list->next; o != list; o = o->next)
    if (o->kind == 1) walk.add(o);
  walk.seal();
  return true;
}

quvel::Rect boxOf(const OrderedBoxWalk::Entry& e) { return {e.x1, e.y1, e.x2, e.y2}; }

quvel::Rect unionOf(const quvel::Rect& a, const OrderedBoxWalk::Entry& e) {
  return {std::min(a.x1, e.x1), std::min(a.y1, e.y1), std::max(a.x2, e.x2), std::max(a.y2, e.y2)};
}

// Grows the cluster of seed s; true when it is dense enough to record.
bool growCluster(OrderedBoxWalk& dots, std::size_t s, const DotNoiseSizes& sizes, quvel::Rect& box) {
  box = boxOf(dots[s]);
  dots[s].node->mark = kVisited;
  // The seed leaves the walk before the search, which starts at entry 0 and would otherwise meet
  // it. Joined dots leave too and stay out even when the cluster is rejected, so none is used
  // twice.
  dots.remove(s);
  std::int32_t members = 0;
  double sum = 0;
  for (std::size_t i = dots.next(0, box.y1 - sizes.gap); i < dots.size(); i = dots.next(i + 1, box.y1 - sizes.gap)) {
    const OrderedBoxWalk::Entry& n = dots[i];
    if (n.y1 > box.y2 + sizes.gap) break;
    if (box.x1 - sizes.gap > n.x2 || n.x1 > box.x2 + sizes.gap) continue;
    const quvel::Rect u = unionOf(box, n);
    // Growth is refused only when both sides pass the spread: with a spread of 35, a 200 x 35 row
    // may grow longer, but a 36 x 36 box is rejected and the dot stays for a later seed.
    if (u.x2 - u.x1 + 1 > sizes.spread && u.y2 - u.y1 + 1 > sizes.spread) continue;
    const double area = static_cast<double>(n.x2 - n.x1 + 1) * (n.y2 - n.y1 + 1);
    // Squaring the area favours fine grain: a 1 x 1 dot adds 1, a 2 x 2 dot only 0.0625.
    sum += 1 / (area * area);
    box = u;
    ++members;
    n.node->mark = kVisited;
    dots.remove(i);
  }
  const double boxArea = static_cast<double>(box.x2 - box.x1 + 1) * (box.y2 - box.y1 + 1);
  // The seed counts in neither the sum nor members, so a cluster has at least three dots. Two
  // joined 2 x 2 dots in a 35 x 35 box give 0.125 x 10000 / 35 = 35.7 and pass; without the member
  // test a single joined 1 x 1 dot would pass as well.
  return sum * 10000 / std::sqrt(boxArea) > kClusterDensity && members >= 2;
}

// Records the cluster boxes in *clusters; false when memory ran out.
bool findClusters(Outline* list, std::int32_t dotCount, const DotNoiseSizes& sizes, Outline** clusters) {
  OrderedBoxWalk dots(static_cast<std::size_t>(dotCount));
  if (!collectKindOne(list, dots)) return false;
  for (std::size_t s = 0; s < dots.size(); ++s) {
    if (!dots[s].live) continue;
    quvel::Rect box;
    if (!growCluster(dots, s, sizes, box)) continue;
    Outline* record = createOutline(clusters);
    if (record == nullptr) return false;
    record->x1 = box.x1, record->y1 = box.y1, record->x2 = box.x2, record->y2 = box.y2;
  }
  return true;
}

// Deletes the small components (kind 1) overlapping each cluster box.
bool deleteInClusters(Outline* list, const Outline* clusters, std::int32_t smallCount, CPICT_INFO* image,
                      std::int16_t keepImage) {
  OrderedBoxWalk small(static_cast<std::size_t>(smallCount));
  if (!collectKindOne(list, small)) return false;
  for (const Outline* k = clusters->next; k != clusters; k = k->next) {
    for (std::size_t i = small.next(0, k->y1); i < small.size(); i = small.next(i + 1, k->y1)) {
      const OrderedBoxWalk::Entry& n = small[i];
      if (n.y1 > k->y2) break;
      if (k->x1 > n.x2 || n.x1 > k->x2) continue;
      deleteComponent(n.node, image, keepImage);
      // The entry goes with its node: a later cluster box may overlap the same component and would
      // otherwise delete it twice.
      small.remove(i);
    }
  }
  return true;
}

}  // namespace

DotNoiseSizes dotNoiseSizes(std::int32_t dpi) {
  // At 300 dpi this gives 2, 15, 23 and 35 pixels.
  return {roundedMillimetres(0.2, dpi), roundedMillimetres(1.3, dpi), truncatedMillimetres(2, dpi),
          truncatedMillimetres(3, dpi)};
}

int deleteDotClusterNoise(LayoutState& state, const quvel::Rect& rect, std::int16_t keepImage) {
  Outline* list = state.outlines;
  if (list == nullptr) return 1;
  const DotNoiseSizes sizes = dotNoiseSizes(state.image != nullptr ? state.image->workResolution : 0);
  const std::int32_t dots = markSmallInside(list, rect, sizes.tiny);
  setOutlineMark(list, kNotVisited);
  if (dots > kCrowdedDotCount) {
    deleteCrowdedSmall(list, state.image, keepImage);
    return 1;
  }
  Outline* clusters = nullptr;
  if (!findClusters(list, dots, sizes, &clusters)) {
    freeOutlineList(&clusters);
    return kNoMemory;
  }
  if (clusters != nullptr) {
    const std::int32_t small = markSmallInside(list, rect, sizes.small);
    const bool done = deleteInClusters(list, clusters, small, state.image, keepImage);
    // Freed before the result is tested, so both outcomes release the boxes.
    freeOutlineList(&clusters);
    if (!done) return kNoMemory;
  }
  setOutlineKind(list, kOutlineUnclassified);
  setOutlineMark(list, 0);
  return 1;
}
