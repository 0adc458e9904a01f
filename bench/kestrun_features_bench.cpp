// Feature extraction of the Japanese recogniser on the character boxes of a
// page rendered with IPA Gothic at 300 dpi (10.5 pt text, and 7 pt text
// whose boxes are zoomed), and its distance kernels: boxes per second for
// the directional and the raw fine feature, comparisons per second for each
// kernel variant.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "platform/imageio/imageio.h"
#include "recog_jpn/char_features.h"
#include "recog_jpn/distance_kernels.h"
#include "recog_jpn/engine_link.h"
#include "recog_jpn/feature_tables.h"
#include "recog_jpn/kestrun.h"

namespace {

using namespace quvel::kestrun;

// The feature benchmarks render kText with FreeType into a 1-bit page, keep the ink box of each
// glyph, and feed the boxes one by one to the recogniser through a WorkBuffers record.
// byteDistance extracts features the same way, but before its timed loop, and then compares them
// with each other. projection and floatDistance need no font: they run on random vectors from
// fixed seeds. The low-quality switch is shared by the whole process, so directionalFeature sets
// it before its loop and returns it to 0 afterwards.
constexpr char kFontPath[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr char32_t kText[] =
    U"日本語の文字認識では、行の中の文字を一つずつ切り出して正規化し、方向の特徴を数えて辞書と比べる。"
    U"漢字と平仮名と片仮名が混ざった文章を読み取り、結果を文字コードの列として書き出す。"
    U"画像の品質が悪いときは、かすれた線やつぶれた線を直してから認識する。";

// At namespace scope because the link holds a plain function pointer, which cannot carry a value
// of its own.
int lowQuality = 0;

// The engine's switch, as the recogniser reads it.
int lowQualitySwitch() { return lowQuality; }

// Sets the engine's low-quality switch the recogniser reads.
void setLowQuality(int on) {
  lowQuality = on;
  const KestrunEngineLink link{lowQualitySwitch, nullptr, nullptr};
  RegisterKestrunEngineLink(&link);
}

// The field order matters: RenderedPage fills a box by position as left, top, width, height.
struct Box {
  std::int32_t x, y, w, h;
};

// A page with the text rendered line after line at `pixelSize`, and the
// ink box of every glyph.
struct RenderedPage {
  // The destructor clears this record even when the constructor returns before InitCPictInfo; the
  // braces give it defined contents in that case.
  CPICT_INFO picture{};
  std::vector<Box> boxes;
  // Stays false when FreeType, the font or the picture cannot be set up; the benchmarks test it
  // before using the page.
  bool ok = false;

  explicit RenderedPage(int pixelSize) {
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&ft) != 0) return;
    if (FT_New_Face(ft, kFontPath, 0, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, pixelSize) == 0) {
      InitCPictInfo(&picture);
      picture.width = 2480;
      picture.height = 3508;
      picture.bitsPerPixel = 1;
      ok = CreateNewImageToCPictInfo(&picture) == kImgOk;
      // Every glyph gets the same advance, whatever its own width. At 44 pixels it is 55 and the
      // line pitch 55 * 3 / 2 = 82; at 29 pixels they are 36 and 54.
      const int advance = pixelSize * 5 / 4;
      int penX = 150, baseline = 150 + pixelSize;
      for (int repeat = 0; ok && repeat < 3; ++repeat) {
        for (const char32_t* c = kText; *c; ++c) {
          // A character that fails to load is skipped without moving the pen. A loaded bitmap
          // belongs to the face's glyph slot and is overwritten by the next load, so its bits are
          // copied out below straight away.
          if (FT_Load_Char(face, *c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
          const FT_Bitmap& bm = face->glyph->bitmap;
          const int left = penX + face->glyph->bitmap_left;
          // bitmap_top counts upwards from the baseline while picture rows count downwards, hence
          // the subtraction.
          const int top = baseline - face->glyph->bitmap_top;
          // Glyph and page bits rarely start at the same place in a byte, so they are copied one
          // at a time. OR-ing keeps the ink of a neighbour that shares the byte.
          for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned col = 0; col < bm.width; ++col)
              if (bm.buffer[r * bm.pitch + col / 8] & (0x80 >> (col % 8)))
                picture.pixels[(top + r) * picture.bytesPerRow + (left + col) / 8] |= 0x80 >> ((left + col) % 8);
          // A glyph without ink gets no box, but the pen still advances past it.
          if (bm.width > 0 && bm.rows > 0)
            boxes.push_back({left, top, static_cast<std::int32_t>(bm.width), static_cast<std::int32_t>(bm.rows)});
          penX += advance;
          // Wraps while a whole advance still fits before the right margin. At 44 pixels the limit
          // is 2480 - 150 - 55 = 2275, so a line takes 39 glyphs: the last starts at 2240 and its
          // cell ends at 2295.
          if (penX > picture.width - 150 - advance) {
            penX = 150;
            baseline += advance * 3 / 2;
          }
        }
      }
    }
    // The face goes before the library, since FT_Done_FreeType also destroys the faces it still
    // owns. face is null when the font did not open.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(ft);
  }
  ~RenderedPage() { ClearCPictInfo(&picture); }
};

// The record points into the arrays of the same object, so a copied WorkBuffers would still refer
// to the original's buffers.
struct WorkBuffers {
  std::array<std::uint8_t, kRawFeatureBufferBytes> raw{};
  std::array<std::uint8_t, kFeatureBytes> feature{};
  std::array<float, kProjectionLength> projection{};
  BoxWorkRecord record{};
  WorkBuffers() {
    record.rawFeature = raw.data();
    record.feature = feature.data();
    record.projection = projection.data();
  }
  // Only the box changes. The buffers are reused, so a result to be kept must be copied out before
  // the next box is processed.
  void at(const Box& b) {
    record.x = b.x;
    record.y = b.y;
    record.width = b.w;
    record.height = b.h;
  }
};

// 44 pixels: 10.5 pt at 300 dpi; 29 pixels: 7 pt, below the zoom limit.
int pixelSizeOf(const benchmark::State& state) { return state.range(0) != 0 ? 29 : 44; }

void directionalFeature(benchmark::State& state) {
  RenderedPage page(pixelSizeOf(state));
  if (!page.ok) {
    state.SkipWithError("IPA Gothic (fonts-ipafont-gothic) is not installed");
    return;
  }
  // Set after the page check, so the early return above cannot leave the switch on.
  setLowQuality(static_cast<int>(state.range(1)));
  WorkBuffers work;
  for (auto _ : state) {
    for (const Box& b : page.boxes) {
      work.at(b);
      benchmark::DoNotOptimize(pcmkwk(&page.picture, &work.record));
    }
  }
  setLowQuality(0);
  // One iteration covers all boxes of the page, so the iteration count is multiplied by their
  // number.
  state.counters["boxes/s"] =
      benchmark::Counter(double(state.iterations()) * double(page.boxes.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(directionalFeature)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->ArgNames({"small", "lowQuality"})
    ->Unit(benchmark::kMillisecond);

void rawFineFeature(benchmark::State& state) {
  RenderedPage page(pixelSizeOf(state));
  if (!page.ok) {
    state.SkipWithError("IPA Gothic (fonts-ipafont-gothic) is not installed");
    return;
  }
  WorkBuffers work;
  for (auto _ : state) {
    for (const Box& b : page.boxes) {
      work.at(b);
      benchmark::DoNotOptimize(pcmkwk2(&page.picture, &work.record));
    }
  }
  state.counters["boxes/s"] =
      benchmark::Counter(double(state.iterations()) * double(page.boxes.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(rawFineFeature)->Arg(0)->Arg(1)->ArgName("small")->Unit(benchmark::kMillisecond);

// Directional features of the page's glyphs, compared all against all
// with a bound that keeps about one pair in ten, as the coarse search does.
void byteDistance(benchmark::State& state) {
  RenderedPage page(44);
  if (!page.ok) {
    state.SkipWithError("IPA Gothic (fonts-ipafont-gothic) is not installed");
    return;
  }
  std::vector<std::array<std::uint8_t, kFeatureBytes>> features;
  WorkBuffers work;
  for (const Box& b : page.boxes) {
    work.at(b);
    // push_back copies the array, which the next box overwrites; boxes the extraction does not
    // accept are left out.
    if (pcmkwk(&page.picture, &work.record) == kRcgOk) features.push_back(work.feature);
  }
  // Holds the distance of every ordered pair, a feature with itself included. With UINT32_MAX as
  // the bound no 32-bit distance can exceed it.
  std::vector<std::uint32_t> full;
  for (const auto& a : features)
    for (const auto& b : features) full.push_back(byteDistanceScalar(a.data(), b.data(), 196, UINT32_MAX));
  // Puts the value of rank size / 10 in its sorted place without sorting the rest. With 100
  // features there are 10000 distances, and the bound is the one at index 1000.
  std::nth_element(full.begin(), full.begin() + full.size() / 10, full.end());
  const std::uint32_t bound = full[full.size() / 10];

  // The order must match the argument range 0 to 2 and the name scalar_64_128 in the registration.
  const ByteDistanceKernel kernels[] = {byteDistanceScalar, byteDistance64, byteDistance128};
  const ByteDistanceKernel kernel = kernels[state.range(0)];
  for (auto _ : state) {
    std::uint32_t kept = 0;
    for (const auto& a : features)
      for (const auto& b : features) kept += kernel(a.data(), b.data(), 196, bound) <= bound;
    benchmark::DoNotOptimize(kept);
  }
  state.counters["comparisons/s"] = benchmark::Counter(
      double(state.iterations()) * double(features.size() * features.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(byteDistance)->DenseRange(0, 2)->ArgName("scalar_64_128");

// The fine path: projection of a 456-element vector onto 150 axes, and
// float distances of 150 elements to 2,000 class means.
void projection(benchmark::State& state) {
  // The fixed seed gives the scalar and the vector kernel the same data.
  std::mt19937 rng(1);
  std::normal_distribution<float> value;
  std::vector<float> x(456), rows(150 * 392), out(150);
  for (auto& v : x) v = value(rng);
  for (auto& v : rows) v = value(rng);
  const ProjectionKernel kernel = state.range(0) != 0 ? project128 : projectScalar;
  for (auto _ : state) {
    // The input starts 32 elements in; 392 elements from there end at 424, inside the 456 of x.
    // rows holds 150 rows of 392.
    kernel(x.data() + 32, rows.data(), 150, 392, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["projections/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(projection)->Arg(0)->Arg(1)->ArgName("vector");

void floatDistance(benchmark::State& state) {
  std::mt19937 rng(2);
  std::normal_distribution<float> value;
  // The means lie back to back, 150 floats each, so class 3 starts at element 450.
  std::vector<float> query(150), means(2000 * 150);
  for (auto& v : query) v = value(rng);
  for (auto& v : means) v = value(rng);
  const FloatDistanceKernel kernel = state.range(0) != 0 ? floatDistance128 : floatDistanceScalar;
  for (auto _ : state) {
    float best = INFINITY;
    // The best distance so far is passed as the bound, so it tightens as the search goes on;
    // INFINITY lets the first class through.
    for (int c = 0; c < 2000; ++c) best = std::min(best, kernel(query.data(), means.data() + c * 150, 150, best));
    benchmark::DoNotOptimize(best);
  }
  state.counters["comparisons/s"] =
      benchmark::Counter(double(state.iterations()) * 2000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(floatDistance)->Arg(0)->Arg(1)->ArgName("vector");

}  // namespace
