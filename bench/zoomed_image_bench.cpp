// The image view's reduced display image of a whole A4 page at 600 dpi:
// a colour page at 1/4 (aim: under 150 ms) and a 1-bit page at 1/8 (aim:
// under 60 ms), conversions from and to the packed bitmap included.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/core/dib_pictures.h"
#include "app/core/picture_holder.h"
#include "app/imageview/zoomed_image.h"
#include "platform/imageio/imageio.h"

namespace {

constexpr int kWidth = 4960, kHeight = 7016;  // A4 at 600 dpi

// Text-like ink: rows of word-sized blocks with gaps.
bool inkAt(int x, int y) {
  const int line = y / 100, within = y % 100;
  return line > 2 && line < 66 && within > 20 && within < 76 && x > 400 && x < 4560 && (x / 60) % 5 != 4 &&
         ((x * 7 + y * 3) % 11) < 7;
}

// The page as the image document holds it: a packed bitmap in a block.
quvel::UniqueGHandle pageOf(int bits) {
  quvel::app::PictureHolder page;
  page.p.width = kWidth;
  page.p.height = kHeight;
  page.p.bitsPerPixel = static_cast<std::int16_t>(bits);
  page.p.xResolution = page.p.yResolution = page.p.workResolution = 600;
  if (CreateNewImageToCPictInfo(&page.p) != kImgOk) std::abort();
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = page.p.pixels + std::ptrdiff_t(y) * page.p.bytesPerRow;
    for (int x = 0; x < kWidth; ++x) {
      const bool ink = inkAt(x, y);
      if (bits == 1) {
        if (ink) row[x / 8] |= 0x80 >> (x % 8);
      } else {
        std::uint8_t* p = row + x * 3;
        p[0] = ink ? 90 : 235, p[1] = ink ? 40 : 240, p[2] = ink ? 30 : 245;
      }
    }
  }
  return quvel::UniqueGHandle(quvel::app::ConvertPictToDibHandle(&page.p));
}

void zoomedColourQuarter(benchmark::State& state) {
  const quvel::UniqueGHandle page = pageOf(24);
  for (auto _ : state) {
    quvel::UniqueGHandle reduced = quvel::app::makeZoomedImage(page.get(), 4, {});
    if (reduced == nullptr) std::abort();
    benchmark::DoNotOptimize(reduced.get());
  }
}
BENCHMARK(zoomedColourQuarter)->Unit(benchmark::kMillisecond);

void zoomedOneBitEighth(benchmark::State& state) {
  const quvel::UniqueGHandle page = pageOf(1);
  for (auto _ : state) {
    quvel::UniqueGHandle reduced = quvel::app::makeZoomedImage(page.get(), 8, {});
    if (reduced == nullptr) std::abort();
    benchmark::DoNotOptimize(reduced.get());
  }
}
BENCHMARK(zoomedOneBitEighth)->Unit(benchmark::kMillisecond);

}  // namespace
