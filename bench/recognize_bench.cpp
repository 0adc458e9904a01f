// Japanese recogniser with the generated dictionary set ($QUVEL_DATA_DIR,
// made by scripts/build-data.sh): recognizeChar on clean glyphs of IPA
// Mincho at 10.5 pt and 300 dpi, per engine mode, boxes per second and
// top-1 of the glyphs read. Skipped without the set or the face.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "records/records.h"
#include "recog_jpn/box_context.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/glyph_sample.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/recog/training_samples.h"

namespace {

namespace fs = std::filesystem;
using namespace quvel::dictbuild;

// 日本語の文書認識: kanji, kana and punctuation of running text.
constexpr std::uint16_t kCodes[] = {0x93FA, 0x967B, 0x8CEA, 0x82CC, 0x95B6, 0x8F91, 0x9446, 0x8EAF, 0x82F0, 0x8D73,
                                    0x82A4, 0x8141, 0x8366, 0x815B, 0x835E, 0x8142, 0x8E9A, 0x82C5, 0x82B7};
// 10.5 / 72 × 300 = 43.75, rounded up to whole pixels.
constexpr int kEmPx = 44;  // 10.5 pt at 300 dpi

// The record sits behind a pointer, so moving a Glyph into the vector leaves the picture where it
// is; box marks the character inside that picture.
struct Glyph {
  std::unique_ptr<PictureRecord> page;
  quvel::Rect box;
  std::uint16_t code;
};

// Rendered on the first call and kept in a static, so the runs for the three modes read the same
// pictures and the rendering stays outside the timed loop. A missing face gives an empty list,
// which recognize turns into a skip; a character that fails to render or to be placed is left out,
// so the list can be shorter than kCodes.
std::vector<Glyph>& glyphs() {
  static std::vector<Glyph> g = [] {
    std::vector<Glyph> out;
    const std::string keys[] = {"ipa-mincho"};
    const FontDiscovery d = discoverFonts(keys, false);
    if (d.found.empty()) return out;
    auto face = FontFace::open(d.found.front(), nullptr);
    if (!face) return out;
    for (std::uint16_t code : kCodes) {
      SampleRecord s;
      if (renderCharSample(*face, code, false, kEmPx, Degradation{}, s) != SampleOutcome::Ok) continue;
      s.dpi = 300;
      Glyph glyph{std::make_unique<PictureRecord>(), {}, code};
      if (samplePicture(s, 4, *glyph.page->get(), glyph.box) == 1) out.push_back(std::move(glyph));
    }
    return out;
  }();
  return g;
}

void recognize(benchmark::State& state) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  if (!data || !fs::exists(fs::path(data) / "dict.version") || !fs::exists(fs::path(data) / "ceNSB.dic")) {
    state.SkipWithError("no generated dictionary set in $QUVEL_DATA_DIR (scripts/build-data.sh)");
    return;
  }
  std::vector<Glyph>& g = glyphs();
  if (g.empty()) {
    state.SkipWithError("IPA Mincho is not installed");
    return;
  }
  const quvel::kestrun::DictionarySetPaths paths(std::string(data) + "/");
  if (quvel::kestrun::openDictionarySet(paths, static_cast<std::int16_t>(state.range(0))) != 1) {
    state.SkipWithError("the set does not open");
    return;
  }
  TextLine line{};
  // The standard size follows the em, not the glyph's own box, so the small mark 0x8141 is read
  // with the same line as a kanji.
  line.stdWidth = line.stdHeight = static_cast<std::int16_t>(quvel::dictbuild::recog::lineStandardSide(kEmPx));
  std::size_t i = 0, right = 0, read = 0;
  for (auto _ : state) {
    Glyph& glyph = g[i];
    // A new record for each box, so no candidates carry over from the glyph before.
    Recg r{};
    r.x1 = glyph.box.x1;
    r.y1 = glyph.box.y1;
    r.x2 = glyph.box.x2;
    r.y2 = glyph.box.y2;
    benchmark::DoNotOptimize(recognizeChar(glyph.page->get(), &r, &line, quvel::kestrun::kDirectionMaskHorizontal));
    // Adds 1 only when the first candidate is the code that was rendered; the right code in a
    // later slot counts as a miss.
    right += r.codes[0] == glyph.code;
    ++read;
    i = (i + 1) % g.size();
  }
  (void)closeRecogDic();
  state.SetItemsProcessed(state.iterations());
  state.counters["top1"] = static_cast<double>(right) / static_cast<double>(read);
}
BENCHMARK(recognize)->Name("BM_RecognizeChar/mode")->Arg(1)->Arg(2)->Arg(3);

}  // namespace
