// The whole horizontal segmentation driver on the synthetic A4 page at 300
// dpi of the component benchmark (53 lines of 54 glyphs, pitch 40, line
// pitch 60, inside a frame), a fixed area, from the page's components
// (copied into the region each time) to result fields. The recogniser is
// replaced by one that reads every box as a character at a good distance,
// so the time is the segmentation's own.
#include <benchmark/benchmark.h>

#include "bench/layout_region.h"
#include "bench/page_components.h"
#include "bench/read_everything_well.h"
#include "engine/core/fixtures/synthetic_page.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"
#include "engine/layout/pipeline/segment_horizontal.h"

namespace {

using benchpage::PageComponents;


void segmentHorizontalPage(benchmark::State& bench) {
  PageComponents page;
  ScopedLayoutState region;
  if (!benchpage::startLayoutRegion(bench, region, benchpage::Thresholds::Horizontal)) return;
  int fields = 0;
  for (auto _ : bench) {
    LayoutState& s = *region;
    benchpage::startPageRegion(s, page);
    s.page.recognition = &benchpage::everyBoxReadWell();
    s.attrs.direction = kDirectionHorizontal;
    s.attrs.charKindMask = 0x3F;
    s.origAttrs = s.attrs;
    LayoutFlds out{};
    if (segmentHorizontal(&out, s, 0) != 1) bench.SkipWithError("segmentation failed");
    fields = numberOfFlds(out.list[kLayoutFields]);
    freeLayoutFlds(&out);
  }
  bench.counters["components"] = numberOfOutline(page.components);
  bench.counters["fields"] = fields;
}
BENCHMARK(segmentHorizontalPage)->Unit(benchmark::kMillisecond);

}  // namespace
