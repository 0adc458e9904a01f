// The recognition areas of a busy page: 500 areas in a 25 × 20 grid on an
// A4 page at 300 dpi, numbers and icons on, one selected. Timed: a hover's
// hit test at the last area, a click's innermost-area search, and the
// shapes of one repaint (outlines, highlight, handles, labels, icons).
// Target: under 2 ms per repaint.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/recognition/area_shapes.h"
#include "app/recognition/recg_area.h"
#include "engine/frame/dorvane.h"

namespace {

using namespace quvel;
using namespace quvel::app;

class Host : public RecgAreaHost {
 public:
  AreaAttributes DefaultAreaAttributes() const override { return {}; }
  void AreaAttributesReset(const AreaAttributes&) override {}
  void DeleteLaidOutField(int, std::uint8_t) override {}
};

class Env : public AreaPaintEnvironment {
 public:
  LabelFontMetrics LabelFont(int) const override { return {8, 16, 2}; }
  ColorRef AreaColor(int kind, int) const override { return static_cast<ColorRef>(kind); }
  int EngineKind() const override { return 0; }
  int AsianLanguage() const override { return 0; }
  bool LayoutProcessing() const override { return false; }
};

struct BusyPage {
  BusyPage() : editor(shared, host, 2, true) {
    const std::uint8_t codes[] = {kRecgAreaText, kRecgAreaTable, kRecgAreaPicture, kRecgAreaTextWithPictures};
    for (int row = 0; row < 20; ++row) {
      for (int col = 0; col < 25; ++col) {
        Fld* area = create_userfld(&head);
        area->x1 = 20 + col * 98;
        area->y1 = 20 + row * 172;
        area->x2 = area->x1 + 90;
        area->y2 = area->y1 + 160;
        area->attr.code = codes[(row + col) % 4];
      }
    }
    editor.SetAreaList(head);
    editor.SetImageSize(1240, 1754, 2480, 3508);
    editor.SetSelectedArea(editor.GetArea(250));
  }
  ~BusyPage() { free_userfld_all(&head); }

  Host host;
  RecgAreaShared shared;
  Fld* head = nullptr;
  CRecgArea editor;
};

void BM_HitTestLastArea(benchmark::State& state) {
  BusyPage page;
  for (auto _ : state) benchmark::DoNotOptimize(page.editor.HitTestArea(1200, 1700));
}
BENCHMARK(BM_HitTestLastArea);

void BM_AreaAtPoint(benchmark::State& state) {
  BusyPage page;
  const LabelFontMetrics font{8, 16, 2};
  for (auto _ : state) benchmark::DoNotOptimize(page.editor.AreaAtPoint(font, page.head, 2400, 3400));
}
BENCHMARK(BM_AreaAtPoint);

void BM_RepaintShapes(benchmark::State& state) {
  BusyPage page;
  Env env;
  std::vector<AreaShape> shapes;
  for (auto _ : state) {
    shapes.clear();
    page.editor.Paint(env, shapes);
    benchmark::DoNotOptimize(shapes.data());
  }
  state.counters["shapes"] = static_cast<double>(shapes.size());
}
BENCHMARK(BM_RepaintShapes)->Unit(benchmark::kMicrosecond);

}  // namespace
