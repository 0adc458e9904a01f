// The pieces of the line test that decide its figures: the alignment that
// charges errors to groups, and the roff stripping of the prose.

#include <gtest/gtest.h>

#include "tools/dictbuild/recog/line_test.h"

namespace quvel::dictbuild::recog {
namespace {

constexpr std::uint16_t kKan = 0x8ABF, kJi = 0x8E9A, kA = 0x82A0, kKa = 0x834A, kSmallTsu = 0x82C1, kX = 0x8277;

TEST(LineTest, AlignmentChargesTheTruthsGroup) {
  struct Case {
    const char* what;
    LineCodes truth, read;
    LineGroup group;  // the group charged, or kLineGroups for an insertion
    int errors;
  };
  const Case cases[] = {
      {"exact", {kKan, kJi, kA}, {kKan, kJi, kA}, kKanjiGroup, 0},
      {"substitution", {kKan, kA, kKa}, {kKan, kA, kX}, kKatakanaGroup, 1},
      {"deletion of a united pair's second", {kKan, kJi, kA}, {kKan, kA}, kKanjiGroup, 1},
      {"small kana read large", {kA, kSmallTsu}, {kA, 0x82C2}, kSmallKanaGroup, 1},
      {"insertion", {kKan, kA}, {kKan, kX, kA}, kLineGroups, 1},
  };
  for (const Case& c : cases) {
    LineTally t;
    tallyLine(c.truth, c.read, t);
    EXPECT_EQ(t.errorCount(), c.errors) << c.what;
    EXPECT_EQ(t.charCount(), static_cast<int>(c.truth.size())) << c.what;
    if (c.group == kLineGroups) EXPECT_EQ(t.insertions, c.errors) << c.what;
    else EXPECT_EQ(t.errors[c.group], c.errors) << c.what;
  }
}

TEST(LineTest, RoffIsStrippedAndAsciiMadeFullWidth) {
  EXPECT_EQ(stripRoff(".SH 名前"), "");
  EXPECT_EQ(stripRoff("\\fBls\\fP は\\-a を\\(em取る"), "ls は-a を取る");
  EXPECT_EQ(stripRoff("\\f(CWx\\fR"), "x");
  EXPECT_EQ(proseCodes("a 漢"), (LineCodes{0x8281, kKan}));
}

}  // namespace
}  // namespace quvel::dictbuild::recog
