/*
 * Turns broken pieces of ruled lines into longer lines in two ways. Merging unites pieces that lie
 * close together, judged by geometry and by the crossing lines near their ends; joining bridges
 * longer gaps, but only where the pixels in the gap pass the profile test. Both grow one line in
 * place, delete the piece it took over and sort the list at the end. The templates work on
 * positions along (a1, a2) and across (c1, c2) a line, so one body serves both directions, with
 * the other direction's list as the crossing lines.
 */
#include "engine/layout/rules/keisen_merge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/layout/rules/keisen_axis.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_results.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;

// Merging: a piece this many times longer than its partner keeps its heights.
constexpr std::int32_t kDominantLength = 20;
// Joining, in tenths of a millimetre: distance of a candidate's middle from
// the line, the padding of the gap rectangle, the longest gap.
constexpr std::int32_t kJoinAcross = 5;
constexpr std::int32_t kGapPad = 5;
constexpr std::int32_t kLongestGap = 60;
constexpr double kJoinSlopeDifference = 0.5;
constexpr std::int32_t kGapBlackLimit = 50;

// Distance of the point (along, across) from the straight line through L.
template <class Axis>
double distanceFromLine(const Keisen& l, std::int64_t along, std::int64_t across) {
  const std::int64_t mx = along - Axis::a1(l);
  const std::int64_t my = across - Axis::c1(l);
  const std::int64_t dx = Axis::a2(l) - Axis::a1(l);
  const std::int64_t dy = Axis::c2(l) - Axis::c1(l);
  const double length = std::hypot(double(dx), double(dy));
  // A line of one point has no direction, so the plain distance to that point is used.
  if (length == 0) return std::hypot(double(mx), double(my));
  // The cross product over the length gives the distance from the endless line, not from the
  // piece: for L from (0, 0) to (100, 0), the points (50, 3) and (500, 3) are both 3 away.
  return std::abs(double(mx * dy - my * dx)) / length;
}

// Height of D's own line at `along` (integer arithmetic).
template <class Axis>
std::int64_t acrossAt(const Keisen& d, std::int64_t along) {
  const std::int64_t run = Axis::a1(d) - Axis::a2(d);
  if (run == 0) return Axis::c1(d);
  // Weights the two end heights by distance: for D from (0, 10) to (100, 20), along = 50 gives
  // (-500 - 1000) / -100 = 15.
  return ((along - Axis::a2(d)) * Axis::c1(d) - (along - Axis::a1(d)) * Axis::c2(d)) / run;
}

template <class Axis>
double mergeDistance(const Keisen& l, const Keisen& d) {
  std::int64_t o = Axis::a1(d), r = Axis::a2(d), yo = Axis::c1(d), yr = Axis::c2(d);
  // Where the pieces overlap, D is measured at the middle of the shared stretch, so a tilted far
  // part doesn't count. With L at 0 to 100 and D at 80 to 300, that is 90; without an overlap it
  // is D's own middle.
  if (Axis::a1(l) <= Axis::a2(d) && Axis::a1(d) <= Axis::a2(l)) {
    o = std::max(Axis::a1(d), Axis::a1(l));
    r = std::min(Axis::a2(d), Axis::a2(l));
    yo = acrossAt<Axis>(d, o);
    yr = acrossAt<Axis>(d, r);
  }
  return distanceFromLine<Axis>(l, (o + r) / 2, (yo + yr) / 2);
}

// distance limits how far apart two pieces may lie across the line, reach how far apart along it.
struct MergeReach {
  std::int32_t distance;
  std::int32_t reach;
};

// Where D's middle lies against L's merge window: -1 before it, 1 past it.
template <class Axis>
int windowSide(const Keisen& l, const Keisen& d, std::int32_t distance) {
  if constexpr (Axis::vertical) {
    const std::int32_t dm = (Axis::c1(d) + Axis::c2(d)) / 2, lm = (Axis::c1(l) + Axis::c2(l)) / 2;
    return dm < lm - 3 * distance ? -1 : dm > lm + 3 * distance ? 1 : 0;
  } else {
    // Sums of both ends stand for doubled middles, hence 6 instead of 3, and nothing is rounded.
    // With distance 2, sums of 200 and 213 are out of the window here, while the vertical branch
    // halves them to 100 and 106 and lets them in.
    const std::int64_t ds = std::int64_t(Axis::c1(d)) + Axis::c2(d), ls = std::int64_t(Axis::c1(l)) + Axis::c2(l);
    return ds < ls - 6 * distance ? -1 : ds > ls + 6 * distance ? 1 : 0;
  }
}

// The nearest merge partner of L within the reach, or null.
template <class Axis>
Keisen* mergePartner(Keisen* list, const Keisen& l, const MergeReach& m) {
  Keisen* best = nullptr;
  double bestDistance = 0;
  for (Keisen* d = list->next; d != list; d = d->next) {
    if (d == &l) continue;
    const int side = windowSide<Axis>(l, *d, m.distance);
    if (side < 0) continue;
    // Stopping here relies on the list being ordered by position across the lines.
    if (side > 0) break;
    if (Axis::a2(*d) < Axis::a1(l) - m.reach || Axis::a1(*d) > Axis::a2(l) + m.reach) continue;
    const double distance = mergeDistance<Axis>(l, *d);
    if (best == nullptr || distance < bestDistance) {
      best = d;
      bestDistance = distance;
    }
  }
  // The limit is tested on the nearest candidate alone, since the others are at least as far away.
  return best != nullptr && bestDistance <= m.distance ? best : nullptr;
}

// The crossing line with an end nearest to the point (along, across), among
// those whose position lies within `reach` of it and closer than `reach`.
template <class Axis>
const Keisen* nearestCrossingLine(const Keisen* crossing, std::int64_t along, std::int64_t across, double reach) {
  const Keisen* nearest = nullptr;
  double best = reach * reach;
  for (const Keisen* k = crossing->next; k != crossing; k = k->next) {
    if (Axis::a1(*k) < along - reach) continue;
    // Relies on the crossing lines being sorted by their position along L.
    if (Axis::a1(*k) > along + reach) break;
    // Only the ends of a crossing line are measured, so a long one that passes the point with its
    // middle isn't found.
    for (int end = 0; end < 2; ++end) {
      const double da = double((end == 0 ? Axis::a1(*k) : Axis::a2(*k)) - along);
      const double dc = double((end == 0 ? Axis::c1(*k) : Axis::c2(*k)) - across);
      // The strict comparison leaves out an end exactly at the reach and keeps the earlier line on
      // a tie.
      if (da * da + dc * dc < best) {
        best = da * da + dc * dc;
        nearest = k;
      }
    }
  }
  return nearest;
}

// Whether the facing ends of L and E (wholly beside each other) are nearest
// to two different crossing lines.
template <class Axis>
bool inDifferentCells(const Keisen& l, const Keisen& e, const Keisen* crossing) {
  if (crossing == nullptr || crossing->next == crossing) return false;
  const bool left = Axis::a2(e) < Axis::a1(l);
  // Pieces that overlap or touch have no gap for a cell border, so they are free to merge.
  if (!left && Axis::a1(e) <= Axis::a2(l)) return false;
  const std::int64_t la = left ? Axis::a1(l) : Axis::a2(l), lc = left ? Axis::c1(l) : Axis::c2(l);
  const std::int64_t ea = left ? Axis::a2(e) : Axis::a1(e), ec = left ? Axis::c2(e) : Axis::c1(e);
  // The search radius is the gap itself. If L ends at 100 and E starts at 108, it is 8: crossing
  // lines ending at 102 and 106 on the same height are nearest to one piece each and block the
  // merge, while a single one at 104 is nearest to both and doesn't.
  const double reach = std::hypot(double(la - ea), double(lc - ec));
  const Keisen* nearL = nearestCrossingLine<Axis>(crossing, la, lc, reach);
  const Keisen* nearE = nearestCrossingLine<Axis>(crossing, ea, ec, reach);
  return nearL != nullptr && nearE != nullptr && nearL != nearE;
}

template <class Axis>
void absorbPiece(Keisen& l, const Keisen& e) {
  // A comparable piece brings its height along with its end. A much shorter one only lengthens L,
  // so that its jitter can't tilt a long line: against a piece of 20 pixels, L keeps its heights
  // from 400 pixels on.
  if (Axis::a2(l) - Axis::a1(l) + 1 < kDominantLength * (Axis::a2(e) - Axis::a1(e) + 1)) {
    if (Axis::a1(e) < Axis::a1(l)) {
      Axis::a1(l) = Axis::a1(e);
      Axis::c1(l) = Axis::c1(e);
    }
    if (Axis::a2(e) > Axis::a2(l)) {
      Axis::a2(l) = Axis::a2(e);
      Axis::c2(l) = Axis::c2(e);
    }
  } else {
    Axis::a1(l) = std::min(Axis::a1(l), Axis::a1(e));
    Axis::a2(l) = std::max(Axis::a2(l), Axis::a2(e));
  }
}

template <class Axis>
void mergePieces(Keisen* list, const Keisen* crossing, const MergeReach& m) {
  if (list == nullptr) return;
  for (Keisen* l = list->next; l != list; l = l->next) {
    // L is tried again after each merge, because its new extent can bring other pieces within
    // reach.
    while (Keisen* e = mergePartner<Axis>(list, *l, m)) {
      // A nearest partner in another cell ends the search for this L; partners farther away aren't
      // tried.
      if (inDifferentCells<Axis>(*l, *e, crossing)) break;
      absorbPiece<Axis>(*l, *e);
      // mergePartner skips L itself, so the deleted node is never the one the outer loop stands
      // on.
      freeKeisenBp(e);
    }
  }
  // Growing pieces shifts their middles, so the order is restored for the searches that depend on
  // it.
  Axis::sort(list);
}

struct JoinSizes {
  double across;
  std::int32_t pad;
  std::int32_t longestGap;
};

// The nearest later line beside L that continues it, with its gap; null
// when there is none.
template <class Axis>
Keisen* joinPartner(Keisen* list, Keisen* l, const JoinSizes& sizes, std::int32_t& gap) {
  const double s = Axis::slope(*l);
  Keisen* best = nullptr;
  // Looking at later lines is enough, because an earlier line has already had this one as a
  // candidate when it was L itself.
  for (Keisen* d = l->next; d != list; d = d->next) {
    if (std::abs(Axis::slope(*d) - s) > kJoinSlopeDifference) continue;
    const std::int32_t midAlong = (Axis::a1(*d) + Axis::a2(*d)) / 2, midAcross = (Axis::c1(*d) + Axis::c2(*d)) / 2;
    if (!(distanceFromLine<Axis>(*l, midAlong, midAcross) < sizes.across)) continue;
    std::int32_t g;
    if (Axis::a2(*d) < Axis::a1(*l)) {
      g = Axis::a1(*l) - Axis::a2(*d);
    } else if (Axis::a1(*d) > Axis::a2(*l)) {
      g = Axis::a1(*d) - Axis::a2(*l);
    } else {
      // Pieces that share a position along the line have no gap to test and are left to merging.
      continue;
    }
    // gap is meaningful to the caller only when a partner is returned.
    if (best == nullptr || g < gap) {
      best = d;
      gap = g;
    }
  }
  return best;
}

// Tests the gap between L and E and joins them when it holds a line.
// 1 joined, 0 not, kNoMemory.
template <class Axis>
int joinAcrossGap(Keisen& l, Keisen& e, const Keisen* crossing, const Outline* components, const CPICT_INFO& image,
                  std::int32_t pad) {
  const bool left = Axis::a2(e) < Axis::a1(l);
  const std::int32_t fromAlong = left ? Axis::a2(e) : Axis::a2(l), toAlong = left ? Axis::a1(l) : Axis::a1(e);
  const std::int32_t c1 = left ? Axis::c2(e) : Axis::c2(l), c2 = left ? Axis::c1(l) : Axis::c1(e);
  // The rectangle runs from one facing end to the other and is padded across, so it covers both
  // end heights even when the pieces are slightly offset.
  const quvel::Rect gapRect = Axis::rect(fromAlong, std::min(c1, c2) - pad, toAlong, std::max(c1, c2) + pad);
  int accepted = 0;
  if (Axis::profile(&accepted, gapRect, Axis::slope(l), crossing, components, image, kGapBlackLimit) == kNoMemory) {
    return kNoMemory;
  }
  if (accepted != 1) return 0;
  // L takes over the far end of E with its height, so the joined line runs straight between the
  // two outer ends.
  if (left) {
    Axis::a1(l) = Axis::a1(e);
    Axis::c1(l) = Axis::c1(e);
  } else {
    Axis::a2(l) = Axis::a2(e);
    Axis::c2(l) = Axis::c2(e);
  }
  // E is gone after this, so the caller must not use its pointer again.
  freeKeisenBp(&e);
  return 1;
}

template <class Axis>
int connectPieces(Keisen* list, const Keisen* crossing, const Outline* components, const CPICT_INFO& image) {
  if (list == nullptr) return kOk;
  const std::int32_t dpi = image.workResolution;
  // The distance across stays fractional: 400 dpi gives 400 * 4 / 100 / 10 * 5 = 8.0 pixels.
  const JoinSizes sizes{static_cast<double>(static_cast<long double>(dpi) * 4 / 100 / 10 * kJoinAcross),
                        keisenTenths(dpi, kGapPad), keisenTenths(dpi, kLongestGap)};
  for (Keisen* l = list->next; l != list;) {
    std::int32_t gap = 0;
    Keisen* e = joinPartner<Axis>(list, l, sizes, gap);
    // The partner has the smallest gap, so when it is too long no other candidate would fit
    // either.
    if (e == nullptr || gap + 1 > sizes.longestGap) {
      l = l->next;
      continue;
    }
    const int joined = joinAcrossGap<Axis>(*l, *e, crossing, components, image, sizes.pad);
    if (joined == kNoMemory) return kNoMemory;
    // After a join the walk restarts at the head, since the longer line may now suit an earlier
    // one. Each join removes a line, so the restarts come to an end.
    l = joined == 1 ? list->next : l->next;
  }
  Axis::sort(list);
  return kOk;
}

}  // namespace

void mergeHKeisen(Keisen* horizontal, const Keisen* vertical) {
  // The limits are the shared scaled ones, so they must match the resolution of the lists being
  // merged.
  mergePieces<HKeisenAxis>(horizontal, vertical, {scaledKeisenParams.hMergeDistance, scaledKeisenParams.hMergeReach});
}

void mergeVKeisen(Keisen* vertical, const Keisen* horizontal) {
  mergePieces<VKeisenAxis>(vertical, horizontal, {scaledKeisenParams.vMergeDistance, scaledKeisenParams.vMergeReach});
}

int connectHKeisen(Keisen* horizontal, const Keisen* vertical, const Outline* components, const CPICT_INFO& image) {
  return connectPieces<HKeisenAxis>(horizontal, vertical, components, image);
}

int connectVKeisen(Keisen* vertical, const Keisen* horizontal, const Outline* components, const CPICT_INFO& image) {
  return connectPieces<VKeisenAxis>(vertical, horizontal, components, image);
}
