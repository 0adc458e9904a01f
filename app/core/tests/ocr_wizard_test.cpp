// The recognition wizard's choices: language commands both ways, page 2's
// rule and the summary.

#include "app/core/ocr_wizard.h"

#include <gtest/gtest.h>

namespace quvel::app {
namespace {

// From 35005 on, commands fall under choice 3 and the list index is the command less 35005: 35015
// gives 10, the last entry. 35016 lies past the end and falls back to index 0, so it comes back as
// 35005. 35060 has no index but still survives the round trip.
TEST(OcrWizard, LanguageCommandsRoundTrip) {
  struct Case {
    int command, choice, other, back;
    const char* shown;
  };
  const Case cases[] = {
      {35002, 0, 0, 35002, "日本語"},
      {35003, 1, 0, 35003, "英語"},
      {35004, 2, 0, 35004, "日本語（欧文混在）"},
      {35005, 3, 0, 35005, "ドイツ語"},
      {35006, 3, 1, 35006, "フランス語"},
      {35015, 3, 10, 35015, "ロシア語"},
      // No list entry: kept as it is.
      {35060, 3, COcrWizard::kNoEntry, 35060, "欧文マルチ言語"},
      // Outside the table: the first list entry.
      {35016, 3, 0, 35005, "ドイツ語"},
      {0, 3, 0, 35005, "ドイツ語"},
  };
  for (const Case& c : cases) {
    COcrWizard w;
    w.setLanguage(c.command);
    EXPECT_EQ(w.choice, c.choice) << c.command;
    EXPECT_EQ(w.otherLanguage, c.other) << c.command;
    EXPECT_EQ(w.languageCommand(), c.back) << c.command;
    EXPECT_EQ(w.summary().language, c.shown) << c.command;
  }
}

TEST(OcrWizard, OtherLanguagesClearAndLockTheAnalysis) {
  COcrWizard w;
  w.analysis = 1;
  EXPECT_TRUE(w.analysisEnabled());
  EXPECT_FALSE(w.otherListEnabled());
  w.chooseLanguage(COcrWizard::kOther);
  EXPECT_EQ(w.analysis, 0);
  EXPECT_FALSE(w.analysisEnabled());
  EXPECT_TRUE(w.otherListEnabled());
  // Going back to Japanese unlocks the analysis but does not restore the 1 that the other choice
  // cleared.
  w.chooseLanguage(COcrWizard::kJapanese);
  EXPECT_TRUE(w.analysisEnabled());
  EXPECT_EQ(w.analysis, 0);
}

TEST(OcrWizard, SummaryFollowsThePages) {
  COcrWizard w;
  w.fromFile = 0;
  w.analysis = 1;
  w.replacement = 0;
  w.saveMode = 1;
  // This is a copy, so the later changes to w don't reach it; each summary() call below reads the
  // members anew.
  const COcrWizard::Summary s = w.summary();
  EXPECT_EQ(s.source, "スキャナから");
  EXPECT_EQ(s.analysis, "誤認識解析を行う");
  EXPECT_EQ(s.replacement, "リスト一括置換を行わない");
  EXPECT_EQ(s.saving, "修正せずに保存する");
  w.fromFile = 1;
  w.replacement = 1;
  w.saveMode = 0;
  EXPECT_EQ(w.summary().source, "ファイルから");
  EXPECT_EQ(w.summary().replacement, "リスト一括置換を行う");
  EXPECT_EQ(w.summary().saving, "修正した後に保存する");
}

}  // namespace
}  // namespace quvel::app
