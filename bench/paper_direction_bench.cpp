// AutoRotatePaper on an A4 page at 300 dpi with Japanese paragraphs (10.5
// point) drawn by the dictionary builder's renderer and turned upside down,
// with the generated dictionary set. Target: under 1 s per page.
// Needs the generated dictionary set ($QUVEL_DATA_DIR, or share/quvel
// beside the build) and the IPA Gothic face.
#include <benchmark/benchmark.h>

#include "bench/engine_session.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "engine/imageprep/bit_image.h"
#include "platform/imageio/imageio.h"

namespace {

namespace rp = recognitionpage;

void BM_AutoRotatePaper(benchmark::State& state) {
  const auto face = benchsession::gothicFaceOrSkip(state);
  if (!face) return;
  benchsession::EngineSession session("paper-direction-bench");
  if (!session.openedOrSkip(state)) return;
  rp::Page page;
  rp::renderPage(*face, page);
  CPICT_INFO upsideDown{};
  if (rotateBitImage180(&page.image, &upsideDown) != kBitImageOk) {
    state.SkipWithError("the page could not be turned");
    return;
  }
  const quvel::GHandle dib = dorvane::makeDibFromPicture(upsideDown);
  ClearCPictInfo(&upsideDown);
  const int setUp = dib == nullptr ? -1 : SetLayoutImage(dib, 1, 0, 0, 0, 0, 0, 0);
  quvel::ghFree(dib);
  if (setUp != 0) {
    state.SkipWithError("the page was not set up");
    return;
  }
  for (auto _ : state) {
    if (AutoRotatePaper() != 180) {
      state.SkipWithError("the page was not found upside down");
      break;
    }
  }
}
BENCHMARK(BM_AutoRotatePaper)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
