// The vertical segmentation driver on a vertical A4 page at 300 dpi: two
// tiers of twenty columns of thirty glyphs set apart by a horizontal rule,
// each tier with a horizontal caption of digits under it, and a square
// grid of glyphs beside the upper tier. The layout main is in the page
// context and the region pipeline's trials in the state, so the block trial
// layouts and the captions' horizontal re-layout run as on a page; the
// recogniser reads every box well.
// Target: under 1 s in Release.
#include <benchmark/benchmark.h>

#include "bench/a4_page.h"
#include "bench/layout_region.h"
#include "bench/read_everything_well.h"
#include "engine/core/bit_rows.h"
#include "engine/core/components.h"
#include "engine/layout/fixtures/counted_layout_main.h"
#include "engine/layout/pipeline/layout_main.h"
#include "engine/layout/pipeline/pipeline_trials.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/pipeline/region_pipeline.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"
#include "engine/layout/pipeline/segment_horizontal.h"
#include "engine/layout/pipeline/segment_vertical.h"
#include "platform/imageio/imageio.h"

namespace {

constexpr std::int32_t kWidth = benchpage::kA4Width300, kHeight = benchpage::kA4Height300;
constexpr std::int32_t kGlyph = 36, kGlyphPitch = 42, kColumnPitch = 60;

void ring(CPICT_INFO& page, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  const std::int32_t s = 4;
  const quvel::Rect sides[] = {
      {x, y, x + w - 1, y + s - 1}, {x, y + h - s, x + w - 1, y + h - 1}, {x, y, x + s - 1, y + h - 1},
      {x + w - s, y, x + w - 1, y + h - 1}};
  for (const quvel::Rect& r : sides) fillImageRect(&page, &r);
}

// Draws the page; false when the image cannot be had.
bool drawVerticalPage(CPICT_INFO& page) {
  InitCPictInfo(&page);
  if (!benchpage::createA4Page(page, 1)) return false;
  for (const std::int32_t top : {200, 1800}) {
    for (int c = 0; c < 20; ++c)
      for (int k = 0; k < 30; ++k) ring(page, 2100 - kColumnPitch * c, top + kGlyphPitch * k, kGlyph, kGlyph);
    for (int k = 0; k < 10; ++k) ring(page, 1400 + 30 * k, top + 1320, 20 + (k % 3) * 2, 36);
  }
  // A square grid of glyphs, as far apart across as down: its direction
  // takes the trial layouts.
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 8; ++k) ring(page, 200 + 46 * i, 300 + 46 * k, kGlyph, kGlyph);
  const quvel::Rect rule{150, 1680, 2330, 1682};
  fillImageRect(&page, &rule);
  return true;
}

// Nested layouts of one run: the captions' re-layouts and the trials.
using layoutfixture::nestedLayouts;

// The region pipeline's trials, counted.
struct CountedTrials final : TrialLayout {
  PipelineTrials pipeline;
  int layOutArea(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO* image, CPICT_INFO* rcgImage,
                 KeisenLists* keisen, AreaAttributes* attrs, Fld* excluded, Recg* own, std::int16_t keep,
                 LayoutState& state, CPICT_INFO* closedImage) const override {
    ++nestedLayouts();
    return pipeline.layOutArea(rects, out, image, rcgImage, keisen, attrs, excluded, own, keep, state, closedImage);
  }
  int decideDirectionByLineSpread(std::int16_t* direction, const quvel::Rect& rect, int singleColumn,
                                  LayoutState& state) const override {
    return pipeline.decideDirectionByLineSpread(direction, rect, singleColumn, state);
  }
  int groupOutlineBySizeBand(LayoutState& state, std::int32_t joinDistance) const override {
    return pipeline.groupOutlineBySizeBand(state, joinDistance);
  }
  int decidePictureCandidates(LayoutState& state) const override { return pipeline.decidePictureCandidates(state); }
};

void segmentVerticalPage(benchmark::State& bench) {
  const CountedTrials trials;
  CPICT_INFO page;
  if (!drawVerticalPage(page)) {
    bench.SkipWithError("no memory for the page");
    return;
  }
  Outline* components = nullptr;
  extractOutlineList(&components, &page, {0, 0, kWidth - 1, kHeight - 1}, 1, 0, 1000000, 1);
  ScopedLayoutState region;
  if (!benchpage::startLayoutRegion(bench, region, benchpage::Thresholds::HorizontalAndVertical)) return;
  int fields = 0;
  for (auto _ : bench) {
    resetLayoutState(*region);
    LayoutState& s = *region;
    s.image = s.rcgImage = &page;
    s.page.recognition = &benchpage::everyBoxReadWell();
    s.page = layoutfixture::laidOutByCountedMain(s.page);
    s.trialLayout = &trials;
    s.workRect = s.areaRect = {0, 0, kWidth - 1, kHeight - 1};
    s.attrs.direction = kDirectionDecidedVertical;
    s.attrs.charKindMask = 0x3F;
    s.charWidth = s.charHeight = kGlyph;
    s.hGap = kColumnPitch - kGlyph;
    s.vGap = kGlyphPitch - kGlyph;
    copyOutlineList(components, &s.outlines);
    LayoutFlds out{};
    nestedLayouts() = 0;
    if (segmentVertical(&out, s, 0) != 1) bench.SkipWithError("out of memory");
    fields = out.list[kLayoutFields] == nullptr ? 0 : dorvane::listCount(out.list[kLayoutFields]);
    freeLayoutFlds(&out);
    clearLayoutState(s);
  }
  bench.counters["components"] = numberOfOutline(components);
  bench.counters["fields"] = fields;
  bench.counters["nested layouts"] = nestedLayouts();
  freeOutlineList(&components);
  ClearCPictInfo(&page);
}
BENCHMARK(segmentVerticalPage)->Unit(benchmark::kMillisecond);

}  // namespace
