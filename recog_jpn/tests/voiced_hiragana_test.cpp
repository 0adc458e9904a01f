// The ゛ of the は row given back where a ゜ cannot stand, on small chosen
// lists.

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "recog_jpn/tests/chosen_list_fixture.h"
#include "recog_jpn/voiced_hiragana.h"

namespace quvel::kestrun {
namespace {

using test::sjis;

class VoicedHiragana : public test::ChosenListTest {
 protected:
  void check() { (void)voicedHiraganaCheck(line_, head(), head()->next); }
};

TEST_F(VoicedHiragana, VoicedFormsOfTheRingHiragana) {
  EXPECT_EQ(voicedFormOfRingHiragana(sjis(U"ぱ")[0]), sjis(U"ば")[0]);
  EXPECT_EQ(voicedFormOfRingHiragana(sjis(U"ぽ")[0]), sjis(U"ぼ")[0]);
  EXPECT_EQ(voicedFormOfRingHiragana(sjis(U"ば")[0]), 0);
  EXPECT_EQ(voicedFormOfRingHiragana(sjis(U"は")[0]), 0);
  EXPECT_EQ(voicedFormOfRingHiragana(sjis(U"パ")[0]), 0) << "katakana";
}

// Each reading with what the check makes of it.
TEST_F(VoicedHiragana, RingAfterALetterOfAWordTakesTheVoicingMark) {
  const std::pair<std::u32string, std::u32string> cases[] = {
      {U"なけれぱならない", U"なければならない"},  // a blot of ゛ read as the ring
      {U"喜ぱれ", U"喜ばれ"},                      // after a kanji
      {U"あるぺき", U"あるべき"},                  // the other letters of the row
      {U"いっぱい", U"いっぱい"},                  // after small tsu
      {U"しんぱい", U"しんぱい"},                  // after n
      {U"とぴったり", U"とぴったり"},              // a sound word going on with small tsu
      {U"ぱらぱら", U"ぱらぱら"},                  // a repeated sound word
      {U"ロぱ", U"ロぱ"},                          // after katakana
      {U"ぱっと", U"ぱっと"},                      // the field's first letter
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    clearChosen();
    (void)chosen(cases[i].first);
    check();
    EXPECT_EQ(reading(), sjis(cases[i].second));
  }
}

TEST_F(VoicedHiragana, TheLetterBeforeMayEndThePreviousLine) {
  (void)chosen(U"なけれ");
  TextLine* next = addTextLine();
  std::vector<Recg*> boxes = chosen(U"ぱ、", next);
  (void)voicedHiraganaCheck(next, next->chosen, next->chosen->next);
  EXPECT_EQ(boxes[0]->codes[0], sjis(U"ば")[0]);
}

TEST_F(VoicedHiragana, TheReadingStaysAmongTheCandidates) {
  std::vector<Recg*> boxes = chosen(U"れぱ");
  read(boxes[1], sjis(U"ぱはば"), {500, 520, 540});
  check();
  EXPECT_EQ(reading(), sjis(U"れば"));
  EXPECT_EQ(boxes[1]->codes[2], sjis(U"ぱ")[0]);
}

}  // namespace
}  // namespace quvel::kestrun
