// Book-page straightening on an A4 grey page at 300 dpi: the analysis and
// the canvas correction that straighten one page, with the rise of the
// process's peak resident memory against the size of the page.
//
// Stages 0 to 2 take a fixed skew reading (1 degree, rotate and straighten),
// so that the figure is that of the analysis and the correction alone;
// stage 3 is what mode 10 of RotateImageEx does: the page turned by 1
// degree, measured by the engine's skew measurement on its binary copy, and
// the grey page corrected.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "engine/core/fixtures/synthetic_page.h"
#include "engine/imageprep/dewarp_skew.h"
#include "engine/imageprep/page_dewarp.h"
#include "platform/imageio/imageio.h"

namespace {

SkewReading oneDegree(const CPICT_INFO*, const quvel::Rect*, int, int, int) { return {2, 1.0}; }

// A field of /proc/self/status in megabytes.
double statusMegabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
  }
  return 0;
}

// Starts a new peak of the resident memory (Linux: clear_refs 5).
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The grey A4 text page.
struct GreyPage {
  CPICT_INFO grey;
  GreyPage() {
    CPICT_INFO bits;
    InitCPictInfo(&grey);
    pagetest::drawTextPage(bits);
    MakeGrayScaleDataFromBinData(&bits, &grey);
    ClearCPictInfo(&bits);
  }
  ~GreyPage() { ClearCPictInfo(&grey); }
  double megabytes() const { return double(grey.bytesPerRow) * grey.height / (1024.0 * 1024.0); }
};

// Stage 0: analysis and correction; 1: the analysis; 2: the correction.
void BM_StraightenGreyPage(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  GreyPage page;
  int analysis = 0, correction = 0;
  double peakRise = 0;
  for (auto _ : state) {
    DewarpModel model{};
    CPICT_INFO out;
    InitCPictInfo(&out);
    state.PauseTiming();
    if (stage == 2) analysis = measurePageDistortion(&page.grey, 2, 0, 0, &model, 0, oneDegree);
    resetPeak();
    const double before = statusMegabytes("VmHWM");
    state.ResumeTiming();
    if (stage != 2) analysis = measurePageDistortion(&page.grey, 2, 0, 0, &model, 0, oneDegree);
    if (stage != 1) correction = correctPageImage(&page.grey, 2, &model, &out);
    state.PauseTiming();
    peakRise = std::max(peakRise, statusMegabytes("VmHWM") - before);
    freeDewarpModel(&model);
    ClearCPictInfo(&out);
    state.ResumeTiming();
  }
  state.counters["analysis"] = analysis;
  state.counters["correction"] = correction;
  state.counters["page_MB"] = page.megabytes();
  state.counters["peak_rise_MB"] = peakRise;
}
BENCHMARK(BM_StraightenGreyPage)->Arg(0)->Arg(1)->Arg(2)->ArgName("stage")->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_Mode10OnTurnedGreyPage(benchmark::State& state) {
  GreyPage page;
  CPICT_INFO turned, bits;
  InitCPictInfo(&turned);
  InitCPictInfo(&bits);
  MIExtendRotation(&page.grey, &turned, -1.0, 0);
  MIMakeBinDataByThreshold(&turned, &bits, 128, 0);
  int analysis = 0, correction = 0;
  double peakRise = 0, angle = 0;
  // The skew readings without a layout: every rectangle is text.
  const UnlaidMeasures layout;
  const SkewMeter meter = [&layout](const CPICT_INFO* picture, const quvel::Rect* region, int areaCode,
                                    int direction, int thoroughness) {
    return measureDewarpSkew(layout, picture, region, areaCode, direction, thoroughness);
  };
  for (auto _ : state) {
    DewarpModel model{};
    CPICT_INFO out;
    InitCPictInfo(&out);
    state.PauseTiming();
    resetPeak();
    const double before = statusMegabytes("VmHWM");
    state.ResumeTiming();
    analysis = measurePageDistortion(&bits, 2, 2, 0, &model, 0, meter);
    correction = analysis == kDistortionModelled ? correctPageImage(&turned, 2, &model, &out) : 0;
    state.PauseTiming();
    peakRise = std::max(peakRise, statusMegabytes("VmHWM") - before);
    angle = model.skewAngle;
    freeDewarpModel(&model);
    ClearCPictInfo(&out);
    state.ResumeTiming();
  }
  state.counters["analysis"] = analysis;
  state.counters["correction"] = correction;
  state.counters["angle"] = angle;
  state.counters["page_MB"] = page.megabytes();
  state.counters["peak_rise_MB"] = peakRise;
  ClearCPictInfo(&turned);
  ClearCPictInfo(&bits);
}
BENCHMARK(BM_Mode10OnTurnedGreyPage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
