#pragma once
// The upper median of a set of values, the one definition the measuring
// code of every library uses.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <iterator>
#include <ranges>

namespace quvel {

// The upper median of `values`: the value at index size / 2 once they are
// sorted, so the upper of the two middle values for an even count.
//   values: at least one value (what an empty set means is the caller's
//           rule); partially reordered in place by std::nth_element, never
//           sorted, so a vector, a span over part of one or a temporary
//           will do.
// Returns the value by copy.
template <std::ranges::random_access_range Values>
std::ranges::range_value_t<Values> upperMedian(Values&& values) {
  assert(!std::ranges::empty(values));
  const auto first = std::ranges::begin(values);
  const auto mid = first + static_cast<std::ptrdiff_t>(std::ranges::size(values) / 2);
  std::nth_element(first, mid, std::ranges::end(values));
  return *mid;
}

}  // namespace quvel
