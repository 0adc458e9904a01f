// Whole-page kernels of the layout engine on a synthetic A4 page at 300 dpi
// (2480 x 3508, 4,771 components): component extraction, the closing
// that builds the closed page image, and a quarter turn.
#include <benchmark/benchmark.h>

#include "engine/core/components.h"
#include "engine/core/fixtures/synthetic_page.h"
#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/morphology.h"

namespace {

const quvel::Rect kWholePage{0, 0, pagetest::kA4Width - 1, pagetest::kA4Height - 1};

// The text page, or the same page with one pixel in 16 flipped to black as
// a noisy scan.
struct Page {
  CPICT_INFO picture;
  int components = 0;
  explicit Page(bool noisy) {
    components = pagetest::drawTextPage(picture).components;
    if (!noisy) return;
    std::uint32_t h = 12345;
    const std::int64_t bytes = std::int64_t(picture.bytesPerRow) * picture.height;
    for (std::int64_t i = 0; i < bytes; ++i) {
      h = h * 1103515245u + 12345u;
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> ((h >> 16) & 7));
      if (((h >> 20) & 1) == 0) picture.pixels[i] |= bit;  // one pixel of 16 on average
    }
  }
  ~Page() { ClearCPictInfo(&picture); }
};

void extractOutlines(benchmark::State& state) {
  Page page(state.range(0) != 0);
  std::int64_t found = 0;
  for (auto _ : state) {
    Outline* list = nullptr;
    extractOutlineList(&list, &page.picture, kWholePage, 1, 0, 1000000, 1);
    found = numberOfOutline(list);
    freeOutlineList(&list);
  }
  state.counters["components"] = double(found);
  state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(extractOutlines)->Arg(0)->Arg(1)->ArgName("noisy")->Unit(benchmark::kMillisecond);

void extractRunGroups(benchmark::State& state) {
  Page page(false);
  for (auto _ : state) {
    RunGroup* list = nullptr;
    extractRunGroupList(&list, &page.picture, kWholePage);
    freeRunGroupList(&list);
  }
  state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(extractRunGroups)->Unit(benchmark::kMillisecond);

void closePage(benchmark::State& state) {
  Page page(false);
  CPICT_INFO closed = page.picture;
  closed.pixels = allocZeroed(std::size_t(closed.bytesPerRow) * closed.height);
  for (auto _ : state) closeBitImage(&page.picture, &closed, &kWholePage);
  ClearCPictInfo(&closed);
}
BENCHMARK(closePage)->Unit(benchmark::kMillisecond);

void turnPageLeft(benchmark::State& state) {
  Page page(false);
  CPICT_INFO turned;
  InitCPictInfo(&turned);
  for (auto _ : state) rotateBitImageLeft(&page.picture, &turned);
  ClearCPictInfo(&turned);
}
BENCHMARK(turnPageLeft)->Unit(benchmark::kMillisecond);

}  // namespace
