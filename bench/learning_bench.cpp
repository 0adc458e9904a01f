// Japanese recogniser with the generated dictionary set ($QUVEL_DATA_DIR,
// made by scripts/build-data.sh): teaching one character, from its box to
// both user files written and the green links placed (the full set holds
// about 830,000 of them). The user files lie in a temporary folder; each
// iteration teaches another drawn character. Skipped without the set.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "classify/fixtures/fixture_dictionary.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/fixtures/learning_set.h"
#include "recog_jpn/kestrun.h"

namespace {

namespace fs = std::filesystem;

void teachCharacter(benchmark::State& state) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  if (!data || !fs::exists(fs::path(data) / "dict.version") || !fs::exists(fs::path(data) / "ceNSB.dic")) {
    state.SkipWithError("no generated dictionary set in $QUVEL_DATA_DIR (scripts/build-data.sh)");
    return;
  }
  quvel::wendrill::testing::TempFolder user;
  quvel::kestrun::DictionarySetPaths paths(std::string(data) + "/");
  paths.userTemplates = user.prefix() + "brevik10lrn.lin";
  paths.userIndex = user.prefix() + "brevik10lrnspl.lin";
  if (quvel::kestrun::openDictionarySet(paths, 3) != 1) {
    state.SkipWithError("the set does not open");
    return;
  }
  state.counters["green links"] = static_cast<double>(quvel::kestrun::dictionarySet().greenLinks.count());
  quvel::kestrun::testing::CallerBitmap bitmap(64, 48);
  const std::int32_t rect[4] = {4, 4, 51, 43};
  std::uint16_t code = 0x889F;  // kanji from 亜 on
  int variant = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bitmap = quvel::kestrun::testing::CallerBitmap(64, 48);
    bitmap.drawShape(4 + variant % 7, 4, 51 - variant % 5, 43, variant);
    CPICT_INFO picture = bitmap.picture();
    ++variant;
    state.ResumeTiming();
    std::int32_t index = -1;
    if (registCharToRecogLearnDic(&picture, &code, 1, rect, &index) != 1) {
      state.SkipWithError("the learning failed");
      break;
    }
    ++code;
  }
  (void)closeRecogDic();
}
BENCHMARK(teachCharacter)->Name("BM_TeachCharacter")->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
