// Line feeds after recognised lines, and the fold of ruby lines.

#include "engine/linerecog/line_feeds.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/linerecog/ruby_lines.h"
#include "engine/linerecog/tests/result_lines.h"
#include "records/text_line_list.h"
#include "platform/alloc/alloc.h"

namespace {

using namespace dorvane::testing;

// Shift-JIS codes with the lead byte in the high half: the bytes 8A BF of 漢 make 0x8ABF.
// markupCodes builds its values the same way, so marks and recognised characters compare directly.
constexpr std::uint16_t kKan = 0x8ABF;    // 漢
constexpr std::uint16_t kJi = 0x8E9A;     // 字
constexpr std::uint16_t kKa = 0x82A9;     // か
constexpr std::uint16_t kN = 0x82F1;      // ん
constexpr std::uint16_t kJiKana = 0x82B6; // じ
constexpr std::uint16_t kOpen = 0x8169;   // （
constexpr std::uint16_t kClose = 0x816A;  // ）
constexpr std::uint16_t kNo = 0x82CC;     // の
constexpr std::uint16_t kMaru = 0x8142;   // 。

TEST(InsertLineFeed, FeedsWhereAParagraphEnds) {
  struct Case {
    const char* name;
    // Right edge of both the line and its last box, so a smaller value ends the line short of the
    // 999 that the field's last line reaches.
    int lastX2;
    std::uint16_t lastCode;
    std::uint8_t role;
    std::uint8_t expected;
  };
  // Pitch 44: a line stopping one pitch short leaves 45 pixels (1.2 pitches
  // after the 0.2 rounding), two pitches short 89 (2.2).
  const Case cases[] = {
      {"full line", 999, kJi, kLineRoleOrdinary, 0},
      {"sentence end far from the edge", 400, kMaru, kLineRoleOrdinary, 1},
      {"sentence end at the edge", 999, kMaru, kLineRoleOrdinary, 1},
      {"closing bracket", 999, 0x8176, kLineRoleOrdinary, 1},
      {"one pitch short", 955, kJi, kLineRoleOrdinary, 0},
      {"two pitches short", 911, kJi, kLineRoleOrdinary, 1},
      {"ruby line", 400, kMaru, kLineRoleSmall, 0},
  };
  for (const Case& c : cases) {
    TestField field;
    setCharModel(field);
    TextLine* line = addResultLine(field, {0, 0, c.lastX2, 39}, {{{0, 0, 39, 39}, kKan}, {{c.lastX2 - 39, 0, c.lastX2, 39}, c.lastCode}});
    line->lineRole = c.role;
    line->stdWidth = 40;
    // 7 is neither outcome, so a case expecting 0 passes only if the call really writes the flag.
    line->lineFeed = 7;
    // Full width and not a sentence end: as an inner line it would get 0, like the "full line"
    // case, so its 1 comes from being last.
    TextLine* last = addResultLine(field, {0, 50, 999, 89}, {{{960, 50, 999, 89}, kJi}});
    EXPECT_EQ(insertLineFeed(field.get()), 1);
    EXPECT_EQ(line->lineFeed, c.expected) << c.name;
    EXPECT_EQ(last->lineFeed, 1) << "the field's last line, " << c.name;
  }
}

TEST(InsertLineFeed, FreesWorkListsAndKeepsTheFlagOfEmptyLines) {
  TestField field;
  setCharModel(field);
  // The box hangs on the work list and no result boxes are added, which is what makes the line
  // empty here. It is not the last line either, so its 1 can only be the value set below.
  TextLine* empty = field.addLine({0, 0, 999, 39}, {{0, 0, 39, 39}});
  empty->lineFeed = 1;
  TextLine* ruby = addResultLine(field, {0, 50, 99, 69}, {{{0, 50, 19, 69}, kKa}});
  ruby->lineRole = kLineRoleSmall;
  EXPECT_EQ(insertLineFeed(field.get()), 1);
  EXPECT_EQ(empty->recg, nullptr);
  EXPECT_EQ(empty->lineFeed, 1);
  EXPECT_EQ(ruby->lineFeed, 1);  // a ruby line that ends the field
}

// With width and gap both 0 there is no pitch to measure the shortfall in. The first line leaves
// 600 pixels, over 13 pitches of 44, and would otherwise feed.
TEST(InsertLineFeed, AFieldWithoutACharacterModelFeedsOnlyAtSentenceEnds) {
  TestField field;
  setCharModel(field);
  field->charWidth = 0;
  field->charGap = 0;
  TextLine* shortLine = addResultLine(field, {0, 0, 400, 39}, {{{361, 0, 400, 39}, kJi}});
  // The line's own width is known, yet it does not stand in for the missing pitch.
  shortLine->stdWidth = 40;
  addResultLine(field, {0, 50, 999, 89}, {{{960, 50, 999, 89}, kJi}});
  EXPECT_EQ(insertLineFeed(field.get()), 1);
  EXPECT_EQ(shortLine->lineFeed, 0);
}

// Tests add the ruby line before its text line, so it comes first in the field's list.
class RubyFold : public ::testing::Test {
 protected:
  void SetUp() override {
    setCharModel(field_);
    field_->attr.insertRuby = 1;
    // The field keeps a pointer, so a test may still change markup_ after this and the fold sees
    // the new marks.
    field_->attr.charKindData = &markup_;
  }

  // A ruby line over `kanji` (40 wide, 4 apart from x = 100), its kana 20 wide.
  TextLine* addRuby(int x, const std::vector<std::uint16_t>& kana) {
    TextLine* line = addResultLine(field_, {x, 0, x + 200, 19}, boxRow(x, 0, 19, 20, 1, kana));
    line->lineRole = kLineRoleSmall;
    return line;
  }
  TextLine* addText(int y, const std::vector<std::uint16_t>& codes) {
    return addResultLine(field_, {100, y, 999, y + 39}, boxRow(100, y, y + 39, 40, 4, codes));
  }

  // Entry 0 goes before the kanji, entries 1 and 2 around the ruby. Declared before field_, so it
  // outlives the field that points to it.
  CharKindData markup_{{"", "\x81\x69", "\x81\x6A"}};
  TestField field_;
};

// The kana span x 110 to 171, over 漢 (100 to 139) and 字 (144 to 183) but short of の at 188, so the
// marks follow 字.
TEST_F(RubyFold, RubyGoesAfterItsKanjiBetweenTheMarks) {
  addRuby(110, {kKa, kN, kJiKana});
  TextLine* text = addText(25, {kKan, kJi, kNo, kKan});
  EXPECT_EQ(moveRubyIntoLines(field_.get()), 1);
  ASSERT_EQ(numberOfTextLines(field_->lines), 1);
  EXPECT_EQ(resultCodes(text), (std::vector<std::uint16_t>{kKan, kJi, kOpen, kKa, kN, kJiKana, kClose, kNo, kKan}));
  // The opening mark has no ink on the page: its box carries kind 30, an x2 of 0 and its code as
  // the single candidate.
  const Recg* mark = resultBoxes(text)[2];
  EXPECT_EQ(mark->segKind, 30);
  EXPECT_EQ(mark->x2, 0);
  EXPECT_EQ(mark->candidateCount, 1);
}

TEST_F(RubyFold, PrefixGoesBeforeTheKanji) {
  markup_.entries[0] = "\x81\x62";  // ｜
  addRuby(110, {kKa, kN, kJiKana});
  TextLine* text = addText(25, {kNo, kKan, kJi});
  // The ruby stands over 漢字, which start one pitch later.
  for (Recg* r = field_->lines->next->chosen->next; r != field_->lines->next->chosen; r = r->next) {
    // Moves the kana to 154 to 215, over 漢 at 144 and 字 at 188; the ruby line's own rectangle
    // stays where it was.
    r->x1 += 44;
    r->x2 += 44;
  }
  EXPECT_EQ(moveRubyIntoLines(field_.get()), 1);
  EXPECT_EQ(resultCodes(text),
            (std::vector<std::uint16_t>{kNo, 0x8162, kKan, kJi, kOpen, kKa, kN, kJiKana, kClose}));
}

TEST_F(RubyFold, OfTwoRubyLinesOnlyTheSecondIsFolded) {
  TextLine* first = addRuby(110, {kKa});
  addRuby(110, {kN});
  TextLine* text = addText(50, {kKan, kJi, kNo, kKan});
  EXPECT_EQ(moveRubyIntoLines(field_.get()), 1);
  ASSERT_EQ(numberOfTextLines(field_->lines), 2);
  EXPECT_EQ(first->lineRole, kLineRoleOrdinary);
  EXPECT_EQ(resultCodes(first), (std::vector<std::uint16_t>{kKa}));
  // One kana, 110 to 129, lies over 漢 alone, so the marks split 漢 from 字.
  EXPECT_EQ(resultCodes(text), (std::vector<std::uint16_t>{kKan, kOpen, kN, kClose, kJi, kNo, kKan}));
}

TEST_F(RubyFold, NothingMovesWithoutTheSwitchOrInAnEnglishField) {
  for (int variant = 0; variant < 2; ++variant) {
    TestField field;
    setCharModel(field);
    field->attr.charKindData = &markup_;
    // Each pass has just one reason not to fold: the first has the switch off, the second has it
    // on but the language set to 1.
    field->attr.insertRuby = variant == 0 ? 0 : 1;
    field->attr.language = variant == 1 ? 1 : 0;
    addResultLine(field, {110, 0, 200, 19}, boxRow(110, 0, 19, 20, 1, {kKa}))->lineRole = kLineRoleSmall;
    addResultLine(field, {100, 25, 999, 64}, boxRow(100, 25, 64, 40, 4, {kKan}));
    EXPECT_EQ(moveRubyIntoLines(field.get()), 1);
    EXPECT_EQ(numberOfTextLines(field->lines), 2) << variant;
  }
}

TEST_F(RubyFold, AFailedCodeBoxEndsTheFold) {
  addRuby(110, {kKa});
  TextLine* text = addText(25, {kKan, kJi});
  {
    // The fold's first allocation fails, before anything has been relinked. The block ends the
    // forced failure ahead of the checks below.
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(moveRubyIntoLines(field_.get()), -111);
  }
  // The ruby line and its box are still owned by the field.
  EXPECT_EQ(numberOfTextLines(field_->lines), 2);
  EXPECT_EQ(resultCodes(text), (std::vector<std::uint16_t>{kKan, kJi}));
  EXPECT_EQ(resultCodes(field_->lines->next), (std::vector<std::uint16_t>{kKa}));
}

TEST(MarkupCodes, ReadsAtMostTheLimitAndNeverPastTheEnd) {
  EXPECT_EQ(markupCodes(nullptr), std::vector<std::uint16_t>{});
  EXPECT_EQ(markupCodes("a\x81\x69"), (std::vector<std::uint16_t>{'a', 0x8169}));
  EXPECT_EQ(markupCodes("a\x81"), (std::vector<std::uint16_t>{'a'}));  // a lead byte before the end
  // 6000 lead bytes pair up into 3000 codes, so the limit and not the end of the text stops the
  // reading.
  const std::string longText(3000 * 2, '\x81');
  EXPECT_EQ(markupCodes(longText.c_str()).size(), static_cast<std::size_t>(kRubyMarkupCodes));
}

}  // namespace
