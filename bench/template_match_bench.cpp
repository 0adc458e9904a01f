// Matching one page against a template folder of 300 templates, each of
// 40 long ruled lines (20 horizontal, 20 vertical) and 30 fields, at 300
// dpi. The templates differ in their row heights, so their keys and fits
// differ; the page is template 0 moved by (+12, -7). Target: under 50 ms
// per page on one core, with at most 31 data files read (the 30 best by
// key, then the winner).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/private_folder.h"
#include "engine/templates/template_matching.h"
#include "engine/templates/template_names.h"
#include "engine/templates/template_params.h"
#include "engine/templates/template_store.h"
#include "records/fld_list.h"
#include "records/keisen.h"

namespace {

constexpr int kTemplates = 300, kRules = 20, kFields = 30, kDpi = 300;

struct Lines {
  KeisenLists lists{};
  ~Lines() {
    freeKeisenList(&lists.horizontal);
    freeKeisenList(&lists.vertical);
  }
  void add(Keisen** list, std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2) {
    Keisen* k = createKeisen(list);
    k->x1 = x1, k->x2 = x2, k->y1 = y1, k->y2 = y2, k->flag = 1;
  }
};

// Form `n`: 20 rules across and 20 columns, its row height growing with n.
void drawForm(Lines& lines, int n, std::int32_t dx, std::int32_t dy) {
  const std::int32_t rowHeight = 80 + n % 60, colWidth = 100 + n / 60 * 5;
  const std::int32_t top = 200 + dy, left = 150 + dx;
  const std::int32_t bottom = top + (kRules - 1) * rowHeight, right = left + (kRules - 1) * colWidth;
  for (int r = 0; r < kRules; ++r) lines.add(&lines.lists.horizontal, left, right, top + r * rowHeight, top + r * rowHeight);
  for (int c = 0; c < kRules; ++c) lines.add(&lines.lists.vertical, left + c * colWidth, left + c * colWidth, top, bottom);
}

struct Folder {
  benchfolder::PrivateFolder folder{"template-bench"};
  std::string root = folder.path().string();
  TemplateContext context{};
  CPICT_INFO page{};

  Folder() {
    page.width = 2480;
    page.bytesPerRow = 310;
    page.height = 3508;
    page.bitsPerPixel = 1;
    page.xResolution = page.yResolution = page.workResolution = kDpi;
    dorvane::initTemplateThresholds();
    dorvane::setTemplateFolder(context, nullptr, 8, root.c_str());
    for (int n = 0; n < kTemplates; ++n) {
      dorvane::writeTemplateNameRecord(root.c_str(), {n, 0, 0, "form" + std::to_string(n)});
      Lines lines;
      drawForm(lines, n, 0, 0);
      Fld* fields = nullptr;
      for (int f = 0; f < kFields; ++f) {
        Fld* field = createFld(&fields);
        field->x1 = 160 + f % 10 * 90, field->y1 = 210 + f / 10 * 80;
        field->x2 = field->x1 + 80, field->y2 = field->y1 + 60;
        field->fieldNo = f + 1;
        field->column = -1;
      }
      dorvane::registerTemplate(context, fields, &lines.lists, page);
      freeFldList(&fields);
    }
  }
  ~Folder() {
    freeKeisenList(&context.keisenLists.horizontal);
    freeKeisenList(&context.keisenLists.vertical);
  }
};

void BM_MatchOnePage(benchmark::State& state) {
  Folder folder;
  Lines page;
  drawForm(page, 0, 12, -7);
  int result = 0;
  for (auto _ : state) {
    Fld* current = nullptr;
    double score = 0;
    result = dorvane::matchTemplates(&current, &folder.context.keisenLists, folder.context, &page.lists,
                                     folder.page, nullptr, 70, &score);
    freeFldList(&current);
  }
  if (result != 1 || folder.context.matchedSlot != 0) state.SkipWithError("the page's own template did not win");
  state.counters["fitted"] = folder.context.candidateCount;
}
BENCHMARK(BM_MatchOnePage)->Unit(benchmark::kMillisecond);

}  // namespace
