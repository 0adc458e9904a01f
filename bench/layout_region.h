#pragma once
// The start of the segmentation benchmarks: the layout thresholds for a
// page at 300 dpi and the work state of the region they lay out.

#include <benchmark/benchmark.h>

#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"

namespace benchpage {

enum class Thresholds { Horizontal, HorizontalAndVertical };

// Sets the layout thresholds (the vertical ones too when asked) for 300 dpi
// and allocates `region`. False, with the benchmark skipped, when there is
// no memory for the work state.
inline bool startLayoutRegion(benchmark::State& bench, ScopedLayoutState& region, Thresholds thresholds) {
  LayoutThresholdInit();
  normalizeLayoutThreshold(300);
  if (thresholds == Thresholds::HorizontalAndVertical) {
    VLayoutThresholdInit();
    normalizeVLayoutThreshold(1, 300);
  }
  if (region.init() == 1) return true;
  bench.SkipWithError("no memory for the layout state");
  return false;
}

}  // namespace benchpage
