#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

#include "records/records.h"
#include "platform/brennick/brennick.h"

namespace {

// A line whose box list and chosen list are built by hand: sentinels and
// boxes live in the fixture, linked circularly.
class LineFixture {
 public:
  LineFixture() {
    line.recg = sentinel();
    line.chosen = sentinel();
  }
  // Appends a box reading `codes` to the list whose sentinel is `head`.
  Recg* add(Recg* head, std::initializer_list<std::uint16_t> codes) {
    Recg* r = make(codes);
    r->prev = head->prev;
    r->next = head;
    head->prev->next = r;
    head->prev = r;
    return r;
  }
  Recg* make(std::initializer_list<std::uint16_t> codes) {
    Recg& r = boxes_.emplace_back();
    r.segKind = kSegPlain;
    for (std::uint16_t c : codes) {
      r.codes[r.candidateCount] = c;
      r.distances[r.candidateCount] = static_cast<std::uint16_t>(500 + 100 * r.candidateCount);
      ++r.candidateCount;
    }
    return &r;
  }
  TextLine line{};

 private:
  Recg* sentinel() {
    Recg& s = boxes_.emplace_back();
    s.x1 = s.y1 = s.x2 = s.y2 = -1;
    s.segKind = kSegPlain;
    s.prev = s.next = &s;
    return &s;
  }
  std::deque<Recg> boxes_;
};

class Candidates : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(setRecogCharKind(0, 0), 1); }
  LineFixture f;
};

}  // namespace

TEST_F(Candidates, SetCodeMovesOrInsertsTheFirstCandidate) {
  Recg* box = f.make({0x838D, 0x8CFB, 0x82EB});  // ロ 口 ろ
  box->flags[1] = 1;
  box->confidence[1] = 7;
  ASSERT_EQ(setcode2cand(box, 0x8CFB), 0);
  EXPECT_EQ(box->codes[0], 0x8CFB);
  EXPECT_EQ(box->codes[1], 0x838D);
  EXPECT_EQ(box->distances[0], 600);  // its own distance
  EXPECT_EQ(box->distances[1], 500);
  EXPECT_EQ(box->flags[0], 1);        // flag and confidence go with it
  EXPECT_EQ(box->confidence[0], 7);
  EXPECT_EQ(box->candidateCount, 3);

  ASSERT_EQ(setcode2cand(box, 0x8D48), 0);  // 工, new
  EXPECT_EQ(box->candidateCount, 4);
  EXPECT_EQ(box->codes[0], 0x8D48);
  EXPECT_EQ(box->distances[0], 600);  // the old first distance
  EXPECT_EQ(box->flags[0], 0);
  EXPECT_EQ(box->codes[1], 0x8CFB);
  EXPECT_EQ(box->codes[3], 0x82EB);

  ASSERT_EQ(setcode2cand(box, 0x8D48), 0);  // already first: unchanged
  EXPECT_EQ(box->candidateCount, 4);
}

TEST_F(Candidates, SetCodeOnFullAndEmptyBoxes) {
  Recg* full = f.make({0x8240, 0x8241, 0x8242, 0x8243, 0x8244, 0x8245, 0x8246, 0x8247, 0x8248, 0x8249});
  ASSERT_EQ(setcode2cand(full, 0x82A0), 0);
  EXPECT_EQ(full->candidateCount, 10);
  EXPECT_EQ(full->codes[0], 0x82A0);
  EXPECT_EQ(full->codes[9], 0x8248);  // the last one fell off
  Recg* empty = f.make({});
  ASSERT_EQ(setcode2cand(empty, 0x82A0), 0);
  EXPECT_EQ(empty->candidateCount, 1);
  EXPECT_EQ(empty->distances[0], 0);  // an inserted code
  EXPECT_NE(setcode2cand(nullptr, 0x82A0), 0);
}

TEST_F(Candidates, TheKindFilterRefusesCodes) {
  Recg* box = f.make({0x8260});
  ASSERT_EQ(setRecogCharKind(kKindDigit, 0), 1);
  EXPECT_NE(setcode2cand(box, 0x82A0), 0);
  EXPECT_EQ(box->codes[0], 0x8260);
  EXPECT_EQ(box->candidateCount, 1);
  EXPECT_EQ(setcode2cand(box, 0x8250), 0);
}

TEST_F(Candidates, SameCodeAndSpace) {
  Recg* box = f.make({0x8141, 0x8143, 0x8144});
  EXPECT_EQ(samecode(box->codes, box->candidateCount, 0x8143), 1);
  EXPECT_EQ(samecode(box->codes, 2, 0x8144), 0);
  EXPECT_EQ(samecode(box->codes, 0, 0x8141), 0);
  EXPECT_EQ(samecode(nullptr, 3, 0x8141), 0);
  ASSERT_EQ(setSpaceToRECG(box), 1);
  EXPECT_EQ(box->candidateCount, 1);
  EXPECT_EQ(box->codes[0], 0x8140);
  EXPECT_EQ(box->distances[0], 0);
  EXPECT_EQ(box->codes[1], kRecgNoCode);
  EXPECT_EQ(box->distances[1], kRecgNoDistance);
}

TEST_F(Candidates, NeighbourCodesInReadingOrder) {
  Recg* a = f.add(f.line.recg, {0x82A0});
  Recg* b = f.add(f.line.recg, {0x82A2});
  Recg* c = f.add(f.line.recg, {0x82A4});
  // b's merge alternative covers b and c: its next link is the list head.
  Recg* bc = f.make({0x8D91});
  bc->segKind = kSegMergeAlternative;
  bc->next = f.line.recg;
  b->alternatives = bc;
  // a's alternative covers a and b.
  Recg* ab = f.make({0x8A94});
  ab->segKind = kSegMergeAlternative;
  ab->next = c;
  a->alternatives = ab;
  struct Case {
    const Recg* box;
    std::uint16_t prev;
    std::uint16_t next;
  };
  const Case cases[] = {
      {a, 0, 0x82A2}, {b, 0x82A0, 0x82A4}, {c, 0x82A2, 0}, {bc, 0x82A0, 0}, {ab, 0, 0x82A4},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(rrpPrevcode(&f.line, k.box), k.prev);
    EXPECT_EQ(rrpNextcode(&f.line, k.box), k.next);
  }
  // Chosen lists end at their own sentinel.
  Recg* x = f.add(f.line.chosen, {0x8341});
  Recg* y = f.add(f.line.chosen, {0x8343});
  EXPECT_EQ(rrpPrevcode(&f.line, x), 0);
  EXPECT_EQ(rrpNextcode(&f.line, x), 0x8343);
  EXPECT_EQ(rrpNextcode(&f.line, y), 0);
  EXPECT_EQ(rrpPrevcode(nullptr, y), 0);
}

TEST_F(Candidates, ChosenBoxesLetGoOfSharedRings) {
  Recg* joined = f.add(f.line.recg, {0x8CEA});
  joined->segKind = kSegRing;
  Recg* part = f.make({0x8CFB});
  part->prev = part->next = joined;
  joined->alternatives = part;
  Recg* copy = f.add(f.line.chosen, {0x8CEA});
  copy->segKind = kSegRing;
  copy->alternatives = part;
  Recg* own = f.add(f.line.chosen, {0x82A0});
  Recg* ownPart = f.make({0x82A0});
  own->alternatives = ownPart;
  ASSERT_EQ(rrpDpclr(&f.line), 1);
  EXPECT_EQ(copy->alternatives, nullptr);
  EXPECT_EQ(joined->alternatives, part);   // the box list still owns the ring
  EXPECT_EQ(own->alternatives, ownPart);   // not shared: left alone
  EXPECT_EQ(rrpDpclr(nullptr), 0);
}
