// Classifier benchmarks on a fixture dictionary of full size (8 glyph
// classes, the rest padding). The resident-memory counters show what opening
// the dictionaries costs: ceNSB.dic's eigenvectors (about 100 MB) stay in
// the file and only the pages of classified classes come in.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "bench/process_memory.h"
#include "classify/char_features.h"
#include "classify/fixtures/fixture_dictionary.h"
#include "classify/fixtures/glyphs.h"
#include "classify/vector_kernels.h"
#include "classify/wendrill.h"

using namespace quvel::wendrill;
using namespace quvel::wendrill::testing;

namespace {

using quvel::bench::statusMegabytes;

// Building one writes the dictionary files and points the classifier at them. The folder must
// outlive every open, so the object is kept for the whole run.
struct BenchDictionary {
  TempFolder folder;
  BenchDictionary() {
    const auto projection = selectionProjection();
    const auto matrix = projection.usedMatrix();
    std::vector<FixtureClass> classes;
    auto work = std::make_unique<CharFeatureWork>();
    for (std::size_t i = 0; i < glyphNames().size(); ++i) {
      FixtureClass c;
      // Spaces the glyph classes 800 apart, at 0, 800, 1600 and so on, so their values lie far
      // apart in the mapped files.
      c.index = static_cast<int>(i * 800);
      c.code = static_cast<std::uint16_t>(0x8260 + i);
      // If extraction fails, the class is still added, with its mean as FixtureClass initialised
      // it.
      if (extractCharFeatures(gridOf(glyph(glyphNames()[i], 40)), *work) == kCeOk)
        projectCharFeatures(work->features, matrix.data(), projection.offset.data(), projection.scale.data(), c.mean.data());
      classes.push_back(c);
    }
    writeFixtureDictionary(folder.path(), projection, classes);
    // The loader appends file names directly to this text, hence the prefix rather than the path.
    // The call copies it, so the temporary string may go.
    SetKwDicPathCE(folder.prefix().c_str());
  }
};

// Built on the first call, so callers make that call before their timed loop.
BenchDictionary& dictionary() {
  static BenchDictionary d;
  return d;
}

void BM_OpenKwDicCE(benchmark::State& state) {
  dictionary();
  // Drops a dictionary left open, which would otherwise raise the baseline.
  CloseKwDicCE();
  const double before = statusMegabytes("VmRSS");
  const double peakBefore = statusMegabytes("VmHWM");
  double opened = 0;
  for (auto _ : state) {
    if (OpenKwDicCE() != 1) state.SkipWithError("open failed");
    // Closing is kept out of the timing; otherwise the next open would close the old dictionary
    // itself, inside the measurement.
    state.PauseTiming();
    opened = statusMegabytes("VmRSS");
    CloseKwDicCE();
    state.ResumeTiming();
  }
  state.counters["resident_MB"] = opened - before;
  // The peak never falls, so this stays 0 if the process had already used more memory earlier.
  state.counters["peak_rise_MB"] = statusMegabytes("VmHWM") - peakBefore;
}
BENCHMARK(BM_OpenKwDicCE)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExtractCharFeatures(benchmark::State& state) {
  const CharGrid grid = gridOf(glyph(glyphNames()[state.range(0)], 40));
  auto work = std::make_unique<CharFeatureWork>();
  for (auto _ : state) benchmark::DoNotOptimize(extractCharFeatures(grid, *work));
  state.SetLabel(glyphNames()[state.range(0)]);
}
// The arguments index glyphNames().
BENCHMARK(BM_ExtractCharFeatures)->DenseRange(0, 7);

void BM_CharClassificationCE(benchmark::State& state) {
  dictionary();
  if (OpenKwDicCE() != 1) {
    state.SkipWithError("open failed");
    return;
  }
  // Read after the open, so the counter shows only what classifying adds.
  const double opened = statusMegabytes("VmRSS");
  const int size = static_cast<int>(state.range(0));
  // Leaves a 10-pixel margin; at size 40 the inclusive box is 10 to 49 on a 60-pixel page.
  Page page(size + 20, size + 20);
  page.draw(glyph("ring", size), 10, 10);
  std::uint16_t codes[3][10];
  std::int32_t dists[3][10];
  for (auto _ : state)
    benchmark::DoNotOptimize(CharClassificationCE(&page.record(), 10, 10, 10 + size - 1, 10 + size - 1, nullptr, 3,
                                                  codes[0], dists[0], codes[1], dists[1], codes[2], dists[2]));
  state.counters["resident_rise_MB"] = statusMegabytes("VmRSS") - opened;
  CloseKwDicCE();
}
// 40 pixels are copied into the grid, 120 pixels are reduced first.
BENCHMARK(BM_CharClassificationCE)->Arg(40)->Arg(120);

}  // namespace
