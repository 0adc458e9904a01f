// Voicing marks in a box's corner: ink apart from the body, rings, and the
// candidates they rule out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "langmodel/fixtures/model_fixture.h"
#include "langmodel/voicing_marks.h"

namespace quvel::langmodel {
namespace {

using testing::codesOf;

// A 1-bit page drawn from rows of '#' (black) and '.' (white).
struct DrawnPage {
  std::vector<std::uint8_t> bytes;
  PageBits bits;
  explicit DrawnPage(const std::vector<std::string>& rows) {
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    const std::size_t stride = static_cast<std::size_t>((w + 31) / 32 * 4);
    bytes.assign(stride * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#')
          bytes[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x / 8)] |=
              static_cast<std::uint8_t>(0x80 >> (x % 8));
    bits = {bytes.data(), w, h, stride};
  }
  CellRect whole() const { return {0, 0, bits.width - 1, bits.height - 1}; }
};

TEST(VoicingMarks, ReadsTheCornerOfTheBox) {
  // ト-like body: a stem and a spur; a ring, two ticks or nothing in the
  // corner.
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
  const struct {
    const std::vector<std::string>* rows;
    CornerMark mark;
  } cases[] = {
      {&plain, CornerMark::None}, {&ring, CornerMark::Ring}, {&ticks, CornerMark::Ticks}, {&stroke, CornerMark::None}, {&speck, CornerMark::Other}};
  for (const auto& c : cases) {
    const DrawnPage page(*c.rows);
    EXPECT_EQ(cornerMarkOf(page.bits, page.whole()), c.mark) << (*c.rows)[0];
  }
  // Heavy strokes may have swallowed the mark: no ink apart then tells
  // nothing.
  const std::vector<std::string> heavy = {
      "..####........", "..####........", "..####........", "..####........", "..########....",
      "..####..####..", "..####........", "..####........", "..####........", "..####........",
      "..####........", "..####........",
  };
  {
    const DrawnPage page(heavy);
    EXPECT_EQ(cornerMarkOf(page.bits, page.whole()), CornerMark::Other);
  }
  // A box reaching out of the page, or too small to judge, decides nothing.
  const DrawnPage page(ring);
  EXPECT_EQ(cornerMarkOf(page.bits, {0, 0, page.bits.width, page.bits.height - 1}), CornerMark::Other);
  EXPECT_EQ(cornerMarkOf(page.bits, {0, 0, 5, 5}), CornerMark::Other);
  EXPECT_EQ(cornerMarkOf(PageBits{}, page.whole()), CornerMark::Other);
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
      {"パ", CornerMark::Ticks, "", "ハバ"},
      // Other ink, or a reading the mark does not concern, rules out nothing.
      {"フ", CornerMark::Other, "", "ブプ"},
      {"パ", CornerMark::Other, "", "ハバ"},
      {"パ", CornerMark::None, "", "ハバ"},
      // A voiced reading saw a mark: a bare corner does not refuse its
      // half-voiced form (the ring may be what the engine took for ticks).
      {"ブ", CornerMark::None, "", "プフ"},
      {"ば", CornerMark::None, "", "ぱは"},
      {"ド", CornerMark::None, "", "ト"},
      {"ド", CornerMark::Ring, "", "ト"},
      {"ア", CornerMark::None, "", "ァ"},
  };
  for (const Case& c : cases) {
    const std::uint16_t engine = codesOf(c.engine)[0];
    for (std::uint16_t code : codesOf(c.refused)) EXPECT_TRUE(voicingMarkRefuses(engine, code, c.mark)) << c.engine;
    for (std::uint16_t code : codesOf(c.allowed)) EXPECT_FALSE(voicingMarkRefuses(engine, code, c.mark)) << c.engine;
  }
}

}  // namespace
}  // namespace quvel::langmodel
