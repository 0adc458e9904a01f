// Writes a few A4 pages at 300 dpi for the whole-page benchmarks, drawn by
// the dictionary builder's renderer in training faces: a horizontal page of
// 10.5 pt Gothic, a horizontal page of 9 pt Mincho, a vertical page of
// 10.5 pt Mincho, and the Gothic page scanned a little askew (0.8 degrees,
// with speckles) and clearly askew (2 degrees). Output: NAME.png and
// pages.tsv in the folder given, the layout readpage_bench reads through
// $QUVEL_EVAL_PAGES.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/text_render.h"

namespace db = quvel::dictbuild;

namespace {

std::vector<std::uint16_t> pageCodes() {
  static const char* const kParagraphs[] = {
      "本日は晴天なり。明日の天気は曇りのち雨となる見込みです。会議は午後二時から第三会議室で開かれます。",
      "資料は前日までに各自で印刷しておいてください。出席者は部長、課長、担当者の三名を予定しています。",
      "議題は来期の予算案と新しい製品の発売日程です。質問がある場合は事前に担当者まで連絡してください。",
      "駅から会場までは徒歩で約十分です。車でお越しの方は地下の駐車場（１２０台）をご利用ください。"};
  std::vector<std::uint16_t> text;
  for (int i = 0; i < 80; ++i) {
    const auto codes = db::codesFromUtf8(kParagraphs[i % 4]);
    text.insert(text.end(), codes.begin(), codes.end());
    if (i % 3 == 2) text.push_back(db::kNewlineCode);
  }
  return text;
}

struct BenchPage {
  const char* name;
  const char* face;
  double points;
  bool vertical;
  int rotationHundredths = 0;
  int speckle = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::printf("usage: make_bench_pages DIR\n");
    return argc == 2 ? 0 : 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  const BenchPage pages[] = {{"bench-horizontal-gothic-10.5pt", "ipa-gothic", 10.5, false},
                             {"bench-horizontal-mincho-9pt", "ipa-mincho", 9, false},
                             {"bench-vertical-mincho-10.5pt", "ipa-mincho", 10.5, true},
                             {"bench-horizontal-gothic-skew0.8", "ipa-gothic", 10.5, false, 80, 3},
                             {"bench-horizontal-gothic-skew2", "ipa-gothic", 10.5, false, 200, 0}};
  std::ofstream table(out / "pages.tsv");
  table << "name\tkind\tcondition\tdpi\n";
  const std::vector<std::uint16_t> text = pageCodes();
  for (const BenchPage& p : pages) {
    const std::string keys[] = {p.face};
    const db::FontDiscovery found = db::discoverFonts(keys, false);
    std::string error;
    if (found.found.empty()) {
      std::fprintf(stderr, "make_bench_pages: the face %s is not installed\n", p.face);
      return 1;
    }
    auto face = db::FontFace::open(found.found.front(), &error);
    if (!face) {
      std::fprintf(stderr, "make_bench_pages: %s\n", error.c_str());
      return 1;
    }
    db::PageSpec layout;
    layout.pointSize = p.points;
    layout.vertical = p.vertical;
    db::Degradation scan;
    scan.rotationHundredths = p.rotationHundredths;
    scan.speckle = p.speckle;
    scan.seed = 7;
    const db::RenderedText drawn = db::renderPage(*face, text, layout, scan, false);
    const std::filesystem::path png = out / (std::string(p.name) + ".png");
    if (!db::saveBitPng(drawn.bits, layout.dpi, png, &error)) {
      std::fprintf(stderr, "make_bench_pages: %s: %s\n", png.c_str(), error.c_str());
      return 1;
    }
    table << p.name << '\t' << (p.vertical ? "vertical" : "horizontal") << '\t'
          << (p.rotationHundredths == 0 ? "clean" : "askew") << "\t300\n";
  }
  return 0;
}
