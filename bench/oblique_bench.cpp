// The oblique pass on an A4 page at 300 dpi with Japanese paragraphs
// (10.5 point, upright), drawn by the dictionary builder's renderer.
//
// BM_SlantEstimate: the slant estimate of every line of the page, which is
// what the pass adds for an upright line (its 41 sheared histograms walk
// each black pixel 41 times; a line found upright is never laid out again).
// Counter: time per line. Target: under 10 ms per upright line on
// one core. Needs the IPA Gothic face only.
//
// BM_GetRecgOblique: GetRecg of the page laid out by GetLayout (not timed)
// with the oblique switch off (0) and on (1). Needs the generated dictionary
// set ($QUVEL_DATA_DIR, or share/quvel beside the build) as well.
#include <benchmark/benchmark.h>
#include <vector>

#include "bench/engine_session.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "engine/linerecog/oblique_lines.h"
#include "records/box_corners.h"

namespace {

namespace rp = recognitionpage;

// The ink rectangle of every drawn line.
std::vector<TextLine> lineRects(const rp::Page& page) {
  std::vector<TextLine> lines;
  for (const quvel::dictbuild::CharTruth& c : page.rendered.chars) {
    if (!c.ink) continue;
    while (c.line >= static_cast<int>(lines.size())) {
      TextLine empty{};
      empty.x1 = empty.y1 = 1 << 30;
      empty.x2 = empty.y2 = -1;
      lines.push_back(empty);
    }
    TextLine& l = lines[static_cast<std::size_t>(c.line)];
    dorvane::uniteCorners(l, *c.ink);
  }
  std::erase_if(lines, [](const TextLine& l) { return l.x2 < l.x1; });
  return lines;
}

void BM_SlantEstimate(benchmark::State& state) {
  const auto face = benchsession::gothicFaceOrSkip(state);
  if (!face) return;
  initTanTable();
  rp::Page page;
  rp::renderPage(*face, page);
  const std::vector<TextLine> lines = lineRects(page);
  std::int64_t estimated = 0;
  std::int64_t slanted = 0;
  for (auto _ : state) {
    for (const TextLine& line : lines) {
      int slant = 0;
      if (estimateSlant(line, &page.image, &slant) != 1) {
        state.SkipWithError("out of memory");
        return;
      }
      slanted += slant > kUprightSlantDegrees ? 1 : 0;
      ++estimated;
    }
  }
  state.counters["lines_per_page"] = static_cast<double>(lines.size());
  state.counters["time_per_line"] =
      benchmark::Counter(static_cast<double>(estimated), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["lines_found_slanted"] = static_cast<double>(slanted);
}
BENCHMARK(BM_SlantEstimate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetRecgOblique(benchmark::State& state) {
  const auto face = benchsession::gothicFaceOrSkip(state);
  if (!face) return;
  benchsession::EngineSession session("oblique-bench");
  if (!session.openedOrSkip(state)) return;
  SetObliqueRecog(static_cast<int>(state.range(0)));
  rp::Page page;
  rp::renderPage(*face, page);
  rp::Reading reading;
  for (auto _ : state) {
    if (!benchsession::layOutAndRead(state, page, reading)) break;
  }
  state.counters["lines_per_page"] = static_cast<double>(page.truthLines.size());
  SetObliqueRecog(0);
}
BENCHMARK(BM_GetRecgOblique)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
