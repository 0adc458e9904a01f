// The line pipelines (recognizeLineH, recognizeLineV) with the generated
// dictionary set ($QUVEL_DATA_DIR, made by scripts/build-data.sh), in engine
// modes 2 and 3: lines of running text (about 34 characters) drawn by the
// dictionary builder's renderer in IPA Mincho and IPA Gothic at 10.5 pt
// and 300 dpi, horizontal and vertical, one box per component after the
// field pre-pass. Reports lines and characters per second, recogniser
// calls per character (cache hits do not reach the recogniser) and the
// share of characters whose box reads as the character. Skipped without
// the set or the faces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/components.h"
#include "engine/core/recognition_port.h"
#include "engine/linerecog/box_recognition.h"
#include "engine/linerecog/char_model.h"
#include "engine/linerecog/line_pipelines.h"
#include "engine/linerecog/line_size_statistics.h"
#include "engine/linerecog/overlap_merge.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "records/box_corners.h"
#include "records/fld_list.h"
#include "records/outline.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/text_render.h"

namespace {

namespace fs = std::filesystem;
using namespace quvel::dictbuild;

constexpr double kEmPx = 44;  // 10.5 pt at 300 dpi

// Four sentences of running text, 33 or 34 characters each.
const std::vector<std::vector<std::uint16_t>> kSentences = {
    // 日本語の文書を読み取る仕組みは、行ごとに文字を切り出して認識します。
    {0x93FA, 0x967B, 0x8CEA, 0x82CC, 0x95B6, 0x8F91, 0x82F0, 0x93C7, 0x82DD, 0x8EE6, 0x82E9, 0x8E64,
     0x9167, 0x82DD, 0x82CD, 0x8141, 0x8D73, 0x82B2, 0x82C6, 0x82C9, 0x95B6, 0x8E9A, 0x82F0, 0x90D8,
     0x82E8, 0x8F6F, 0x82B5, 0x82C4, 0x9446, 0x8EAF, 0x82B5, 0x82DC, 0x82B7, 0x8142},
    // 縦書きの新聞や小説でも、同じ手順で一行ずつ読み進めることができる。
    {0x8F63, 0x8F91, 0x82AB, 0x82CC, 0x9056, 0x95B7, 0x82E2, 0x8FAC, 0x90E0, 0x82C5, 0x82E0, 0x8141,
     0x93AF, 0x82B6, 0x8EE8, 0x8F87, 0x82C5, 0x88EA, 0x8D73, 0x82B8, 0x82C2, 0x93C7, 0x82DD, 0x9069,
     0x82DF, 0x82E9, 0x82B1, 0x82C6, 0x82AA, 0x82C5, 0x82AB, 0x82E9, 0x8142},
    // 明日の会議は午後三時から始まり、資料は前日までに配布される予定です。
    {0x96BE, 0x93FA, 0x82CC, 0x89EF, 0x8B63, 0x82CD, 0x8CDF, 0x8CE3, 0x8E4F, 0x8E9E, 0x82A9, 0x82E7,
     0x8E6E, 0x82DC, 0x82E8, 0x8141, 0x8E91, 0x97BF, 0x82CD, 0x914F, 0x93FA, 0x82DC, 0x82C5, 0x82C9,
     0x947A, 0x957A, 0x82B3, 0x82EA, 0x82E9, 0x975C, 0x92E8, 0x82C5, 0x82B7, 0x8142},
    // 認識の結果は画面に表示され、誤りがあれば利用者がその場で直せます。
    {0x9446, 0x8EAF, 0x82CC, 0x8C8B, 0x89CA, 0x82CD, 0x89E6, 0x96CA, 0x82C9, 0x955C, 0x8EA6, 0x82B3,
     0x82EA, 0x8141, 0x8CEB, 0x82E8, 0x82AA, 0x82A0, 0x82EA, 0x82CE, 0x9798, 0x9770, 0x8ED2, 0x82AA,
     0x82BB, 0x82CC, 0x8FEA, 0x82C5, 0x92BC, 0x82B9, 0x82DC, 0x82B7, 0x8142},
};

// A rendered line as the pipeline receives it: the picture, and a field of
// one line whose boxes went through the field pre-pass. Each run starts
// from a copy of those boxes and the line's pre-pass sizes.
struct BenchLine {
  RenderedText text;
  CPICT_INFO image{};
  Fld* field = nullptr;
  Recg* boxes = nullptr;  // the pre-passed boxes
  LineSizes sizes;        // the pre-passed line values
  int characters = 0;

  BenchLine() = default;
  BenchLine(const BenchLine&) = delete;
  BenchLine& operator=(const BenchLine&) = delete;
  ~BenchLine() {
    freeRecgList(&boxes);
    freeFld(field);
  }

  TextLine* line() const { return field->lines; }

  // Restores the line as the pre-pass left it.
  void reset() const {
    TextLine* l = line();
    (void)copyRecgListInto(boxes, &l->recg);
    setLineSizes(l, sizes);
  }
};

std::vector<quvel::Rect> components(CPICT_INFO& image, bool vertical) {
  Outline* outlines = nullptr;
  std::vector<quvel::Rect> out;
  if (extractOutlineList(&outlines, &image, {0, 0, image.width - 1, image.height - 1}, 1, 2, 100000, 1) !=
      kComponentOk)
    return out;
  for (const Outline* o = outlines->next; o != outlines; o = o->next) out.push_back({o->x1, o->y1, o->x2, o->y2});
  freeOutlineList(&outlines);
  std::stable_sort(out.begin(), out.end(),
                   [vertical](const auto& a, const auto& b) { return vertical ? a.y1 < b.y1 : a.x1 < b.x1; });
  return out;
}

void prePass(Fld* field, bool vertical) {
  if (vertical) {
    vMergeOverlapsTight(field);
    vMergeOverlapsLoose(field);
    vEstimateCharModel(field);
    vScaleModelToLines(field);
  } else {
    mergeOverlapsTight(field);
    mergeOverlapsLoose(field);
    estimateCharModel(field);
    scaleModelToLines(field);
  }
}

std::unique_ptr<BenchLine> makeLine(FontFace& face, const std::vector<std::uint16_t>& codes, bool vertical) {
  auto b = std::make_unique<BenchLine>();
  LineStyle style;
  style.emPx = kEmPx;
  style.vertical = vertical;
  b->text = renderLine(face, codes, style, 16, Degradation{}, false);
  b->image = bitPicture(b->text.bits, 300);
  const std::vector<quvel::Rect> rects = components(b->image, vertical);
  b->field = allocFld();
  TextLine* line = b->field ? createTextLine(&b->field->lines) : nullptr;
  if (line == nullptr || rects.empty()) return nullptr;
  b->field->charWidth = b->field->charHeight = b->field->refHeight = static_cast<std::int16_t>(kEmPx);
  b->field->charGap = 1;
  b->field->attr.direction = vertical ? kDirectionVertical : kDirectionHorizontal;
  quvel::Rect u = rects.front();
  for (const quvel::Rect& r : rects) {
    Recg* box = createRecg(&line->recg);
    if (box == nullptr) return nullptr;
    box->x1 = r.x1, box->y1 = r.y1, box->x2 = r.x2, box->y2 = r.y2;
    dorvane::uniteCorners(u, r);
  }
  dorvane::copyCorners(*line, u);
  prePass(b->field, vertical);
  if (copyRecgList(line->recg, &b->boxes) != 1) return nullptr;
  b->sizes = lineSizesOf(*line);
  for (const CharTruth& c : b->text.chars) b->characters += c.ink && !c.missing ? 1 : 0;
  return b;
}

// Lines of both faces, one orientation.
std::vector<std::unique_ptr<BenchLine>> makeLines(bool vertical) {
  std::vector<std::unique_ptr<BenchLine>> lines;
  const std::string keys[] = {"ipa-mincho", "ipa-gothic"};
  const FontDiscovery d = discoverFonts(keys, false);
  for (const FontFile& file : d.found) {
    auto face = FontFace::open(file, nullptr);
    if (!face) continue;
    for (const auto& codes : kSentences) {
      if (auto line = makeLine(*face, codes, vertical)) lines.push_back(std::move(line));
    }
  }
  return lines;
}

// The recogniser with a call counter.
long long recognizerCalls = 0;
class CountedRecognition : public UnloadedRecognition {
 public:
  std::int16_t recognizeChar(const CPICT_INFO* image, Recg* box, const TextLine* line,
                             std::int32_t direction) const override {
    ++recognizerCalls;
    return ::recognizeChar(image, box, line, direction);
  }
};

// Characters whose ink lies in exactly one base box that reads as the character.
int charactersRead(const BenchLine& b) {
  int read = 0;
  const Recg* head = b.line()->recg;
  for (const CharTruth& c : b.text.chars) {
    if (!c.ink || c.missing) continue;
    const Recg* only = nullptr;
    int holding = 0;
    for (const Recg* x = head->next; x != head; x = x->next) {
      if (x->x1 <= c.ink->x1 && x->y1 <= c.ink->y1 && x->x2 >= c.ink->x2 && x->y2 >= c.ink->y2) only = x, ++holding;
    }
    read += holding == 1 && only->codes[0] == c.code ? 1 : 0;
  }
  return read;
}

void linePipeline(benchmark::State& state) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  if (!data || !fs::exists(fs::path(data) / "dict.version") || !fs::exists(fs::path(data) / "ceNSB.dic")) {
    state.SkipWithError("no generated dictionary set in $QUVEL_DATA_DIR (scripts/build-data.sh)");
    return;
  }
  const bool vertical = state.range(1) != 0;
  const std::vector<std::unique_ptr<BenchLine>> lines = makeLines(vertical);
  if (lines.empty()) {
    state.SkipWithError("IPA Mincho and IPA Gothic are not installed");
    return;
  }
  const quvel::kestrun::DictionarySetPaths paths(std::string(data) + "/");
  if (quvel::kestrun::openDictionarySet(paths, static_cast<std::int16_t>(state.range(0))) != 1) {
    state.SkipWithError("the set does not open");
    return;
  }
  initHRecgThreshold();
  applyHRecgThreshold();
  initVRecgThreshold();
  applyVRecgThreshold();
  const CountedRecognition counted;
  recognizerCalls = 0;
  long long characters = 0, read = 0, lineCount = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const BenchLine& b = *lines[i];
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
    const int r = vertical ? recognizeLineV(counted, b.line(), &b.field->attr, &b.image)
                           : recognizeLineH(counted, b.line(), &b.field->attr, &b.image);
    if (r != 1) {
      state.SkipWithError("the pipeline failed");
      break;
    }
    characters += b.characters;
    ++lineCount;
    if (lineCount <= static_cast<long long>(lines.size())) read += charactersRead(b);
    i = (i + 1) % lines.size();
  }
  freeBoxResultCache();
  (void)closeRecogDic();
  const long long checked = std::min<long long>(lineCount, static_cast<long long>(lines.size()));
  long long checkedChars = 0;
  for (long long k = 0; k < checked; ++k) checkedChars += lines[static_cast<std::size_t>(k)]->characters;
  state.SetItemsProcessed(characters);
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lineCount), benchmark::Counter::kIsRate);
  state.counters["calls/char"] =
      characters > 0 ? static_cast<double>(recognizerCalls) / static_cast<double>(characters) : 0;
  state.counters["read"] = checkedChars > 0 ? static_cast<double>(read) / static_cast<double>(checkedChars) : 0;
}
// Arguments: engine mode, then 0 horizontal or 1 vertical.
BENCHMARK(linePipeline)
    ->Name("BM_LinePipeline/mode/vertical")
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
