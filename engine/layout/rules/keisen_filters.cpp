/*
 * Removes ruled-line candidates by length, by tilt and by a look at the pixels around short ones.
 * Each test is written once as a template over an axis type, with a1 and a2 as a line's ends along
 * its direction and c1 and c2 as the positions across it, and is then instantiated for horizontal
 * and vertical lists. Deletion happens during the walk, which goes on from the node that
 * freeKeisenBp returns.
 */
#include "engine/layout/rules/keisen_filters.h"

#include <cmath>
#include <numbers>

#include "engine/layout/rules/keisen_axis.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_results.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;

// Fixed lengths in tenths of a millimetre, rounded to pixels.
constexpr std::int32_t kShortLength = 40;  // lines up to 4.0 mm are checked
constexpr std::int32_t kShortMargin = 4;   // 0.4 mm across on either side
constexpr std::int32_t kShortBlackLimit = 80;

template <class Axis>
void deleteShort(Keisen* list, std::int32_t minLength) {
  if (list == nullptr) return;
  for (Keisen* k = list->next; k != list; k = k->next) {
    // Both ends belong to the line, hence the + 1: a line from 10 to 19 is 10 pixels long and
    // stays when minLength is 10.
    if (Axis::a2(*k) - Axis::a1(*k) + 1 < minLength) k = freeKeisenBp(k);
  }
  Axis::sort(list);
}

template <class Axis>
void deleteTilted(Keisen* list, double maxDegrees) {
  if (list == nullptr) return;
  for (Keisen* k = list->next; k != list; k = k->next) {
    const std::int32_t along = Axis::a1(*k) - Axis::a2(*k);
    // A line one pixel long has no direction; skipping it keeps it and avoids a division by zero.
    if (along == 0) continue;
    // The absolute value treats rising and falling lines alike: 5 pixels across over 100 along is
    // about 2.9 degrees, inside a limit of 3.0 and outside 1.5.
    const double degrees = std::abs(std::atan(double(Axis::c1(*k) - Axis::c2(*k)) / along)) * 180 / std::numbers::pi;
    if (degrees > maxDegrees) k = freeKeisenBp(k);
  }
}

template <class Axis>
int checkShort(Keisen* list, const Keisen* crossing, const CPICT_INFO& image) {
  if (list == nullptr) return kOk;
  const std::int32_t dpi = image.workResolution;
  const std::int32_t maxLength = keisenTenthsRounded(dpi, kShortLength);
  const std::int32_t e = keisenTenthsRounded(dpi, kShortMargin);
  for (Keisen* k = list->next; k != list; k = k->next) {
    if (Axis::a2(*k) - Axis::a1(*k) + 1 > maxLength) continue;
    const quvel::Rect rect = Axis::rect(Axis::a1(*k), Axis::c1(*k) - e, Axis::a2(*k), Axis::c2(*k) + e);
    int accepted = 0;
    const int r = Axis::profile(&accepted, rect, Axis::slope(*k), crossing, nullptr, image, kShortBlackLimit);
    if (r == kNoMemory) return kNoMemory;
    // accepted starts at 0 for each line, so a line is kept only when the test sets it to 1.
    if (accepted != 1) k = freeKeisenBp(k);
  }
  Axis::sort(list);
  return kOk;
}

}  // namespace

void deleteShortHKeisen(Keisen* list, std::int32_t minLength) { deleteShort<HKeisenAxis>(list, minLength); }
void deleteShortVKeisen(Keisen* list, std::int32_t minLength) { deleteShort<VKeisenAxis>(list, minLength); }

void deleteTiltedKeisen(KeisenLists& lists, double maxDegrees) {
  deleteTilted<HKeisenAxis>(lists.horizontal, maxDegrees);
  deleteTilted<VKeisenAxis>(lists.vertical, maxDegrees);
}

int checkShortHKeisen(Keisen* horizontal, const Keisen* vertical, const CPICT_INFO& image) {
  return checkShort<HKeisenAxis>(horizontal, vertical, image);
}

int checkShortVKeisen(Keisen* vertical, const Keisen* horizontal, const CPICT_INFO& image) {
  return checkShort<VKeisenAxis>(vertical, horizontal, image);
}
