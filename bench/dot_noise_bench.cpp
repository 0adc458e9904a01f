// Dot-cluster noise removal on a halftone-like A4 page at 300 dpi (2480 x
// 3508): 25,000 dots of 2 x 2 pixels on a jittered 125 x 200 grid, the
// components in extraction order (ascending bottom row). The list is made
// directly: the extraction itself already drops the smallest components of
// a page that crowded. Target: under 0.5 s per page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/a4_page.h"
#include "engine/layout/regions/dot_cluster_noise.h"
#include "engine/layout/measures/layout_state.h"
#include "records/outline_lists.h"
#include "platform/imageio/imageio.h"

namespace {

constexpr int kWidth = benchpage::kA4Width300, kHeight = benchpage::kA4Height300;
constexpr int kColumns = 125, kRows = 200;  // 25,000 dots

struct HalftonePage {
  CPICT_INFO picture{};
  Outline* components = nullptr;  // extraction order

  HalftonePage() {
    InitCPictInfo(&picture);
    if (!benchpage::createA4Page(picture, 1)) std::abort();
    std::vector<quvel::Rect> dots;
    std::uint32_t h = 2024;
    const auto jitter = [&h] {
      h = h * 1103515245u + 12345u;
      return static_cast<int>((h >> 16) % 7) - 3;
    };
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const int x = 8 + c * (kWidth - 16) / kColumns + jitter();
        const int y = 8 + r * (kHeight - 16) / kRows + jitter();
        for (int dy = 0; dy < 2; ++dy) {
          std::uint8_t* row = picture.pixels + static_cast<std::ptrdiff_t>(y + dy) * picture.bytesPerRow;
          for (int dx = 0; dx < 2; ++dx) row[(x + dx) / 8] |= static_cast<std::uint8_t>(0x80 >> ((x + dx) % 8));
        }
        dots.push_back({x, y, x + 1, y + 1});
      }
    std::stable_sort(dots.begin(), dots.end(), [](const quvel::Rect& a, const quvel::Rect& b) { return a.y2 < b.y2; });
    for (const quvel::Rect& d : dots) {
      Outline* o = createOutline(&components);
      o->x1 = d.x1, o->y1 = d.y1, o->x2 = d.x2, o->y2 = d.y2;
      o->pixelCount = 4;
    }
  }
  ~HalftonePage() {
    freeOutlineList(&components);
    ClearCPictInfo(&picture);
  }
};

void deleteDotClusters(benchmark::State& state) {
  static HalftonePage page;
  ScopedLayoutState work;
  if (work.init() != 1) {
    state.SkipWithError("no memory");
    return;
  }
  work->image = &page.picture;
  const quvel::Rect whole{0, 0, kWidth - 1, kHeight - 1};
  std::int64_t left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    freeOutlineList(&work->outlines);
    copyOutlineList(page.components, &work->outlines);
    state.ResumeTiming();
    benchmark::DoNotOptimize(deleteDotClusterNoise(*work, whole, 1));
    left = numberOfOutline(work->outlines);
  }
  state.counters["dots"] = numberOfOutline(page.components);
  state.counters["left"] = static_cast<double>(left);
}
BENCHMARK(deleteDotClusters)->Name("BM_DeleteDotClusterNoise/a4_300dpi_25000_dots")->Unit(benchmark::kMillisecond);

}  // namespace
