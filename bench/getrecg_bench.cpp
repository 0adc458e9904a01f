// GetRecg on an A4 page at 300 dpi with Japanese paragraphs (10.5 point)
// and a picture, drawn by the dictionary builder's renderer and laid out by
// GetLayout from a text area and a picture area before every reading (the
// layout is not timed). Argument: the recogniser's engine mode, 2 (fine
// classification when the coarse result is ambiguous) or 3 (with the
// classifier library's second opinion). Counter: characters read per
// second. Target: 3,000 characters/s or more in mode 2 on one core.
// Needs the generated dictionary set ($QUVEL_DATA_DIR, or share/quvel
// beside the build) and the IPA Gothic face.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/frame/fixtures/recognition_page.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"

namespace {

namespace rp = recognitionpage;

std::unique_ptr<quvel::dictbuild::FontFace> openFace() {
  const std::string keys[] = {"ipa-gothic"};
  const quvel::dictbuild::FontDiscovery d = quvel::dictbuild::discoverFonts(keys, true);
  if (d.found.empty()) return nullptr;
  std::string error;
  return quvel::dictbuild::FontFace::open(d.found.front(), &error);
}

void BM_GetRecg(benchmark::State& state) {
  const auto face = openFace();
  if (!face) {
    state.SkipWithError("IPA Gothic is not installed");
    return;
  }
  const std::filesystem::path user =
      std::filesystem::temp_directory_path() / ("getrecg-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(user);
  SetFolderPath(kFolderUserData, user.c_str());
  ShowMessage(0);
  if (initLayoutParam(nullptr, nullptr, 0, nullptr, 0, 0, 2) != 1) {
    state.SkipWithError("the dictionary set does not open");
    return;
  }
  SetRcgEngin(static_cast<std::uint32_t>(state.range(0)));
  rp::Page page;
  rp::renderPage(*face, page);
  rp::Reading reading;
  std::int64_t characters = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int laid = rp::layOutPage(page);
    state.ResumeTiming();
    if (laid != 1 || reading.read() != 0) {
      state.SkipWithError("the page was not read");
      break;
    }
    state.PauseTiming();
    characters += reading.characters();
    state.ResumeTiming();
  }
  state.counters["chars_per_s"] = benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
  state.counters["chars_per_page"] = static_cast<double>(characters) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  PostLayout();
  std::error_code ignored;
  std::filesystem::remove_all(user, ignored);
}
BENCHMARK(BM_GetRecg)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
