// Every page of the page list saved as one multi-page TIFF: 20 A4 pages of
// 1 bit at 300 dpi (2480 x 3508 pixels, text-like stripes), CCITT G4
// (format code 9), through COcrDwDoc::SaveAllPagesToFile: each page's work
// image loaded, converted and appended, the file put in place. Target:
// under 2 s. The page list and its work images live in a folder of their
// own; no engine is needed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/dib_pictures.h"
#include "app/core/page_image_files.h"
#include "app/core/picture_holder.h"
#include "app/imageview/fixtures/fake_image_doc_host.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_engine.h"
#include "bench/a4_page.h"
#include "bench/work_folder.h"
#include "platform/imageio/imageio.h"
#include "platform/ui/headless_ui.h"

namespace {

namespace fs = std::filesystem;
using namespace quvel;
using namespace quvel::app;

constexpr int kPages = 20;

// The saves never call the engine.
class NoEngine : public PageEngine {
 public:
  int SetLayoutImageEx(GHandle*, int*, int*, int*, int, int, int, int, int, int, int, int) override { return 0; }
  int SetLayoutImage(GHandle, int, int, int, int, int, int, int) override { return 0; }
  CPICT_INFO* GetLayoutImage() override { return nullptr; }
  int AutoRotatePaper() override { return 0; }
  int RotateImage(void*, std::int16_t, CPICT_INFO*, const AreaAttributes*, const std::int32_t*, int,
                  double*) override {
    return 0;
  }
  short RemoveNoise(GHandle, int, int) override { return 0; }
  int GetLines(void*) override { return 0; }
};

// A 1-bit A4 page of text-like lines: rows of 40-pixel character boxes
// with strokes, lines 60 pixels apart; the strokes move with `seed`.
UniqueGHandle makePage(int seed) {
  PictureHolder page;
  if (!benchpage::createA4Page(page.p, 1)) return UniqueGHandle();
  for (int y = 200; y < benchpage::kA4Height300 - 200; ++y) {
    const int inLine = y % 60;
    if (inLine >= 40) continue;
    std::uint8_t* row = page.p.pixels + static_cast<std::ptrdiff_t>(y) * page.p.bytesPerRow;
    for (int x = 200 / 8; x < (benchpage::kA4Width300 - 200) / 8; ++x) {
      const int box = x / 5;  // five bytes a character box
      const int inBox = x % 5;
      const bool horizontal = (inLine + box + seed) % 13 < 3;
      const bool vertical = inBox == (box + seed) % 4 + 1;
      row[x] = horizontal && inBox < 4 ? 0xFF : vertical ? 0x18 : 0x00;
    }
  }
  return UniqueGHandle(ConvertPictToDibHandle(&page.p));
}

// A private folder with the page list's work images and the output.
class PageListFolder {
 public:
  // Writes the pages' work images and lists them in `pages`.
  bool fill(CDrawListDlg& pages) {
    std::vector<std::uint8_t> block(4);
    block[0] = kPages;
    for (int i = 1; i <= kPages; ++i) {
      PageRecord r;
      r.id = static_cast<std::int16_t>(i);
      r.dpi = 300;
      r.width = benchpage::kA4Width300;
      r.height = benchpage::kA4Height300;
      r.imagePath = (folder_.work() / ("p" + std::to_string(i) + ".tif")).string();
      r.sourcePath = r.imagePath;
      const UniqueGHandle page = makePage(i);
      if (!page || SavePageImageFile(page.get(), r.imagePath, 0) == 0) return false;
      const std::size_t at = block.size();
      block.resize(at + kPageRecordSize);
      writePageRecord(r, PageRecordBytes(block.data() + at, kPageRecordSize));
    }
    return pages.ReadPageList(block) == 0;
  }
  std::string out() const { return (folder_.root() / "all.tif").string(); }

 private:
  benchfolder::PrivateWorkFolder folder_{"page-saves-bench"};
};

void BM_SaveAllPagesAsG4MultiPageTiff(benchmark::State& state) {
  ui::HeadlessEngineUi port;
  ui::ScopedEngineUi scope(port);
  PageListFolder folder;
  test::FakeHost host;
  NoEngine engine;
  if (!folder.fill(host.pages)) {
    state.SkipWithError("the work images could not be written");
    return;
  }
  COcrDwDoc doc(host, engine);
  port.setAnswer(ui::MessageResult::Ok);  // the colour question of code 9
  for (auto _ : state) {
    if (doc.SaveAllPagesToFile(folder.out(), 9) != 1) {
      state.SkipWithError("the file was not written");
      return;
    }
  }
  state.counters["pages"] = kPages;
  state.counters["bytes"] = static_cast<double>(fs::file_size(folder.out()));
}
BENCHMARK(BM_SaveAllPagesAsG4MultiPageTiff)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
