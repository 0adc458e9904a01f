#pragma once
// One code path for the horizontal and the vertical twin of a ruled-line
// step: KeisenAxis<false> reads a horizontal line (along = x, across = y),
// KeisenAxis<true> a vertical one (along = y, across = x). The accessors
// take any record with x1, y1, x2, y2 (Keisen, Outline).

#include <cstdint>

#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/rules/keisen_profile.h"
#include "records/keisen.h"
#include "platform/base/rect.h"

template <bool kVertical>
struct KeisenAxis {
  static constexpr bool vertical = kVertical;
  using Other = KeisenAxis<!kVertical>;

  // First and second end along the line, and across it.
  template <class R>
  static auto& a1(R& r) {
    if constexpr (kVertical) return r.y1; else return r.x1;
  }
  template <class R>
  static auto& a2(R& r) {
    if constexpr (kVertical) return r.y2; else return r.x2;
  }
  template <class R>
  static auto& c1(R& r) {
    if constexpr (kVertical) return r.x1; else return r.y1;
  }
  template <class R>
  static auto& c2(R& r) {
    if constexpr (kVertical) return r.x2; else return r.y2;
  }

  // Slope of a line, across over along; 0 for a line one pixel long.
  static double slope(const Keisen& k) {
    const std::int32_t along = a2(k) - a1(k);
    return along == 0 ? 0.0 : double(c2(k) - c1(k)) / along;
  }

  // The rectangle spanning a1..a2 along and c1..c2 across.
  static quvel::Rect rect(std::int32_t along1, std::int32_t across1, std::int32_t along2, std::int32_t across2) {
    if constexpr (kVertical) return {across1, along1, across2, along2};
    else return {along1, across1, along2, across2};
  }

  // The segment test of this direction (isHKeisenCrossRect or
  // isVKeisenCrossRect) on a line's stored ends.
  static int cross(const Keisen& k, const quvel::Rect& r) {
    if constexpr (kVertical) return isVKeisenCrossRect(k.x1, k.y1, k.x2, k.y2, r);
    else return isHKeisenCrossRect(k.x1, k.y1, k.x2, k.y2, r);
  }

  // The profile test of this direction (isHKeisenProfile or isVKeisenProfile).
  static int profile(int* result, const quvel::Rect& r, double slope, const Keisen* crossing,
                     const Outline* components, const CPICT_INFO& image, std::int32_t blackLimit) {
    if constexpr (kVertical) return isVKeisenProfile(result, r, slope, crossing, components, image, blackLimit);
    else return isHKeisenProfile(result, r, slope, crossing, components, image, blackLimit);
  }

  // The standing order of a list of this direction.
  static void sort(Keisen* list) {
    if constexpr (kVertical) sortVKeisen(list); else sortHKeisen(list);
  }
};

using HKeisenAxis = KeisenAxis<false>;
using VKeisenAxis = KeisenAxis<true>;
