// Spaces inside recognised lines and the spacing of full-width Latin runs.

#include "engine/linerecog/line_spaces.h"

#include <gtest/gtest.h>

#include "engine/linerecog/english_spaces.h"
#include "engine/linerecog/fixtures/recognised_lines.h"
#include "engine/linerecog/latin_runs.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "engine/linerecog/tests/result_lines.h"
#include "records/fld_list.h"
#include "engine/linerecog/line_feeds.h"
#include "platform/alloc/alloc.h"
#include "platform/brennick/candidates.h"

namespace {

using namespace dorvane::testing;

constexpr std::uint16_t kKan = 0x8ABF;    // 漢
constexpr std::uint16_t kJi = 0x8E9A;     // 字
constexpr std::uint16_t kSpace = 0x8140;  // full-width space

// Full-width letters sit in two separate Shift-JIS rows, so 'C' gives 0x8262 and 'c' gives 0x8283.
// Only letters may be passed; callers turn a blank into kSpace themselves.
std::uint16_t latin(char c) {
  return static_cast<std::uint16_t>(c >= 'a' ? 0x8281 + (c - 'a') : 0x8260 + (c - 'A'));
}

// A Japanese text field 0..999 with 40-pixel characters 4 apart.
void setUpField(TestField& field) {
  // Spaces are switched on here; a test of the Latin-run rule alone clears outputSpaces
  // afterwards.
  setCharModel(field);
  field->attr.kind = kFldKindText;
  field->attr.outputSpaces = 1;
}

// Gives the line the standard sizes that the spacing is measured against. Width 40 with gap 4
// makes the pitch of 44 on which the expected counts rest; English lines pass 28, the width of
// their letters.
TextLine* withSizes(TextLine* line, int width = 40) {
  line->stdWidth = static_cast<std::int16_t>(width);
  line->stdHeight = 40;
  line->stdGap = 4;
  return line;
}

// A line of 40-pixel kanji at the given character slots (pitch 44).
TextLine* addSlots(TestField& field, const std::vector<int>& slots, int y = 0) {
  // Even slots hold kKan and odd ones kJi, so the codes show which slots were filled. Slots must
  // be non-empty and ascending, because the line rectangle runs from the first box to the last; a
  // line starting at slot 2 therefore begins at x 88, not at the field edge.
  std::vector<CodeBox> boxes;
  for (int s : slots) boxes.push_back({{s * 44, y, s * 44 + 39, y + 39}, s % 2 == 0 ? kKan : kJi});
  return withSizes(addResultLine(field, {boxes.front().rect.x1, y, boxes.back().rect.x2, y + 39}, boxes));
}

// Letters of `words` 28 wide and 6 apart after `x`, words `wordGaps` apart.
std::vector<CodeBox> latinWords(int x, const std::vector<std::string>& words, const std::vector<int>& wordGaps) {
  std::vector<CodeBox> boxes;
  for (std::size_t w = 0; w < words.size(); ++w) {
    // x already stands 6 past the last letter, so only the rest of the word gap is added. From x
    // 50, "ABC" ends at 145 and leaves x at 152; a gap of 20 adds 14, and the next word starts at
    // 166 with 146..165 blank. There must be one gap fewer than words.
    if (w > 0) x += wordGaps[w - 1] - 6;
    for (char c : words[w]) {
      boxes.push_back({{x, 0, x + 27, 39}, latin(c)});
      x += 34;
    }
  }
  return boxes;
}

int spacesIn(const TextLine* line) {
  int n = 0;
  for (const Recg* r : resultBoxes(line)) n += r->codes[0] == kSpace ? 1 : 0;
  return n;
}

class LineSpaces : public ::testing::Test {
 protected:
  // The thresholds are set up and then applied before spacing runs. The Japanese-English switch is
  // shared by all fields, not held in one, so each test starts with it on and TearDown undoes any
  // change.
  void SetUp() override {
    initHRecgThreshold();
    applyHRecgThreshold();
    SetJpEnglishSpace(1);
  }
  void TearDown() override { SetJpEnglishSpace(1); }
};

TEST_F(LineSpaces, JapaneseGapsGetOneSpacePerPitch) {
  struct Case {
    std::vector<int> slots;
    std::vector<std::uint16_t> expected;
  };
  // Each empty slot is worth one space. Slots 1 and 5 leave 84..219 blank, 136 pixels: three
  // pitches of 44 plus the ordinary gap of 4. Slots 1 and 3 leave 48, one pitch plus 4, and
  // neighbouring slots leave only the 4.
  const Case cases[] = {
      {{0, 1, 5, 6}, {kKan, kJi, kSpace, kSpace, kSpace, kJi, kKan}},  // three pitches
      {{0, 1, 3, 4}, {kKan, kJi, kSpace, kJi, kKan}},
      {{0, 1, 2, 3}, {kKan, kJi, kKan, kJi}},
  };
  for (const Case& c : cases) {
    TestField field;
    setUpField(field);
    TextLine* line = addSlots(field, c.slots);
    EXPECT_EQ(insertBlancCode(field.get(), nullptr, nullptr), 1);
    EXPECT_EQ(resultCodes(line), c.expected);
  }
  // The spaces fill the pitches of the gap: 87..127, 131..171, 175..215.
  TestField field;
  setUpField(field);
  TextLine* line = addSlots(field, {0, 1, 5, 6});
  ASSERT_EQ(insertBlancCode(field.get(), nullptr, nullptr), 1);
  const auto boxes = resultBoxes(line);
  for (int i = 0; i < 3; ++i) {
    // Two characters stand before the gap, so its spaces are boxes 2 to 4. The first starts a
    // standard gap after x 83, and each is 41 wide.
    const Recg& s = *boxes[static_cast<std::size_t>(2 + i)];
    EXPECT_EQ(s.x1, 87 + 44 * i);
    EXPECT_EQ(s.x2, 127 + 44 * i);
    EXPECT_EQ(s.y1, 0);
    EXPECT_EQ(s.y2, 39);
    // A space has itself as its only candidate, at distance 0. Its attribute stays 0, unlike the
    // kSpaceMarked of spaces made in Latin runs.
    EXPECT_EQ(s.candidateCount, 1);
    EXPECT_EQ(s.distances[0], 0);
    EXPECT_EQ(s.attribute, 0);
  }
}

TEST_F(LineSpaces, IndentedLinesStartWithSpacesToTheFieldEdge) {
  TestField field;
  setUpField(field);
  // The first kanji starts at 88, two whole pitches from the field edge, which gives two spaces.
  // The second one ends at 84, leaving the usual gap before 88, and the line itself grows back to
  // x 0.
  TextLine* line = addSlots(field, {2, 3});
  ASSERT_EQ(insertBlancCode(field.get(), nullptr, nullptr), 1);
  EXPECT_EQ(resultCodes(line), (std::vector<std::uint16_t>{kSpace, kSpace, kKan, kJi}));
  EXPECT_EQ(line->x1, 0);
  EXPECT_EQ(resultBoxes(line)[0]->x1, 0);
  EXPECT_EQ(resultBoxes(line)[1]->x2, 84);
}

TEST_F(LineSpaces, ADottedSeparatorAcrossAnAutomaticFieldStopsAllSpaces) {
  TestField field;
  setUpField(field);
  field->attr.code = kAreaCodeAuto;
  TextLine* line = addSlots(field, {2, 3, 6});
  Fld* separators = nullptr;
  Fld* s = createFld(&separators);
  ASSERT_NE(s, nullptr);
  // The separator stands at x 500, well right of the last character, which ends at 303. It stops
  // the spaces because it runs down the field, not because it lies in a gap.
  s->x1 = 500;
  s->x2 = 501;
  s->y2 = 999;
  s->attr.kind = 0x12;
  LayoutFlds flds{};
  flds.list[kLayoutVSeparators] = separators;
  EXPECT_EQ(insertBlancCode(field.get(), nullptr, &flds), 1);
  EXPECT_EQ(spacesIn(line), 0);
  // A separator that is not dotted does not count.
  s->attr.kind = 0x04;
  EXPECT_EQ(insertBlancCode(field.get(), nullptr, &flds), 1);
  EXPECT_EQ(spacesIn(line), 4);
  // flds only borrows the list, so the test frees it.
  freeFldList(&separators);
}

TEST_F(LineSpaces, EnglishWordsInAJapaneseLineGetOneWordSpace) {
  for (int jpEnglish = 0; jpEnglish < 2; ++jpEnglish) {
    SetJpEnglishSpace(jpEnglish);
    TestField field;
    setUpField(field);
    std::vector<CodeBox> boxes = {{{0, 0, 39, 39}, kKan}};
    // The kanji stand 10 pixels from the letters on both sides and must get no space there. The
    // word gap of 20 is far below the pitch of 44, so counting pitches would not find it.
    for (const CodeBox& b : latinWords(50, {"ABC", "DEF"}, {20})) boxes.push_back(b);
    boxes.push_back({{boxes.back().rect.x2 + 11, 0, boxes.back().rect.x2 + 50, 39}, kJi});
    TextLine* line = withSizes(addResultLine(field, {0, 0, boxes.back().rect.x2, 39}, boxes));
    ASSERT_EQ(insertBlancCode(field.get(), nullptr, nullptr), 1);
    EXPECT_EQ(resultCodes(line), (std::vector<std::uint16_t>{kKan, latin('A'), latin('B'), latin('C'), kSpace,
                                                             latin('D'), latin('E'), latin('F'), kJi}))
        << "Japanese-English spacing " << jpEnglish;
    // Box 4 follows the kanji and ABC. The space fills the word gap exactly, from 146 to 165,
    // whichever way the switch stands.
    const Recg& space = *resultBoxes(line)[4];
    EXPECT_EQ(space.x1, resultBoxes(line)[3]->x2 + 1);
    EXPECT_EQ(space.x2, resultBoxes(line)[5]->x1 - 1);
  }
}

TEST_F(LineSpaces, WithTheSpaceSwitchOffOnlyLatinRunsAreSpaced) {
  TestField field;
  setUpField(field);
  field->attr.outputSpaces = 0;
  // 漢 . . . 字ＡＢＣ ＤＥＦ ＧＨ with word gaps of 20 and 26: the run's own
  // statistics space it; the gap of three pitches before 字 stays empty.
  std::vector<CodeBox> boxes = {{{0, 0, 39, 39}, kKan}, {{176, 0, 215, 39}, kJi}};
  for (const CodeBox& b : latinWords(222, {"ABC", "DEF", "GH"}, {20, 26})) boxes.push_back(b);
  TextLine* line = withSizes(addResultLine(field, {0, 0, boxes.back().rect.x2, 39}, boxes));
  ASSERT_EQ(insertBlancCode(field.get(), nullptr, nullptr), 1);
  std::vector<std::uint16_t> expected = {kKan, kJi};
  for (char c : std::string("ABC DEF GH")) expected.push_back(c == ' ' ? kSpace : latin(c));
  EXPECT_EQ(resultCodes(line), expected);
  for (const Recg* r : resultBoxes(line)) {
    if (r->codes[0] == kSpace) {
      // The mark tells spaces made from a Latin run apart from those that fill pitches.
      EXPECT_EQ(r->attribute, kSpaceMarked);
    }
  }
  // Switched off, nothing at all.
  TestField quiet;
  setUpField(quiet);
  quiet->attr.outputSpaces = 0;
  TextLine* same = withSizes(addResultLine(quiet, {0, 0, boxes.back().rect.x2, 39}, boxes));
  // The same boxes go into a fresh field, since the first line already holds spaces. With both
  // switches off, neither the pitches nor the Latin run may add one.
  SetJpEnglishSpace(0);
  EXPECT_EQ(GetJpEnglishSpace(), 0);
  ASSERT_EQ(insertBlancCode(quiet.get(), nullptr, nullptr), 1);
  EXPECT_EQ(spacesIn(same), 0);
}

TEST_F(LineSpaces, LatinRunsNeedMoreLettersThanDigitsAndSymbols) {
  TestField field;
  setUpField(field);
  field->attr.outputSpaces = 0;
  // Ａ１２ with a wide gap: one letter, two digits, left alone.
  std::vector<CodeBox> boxes = {{{0, 0, 39, 39}, kKan},
                                {{44, 0, 71, 39}, latin('A')},
                                {{110, 0, 137, 39}, 0x8250},
                                {{144, 0, 171, 39}, 0x8251}};
  TextLine* line = withSizes(addResultLine(field, {0, 0, 171, 39}, boxes));
  ASSERT_EQ(insertBlancCode(field.get(), nullptr, nullptr), 1);
  EXPECT_EQ(spacesIn(line), 0);
}

TEST_F(LineSpaces, EnglishLinesGetSpacesOnlyAtWordGaps) {
  TestField field;
  setUpField(field);
  field->attr.european = 1;
  // Letters are 6 apart and words 20 to 28. The line rectangle reaches 999 although the last
  // letter ends at 387, and no spaces may fill that rest. The second line has one word and so no
  // word gap to find.
  TextLine* words = withSizes(addResultLine(field, {0, 0, 999, 39}, latinWords(0, {"ab", "cde", "fg", "hij"}, {20, 24, 28})), 28);
  TextLine* single = withSizes(addResultLine(field, {0, 50, 999, 89}, latinWords(0, {"abcdef"}, {})), 28);
  ASSERT_EQ(insertBlancCode(field.get(), nullptr, nullptr), 1);
  std::vector<std::uint16_t> expected;
  for (char c : std::string("ab cde fg hij")) expected.push_back(c == ' ' ? kSpace : latin(c));
  EXPECT_EQ(resultCodes(words), expected);
  EXPECT_EQ(spacesIn(single), 0);
}

TEST_F(LineSpaces, WordSpaceThresholdOfFewBoxes) {
  TestField field;
  TextLine* one = addResultLine(field, {0, 0, 99, 39}, latinWords(0, {"a"}, {}));
  // A single box has no neighbour and so no gap to measure; a null list is answered in the same
  // way.
  EXPECT_EQ(wordSpaceThreshold(one->chosen, 40), 100);
  EXPECT_EQ(wordSpaceThreshold(nullptr, 40), 100);
}

TEST_F(LineSpaces, VerticalGapsAndIndentsRunAlongY) {
  TestField field;
  setUpField(field);
  field->attr.direction = kDirectionVertical;
  field->attr.european = 1;  // no Latin runs
  field->attr.language = 1002;
  std::vector<CodeBox> boxes;
  // Slot 1 leaves one pitch above the first character, and slot 3 is empty, so the indent and the
  // gap get one space each. The gap's space starts at 131, a standard gap below 127, and spans the
  // column's width.
  for (int s : {1, 2, 4}) boxes.push_back({{0, s * 44, 39, s * 44 + 39}, kKan});
  TextLine* line = withSizes(addResultLine(field, {0, 44, 39, 215}, boxes));
  ASSERT_EQ(insertBlancCode(field.get(), nullptr, nullptr), 1);
  EXPECT_EQ(resultCodes(line), (std::vector<std::uint16_t>{kSpace, kKan, kKan, kSpace, kKan}));
  EXPECT_EQ(line->y1, 0);
  const Recg& gap = *resultBoxes(line)[3];
  EXPECT_EQ(gap.y1, 131);
  EXPECT_EQ(gap.x2, 39);
}

TEST_F(LineSpaces, TurnedLatinRunsInVerticalLinesAreSpacedAlongY) {
  TestField field;
  setUpField(field);
  field->y2 = 399;
  field->attr.direction = kDirectionVertical;
  field->attr.outputSpaces = 0;
  BitCanvas page(200, 400);
  // ＡＢＣ ＤＥＦ ＧＨ turned on their sides down the column x 100..139.
  std::vector<CodeBox> boxes;
  for (const CodeBox& b : latinWords(0, {"ABC", "DEF", "GH"}, {20, 26})) {
    // The x range of each letter becomes its y range, so the word gaps now lie along y while the
    // column keeps its width.
    boxes.push_back({{100, b.rect.x1, 139, b.rect.x2}, b.code});
  }
  TextLine* line = withSizes(addResultLine(field, {100, 0, 139, boxes.back().rect.y2}, boxes));
  // line->chosen is the head of a ring, not a box, so the walk starts after it and ends on
  // returning to it. Every letter has to carry the turned mark for this case.
  for (Recg* r = line->chosen->next; r != line->chosen; r = r->next) r->workMark = kRecgTurned;
  ASSERT_EQ(insertBlancCode(field.get(), const_cast<CPICT_INFO*>(page.image()), nullptr), 1);
  std::vector<std::uint16_t> expected;
  for (char c : std::string("ABC DEF GH")) expected.push_back(c == ' ' ? kSpace : latin(c));
  EXPECT_EQ(resultCodes(line), expected);
  const auto result = resultBoxes(line);
  // Back in page coordinates: between the words along y, over the middle
  // half of the column.
  const Recg& space = *result[3];
  EXPECT_EQ(space.y1, result[2]->y2 + 1);
  EXPECT_EQ(space.y2, result[4]->y1 - 1);
  // The column is 40 wide; leaving out a quarter, 10 pixels, on each side gives 110..129.
  EXPECT_EQ(space.x1, 110);
  EXPECT_EQ(space.x2, 129);
  EXPECT_EQ(space.workMark, kRecgTurned);
  EXPECT_EQ(result[0]->x1, 100);
  EXPECT_EQ(result[0]->y1, 0);
  EXPECT_EQ(line->x1, 100);
  EXPECT_EQ(line->x2, 139);
}

TEST_F(LineSpaces, AFailedSpaceKeepsTheSpacesMadeBefore) {
  TestField field;
  setUpField(field);
  TextLine* line = addSlots(field, {0, 1, 5, 6});
  {
    // The line is built before the failure is armed, so only allocations inside the call count.
    // The first space gets its box, the second fails and ends the work with -111, and one of the
    // three spaces remains.
    quvel::alloc::FailNthAllocation fail(2);
    EXPECT_EQ(insertBlancCode(field.get(), nullptr, nullptr), -111);
  }
  EXPECT_EQ(resultCodes(line), (std::vector<std::uint16_t>{kKan, kJi, kSpace, kJi, kKan}));
}

// Whatever allocation fails, a Latin run goes back into its line whole: the
// spacing reports nothing, and the spaces made before the failure stay.
TEST_F(LineSpaces, ALatinRunSurvivesEveryFailedAllocation) {
  std::vector<CodeBox> boxes = {{{0, 0, 39, 39}, kKan}};
  for (const CodeBox& b : latinWords(50, {"ABC", "DEF", "GH"}, {20, 26})) boxes.push_back(b);
  boxes.push_back({{boxes.back().rect.x2 + 11, 0, boxes.back().rect.x2 + 50, 39}, kJi});
  std::vector<std::uint16_t> letters;
  for (const CodeBox& b : boxes) letters.push_back(b.code);
  for (unsigned long nth = 1; nth <= 30; ++nth) {
    TestField field;
    setUpField(field);
    field->attr.outputSpaces = 0;
    TextLine* line = withSizes(addResultLine(field, {0, 0, boxes.back().rect.x2, 39}, boxes));
    {
      quvel::alloc::FailNthAllocation fail(nth);
      // A failure in a Latin run still returns 1, unlike the -111 for spaces that fill pitches.
      EXPECT_EQ(insertBlancCode(field.get(), nullptr, nullptr), 1) << nth;
    }
    // The links are checked in both directions first, since the run was taken out of the line and
    // put back.
    EXPECT_TRUE(listLinksAgree(line->chosen)) << nth;
    std::vector<std::uint16_t> kept = resultCodes(line);
    // How many spaces were made depends on which allocation failed, so they are removed before
    // comparing. What remains must be every character, kanji included, in its old order.
    std::erase(kept, kSpace);
    EXPECT_EQ(kept, letters) << nth;
    if (nth == 1) {
      EXPECT_EQ(resultCodes(line), letters) << "no sentinel: the run stays unspaced";
    }
  }
}

// The recogniser's chosen boxes may copy a joined box of the work list with
// its ring of parts; once the line driver has ended that sharing, freeing the
// work lists here and the lines later frees every ring once (the sanitizer
// build checks it).
TEST_F(LineSpaces, RingsOfJoinedBoxesKeepOneOwner) {
  TestField field;
  setUpField(field);
  TextLine* line = field.addLine({0, 0, 999, 39}, {{0, 0, 39, 39}, {44, 0, 83, 39}});
  withSizes(line);
  Recg* joined = line->recg->next;
  joined->segKind = kSegRing;
  joined->codes[0] = kKan;
  joined->candidateCount = 1;
  Recg* part1 = allocRecg();
  Recg* part2 = allocRecg();
  ASSERT_TRUE(part1 != nullptr && part2 != nullptr);
  // The ring runs from the joined box through both parts and back to that box, which is how a walk
  // over the parts knows where to end.
  joined->alternatives = part1;
  part1->next = part2;
  part2->next = joined;
  for (const Recg* r = line->recg->next; r != line->recg; r = r->next) ASSERT_EQ(appendRecgCopy(r, &line->chosen), 1);
  line->chosen->next->alternatives = part1;  // shared, as the path choice leaves it
  line->chosen->next->segKind = kSegRing;
  // This must come before the work list is freed. While both boxes point to part1, freeing either
  // list would leave the other with a dangling ring.
  ASSERT_EQ(rrpDpclr(line), 1);
  EXPECT_EQ(line->chosen->next->alternatives, nullptr);
  EXPECT_EQ(insertBlancCode(field.get(), nullptr, nullptr), 1);
  // insertBlancCode has released the work list, so later steps can use only the chosen boxes.
  // These stand an ordinary gap apart, and both must still be there, with nothing added, after the
  // line feeds.
  EXPECT_EQ(line->recg, nullptr);
  EXPECT_EQ(insertLineFeed(field.get()), 1);
  EXPECT_EQ(resultCodes(line).size(), 2u);
}

}  // namespace
