// The language reject dictionary: loading a dictionary of 3000 characters
// (the size the builder makes; time and resident memory) and the reject
// pass over a field of 40 lines of 40 characters.

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/process_memory.h"
#include "engine/layout/measures/recognition_switches.h"
#include "engine/linerecog/lang_reject_dictionary.h"
#include "engine/linerecog/lang_reject_format.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"

namespace {

using namespace dorvane;

using quvel::bench::statusMegabytes;

// Class sizes of a dictionary of 3000 characters: hiragana, katakana,
// kanji, Latin, digits, symbols; and the first code of each class.
constexpr std::array<int, 6> kClassSizes = {83, 87, 2704, 52, 10, 64};
constexpr std::array<std::uint16_t, 6> kFirstCodes = {0x829F, 0x8340, 0x889F, 0x8260, 0x824F, 0x8141};

// Fills every table from a fixed seed, so each run measures the same dictionary. Entries are
// appended class by class, which makes an entry's index equal to its position and keeps each class
// one unbroken range.
LangRejectContent benchContent() {
  LangRejectContent c;
  std::uint32_t noise = 12345;
  // The shift keeps the top 12 bits of the state, so values are 0 to 4095 and the cast cannot turn
  // negative. Each call advances the shared state, so reordering the fills changes the content.
  auto next = [&noise] { return static_cast<std::int32_t>((noise = noise * 1103515245u + 12345u) >> 20); };
  for (int cls = 0; cls < 6; ++cls) {
    const auto first = static_cast<std::int32_t>(c.entries.size());
    for (int i = 0; i < kClassSizes[cls]; ++i) {
      const auto index = static_cast<std::int32_t>(c.entries.size());
      const auto code = static_cast<std::uint16_t>(kFirstCodes[cls] + i);
      c.entries.push_back({index, code});
      c.frequencies.push_back({code, 5 + next() % 1000});
      c.classOf.push_back(static_cast<std::int8_t>(cls));
    }
    // Both ends are inclusive: the first class is 0 to 82, the second 83 to 169.
    c.classes.push_back({first, static_cast<std::int32_t>(c.entries.size()) - 1});
  }
  const auto n = static_cast<std::int32_t>(c.entries.size());
  c.rows = c.columns = n;
  // The classes add up to 3000 entries, so this table has 9,000,000 cells.
  c.bigram.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  for (auto& v : c.bigram) v = next() % 64;
  for (int k = 0; k < kLangRejectGroups; ++k) {
    c.groupSizes[k] = kClassSizes[kLangRejectGroupClass[k]];
    // Each side has six places beyond the class's own characters; a class of 10 gives 16, hence
    // 4096 cells per table.
    const auto d = static_cast<std::size_t>(c.groupSizes[k] + 6);
    for (auto& table : c.trigrams[k]) {
      table.resize(d * d * d);
      for (auto& v : table) v = next() % 256;
    }
  }
  return c;
}

// The file is written on the first call only. A failed write is remembered as an empty path, on
// which both benchmarks skip.
const std::string& benchFile() {
  static const std::string path = [] {
    const auto p = std::filesystem::temp_directory_path() / "quvel-lang-reject-bench.dic";
    std::string error;
    if (!writeLangRejectDic(p.string(), benchContent(), error)) return std::string();
    return p.string();
  }();
  return path;
}

void BM_LoadLangRejectDic(benchmark::State& state) {
  if (benchFile().empty()) return state.SkipWithError("cannot write the dictionary");
  // Unloads first, so that the baseline reading holds no dictionary.
  freeLangRejectDic();
  const double before = statusMegabytes("VmRSS");
  double loaded = 0;
  for (auto _ : state) {
    if (loadLangRejectDic(benchFile().c_str()) != kLangRejectOk) state.SkipWithError("load failed");
    // The memory reading must come before the free, and neither belongs in the load time.
    state.PauseTiming();
    loaded = statusMegabytes("VmRSS");
    freeLangRejectDic();
    state.ResumeTiming();
  }
  state.counters["resident_MB"] = loaded - before;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(benchFile())) / 1e6;
}
BENCHMARK(BM_LoadLangRejectDic)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MarkUnlikelyChars(benchmark::State& state) {
  if (benchFile().empty() || loadLangRejectDic(benchFile().c_str()) != kLangRejectOk)
    return state.SkipWithError("load failed");
  SetRejectoutRecog(2);
  Fld* field = allocFld();
  std::uint32_t noise = 7;
  for (int l = 0; l < 40; ++l) {
    TextLine* line = createTextLine(&field->lines);
    for (int i = 0; i < 40; ++i) {
      Recg* box = createRecg(&line->chosen);
      noise = noise * 1103515245u + 12345u;
      // Stays within 0x829F to 0x82F1, the 83 codes of the dictionary's first class.
      box->codes[0] = static_cast<std::uint16_t>(0x829F + (noise >> 16) % 83);
      box->candidateCount = 1;
    }
  }
  for (auto _ : state) markUnlikelyChars(field);
  // 40 lines of 40 boxes, so the item rate counts characters.
  state.SetItemsProcessed(state.iterations() * 1600);
  freeFld(field);
  freeLangRejectDic();
  SetRejectoutRecog(0);
}
BENCHMARK(BM_MarkUnlikelyChars)->Unit(benchmark::kMicrosecond);

}  // namespace
