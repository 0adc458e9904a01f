// The whole horizontal segmentation driver on the synthetic A4 page at 300
// dpi of the component benchmark (53 lines of 54 glyphs, pitch 40, line
// pitch 60, inside a frame), a fixed area, from the page's components
// (copied into the region each time) to result fields. The recogniser is
// replaced by one that reads every box as a character at a good distance,
// so the time is the segmentation's own.
#include <benchmark/benchmark.h>

#include "bench/page_components.h"
#include "engine/core/engine_services.h"
#include "engine/core/fixtures/synthetic_page.h"
#include "engine/layout/layout_state.h"
#include "engine/layout/layout_thresholds.h"
#include "engine/records/fld_list.h"
#include "engine/records/outline_lists.h"
#include "engine/segment/area_judgements.h"
#include "engine/segment/segment_horizontal.h"

namespace {

using benchpage::PageComponents;

// The recogniser of the run: あ at distance 100 for every box.
struct ReadEverythingWell {
  EngineServices saved = engineServices();
  ReadEverythingWell() {
    EngineServices& s = engineServices();
    s.recognizeChar = [](const CPICT_INFO*, Recg* box, const TextLine*, std::int32_t) -> std::int16_t {
      box->codes[0] = 0x82A0;
      box->distances[0] = 100;
      box->candidateCount = 1;
      return 1;
    };
    s.recognizeEnglishChar = [](const CPICT_INFO* image, Recg* box, const TextLine* line) {
      return engineServices().recognizeChar(image, box, line, 3);
    };
    s.setMixedGrade = [](std::uint16_t grade) { return grade; };
    s.setRecogCharKind = [](std::uint16_t, std::uint16_t) -> std::int16_t { return 1; };
    s.setRecogCharZoom = [](std::uint16_t) -> std::int16_t { return 1; };
    s.judgePendingAreasByRecog = judgePendingAreasByRecog;
  }
  ~ReadEverythingWell() { engineServices() = saved; }
};

void segmentHorizontalPage(benchmark::State& bench) {
  LayoutThresholdInit();
  normalizeLayoutThreshold(300);
  PageComponents page;
  ReadEverythingWell recogniser;
  ScopedLayoutState region;
  if (region.init() != 1) {
    bench.SkipWithError("no memory for the layout state");
    return;
  }
  int fields = 0;
  for (auto _ : bench) {
    LayoutState& s = *region;
    benchpage::startPageRegion(s, page);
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
