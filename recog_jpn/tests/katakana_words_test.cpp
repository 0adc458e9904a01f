// The katakana word check on small chosen lists, with a context dictionary
// of a few words made by the dictionary builder.

#include <gtest/gtest.h>

#include <algorithm>

#include "recog_jpn/context_rules.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/katakana_words.h"
#include "recog_jpn/tests/chosen_list_fixture.h"
#include "tools/dictbuild/recog/katakana_context.h"

namespace quvel::kestrun {
namespace {

using test::kPitch;
using test::sjis;
using Codes = std::vector<std::uint16_t>;
// Holds words that differ in one look-alike letter, such as ツール and シール, built and parsed back
// like a stored dictionary. A test gives one box a second reading and looks at whether check
// brings it to the front.
class KatakanaWords : public test::ChosenListTest {
 protected:
  KatakanaWords() {
    std::vector<dictbuild::recog::KatakanaWord> words;
    for (std::u32string_view w : {U"ソース", U"ソースコード", U"リンク", U"ンス", U"ツール", U"シール", U"シールダー"})
      words.push_back({sjis(w), false});
    words.push_back({sjis(U"スン"), true});
    const std::vector<std::uint8_t> bytes = contextDictionaryBytes(dictbuild::recog::buildContextDictionary(words));
    EXPECT_EQ(parseContextDictionary(bytes, dictionary_), 1);
    for (std::uint16_t code = 0x8340; code <= 0x8396; ++code) getCharAttrFlagTable()[code] = kFlagKatakanaContext;
    // The long vowel mark is outside the katakana range above, yet stands inside most of the words
    // used here.
    getCharAttrFlagTable()[kCodeLongVowel] = kFlagKatakanaContext;
  }
  void check() { (void)katakanaWordCheckWith(dictionary_, line_, head(), head()->next); }
  ContextDictionary dictionary_;
};

TEST_F(KatakanaWords, SecondReadingsThatSpellWordsAreSwapped) {
  struct Case {
    const char* what;
    std::u32string text;
    int judged;
    std::u32string candidates;
    std::u32string expected;
  };
  // The judged box gets the two candidates, the first being the letter in the text. ンース is not
  // listed and ソース is, so ソ comes forward. ツール and シール are both listed with three letters, so the
  // first reading stays. In ツールダー the second reading spells シールダー, five letters against the three
  // of ツール, and wins.
  const Case cases[] = {
      {"only the second spells a word", U"ンース", 0, U"ンソ", U"ソース"},
      {"the first spells a word already", U"ソース", 0, U"ソン", U"ソース"},
      {"no word either way", U"ンーズ", 0, U"ンソ", U"ンーズ"},
      {"the first reading is no katakana", U"口ース", 0, U"口ソ", U"口ース"},
      {"complete words of equal length", U"ツール", 0, U"ツシ", U"ツール"},
      {"a complete word two longer", U"ツールダー", 0, U"ツシ", U"シールダー"},
      {"not over an embedded word in a longer katakana run", U"スンースコード", 1, U"ンソ", U"スンースコード"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    read(boxes[static_cast<std::size_t>(c.judged)], sjis(c.candidates), {500, 520});
    check();
    EXPECT_EQ(reading(), sjis(c.expected));
  }
}

TEST_F(KatakanaWords, WordsGoOnIntoTheNextLine) {
  std::vector<Recg*> boxes = chosen(U"あン");
  // ソース is cut after its first letter: ソ is the second candidate here, and ース follows on the next
  // line.
  read(boxes[1], sjis(U"ンソ"), {500, 520});
  TextLine* next = addTextLine();
  chosen(U"ース", next);
  check();
  EXPECT_EQ(reading(), sjis(U"あソ"));
}

TEST_F(KatakanaWords, BackwardWordsJoinTheFirstForwardEntryOfTheirWord) {
  std::vector<Recg*> boxes = chosen(U"ツール");
  MatchLists lists;
  ASSERT_TRUE(lists.ok());
  WordMatches& list = lists.a;
  const auto walkBack = [&] {
    // Starts at the last box, ル, and looks for words that end there, going back over ー and ツ.
    backwardWordsFor(dictionary_, nullptr, line_->chosen, boxes[2], boxes[2]->codes[0], list);
  };
  // Met backward from ル alone: ツール is appended, spelled by three boxes.
  walkBack();
  // Finds ツール by its shape, three letters all met, because the id the builder gave it is not known
  // here.
  const auto whole = std::find_if(list.entries, list.entries + list.count,
                                  [](const WordMatch& m) { return m.length == 3 && m.matched == 3; });
  ASSERT_NE(whole, list.entries + list.count);
  const std::uint32_t word = whole->word;
  // A nearly full forward list that holds the word twice among other
  // words: only its first entry counts the boxes met backward, and the
  // word is not added again. The first entry moves between the rounds, so
  // a place kept from the round before would count the wrong entry.
  constexpr int kForward = kMaxWordMatches - 8;
  // The word also stands at place 700, and that later entry must keep its count of 1.
  for (const int first : {400, 401}) {
    SCOPED_TRACE(first);
    list.count = 0;
    for (int i = 0; i < kForward; ++i) {
      const bool ours = i == first || i == 700;
      // The other ids start at a million, far above those of a dictionary of a few words, so they
      // cannot be taken for the word.
      list.entries[list.count++] = {ours ? word : 1'000'000u + 7u * static_cast<std::uint32_t>(i), 3, 1};
    }
    walkBack();
    // One box met forward and three met backward share ル, so the count is 1 + 3 - 1 = 3.
    for (int i = 0; i < kForward; ++i) EXPECT_EQ(list.entries[i].matched, i == first ? 3 : 1) << i;
    // Eight places were left free, so the word is absent because it was not added again, not
    // because the list was full.
    EXPECT_TRUE(std::none_of(list.entries + kForward, list.entries + list.count,
                             [word](const WordMatch& m) { return m.word == word; }));
  }
}

TEST_F(KatakanaWords, MatchListsAndTheirBestEntry) {
  std::array<WordMatch, kMaxWordMatches> storage{};
  WordMatches list{storage.data(), 0};
  EXPECT_EQ(bestWordEntry(list), 0);
  // The storage began zeroed, so the call on an empty list wrote this length itself; even an empty
  // list needs room for one entry.
  EXPECT_EQ(storage[0].length, 1000);
  addBackwardWord(7, 4, list, 0, 2);
  addBackwardWord(9, 3, list, 0, 3);
  // Word 9 has three of three letters met, word 7 two of four.
  EXPECT_EQ(bestWordEntry(list), 1) << "full coverage wins";
  addBackwardWord(7, 4, list, 2, 3);
  // Two forward and three backward with one box in common: 2 + 3 - 1 = 4. Both words are now fully
  // met, and four letters beat three.
  EXPECT_EQ(storage[0].matched, 4) << "a word met both ways counts the box once";
  EXPECT_EQ(bestWordEntry(list), 0) << "equal coverage: the longer match";
  for (int i = 0; i < kMaxWordMatches + 5; ++i) addBackwardWord(100 + i, 5, list, 0, 1);
  // Two entries were there before the loop added five more than the maximum; the surplus is
  // dropped and nothing is written past the array.
  EXPECT_EQ(list.count, kMaxWordMatches);
}

}  // namespace
}  // namespace quvel::kestrun
