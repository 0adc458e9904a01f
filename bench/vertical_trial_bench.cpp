// The trial layout of one block of a vertical region (decideDirectionByTrial
// with the block's rectangle): a 100 x 60 mm block of the synthetic A4
// page at 300 dpi laid out twice by the region pipeline, once each way.
// Target: under 0.5 s.
#include <benchmark/benchmark.h>

#include "bench/layout_region.h"
#include "engine/core/fixtures/synthetic_page.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/pipeline/pipeline_trials.h"
#include "engine/layout/segmentation/vertical_direction.h"

namespace {

void trialLayoutOfABlock(benchmark::State& bench) {
  const PipelineTrials trials;
  CPICT_INFO picture;
  pagetest::drawTextPage(picture);
  ScopedLayoutState region;
  if (!benchpage::startLayoutRegion(bench, region, benchpage::Thresholds::HorizontalAndVertical)) return;
  region->image = region->rcgImage = &picture;
  region->trialLayout = &trials;
  region->attrs.direction = kDirectionDecidedVertical;
  const quvel::Rect block{200, 200, 200 + 1200 - 1, 200 + 720 - 1};  // 100 x 60 mm
  int vertical = 0;
  for (auto _ : bench) {
    std::int16_t direction = 0;
    if (decideDirectionByTrial(&direction, block, 1, *region) != 1) bench.SkipWithError("out of memory");
    vertical += direction == kDirectionDecidedVertical;
  }
  bench.counters["vertical"] = vertical;
  ClearCPictInfo(&picture);
}
BENCHMARK(trialLayoutOfABlock)->Unit(benchmark::kMillisecond);

}  // namespace
