#include "recog_jpn/coarse_search.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "records/records.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/fixtures/memory_set.h"

namespace quvel::kestrun {
namespace {

using testing::fixtureCentroid;
using testing::fixtureLink;
using testing::fixtureTemplate;
using testing::flatTreeSet;
using testing::openContext;

// Counts the comparisons made through it.
int comparisons = 0;
std::uint32_t countingDistance(const std::uint8_t* a, const std::uint8_t* b, std::int32_t n, std::uint32_t bound) {
  ++comparisons;
  return testing::fullByteDistance(a, b, n, bound);
}

class CoarseSearch : public ::testing::Test {
 protected:
  void build(const DictionarySetImage& f) {
    set_ = std::make_unique<DictionarySet>();
    testing::buildMemorySet(f, *set_);
  }
  // Searches with a box whose feature is `value` everywhere.
  // With `descent`, from or into the green level kept there.
  std::int16_t search(std::uint8_t value, const BoxContext& ctx, KeptLevel* descent = nullptr) {
    feature_.fill(value);
    box_ = BoxWorkRecord{};
    box_.feature = feature_.data();
    resetRankedList(list_, std::int32_t{0x7FFFFFFF}, 0.0f);
    return searchClusterTree(*set_, box_, list_, ctx, nullptr, descent);
  }
  std::vector<std::int32_t> distances() const {
    std::vector<std::int32_t> out;
    for (int k = 0; k < box_.candidateCount; ++k) out.push_back(list_[static_cast<std::size_t>(k)].distance);
    return out;
  }
  std::vector<std::uint16_t> codes() const {
    std::vector<std::uint16_t> out;
    for (int k = 0; k < box_.candidateCount; ++k) out.push_back(list_[static_cast<std::size_t>(k)].code);
    return out;
  }

  std::unique_ptr<DictionarySet> set_;
  std::array<std::uint8_t, kFeatureBytes> feature_{};
  BoxWorkRecord box_{};
  CandidateList list_{};
};

TEST(CoarseInsertion, KeepsOneEntryPerCodeInDistanceOrder) {
  const CharTemplate a = fixtureTemplate(0x82A0, 1), b = fixtureTemplate(0x82A2, 1), c = fixtureTemplate(0x82A4, 1);
  CandidateList list;
  resetRankedList(list, std::int32_t{0x7FFFFFFF}, 0.0f);
  insertCoarseCandidate(list, a, 50);
  insertCoarseCandidate(list, b, 30);
  insertCoarseCandidate(list, a, 20);  // nearer: moves up from its own place
  insertCoarseCandidate(list, a, 40);  // farther than its entry: ignored
  insertCoarseCandidate(list, c, 30);  // equal distance: after b
  EXPECT_EQ(list[0].code, a.code);
  EXPECT_EQ(list[0].distance, 20);
  EXPECT_EQ(list[1].code, b.code);
  EXPECT_EQ(list[2].code, c.code);
  EXPECT_TRUE(isEmptyCandidate(list[3]));
  EXPECT_EQ(list[0].source, &a);
}

TEST(CoarseInsertion, AFullListTakesACandidateAtTheBoundAfterItsEquals) {
  std::vector<CharTemplate> t;
  for (std::uint16_t i = 0; i < 8; ++i) t.push_back(fixtureTemplate(static_cast<std::uint16_t>(0x889F + i), 1));
  CandidateList list;
  resetRankedList(list, std::int32_t{0x7FFFFFFF}, 0.0f);
  const std::int32_t d[] = {10, 20, 30, 40, 50, 70, 70};
  std::int32_t bound = 0;
  for (int i = 0; i < 7; ++i) bound = insertCoarseCandidate(list, t[static_cast<std::size_t>(i)], d[i]);
  EXPECT_EQ(bound, 70);
  EXPECT_EQ(insertCoarseCandidate(list, t[7], 70), 70);
  EXPECT_EQ(list[5].code, t[5].code);  // the equal entry stays ahead
  EXPECT_EQ(list[6].code, t[7].code);  // the old last entry is lost
}

TEST_F(CoarseSearch, RanksTheNearestSevenCodesAndScalesTheirDistances) {
  std::vector<CharTemplate> t;
  for (std::uint8_t v = 1; v <= 9; ++v) t.push_back(fixtureTemplate(static_cast<std::uint16_t>(0x889F + v), v));
  t.push_back(fixtureTemplate(0x88A0, 12));  // a second template of the first code, farther
  build(flatTreeSet(t));
  search(0, openContext());
  ASSERT_EQ(box_.candidateCount, 7);
  for (int k = 0; k < 7; ++k) {
    const std::int32_t v = k + 1;
    EXPECT_EQ(list_[static_cast<std::size_t>(k)].code, 0x889F + v);
    EXPECT_EQ(list_[static_cast<std::size_t>(k)].distance, 196 * v * v);
  }
  // N = 14 (the norm of template 1): d / N + d / 1000.
  EXPECT_FLOAT_EQ(list_[0].scaledDistance, 196.0f / 14.0f + 0.196f);
  EXPECT_FLOAT_EQ(list_[1].scaledDistance, 784.0f / 14.0f + 0.784f);
  EXPECT_EQ(box_.normalisedBestDistance, 14);
}

TEST_F(CoarseSearch, KeepsOnlyTheRedClustersWithinHalfAgainTheBestDistance) {
  DictionarySetImage f = testing::smallFixtureSet();
  f.red = {fixtureCentroid(0, 10), fixtureCentroid(1, 20)};
  f.yellow = {fixtureCentroid(0, 10), fixtureCentroid(1, 20)};
  f.green = {fixtureCentroid(0, 10), fixtureCentroid(1, 20)};
  f.redLinks = {fixtureLink(0, 0), fixtureLink(1, 1)};
  f.yellowLinks = {fixtureLink(0, 0), fixtureLink(1, 1)};
  f.templates = {fixtureTemplate(0x82A0, 10), fixtureTemplate(0x82A2, 20)};
  f.greenLinks = {fixtureLink(0, 0), fixtureLink(1, 1)};
  build(f);
  // 12: distances 784 and 12544, past 1.5 x 784: one cluster survives.
  search(12, openContext());
  EXPECT_EQ(codes(), std::vector<std::uint16_t>{0x82A0});
  // 15: equal distances, both survive.
  search(15, openContext());
  EXPECT_EQ(codes(), (std::vector<std::uint16_t>{0x82A0, 0x82A2}));
}

TEST_F(CoarseSearch, DirectionMaskExcludesTheFormsOfTheOtherWriting) {
  CharTemplate horizontal = fixtureTemplate(0x8141, 1), vertical = fixtureTemplate(0x8142, 2),
               both = fixtureTemplate(0x8143, 3), plain = fixtureTemplate(0x8144, 4);
  horizontal.shapeMask |= kShapeHorizontalOnly;
  vertical.shapeMask |= kShapeVerticalOnly;
  both.shapeMask |= kShapeHorizontalOnly | kShapeVerticalOnly;
  build(flatTreeSet({horizontal, vertical, both, plain}));
  struct Case {
    std::int32_t directionMask;
    std::vector<std::uint16_t> codes;
  };
  const Case cases[] = {
      {1, {0x8141, 0x8144}},
      {2, {0x8142, 0x8144}},
      {3, {0x8141, 0x8142, 0x8144}},
      {0, std::vector<std::uint16_t>(7, 0x8140)},  // no template qualifies: the empty result
  };
  for (const auto& c : cases) {
    const std::int16_t r = search(0, openContext(2, 0x0F, c.directionMask));
    EXPECT_EQ(codes(), c.codes) << "direction mask " << c.directionMask;
    EXPECT_EQ(r == kCoarseNoCandidate, c.directionMask == 0);
  }
}

TEST_F(CoarseSearch, ShapeClassesAndSmallOnlyCodesDecideWhichTemplatesCompare) {
  CharTemplate wide = fixtureTemplate(0x815B, 1), comma = fixtureTemplate(0x8141, 2), kanji = fixtureTemplate(0x88EA, 3);
  wide.shapeMask = 0x02;
  build(flatTreeSet({wide, comma, kanji}));
  static std::array<std::uint32_t, 65536> attributes{};
  attributes[0x8141] = kAttrSmallMark;
  BoxContext ctx = openContext(2, 0x01);
  ctx.attributeFlags = attributes.data();
  ctx.smallBox = true;
  search(0, ctx);
  EXPECT_EQ(codes(), (std::vector<std::uint16_t>{0x8141, 0x88EA}));
  ctx.smallBox = false;
  search(0, ctx);
  EXPECT_EQ(codes(), std::vector<std::uint16_t>{0x88EA});
  ctx.shapeMask = 0x03;
  search(0, ctx);
  EXPECT_EQ(codes(), (std::vector<std::uint16_t>{0x815B, 0x88EA}));
}

TEST(SmallBox, HalfTheLineStandardSizeOrNoLine) {
  TextLine line{};
  line.stdWidth = line.stdHeight = 24;
  EXPECT_TRUE(isSmallBox(&line, 10, 10));
  EXPECT_TRUE(isSmallBox(&line, 12, 12));
  EXPECT_FALSE(isSmallBox(&line, 13, 10));
  line.stdWidth = line.stdHeight = 18;
  EXPECT_FALSE(isSmallBox(&line, 10, 10));
  EXPECT_TRUE(isSmallBox(nullptr, 100, 100));
}

TEST_F(CoarseSearch, AKindMapThatAllowsNothingLeavesTheEmptyResult) {
  build(flatTreeSet({fixtureTemplate(0x82A0, 1), fixtureTemplate(0x82A2, 2)}));
  static const std::array<std::uint8_t, 65536> none{};
  BoxContext ctx = openContext();
  ctx.kindMap = none.data();
  EXPECT_EQ(search(0, ctx), kCoarseNoCandidate);
  EXPECT_EQ(box_.candidateCount, 7);
  for (std::size_t k = 0; k < 7; ++k) {
    EXPECT_EQ(list_[k].code, 0x8140);
    EXPECT_EQ(list_[k].scaledDistance, 1500.0f);
  }
}

TEST_F(CoarseSearch, ASpaceTemplateOnTopGivesOneCandidateAt1500) {
  CharTemplate space = fixtureTemplate(0x8140, 1);
  build(flatTreeSet({space, fixtureTemplate(0x82A0, 2)}));
  EXPECT_EQ(search(0, openContext()), kCoarseNoCandidate);
  EXPECT_EQ(box_.candidateCount, 1);
  EXPECT_EQ(list_[0].code, 0x8140);
  EXPECT_EQ(list_[0].scaledDistance, 1500.0f);

  // A pseudo code 0x8140 is a candidate like any other.
  space.codeFlags = kCodeIsPseudo;
  build(flatTreeSet({space, fixtureTemplate(0x82A0, 2)}));
  EXPECT_NE(search(0, openContext()), kCoarseNoCandidate);
  EXPECT_EQ(box_.candidateCount, 2);
}

TEST_F(CoarseSearch, ComparesATemplateOnceHoweverManyClustersReachIt) {
  DictionarySetImage f = flatTreeSet({fixtureTemplate(0x82A0, 1), fixtureTemplate(0x82A2, 2)});
  f.green = {fixtureCentroid(0, 0), fixtureCentroid(1, 0)};
  f.yellowLinks = {fixtureLink(0, 0), fixtureLink(0, 1)};
  f.greenLinks = {fixtureLink(0, 0), fixtureLink(0, 1), fixtureLink(1, 0), fixtureLink(1, 1)};
  build(f);
  BoxContext ctx = openContext();
  ctx.byteDistance = countingDistance;
  comparisons = 0;
  search(0, ctx);
  EXPECT_EQ(comparisons, 1 + 1 + 2 + 2);  // red, yellow, two greens, two templates
  EXPECT_EQ(codes(), (std::vector<std::uint16_t>{0x82A0, 0x82A2}));
  // The next box reaches them again.
  comparisons = 0;
  search(0, ctx);
  EXPECT_EQ(comparisons, 6);
}

TEST_F(CoarseSearch, WalksEachReachedClustersOwnLinksOnly) {
  // Green cluster 1 has no links, cluster 2 lies far (cut) and its link
  // sits between those of 0 and 3; 3 holds the run's last links.
  DictionarySetImage f = flatTreeSet({fixtureTemplate(0x82A0, 1), fixtureTemplate(0x82A2, 2),
                                      fixtureTemplate(0x82A4, 3), fixtureTemplate(0x82A6, 4),
                                      fixtureTemplate(0x82A8, 5)});
  f.green = {fixtureCentroid(0, 0), fixtureCentroid(1, 0), fixtureCentroid(2, 200), fixtureCentroid(3, 0)};
  f.yellowLinks = {fixtureLink(0, 0), fixtureLink(0, 1), fixtureLink(0, 2), fixtureLink(0, 3)};
  f.greenLinks = {fixtureLink(3, 4), fixtureLink(0, 0), fixtureLink(2, 2), fixtureLink(0, 1), fixtureLink(3, 3)};
  build(f);
  search(0, openContext());
  EXPECT_EQ(codes(), (std::vector<std::uint16_t>{0x82A0, 0x82A2, 0x82A6, 0x82A8}));
}

TEST_F(CoarseSearch, AKeptGreenLevelGivesEveryContextTheListOfAFullDescent) {
  // Green cluster 2 lies far (cut); the templates carry direction forms and
  // shape classes, so each context takes others of those reached.
  CharTemplate horizontal = fixtureTemplate(0x8141, 1), vertical = fixtureTemplate(0x8142, 2),
               wide = fixtureTemplate(0x815B, 3), far = fixtureTemplate(0x82A6, 4), plain = fixtureTemplate(0x88EA, 5);
  horizontal.shapeMask |= kShapeHorizontalOnly;
  vertical.shapeMask |= kShapeVerticalOnly;
  wide.shapeMask = 0x02;
  DictionarySetImage f = flatTreeSet({horizontal, vertical, wide, far, plain});
  f.green = {fixtureCentroid(0, 0), fixtureCentroid(1, 3), fixtureCentroid(2, 200)};
  f.yellowLinks = {fixtureLink(0, 0), fixtureLink(0, 1), fixtureLink(0, 2)};
  f.greenLinks = {fixtureLink(0, 0), fixtureLink(1, 1), fixtureLink(1, 2), fixtureLink(2, 3), fixtureLink(0, 4)};
  build(f);
  const BoxContext contexts[] = {openContext(2, 0x0F, 1), openContext(2, 0x0F, 2), openContext(1, 0x01, 3),
                                 openContext(3, 0x02, 1), openContext(2, 0x0F, 0)};
  for (const std::uint8_t value : {0, 2, 4}) {
    KeptLevel kept;
    search(value, contexts[0], &kept);
    ASSERT_TRUE(kept.made);
    for (const BoxContext& context : contexts) {
      BoxContext ctx = context;
      ctx.byteDistance = countingDistance;
      comparisons = 0;
      const std::int16_t fresh = search(value, ctx);
      const int freshComparisons = comparisons;
      const std::vector<std::uint16_t> freshCodes = codes();
      const std::vector<std::int32_t> freshDistances = distances();
      const std::int32_t freshBest = box_.normalisedBestDistance;
      // Another feature's levels are left in the set's lists.
      search(value == 0 ? 3 : 0, ctx);
      comparisons = 0;
      EXPECT_EQ(search(value, ctx, &kept), fresh);
      EXPECT_EQ(codes(), freshCodes) << int(value) << " shape " << int(ctx.shapeMask);
      EXPECT_EQ(distances(), freshDistances);
      EXPECT_EQ(box_.normalisedBestDistance, freshBest);
      // Only the templates are compared: one red, one yellow and three
      // green clusters are not.
      EXPECT_EQ(comparisons, freshComparisons - 5);
    }
  }
}

TEST(TemplateMarks, ASearchStartsWithNoneTakenAcrossTheWrapOfItsNumber) {
  TemplateMarks marks;
  ASSERT_TRUE(marks.allocate(3));
  // Template 1 taken once and left; template 2 taken in every search. Past
  // 65,535 searches the numbers come round: a stale stamp must never read
  // as taken.
  marks.beginSearch();
  marks.take(1);
  for (int search = 0; search < 70'000; ++search) {
    marks.beginSearch();
    ASSERT_FALSE(marks.taken(0) || marks.taken(1) || marks.taken(2)) << "search " << search;
    marks.take(2);
    ASSERT_TRUE(marks.taken(2));
    ASSERT_FALSE(marks.taken(1));
  }
}

// Runs marked over 300 searches (past the wrap of the 8-bit number), each
// search marking some of a table of runs: short runs that fit a word, one
// that reaches the array's end (no word), one longer than a word, a run
// marked twice in one search. Exactly the classes of the runs marked in
// the search read as reached, whatever earlier searches stamped.
TEST(ClassMarks, ASearchReachesExactlyTheRunsItMarked) {
  struct Run {
    std::size_t first, count;
  };
  constexpr std::size_t kSize = 24;
  const std::array<Run, 6> runs = {{{0, 3}, {3, 1}, {4, 8}, {12, 9}, {21, 2}, {23, 1}}};
  ClassMarks marks;
  ASSERT_TRUE(marks.allocate(kSize));
  for (unsigned search = 0; search < 300; ++search) {
    marks.beginSearch();
    const unsigned chosen = (search * 37u + 11u) % 64u;
    std::array<bool, kSize> expected{};
    for (std::size_t r = 0; r < runs.size(); ++r) {
      if (((chosen >> r) & 1u) == 0) continue;
      ASSERT_TRUE(marks.markRun(runs[r].first, runs[r].count));
      ASSERT_FALSE(marks.markRun(runs[r].first, runs[r].count)) << "a marked run is marked already";
      for (std::size_t c = runs[r].first; c < runs[r].first + runs[r].count; ++c) expected[c] = true;
    }
    for (std::size_t c = 0; c < kSize; ++c)
      ASSERT_EQ(marks.reached(c), expected[c]) << "search " << search << " class " << c;
  }
  // A run past the end is cut to the array; none is marked from beyond it.
  marks.beginSearch();
  EXPECT_TRUE(marks.markRun(22, 5));
  EXPECT_TRUE(marks.reached(22) && marks.reached(23) && !marks.reached(21));
  EXPECT_FALSE(marks.markRun(kSize, 1));
  EXPECT_FALSE(marks.markRun(5, 0));
}

TEST_F(CoarseSearch, RepeatedSearchesKeepTheirCandidatesAcrossTheWrapOfTheMarks) {
  // Templates reached through several clusters, searched with one feature
  // 66,000 times: every search compares each template once and gives the
  // first search's list.
  DictionarySetImage f = flatTreeSet({fixtureTemplate(0x82A0, 1), fixtureTemplate(0x82A2, 2),
                                      fixtureTemplate(0x82A4, 3)});
  f.green = {fixtureCentroid(0, 0), fixtureCentroid(1, 0)};
  f.yellowLinks = {fixtureLink(0, 0), fixtureLink(0, 1)};
  f.greenLinks = {fixtureLink(0, 2), fixtureLink(0, 0), fixtureLink(1, 0), fixtureLink(1, 1), fixtureLink(1, 2)};
  build(f);
  BoxContext ctx = openContext();
  ctx.byteDistance = countingDistance;
  search(1, ctx);
  const std::vector<std::uint16_t> first = codes();
  ASSERT_EQ(first.size(), 3u);
  for (int k = 0; k < 66'000; ++k) {
    comparisons = 0;
    search(1, ctx);
    ASSERT_EQ(comparisons, 1 + 1 + 2 + 3) << "search " << k;
    ASSERT_EQ(codes(), first) << "search " << k;
  }
}

TEST_F(CoarseSearch, FlagsTheFineClassesOfReachedCodesFromEngineMode2) {
  DictionarySetImage f = flatTreeSet({fixtureTemplate(0x82A0, 1)});
  f.fine.classes = {{0x82A0, 15, 0, 0, 1.0f, {0, 0}}, {0x82A2, 15, 0, 0, 1.0f, {0, 0}},
                    {0x82A0, 15, 0, 0, 1.0f, {0, 0}}};
  build(f);
  search(0, openContext(1));
  const ClassMarks& reached = set_->fine.reachedClasses;
  EXPECT_FALSE(reached.reached(0) || reached.reached(1) || reached.reached(2));
  search(0, openContext(2));
  EXPECT_TRUE(reached.reached(0));
  EXPECT_FALSE(reached.reached(1));
  EXPECT_FALSE(reached.reached(2));  // only the first run of a code is indexed
}

// Each search leaves marked exactly the classes of the codes it reached,
// whatever the last search marked: runs shorter and longer than a word,
// and a short run at the end of the marks; 320 searches, past the wrap of
// the marks' search number.
TEST_F(CoarseSearch, EachSearchFlagsOnlyTheClassesOfItsOwnCodes) {
  const std::array<std::uint16_t, 3> codes = {0x82A0, 0x82A2, 0x82A4};
  const std::array<std::uint32_t, 3> runs = {3, 10, 2};
  DictionarySetImage f = flatTreeSet({fixtureTemplate(codes[0], 1), fixtureTemplate(codes[1], 2),
                                  fixtureTemplate(codes[2], 3)});
  for (std::size_t k = 0; k < codes.size(); ++k)
    for (std::uint32_t i = 0; i < runs[k]; ++i) f.fine.classes.push_back({codes[k], 15, 0, 0, 1.0f, {0, 0}});
  build(f);
  std::array<std::uint8_t, 65536> kinds{};
  BoxContext ctx = openContext(2);
  ctx.kindMap = kinds.data();
  // Bit k of each step: code k is allowed, so reached.
  const std::array<unsigned, 8> steps = {7u, 2u, 4u, 1u, 0u, 5u, 7u, 3u};
  for (std::size_t step = 0; step < 320; ++step) {
    const unsigned allowed = steps[step % steps.size()];
    for (std::size_t k = 0; k < codes.size(); ++k) kinds[codes[k]] = (allowed >> k) & 1u;
    search(0, ctx);
    std::size_t c = 0;
    for (std::size_t k = 0; k < codes.size(); ++k)
      for (std::uint32_t i = 0; i < runs[k]; ++i, ++c)
        ASSERT_EQ(set_->fine.reachedClasses.reached(c), ((allowed >> k) & 1u) != 0)
            << "step " << step << " class " << c;
  }
}

TEST_F(CoarseSearch, LearnedTemplatesJoinWithoutTheShapeAndDirectionTests) {
  DictionarySetImage f = flatTreeSet({fixtureTemplate(0x82A0, 3)});
  f.writeUser = true;
  f.user.templates = {fixtureTemplate(0x82A2, 1), fixtureTemplate(0x82A4, 2), fixtureTemplate(0x82A6, 0)};
  for (auto& t : f.user.templates) t.flags = kTemplateLearned;
  f.user.templates[2].flags |= kTemplateDisabled;
  f.user.links = {fixtureLink(0, 0, kLinkLearned), fixtureLink(0, 1, kLinkLearned | kLinkDeleted),
                  fixtureLink(0, 2, kLinkLearned)};
  build(f);
  search(0, openContext(2, 0x0F, 3));
  EXPECT_EQ(codes(), (std::vector<std::uint16_t>{0x82A2, 0x82A0}));
  EXPECT_EQ(list_[0].templateFlags, kTemplateLearned);
  search(0, openContext(2, 0x0F, 0));  // no system template with mask 0
  EXPECT_EQ(codes(), std::vector<std::uint16_t>{0x82A2});
}

TEST(CoarseAmbiguity, BestDistanceAgainstTheSizeModelLine) {
  // a1, b1, t1, a2, b2, t2, a3, b3: y = 100 below x = 10, 200 + x up to
  // x = 1000, 2000 beyond.
  const std::array<float, 8> model = {0, 100, 10, 0, 2000, 1000, 1, 200};
  struct Case {
    std::int32_t d0, d1;
    std::int16_t result;
  };
  const Case cases[] = {
      {100, 100, kCoarseClear},      // x = 0: first piece, y = 100, not below d0
      {101, 101, kCoarseAmbiguous},  // y = 100 < 101
      {300, 400, kCoarseAmbiguous},  // x = 70: middle piece, y = 270 < 300
      {260, 360, kCoarseClear},      // y = 270 >= 260
      {1900, 3500, kCoarseClear},    // x = 1120: y = 2000
      {2001, 4000, kCoarseAmbiguous},
  };
  for (const auto& c : cases) {
    CandidateList list{};
    list[0].distance = c.d0;
    list[1].distance = c.d1;
    EXPECT_EQ(isCoarseAmbiguous(list, model), c.result) << c.d0 << " " << c.d1;
  }
}

}  // namespace
}  // namespace quvel::kestrun
