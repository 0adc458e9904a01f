// Pages read in process through the same engine session as the readpage
// program: two text blocks side by side (horizontal writing) or one above
// the other (vertical writing) must each come out as one field with its
// lines in reading order, a ruled table between paragraphs as a table, and
// the Latin words of a vertical page in heavy print in their lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/cp932.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/tests/test_fonts.h"
#include "tools/dictbuild/text_render.h"
#include "tools/readpage/page_image.h"
#include "tools/readpage/page_reader.h"
#include "tools/readpage/page_score.h"

namespace quvel::readpage {
namespace {

namespace fs = std::filesystem;
using namespace quvel::dictbuild;

// Everyday prose, about twenty lines per block.
const char* const kFirstBlock =
    "春の朝は空気が澄んでいて、駅までの道を歩くだけで気分が明るくなる。商店街の角にある小さな本屋では、"
    "店主が毎朝新しい雑誌を店先に並べている。私はそこで週に一度、料理の本や旅行の案内を手に取って眺める。\n"
    "午後になると図書館の閲覧室は学生で込み合う。窓際の席からは川沿いの桜並木が見え、風が吹くたびに花びらが"
    "舞い上がる。調べ物を終えたら、近くの喫茶店で温かい紅茶を飲みながら手紙を書くことにしている。";
const char* const kSecondBlock =
    "週末には家族と公園へ出かけ、芝生の上で弁当を広げる。子供たちは池の周りを走り回り、鳩に餌をやっては"
    "笑い声を上げる。帰り道に八百屋で季節の野菜を買い、夕食には温かい鍋料理を作った。\n"
    "夏休みには祖父母の住む海辺の町を訪ねる。朝早く港へ行くと漁船が次々に戻ってきて、市場には取れたての魚が"
    "並ぶ。夕方は浜辺を散歩し、沈んでいく夕日を眺めながら一日の出来事を話し合った。";

struct Block {
  RenderedText rendered;
  std::string truth;  // UTF-8, one line per drawn line
};

Block renderBlock(FontFace& face, const char* prose, bool vertical, double widthInch, double heightInch) {
  PageSpec pageSetup;
  pageSetup.vertical = vertical;
  pageSetup.widthInch = widthInch;
  pageSetup.heightInch = heightInch;
  pageSetup.marginInch = 0.2;
  Block b;
  const std::vector<std::uint16_t> codes = codesFromUtf8(prose);
  b.rendered = renderPage(face, codes, pageSetup, Degradation{}, false);
  EXPECT_EQ(b.rendered.placed, codes.size()) << "the block does not fit";
  int line = 0;
  for (const CharTruth& c : b.rendered.chars) {
    if (c.code == kNewlineCode || !c.ink) continue;
    if (c.line != line && !b.truth.empty()) b.truth += '\n';
    line = c.line;
    std::string sjis;
    if (c.code > 0xFF) sjis += char(c.code >> 8);
    sjis += char(c.code & 0xFF);
    b.truth += cp932ToUtf8(sjis, Unconvertible::Replace).value_or("");
  }
  return b;
}

void paste(const BitImage& from, BitImage& to, int left, int top) {
  for (int y = 0; y < from.height && top + y < to.height; ++y)
    for (int x = 0; x < from.width && left + x < to.width; ++x)
      if (from.black(x, y)) to.set(left + x, top + y, true);
}

// Saves the page as a 300 dpi PNG and reads it as the program does: loaded
// from the file, handed to the engine as a packed bitmap.
void readComposedPage(const BitImage& page, const std::string& name, PageResult& result) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  ASSERT_NE(data, nullptr);
  const fs::path png = fs::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(saveBitPng(page, 300, png, &error)) << error;
  PagePicture picture;
  ASSERT_FALSE(loadPage(png.string(), 1, kDefaultPageDpi, picture));
  GHandle dib = packedBitmapOf(picture.record());
  ASSERT_NE(dib, nullptr);
  EngineSession session(data);
  ASSERT_TRUE(session.error().empty()) << session.error();
  result = session.readPage(dib);
  ghFree(dib);
}

struct ColumnCase {
  const char* name;
  bool vertical;
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class ColumnPage : public ::testing::TestWithParam<ColumnCase> {};

// The first block reads before the second: left before right in horizontal
// writing, the upper tier before the lower one in vertical writing.
TEST_P(ColumnPage, EachBlockIsOneFieldReadInOrder) {
  REQUIRE_FACE(face, "ipa-gothic");
  const bool vertical = GetParam().vertical;
  // Horizontal: two blocks 3.5 in wide; vertical: two tiers 4 in high.
  const double width = vertical ? 7.0 : 3.5, height = vertical ? 4.0 : 7.5;
  const Block first = renderBlock(*face, kFirstBlock, vertical, width, height);
  const Block second = renderBlock(*face, kSecondBlock, vertical, width, height);
  const int margin = 150;
  BitImage page(2 * margin + (vertical ? 1 : 2) * first.rendered.bits.width,
                2 * margin + (vertical ? 2 : 1) * first.rendered.bits.height);
  paste(first.rendered.bits, page, margin, margin);
  paste(second.rendered.bits, page, vertical ? margin : margin + first.rendered.bits.width,
        vertical ? margin + first.rendered.bits.height : margin);

  PageResult r;
  readComposedPage(page, "column-page-" + std::string(GetParam().name), r);
  ASSERT_TRUE(r.ok) << r.error;

  EXPECT_EQ(r.fields, 2) << r.text;
  const PageScore s = scorePage(first.truth + "\n\n" + second.truth, r.text);
  ASSERT_GE(s.truthLines, 16u);
  // A misread line may go unmatched; a page read across its blocks keeps
  // about half of its lines in order.
  EXPECT_GE(10 * s.linesInOrder, 9 * s.truthLines) << r.text;
  EXPECT_LE(double(s.errors), 0.1 * double(s.truthChars)) << r.text;
}

INSTANTIATE_TEST_SUITE_P(Blocks, ColumnPage,
                         ::testing::Values(ColumnCase{"horizontal", false}, ColumnCase{"vertical", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A ruled table between two paragraphs: the table's cells are read in
// rows between the paragraphs, a line of tab-separated cells a row. Without the page's ruled lines the layout
// takes the grid for a picture and its text is lost.
TEST(RuledTablePage, CellsAreReadBetweenTheParagraphs) {
  REQUIRE_FACE(face, "ipa-gothic");
  static const char* const kCells[4][4] = {{"季節の行", "事は春と", "秋に多く", "開かれる"},
                                           {"商店街の", "角にある", "小さな本", "屋では店"},
                                           {"主が毎朝", "新しい雑", "誌を店先", "に並べる"},
                                           {"午後にな", "ると図書", "館の閲覧", "室は学生"}};
  const Block above = renderBlock(*face, kFirstBlock, false, 7.0, 2.0);
  const Block below = renderBlock(*face, kSecondBlock, false, 7.0, 2.0);
  constexpr int kLeft = 260, kTop = 900, kCellW = 500, kCellH = 110, kRule = 3;
  BitImage page(2480, 2300);
  paste(above.rendered.bits, page, 150, 150);
  std::string cellTruth;
  LineStyle style;
  style.emPx = 37.5;  // 9 pt
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      const RenderedText cell = renderLine(*face, codesFromUtf8(kCells[row][col]), style, 10, Degradation{}, false);
      paste(cell.bits, page, kLeft + col * kCellW + 20, kTop + row * kCellH + 20);
      cellTruth += std::string(kCells[row][col]) + (col < 3 ? "\t" : "\n");
    }
  }
  for (int row = 0; row <= 4; ++row)
    for (int y = kTop + row * kCellH; y < kTop + row * kCellH + kRule; ++y)
      for (int x = kLeft; x < kLeft + 4 * kCellW + kRule; ++x) page.set(x, y, true);
  for (int col = 0; col <= 4; ++col)
    for (int x = kLeft + col * kCellW; x < kLeft + col * kCellW + kRule; ++x)
      for (int y = kTop; y < kTop + 4 * kCellH + kRule; ++y) page.set(x, y, true);
  paste(below.rendered.bits, page, 150, kTop + 4 * kCellH + 120);

  PageResult r;
  readComposedPage(page, "ruled-table-page", r);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.fields, 3) << r.text;
  const PageScore s = scorePage(above.truth + "\n\n" + cellTruth + "\n" + below.truth, r.text);
  EXPECT_GE(10 * s.linesInOrder, 9 * s.truthLines) << r.text;
  EXPECT_LE(double(s.errors), 0.1 * double(s.truthChars)) << r.text;
}

// A Latin word inside a vertical line of heavy print: its letters are
// smaller and rounder than the kana around them and may merge into one
// blob, but the word must come out of the line, not be dropped from it.
TEST(VerticalLatinWord, HeavyPrintKeepsTheWordsInTheirLines) {
  REQUIRE_FACE(face, "noto-sans-bold");
  const char* const prose =
      "ｉｎｓｔａｌｌ　ファイルはインストールされるファイルごとに一行必要とします。例えば、バイナリー　"
      "ｓｒｃ／ｂａｒ　のインストールを忘れた場合などに、この項目を記述します。\n"
      "これら、メンテナースクリプトはなぜ　Ｄｅｂｉａｎ　を選ぶのかという理由の一つでもあります。";
  PageSpec pageSetup;
  pageSetup.vertical = true;
  pageSetup.widthInch = 3.0;
  pageSetup.heightInch = 5.0;
  pageSetup.marginInch = 0.3;
  Degradation heavy;
  heavy.blurTenths = 13;
  heavy.threshold = 60;
  heavy.emboldenX = heavy.emboldenY = 20;
  heavy.seed = 29;
  const std::vector<std::uint16_t> codes = codesFromUtf8(prose);
  const RenderedText page = renderPage(*face, codes, pageSetup, heavy, false);
  ASSERT_EQ(page.placed, codes.size()) << "the page does not hold the text";

  PageResult r;
  readComposedPage(page.bits, "vertical-latin-word", r);
  ASSERT_TRUE(r.ok) << r.error;
  // Each word between its neighbours, however its letters are read: a
  // blurred b may pass for another letter, but the word keeps its length.
  std::string text;
  for (char c : r.text)
    if (c != '\n') text += c;
  struct Word {
    const char* before;
    const char* after;
    int letters;
  };
  for (const Word& w : {Word{"", "ファイルは", 7}, Word{"ナリー", "のインス", 7}, Word{"なぜ", "を選ぶ", 6}}) {
    const std::size_t start = text.find(w.before);
    ASSERT_NE(start, std::string::npos) << w.before << " in:\n" << r.text;
    const std::size_t from = start + std::string(w.before).size();
    const std::size_t end = text.find(w.after, from);
    ASSERT_NE(end, std::string::npos) << w.after << " in:\n" << r.text;
    int read = 0;
    for (std::size_t i = from; i < end; ++i) read += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    EXPECT_GE(read, w.letters - 1) << "the word before " << w.after << " lost letters:\n" << r.text;
  }
}

}  // namespace
}  // namespace quvel::readpage
