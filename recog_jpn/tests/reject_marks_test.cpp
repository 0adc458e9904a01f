// Reject marks by position in the line and the dash check.

#include "recog_jpn/reject_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/linerecog/fixtures/test_lines.h"
#include "recog_jpn/tests/line_boxes.h"

namespace quvel::kestrun {
namespace {

using dorvane::testing::TestField;

// Builds small fields of hand-placed boxes, lets setFieldRejectMarks judge them, and reads the
// result back from the first confidence entry of a chosen box: kDoubtfulMark or 0. A table drives
// the rules that depend on position and neighbours, one fresh field per row. Two further tests
// check the kana zone that getFieldKanaZone derives from the field, which is a fraction of the
// line, and the mark on small kana measured against it.
struct Box {
  std::uint16_t code;
  quvel::Rect rect;
};

struct Case {
  std::string name;
  bool vertical;
  quvel::Rect line;
  std::vector<Box> boxes;  // the chosen list
  // Counts from 0 in `boxes`. Only this box is checked, so a row says nothing about marks on its
  // neighbours.
  int tested;              // index of the box looked at
  bool marked;
};

// A chosen list of the boxes given, each with one candidate (code 0: none).
TextLine* chosenLine(TestField& field, const Case& c) {
  TextLine* line = field.addLine(c.line, {});
  // A box of code 0 still gets a rectangle and a distance; only its candidate count of 0 makes it
  // a box without a reading.
  for (const Box& b : c.boxes) test::addReadBox(line, b.rect, b.code, 500, 20)->candidateCount = b.code != 0 ? 1 : 0;
  line->chosen = line->recg;
  // The list has moved to `chosen`; clearing `recg` keeps the line from holding the same boxes
  // under two pointers.
  line->recg = nullptr;
  return line;
}

// The list is a ring whose head carries no box, so index 0 is the box after the head. There is no
// range check: an index equal to the box count gives the head itself.
const Recg* nth(const TextLine* line, int i) {
  const Recg* b = line->chosen->next;
  while (i-- > 0) b = b->next;
  return b;
}

constexpr quvel::Rect kLine{0, 0, 399, 39};
// 100 rows high, so one pixel is a hundredth of the line: a box on rows 38 to 101 has its centre
// at 69.5, about 0.7.
constexpr quvel::Rect kTallLine{0, 0, 399, 99};
constexpr std::uint16_t kKanji = 0x93FA, kDash = 0x815B;

// Cells are 40 pixels wide with 5 between them, both ends inclusive: at(1, 18, 21) covers x 45 to
// 84 and is a bar four rows high in mid-line.
quvel::Rect at(int i, int y1 = 0, int y2 = 39) { return {i * 45, y1, i * 45 + 39, y2}; }

TEST(RejectMarks, ByPositionInTheLineAndByTheNeighboursOfDashes) {
  const Case cases[] = {
      {"、 in the upper half", false, kLine, {{kKanji, at(0)}, {0x8141, {45, 5, 52, 12}}}, 1, true},
      {"、 at the bottom", false, kLine, {{kKanji, at(0)}, {0x8141, {45, 30, 52, 37}}}, 1, false},
      {"、 tall", false, kLine, {{0x8141, {45, 10, 52, 37}}}, 0, true},
      {"vertical 、 at the right", true, {0, 0, 39, 399}, {{0x8141, {26, 45, 33, 52}}}, 0, false},
      {"vertical 、 at the left", true, {0, 0, 39, 399}, {{0x8141, {4, 45, 11, 52}}}, 0, true},
      {"Ｏ centred", false, kTallLine, {{0x826E, {0, 18, 49, 81}}}, 0, false},
      {"Ｏ low, centre at 0.7", false, kTallLine, {{0x826E, {0, 38, 49, 101}}}, 0, true},
      {"。 high", false, kLine, {{0x8142, {0, 2, 9, 11}}}, 0, true},
      {"。 low", false, kLine, {{0x8142, {0, 28, 9, 37}}}, 0, false},
      {"ア dropped low", false, kLine, {{0x8341, {0, 12, 39, 39}}}, 0, true},
      {"flat 一", false, kLine, {{kKanji, at(0)}, {0x88EA, at(1, 18, 22)}, {kKanji, at(2)}}, 1, false},
      {"tall 一", false, kLine, {{0x88EA, at(0, 10, 30)}}, 0, true},
      {"ー between two kanji", false, kLine, {{kKanji, at(0)}, {kDash, at(1, 18, 21)}, {kKanji, at(2)}}, 1, true},
      {"ー after a katakana", false, kLine, {{0x834A, at(0)}, {kDash, at(1, 18, 21)}, {kKanji, at(2)}}, 1, false},
      {"ー after て before a kanji", false, kLine,
       {{0x82C4, at(0)}, {kDash, at(1, 18, 21)}, {kKanji, at(2)}}, 1, true},
      {"ー after て before hiragana", false, kLine,
       {{0x82C4, at(0)}, {kDash, at(1, 18, 21)}, {0x82A0, at(2)}}, 1, false},
      {"ー alone", false, kLine, {{kDash, at(0, 18, 21)}}, 0, false},
      {"ー between boxes without candidates", false, kLine, {{0, at(0)}, {kDash, at(1, 18, 21)}, {0, at(2)}}, 1, false},
      {"ー after a kanji, before a box without candidates", false, kLine,
       {{kKanji, at(0)}, {kDash, at(1, 18, 21)}, {0, at(2)}}, 1, true},
      {"－ between a digit and a kanji", false, kLine,
       {{0x8251, at(0)}, {0x817C, at(1, 18, 21)}, {kKanji, at(2)}}, 1, true},
      {"－ between digits", false, kLine, {{0x8251, at(0)}, {0x817C, at(1, 18, 21)}, {0x8252, at(2)}}, 1, false},
      {"一 next to a digit", false, kLine, {{0x8251, at(0)}, {0x88EA, at(1, 18, 22)}, {kKanji, at(2)}}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new field per row, since the kana zone is taken over the whole field and boxes of earlier
    // rows would count in it.
    TestField field;
    field->attr.direction = c.vertical ? kDirectionVertical : kDirectionHorizontal;
    TextLine* line = chosenLine(field, c);
    setFieldRejectMarks(field.get(), c.vertical ? 2 : 1);
    EXPECT_EQ(nth(line, c.tested)->confidence[0], c.marked ? kDoubtfulMark : 0);
  }
}

// The kana zone of the field: あ from 0.1 to 0.9 of the line. A small kana
// whose top is at the top of the zone reads like a full-size one.
TEST(RejectMarks, SmallKanaAtTheTopOfTheKanaZone) {
  TestField field;
  TextLine* line = field.addLine(kTallLine, {});
  test::addReadBox(line, {0, 10, 79, 89}, 0x82A0, 500, 20);   // あ
  // Same size and code as the next box, so only the height in the line can explain the different
  // marks.
  test::addReadBox(line, {85, 10, 134, 59}, 0x829F, 500, 20);  // ぁ at the top
  test::addReadBox(line, {140, 40, 189, 89}, 0x829F, 500, 20);  // ぁ low
  line->chosen = line->recg;
  line->recg = nullptr;
  const KanaZone zone = getFieldKanaZone(field.get());
  EXPECT_DOUBLE_EQ(zone.top, 0.1);
  // Row 89 over 100 rows: the bottom is the last inked row, not the one after it, hence 0.89.
  EXPECT_DOUBLE_EQ(zone.bottom, 0.89);
  setFieldRejectMarks(field.get(), 1);
  EXPECT_EQ(nth(line, 0)->confidence[0], 0);
  EXPECT_EQ(nth(line, 1)->confidence[0], kDoubtfulMark);
  EXPECT_EQ(nth(line, 2)->confidence[0], 0);
}

TEST(RejectMarks, AFieldWithoutFullSizeKanaHasTheWholeLineAsZone) {
  TestField field;
  field.addLine(kLine, {});
  const KanaZone zone = getFieldKanaZone(field.get());
  EXPECT_EQ(zone.top, 0.0);
  EXPECT_EQ(zone.bottom, 1.0);
}

}  // namespace
}  // namespace quvel::kestrun
