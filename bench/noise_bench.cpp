// Noise removal on a whole A4 page at 300 dpi (the synthetic text page of
// the component benchmark): RemoveNoise at the largest noise setting and at
// dot-cluster removal on a speckled scan, and the border noise removal that GetLayout runs first, on
// the page with a black band along its left edge.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core/fixtures/synthetic_page.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/page_state.h"
#include "engine/imageprep/border_noise.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "platform/base/global_memory.h"
#include "platform/imageio/imageio.h"

namespace {

// The text page with one pixel in 64 flipped to black.
void speckle(CPICT_INFO& page) {
  std::uint32_t h = 12345;
  const std::int64_t bytes = std::int64_t(page.bytesPerRow) * page.height;
  for (std::int64_t i = 0; i < bytes; ++i) {
    h = h * 1103515245u + 12345u;
    if (((h >> 20) & 7) == 0) page.pixels[i] |= static_cast<std::uint8_t>(0x80 >> ((h >> 16) & 7));
  }
}

// The page as a packed 1-bit bitmap.
std::vector<std::uint8_t> bitmapOf(const CPICT_INFO& page) {
  std::uint8_t* header = nullptr;
  if (ConvertCPictToDIB(&page, &header) != kImgOk) return {};
  const std::size_t front = 40 + 2 * 4;
  std::vector<std::uint8_t> out(header, header + front);
  out.insert(out.end(), page.pixels, page.pixels + std::size_t(page.bytesPerRow) * page.height);
  MIClearDIBHeader(&header);
  return out;
}

// Level 50 (components up to 1 mm) or -1 (dot clusters).
void removeNoise(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  CPICT_INFO page;
  pagetest::drawTextPage(page);
  speckle(page);
  const std::vector<std::uint8_t> packed = bitmapOf(page);
  loadPageState();
  LayoutThresholdInit();
  VLayoutThresholdInit();
  pageState().layoutImage[0] = page;  // the page state owns it from here
  quvel::GHandle dib = quvel::ghAlloc(packed.size());
  short result = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(quvel::GLockGuard(dib).data(), packed.data(), packed.size());
    state.ResumeTiming();
    result = RemoveNoise(dib, level, level, nullptr);
  }
  state.counters["result"] = result;
  quvel::ghFree(dib);
  releasePageState();
  state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(removeNoise)->Arg(50)->Arg(-1)->ArgName("level")->Unit(benchmark::kMillisecond);

void removeBorderNoiseOfPage(benchmark::State& state) {
  CPICT_INFO page, work;
  pagetest::drawTextPage(page);
  const quvel::Rect band{0, 0, 59, pagetest::kA4Height - 1};
  fillImageRect(&page, &band);
  InitCPictInfo(&work);
  int left = 0, right = 0, top = 0, bottom = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MICopyCPictToCPict(&page, &work);
    state.ResumeTiming();
    benchmark::DoNotOptimize(removeBorderNoise(&work, 1, &left, &right, &top, &bottom, nullptr));
  }
  state.counters["left"] = left;
  ClearCPictInfo(&work);
  ClearCPictInfo(&page);
  state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(removeBorderNoiseOfPage)->Unit(benchmark::kMillisecond);

}  // namespace
