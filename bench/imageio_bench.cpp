// The image layer on a whole A4 page at 300 dpi: loading a G4 TIFF,
// binarising a grey page, quarter turns, deskew rotation and the 1/8
// reduction.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench/a4_page.h"
#include "bench/text_ink.h"
#include "platform/imageio/imageio.h"

namespace {

// Each benchmark draws one synthetic page before its timed loop and runs one image operation on it
// per iteration. Operations that write a second record go through fromPage, which hands each
// iteration a freshly initialised record and clears it afterwards. quarterTurnBinary works on the
// page record alone, and loadG4Tiff saves the page to a temporary file first, so that only the
// loads are timed.
constexpr int kWidth = benchpage::kA4Width300, kHeight = benchpage::kA4Height300;
using benchpage::textInkAt;

struct Page {
  CPICT_INFO p;
  Page(int bits) {
    InitCPictInfo(&p);
    if (!benchpage::createA4Page(p, bits)) std::abort();
    for (int y = 0; y < kHeight; ++y) {
      std::uint8_t* row = p.pixels + std::ptrdiff_t(y) * p.bytesPerRow;
      for (int x = 0; x < kWidth; ++x) {
        const bool ink = textInkAt(x, y);
        if (bits == 1) {
          // The leftmost pixel of a byte is its highest bit: x = 10 goes to byte 1 with the mask
          // 0x80 >> 2, which is 0x20.
          if (ink) row[x / 8] |= 0x80 >> (x % 8);
        } else {
          row[x] = ink ? 40 : 225;
        }
      }
    }
  }
  ~Page() { ClearCPictInfo(&p); }
};

void loadG4Tiff(benchmark::State& state) {
  Page page(1);
  std::string path = "/tmp/quvel-bench-XXXXXX";
  // mkstemp writes the chosen name over the X's, so path must be a modifiable string. Only the
  // name is needed, hence the immediate close.
  const int fd = ::mkstemp(path.data());
  ::close(fd);
  page.p.filePath = path.c_str();
  page.p.saveFileType = kPictFileTiff;
  page.p.tiffCompression = kTiffCompressionG4;
  if (SaveImageFileProc(&page.p) != kImgOk) std::abort();
  for (auto _ : state) {
    CPICT_INFO loaded;
    InitCPictInfo(&loaded);
    loaded.filePath = path.c_str();
    benchmark::DoNotOptimize(LoadImageFileProc(&loaded, 0, 0));
    ClearCPictInfo(&loaded);
  }
  ::unlink(path.c_str());
}
BENCHMARK(loadG4Tiff)->Unit(benchmark::kMillisecond);

// Runs an operation from a page of `bits` into a fresh record per iteration.
template <typename Operation>
void fromPage(benchmark::State& state, int bits, Operation operation) {
  Page page(bits);
  for (auto _ : state) {
    CPICT_INFO out;
    InitCPictInfo(&out);
    benchmark::DoNotOptimize(operation(&page.p, &out));
    // Clearing counts towards the measured time, but has to happen per iteration or the results
    // would pile up.
    ClearCPictInfo(&out);
  }
}

void binariseGrey(benchmark::State& state) {
  fromPage(state, 8, [](CPICT_INFO* p, CPICT_INFO* out) { return MakeBinDataFromGrayscaleData(p, out, 0, 0); });
}
BENCHMARK(binariseGrey)->Unit(benchmark::kMillisecond);

void quarterTurnBinary(benchmark::State& state) {
  Page page(1);
  // The same record is passed again each time, so whatever one call leaves in it is the input of
  // the next.
  for (auto _ : state) benchmark::DoNotOptimize(Make90DegreeRotatedImage(&page.p));
}
BENCHMARK(quarterTurnBinary)->Unit(benchmark::kMillisecond);

void deskewBinary(benchmark::State& state) {
  fromPage(state, 1, [](CPICT_INFO* p, CPICT_INFO* out) { return MIExtendRotation(p, out, 1.5, 1); });
}
BENCHMARK(deskewBinary)->Unit(benchmark::kMillisecond);

void deskewGrey(benchmark::State& state) {
  fromPage(state, 8, [](CPICT_INFO* p, CPICT_INFO* out) { return MIExtendRotation(p, out, 1.5, 1); });
}
BENCHMARK(deskewGrey)->Unit(benchmark::kMillisecond);

void eighthReduction(benchmark::State& state) {
  fromPage(state, 1, [](CPICT_INFO* p, CPICT_INFO* out) { return MIMakeAliasingShrink1BitPict(p, out, 0.125, 0.125, 0.01); });
}
BENCHMARK(eighthReduction)->Unit(benchmark::kMillisecond);

void measureSkew(benchmark::State& state) {
  fromPage(state, 1, [](CPICT_INFO* p, CPICT_INFO* out) {
    // Receives the angle, which is not reported; only the return value reaches DoNotOptimize.
    double angle = 0;
    return MIAutoSkewWhole(p, out, 0, 0, &angle, 1);
  });
}
BENCHMARK(measureSkew)->Unit(benchmark::kMillisecond);

}  // namespace
