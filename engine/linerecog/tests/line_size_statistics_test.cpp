#include "engine/linerecog/line_size_statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/linerecog/fixtures/recognised_lines.h"
#include "engine/linerecog/fixtures/scripted_recognizer.h"
#include "engine/linerecog/fixtures/test_lines.h"
#include "platform/brennick/brennick.h"

namespace {

using dorvane::testing::addRecognisedLine;
using dorvane::testing::BoxSpec;
using dorvane::testing::ScriptedAnswer;
using dorvane::testing::TestField;
using dorvane::testing::writeScriptedAnswer;

// Codes by the common library's size tables: 日 and 漢 are stable kanji
// (日 is narrow: its standard width is well above its ink width), あ a
// stable kana, Ａ a stable full-width letter, ー not stable.
constexpr std::uint16_t kNichi = 0x93FA;
constexpr std::uint16_t kKan = 0x8ABF;
constexpr std::uint16_t kHiraA = 0x82A0;
constexpr std::uint16_t kLatinA = 0x8260;
constexpr std::uint16_t kBar = 0x815B;

// n boxes of w x h side by side with a gap of `gap` white pixels, all read
// as `code` at `distance`.
std::vector<BoxSpec> row(int n, int w, int h, int gap, std::uint16_t code, std::uint16_t distance) {
  std::vector<BoxSpec> out;
  for (int i = 0; i < n; ++i) out.push_back({{i * (w + gap), 0, i * (w + gap) + w - 1, h - 1}, code, distance, 0});
  return out;
}

// The four sizes of a line.
void expectSizes(const TextLine* line, int width, int height, int gap, int pitch, const char* what = "") {
  EXPECT_EQ(line->stdWidth, width) << what;
  EXPECT_EQ(line->stdHeight, height) << what;
  EXPECT_EQ(line->stdGap, gap) << what;
  EXPECT_EQ(line->stdPitch, pitch) << what;
}

TEST(StableBox, ExaminesCandidatesUpToTheCut) {
  Recg box{};
  ScriptedAnswer a;
  a.candidates = {{kKan, 800}, {kHiraA, 1500}, {kBar, 2000}};
  writeScriptedAnswer(a, &box);
  EXPECT_FALSE(isStableBox(box, 799));
  EXPECT_FALSE(isStableBox(box, 800));  // ー is examined: 2000 is not above the cut

  a.candidates = {{kKan, 800}, {kHiraA, 2100}, {kBar, 2200}};
  writeScriptedAnswer(a, &box);
  EXPECT_TRUE(isStableBox(box, 800));   // the examination stops before 2100
  a.candidates = {{kKan, 2500}};
  writeScriptedAnswer(a, &box);
  EXPECT_TRUE(isStableBox(box, 2500));  // the first is examined whatever its distance
  Recg empty{};
  EXPECT_FALSE(isStableBox(empty, 1000));
}

TEST(MeasureLine, OneBoxLine) {
  // 31 x 41: horizontally the gap is half the width, vertically the height.
  TestField field;
  TextLine* h = addRecognisedLine(field, {{{0, 0, 30, 40}, kKan, 500, 0}});
  EXPECT_EQ(measureLineH(h, nullptr, nullptr), 1);
  expectSizes(h, 31, 41, 15, 46, "horizontal");
  TextLine* v = addRecognisedLine(field, {{{0, 0, 30, 40}, kKan, 500, 0}});
  EXPECT_EQ(measureLineV(v, nullptr, nullptr), 1);
  expectSizes(v, 31, 41, 41, 82, "vertical");
  for (const TextLine* line : {h, v}) {
    EXPECT_EQ(line->kanjiSized, 0);
    EXPECT_EQ(line->goodDistance, 1100);
  }
}

// A short table cell of heavy print may join its characters into one box
// (が本当 as one box 146 x 51; す。 on a line of its own): its size is its
// height, so that the box can be cut into characters. A box not that much
// wider than high keeps its width.
TEST(MeasureLineH, ALoneBoxOfCharactersRunTogetherTakesItsHeight) {
  const struct {
    int w, h;
    int width, gap, pitch;
  } cases[] = {{146, 51, 51, 25, 76}, {70, 51, 51, 25, 76}, {60, 51, 60, 30, 90}, {31, 41, 31, 15, 46}};
  for (const auto& c : cases) {
    TestField field;
    TextLine* line = addRecognisedLine(field, {{{0, 0, c.w - 1, c.h - 1}, kKan, 500, 0}});
    measureLineH(line, nullptr, nullptr);
    expectSizes(line, c.width, c.h, c.gap, c.pitch, std::to_string(c.w).c_str());
  }
}

TEST(MeasureLineH, FewBoxesTakeTheTallestAndKeepThePitchAboveIt) {
  TestField field;
  std::vector<BoxSpec> boxes = row(5, 30, 30, 6, kKan, 500);
  boxes[2].rect.y2 = 35;
  TextLine* line = addRecognisedLine(field, boxes);
  line->stdGap = 4;
  line->stdPitch = 20;
  line->recg->next->segKind = 1100;
  measureLineH(line, nullptr, nullptr);
  EXPECT_EQ(line->stdWidth, 36);
  EXPECT_EQ(line->stdHeight, 36);
  EXPECT_EQ(line->stdPitch, 40);
  EXPECT_EQ(line->kanjiSized, 0);
  EXPECT_EQ(line->recg->next->segKind, -1);  // kinds above 1004 are reset
}

TEST(MeasureLineH, GoodDistanceFromTheTallestStableBox) {
  struct Case {
    std::uint16_t distance;
    int goodDistance;
  };
  for (const Case c : {Case{800, 1360}, Case{500, 1100}, Case{1000, 1700}}) {
    TestField field;
    std::vector<BoxSpec> boxes = row(8, 40, 40, 6, kKan, 300);
    boxes[3].rect.y2 = 43;
    boxes[3].distance = c.distance;
    for (BoxSpec& b : boxes) b.distance = std::max(b.distance, c.distance);
    TextLine* line = addRecognisedLine(field, boxes);
    measureLineH(line, nullptr, nullptr);
    EXPECT_EQ(line->stdHeight, 44) << c.distance;
    EXPECT_EQ(line->goodDistance, c.goodDistance) << c.distance;
    EXPECT_EQ(line->kanjiSized, 1);
    EXPECT_EQ(line->stdWidth, getStdWidth(kKan, 40));
    EXPECT_EQ(line->stdGap, 8);  // the first box: next x1 - its x2 + 1
    EXPECT_EQ(line->stdPitch, line->stdWidth + 8);
  }
}

TEST(MeasureLineH, NothingStableFallsBackToTheLineHeight) {
  TestField field;
  TextLine* line = addRecognisedLine(field, row(8, 40, 40, 6, kBar, 300), {0, 0, 363, 49});
  measureLineH(line, nullptr, nullptr);
  expectSizes(line, 50, 50, 25, 75);
  EXPECT_EQ(line->kanjiSized, 0);
  EXPECT_EQ(line->goodDistance, 1100);
}

TEST(MeasureLineH, LatinLettersKeepTheirMeasuredWidth) {
  TestField field;
  TextLine* line = addRecognisedLine(field, row(8, 30, 40, 6, kLatinA, 400));
  measureLineH(line, nullptr, nullptr);
  EXPECT_NE(getStdWidth(kLatinA, 30), 30);
  EXPECT_EQ(line->stdWidth, 30);
  EXPECT_EQ(line->kanjiSized, 0);
}

TEST(MeasureLineH, CeilingRisesUntilTheWidestIsAKanji) {
  // A wide kana read at 600 is the widest at the first ceiling (900); at
  // 1000 a still wider kanji read at 950 takes its place and ends the search.
  TestField field;
  std::vector<BoxSpec> boxes = row(8, 30, 40, 10, kNichi, 950);
  boxes[1] = {{40, 0, 79, 39}, kHiraA, 600};
  boxes[5] = {{200, 0, 244, 39}, kNichi, 950};
  TextLine* line = addRecognisedLine(field, boxes);
  measureLineH(line, nullptr, nullptr);
  EXPECT_EQ(line->stdWidth, getStdWidth(kNichi, 45));
  EXPECT_EQ(line->kanjiSized, 1);
}

TEST(MeasureLineH, ShortAutomaticLineAndLowHeight) {
  TestField field;
  AreaAttributes automatic{};
  automatic.code = kAreaCodeAuto;
  CPICT_INFO image{};
  image.workResolution = 400;  // 30 mm = 480 pixels
  TextLine* line = addRecognisedLine(field, row(8, 40, 40, 6, kKan, 300));
  measureLineH(line, &automatic, &image);
  EXPECT_EQ(line->stdWidth, 40);
  EXPECT_EQ(line->stdHeight, 40);
  EXPECT_EQ(line->kanjiSized, 0);

  // A stable box lower than 60 % of the line: the line's height decides.
  TextLine* tall = addRecognisedLine(field, row(8, 40, 40, 6, kKan, 300), {0, 0, 363, 69});
  measureLineH(tall, nullptr, nullptr);
  EXPECT_EQ(tall->stdHeight, 70);
  EXPECT_EQ(tall->stdWidth, 70);
  EXPECT_EQ(tall->stdGap, 35);
}

TEST(MeasureLineH, EmptyAndNullLines) {
  TestField field;
  TextLine* line = field.addLine({0, 0, 9, 9}, {});
  line->kanjiSized = 0;
  EXPECT_EQ(measureLineH(line, nullptr, nullptr), 1);
  EXPECT_EQ(line->goodDistance, 1100);
  EXPECT_EQ(line->kanjiSized, 1);
  EXPECT_EQ(measureLineH(nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(measureLineV(nullptr, nullptr, nullptr), 1);
}

// A column of n boxes w x h one under the other, `gap` white rows apart.
std::vector<BoxSpec> column(int n, int w, int h, int gap, std::uint16_t code, std::uint16_t distance) {
  std::vector<BoxSpec> out;
  for (int i = 0; i < n; ++i) out.push_back({{0, i * (h + gap), w - 1, i * (h + gap) + h - 1}, code, distance, 0});
  return out;
}

TEST(MeasureLineV, LengthFromTheTallestAndWidthFromTheWidestStableBox) {
  TestField field;
  std::vector<BoxSpec> boxes = column(8, 40, 30, 6, kNichi, 750);
  boxes[0].rect.y2 = 33;  // first box: gap to the next one below
  boxes[4].rect.x2 = 41;
  boxes[4].distance = 800;
  TextLine* line = addRecognisedLine(field, boxes, {0, 0, 43, 281});
  measureLineV(line, nullptr, nullptr);
  EXPECT_EQ(line->stdHeight, std::max(34, getStdHeight(kNichi, 34)));
  EXPECT_EQ(line->stdGap, 36 - 33 + 1);
  EXPECT_EQ(line->stdPitch, line->stdHeight + line->stdGap);
  EXPECT_EQ(line->stdWidth, 42);
  EXPECT_EQ(line->goodDistance, 1360);

  // Too narrow against the column: its width decides.
  TextLine* wide = addRecognisedLine(field, column(8, 20, 30, 6, kNichi, 750), {0, 0, 43, 281});
  measureLineV(wide, nullptr, nullptr);
  expectSizes(wide, 44, 44, 22, 66);
}

}  // namespace
