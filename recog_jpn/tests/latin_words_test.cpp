// The case of size-only Latin letters by ink height and the underscore put
// back between Latin letters, on small drawn lines.

#include <gtest/gtest.h>

#include "recog_jpn/latin_case.h"
#include "recog_jpn/latin_ink.h"
#include "recog_jpn/latin_underscore.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun::test {
namespace {

// Letters drawn as solid blocks standing on row kBase: capitals and
// ascenders kCap high, small letters kX high.
constexpr int kBase = 35, kCap = 30, kX = 20;
constexpr int kLetterWidth = 16, kLetterPitch = 20;

TEST(LatinCaseByHeight, DecidesOnlyWhereTheHeightsAreClear) {
  struct Case {
    int ink;
    LatinHeights h;
    LetterCase expected;
  };
  const Case cases[] = {
      {20, {20, 30}, LetterCase::Small},      // at the small-letter height
      {21, {20, 30}, LetterCase::Small},      // a round letter's overshoot
      {30, {20, 30}, LetterCase::Capital},    // at the capital height
      {25, {20, 30}, LetterCase::Unclear},    // half way
      {20, {20, 21}, LetterCase::Unclear},    // heights too close to tell
      {20, {0, 30}, LetterCase::Small},       // capitals alone: well below them
      {26, {0, 30}, LetterCase::Unclear},     // ... but not just below
      {29, {0, 30}, LetterCase::Capital},
      {26, {20, 0}, LetterCase::Capital},     // small letters alone: well above them
      {23, {20, 0}, LetterCase::Unclear},
      {21, {20, 0}, LetterCase::Small},
      {20, {0, 0}, LetterCase::Unclear},      // no reference letter
      {0, {20, 30}, LetterCase::Unclear},     // no ink
  };
  for (const Case& c : cases)
    EXPECT_EQ(caseByHeight(c.ink, c.h), c.expected) << c.ink << " in " << c.h.xHeight << "/" << c.h.capitalHeight;
}

class LatinWordsTest : public ChosenListTest {
 protected:
  // Chosen boxes reading `text` at kLetterPitch; each letter drawn as a
  // block of its given height on the base line: 'C' capital, 'x' small,
  // 'p' small and reaching 8 rows below the base line.
  std::vector<Recg*> word(std::u32string_view text, std::string_view heights, int x0 = 100) {
    std::vector<Recg*> out;
    const Codes codes = sjis(text);
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const int x = x0 + static_cast<int>(i) * kLetterPitch;
      const int top = kBase - (heights[i] == 'C' ? kCap : kX) + 1;
      const int bottom = heights[i] == 'p' ? kBase + 8 : kBase;
      Recg* b = createRecg(&line_->chosen);
      place(b, x, top, x + kLetterWidth - 1, bottom);
      read(b, {codes[i]}, {500});
      ink(x, top, x + kLetterWidth - 1, bottom);
      out.push_back(b);
    }
    return out;
  }
  BitPicture page() const { return BitPicture(image_); }
  int settleCase() { return decideLatinCaseH(page(), line_, head(), latinHeights(page(), line_, head())); }
};

TEST_F(LatinWordsTest, MeasuresTheLineHeightsFromItsUnambiguousLetters) {
  word(U"ｄｅｂｉａｎ", "CxCCxx");
  const LatinHeights h = latinHeights(page(), line_, head());
  EXPECT_EQ(h.xHeight, kX);
  EXPECT_EQ(h.capitalHeight, kCap);
}

TEST_F(LatinWordsTest, SizeOnlyLettersTakeTheCaseTheirHeightShows) {
  // "Closes" read ClOSeS, and "Unix" read unix.
  word(U"ＣｌＯＳｅＳ", "CCxxxx");
  word(U"ｕｎｉＸ", "Cxxx", 300);
  EXPECT_EQ(settleCase(), 5);
  EXPECT_EQ(reading(), sjis(U"ＣｌｏｓｅｓＵｎｉｘ"));
}

TEST_F(LatinWordsTest, PAndYReadAsCapitalsBecomeSmallWhereTheyDescend) {
  // "dpkg" read dPkg; "yes" read Yes whose y ends on the base line stays
  // (a tail may break off in print); a P without Latin neighbours stays.
  word(U"ｄＰｋｇ", "CpCp");
  word(U"Ｙｅｓ", "Cxx", 200);
  chosen(U"漢");
  word(U"Ｐ", "p", 400);
  EXPECT_EQ(settleCase(), 1);
  EXPECT_EQ(reading(), sjis(U"ｄｐｋｇＹｅｓ漢Ｐ"));
}

TEST_F(LatinWordsTest, CaseStaysWithoutReferenceLetters) {
  word(U"ＯＳｘ", "xCx");
  EXPECT_EQ(settleCase(), 0);
  EXPECT_EQ(reading(), sjis(U"ＯＳｘ"));
}

TEST_F(LatinWordsTest, SpecksApartFromALetterDoNotMakeItTall) {
  word(U"ｄｅＵ", "Cxx");
  ink(142, 2, 143, 3);  // a speck above the third letter
  EXPECT_EQ(settleCase(), 1);
  EXPECT_EQ(reading(), sjis(U"ｄｅｕ"));
}

// ---- Underscores

TEST_F(LatinWordsTest, UnderscoreGoesBackWhereTheGapHoldsABarAtTheBaseLine) {
  // d h _ m a: the bar two rows below the base line, the width of a letter.
  word(U"ｄｈ", "CC");
  word(U"ｍａ", "xx", 100 + 2 * kLetterPitch + kLetterPitch);
  ink(100 + 2 * kLetterPitch - 2, kBase + 2, 100 + 3 * kLetterPitch - 3, kBase + 3);
  EXPECT_EQ(restoreUnderscoresH(page(), line_, head(), kX), 1);
  EXPECT_EQ(reading(), sjis(U"ｄｈ＿ｍａ"));
  const Recg* bar = head()->next->next->next;
  EXPECT_EQ(bar->y1, kBase + 2);
  EXPECT_EQ(bar->y2, kBase + 3);
}

TEST_F(LatinWordsTest, GapsWithoutABarAtTheBaseLineStayEmpty) {
  struct Gap {
    const char* name;
    int y1, y2;
  };
  const Gap gaps[] = {
      {"nothing", 0, -1},
      {"a hyphen at mid height", kBase - 10, kBase - 9},
      {"a thick blot", kBase - 4, kBase + 3},
  };
  for (const Gap& g : gaps) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    word(U"ｄｈ", "CC");
    word(U"ｍａ", "xx", 100 + 3 * kLetterPitch);
    if (g.y2 >= g.y1) ink(100 + 2 * kLetterPitch - 2, g.y1, 100 + 3 * kLetterPitch - 3, g.y2);
    EXPECT_EQ(restoreUnderscoresH(page(), line_, head(), kX), 0) << g.name;
    EXPECT_EQ(reading(), sjis(U"ｄｈｍａ")) << g.name;
  }
}

TEST_F(LatinWordsTest, UnderscoreBeforeTheLinesFirstLetterAndOnAFlatBox) {
  // "_make" whose bar the line left out, then "a-b" whose flat box at the
  // base line was read as a dash.
  word(U"ｍａｋｅ", "xxCx", 40);
  ink(40 - kLetterPitch, kBase + 2, 40 - 4, kBase + 3);
  word(U"ａ", "x", 200);
  Recg* dash = createRecg(&line_->chosen);
  place(dash, 220, kBase + 2, 235, kBase + 3);
  read(dash, {0x817C}, {600});
  ink(220, kBase + 2, 235, kBase + 3);
  word(U"ｂ", "C", 240);
  EXPECT_EQ(restoreUnderscoresH(page(), line_, head(), kX), 2);
  EXPECT_EQ(reading(), sjis(U"＿ｍａｋｅａ＿ｂ"));
}

}  // namespace
}  // namespace quvel::kestrun::test
