// The passes on the chosen lists against the line driver as a whole: lines
// of the line test (prose of the Japanese manual pages at 8 to 14 pt, IPA
// Mincho) read by the box reader once, then selectRecogPass on a fresh copy
// of each line's boxes per iteration, with the passes on the chosen lists
// (argument 1) or without them (0). The difference of the two is what the
// passes add per line. Needs the generated set in $QUVEL_DATA_DIR and the
// manual pages (manpages-ja).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/recog/line_test.h"

namespace {

namespace fs = std::filesystem;
using namespace quvel::dictbuild;

constexpr std::size_t kLines = 60;

void linePasses(benchmark::State& state) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  if (!data || !fs::exists(fs::path(data) / "dict.version") || !fs::exists(fs::path(data) / "ceNSB.dic")) {
    state.SkipWithError("no generated dictionary set in $QUVEL_DATA_DIR (scripts/build-data.sh)");
    return;
  }
  recog::LineTestOptions options;
  const std::vector<recog::LineCodes> texts = recog::manualProseLines(options.manuals, kLines, options.length);
  const std::string keys[] = {"ipa-mincho"};
  const FontDiscovery found = discoverFonts(keys, true);
  std::string error;
  std::unique_ptr<FontFace> face = found.found.empty() ? nullptr : FontFace::open(found.found.front(), &error);
  if (texts.empty() || face == nullptr) {
    state.SkipWithError("no manual pages (manpages-ja) or IPA Mincho is not installed");
    return;
  }
  if (quvel::kestrun::openDictionarySet(quvel::kestrun::DictionarySetPaths(std::string(data) + "/")) != 1) {
    state.SkipWithError("the set does not open");
    return;
  }
  {
    const recog::DrawnLines lines(*face, texts);
    const bool context = state.range(0) != 0;
    std::size_t i = 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(lines.driverReading(i, context));
      i = (i + 1) % lines.size();
    }
    state.SetItemsProcessed(static_cast<long long>(state.iterations()));
    state.counters["lines"] = static_cast<double>(lines.size());
  }
  (void)closeRecogDic();
}
BENCHMARK(linePasses)->ArgName("context")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
