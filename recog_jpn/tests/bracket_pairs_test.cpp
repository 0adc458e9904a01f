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
class BracketPairPass : public test::ChosenListTest {
 protected:
  void pairs() { (void)bracketPairPass(&image_, &field_, line_, head(), head()->next, 1); }
};

TEST_F(BracketPairPass, MismatchedCornerBracketsSettleOnOneKind) {
  struct Case {
    const char* what;
    std::u32string text;
    Codes opener, closer;  // candidates of the first and last bracket
    std::vector<int> openerDistances, closerDistances;
    std::u32string expected;
  };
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
  read(boxes[2], sjis(U"『「"), {1000, 1100});
  pairs();
  // 「 never closes; the 『…」 inside it is a pair of its own.
  EXPECT_EQ(reading(), sjis(U"「あ「い」う"));
}

}  // namespace
}  // namespace quvel::kestrun
