// Camera-shake correction of a 2-megapixel camera picture (1632 x 1224,
// 24 bits), the binary scalings of a text line, and the stroke measure and
// erosion of swollen print on an A4 page.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/imageprep/binary_zoom.h"
#include "engine/imageprep/deblur.h"
#include "engine/imageprep/spline_zoom.h"
#include "engine/imageprep/swollen_strokes.h"
#include "bench/a4_page.h"
#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"

namespace {

constexpr int kCameraWidth = 1632;
constexpr int kCameraHeight = 1224;

// Text-like blocks on paper, softened by a small box blur, as a packed
// bottom-up 24-bit bitmap.
std::vector<std::uint8_t> cameraPicture() {
  const std::size_t stride = quvel::dibStride(kCameraWidth, 24);
  std::vector<std::uint8_t> rows(stride * kCameraHeight);
  for (int y = 0; y < kCameraHeight; ++y) {
    for (int x = 0; x < kCameraWidth; ++x) {
      const int cx = x % 32, cy = y % 48;
      const bool ink = cy >= 8 && cy < 40 && cx >= 4 && cx < 28 && (cx < 8 || cy < 12 || cx > 22);
      const int soft = (cx == 3 || cx == 8 || cy == 7 || cy == 12) ? 130 : 0;
      std::memset(rows.data() + stride * std::size_t(y) + 3 * std::size_t(x), ink ? 40 : soft ? soft : 225, 3);
    }
  }
  quvel::BitmapInfoHeader header;
  header.width = kCameraWidth;
  header.height = kCameraHeight;
  header.bitCount = 24;
  return quvel::packDib(header, {}, rows);
}

void deblurCameraPicture(benchmark::State& state) {
  const std::vector<std::uint8_t> picture = cameraPicture();
  quvel::GHandle dib = quvel::ghAlloc(picture.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(quvel::GLockGuard(dib).data(), picture.data(), picture.size());
    state.ResumeTiming();
    if (deblurDib(dib, 1, DeblurContext{}) != 0) state.SkipWithError("deblurring failed");
  }
  quvel::ghFree(dib);
  state.counters["Mpx/s"] = benchmark::Counter(double(state.iterations()) * kCameraWidth * kCameraHeight / 1e6,
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(deblurCameraPicture)->Unit(benchmark::kMillisecond);

// One text line of 40 letters 48 pixels tall (an A4 line at 300 dpi):
// strokes, bowls and diagonals, 1-bit.
void textLine(CPICT_INFO& line) {
  InitCPictInfo(&line);
  line.width = 40 * 52;
  line.height = 64;
  line.bitsPerPixel = 1;
  line.xResolution = line.yResolution = line.workResolution = 300;
  if (CreateNewImageToCPictInfo(&line) != kImgOk) return;
  for (int y = 8; y < 56; ++y) {
    for (int x = 0; x < line.width; ++x) {
      const int cx = x % 52 - 26, cy = y - 32;
      const int r2 = cx * cx + cy * cy;
      const bool ink = (r2 >= 18 * 18 && r2 < 23 * 23) || (std::abs(cx) < 3) || (std::abs(cx - cy / 2) < 3 && cy > 0);
      if (ink) line.pixels[std::size_t(y) * std::size_t(line.bytesPerRow) + std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
    }
  }
}

void zoomLineByRound(benchmark::State& state) {
  CPICT_INFO line;
  textLine(line);
  for (auto _ : state) {
    CPICT_INFO out{};
    if (zoomByRound(&out, &line, 2.0, 2.0) != kZoomOk) state.SkipWithError("zoom failed");
    ClearCPictInfo(&out);
  }
  ClearCPictInfo(&line);
}
BENCHMARK(zoomLineByRound)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void zoomLineBySpline(benchmark::State& state) {
  CPICT_INFO line;
  textLine(line);
  for (auto _ : state) {
    CPICT_INFO out{};
    if (zoomBySpline(&out, &line, line.width - 1, 2.0, 2.0) != 1) state.SkipWithError("zoom failed");
    ClearCPictInfo(&out);
  }
  ClearCPictInfo(&line);
}
BENCHMARK(zoomLineBySpline)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// An A4 page at 300 dpi full of glyph-like boxes 44 pixels square (10.5 pt)
// in lines 66 pixels apart: frames and a middle bar `stroke` pixels wide,
// about the ink of a page of text (7 % at 4 pixels).
bool glyphPage(CPICT_INFO& page, int stroke) {
  InitCPictInfo(&page);
  if (!benchpage::createA4Page(page, 1)) return false;
  for (int y = 200; y < page.height - 200; ++y) {
    for (int x = 200; x < page.width - 200; ++x) {
      const int cx = (x - 200) % 48, cy = (y - 200) % 66;
      if (cx >= 44 || cy >= 44) continue;
      const bool ink = cx < stroke || cx >= 44 - stroke || cy < stroke || cy >= 44 - stroke ||
                       (cy >= 22 - stroke / 2 && cy < 22 - stroke / 2 + stroke);
      if (ink) page.pixels[std::size_t(y) * std::size_t(page.bytesPerRow) + std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
    }
  }
  page.workResolution = 440;  // a character of 44 pixels
  return true;
}

// The measure every page goes through, on regular print.
void measureStrokesOfPage(benchmark::State& state) {
  CPICT_INFO page;
  if (!glyphPage(page, 4)) state.SkipWithError("no page");
  for (auto _ : state) benchmark::DoNotOptimize(measurePageStrokes(&page).share);
  ClearCPictInfo(&page);
}
BENCHMARK(measureStrokesOfPage)->Unit(benchmark::kMillisecond);

// The erosion of a swollen page (strokes 14 pixels wide).
void erodeSwollenGlyphPage(benchmark::State& state) {
  CPICT_INFO page, work;
  if (!glyphPage(page, 14)) state.SkipWithError("no page");
  InitCPictInfo(&work);
  for (auto _ : state) {
    state.PauseTiming();
    ClearCPictInfo(&work);
    MICopyCPictToCPict(&page, &work);
    state.ResumeTiming();
    benchmark::DoNotOptimize(erodeThickStrokes(&work));
  }
  ClearCPictInfo(&work);
  ClearCPictInfo(&page);
}
BENCHMARK(erodeSwollenGlyphPage)->Unit(benchmark::kMillisecond);

}  // namespace
