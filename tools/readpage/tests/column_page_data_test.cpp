// Pages of two text blocks side by side (horizontal writing) or one above
// the other (vertical writing), read in process through the same engine
// session as the readpage program: each block must come out as one field,
// its lines in reading order.
#include <gtest/gtest.h>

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
  PageSpec spec;
  spec.vertical = vertical;
  spec.widthInch = widthInch;
  spec.heightInch = heightInch;
  spec.marginInch = 0.2;
  Block b;
  const std::vector<std::uint16_t> codes = codesFromUtf8(prose);
  b.rendered = renderPage(face, codes, spec, Degradation{}, false);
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

struct ColumnCase {
  const char* name;
  bool vertical;
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class ColumnPage : public ::testing::TestWithParam<ColumnCase> {};

// The first block reads before the second: left before right in horizontal
// writing, the upper tier before the lower one in vertical writing.
TEST_P(ColumnPage, EachBlockIsOneFieldReadInOrder) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  ASSERT_NE(data, nullptr);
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

  const fs::path png = fs::path(::testing::TempDir()) / ("column-page-" + std::string(GetParam().name) + ".png");
  std::string error;
  ASSERT_TRUE(saveBitPng(page, 300, png, &error)) << error;
  PagePicture picture;
  ASSERT_FALSE(loadPage(png.string(), 1, kDefaultPageDpi, picture));
  GHandle dib = packedBitmapOf(picture.record());
  ASSERT_NE(dib, nullptr);
  EngineSession session(data);
  ASSERT_TRUE(session.error().empty()) << session.error();
  const PageResult r = session.readPage(dib);
  ghFree(dib);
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

}  // namespace
}  // namespace quvel::readpage
