// Common recogniser library: the per-box work of the fine feature (with the
// work plane's normalisation and the gradient feature's paths on their
// own), the small-box zoom and the shape
// classes, on a drawn kanji-like glyph of several sizes.
#include <benchmark/benchmark.h>

#include <array>

#include "records/records.h"
#include "platform/brennick/brennick.h"
#include "platform/brennick/fixtures/feature_support.h"

using namespace quvel::brennick::test;

namespace {

// A square glyph of `size` pixels: a frame, three bars, two posts and a
// diagonal, strokes about a twelfth of the size wide.
BitPicture drawnGlyph(int size) {
  BitPicture p(size, size);
  const int s = std::max(1, size / 12), last = size - 1;
  p.fill(0, 0, last, s - 1);
  p.fill(0, last - s + 1, last, last);
  p.fill(0, 0, s - 1, last);
  p.fill(last - s + 1, 0, last, last);
  for (int k = 1; k <= 3; ++k) p.fill(s, k * size / 4, last - s, k * size / 4 + s - 1);
  p.fill(size / 3, s, size / 3 + s - 1, last - s);
  p.fill(2 * size / 3, s, 2 * size / 3 + s - 1, last - s);
  for (int i = 0; i < size; ++i) p.fill(i, i, std::min(last, i + s - 1), i);
  return p;
}

void BM_FineFeature(benchmark::State& state) {
  const BitPicture glyph = drawnGlyph(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    FineFeature f = fineFeatureOfBox(glyph.bits.data(), glyph.bytesPerRow, 0, 0, glyph.width, glyph.height);
    benchmark::DoNotOptimize(f);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FineFeature)->Arg(32)->Arg(48)->Arg(96)->Arg(128)->Arg(512);

void BM_Normalise(benchmark::State& state) {
  const BitPicture glyph = drawnGlyph(static_cast<int>(state.range(0)));
  std::array<std::uint32_t, kFeaturePlaneEntries> plane;
  for (auto _ : state) {
    mdlV2(glyph.bits.data(), glyph.bytesPerRow, 0, 0, glyph.width, glyph.height, plane.data(), 60, 60, 6, 6, 48, 48,
          21);
    benchmark::DoNotOptimize(plane);
  }
}
BENCHMARK(BM_Normalise)->Arg(48)->Arg(128);

// The gradient feature of a normalised glyph by each of its paths: 0 the
// plain per-cell path, 1 the 128-bit and 2 the 256-bit vector path (skipped
// where it cannot run).
void BM_GradientFeature(benchmark::State& state) {
  using quvel::brennick::detail::GradientPath;
  const auto path = static_cast<GradientPath>(state.range(0));
  if (!quvel::brennick::detail::gradientPathUsable(path)) {
    state.SkipWithError("path not usable here");
    return;
  }
  const BitPicture glyph = drawnGlyph(48);
  std::array<std::uint32_t, kFeaturePlaneEntries> plane;
  mdlV2(glyph.bits.data(), glyph.bytesPerRow, 0, 0, glyph.width, glyph.height, plane.data(), 60, 60, 6, 6, 48, 48, 21);
  std::array<std::uint8_t, kFineGradientBytes> feature;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quvel::brennick::detail::ver2FeatBy(path, plane.data(), 48, feature.data(), 127));
    benchmark::DoNotOptimize(feature);
  }
}
BENCHMARK(BM_GradientFeature)->Arg(0)->Arg(1)->Arg(2);

// The recogniser's path for a small box: zoom, ink rectangle, feature.
void BM_SmallBoxFeature(benchmark::State& state) {
  const BitPicture glyph = drawnGlyph(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    FineFeature f = recogniserFineFeature(glyph);
    benchmark::DoNotOptimize(f);
  }
}
BENCHMARK(BM_SmallBoxFeature)->Arg(12)->Arg(24);

void BM_ShapeCalc(benchmark::State& state) {
  TextLine line{};
  line.stdWidth = 40;
  line.stdHeight = 42;
  int w = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(shapeCalc(&line, w, 64 - w));
    w = w % 63 + 1;
  }
}
BENCHMARK(BM_ShapeCalc);

}  // namespace
