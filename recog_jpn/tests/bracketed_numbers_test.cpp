// Square brackets around numbers told from their drawn ink: brackets read
// as look-alikes become ［ ］; round brackets, serifed strokes and boxes
// beside no short number stay as read.

#include <gtest/gtest.h>

#include "recog_jpn/bracketed_numbers.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun::test {
namespace {

// Glyphs drawn in boxes 12 columns wide, rows kTop..kBottom, 16 apart.
constexpr int kTop = 4, kBottom = 35, kBoxWidth = 12, kBoxPitch = 16;
constexpr int kStroke = 3, kArm = 8, kArmRows = 3;
// Digits stand above the brackets' foot and end below their top.
constexpr int kDigitTop = kTop + 4, kDigitBottom = kBottom - 5;

class BracketedNumbersTest : public ChosenListTest {
 protected:
  // Shapes: '[' ']' square brackets, '(' ')' round ones (a stroke whose
  // ends bend away), 'I' a stroke with serifs on both sides at top and
  // foot, '#' a solid digit,
  // '3' a digit shaped like ']', 'r' and 'j' the corner brackets 「 」.
  void draw(char shape, int x) {
    const int right = x + kBoxWidth - 1;
    switch (shape) {
      case '[':
        ink(x + 1, kTop, x + kStroke, kBottom);
        ink(x + 1, kTop, x + kArm, kTop + kArmRows - 1);
        ink(x + 1, kBottom - kArmRows + 1, x + kArm, kBottom);
        break;
      case ']':
        ink(right - kStroke, kTop, right - 1, kBottom);
        ink(right - kArm, kTop, right - 1, kTop + kArmRows - 1);
        ink(right - kArm, kBottom - kArmRows + 1, right - 1, kBottom);
        break;
      case '(':
      case ')':
        for (int y = kTop; y <= kBottom; ++y) {
          const int fromEnd = std::min(y - kTop, kBottom - y);
          const int bend = fromEnd < 4 ? 4 - fromEnd : 0;  // the ends bend 4 columns away
          const int x0 = shape == '(' ? x + 2 + bend : right - 2 - bend - kStroke + 1;
          ink(x0, y, x0 + kStroke - 1, y);
        }
        break;
      case 'I':
        ink(x + 4, kTop, x + 4 + kStroke - 1, kBottom);
        ink(x, kTop, x + 10, kTop + kArmRows - 1);
        ink(x, kBottom - kArmRows + 1, x + 10, kBottom);
        break;
      case '3':  // a closing bracket's shape no taller than the digits (a 3)
        ink(right - kStroke, kDigitTop, right - 1, kDigitBottom);
        ink(right - kArm, kDigitTop, right - 1, kDigitTop + kArmRows - 1);
        ink(right - kArm, kDigitBottom - kArmRows + 1, right - 1, kDigitBottom);
        break;
      case 'r':  // 「 and 」: an arm at one end of a stroke half as tall
        ink(x + 1, kTop, x + kStroke, kTop + 16);
        ink(x + 1, kTop, x + kArm, kTop + kArmRows - 1);
        break;
      case 'j':
        ink(right - kStroke, kBottom - 16, right - 1, kBottom);
        ink(right - kArm, kBottom - kArmRows + 1, right - 1, kBottom);
        break;
      default:
        ink(x + 1, kDigitTop, x + kBoxWidth - 2, kDigitBottom);
    }
  }
  // Boxes reading `text` over the shapes `shapes`, from column x0.
  void marks(std::u32string_view text, std::string_view shapes, int x0) {
    const Codes codes = sjis(text);
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const int x = x0 + static_cast<int>(i) * kBoxPitch;
      Recg* b = createRecg(&line_->chosen);
      place(b, x, 0, x + kBoxWidth - 1, 39);
      read(b, {codes[i]}, {500});
      draw(shapes[i], x);
    }
  }
  int settle() { return readBracketedNumbersH(BitPicture(image_), line_, head()); }
};

TEST_F(BracketedNumbersTest, SquareBracketsAroundAShortNumberAreReadFromTheirInk) {
  struct Case {
    std::u32string_view read;
    std::string_view shapes;
    std::u32string_view expected;
  };
  const Case cases[] = {
      {U"（２４亅", "[##]", U"［２４］"},        // both read as look-alikes
      {U"【５】", "[#]", U"［５］"},              // lenticular brackets
      {U"｜８０－", "[##]", U"［８０］"},        // a bar and a dash
      {U"［７｝", "[#]", U"［７］"},              // one side read right
      {U"｛８о】", "[##]", U"［８０］"},          // a 0 read as a Cyrillic o beside a digit
      {U"（ｏ亅", "[#]", U"（ｏ亅"},              // a letter alone is no number
      {U"（１）", "(#)", U"（１）"},              // round brackets stay
      {U"（１亅", "(#]", U"（１亅"},              // so does a pair with one round side
      {U"Ｉ１亅", "I#]", U"Ｉ１亅"},              // a serifed stroke is no bracket
      {U"「０」", "r#j", U"「０」"},              // corner brackets end short of the digits' foot or top
      {U"［４｝", "[#3", U"［４｝"},              // a box no taller than the digits is no bracket
      {U"（１２３４）", "[####]", U"（１２３４）"},  // four digits are no note's number
      {U"（亅", "[]", U"（亅"},                    // nor is nothing
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    marks(c.read, c.shapes, 40);
    const int changed = settle();
    EXPECT_EQ(reading(), sjis(c.expected)) << c.shapes;
    EXPECT_EQ(changed > 0, c.read != c.expected) << c.shapes;
  }
}

TEST_F(BracketedNumbersTest, TellsTheSideOfABracket) {
  marks(U"［］", "[]", 40);
  const Recg* open = head()->next;
  const Recg* close = open->next;
  const BitPicture page(image_);
  EXPECT_TRUE(bracketInk(page, line_, open, BracketSide::Opening));
  EXPECT_FALSE(bracketInk(page, line_, open, BracketSide::Closing));
  EXPECT_TRUE(bracketInk(page, line_, close, BracketSide::Closing));
  EXPECT_FALSE(bracketInk(page, line_, close, BracketSide::Opening));
}

}  // namespace
}  // namespace quvel::kestrun::test
