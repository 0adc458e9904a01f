// The recognition driver's page against the page reader's on the same page:
// an A4 page at 300 dpi with Japanese paragraphs (10.5 point) and a
// picture, drawn by the dictionary builder's renderer. Each iteration sets
// the page up as the page reader does (not timed by the driver's
// benchmark), then times layout and recognition: CRecognize::RecognizePage
// on a request without areas, and the layout and recognition times that
// readpage's session reports for its reading. Target: the driver within 2 %
// of readpage's time. Needs the generated dictionary set ($QUVEL_DATA_DIR,
// or share/quvel beside the build) and the IPA Gothic face.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/recognition/recognize.h"
#include "app/shell/main_frame_model.h"
#include "bench/engine_session.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "records/text_cells.h"
#include "tools/readpage/page_image.h"
#include "tools/readpage/page_reader.h"

namespace {

namespace rp = recognitionpage;

// The page reader's set-up of an image file: full set-up, automatic
// binarisation, colour lines from the colour page, reverse video and the
// closed page; the page's ruled lines found after it.
// One engine for both benchmarks: the engine is started once per process.
quvel::readpage::EngineSession& engine() {
  static quvel::readpage::EngineSession session({});
  return session;
}

bool setUpPage(quvel::GHandle& dib) {
  if (SetLayoutImageEx(&dib, nullptr, nullptr, nullptr, 1, 2, 1, 1, 0, 1, 1, 0) != 0) return false;
  std::int16_t horizontal = 0, vertical = 0;
  GetLines(nullptr, &horizontal, &vertical);
  return true;
}

void BM_RecognizePage(benchmark::State& state) {
  const auto face = benchsession::gothicFaceOrSkip(state);
  if (!face) return;
  if (!engine().error().empty()) {
    state.SkipWithError(engine().error().c_str());
    return;
  }
  rp::Page page;
  rp::renderPage(*face, page);
  quvel::app::CRecognize driver;
  quvel::UniqueGHandle cells(quvel::ghAlloc(20012 * kTextCellSize));
  quvel::UniqueGHandle rects(quvel::ghAlloc(20012 * sizeof(CellRect)));
  // The main frame's attributes of a new area.
  AreaAttributes attributes = quvel::app::shell::defaultAreaAttributes();
  const int engineMode = quvel::readpage::engineModeOf({});
  char folder[272] = "";
  for (auto _ : state) {
    state.PauseTiming();
    quvel::GHandle dib = quvel::readpage::packedBitmapOf(page.image);
    const bool ready = setUpPage(dib);
    Fld* areas = nullptr;
    quvel::app::RecognitionRequest request;
    request.dib = dib;
    request.cells = cells.get();
    request.rects = rects.get();
    request.attributes = &attributes;
    request.areaList = &areas;
    request.engineMode = engineMode;
    state.ResumeTiming();
    const short read = ready ? driver.RecognizePage(nullptr, request, {folder, 0, quvel::app::kTemplateNone}) : -1;
    state.PauseTiming();
    freeFldList(&areas);
    quvel::ghFree(dib);
    state.ResumeTiming();
    if (read <= 0) {
      state.SkipWithError("the page was not read");
      break;
    }
  }
}
BENCHMARK(BM_RecognizePage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadpagePage(benchmark::State& state) {
  const auto face = benchsession::gothicFaceOrSkip(state);
  if (!face) return;
  rp::Page page;
  rp::renderPage(*face, page);
  quvel::readpage::EngineSession& session = engine();
  if (!session.error().empty()) {
    state.SkipWithError(session.error().c_str());
    return;
  }
  for (auto _ : state) {
    quvel::GHandle dib = quvel::readpage::packedBitmapOf(page.image);
    const quvel::readpage::PageResult r = session.readPage(dib);
    quvel::ghFree(dib);
    if (!r.ok) {
      state.SkipWithError(r.error.c_str());
      break;
    }
    state.SetIterationTime(r.times.layout + r.times.recognition);
  }
}
BENCHMARK(BM_ReadpagePage)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
