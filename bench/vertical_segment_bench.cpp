// The first segmentation steps of the vertical driver on the synthetic A4
// page at 300 dpi of the component benchmark turned a quarter (53 columns
// of 54 glyphs after the turn: column pitch 60, glyph pitch 40): vertical
// lines, their width and spacing, white bands, classes, fixed blocks and
// the line joins, from the page's components (copied into the region each
// time) to blocks of lines.
#include <benchmark/benchmark.h>

#include <utility>

#include "bench/layout_region.h"
#include "engine/core/components.h"
#include "engine/core/fixtures/synthetic_page.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/segmentation/vertical_blocks.h"
#include "engine/layout/segmentation/vertical_gaps.h"
#include "engine/layout/segmentation/vertical_lines.h"
#include "engine/layout/segmentation/column_gaps.h"
#include "engine/layout/segmentation/line_statistics.h"

namespace {

// The page's components inside its frame, extracted once and turned: x and
// y exchanged, so that lines of text become columns.
struct TurnedPage {
  CPICT_INFO picture;
  CPICT_INFO turned;  // the turned page's size and resolution, no pixels
  Outline* components = nullptr;
  TurnedPage() {
    pagetest::drawTextPage(picture);
    const quvel::Rect insideFrame{110, 110, pagetest::kA4Width - 111, pagetest::kA4Height - 111};
    extractOutlineList(&components, &picture, insideFrame, 1, 0, 1000000, 1);
    for (Outline* o : dorvane::listNodes(components)) {
      std::swap(o->x1, o->y1);
      std::swap(o->x2, o->y2);
    }
    InitCPictInfo(&turned);
    turned.width = pagetest::kA4Height;
    turned.height = pagetest::kA4Width;
    turned.bitsPerPixel = 1;
    turned.xResolution = turned.yResolution = turned.workResolution = 300;
  }
  ~TurnedPage() {
    freeOutlineList(&components);
    ClearCPictInfo(&picture);
  }
};

int verticalLinesAndBlocks(LayoutState& s) {
  int r = buildVerticalLines(s, (s.charHeight + s.vGap) * activeVLayoutThresholds.vPitchPercent / 100);
  if (r != 1) return r;
  if (measureLineThickness(s, kVerticalLine) == 0) s.columnWidth = s.charWidth;
  if (measureLineSpacing(s, kVerticalLine) == 0) s.columnGap = s.hGap;
  if (r == 1) r = findVGapRects(s);
  if (r == 1) r = buildVGapBands(s);
  if (r == 1) r = addVirtualSeparatorsInGaps(s, kVerticalLine);
  deleteDotAreaLines(s, kVerticalLine);
  classifyLines(s, kVerticalLine);
  if (r == 1) r = buildVBlocksFixed(s);
  if (r == 1) r = joinVLinesInBlocks(s, s.hLines, s.hFrameLines, s.hVirtualSeps);
  return r;
}

void segmentVerticalLinesAndBlocks(benchmark::State& bench) {
  TurnedPage page;
  ScopedLayoutState region;
  if (!benchpage::startLayoutRegion(bench, region, benchpage::Thresholds::HorizontalAndVertical)) return;
  int blocks = 0;
  int lines = 0;
  for (auto _ : bench) {
    resetLayoutState(*region);
    LayoutState& s = *region;
    s.image = &page.turned;
    s.workRect = s.areaRect = {0, 0, pagetest::kA4Height - 1, pagetest::kA4Width - 1};
    s.charWidth = 36, s.charHeight = 30, s.hGap = 24, s.vGap = 10;
    copyOutlineList(page.components, &s.outlines);
    if (verticalLinesAndBlocks(s) != 1) bench.SkipWithError("segmentation failed");
    blocks = numberOfOutline(s.outlines);
    lines = 0;
    for (const Outline* b : dorvane::listNodes(s.outlines)) lines += numberOfOutline(b->children);
  }
  bench.counters["components"] = numberOfOutline(page.components);
  bench.counters["blocks"] = blocks;
  bench.counters["lines"] = lines;
}
BENCHMARK(segmentVerticalLinesAndBlocks)->Unit(benchmark::kMillisecond);

}  // namespace
