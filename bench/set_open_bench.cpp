// Start-up with the generated data set ($QUVEL_DATA_DIR, made by
// scripts/build-data.sh): opening the whole set as the program does at
// start (openRecogDic, which opens the classifier's dictionaries too, and
// the region model), then closing it. The files stay in the page cache
// between iterations, so this measures the reading and checking, not the
// disk. Skipped without the set.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/layout/regions/region_model.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"

namespace {

namespace fs = std::filesystem;

const char* dataFolder(benchmark::State& state) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  if (!data || !fs::exists(fs::path(data) / "dict.version") || !fs::exists(fs::path(data) / "ceNSB.dic")) {
    state.SkipWithError("no generated dictionary set in $QUVEL_DATA_DIR (scripts/build-data.sh)");
    return nullptr;
  }
  return data;
}

void openWholeSet(benchmark::State& state) {
  const char* data = dataFolder(state);
  if (!data) return;
  const quvel::kestrun::DictionarySetPaths paths(std::string(data) + "/");
  for (auto _ : state) {
    if (quvel::kestrun::openDictionarySet(paths, 3) != 1 || openRegionModel(data) != kRegionModelOk) {
      state.SkipWithError("the set does not open");
      break;
    }
    state.PauseTiming();
    (void)closeRecogDic();
    closeRegionModel();
    state.ResumeTiming();
  }
}
// On a shared machine the fastest repetition is the steadiest figure.
BENCHMARK(openWholeSet)
    ->Name("BM_OpenWholeSet")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(10)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
