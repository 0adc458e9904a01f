// The English recogniser and the English runs of the line driver.
// - englishRun: one drawn Latin word (4 to 10 letters at 10 pt, 300 dpi)
//   read as one run by recogOneBoxEnglish: runs read per second.
// - mixedPage: 60 lines of the line test with the prose's ASCII drawn in
//   IPA Mincho's Latin glyphs, read by the line driver with the English
//   runs off (0) or on (1); the difference is what the English passes add
//   to a page of such lines.
// The English map is the set's brevik10english.lin, or one fitted on a few
// words in a temporary folder. The mixed page needs the generated set in
// $QUVEL_DATA_DIR and the manual pages (manpages-ja). Tesseract's thread
// team follows the load; for one core run with OMP_THREAD_LIMIT=1.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "records/box_corners.h"
#include "records/recg_list.h"
#include "platform/ferrisk/ferrisk.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/english_map.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/recog/line_test.h"
#include "tools/dictbuild/text_render.h"

namespace {

namespace fs = std::filesystem;
using namespace quvel::dictbuild;

constexpr std::size_t kLines = 60;

// Opens the English recogniser; false when no map can be had.
bool openEnglish(const char* data) {
  if (data != nullptr && openEnglishRecogDic((fs::path(data) / "brevik10english.lin").c_str(), nullptr, 0, "", "") == 1)
    return true;
  const fs::path work = fs::temp_directory_path() / ("english_bench_" + std::to_string(getpid()));
  fs::create_directories(work);
  EnglishMapOptions o;
  o.outputDir = work;
  o.words = 20;
  std::string report, error;
  const bool built = buildEnglishMap(o, report, &error) &&
                     openEnglishRecogDic((work / "brevik10english.lin").c_str(), nullptr, 0, "", "") == 1;
  fs::remove_all(work);
  return built;
}

void englishRun(benchmark::State& state) {
  if (!openEnglish(std::getenv("QUVEL_DATA_DIR"))) {
    state.SkipWithError("no English language data (tesseract-ocr-eng)");
    return;
  }
  FontFile file{"dejavu-serif", "DejaVu Serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0};
  std::string error;
  auto face = FontFace::open(file, &error);
  if (face == nullptr) {
    state.SkipWithError("DejaVu Serif is not installed");
    return;
  }
  const char* words[] = {"Linux", "kernel", "printf", "Debian", "GNU", "software", "library", "options"};
  struct Drawn {
    RenderedText text;
    CPICT_INFO page{};
    quvel::Rect ink{};
  };
  std::vector<Drawn> drawn;
  for (const char* w : words) {
    Drawn d;
    const std::string word = w;
    std::vector<std::uint16_t> codes(word.begin(), word.end());
    LineStyle style;
    style.emPx = 10 * 300 / 72.0;
    d.text = renderLine(*face, codes, style, 16, Degradation{}, false);
    bool any = false;
    for (const CharTruth& c : d.text.chars) {
      if (!c.ink) continue;
      if (any) {
        dorvane::uniteCorners(d.ink, *c.ink);
      } else {
        d.ink = *c.ink;
      }
      any = true;
    }
    drawn.push_back(std::move(d));
  }
  for (Drawn& d : drawn) d.page = bitPicture(d.text.bits);
  std::size_t i = 0;
  for (auto _ : state) {
    Recg* reading = nullptr;
    const Drawn& d = drawn[i];
    benchmark::DoNotOptimize(recogOneBoxEnglish(&d.page, &d.ink, nullptr, &reading));
    freeRecgList(&reading);
    i = (i + 1) % drawn.size();
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()));
  closeEnglishRecogDic();
}
BENCHMARK(englishRun)->Unit(benchmark::kMillisecond);

void mixedPage(benchmark::State& state) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  if (!data || !fs::exists(fs::path(data) / "dict.version")) {
    state.SkipWithError("no generated dictionary set in $QUVEL_DATA_DIR (scripts/build-data.sh)");
    return;
  }
  recog::LineTestOptions options;
  const std::vector<recog::LineCodes> texts = recog::manualProseLines(options.manuals, kLines, options.length, true);
  const std::string keys[] = {"ipa-mincho"};
  const FontDiscovery found = discoverFonts(keys, true);
  std::string error;
  std::unique_ptr<FontFace> face = found.found.empty() ? nullptr : FontFace::open(found.found.front(), &error);
  if (texts.empty() || face == nullptr || !openEnglish(data)) {
    state.SkipWithError("no manual pages (manpages-ja), IPA Mincho or English language data");
    return;
  }
  if (quvel::kestrun::openDictionarySet(quvel::kestrun::DictionarySetPaths(std::string(data) + "/")) != 1) {
    state.SkipWithError("the set does not open");
    return;
  }
  {
    const recog::DrawnLines lines(*face, texts);
    const bool english = state.range(0) != 0;
    for (auto _ : state)
      for (std::size_t i = 0; i < lines.size(); ++i) benchmark::DoNotOptimize(lines.driverReading(i, true, english));
    state.counters["lines"] = static_cast<double>(lines.size());
  }
  (void)closeRecogDic();
  closeEnglishRecogDic();
}
BENCHMARK(mixedPage)->ArgName("english")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
