// The first segmentation steps of the horizontal driver on the synthetic
// A4 page at 300 dpi of the component benchmark (53 lines of 54 glyphs, pitch
// 40, line pitch 60): line grouping, the line steps (gutters, height and
// spacing, classes), fixed blocks and the line joins, from the page's
// components (copied into the region each time) to blocks of lines.
#include <benchmark/benchmark.h>

#include "bench/layout_region.h"
#include "bench/page_components.h"
#include "engine/core/fixtures/synthetic_page.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "records/outline_lists.h"
#include "engine/layout/segmentation/blocks.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/segmentation/line_joins.h"
#include "engine/layout/segmentation/line_preparation.h"
#include "engine/layout/segmentation/picture_frames.h"

namespace {

using benchpage::PageComponents;

void segmentLinesAndBlocks(benchmark::State& bench) {
  PageComponents page;
  ScopedLayoutState region;
  if (!benchpage::startLayoutRegion(bench, region, benchpage::Thresholds::Horizontal)) return;
  int blocks = 0;
  int lines = 0;
  for (auto _ : bench) {
    LayoutState& s = *region;
    benchpage::startPageRegion(s, page);
    int r = groupOutlineBySizeBand(s, 40 * scaledLayoutThresholds.bandPitchPercent / 100);
    if (r == 1) r = addPictureFrameEdges(s, kHorizontalLine);
    if (r == 1) r = prepareLinesH(s);
    if (r == 1) r = makeBlocksFixed(s);
    if (r == 1) r = joinLinesInBlocks(s, s.vLines, s.vFrameLines, s.vVirtualSeps);
    if (r != 1) bench.SkipWithError("segmentation failed");
    blocks = numberOfOutline(s.outlines);
    lines = blocks > 0 ? numberOfOutline(s.outlines->next->children) : 0;
  }
  bench.counters["components"] = numberOfOutline(page.components);
  bench.counters["blocks"] = blocks;
  bench.counters["lines"] = lines;
}
BENCHMARK(segmentLinesAndBlocks)->Unit(benchmark::kMillisecond);

}  // namespace
