#include "tools/readpage/page_score.h"

#include <gtest/gtest.h>

namespace quvel::readpage {
namespace {

TEST(PageScore, ErrorsAreCountedOverCharactersWithoutWhiteSpace) {
  struct Case {
    const char* truth;
    const char* read;
    std::size_t chars, errors;
  };
  const Case cases[] = {
      {"日本語の\n文章です。\n", "日本語の 文章です。", 9, 0},      // line breaks and spaces do not count
      {"日本語の文章", "日木語の文章", 6, 1},                        // one substitution
      {"日本語の文章", "日本語文章", 6, 1},                          // one deletion
      {"日本語", "", 3, 3},                                          // nothing read
      {"日本語", "日本語だよ", 3, 2},                                // insertions count too
      {"　全角\tspace", "全角space", 7, 0},                          // ideographic space and tab
      {"Debian 12", "Ｄｅｂｉａｎ１２", 8, 0},                      // full-width forms are their ASCII
  };
  for (const Case& c : cases) {
    const PageScore s = scorePage(c.truth, c.read);
    EXPECT_EQ(s.truthChars, c.chars) << c.truth;
    EXPECT_EQ(s.errors, c.errors) << c.truth << " / " << c.read;
  }
}

TEST(PageScore, LinesInReadingOrderFollowTheLongestRisingRun) {
  const char* truth = "一行目の文\n二行目の文\n三行目の文\n四行目の文\n";
  // Right order, with a misread character and the fields apart.
  EXPECT_EQ(scorePage(truth, "一行目の文\n二行目の丈\n\n三行目の文\n四行目の文\n").linesInOrder, 4u);
  // The second column read first: two of four in order.
  EXPECT_EQ(scorePage(truth, "三行目の文\n四行目の文\n一行目の文\n二行目の文\n").linesInOrder, 2u);
  // A line missing and a line of other text: it matches nothing.
  const PageScore s = scorePage(truth, "一行目の文\nまったく別\n四行目の文\n");
  EXPECT_EQ(s.truthLines, 4u);
  EXPECT_EQ(s.linesInOrder, 2u);
}

TEST(PageScore, MisreadsOnLinesFoundWholeAreCountedApart) {
  const char* truth = "一行目の文です\n二行目の文です\n三行目の文です\n";
  // Line 1 misread once; lines 2 and 3 run together (a layout error).
  const PageScore s = scorePage(truth, "一行目の丈です\n二行目の文です三行目の文です\n");
  EXPECT_EQ(s.linesFound, 1u);
  EXPECT_EQ(s.foundChars, 7u);
  EXPECT_EQ(s.foundErrors, 1u);
  EXPECT_EQ(s.errors, 1u);  // the page's text is the same but for the misread
}

TEST(PageScore, Utf8DecodingReplacesBrokenBytes) {
  EXPECT_EQ(decodeUtf8("a\xE3\x81\x82"), U"aあ");
  EXPECT_EQ(decodeUtf8("\xE3\x81"), U"\uFFFD\uFFFD");   // cut sequence
  EXPECT_EQ(decodeUtf8("\xFF" "b"), U"\uFFFDb");
  EXPECT_EQ(editDistance(U"kitten", U"sitting"), 3u);
}

TEST(PageScore, SubstitutionsOnLinesFoundWholeByLookAlikeKind) {
  const PageScore s = scorePage("ダイアログを開く\nfile name\n", "ダィア口グを開く\nfilе nаme\n");
  ASSERT_EQ(s.linesFound, 2u);
  std::vector<int> kinds;
  for (const auto& [t, r] : s.substitutions) kinds.push_back(lookAlikeKind(t, r));
  EXPECT_EQ(kinds, (std::vector<int>{0, 2, 3, 3}));
  EXPECT_EQ(lookAlikeKind(U'あ', U'ぁ'), 0);
  EXPECT_EQ(lookAlikeKind(U'ヘ', U'へ'), 1);
  EXPECT_EQ(lookAlikeKind(U'l', U'│'), 3);
  EXPECT_EQ(lookAlikeKind(U'a', U'b'), -1);
  // Insertions and deletions are not substitutions.
  EXPECT_TRUE(alignedSubstitutions(U"abc", U"abxc").empty());
}

}  // namespace
}  // namespace quvel::readpage
