// Pages read end to end on one core: the evaluation pages at 300 dpi
// (dictbuild pages --out DIR; the folder in $QUVEL_EVAL_PAGES) through the
// engine's exports, with the time split into loading, set-up, layout,
// recognition and text correction per page, and the peak resident memory of
// the process. Argument 0 reads without the text corrector, 1 with it (the
// data folder's Kanji_ngram and THREAD.DIC); run each alone
// (--benchmark_filter=readEvaluationPages/1) to compare peak memory.
// The recognition data: $QUVEL_DATA_DIR or the build's share/quvel.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/readpage/page_image.h"
#include "tools/readpage/page_reader.h"

namespace {

using namespace quvel::readpage;

std::vector<std::string> pagesAt300Dpi() {
  std::vector<std::string> paths;
  const char* dir = std::getenv("QUVEL_EVAL_PAGES");
  if (dir == nullptr) return paths;
  std::ifstream in(std::filesystem::path(dir) / "pages.tsv");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, kind, condition, dpi;
    std::getline(fields, name, '\t');
    std::getline(fields, kind, '\t');
    std::getline(fields, condition, '\t');
    std::getline(fields, dpi, '\t');
    if (dpi == "300") paths.push_back((std::filesystem::path(dir) / (name + ".png")).string());
  }
  return paths;
}

void readEvaluationPages(benchmark::State& state) {
  const std::vector<std::string> paths = pagesAt300Dpi();
  if (paths.empty()) {
    state.SkipWithError("no pages: set QUVEL_EVAL_PAGES to a folder made by dictbuild pages");
    return;
  }
  std::optional<CorrectorPaths> corrector;
  if (state.range(0) == 1) {
    corrector = correctorPaths({});
    if (const std::string why = probeCorrector(*corrector); !why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
  }
  EngineSession session({}, 0, corrector);
  if (!session.error().empty()) {
    state.SkipWithError(session.error().c_str());
    return;
  }
  double load = 0, setup = 0, layout = 0, recognition = 0, correction = 0;
  std::size_t pages = 0;
  for (auto _ : state) {
    for (const std::string& path : paths) {
      const auto start = std::chrono::steady_clock::now();
      PagePicture picture;
      if (loadPage(path, 1, kDefaultPageDpi, picture)) {
        state.SkipWithError(("cannot load " + path).c_str());
        return;
      }
      quvel::GHandle dib = packedBitmapOf(picture.record());
      load += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const PageResult r = session.readPage(dib);
      quvel::ghFree(dib);
      setup += r.times.setup;
      layout += r.times.layout;
      recognition += r.times.recognition;
      correction += r.times.correction;
      ++pages;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double n = double(pages);
  state.counters["pages/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["load_ms"] = 1000 * load / n;
  state.counters["setup_ms"] = 1000 * setup / n;
  state.counters["layout_ms"] = 1000 * layout / n;
  state.counters["recog_ms"] = 1000 * recognition / n;
  state.counters["correct_ms"] = 1000 * correction / n;
  state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(readEvaluationPages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
