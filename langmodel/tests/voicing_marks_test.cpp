// Voicing marks in a box's corner: ink apart from the body, rings, and the
// candidates they rule out.

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "langmodel/fixtures/drawn_page.h"
#include "langmodel/fixtures/model_fixture.h"
#include "langmodel/voicing_marks.h"

namespace quvel::langmodel {
namespace {

using testing::codesOf;
using testing::DrawnPage;

// A ト-like body (a stem and a spur) with a ring, two ticks or nothing in
// the corner, and the mark each shows.
struct CornerGlyph {
  std::vector<std::string> rows;
  CornerMark mark;
};

std::vector<CornerGlyph> cornerGlyphs() {
  const std::vector<std::string> plain = {
      "...#..........", "...#..........", "...#..........", "...#..........", "...####.......",
      "...#...##.....", "...#..........", "...#..........", "...#..........", "...#..........",
      "...#..........", "...#..........",
  };
  std::vector<std::string> ring = plain, ticks = plain, stroke = plain, speck = plain;
  ring[0] = "...#.......###";
  ring[1] = "...#.......#.#";
  ring[2] = "...#.......###";
  ticks[0] = "...#.....#.#..";
  ticks[1] = "...#.....#.#..";
  // A ring beside a third small blot decides nothing.
  speck = ring;
  speck[4] = "...####.....#.";
  // A mark joined to the body is part of it: the box shows none apart.
  stroke[0] = "...#######....";
  return {{plain, CornerMark::None},
          {ring, CornerMark::Ring},
          {ticks, CornerMark::Ticks},
          {stroke, CornerMark::None},
          {speck, CornerMark::Other}};
}

// `rows` with every pixel drawn as a `scale` by `scale` square.
std::vector<std::string> scaled(const std::vector<std::string>& rows, int scale) {
  std::vector<std::string> out;
  for (const std::string& row : rows) {
    std::string wide;
    for (char c : row) wide.append(static_cast<std::size_t>(scale), c);
    out.insert(out.end(), static_cast<std::size_t>(scale), wide);
  }
  return out;
}

TEST(VoicingMarks, ReadsTheCornerOfTheBox) {
  for (const CornerGlyph& g : cornerGlyphs()) {
    const DrawnPage page(g.rows);
    EXPECT_EQ(cornerMarkOf(page.bits, page.whole()), g.mark) << g.rows[0];
  }
  // Heavy strokes may have swallowed the mark: no ink apart then tells
  // that and nothing more; a blot apart from them decides nothing.
  std::vector<std::string> heavy = {
      "..####........", "..####........", "..####........", "..####........", "..########....",
      "..####..####..", "..####........", "..####........", "..####........", "..####........",
      "..####........", "..####........",
  };
  std::vector<std::string> blotted = heavy;
  blotted[0] = "..####...###..";
  blotted[1] = "..####...###..";
  blotted[2] = "..####...###..";
  for (const auto& [rows, mark] : {std::pair{heavy, CornerMark::Swallowed}, std::pair{blotted, CornerMark::Other}}) {
    const DrawnPage page(rows);
    EXPECT_EQ(cornerMarkOf(page.bits, page.whole()), mark) << rows[0];
  }
  // A ring that heavy print joined to the body keeps its hollow: round
  // white at the right edge that the border cannot reach, also beside a
  // speck of the paper. The thin slit that two strokes joined at both ends
  // leave, or a pocket that strokes close further in (゛ joined to ホ's
  // stem), is no ring's hollow.
  std::vector<std::string> joinedRing = heavy, joinedTicks = heavy, pocket = heavy;
  joinedRing[0] = "..####...####.";
  joinedRing[1] = "..####...#..#.";
  joinedRing[2] = "..####...#..#.";
  joinedRing[3] = "..####...####.";
  joinedRing[4] = "..##########..";
  joinedTicks[0] = "..####..######";
  joinedTicks[1] = "..####..##.###";
  joinedTicks[2] = "..####..##.###";
  joinedTicks[3] = "..####..##.###";
  joinedTicks[4] = "..############";
  pocket[0] = "..##########..";
  pocket[1] = "..####..####..";
  pocket[2] = "..####..####..";
  pocket[3] = "..##########..";
  std::vector<std::string> speckled = scaled(joinedRing, 3);
  speckled[1][24] = '#';
  for (const auto& [rows, mark] : {std::pair{scaled(joinedRing, 3), CornerMark::Ring},
                                   std::pair{speckled, CornerMark::Ring},
                                   std::pair{scaled(joinedTicks, 3), CornerMark::Swallowed},
                                   std::pair{scaled(pocket, 3), CornerMark::Swallowed}}) {
    const DrawnPage page(rows);
    EXPECT_EQ(cornerMarkOf(page.bits, page.whole()), mark) << rows[1];
  }
  // A box reaching out of the page, or too small to judge, decides nothing.
  const DrawnPage page(cornerGlyphs()[1].rows);
  EXPECT_EQ(cornerMarkOf(page.bits, {0, 0, page.bits.width, page.bits.height - 1}), CornerMark::Other);
  EXPECT_EQ(cornerMarkOf(page.bits, {0, 0, 5, 5}), CornerMark::Other);
  EXPECT_EQ(cornerMarkOf(PageBits{}, page.whole()), CornerMark::Other);
}

// A box of heavy ハ-like strokes 40 pixels square with a mark apart from
// them drawn by `mark` (rectangles x1, y1, x2, y2).
std::vector<std::string> heavyBoxWithMark(std::initializer_list<std::array<int, 4>> mark) {
  std::vector<std::string> rows(40, std::string(40, '.'));
  const auto ink = [&rows](const std::array<int, 4>& r) {
    for (int y = r[1]; y <= r[3]; ++y)
      for (int x = r[0]; x <= r[2]; ++x) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
  };
  ink({4, 12, 9, 39});
  ink({20, 16, 25, 39});
  for (const std::array<int, 4>& r : mark) ink(r);
  return rows;
}

// Heavy print fills ゜ to a solid lens apart from the body: a filled ring.
// The two slanted strokes of ゛ run together at their tops leave too much
// of their bounds white, and a lens too small or too flat is no mark.
TEST(VoicingMarks, TellsAFilledRing) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    CornerMark mark;
  } cases[] = {
      {"lens", heavyBoxWithMark({{29, 1, 36, 1}, {27, 2, 38, 6}, {29, 7, 36, 7}}), CornerMark::FilledRing},
      {"round", heavyBoxWithMark({{30, 1, 36, 1}, {29, 2, 37, 8}, {30, 9, 36, 9}}), CornerMark::FilledRing},
      {"joined ticks",
       heavyBoxWithMark({{27, 1, 34, 2}, {27, 3, 29, 4}, {32, 3, 34, 4}, {28, 5, 30, 6}, {33, 5, 35, 6},
                         {29, 7, 31, 7}, {34, 7, 36, 7}}),
       CornerMark::Other},
      {"flat bar", heavyBoxWithMark({{24, 2, 38, 5}}), CornerMark::Other},
  };
  for (const auto& c : cases) {
    const DrawnPage page(c.rows);
    EXPECT_EQ(cornerMarkOf(page.bits, page.whole()), c.mark) << c.name;
  }
}

// The two strokes of ゛ that heavy print made touch close single pixels of
// white between them, strung along the slant: no ring's hollow, where a
// ring of the same size keeps one pocket, even one the print almost filled.
TEST(VoicingMarks, TicksTouchingCloseNoRing) {
  const auto withMark = [](const std::vector<std::string>& mark) {
    std::vector<std::string> rows = heavyBoxWithMark({});
    for (std::size_t y = 0; y < mark.size(); ++y) rows[y + 1].replace(26, mark[y].size(), mark[y]);
    return rows;
  };
  const std::vector<std::string> touchingTicks = {
      "......##.....", ".....####....", "....######...", "..##.######..", ".####.######.",
      "#############", ".###########.", ".##########..", "..######.#...",
  };
  const std::vector<std::string> ring = {
      "..#######..", ".#########.", "####...####", "####...####",
      "####...####", ".#########.", "..#######..",
  };
  const std::vector<std::string> nearlyFilled = {
      ".....##.....", "...######...", "..########..", ".##########.", "###########.",
      "#####..#####", "#####..#####", "############", ".##########.", "..########..",
  };
  for (const auto& [mark, expected] : {std::pair{touchingTicks, CornerMark::Other}, std::pair{ring, CornerMark::Ring},
                                       std::pair{nearlyFilled, CornerMark::Ring}}) {
    const DrawnPage page(withMark(mark));
    EXPECT_EQ(cornerMarkOf(page.bits, page.whole()), expected) << mark[3];
  }
}

// A light-print box of print size (36 by 32 pixels: a stem and a bar of
// one pixel) with `mark` drawn from column 25 in its upper rows.
std::vector<std::string> lightBox(const std::vector<std::string>& mark) {
  std::vector<std::string> rows(32, std::string(36, '.'));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y][6] = '#';
  for (std::size_t x = 6; x < 34; ++x) rows[16][x] = '#';
  for (std::size_t y = 0; y < mark.size(); ++y) rows[y + 1].replace(25, mark[y].size(), mark[y]);
  return rows;
}

TEST(VoicingMarks, TellsABrokenRingFromTheStrokesOfTheVoicedMark) {
  const struct {
    const char* what;
    std::vector<std::string> mark;
    CornerMark expected;
  } cases[] = {
      {"a whole ring", {"..####..", ".#....#.", "#......#", "#......#", ".#....#.", "..####.."}, CornerMark::Ring},
      // Light print broke the ring in three: an arch, and a foot in two.
      {"a broken ring",
       {"..####..", ".#....#.", "#......#", "#......#", "#......#", "........", ".#....#.", "...###.."},
       CornerMark::BrokenRing},
      // Left and right arcs only, their ends on the diagonals.
      {"two arcs", {".#....#.", "#......#", "#......#", "#......#", "#......#", ".#....#."}, CornerMark::BrokenRing},
      // Thin strokes of ゛ slant side by side with white between them: on
      // the ellipse of their bounds too, but off its falling diagonal.
      {"two thin strokes",
       {".....#...", ".....##..", "##....#..", ".#.....#.", "..#....##", "..##.....", "...#....."},
       CornerMark::Ticks},
      {"two upright strokes", {".#...#", "##...##", "##...##", "##...##", "##...##", "##...##"}, CornerMark::Ticks},
      {"two thick strokes", {"....##..", "##..###.", ".##..##.", ".###....", "..##....", "..##...."}, CornerMark::Ticks},
      {"a speck", {"##", "##"}, CornerMark::Other},
  };
  for (const auto& c : cases) {
    const DrawnPage page(lightBox(c.mark));
    EXPECT_EQ(cornerMarkOf(page.bits, page.whole()), c.expected) << c.what;
  }
}

TEST(VoicingMarks, ReadsOnlyTheBoxWhereverItLies) {
  // The glyphs inside a page inked all round them: at an offset off the
  // byte grid, and against the page's right and bottom edges with the
  // row's padding bits set; drawn six times larger, the box spans two
  // words of 64 pixels and the ring crosses from one to the other.
  for (const int scale : {1, 6})
    for (const CornerGlyph& g : cornerGlyphs()) {
      const std::vector<std::string> glyph = scaled(g.rows, scale);
      const int w = static_cast<int>(glyph[0].size()), h = static_cast<int>(glyph.size());
      const struct {
        int left, top, right, bottom;  // ink around the box, in pixels
      } placements[] = {{13, 5, 16, 4}, {11, 7, 0, 0}};
      for (const auto& at : placements) {
        std::vector<std::string> rows(static_cast<std::size_t>(at.top + h + at.bottom),
                                      std::string(static_cast<std::size_t>(at.left + w + at.right), '#'));
        for (int y = 0; y < h; ++y)
          rows[static_cast<std::size_t>(at.top + y)].replace(static_cast<std::size_t>(at.left),
                                                             static_cast<std::size_t>(w), glyph[static_cast<std::size_t>(y)]);
        const DrawnPage page(rows, true);
        const CellRect box{at.left, at.top, at.left + w - 1, at.top + h - 1};
        EXPECT_EQ(cornerMarkOf(page.bits, box), g.mark) << g.rows[0] << " scale " << scale << " at " << at.left;
      }
    }
}

TEST(VoicingMarks, RulesOutTheFormsTheCornerContradicts) {
  struct Case {
    const char* engine;
    CornerMark mark;
    const char* refused;
    const char* allowed;
  };
  const Case cases[] = {
      // No mark: a plain kana keeps its reading against its marked forms.
      {"フ", CornerMark::None, "ブプ", "ア"},
      {"ト", CornerMark::None, "ド", "卜"},
      {"か", CornerMark::None, "が", "力"},
      {"は", CornerMark::None, "ばぱ", "ほ"},
      // A ring: the half-voiced form keeps its reading against the others.
      {"パ", CornerMark::Ring, "ハバ", "ポ"},
      {"ぷ", CornerMark::Ring, "ふぶ", ""},
      // Two strokes: a voiced kana keeps its reading against the plain and
      // half-voiced forms.
      {"ド", CornerMark::Ticks, "ト", "卜"},
      {"バ", CornerMark::Ticks, "ハパ", "ボ"},
      {"ぶ", CornerMark::Ticks, "ふぷ", ""},
      {"ト", CornerMark::Ticks, "", "ド"},
      {"パ", CornerMark::Ticks, "ハ", "バ"},
      {"ぷ", CornerMark::Ticks, "ふ", "ぶ"},
      // A ring, whole or broken, beside a plain or voiced reading of the
      // は row: the other of the two is ruled out, the ring's form is not.
      {"パ", CornerMark::BrokenRing, "ハバ", "ポ"},
      {"バ", CornerMark::BrokenRing, "ハ", "パボ"},
      {"ハ", CornerMark::BrokenRing, "バ", "パ"},
      {"ブ", CornerMark::Ring, "フ", "プ"},
      {"ド", CornerMark::BrokenRing, "", "ト"},
      // Other ink, or a reading the mark does not concern, rules out nothing.
      {"フ", CornerMark::Other, "", "ブプ"},
      {"パ", CornerMark::Other, "", "ハバ"},
      // A katakana ゜ reading over a bare corner (its ring lost in light
      // print) keeps it against the plain form, not against ゛; a hiragana
      // one (as likely a misread particle は or へ) refuses nothing.
      {"パ", CornerMark::None, "ハ", "バ"},
      {"ポ", CornerMark::None, "ホ", "ボ"},
      {"ぱ", CornerMark::None, "", "はば"},
      // A voiced reading saw a mark: a bare corner does not refuse its
      // half-voiced form (the ring may be what the engine took for ticks).
      {"ブ", CornerMark::None, "", "プフ"},
      {"ば", CornerMark::None, "", "ぱは"},
      {"ド", CornerMark::None, "", "ト"},
      {"ド", CornerMark::Ring, "", "ト"},
      {"ア", CornerMark::None, "", "ァ"},
      // A filled ring speaks against ゛ only for a ゜ reading of パ or ペ,
      // whose corner stands clear of the body: elsewhere it may be ゛ run
      // together beside a stroke's end.
      {"パ", CornerMark::FilledRing, "バ", "ハポ"},
      {"ペ", CornerMark::FilledRing, "ベ", "ヘ"},
      {"ピ", CornerMark::FilledRing, "", "ビ"},
      {"バ", CornerMark::FilledRing, "", "パハ"},
      {"ぱ", CornerMark::FilledRing, "", "ばは"},
      {"ハ", CornerMark::FilledRing, "", "バパ"},
  };
  for (const Case& c : cases) {
    const std::uint16_t engine = codesOf(c.engine)[0];
    for (std::uint16_t code : codesOf(c.refused)) EXPECT_TRUE(voicingMarkRefuses(engine, code, c.mark)) << c.engine;
    for (std::uint16_t code : codesOf(c.allowed)) EXPECT_FALSE(voicingMarkRefuses(engine, code, c.mark)) << c.engine;
  }
}

TEST(VoicingMarks, OffersTheRingsFormBesideAPlainOrVoicedReading) {
  const struct {
    const char* engine;
    CornerMark mark;
    const char* ringForm;
  } cases[] = {
      {"バ", CornerMark::BrokenRing, "パ"}, {"ハ", CornerMark::BrokenRing, "パ"}, {"ふ", CornerMark::Ring, "ぷ"},
      {"パ", CornerMark::BrokenRing, ""},   {"バ", CornerMark::Ticks, ""},       {"ハ", CornerMark::Other, ""},
      {"ド", CornerMark::BrokenRing, ""},   {"ア", CornerMark::Ring, ""},
      {"バ", CornerMark::Swallowed, ""},
      {"バ", CornerMark::FilledRing, "パ"},  {"パ", CornerMark::FilledRing, ""},
      {"ば", CornerMark::FilledRing, ""},    {"ハ", CornerMark::FilledRing, ""},
      {"ブ", CornerMark::FilledRing, ""},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint16_t> form = codesOf(c.ringForm);
    EXPECT_EQ(ringFormOf(codesOf(c.engine)[0], c.mark), form.empty() ? 0 : form[0]) << c.engine;
  }
}

TEST(VoicingMarks, PairsTheMarkedKatakanaOfTheHaRowForASwallowedMark) {
  // Plain kana, hiragana and other rows have no such pair.
  const std::pair<const char*, const char*> cases[] = {{"バ", "パ"}, {"パ", "バ"}, {"ボ", "ポ"}, {"ペ", "ベ"},
                                                       {"ハ", ""},   {"ば", ""},   {"ド", ""},   {"ア", ""}};
  for (const auto& [engine, twin] : cases) {
    const std::vector<std::uint16_t> form = codesOf(twin);
    EXPECT_EQ(swallowedMarkTwin(codesOf(engine)[0]), form.empty() ? 0 : form[0]) << engine;
  }
}

}  // namespace
}  // namespace quvel::langmodel
