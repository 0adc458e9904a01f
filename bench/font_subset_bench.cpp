// Font subsetting as the writers that embed fonts use it: 2,000 kanji and
// kana of Noto Sans CJK (the collection's second face, CFF outlines) into a
// subset in a temporary folder, the target replaced each time. Target: at
// most 0.5 s.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <hb.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/font_lookup.h"
#include "app/core/font_subset.h"
#include "bench/private_folder.h"

namespace {

namespace fs = std::filesystem;

// `count` characters that face `index` of `font` maps, spread evenly over
// the kana and the unified ideographs.
std::vector<std::uint16_t> mappedCharacters(const std::string& font, unsigned index, std::size_t count) {
  hb_blob_t* blob = hb_blob_create_from_file(font.c_str());
  hb_face_t* face = hb_face_create(blob, index);
  hb_set_t* set = hb_set_create();
  hb_face_collect_unicodes(face, set);
  std::vector<std::uint16_t> all;
  for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(set, &c);) {
    if ((c >= 0x3041 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF)) all.push_back(static_cast<std::uint16_t>(c));
  }
  hb_set_destroy(set);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  std::vector<std::uint16_t> chosen;
  for (std::size_t i = 0; i < count && !all.empty(); ++i) chosen.push_back(all[i * all.size() / count]);
  return chosen;
}

// The subset's report line goes to /dev/null while the benchmark runs.
class QuietStdout {
 public:
  QuietStdout() : saved_(::dup(1)) {
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, 1);
    ::close(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
  }

 private:
  int saved_;
};

void BM_SubsetNotoSansCjk(benchmark::State& state) {
  const std::string font = quvel::app::fontFileOfFamily("Noto Sans CJK JP");
  if (font.size() < 4 || font.substr(font.size() - 4) != ".ttc") {
    state.SkipWithError("Noto Sans CJK is not installed as a collection (fonts-noto-cjk)");
    return;
  }
  const std::vector<std::uint16_t> characters = mappedCharacters(font, 1, 2000);
  const benchfolder::PrivateFolder folder("font-subset-bench");
  if (!folder.made()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string target = (folder.path() / "subset.otf").string();
  {
    const QuietStdout quiet;
    for (auto _ : state) {
      if (quvel::app::SubsetFontFile(font, target, characters) != quvel::app::kSubsetDone) {
        state.SkipWithError("the subset failed");
        break;
      }
    }
  }
  state.counters["characters"] = static_cast<double>(characters.size());
  state.counters["subset_bytes"] = static_cast<double>(fs::file_size(target));
  state.counters["font_bytes"] = static_cast<double>(fs::file_size(font));
}

BENCHMARK(BM_SubsetNotoSansCjk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
