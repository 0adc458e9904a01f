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
#include <zlib.h>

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
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::kestrun {
namespace {

namespace fs = std::filesystem;
using Codes = std::vector<std::uint16_t>;

constexpr std::size_t kLineLength = 24;
constexpr std::size_t kLines = 120;

std::string gunzip(const fs::path& path) {
  std::string out;
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char buffer[8192];
  for (int n; (n = gzread(f, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  gzclose(f);
  return out;
}

// The text of a roff line without its escapes.
std::string stripRoff(const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    if (++i >= line.size()) break;
    const char e = line[i];
    if (e == 'f' || e == '*') ++i;           // font change, string
    else if (e == '(') i += 2;               // special character
    else if (e == '-') out += '-';
    else if (e == 'e' || e == '\\') out += '\\';
  }
  return out;
}

// Shift-JIS codes of a UTF-8 text: ASCII made full-width, spaces and
// anything without a double-byte code left out.
Codes toCodes(const std::string& text) {
  Codes codes;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t ch = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len && i + k < text.size(); ++k) ch = (ch << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += len;
    if (ch > 0x20 && ch < 0x7F) ch = ch - 0x21 + 0xFF01;
    const std::uint16_t code = unicodeToSjisCode(ch);
    if (code >= 0x8141) codes.push_back(code);
  }
  return codes;
}

bool isJapanese(std::uint16_t c) { return (c >= 0x829F && c <= 0x82F1) || (c >= 0x8340 && c <= 0x8396) || c >= 0x889F; }

// man-db's Japanese pages: a fixed text whatever else is installed.
constexpr const char* kPages[] = {"apropos.1.gz", "lexgrog.1.gz", "man.1.gz", "manpath.1.gz", "whatis.1.gz"};

// Lines of prose: text lines of the pages with at least 8 Japanese
// characters, cut into pieces of kLineLength.
std::vector<Codes> proseLines() {
  std::vector<Codes> lines;
  for (const char* name : kPages) {
    const fs::path page = fs::path("/usr/share/man/ja/man1") / name;
    const std::string text = gunzip(page);
    std::size_t start = 0;
    while (start < text.size() && lines.size() < kLines) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string raw = text.substr(start, end - start);
      start = end + 1;
      if (raw.empty() || raw[0] == '.' || raw[0] == '\'') continue;
      const Codes codes = toCodes(stripRoff(raw));
      if (std::count_if(codes.begin(), codes.end(), isJapanese) < 8) continue;
      for (std::size_t k = 0; k + 4 < codes.size() && lines.size() < kLines; k += kLineLength)
        lines.emplace_back(codes.begin() + static_cast<std::ptrdiff_t>(k),
                           codes.begin() + static_cast<std::ptrdiff_t>(std::min(codes.size(), k + kLineLength)));
    }
  }
  return lines;
}

enum Group { Kanji, Hiragana, Katakana, SmallKana, LatinDigit, GreekCyrillic, Symbol, kGroups };
const char* const kGroupNames[kGroups] = {"kanji", "hiragana", "katakana", "small kana", "Latin and digits",
                                          "Greek and Cyrillic", "symbols"};

Group groupOf(std::uint16_t c) {
  static constexpr std::uint16_t kSmall[] = {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5,
                                             0x82EC, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385,
                                             0x8387, 0x838E, 0x8395, 0x8396};
  if (std::find(std::begin(kSmall), std::end(kSmall), c) != std::end(kSmall)) return SmallKana;
  if (c >= 0x889F) return Kanji;
  if (c >= 0x829F && c <= 0x82F1) return Hiragana;
  if (c >= 0x8340 && c <= 0x8396) return Katakana;
  if (c >= 0x824F && c <= 0x829A) return LatinDigit;
  if ((c >= 0x839F && c <= 0x83D6) || (c >= 0x8440 && c <= 0x8491)) return GreekCyrillic;
  return Symbol;
}

struct Tally {
  std::array<int, kGroups> chars{}, errors{};
  int insertions = 0;
  int total() const {
    int n = insertions;
    for (int e : errors) n += e;
    return n;
  }
  int characters() const {
    int n = 0;
    for (int c : chars) n += c;
    return n;
  }
};

// Aligns the reading with the truth; a truth character substituted or
// left out is an error of its group.
void tallyLine(const Codes& truth, const Codes& read, Tally& t) {
  const std::size_t n = truth.size(), m = read.size();
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j)
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (truth[i - 1] == read[j - 1] ? 0 : 1)});
  for (std::uint16_t c : truth) ++t.chars[groupOf(c)];
  for (std::size_t i = n, j = m; i > 0 || j > 0;) {
    if (i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + (truth[i - 1] == read[j - 1] ? 0 : 1)) {
      if (truth[i - 1] != read[j - 1]) ++t.errors[groupOf(truth[i - 1])];
      --i, --j;
    } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
      ++t.errors[groupOf(truth[i - 1])];
      --i;
    } else {
      ++t.insertions;
      --j;
    }
  }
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

void print(const char* face, const char* mode, const Tally& t) {
  std::printf("%-11s %-4s CER %5.2f %% (%d of %d, %d inserted)", face, mode, 100.0 * t.total() / t.characters(),
              t.total(), t.characters(), t.insertions);
  for (int g = 0; g < kGroups; ++g)
    if (t.chars[g] > 0) std::printf("; %s %d/%d", kGroupNames[g], t.errors[g], t.chars[g]);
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
    Tally off, on;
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
      // The first measurement (tools/dictbuild/recog/line_accuracy.txt):
      // 178 errors with the passes on. Small kana, Latin letters and
      // symbols must not read worse; kanji do until the later passes pick
      // 一 and ー back from the － that the bar rule makes of flat strokes.
      EXPECT_GT(off.characters(), 1000);
      EXPECT_LE(on.total(), 178);
      EXPECT_LE(on.total(), off.total());
      for (const Group g : {SmallKana, LatinDigit, Symbol}) EXPECT_LE(on.errors[g], off.errors[g]) << kGroupNames[g];
    }
  }
}

}  // namespace
}  // namespace quvel::kestrun
