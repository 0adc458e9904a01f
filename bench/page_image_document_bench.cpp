// The image document on a colour A4 page at 300 dpi read from a JPEG
// (2480 x 3508 pixels, text-like stripes on a tinted background): the
// file loaded and converted into the document's bitmap, the engine's page
// set-up, the ruled-line detection, each timed apart, and the whole
// opening and registering of the file as a page. Target: loading and
// conversion under 300 ms. The engine is started on the generated
// dictionary set; the page list writes into a work folder of its own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/core/dib_pictures.h"
#include "app/core/picture_holder.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_engine.h"
#include "app/imageview/fixtures/fake_image_doc_host.h"
#include "bench/a4_page.h"
#include "bench/engine_session.h"
#include "bench/work_folder.h"
#include "platform/imageio/imageio.h"
#include "platform/ui/headless_ui.h"

namespace {

namespace fs = std::filesystem;
using namespace quvel;
using namespace quvel::app;


// A private folder with the page as "page.jpg" and a work folder, set as
// folder slot 8 for the object's life.
class PageFolder {
 public:
  PageFolder() {
    PictureHolder page;
    if (!benchpage::createA4Page(page.p, 24)) return;
    for (int y = 0; y < benchpage::kA4Height300; ++y) {
      std::uint8_t* row = page.p.pixels + static_cast<std::ptrdiff_t>(y) * page.p.bytesPerRow;
      const bool ink = y > 200 && y < benchpage::kA4Height300 - 200 && (y / 30) % 2 == 0;
      for (int x = 0; x < benchpage::kA4Width300; ++x) {
        const bool dark = ink && x > 200 && x < benchpage::kA4Width300 - 200 && (x * 7 + y) % 5 != 0;
        row[3 * x] = dark ? 40 : 235;
        row[3 * x + 1] = dark ? 30 : 245;
        row[3 * x + 2] = dark ? 90 : 250;
      }
    }
    path_ = (folder_.root() / "page.jpg").string();
    page.p.filePath = path_.c_str();
    page.p.saveFileType = kPictFileJpeg;
    ok_ = SaveImageFileProc(&page.p) == kImgOk;
  }
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  void clearWork() const {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder_.work(), ignored)) fs::remove_all(entry.path(), ignored);
  }

 private:
  benchfolder::PrivateWorkFolder folder_{"page-image-bench"};
  std::string path_;
  bool ok_ = false;
};

UniqueGHandle loadPage(const std::string& path) {
  PictureHolder picture;
  picture.p.filePath = path.c_str();
  if (LoadImageFileProc(&picture.p, 0, 0) != kImgOk) return nullptr;
  return UniqueGHandle(ConvertPictToDibHandle(&picture.p));
}

void BM_LoadAndConvert(benchmark::State& state) {
  PageFolder folder;
  if (!folder.ok()) return state.SkipWithError("the page was not written");
  for (auto _ : state) {
    UniqueGHandle dib = loadPage(folder.path());
    if (!dib) return state.SkipWithError("the page does not load");
    benchmark::DoNotOptimize(dib.get());
  }
}
BENCHMARK(BM_LoadAndConvert)->Unit(benchmark::kMillisecond);

void BM_EngineSetUp(benchmark::State& state) {
  benchsession::EngineSession session("page-image-setup");
  PageFolder folder;
  if (!session.openedOrSkip(state) || !folder.ok()) return;
  const UniqueGHandle dib = loadPage(folder.path());
  for (auto _ : state) benchmark::DoNotOptimize(SetLayoutImage(dib.get(), 1, 2, 1, 0, 1, 1, 0));
}
BENCHMARK(BM_EngineSetUp)->Unit(benchmark::kMillisecond);

void BM_RuledLines(benchmark::State& state) {
  benchsession::EngineSession session("page-image-lines");
  PageFolder folder;
  if (!session.openedOrSkip(state) || !folder.ok()) return;
  const UniqueGHandle dib = loadPage(folder.path());
  SetLayoutImage(dib.get(), 1, 2, 1, 0, 1, 1, 0);
  DorvanePageEngine engine;
  for (auto _ : state) benchmark::DoNotOptimize(engine.GetLines(nullptr));
}
BENCHMARK(BM_RuledLines)->Unit(benchmark::kMillisecond);

void BM_OpenAndRegister(benchmark::State& state) {
  benchsession::EngineSession session("page-image-open");
  PageFolder folder;
  if (!session.openedOrSkip(state) || !folder.ok()) return;
  ui::HeadlessEngineUi port;
  ui::ScopedEngineUi scope(port);
  DorvanePageEngine engine;
  for (auto _ : state) {
    state.PauseTiming();
    folder.clearWork();
    test::FakeHost host;
    COcrDwDoc doc(host, engine);
    bool ask = false;
    state.ResumeTiming();
    if (doc.OpenImageFile(folder.path(), ask, false, false, false, kPageSourceImageFile, nullptr) !=
        kOpenImageLoaded) {
      return state.SkipWithError("the page was not registered");
    }
  }
}
BENCHMARK(BM_OpenAndRegister)->Unit(benchmark::kMillisecond);

}  // namespace
