// Page image set-up of an A4 page at 300 dpi (2480 x 3508): a grey scan of
// text lines, handed to the engine as a packed bitmap the way the program
// does, in the binarisation modes the program uses.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/frame/dorvane.h"
#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr int kDpi = 300;

// Text lines of 40-pixel letters (stroke pairs) on slightly shaded paper
// with scanner noise, inside 25 mm margins; 24 bits or 8-bit grey.
std::vector<std::uint8_t> a4Page(int bits) {
  const std::size_t stride = quvel::dibStride(kWidth, std::uint32_t(bits));
  std::vector<std::uint8_t> rows(stride * kHeight);
  std::uint32_t h = 7;
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = rows.data() + stride * std::size_t(y);
    for (int x = 0; x < kWidth; ++x) {
      h = h * 1103515245u + 12345u;
      const bool margin = x < 295 || x >= kWidth - 295 || y < 295 || y >= kHeight - 295;
      const int cx = x % 40, cy = y % 60;
      const bool ink = !margin && cy >= 10 && cy < 50 && cx >= 6 && cx < 34 && (cx < 10 || cy < 14);
      int v = ink ? 35 : 235 - x / 80;
      v += int((h >> 16) % 9) - 4;
      if (bits == 8) {
        row[x] = std::uint8_t(v);
      } else {
        std::memset(row + 3 * x, v, 3);
      }
    }
  }
  std::vector<std::uint8_t> palette;
  if (bits == 8) {
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
  }
  quvel::BitmapInfoHeader header;
  header.width = kWidth;
  header.height = -kHeight;
  header.bitCount = std::uint16_t(bits);
  header.xPelsPerMeter = header.yPelsPerMeter = quvel::dpiToPelsPerMeter(kDpi);
  return quvel::packDib(header, palette, rows);
}

quvel::GHandle blockOf(const std::vector<std::uint8_t>& bytes) {
  quvel::GHandle block = quvel::ghAlloc(bytes.size());
  std::memcpy(quvel::GLockGuard(block).data(), bytes.data(), bytes.size());
  return block;
}

// Arguments: bits per pixel, binarisation mode, closed image and reverse
// video (0/1).
void setUpPage(benchmark::State& state) {
  const std::vector<std::uint8_t> page = a4Page(int(state.range(0)));
  quvel::GHandle dib = blockOf(page);
  const int mode = int(state.range(1));
  const int extras = int(state.range(2));
  for (auto _ : state) {
    const int r = SetLayoutImageEx(&dib, nullptr, nullptr, nullptr, 1, mode, 1, 0, 0, extras, extras, 0);
    if (r != kEngineNothing) state.SkipWithError("set-up failed");
  }
  quvel::ghFree(dib);
  state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(setUpPage)
    ->Args({8, 2, 0})
    ->Args({8, 2, 1})
    ->Args({8, 3, 0})
    ->Args({8, 4, 0})
    ->Args({24, 1, 0})
    ->Args({24, 2, 0})
    ->ArgNames({"bits", "mode", "closed+reverse"})
    ->Unit(benchmark::kMillisecond);

// The tile-threshold binarisation alone on the grey page.
void tileThresholds(benchmark::State& state) {
  const std::vector<std::uint8_t> page = a4Page(8);
  CPICT_INFO gray{};
  const std::size_t front = quvel::kBitmapInfoHeaderSize + 256 * 4;
  ConvertDIBToCPict(&gray, page.data(), front, page.data() + front, page.size() - front);
  CPICT_INFO bits{};
  for (auto _ : state) benchmark::DoNotOptimize(devideFixedGrayImage2(&gray, &bits));
  ClearCPictInfo(&bits);
  ClearCPictInfo(&gray);
}
BENCHMARK(tileThresholds)->Unit(benchmark::kMillisecond);

}  // namespace
