// Japanese recogniser: the coarse search, the recogniser's inner loop, on a
// synthetic dictionary set of realistic size (16 red, 160 yellow and 1600
// green clusters, 8000 templates of 4000 codes), boxes per second, with the
// distance kernels this processor selects and with the scalar ones.
#include <benchmark/benchmark.h>

#include <memory>

#include "recog_jpn/coarse_search.h"
#include "recog_jpn/distance_kernels.h"
#include "recog_jpn/fixtures/memory_set.h"
#include "recog_jpn/fixtures/synthetic_tree.h"

using namespace quvel::kestrun;

namespace {

constexpr int kBoxes = 256;

struct BenchSet {
  testing::SyntheticTree tree = testing::makeSyntheticTree({}, kBoxes);
  std::unique_ptr<DictionarySet> set = std::make_unique<DictionarySet>();
  BenchSet() { testing::buildMemorySet(tree.set, *set); }
};

BenchSet& benchSet() {
  static BenchSet s;
  return s;
}

void coarseSearch(benchmark::State& state, ByteDistanceKernel kernel) {
  BenchSet& b = benchSet();
  BoxContext ctx = testing::openContext(2);
  ctx.byteDistance = kernel;
  BoxWorkRecord box{};
  CandidateList list;
  std::size_t i = 0, hits = 0, searches = 0;
  for (auto _ : state) {
    box.feature = b.tree.boxes[i].data();
    resetRankedList(list, std::int32_t{0x7FFFFFFF}, 0.0f);
    benchmark::DoNotOptimize(searchClusterTree(*b.set, box, list, ctx));
    hits += list[0].code == b.set->templates[b.tree.boxTemplates[i]].code;
    ++searches;
    i = (i + 1) % b.tree.boxes.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["top1"] = static_cast<double>(hits) / static_cast<double>(searches);
}

void BM_CoarseSearch(benchmark::State& state) {
  selectDistanceKernels();
  coarseSearch(state, distanceKernels().byteDistance);
}
BENCHMARK(BM_CoarseSearch);

void BM_CoarseSearchScalar(benchmark::State& state) { coarseSearch(state, byteDistanceScalar); }
BENCHMARK(BM_CoarseSearchScalar);

}  // namespace
