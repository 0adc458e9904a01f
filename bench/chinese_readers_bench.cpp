// The Chinese and Korean readers on drawn lines: characters read per second
// by the field reader (zanthelRecognizeFld, one line per field), per mode
// and direction, and by the one-box reader (zanthelRecognizeBox) on single
// characters. Lines are the everyday sentences of the end-to-end pages in
// Noto Sans CJK SC, TC and KR, clean at 300 dpi. Tesseract's thread team
// follows the load; for one core run with OMP_THREAD_LIMIT=1.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/chinese/fixtures/cjk_page.h"
#include "records/text_line_list.h"
#include "platform/chinese/chinese_readers.h"

namespace {

// The drawn lines of one mode, one field of one line each.
struct DrawnLines {
  std::vector<cjkpage::Page> pages;
  std::size_t characters = 0;
};

DrawnLines drawLines(const cjkpage::Script& script, bool vertical) {
  DrawnLines out;
  std::unique_ptr<quvel::dictbuild::FontFace> face = cjkpage::openFace(script);
  if (face == nullptr) return out;
  for (const std::u32string& line : script.lines) {
    out.pages.push_back(cjkpage::renderPage(*face, {line}, vertical, vertical ? 400 : 2400, vertical ? 2600 : 400));
    out.characters += cjkpage::withoutSpaces(line).size();
  }
  return out;
}

int readLine(const cjkpage::Page& page, bool vertical) {
  Fld field{};
  field.attr.direction = vertical ? kDirectionVertical : kDirectionHorizontal;
  TextLine* line = createTextLine(&field.lines);
  if (line == nullptr) return -111;
  const quvel::Rect& r = page.lineRects[0];
  line->x1 = r.x1, line->y1 = r.y1, line->x2 = r.x2, line->y2 = r.y2;
  const int result = zanthelRecognizeFld(&page.image, &field);
  freeTextLineList(&field.lines);
  return result;
}

void fieldLines(benchmark::State& state) {
  const cjkpage::Script& script = cjkpage::scripts()[static_cast<std::size_t>(state.range(0))];
  const bool vertical = state.range(1) != 0;
  const DrawnLines lines = drawLines(script, vertical);
  if (lines.pages.empty() || quellinSetLanguage(script.mode) != kChineseOk) {
    state.SkipWithError("no face (fonts-noto-cjk) or no language data for the mode");
    return;
  }
  readLine(lines.pages.front(), vertical);  // starts the reader outside the timing
  for (auto _ : state)
    for (const cjkpage::Page& page : lines.pages) benchmark::DoNotOptimize(readLine(page, vertical));
  state.SetItemsProcessed(static_cast<long long>(state.iterations() * lines.characters));
  state.SetLabel(std::string(script.language) + (vertical ? " vertical" : " horizontal"));
}
BENCHMARK(fieldLines)->ArgNames({"mode", "vertical"})->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// One character at a time, as the line pipeline asks for candidate boxes.
void oneBox(benchmark::State& state) {
  const cjkpage::Script& script = cjkpage::scripts()[static_cast<std::size_t>(state.range(0))];
  std::unique_ptr<quvel::dictbuild::FontFace> face = cjkpage::openFace(script);
  if (face == nullptr || quellinSetLanguage(script.mode) != kChineseOk || quellinSetDirection(0) != kChineseOk) {
    state.SkipWithError("no face (fonts-noto-cjk) or no language data for the mode");
    return;
  }
  const cjkpage::Page page = cjkpage::renderPage(*face, {script.lines[0]}, false, 2400, 400);
  std::vector<quvel::Rect> boxes;
  for (const quvel::dictbuild::CharTruth& c : page.rendered.chars)
    if (c.ink) boxes.push_back(*c.ink);
  for (auto _ : state)
    for (const quvel::Rect& r : boxes) {
      Recg box{};
      box.x1 = r.x1, box.y1 = r.y1, box.x2 = r.x2, box.y2 = r.y2;
      benchmark::DoNotOptimize(zanthelRecognizeBox(&page.image, &box, nullptr));
    }
  state.SetItemsProcessed(static_cast<long long>(state.iterations() * boxes.size()));
  state.SetLabel(script.language);
}
BENCHMARK(oneBox)->ArgName("mode")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
