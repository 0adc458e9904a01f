// What the merge-code split and the per-box rules do to whole lines: lines
// of Japanese prose (man-db's Japanese manual pages, roff stripped, ASCII
// made full-width) drawn by the dictionary builder's
// renderer at 10.5 pt, 300 dpi, in the held-out face (Ume Mincho) and a
// training face (IPA Mincho), are read by selectRecogPass with the two
// passes off (the table's stand-ins) and on. Each reading is aligned with
// the text by edit distance and the character errors are counted by group;
// the figures are printed. With the passes on the held-out face must not
// read worse. Fails when the set is missing; skipped when a face or the
// manual pages are not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/linerecog/tests/rendered_line_field.h"
#include "platform/base/cp932.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/line_passes.h"
#include "tools/dictbuild/recog/line_test.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::kestrun {
namespace {

namespace fs = std::filesystem;
using Codes = std::vector<std::uint16_t>;
using dictbuild::recog::kKanjiGroup;
using dictbuild::recog::kLatinDigitGroup;
using dictbuild::recog::kLineGroups;
using dictbuild::recog::kSmallKanaGroup;
using dictbuild::recog::kSymbolGroup;
using dictbuild::recog::lineGroupName;
using dictbuild::recog::LineTally;
using dictbuild::recog::proseCodes;
using dictbuild::recog::stripRoff;
using dictbuild::recog::tallyLine;

constexpr std::size_t kLineLength = 24;
constexpr std::size_t kLines = 120;

bool isJapanese(std::uint16_t c) { return (c >= 0x829F && c <= 0x82F1) || (c >= 0x8340 && c <= 0x8396) || c >= 0x889F; }

// man-db's Japanese pages: a fixed text whatever else is installed.
constexpr const char* kPages[] = {"apropos.1.gz", "lexgrog.1.gz", "man.1.gz", "manpath.1.gz", "whatis.1.gz"};

// Lines of prose: text lines of the pages with at least 8 Japanese
// characters, cut into pieces of kLineLength.
std::vector<Codes> proseLines() {
  std::vector<Codes> lines;
  for (const char* name : kPages) {
    const fs::path page = fs::path("/usr/share/man/ja/man1") / name;
    const std::string text = dictbuild::recog::gunzipText(page);
    std::size_t start = 0;
    while (start < text.size() && lines.size() < kLines) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string raw = text.substr(start, end - start);
      start = end + 1;
      const Codes codes = proseCodes(stripRoff(raw));
      if (std::count_if(codes.begin(), codes.end(), isJapanese) < 8) continue;
      for (std::size_t k = 0; k + 4 < codes.size() && lines.size() < kLines; k += kLineLength)
        lines.emplace_back(codes.begin() + static_cast<std::ptrdiff_t>(k),
                           codes.begin() + static_cast<std::ptrdiff_t>(std::min(codes.size(), k + kLineLength)));
    }
  }
  return lines;
}


Codes readLine(dictbuild::FontFace& face, const Codes& text, bool passesOn, bool* rendered) {
  LinePasses& table = linePasses();
  const LinePasses saved = table;
  if (!passesOn) {
    table.splitMergedBoxes = pendingLinePasses().splitMergedBoxes;
    table.applyBoxRules = pendingLinePasses().applyBoxRules;
  }
  Codes read;
  datatest::RenderedLineField f(face, text, false);
  *rendered = f.text.placed == text.size();
  if (*rendered && f.pipeline() == 1 && selectRecogPass(&f.image, f.field.get(), 0, 1) == 1 && f.line->chosen != nullptr)
    for (const Recg* b = f.line->chosen->next; b != f.line->chosen; b = b->next) read.push_back(b->codes[0]);
  table = saved;
  return read;
}

void print(const char* face, const char* mode, const LineTally& t) {
  std::printf("%-11s %-4s CER %5.2f %% (%d of %d, %d inserted)", face, mode, t.rate(), t.errorCount(), t.charCount(),
              t.insertions);
  for (int g = 0; g < kLineGroups; ++g)
    if (t.chars[g] > 0) std::printf("; %s %d/%d", lineGroupName(g), t.errors[g], t.chars[g]);
  std::printf("\n");
}

class ContextRulesData : public datatest::LineDataTest {};

TEST_F(ContextRulesData, HeldOutFaceReadsNoWorseWithTheRules) {
  const std::vector<Codes> lines = proseLines();
  if (lines.empty()) GTEST_SKIP() << "no Japanese manual pages in /usr/share/man/ja";
  for (const char* key : {"ume-mincho", "ipa-mincho"}) {
    const std::string k = key;
    const std::string keys[] = {k};
    const dictbuild::FontDiscovery found = dictbuild::discoverFonts(keys, true);
    if (found.found.empty()) GTEST_SKIP() << key << " is not installed";
    std::string error;
    auto face = dictbuild::FontFace::open(found.found.front(), &error);
    ASSERT_NE(face, nullptr) << error;
    LineTally off, on;
    for (const Codes& text : lines) {
      bool rendered = false;
      const Codes before = readLine(*face, text, false, &rendered);
      if (!rendered) continue;
      const Codes after = readLine(*face, text, true, &rendered);
      tallyLine(text, before, off);
      tallyLine(text, after, on);
    }
    print(key, "off", off);
    print(key, "on", on);
    if (k == "ume-mincho") {
      // How many errors are left depends on the random draw of the
      // reduced set's samples as much as on the code: three seeds of its
      // renderings read these lines with 79, 181 and 258 errors with the
      // passes on (another catalogue: 98, 116 and 180;
      // tools/dictbuild/recog/accuracy.txt), so the bound only catches a
      // set that reads worse than any of those draws. Small kana, Latin letters and
      // symbols must not read worse, and kanji no worse either now that
      // the look-alike pass picks 一 and ー back from the － that the bar
      // rule makes of flat strokes.
      EXPECT_GT(off.charCount(), 1000);
      EXPECT_LE(on.errorCount(), 270);
      EXPECT_LE(on.errorCount(), off.errorCount());
      for (const int g : {kSmallKanaGroup, kLatinDigitGroup, kSymbolGroup, kKanjiGroup})
        EXPECT_LE(on.errors[g], off.errors[g]) << lineGroupName(g);
    }
  }
}

}  // namespace
}  // namespace quvel::kestrun
