// Two dots side by side in a box (a colon on its side) against the one
// stroke of a bracket and other pairs of marks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "langmodel/colon_dots.h"
#include "langmodel/fixtures/drawn_page.h"
#include "langmodel/fixtures/model_fixture.h"

namespace quvel::langmodel {
namespace {

using testing::codesOf;
using testing::DrawnPage;

// Only the first drawing may pass; each of the others breaks one condition, such as the number,
// direction, size or separation of the marks. The case name is printed on failure because the
// drawings share one loop.
TEST(ColonDotsTest, TellsTwoDotsSideBySideFromOtherInk) {
  // The gap has to be weighed against the dots, not taken alone. The accepted colon has 13 white
  // columns between dots 8 and 7 wide, while the stops refused as far apart have the same 13
  // columns between dots only 5 wide. The accepted dots also differ in height, 6 rows against 7,
  // so equal dots are not required.
  const struct {
    const char* name;
    std::vector<std::string> rows;
    bool twoDots;
  } cases[] = {
      {"colon on its side, heavy print",
       {"........................##..", "..####................#####.", ".######...............######",
        "########.............#######", ".#######.............#######", ".######...............######",
        "..####.................####."},
       true},
      {"parenthesis on its side: one arc",
       {"..........######..........", "......##############......", "....####..........####....",
        "..###..................###.", ".##......................##", "##.......................##"},
       false},
      {"upright colon: the dots stacked",
       {"..###..", ".#####.", ".#####.", "..###..", ".......", ".......", "..###..", ".#####.", ".#####.",
        "..###.."},
       false},
      {"two stops far apart",
       {".###...............###.", "#####.............#####", "#####.............#####", ".###...............###."},
       false},
      {"a dot beside a bar",
       {".###.....#########", "#####....#########", "#####....#########", ".###.....#########"}, false},
      {"a dot beside a speck",
       {".####.......", "######......", "######...#..", ".####.......", "............"}, false},
      {"dots touching: no white between",
       {".###.###.", "#########", "#########", ".###.###."}, false},
      {"three dots",
       {".###...###...###.", "#####.#####.#####", "#####.#####.#####", ".###...###...###."}, false},
  };
  for (const auto& c : cases) {
    const DrawnPage page(c.rows);
    EXPECT_EQ(boxHoldsTwoDotsSideBySide(page.bits, page.whole()), c.twoDots) << c.name;
  }
  // A box off the page or a page without pixels is not judged.
  const DrawnPage page(cases[0].rows);
  // This is the drawing accepted above, so the refusal comes from the box alone: columns count
  // from 0, which puts the page's width one past the last column.
  EXPECT_FALSE(boxHoldsTwoDotsSideBySide(page.bits, {0, 0, page.bits.width, page.bits.height - 1}));
  EXPECT_FALSE(boxHoldsTwoDotsSideBySide(PageBits{}, page.whole()));
}

// The answer is the colon's code, or 0 for no candidate. Both the direction of the text and the
// opening side have to match.
TEST(ColonDotsTest, OffersTheColonForAVerticalOpeningParenthesisOnly) {
  const std::uint16_t open = codesOf("（")[0], close = codesOf("）")[0], colon = codesOf("：")[0];
  EXPECT_EQ(colonBehindParenthesis(open, true), colon);
  EXPECT_EQ(colonBehindParenthesis(open, false), 0);
  EXPECT_EQ(colonBehindParenthesis(close, true), 0);
  for (const char* bracket : {"（", "）", "「", "」", "【", "】", "［"}) EXPECT_TRUE(isBracket(codesOf(bracket)[0])) << bracket;
  // ¨ and ‥ are pairs of dots like the colon, and none of the three may count as a bracket.
  for (const char* other : {"：", "¨", "‥", "。", "ア"}) EXPECT_FALSE(isBracket(codesOf(other)[0])) << other;
}

}  // namespace
}  // namespace quvel::langmodel
