// GetLayout of an A4 page at 300 dpi (2480 x 3508) holding an underlined
// heading, a paragraph, a ruled table of 4 x 5 cells with text, a dotted
// rule and a 68 x 68 mm photograph, with the page's ruled lines found
// beforehand. Runs without the segmentation drivers, so it measures the
// layout main and the region pipeline: components, classification, the
// picture search, dotted rules, underlines and ruled lines. Target: under
// 1 s per page. Arguments: 0 lays the whole page out as one automatic
// area, 1 a caller's text area (dotted rules, underline restoration) and a
// picture area.
#include <benchmark/benchmark.h>

#include <utility>

#include "engine/core/engine_services.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/frame_services.h"
#include "engine/frame/page_state.h"
#include "engine/layout/fixtures/mixed_page.h"
#include "engine/layout/keisen_detection.h"
#include "engine/layout/keisen_params.h"
#include "engine/layout/layout_thresholds.h"
#include "engine/records/fld_list.h"
#include "platform/imageio/imageio.h"

namespace {

namespace mp = mixedpage;

// The page in the engine's page state, its ruled lines found.
bool setUpPage() {
  loadPageState();
  registerFrameServices();
  LayoutThresholdInit();
  VLayoutThresholdInit();
  keisenParamInit();
  PageState& state = pageState();
  state.charKindData = builtinCharKindData();
  CPICT_INFO& page = state.layoutImage[0];
  if (!mp::makeBlankPage(page)) return false;
  mp::drawShapeText(page);
  mp::drawGraphics(page);
  return extractKeisen(&state.keisenLists, state.layoutImage, kKeisenWholePage) == 1;
}

Fld* callerAreas() {
  Fld* list = nullptr;
  for (const auto& [rect, code] : {std::pair{mp::kTextArea, kAreaCodeText}, std::pair{mp::kPhoto, kAreaCodePicture}}) {
    Fld* area = createFld(&list);
    area->x1 = rect.x1, area->y1 = rect.y1, area->x2 = rect.x2, area->y2 = rect.y2;
    area->attr.code = code;
    area->attr.hDottedLines = 1;
    area->attr.removeUnderlines = 1;
  }
  return list;
}

void getLayout(benchmark::State& run) {
  if (!setUpPage()) {
    run.SkipWithError("page set-up failed");
    return;
  }
  const bool caller = run.range(0) == 1;
  for (auto _ : run) {
    AreaAttributes defaults{};
    defaults.code = kAreaCodeAuto;
    defaults.direction = kDirectionUndecided;
    Fld* areas = caller ? callerAreas() : nullptr;
    if (GetLayout(nullptr, &defaults, &areas, "", -1, 0) != 1) run.SkipWithError("layout failed");
    // A layout call adds to the current layout: each page starts afresh.
    run.PauseTiming();
    freeFldList(&areas);
    freeLayoutFlds(&pageState().curLayout);
    run.ResumeTiming();
  }
  run.counters["pages/s"] = benchmark::Counter(double(run.iterations()), benchmark::Counter::kIsRate);
  unregisterFrameServices();
  releasePageState();
}
BENCHMARK(getLayout)->Arg(0)->Arg(1)->ArgName("callerAreas")->Unit(benchmark::kMillisecond);

}  // namespace
