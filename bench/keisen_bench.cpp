// Whole-page ruled-line detection (extractKeisen, mode 0) on an A4 form at
// 300 dpi (2480 x 3508): a table of 20 columns and 30 rows with 2-pixel
// rules and two glyph-like shapes of text in every cell. Target: under
// 0.5 s per page.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "bench/a4_page.h"
#include "engine/core/fixtures/synthetic_page.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "platform/imageio/imageio.h"

namespace {

// No recogniser is loaded: the detection's size classes see the Japanese mode.
const UnloadedRecognition noRecogniser;

constexpr int kColumns = 20, kRows = 30;
constexpr int kLeft = 100, kTop = 150, kCellW = 114, kCellH = 106, kRule = 2;

struct FormPage {
  CPICT_INFO record[kKeisenImageRecords] = {};

  FormPage() {
    for (CPICT_INFO& p : record) InitCPictInfo(&p);
    CPICT_INFO& page = record[0];
    if (!benchpage::createA4Page(page, 1)) std::abort();
    const int right = kLeft + kColumns * kCellW + kRule - 1, bottom = kTop + kRows * kCellH + kRule - 1;
    for (int r = 0; r <= kRows; ++r) pagetest::fill(page, kLeft, kTop + r * kCellH, right, kTop + r * kCellH + kRule - 1);
    for (int c = 0; c <= kColumns; ++c) pagetest::fill(page, kLeft + c * kCellW, kTop, kLeft + c * kCellW + kRule - 1, bottom);
    int kind = 0;
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        for (int k = 0; k < 2; ++k) {
          pagetest::drawGlyph(page, kind, kLeft + c * kCellW + 15 + 45 * k, kTop + r * kCellH + 35);
          kind = (kind + 1) % 6;
        }
      }
    }
  }
  ~FormPage() {
    for (CPICT_INFO& p : record) ClearCPictInfo(&p);
  }
};

void BM_ExtractKeisenWholePage(benchmark::State& state) {
  LayoutThresholdInit();
  VLayoutThresholdInit();
  keisenParamInit();
  FormPage form;
  KeisenLists lines{};
  for (auto _ : state) {
    if (extractKeisen(&lines, form.record, kKeisenWholePage, noRecogniser) != 1) state.SkipWithError("detection failed");
  }
  state.counters["horizontal"] = numberOfKeisen(lines.horizontal);
  state.counters["vertical"] = numberOfKeisen(lines.vertical);
  freeKeisenList(&lines.horizontal);
  freeKeisenList(&lines.vertical);
}
BENCHMARK(BM_ExtractKeisenWholePage)->Unit(benchmark::kMillisecond);

}  // namespace
