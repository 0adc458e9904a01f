#pragma once
// One box read against codes the caller names rather than those the search
// reaches: the box's projected fine feature against every class of each
// code, the nearest class's distance mapped onto the scale of the
// recogniser's candidate distances.
//
// A reader of text that knows which codes the words around a box allow
// (the corrector, when a box is printed too heavily for its own reading to
// be trusted) asks this of codes the cluster tree never reached. It has
// read the box just before: the features come from the feature memo then.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/imageio/cpict_info.h"

namespace quvel::kestrun {

// Which distances are read in full: the first `exact` codes always; a later
// code where it lies within `reach` (scaled) of the nearest of those; one
// more than `reach` + 1 beyond reads kMaxScaledDistance (its sums stop
// early), one between may read either way. exact == 0 reads every code in
// full.
struct CodeReach {
  std::size_t exact = 0;
  std::uint16_t reach = 0;
};

// Writes for each of `codes` the scaled distance (1 .. kMaxScaledDistance)
// of the box x1..x2, y1..y2 (inclusive) of the 1-bit page `page` (only its
// pixels, bytes per row and height are read) to the code's nearest fine
// class; kMaxScaledDistance for a code without a class. `distances` holds
// codes.size() values. Returns kRcgOk; kRcgUnusable without an open
// dictionary set or for a box off the page; kRcgBlankBox for a box without
// ink; kRcgNoMemoryLoading when a feature step failed; kRcgUnusable also when
// `reach.exact` passes the codes.
std::int16_t boxCodeDistances(const CPICT_INFO& page, const std::int32_t (&rect)[4],
                              std::span<const std::uint16_t> codes, std::span<std::uint16_t> distances,
                              CodeReach reach = {});

}  // namespace quvel::kestrun
