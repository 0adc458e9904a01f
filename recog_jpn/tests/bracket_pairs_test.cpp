// The pairing of corner brackets on small chosen lists (no dictionary set
// is open: a fresh reading never settles a pair).

#include <gtest/gtest.h>

#include "recog_jpn/bracket_pairs.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun {
namespace {

using test::kPitch;
using test::sjis;
using Codes = std::vector<std::uint16_t>;
// Runs the pass from the list's head and drops its return value, so these tests judge it by the
// resulting reading alone.
class BracketPairPass : public test::ChosenListTest {
 protected:
  void pairs() { (void)bracketPairPass(&image_, &field_, line_, head(), head()->next, 1); }
};

TEST_F(BracketPairPass, MismatchedCornerBracketsSettleOnOneKind) {
  struct Case {
    const char* what;
    std::u32string text;
    // An empty list leaves the bracket with the reading `chosen` gave it. Otherwise the codes pair
    // up by position with the distances below, smallest first.
    Codes opener, closer;  // candidates of the first and last bracket
    std::vector<int> openerDistances, closerDistances;
    std::u32string expected;
  };
  // In the closer case, changing 「 costs 900 - 800 = 100 and changing 』 costs 720 - 700 = 20, so
  // the closer gives way. The trusted opener at 650 leaves the mismatch standing, although both
  // gaps are small. With an opener at 1600 that offers only 「, the opener still turns into 『, a
  // code missing from its candidates.
  const Case cases[] = {
      {"matching pairs", U"「あ」『い』", {}, {}, {}, {}, U"「あ」『い』"},
      {"the cheaper recoding: the closer", U"「あ』", sjis(U"「『"), sjis(U"』」"), {800, 900}, {700, 720},
       U"「あ」"},
      {"the cheaper recoding: the opener", U"「あ』", sjis(U"「『"), sjis(U"』」"), {800, 820}, {700, 1000},
       U"『あ』"},
      {"a trusted opener", U"「あ』", sjis(U"「『"), sjis(U"』」"), {650, 660}, {700, 720}, U"「あ』"},
      {"only the opener can change, doubtful", U"「あ』", sjis(U"「『"), sjis(U"』"), {1000, 1100}, {700},
       U"『あ』"},
      {"only the opener can change, good", U"「あ』", sjis(U"「『"), sjis(U"』"), {900, 1100}, {700}, U"「あ』"},
      {"only the closer can change, bad opener", U"「あ』", sjis(U"「"), sjis(U"』」"), {1600}, {700, 720},
       U"『あ』"},
      {"a stray closer", U"」あ『い』", {}, {}, {}, {}, U"」あ『い』"},
      {"nested pairs", U"「『あ』」", {}, {}, {}, {}, U"「『あ』」"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so the boxes of the previous case must go first.
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    if (!c.opener.empty()) read(boxes.front(), c.opener, c.openerDistances);
    if (!c.closer.empty()) read(boxes.back(), c.closer, c.closerDistances);
    pairs();
    EXPECT_EQ(reading(), sjis(c.expected));
  }
}

TEST_F(BracketPairPass, BracketsInsideAnUnclosedOpenerArePairedFirst) {
  std::vector<Recg*> boxes = chosen(U"「あ『い」う");
  // Only the inner opener gets a second candidate, 「 at 1100 against 1000. Had 」 been matched with
  // the outer 「, the two would already agree and 『 would stay.
  read(boxes[2], sjis(U"『「"), {1000, 1100});
  pairs();
  // 「 never closes; the 『…」 inside it is a pair of its own.
  EXPECT_EQ(reading(), sjis(U"「あ「い」う"));
}

class FootnoteMarks : public test::ChosenListTest {
 protected:
  // Boxes for `text`: brackets and bars 12 x 40, digits 20 x 30, others 40 x 40;
  // `tall` lists the indices of boxes made a bracket's size whatever they read.
  std::u32string read(std::u32string_view text, std::vector<std::size_t> tall = {}) {
    std::vector<Recg*> boxes = chosen(text);
    int x = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const char32_t ch = text[i];
      // Being listed in `tall` wins over the digit test, so a １ can be given a bracket's size.
      // Round brackets count as wide characters unless listed.
      const bool bracket = std::find(tall.begin(), tall.end(), i) != tall.end() || ch == U'［' || ch == U'］';
      const bool digit = ch >= U'０' && ch <= U'９';
      const int w = bracket ? 12 : digit ? 20 : 40;
      if (bracket) place(boxes[i], x, 0, x + w - 1, 39);
      else if (digit) place(boxes[i], x, 5, x + w - 1, 34);
      else place(boxes[i], x, 0, x + w - 1, 39);
      // Leaves four blank columns between boxes: after す in columns 0 to 39, a bracket takes 44 to
      // 55.
      x += w + 4;
    }
    (void)bracketPairPass(&image_, &field_, line_, head(), head()->next, 1);
    std::u32string out;
    for (std::uint16_t c : reading()) out += sjisCodeToUnicode(c);
    return out;
  }
};

TEST_F(FootnoteMarks, ABracketReadAsABarOfItsHeightBesideDigitsReadsAsTheBracket) {
  struct Case {
    const char* what;
    std::u32string text;
    std::vector<std::size_t> tall;
    std::u32string expected;
  };
  // Size decides between the two す［６１１あ cases: a last １ of 12 x 40 becomes ］, while one of 20 x 30
  // stays.
  const Case cases[] = {
      {"closer read as a bar", U"す［４３｜あ", {4}, U"す［４３］あ"},
      {"closer read as a tall 1", U"す［６１１あ", {4}, U"す［６１］あ"},
      {"opener read as a bar", U"す－５９］あ", {1}, U"す［５９］あ"},
      {"both read as bars", U"す┃３４－あ", {1, 4}, U"す［３４］あ"},
      {"a 1 of the digits' height stays", U"す［６１１あ", {}, U"す［６１１あ"},
      {"a short bar stays", U"す［４３－あ", {}, U"す［４３－あ"},
      {"four digits are no mark", U"す［１２３４｜あ", {6}, U"す［１２３４｜あ"},
      {"no digits", U"す［｜あ", {2}, U"す［｜あ"},
      {"parentheses stay", U"す（１２）あ", {1, 4}, U"す（１２）あ"},
      {"a tall bar without its partner stays", U"す┃３４あ", {1}, U"す┃３４あ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearChosen();
    EXPECT_EQ(read(c.text, c.tall), c.expected);
  }
}

}  // namespace
}  // namespace quvel::kestrun
