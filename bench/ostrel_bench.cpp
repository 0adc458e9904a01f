// The font classifier on an A4 page at 300 dpi of Japanese text drawn with
// IPA Mincho at 10.5 point by the dictionary builder's renderer (skipped
// without the face): one field whose lines' recognised boxes are the ink
// boxes of the characters. Characters per second on one core.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/ostrel/ostrel.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/text_render.h"

namespace {

using namespace quvel::dictbuild;

const char kParagraph[] =
    "日本語の文書を読み取るには、まず紙面の配置を調べて、文字の大きさと行の向きを決めなければなりません。"
    "横書きの文書では文字が左から右へ並び、縦書きの文書では上から下へ並びます。"
    "見出しや強調された語句は、字体と太さを見分けて、元の文書に近い形で書き出します。\n";

struct Page {
  RenderedText text;
  Fld* fields = nullptr;
  int chars = 0;
  ~Page() { freeFldList(&fields); }
};

// The page, drawn once; no fields when the face is missing.
const Page& page() {
  static const std::unique_ptr<Page> made = [] {
    auto p = std::make_unique<Page>();
    const std::string keys[] = {"ipa-mincho"};
    const FontDiscovery d = discoverFonts(keys, false);
    if (d.found.empty()) return p;
    auto face = FontFace::open(d.found.front(), nullptr);
    if (!face) return p;
    std::string text;
    for (int i = 0; i < 14; ++i) text += kParagraph;
    p->text = renderPage(*face, codesFromUtf8(text), PageSpec{}, {}, false);
    Fld* field = createFld(&p->fields);
    field->column = -1;
    std::map<int, TextLine*> lines;
    for (const CharTruth& c : p->text.chars) {
      if (!c.ink || c.missing) continue;
      TextLine*& line = lines[c.line];
      if (line == nullptr) line = createTextLine(&field->lines);
      Recg* box = createRecg(&line->chosen);
      box->x1 = c.ink->x1, box->y1 = c.ink->y1, box->x2 = c.ink->x2, box->y2 = c.ink->y2;
      ++p->chars;
    }
    return p;
  }();
  return *made;
}

void BM_FontClassificationOfAPage(benchmark::State& state) {
  const Page& p = page();
  if (p.fields == nullptr) {
    state.SkipWithError("IPA Mincho is not installed");
    return;
  }
  CPICT_INFO picture = bitPicture(p.text.bits);
  for (auto _ : state) benchmark::DoNotOptimize(FontClassificationALL(&picture, p.fields, 1));
  state.SetItemsProcessed(state.iterations() * p.chars);
  state.counters["characters"] = p.chars;
}
BENCHMARK(BM_FontClassificationOfAPage)->Unit(benchmark::kMillisecond);

}  // namespace
