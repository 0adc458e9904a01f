// The recognise loop's own work on a run of A4 pages at 300 dpi (an
// automated run, so without the main window): each page's request filled
// (20 areas, the 38 half-width symbols), the recognition driver CRecognize with stand-ins of the engine's layout
// and recognition (2,000 characters in fields of 40, one rectangle each),
// the line-control filter, five picture areas and the hand-over of the
// cells to a text document that keeps a copy. Timed: a run of 50 pages;
// the counters give the time per page outside GetLayout and GetRecg (the
// stand-ins' own time taken off) and the resident memory after the first
// and after the last page of all runs. Target: under 30 ms a page, memory
// flat over the pages.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "app/recognition/page_loops.h"
#include "bench/process_memory.h"
#include "engine/frame/dorvane.h"
#include "platform/base/cp932.h"
#include "records/text_cells.h"

namespace {

using namespace quvel;
using namespace quvel::app;
using Clock = std::chrono::steady_clock;

constexpr int kPages = 50;
constexpr int kCharacters = 2000;
constexpr int kFieldLength = 40;
constexpr int kA4Width = 2480;
constexpr int kA4Height = 3508;

// Time spent in the engine's stand-ins, taken off the loop's time.
Clock::duration engineTime{};

struct EngineClock {
  Clock::time_point start = Clock::now();
  ~EngineClock() { engineTime += Clock::now() - start; }
};

std::int16_t noFlag(std::uint32_t) { return 0; }
int noReject(unsigned int) { return 0; }
int noValue(int) { return 0; }

short standInLayout(void*, AreaAttributes*, Fld**, const char*, int, int) {
  EngineClock clock;
  return 1;
}

// A page of Japanese text: fields of 40 characters, each with its field end;
// one rectangle per character in lines of 40 across the page.
short standInRecg(void*, void*, GHandle, void*, int, GetRecgParam* p, void*, void*, int) {
  EngineClock clock;
  int cells = p->cellCount;
  int rects = p->rectCount;
  for (int i = 0; i < kCharacters && cells + 2 < p->cellCapacity; ++i) {
    const int rect = ++rects;
    const int x = 200 + (i % kFieldLength) * 50;
    const int y = 200 + (i / kFieldLength) * 60;
    p->rects[rect] = CellRect{x, y, x + 44, y + 44};
    TextCell& cell = p->cells[cells++];
    std::memset(&cell, 0, sizeof cell);
    cell.bytes[0] = 0x88;
    cell.bytes[1] = static_cast<std::uint8_t>(0x9F + i % 90);
    cell.bytes[kCellRectOffset] = static_cast<std::uint8_t>(rect & 0xFF);
    cell.bytes[kCellRectOffset + 1] = static_cast<std::uint8_t>(rect >> 8);
    if (i % kFieldLength == kFieldLength - 1) {
      TextCell& end = p->cells[cells++];
      std::memset(&end, 0, sizeof end);
      end.bytes[kCellCodeOffset] = kCellFieldEnd;
      end.bytes[kCellFieldOffset] = static_cast<std::uint8_t>(i / kFieldLength + 1);
    }
  }
  p->cellCount = static_cast<std::int16_t>(cells);
  p->rectCount = static_cast<std::int16_t>(rects);
  return 0;
}

EngineCalls standInCalls() {
  EngineCalls calls = realEngineCalls();
  calls.setRcgEngin = noFlag;
  calls.setRejectoutRecog = noReject;
  calls.setObliqueRecog = noValue;
  calls.setLowQualityRecog = noValue;
  calls.getLayout = standInLayout;
  calls.getRecg = standInRecg;
  return calls;
}

class Driver : public PageDriver {
 public:
  short RecognizePage(RecognitionRequest& request, const PageRecognitionOptions& options) override {
    return driver_.RecognizePage(nullptr, request, options);
  }
  short Layout(RecognitionRequest& request, char* folder, int number, int europeanMode) override {
    return driver_.Layout(nullptr, request, folder, number, europeanMode);
  }
  short MatchTemplateAuto(RecognitionRequest&, char*, std::int16_t*) override { return 0; }
  short ReadTemplateInto(RecognitionRequest&, char*, int, std::int16_t*) override { return 0; }
  short MatchTemplate(RecognitionRequest&, char*, const ViewPosition&) override { return 0; }
  short ReadInTemplate(short, Fld**, char*) override { return 0; }
  void ClearLastTemplateResult() override { driver_.ClearLastTemplateResult(); }
  void SetGBKLang(int) override {}

 private:
  CRecognize driver_{standInCalls()};
};

// The page's 20 areas (none laid out) and five picture areas.
class View : public LoopView {
 public:
  View() {
    for (int i = 0; i < 20; ++i) {
      Fld* area = create_userfld(&areas_);
      area->x1 = 100 + (i % 2) * 1200;
      area->y1 = 100 + (i / 2) * 330;
      area->x2 = area->x1 + 1100;
      area->y2 = area->y1 + 300;
      area->attr.language = 1;
    }
    for (int i = 0; i < 5; ++i) pictures_.push_back({static_cast<std::int16_t>(i + 1), 100, 100 + i * 600, 900, 600 + i * 600});
  }
  ~View() override { free_userfld_all(&areas_); }
  void GetRecogInput(RecognitionRequest& request, bool) override {
    request.width = kA4Width;
    request.height = kA4Height;
    request.resolution = 300;
    request.attributes = &attributes_;
    request.areaList = &areas_;
  }
  int FitToWindow() override { return 4; }
  ViewPosition Position() const override { return {4, 0, 0}; }
  std::vector<PictureAreaRecord> SpecialAreas(int) const override { return pictures_; }
  bool AllAreasLaidOut() const override { return false; }
  int SelectedAreaIndex() const override { return 0; }
  void SelectArea(int) override {}
  void DeselectAreas() override {}
  void ClearAllAreas() override {}
  void ReloadPageAreas() override {}
  void Repaint() override {}
  void BringToTop() override {}
  void StoreImageToPageList() override {}
  void SetTemplateMouse(bool) override {}

 private:
  AreaAttributes attributes_{};
  Fld* areas_ = nullptr;
  std::vector<PictureAreaRecord> pictures_;
};

class Pages : public LoopPages {
 public:
  Pages() {
    for (int id = 1; id <= kPages; ++id) ids_.push_back(id);
  }
  std::vector<int> UnprocessedPages() const override { return ids_; }
  std::vector<int> AllPages() const override { return ids_; }
  std::vector<int> SelectedPages() const override { return ids_; }
  int PageMark(int) const override { return 0; }
  bool IsColourPage(int) const override { return false; }
  void SetRunMark(int) override {}
  void SetProcessed(int) override {}
  void SelectPages(std::span<const int>) override {}
  void StoreCurrentLayout() override {}
  bool CheckDiskSpace(int) override { return true; }
  void BackUpWorkState() override {}

 private:
  std::vector<int> ids_;
};

// Keeps a copy of the page handed over, as the document takes it in; reads
// the resident memory after the first page and after the last.
class Text : public LoopTextDocument {
 public:
  int AppendRecognizedText(std::span<const TextCell> cells, std::span<const Rect> rects, int,
                           std::span<const PictureAreaRecord> pictures, int, const RecognitionRequest&,
                           int) override {
    cells_.assign(cells.begin(), cells.end());
    rects_.assign(rects.begin(), rects.end());
    pictures_.assign(pictures.begin(), pictures.end());
    ++pages;
    if (pages == 1) firstPageMegabytes = bench::statusMegabytes("VmRSS");
    lastPageMegabytes = bench::statusMegabytes("VmRSS");
    return 1;
  }
  void ShowTextWindow(int) override {}
  int pages = 0;
  double firstPageMegabytes = 0;
  double lastPageMegabytes = 0;

 private:
  std::vector<TextCell> cells_;
  std::vector<Rect> rects_;
  std::vector<PictureAreaRecord> pictures_;
};

class Prompts : public LoopPrompts {
 public:
  bool MessagesOn() const override { return true; }
  int AskRerecognize(const std::string&, bool) override { return kChoiceOverwrite; }
  bool AskOkCancel(const std::string&) override { return true; }
  void ShowMessage(const std::string&) override {}
};

void BM_RecognizeLoop50Pages(benchmark::State& state) {
  Driver driver;
  View view;
  Pages pages;
  Text text;
  Prompts prompts;
  LoopContext context;
  context.driver = &driver;
  context.view = &view;
  context.pages = &pages;
  context.text = &text;
  context.prompts = &prompts;
  // An automated run: the 38 half-width symbols without the main window.
  context.settings.automated = true;
  context.settings.conv2SingleByteChar = 2;
  context.settings.lineCRControl = true;
  context.settings.layoutLangAuto = true;
  Clock::duration total{};
  engineTime = {};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (RecognizePages(context, RecognizeRun{}) != kRunDone) {
      state.SkipWithError("the run failed");
      return;
    }
    total += Clock::now() - start;
  }
  const double pagesRead = static_cast<double>(state.iterations()) * kPages;
  auto msPerPage = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / pagesRead;
  };
  state.counters["loop_ms_per_page"] = msPerPage(total - engineTime);
  state.counters["stand_ins_ms_per_page"] = msPerPage(engineTime);
  state.counters["rss_first_page_MB"] = text.firstPageMegabytes;
  state.counters["rss_last_page_MB"] = text.lastPageMegabytes;
  state.counters["pages"] = text.pages;
}
BENCHMARK(BM_RecognizeLoop50Pages)->Unit(benchmark::kMillisecond);

}  // namespace
