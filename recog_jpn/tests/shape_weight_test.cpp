// The shape weight of plain boxes and merge alternatives: the size factor,
// the plain rules and the rule tables of both directions.

#include "recog_jpn/shape_weight.h"

#include <gtest/gtest.h>

#include "engine/linerecog/fixtures/test_lines.h"
#include "platform/brennick/common_state.h"
#include "platform/brennick/size_tests.h"
#include "recog_jpn/tests/line_boxes.h"

namespace quvel::kestrun {
namespace {

using dorvane::testing::TestField;
using test::addMergeAlternative;
using test::addReadBox;

constexpr std::int16_t kStd = 40;

class ShapeWeight : public ::testing::Test {
 protected:
  ShapeWeight() {
    rcg__ = RcgCommon{};
    rcg__.stdWidth = rcg__.stdHeight = kStd;
    rcg__.japaneseCount = 5;
    line_ = field_.addLine({0, 0, 399, 39}, {});
    line_->stdWidth = line_->stdHeight = kStd;
    line_->goodDistance = 800;
    line_->stdGap = 8;
  }
  void vertical() { rcg__.direction = 1; }
  // Boxes of the standard size along the line, 5 pixels apart.
  Recg* box(int i, std::uint16_t code, std::int16_t d = 500) {
    const int at = i * (kStd + 5);
    return rcg__.direction == 1 ? addReadBox(line_, {0, at, kStd - 1, at + kStd - 1}, code, d)
                                : addReadBox(line_, {at, 0, at + kStd - 1, kStd - 1}, code, d);
  }
  float weight(const Recg* cand, const Recg* base) { return getBoxShapeWeight(&field_->attr, line_, cand, base); }
  // The weight of the merge of two boxes reading b1 and b2 into `code`.
  float mergeWeight(std::uint16_t b1, std::uint16_t b2, std::uint16_t code, std::int16_t d = 500) {
    Recg* first = box(0, b1);
    box(1, b2);
    return weight(addMergeAlternative(first, line_->recg, code, d), first);
  }

  TestField field_;
  TextLine* line_;
};

// ０ Ｏ ｏ merged from a pair of round brackets, and from any other pair.
TEST_F(ShapeWeight, ZeroFromABracketPairIsFavouredAndFromAnythingElseForbidden) {
  struct Case {
    std::uint16_t b1, b2, code;
    float weight;
  };
  for (const Case& c : {Case{0x8169, 0x816A, 0x824F, 0.5f},    // （ ） as ０
                        Case{0x816B, 0x816A, 0x826E, 0.5f},    // 〔 ） as Ｏ
                        Case{0x8169, 0x8170, 0x828F, 0.5f},    // （ ｝ as ｏ
                        Case{0x816D, 0x816E, 0x824F, 100.0f},  // ［ ］ as ０
                        Case{0x8250, 0x8251, 0x824F, 100.0f}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.b1 << " " << c.b2 << " " << c.code);
    TestField field;
    line_ = field.addLine({0, 0, 399, 39}, {});
    EXPECT_FLOAT_EQ(mergeWeight(c.b1, c.b2, c.code), c.weight);
  }
}

TEST_F(ShapeWeight, VerticalMergeReadAsThreeOfNormalHeightCostsASixth) {
  vertical();
  constexpr std::uint16_t kThree = 0x8E4F;  // 三
  Recg* first = box(0, 0x88EA);
  box(1, 0x88EA);
  Recg* merged = addMergeAlternative(first, line_->recg, kThree, 500);
  const std::int32_t h = merged->y2 - merged->y1 + 1;
  rcg__.stdHeight = static_cast<float>(getStdHeight(kThree, h));  // normal height
  EXPECT_FLOAT_EQ(weight(merged, first), 1.0f / 6);
  rcg__.stdHeight = static_cast<float>(getStdHeight(kThree, h)) / 1.2f;  // too tall for the line
  EXPECT_GT(weight(merged, first), 1.0f);
}

// Without a Japanese reading in the line the size does not matter.
TEST_F(ShapeWeight, PlainBoxesOfALineWithoutJapaneseWeighByDirectionAlone) {
  rcg__.japaneseCount = 0;
  for (bool v : {false, true}) {
    SCOPED_TRACE(v);
    TestField field;
    line_ = field.addLine({0, 0, 399, 399}, {});
    rcg__.direction = v ? 1 : 0;
    Recg* wide = addReadBox(line_, {0, 0, 3 * kStd, 3 * kStd}, 0x93FA, 500);
    EXPECT_FLOAT_EQ(weight(wide, wide), v ? 1.6f : 1.2f);
    wide->distances[0] = 1900;  // poorly read: times 1.2
    EXPECT_FLOAT_EQ(weight(wide, wide), v ? 1.92f : 1.44f);
  }
}

TEST_F(ShapeWeight, HorizontalSizeFactorGrowsWithTheWidthErrorUpToTwo) {
  constexpr std::uint16_t kSun = 0x93FA;  // 日
  Recg* fits = addReadBox(line_, {0, 0, kStd - 1, kStd - 1}, kSun, 500);
  const float sw = static_cast<float>(getStdWidth(kSun, kStd));
  const float f = std::min(2.0f, 2.0f * std::abs(kStd - sw) / kStd + 1.0f);
  EXPECT_FLOAT_EQ(weight(fits, fits), 1.2f * f);
  Recg* wide = addReadBox(line_, {50, 0, 50 + 4 * kStd, kStd - 1}, kSun, 500);
  EXPECT_FLOAT_EQ(weight(wide, wide), 2.4f);
}

TEST_F(ShapeWeight, FixedRulesOfPlainBoxes) {
  Recg* space = box(0, 0x8140, 1500);
  EXPECT_FLOAT_EQ(weight(space, space), 400.0f);
  // A quote right after a box whose first alternative is its voiced form.
  TestField field;
  line_ = field.addLine({0, 0, 399, 39}, {});
  Recg* ta = box(0, 0x975B);                              // 夕
  addMergeAlternative(ta, ta->next, 0x835F, 900);          // ダ
  Recg* quote = addReadBox(line_, {41, 0, 50, 10}, 0x8168, 500);  // ” close after it
  EXPECT_FLOAT_EQ(weight(quote, quote), 100.0f);
}

// A vertical dash with the line's gap 8 (threshold 6): a neighbour closer
// than 6 forbids it, both farther than 24 favour it.
TEST_F(ShapeWeight, VerticalDashByTheGapsToItsNeighbours) {
  vertical();
  rcg__.japaneseCount = 0;
  struct Case {
    int gapBefore, gapAfter;
    float weight;
  };
  for (const Case& c : {Case{2, 30, 100.0f}, Case{30, 30, 0.5f}, Case{10, 30, 1.6f}}) {
    SCOPED_TRACE(testing::Message() << c.gapBefore << " " << c.gapAfter);
    TestField field;
    line_ = field.addLine({0, 0, 39, 399}, {});
    line_->stdGap = 8;
    addReadBox(line_, {0, 0, 39, 39}, 0x88A0, 500);
    const int y = 39 + 1 + c.gapBefore;
    Recg* dash = addReadBox(line_, {15, y, 24, y + 39}, 0x815B, 500);
    addReadBox(line_, {0, y + 40 + c.gapAfter, 39, y + 79 + c.gapAfter}, 0x88A0, 500);
    EXPECT_FLOAT_EQ(weight(dash, dash), c.weight);
  }
}

TEST_F(ShapeWeight, TwoWellReadLettersAreMergedOnlyWhenTwiceAsGood) {
  rcg__.japaneseCount = 0;  // f = 1
  EXPECT_FLOAT_EQ(mergeWeight(0x8292, 0x828E, 0x828D), 2.0f);  // ｒ ｎ as ｍ
  TestField field;
  line_ = field.addLine({0, 0, 399, 39}, {});
  line_->goodDistance = 300;  // the letters read worse than 1.2 x 300
  EXPECT_FLOAT_EQ(mergeWeight(0x8292, 0x828E, 0x828D), 1.0f);
}

}  // namespace
}  // namespace quvel::kestrun
