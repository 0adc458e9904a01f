// Skew measurement and deskew on an A4 page at 300 dpi whose lines descend
// 1.26 degrees to the right: a Japanese text page drawn with IPA Gothic at
// 10.5 point by the dictionary builder's renderer (skipped without the
// face) and the synthetic glyph page of the component benchmarks (whose
// glyph kinds centre at different heights, so that the letters give no
// angle and the contours of its frame measure it). The whole page is
// measured with thoroughness 0 (target under 0.3 s) and 1 (under 1 s),
// letters first, with the layout's region classifier answering the
// text-or-picture question; the rotation of the page by 1.26 degrees onto
// an enlarged canvas should take under 0.1 s.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/fixtures/synthetic_page.h"
#include "engine/imageprep/binary_rotation.h"
#include "engine/imageprep/skew_estimate.h"
#include "engine/imageprep/slope_thresholds.h"
#include "engine/layout/pipeline/page_measures.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/text_render.h"

namespace {

using namespace quvel::dictbuild;

constexpr double kLean = 1.26;

const char kParagraph[] =
    "日本語の文書を読み取るには、まず紙面の配置を調べて、文字の大きさと行の向きを決めなければなりません。"
    "横書きの文書では文字が左から右へ並び、縦書きの文書では上から下へ並びます。"
    "斜めに置かれた紙面は、文字の並ぶ向きを測ってから回して水平に戻します。\n";

// The pages, made once and turned so that their lines lean; an empty record
// when the page cannot be had.
CPICT_INFO leaningPage(bool rendered) {
  CPICT_INFO picture{};
  if (rendered) {
    const std::string keys[] = {"ipa-gothic"};
    const FontDiscovery d = discoverFonts(keys, false);
    if (d.found.empty()) return picture;
    auto face = FontFace::open(d.found.front(), nullptr);
    if (!face) return picture;
    std::string text;
    for (int i = 0; i < 14; ++i) text += kParagraph;
    PageSpec pageSetup;  // A4, 300 dpi, 10.5 point
    const RenderedText page = renderPage(*face, codesFromUtf8(text), pageSetup, {}, false);
    CPICT_INFO view = bitPicture(page.bits, 300);
    if (rotateBinaryByAngle(&picture, &view, -kLean, 0) != kRotationOk) picture = CPICT_INFO{};
    return picture;
  }
  pagetest::drawTextPage(picture);
  if (rotateBinaryImage(&picture, -kLean, 0) != kRotationOk) ClearCPictInfo(&picture);
  return picture;
}

CPICT_INFO& page(bool rendered) {
  static CPICT_INFO pages[2] = {leaningPage(false), leaningPage(true)};
  return pages[rendered ? 1 : 0];
}

void measureWholePage(benchmark::State& state, bool rendered, int thoroughness) {
  CPICT_INFO& picture = page(rendered);
  if (picture.pixels == nullptr) {
    state.SkipWithError(rendered ? "IPA Gothic is not installed" : "no page");
    return;
  }
  SlopeThresholdInit();
  const PageLayoutMeasures layout{PageContext{}};
  double angle = 0;
  for (auto _ : state) {
    if (estimateWholeSkew(layout, &angle, &picture, 2, 0, 0, thoroughness) != kSkewMeasured) {
      state.SkipWithError("no skew measured");
      return;
    }
    benchmark::DoNotOptimize(angle);
  }
  state.counters["angle"] = angle;
}

void renderedPageQuick(benchmark::State& state) { measureWholePage(state, true, 0); }
void renderedPageThorough(benchmark::State& state) { measureWholePage(state, true, 1); }
void syntheticPageQuick(benchmark::State& state) { measureWholePage(state, false, 0); }
void syntheticPageThorough(benchmark::State& state) { measureWholePage(state, false, 1); }
BENCHMARK(renderedPageQuick)->Unit(benchmark::kMillisecond);
BENCHMARK(renderedPageThorough)->Unit(benchmark::kMillisecond);
BENCHMARK(syntheticPageQuick)->Unit(benchmark::kMillisecond);
BENCHMARK(syntheticPageThorough)->Unit(benchmark::kMillisecond);

void rotatePage(benchmark::State& state) {
  CPICT_INFO& picture = page(false);
  for (auto _ : state) {
    CPICT_INFO turned{};
    if (rotateBinaryByAngle(&turned, &picture, kLean, 1) != kRotationOk) {
      state.SkipWithError("out of memory");
      return;
    }
    benchmark::DoNotOptimize(turned.pixels);
    ClearCPictInfo(&turned);
  }
}
BENCHMARK(rotatePage)->Unit(benchmark::kMillisecond);

}  // namespace
