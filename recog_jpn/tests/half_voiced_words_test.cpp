// The ゜ of the ハ row given back by the context dictionary's words, on
// small chosen lists and a dictionary of a few words made by the builder.

#include <gtest/gtest.h>

#include "recog_jpn/context_rules.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/half_voiced_words.h"
#include "recog_jpn/tests/chosen_list_fixture.h"
#include "tools/dictbuild/recog/katakana_context.h"

namespace quvel::kestrun {
namespace {

using test::sjis;

// The ten words go through the real builder, are turned into file bytes and parsed back, so the
// check runs on a dictionary in its stored form. Each test then sets up a chosen line, runs check
// and compares the reading.
class HalfVoicedWords : public test::ChosenListTest {
 protected:
  HalfVoicedWords() {
    std::vector<dictbuild::recog::KatakanaWord> words;
    for (std::u32string_view w : {U"パッケージ", U"プログラム", U"ポート", U"ボート", U"パス", U"ハードウェア", U"フロント",
                                  U"バイナリー", U"デバッグ", U"ホール"})
      words.push_back({sjis(w), false});
    const std::vector<std::uint8_t> bytes = contextDictionaryBytes(dictbuild::recog::buildContextDictionary(words));
    EXPECT_EQ(parseContextDictionary(bytes, dictionary_), 1);
    // In Shift JIS this range runs from small ァ to small ヶ. The long vowel mark lies outside it
    // and needs its own entry, or ポート would be broken at the ー.
    for (std::uint16_t code = 0x8340; code <= 0x8396; ++code) getCharAttrFlagTable()[code] = kFlagKatakanaContext;
    getCharAttrFlagTable()[kCodeLongVowel] = kFlagKatakanaContext;
  }
  // The result is dropped, as the tests judge the line itself. The walk starts at the box after
  // head().
  void check() { (void)halfVoicedWordCheckWith(dictionary_, line_, head(), head()->next); }
  ContextDictionary dictionary_;
};

TEST_F(HalfVoicedWords, RingFormsOfTheHaRow) {
  EXPECT_EQ(halfVoicedForm(sjis(U"ハ")[0]), sjis(U"パ")[0]);
  EXPECT_EQ(halfVoicedForm(sjis(U"バ")[0]), sjis(U"パ")[0]);
  EXPECT_EQ(halfVoicedForm(sjis(U"ボ")[0]), sjis(U"ポ")[0]);
  // 0 is the answer for no ring form, whether the letter already has one or is outside the
  // katakana ハ row.
  EXPECT_EQ(halfVoicedForm(sjis(U"パ")[0]), 0) << "has its ring";
  EXPECT_EQ(halfVoicedForm(sjis(U"カ")[0]), 0);
  EXPECT_EQ(halfVoicedForm(sjis(U"へ")[0]), 0) << "hiragana";
}

TEST_F(HalfVoicedWords, OtherFormsOfTheLetter) {
  const auto forms = [](std::u32string_view code) {
    const KatakanaForms f = otherVoicingForms(sjis(code)[0]);
    // Only the first count codes are taken; an empty result means no form to trade.
    test::Codes out(f.codes, f.codes + f.count);
    return out;
  };
  EXPECT_EQ(forms(U"パ"), sjis(U"ハバ"));
  EXPECT_EQ(forms(U"ホ"), sjis(U"ポ"));
  EXPECT_EQ(forms(U"ビ"), sjis(U"ピ"));
  EXPECT_EQ(forms(U"ト"), sjis(U"")) << "plain and voiced forms are not traded";
  EXPECT_EQ(forms(U"ば"), sjis(U"")) << "hiragana";
}

TEST_F(HalfVoicedWords, LettersTakeTheFormThatAloneSpellsAWord) {
  struct Case {
    const char* what;
    std::u32string text;
    std::u32string expected;
  };
  // ボート stays because ポート is listed too. ハス stays although パス is listed, being two letters long.
  // Dropping a seen ring asks for more: プロント, four letters, becomes フロント, while ポール, three
  // letters, stays although ホール is listed.
  const Case cases[] = {
      {"ring dropped as specks", U"のハッケージを", U"のパッケージを"},
      {"ring read as a voicing mark", U"バッケージ", U"パッケージ"},
      {"ring lost in the middle of a word", U"フログラム", U"プログラム"},
      {"both forms are words", U"ボート", U"ボート"},
      {"a word without the ring", U"ハードウェア", U"ハードウェア"},
      {"two-letter words are too short to tell by", U"ハス", U"ハス"},
      {"a blot read as the ring", U"プロント", U"フロント"},
      {"voicing mark read as the ring", U"パイナリー", U"バイナリー"},
      {"a seen ring is dropped for four letters at least", U"ポール", U"ポール"},
      {"voicing marks outside the ring are left", U"テバッグ", U"テバッグ"},
      {"no word either way", U"ハッケ", U"ハッケ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one line, so the boxes of the case before have to go first.
    clearChosen();
    (void)chosen(c.text);
    check();
    EXPECT_EQ(reading(), sjis(c.expected));
  }
}

TEST_F(HalfVoicedWords, AnOfferedRingFormIsSwappedToTheFront) {
  std::vector<Recg*> boxes = chosen(U"ハッケージ");
  read(boxes[0], sjis(U"ハバパ"), {500, 520, 540});
  check();
  EXPECT_EQ(boxes[0]->codes[0], sjis(U"パ")[0]);
  EXPECT_EQ(boxes[0]->codes[2], sjis(U"ハ")[0]) << "the reading stays among the candidates";
  // The codes trade places but the distances stay with the places: パ came with 540 and now stands
  // beside 500, which keeps the list in ascending order.
  EXPECT_EQ(boxes[0]->distances[0], 500);
}

TEST_F(HalfVoicedWords, WordsGoOnIntoTheNextLine) {
  (void)chosen(U"のハッ");
  // パッケージ is cut after ッ, so the ring can be given back only if the search goes on into this line.
  // The reading compared below is that of the first line.
  TextLine* next = addTextLine();
  (void)chosen(U"ケージ", next);
  check();
  EXPECT_EQ(reading(), sjis(U"のパッ"));
}

}  // namespace
}  // namespace quvel::kestrun
