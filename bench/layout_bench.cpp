// GetLayout of an A4 page at 300 dpi (2480 x 3508) holding an underlined
// heading, a paragraph, a ruled table of 4 x 5 cells with text, a dotted
// rule and a 68 x 68 mm photograph, with the page's ruled lines found
// beforehand. Runs without the segmentation drivers, so it measures the
// layout main and the region pipeline: components, classification, the
// picture search, dotted rules, underlines and ruled lines. Target: under
// 1 s per page. Arguments: 0 lays the whole page out as one automatic
// area, 1 a caller's text area (dotted rules, underline restoration) and a
// picture area.
//
// getLayoutOfTextPage: an A4 text page at 300 dpi, forty lines of Japanese
// text at 10.5 point drawn by the dictionary builder's renderer (IPA
// Gothic), without a dictionary. Arguments: 0 the whole page as one
// automatic area, 1 one caller's text area of undecided direction over the
// page. Target: under 0.3 s per page on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame/dorvane.h"
#include "engine/frame/frame_services.h"
#include "engine/frame/page_context.h"
#include "engine/frame/page_state.h"
#include "engine/layout/fixtures/mixed_page.h"
#include "engine/layout/fixtures/well_read_boxes.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "records/fld_list.h"
#include "platform/imageio/imageio.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/text_render.h"

namespace {

namespace mp = mixedpage;
namespace db = quvel::dictbuild;

// No dictionary is open: the layout's judgements by recognition read every
// box as a well-matched character.
// The library's recognisers with every box read as あ at a good distance.
const layoutfixture::WellReadBoxes<LoadedRecognition> readWell;

// A blank page in the engine's page state, the frame's services in the
// table: `draw` puts the page's content on it, then its ruled lines are found.
template <class Draw>
bool setUpPage(Draw draw) {
  loadPageState();
  registerFrameServices();
  pageState().recognisers = &readWell;
  LayoutThresholdInit();
  VLayoutThresholdInit();
  keisenParamInit();
  PageState& state = pageState();
  state.charKindData = builtinCharKindData();
  CPICT_INFO& page = state.layoutImage[0];
  if (!mp::makeBlankPage(page) || !draw(page)) return false;
  return extractKeisen(&state.keisenLists, state.layoutImage, kKeisenWholePage, frameRecognisers()) == 1;
}

bool drawMixedPage(CPICT_INFO& page) {
  mp::drawShapeText(page);
  mp::drawGraphics(page);
  return true;
}

std::vector<std::uint16_t> textPageCodes() {
  static const char* const kParagraphs[] = {
      "本日は晴天なり。明日の天気は曇りのち雨となる見込みです。会議は午後二時から第三会議室で開かれます。",
      "資料は前日までに各自で印刷しておいてください。出席者は部長、課長、担当者の三名を予定しています。",
      "議題は来期の予算案と新しい製品の発売日程です。質問がある場合は事前に担当者まで連絡してください。"};
  std::vector<std::uint16_t> text;
  for (int i = 0; i < 40; ++i) {
    const auto codes = db::codesFromUtf8(kParagraphs[i % 3]);
    text.insert(text.end(), codes.begin(), codes.end());
    text.push_back(db::kNewlineCode);
  }
  return text;
}

// Forty rendered lines; false without the face.
bool drawTextPage(CPICT_INFO& page) {
  const std::string keys[] = {"ipa-gothic"};
  const db::FontDiscovery found = db::discoverFonts(keys, true);
  if (found.found.empty()) return false;
  std::string error;
  auto face = db::FontFace::open(found.found.front(), &error);
  if (!face) return false;
  const db::RenderedText drawn = db::renderPage(*face, textPageCodes(), db::PageSpec{}, {}, false);
  const std::size_t row = static_cast<std::size_t>(std::min(drawn.bits.bytesPerRow, page.bytesPerRow));
  for (int y = 0; y < std::min(drawn.bits.height, page.height); ++y)
    std::memcpy(bitRow(page, y), &drawn.bits.bits[static_cast<std::size_t>(y) * drawn.bits.bytesPerRow], row);
  return true;
}

Fld* callerAreas() {
  Fld* list = nullptr;
  for (const auto& [rect, code] : {std::pair{mp::kTextArea, kAreaCodeText}, std::pair{mp::kPhoto, kAreaCodePicture}}) {
    Fld* area = createFld(&list);
    area->x1 = rect.x1, area->y1 = rect.y1, area->x2 = rect.x2, area->y2 = rect.y2;
    area->attr.code = code;
    area->attr.hDottedLines = 1;
    area->attr.removeUnderlines = 1;
  }
  return list;
}

// Times GetLayout of the page set up, with the areas `areas()` gives
// (null: the whole page as one automatic area).
template <class Areas>
void timeGetLayout(benchmark::State& run, Areas areas) {
  for (auto _ : run) {
    AreaAttributes defaults{};
    defaults.code = kAreaCodeAuto;
    defaults.direction = kDirectionUndecided;
    Fld* list = areas();
    if (GetLayout(nullptr, &defaults, &list, "", -1, 0) != 1) {
      run.SkipWithError("layout failed");
      freeFldList(&list);
      break;
    }
    // A layout call adds to the current layout: each page starts afresh.
    run.PauseTiming();
    run.counters["fields"] = numberOfFlds(pageState().curLayout.list[kLayoutFields]);
    freeFldList(&list);
    freeLayoutFlds(&pageState().curLayout);
    run.ResumeTiming();
  }
  run.counters["pages/s"] = benchmark::Counter(double(run.iterations()), benchmark::Counter::kIsRate);
  unregisterFrameServices();
  releasePageState();
}

void getLayout(benchmark::State& run) {
  if (!setUpPage(drawMixedPage)) {
    run.SkipWithError("page set-up failed");
    return;
  }
  const bool caller = run.range(0) == 1;
  timeGetLayout(run, [caller] { return caller ? callerAreas() : nullptr; });
}
BENCHMARK(getLayout)->Arg(0)->Arg(1)->ArgName("callerAreas")->Unit(benchmark::kMillisecond);

void getLayoutOfTextPage(benchmark::State& run) {
  if (!setUpPage(drawTextPage)) {
    run.SkipWithError("IPA Gothic is not installed or the page could not be set up");
    return;
  }
  const bool caller = run.range(0) == 1;
  timeGetLayout(run, [caller]() -> Fld* {
    if (!caller) return nullptr;
    Fld* list = nullptr;
    Fld* area = createFld(&list);
    area->x2 = mp::kWidth - 1, area->y2 = mp::kHeight - 1;
    area->attr.code = kAreaCodeText;
    area->attr.direction = kDirectionUndecided;
    return list;
  });
}
BENCHMARK(getLayoutOfTextPage)->Arg(0)->Arg(1)->ArgName("callerArea")->Unit(benchmark::kMillisecond);

}  // namespace
