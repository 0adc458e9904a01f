// The multi-language engine on rendered European prose: a page of French
// or German lines (11 pt, 300 dpi, clean) in DejaVu Serif or Liberation
// Serif read through the engine's entries as one field of lines, the way
// the layout engine hands it a group. Reports characters per second and,
// as a functional check on these faces, the character error rate.
// Tesseract's thread team follows the load; for one core run with
// OMP_THREAD_LIMIT=1 (and taskset -c 0).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "records/fld_list.h"
#include "records/text_line_list.h"
#include "platform/base/language_code_page.h"
#include "platform/dunmarl/dunmarl.h"
#include "platform/dunmarl/fixtures/latin_page.h"
#include "tools/readpage/cell_text.h"

namespace {

constexpr int kRoom = 4000;

// One field over the page's lines, as the layout finds them.
struct LineField {
  Fld* list = nullptr;
  explicit LineField(const latinpage::Page& page, std::int16_t language) {
    Fld* f = createFld(&list);
    f->fieldNo = 1;
    f->column = -1;
    f->attr.kind = kFldKindText;
    f->attr.language = language;
    for (const quvel::Rect& r : page.lines) {
      TextLine* line = createTextLine(&f->lines);
      line->x1 = r.x1;
      line->y1 = r.y1;
      line->x2 = r.x2;
      line->y2 = r.y2;
    }
  }
  ~LineField() { freeFldList(&list); }
};

void readProse(benchmark::State& state, bool dejaVu, std::size_t prose) {
  auto face = dejaVu ? latinpage::openDejaVuSerif() : latinpage::openLiberationSerif();
  if (!face) {
    state.SkipWithError("the face is not installed");
    return;
  }
  const latinpage::Prose& p = latinpage::kProse[prose];
  latinpage::Page page;
  latinpage::renderPage(*face, *p.lines, page);
  LineField field(page, p.language);
  std::vector<std::uint8_t> cells(kRoom * 18);
  std::vector<CellRect> rects(kRoom);
  MultiLangPageBlock block;
  dunmarl_2(nullptr, 0, 0, 0, 0, "", "");
  std::int64_t characters = 0;
  for (auto _ : state) {
    dunmarl_70(page.image.pixels, page.image.bytesPerRow * 8, page.image.height, 300);
    block = MultiLangPageBlock{};
    block.nextCell = reinterpret_cast<TextCell*>(cells.data());
    block.freeCells = kRoom;
    block.rects = rects.data();
    block.freeRects = kRoom;
    std::int32_t counter = 0;
    dunmarl_6(nullptr, field.list->next, 1, &block, &counter, p.language, 0);
    dunmarl_5();
    characters += block.freeRects;
  }
  const auto codePage = quvel::languageCodePage(p.language);
  const std::string read = quvel::readpage::cellsToUtf8(cells, block.freeCells, &*codePage);
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
  state.counters["cer%"] = 100.0 * latinpage::characterErrorRate(latinpage::joinedLines(*p.lines), read);
}

BENCHMARK_CAPTURE(readProse, dejavu_serif_french, true, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readProse, dejavu_serif_german, true, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readProse, liberation_serif_french, false, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readProse, liberation_serif_german, false, 1)->Unit(benchmark::kMillisecond);

}  // namespace
