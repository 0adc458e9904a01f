// The virtual resolution estimate (getVirtualDpi) of the page set-up on an
// A4 page at 300 dpi: a Japanese text page drawn with IPA Gothic at 10.5
// point by the dictionary builder's renderer (skipped without the face),
// the synthetic glyph page of the component benchmarks, and that page
// crowded with 4,000 more dots (more than 8,000 components: the specks are
// erased and the components extracted again; the page is drawn again
// outside the timing). Target: under 0.3 s per page.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fixtures/synthetic_page.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/virtual_resolution.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/text_render.h"

namespace {

using namespace quvel::dictbuild;

const char kParagraph[] =
    "日本語の文書を読み取るには、まず紙面の配置を調べて、文字の大きさと行の向きを決めなければなりません。"
    "横書きの文書では文字が左から右へ並び、縦書きの文書では上から下へ並びます。"
    "写真に撮った紙面や縮小した複写では、記録された解像度が印刷の大きさに合わないことがあります。"
    "そのときは文字の大きさから仮想の解像度を求め、それに合わせて閾値を決めます。\n";

// The rendered page, or null without the face.
RenderedText* renderedPage() {
  static std::unique_ptr<RenderedText> page = []() -> std::unique_ptr<RenderedText> {
    const std::string keys[] = {"ipa-gothic"};
    const FontDiscovery d = discoverFonts(keys, false);
    if (d.found.empty()) return nullptr;
    auto face = FontFace::open(d.found.front(), nullptr);
    if (!face) return nullptr;
    std::string text;
    for (int i = 0; i < 12; ++i) text += kParagraph;
    PageSpec pageSetup;  // A4, 300 dpi, 10.5 point
    return std::make_unique<RenderedText>(renderPage(*face, codesFromUtf8(text), pageSetup, {}, false));
  }();
  return page.get();
}

void measure(benchmark::State& state, CPICT_INFO& picture) {
  LayoutThresholdInit();
  VLayoutThresholdInit();
  std::int16_t dpi = -1;
  for (auto _ : state) {
    if (estimateVirtualDpi(&dpi, &picture, PageContext{}) != 1) {
      state.SkipWithError("no character size measured");
      return;
    }
    benchmark::DoNotOptimize(dpi);
  }
  state.counters["virtualDpi"] = dpi;
}

void renderedJapanesePage(benchmark::State& state) {
  RenderedText* page = renderedPage();
  if (page == nullptr) {
    state.SkipWithError("IPA Gothic is not installed");
    return;
  }
  CPICT_INFO picture = bitPicture(page->bits, 300);
  state.counters["characters"] = static_cast<double>(page->placed);
  measure(state, picture);
}
BENCHMARK(renderedJapanesePage)->Unit(benchmark::kMillisecond);

void syntheticGlyphPage(benchmark::State& state) {
  CPICT_INFO picture;
  InitCPictInfo(&picture);
  const pagetest::PageContents contents = pagetest::drawTextPage(picture);
  state.counters["components"] = contents.components;
  measure(state, picture);
  ClearCPictInfo(&picture);
}
BENCHMARK(syntheticGlyphPage)->Unit(benchmark::kMillisecond);

void crowdedGlyphPage(benchmark::State& state) {
  LayoutThresholdInit();
  VLayoutThresholdInit();
  CPICT_INFO picture;
  InitCPictInfo(&picture);
  pagetest::drawTextPage(picture);
  // 80 x 50 dots of 8 x 8 pixels over the page's lower half.
  for (int r = 0; r < 50; ++r) {
    for (int c = 0; c < 80; ++c) {
      const std::int32_t x = 40 + c * 30, y = 1800 + r * 30;
      pagetest::fill(picture, x, y, x + 7, y + 7);
    }
  }
  const std::size_t bytes = std::size_t(picture.bytesPerRow) * picture.height;
  const std::vector<std::uint8_t> drawn(picture.pixels, picture.pixels + bytes);
  std::int16_t dpi = -1;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(picture.pixels, drawn.data(), bytes);
    state.ResumeTiming();
    if (estimateVirtualDpi(&dpi, &picture, PageContext{}) != 1) {
      state.SkipWithError("no character size measured");
      break;
    }
  }
  state.counters["virtualDpi"] = dpi;
  ClearCPictInfo(&picture);
}
BENCHMARK(crowdedGlyphPage)->Unit(benchmark::kMillisecond);

}  // namespace
