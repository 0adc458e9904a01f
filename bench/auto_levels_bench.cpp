// The automatic tone correction of a 24-bit A4 page at 300 dpi with a
// colour cast and the sensor's grain (aim: under 150 ms): histograms of all
// channels, the rules and the remaps of every colour channel.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "app/core/picture_holder.h"
#include "app/imageview/auto_levels.h"
#include "bench/a4_page.h"
#include "bench/text_ink.h"
#include "platform/imageio/imageio.h"

namespace {

constexpr int kWidth = benchpage::kA4Width300, kHeight = benchpage::kA4Height300;
using benchpage::textInkAt;

// Yellowish paper, brown ink, grain of up to 12 levels.
void drawPage(CPICT_INFO& page) {
  if (!benchpage::createA4Page(page, 24)) std::abort();
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = page.pixels + std::ptrdiff_t(y) * page.bytesPerRow;
    for (int x = 0; x < kWidth; ++x) {
      const bool ink = textInkAt(x, y);
      const int grain = static_cast<int>((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) % 25) - 12;
      row[3 * x] = static_cast<std::uint8_t>((ink ? 20 : 150) + grain);
      row[3 * x + 1] = static_cast<std::uint8_t>((ink ? 40 : 215) + grain);
      row[3 * x + 2] = static_cast<std::uint8_t>((ink ? 60 : 240) + grain);
    }
  }
}

void autoLevelsColourPage(benchmark::State& state) {
  quvel::app::PictureHolder original;
  drawPage(original.p);
  quvel::app::PictureHolder page;
  if (MICopyCPictToCPict(&original.p, &page.p) != kImgOk) std::abort();
  const std::size_t bytes = std::size_t(page.p.bytesPerRow) * page.p.height;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(page.p.pixels, original.p.pixels, bytes);
    state.ResumeTiming();
    const quvel::app::ToneResult result = quvel::app::AutoLevels(page.p);
    if (result != quvel::app::ToneResult::kStretchedColours) std::abort();
    benchmark::DoNotOptimize(page.p.pixels);
  }
}
BENCHMARK(autoLevelsColourPage)->Unit(benchmark::kMillisecond);

}  // namespace
