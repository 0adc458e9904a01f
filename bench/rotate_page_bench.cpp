// The image commands' turns and skew correction of the page shown, on an
// A4 page at 300 dpi (2480 x 3508 pixels: text-like stripes for the turns,
// the page reader's rendered text for the deskew), through
// RotatePageImage as the menu runs it: the engine's RotateImage on the
// picture and its own page images, the bitmap made again, the ruled lines
// found again and the work image rewritten. Targets: a 1-bit quarter turn
// under 0.2 s, a deskew of a page skewed by 1.5 degrees under 0.5 s, a
// 24-bit quarter turn under 1 s. The engine is started on the generated
// dictionary set ($QUVEL_DATA_DIR); the page list writes into a work
// folder of its own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/core/dib_blocks.h"
#include "app/core/dib_pictures.h"
#include "app/core/picture_holder.h"
#include "app/imageview/fixtures/fake_image_command_host.h"
#include "app/imageview/fixtures/fake_image_doc_host.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_engine.h"
#include "bench/a4_page.h"
#include "bench/engine_session.h"
#include "bench/work_folder.h"
#include "engine/frame/dorvane.h"
#include "platform/imageio/imageio.h"
#include "platform/ui/headless_ui.h"

namespace {

using namespace quvel;
using namespace quvel::app;

// A page of text-like stripes 30 pixels apart of `bits` (1 or 24) per
// pixel; a bitmap.
UniqueGHandle stripedPage(int bits) {
  PictureHolder page;
  if (!benchpage::createA4Page(page.p, bits)) return nullptr;
  for (int y = 0; y < benchpage::kA4Height300; ++y) {
    std::uint8_t* row = page.p.pixels + static_cast<std::ptrdiff_t>(y) * page.p.bytesPerRow;
    for (int x = 0; x < benchpage::kA4Width300; ++x) {
      const int line = y;
      const bool ink = line > 200 && line < benchpage::kA4Height300 - 200 && (line / 30) % 2 == 0 && x > 200 &&
                       x < benchpage::kA4Width300 - 200 && (x / 24) % 5 != 4 && (x * 7 + y) % 5 != 0;
      if (bits == 1) {
        if (ink) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));  // set bits are black
      } else {
        row[3 * x] = ink ? 40 : 235;
        row[3 * x + 1] = ink ? 30 : 245;
        row[3 * x + 2] = ink ? 90 : 250;
      }
    }
  }
  return UniqueGHandle(ConvertPictToDibHandle(&page.p));
}

// The page registered as the current page of a private work folder, with
// the image commands over it.
class RotationBench {
 public:
  explicit RotationBench(UniqueGHandle page) {
    if (!page) return;
    doc_.TakeNewImage(page.release(), 300);
    ok_ = doc_.RegisterNewImage((folder_.root() / "page.tif").string(), kPageSourceImageFile, nullptr);
  }
  bool ok() const { return ok_; }
  ImageCommands& commands() { return commands_; }
  COcrDwDoc& doc() { return doc_; }
  DorvanePageEngine& engine() { return engine_; }

 private:
  benchfolder::PrivateWorkFolder folder_{"rotate-page-bench"};
  ui::HeadlessEngineUi port_;
  ui::ScopedEngineUi scope_{port_};
  test::FakeHost host_;
  DorvanePageEngine engine_;
  COcrDwDoc doc_{host_, engine_};
  test::FakeImageCommandHost view_{host_.pages};
  ImageCommands commands_{doc_, engine_, view_};
  bool ok_ = false;
};

void quarterTurns(benchmark::State& state, int bits) {
  benchsession::EngineSession session("rotate-page");
  if (!session.openedOrSkip(state)) return;
  RotationBench bench(stripedPage(bits));
  if (!bench.ok()) return state.SkipWithError("the page was not registered");
  for (auto _ : state) {
    if (!bench.commands().RotatePageImage(kRotateRight)) return state.SkipWithError("the turn failed");
  }
}

void BM_QuarterTurn1Bit(benchmark::State& state) { quarterTurns(state, 1); }
BENCHMARK(BM_QuarterTurn1Bit)->Unit(benchmark::kMillisecond);

void BM_QuarterTurn24Bit(benchmark::State& state) { quarterTurns(state, 24); }
BENCHMARK(BM_QuarterTurn24Bit)->Unit(benchmark::kMillisecond);

// The page reader's rendered page of Japanese text (IPA Gothic, A4 at 300
// dpi) turned by `degrees` through the engine; null without the face.
UniqueGHandle skewedTextPage(double degrees) {
  auto face = benchsession::openGothicFace();
  if (!face) return nullptr;
  recognitionpage::Page page;
  recognitionpage::renderPage(*face, page);
  const UniqueGHandle upright(ConvertPictToDibHandle(&page.image));
  PictureHolder picture;
  if (!upright || !ConvertDibHandleToPict(upright.get(), &picture.p)) return nullptr;
  double angle = degrees;
  if (::RotateImage(nullptr, kSkewReferenceLine, &picture.p, nullptr, nullptr, 0, &angle) != 0) return nullptr;
  return UniqueGHandle(ConvertPictToDibHandle(&picture.p));
}

// Each round starts again from the skewed page.
void BM_Deskew1Bit(benchmark::State& state) {
  benchsession::EngineSession session("rotate-page-skew");
  if (!session.openedOrSkip(state)) return;
  const UniqueGHandle skewed = skewedTextPage(1.5);
  if (!skewed) return state.SkipWithError("IPA Gothic is not installed");
  RotationBench bench(UniqueGHandle(CopyGlobalBlock(skewed.get())));
  if (!bench.ok()) return state.SkipWithError("the page was not registered");
  for (auto _ : state) {
    state.PauseTiming();
    bench.doc().ReplaceImage(CopyGlobalBlock(skewed.get()));
    bench.doc().SetImageSize(GetDibWidth(GLockGuard(skewed.get()).data()),
                             std::abs(GetDibHeight(GLockGuard(skewed.get()).data())));
    (void)bench.engine().SetLayoutImage(bench.doc().image(), 1, 2, 1, 0, 1, 0, 0);
    state.ResumeTiming();
    if (!bench.commands().RotatePageImage(kSkewAuto)) return state.SkipWithError("the deskew failed");
  }
  // 1 when the last round changed the page (a skew was measured and
  // corrected, not found too small to correct).
  const std::size_t size = ghSize(skewed.get());
  GLockGuard before(skewed.get());
  GLockGuard after(bench.doc().image());
  state.counters["changed"] =
      ghSize(bench.doc().image()) != size || std::memcmp(before.data(), after.data(), size) != 0 ? 1 : 0;
}
BENCHMARK(BM_Deskew1Bit)->Unit(benchmark::kMillisecond);

}  // namespace
