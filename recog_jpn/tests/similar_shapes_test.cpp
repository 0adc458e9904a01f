/*
 * Checks how a box's candidate list is widened with codes of similar shape. Boxes are built from
 * short code and distance lists, passed to addLookAlikes, and read back as lists, so codes,
 * distances, order and count are compared together. The groups are sorted once before the first
 * test, and the tests share nothing else that changes.
 */
#include "recog_jpn/similar_shapes.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "records/records.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {
namespace {

constexpr std::uint16_t kKa = 0x82A9, kGa = 0x82AA, kKi = 0x82AB;
constexpr std::uint16_t kTouten = 0x8141, kKuten = 0x8142, kComma = 0x8143, kPeriod = 0x8144;
constexpr std::uint16_t kA = 0x8341, kSmallA = 0x8340, kKan = 0x8ABF;

using Candidates = std::vector<std::pair<std::uint16_t, std::uint16_t>>;  // code, distance

// Places past the given candidates hold the no-code and no-distance values. The list must fit in
// kRecgCandidates places.
Recg box(const Candidates& candidates) {
  Recg r{};
  for (std::size_t k = 0; k < kRecgCandidates; ++k) {
    r.codes[k] = kRecgNoCode;
    r.distances[k] = kRecgNoDistance;
    // Each flag byte holds its own index, so a flag moved along with its candidate would show up.
    r.flags[k] = static_cast<std::uint8_t>(k);  // flag bytes stay where they are
  }
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    r.codes[k] = candidates[k].first;
    r.distances[k] = candidates[k].second;
  }
  r.candidateCount = static_cast<std::int16_t>(candidates.size());
  return r;
}

Candidates candidatesOf(const Recg& r) {
  Candidates out;
  for (int k = 0; k < r.candidateCount; ++k) out.emplace_back(r.codes[k], r.distances[k]);
  return out;
}

class SimilarShapes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(sortLookAlikeGroups(), kRcgOk); }
};

TEST_F(SimilarShapes, AddsTheMissingLookAlikesBeforeFartherCandidates) {
  struct Case {
    const char* what;
    Candidates before, after;
  };
  // Distances drop the fraction: 301 x 1.1 = 331.1 becomes 331, which goes before 400 but after
  // 320. In the second case 。 is already there at 420, so the additions take 420 and not the 441
  // that 、 would give. With 漢 first, か in second place brings in no が.
  const Case cases[] = {
      {"か at 300 adds が at (300 + 1) x 1.1", {{kKa, 300}, {kKi, 400}, {kKan, 500}},
       {{kKa, 300}, {kGa, 331}, {kKi, 400}, {kKan, 500}}},
      {"、 with 。 second adds ， and ． at 。's distance", {{kTouten, 400}, {kKuten, 420}, {kKan, 500}},
       {{kTouten, 400}, {kKuten, 420}, {kComma, 420}, {kPeriod, 420}, {kKan, 500}}},
      {"nothing farther: the additions stay at the end", {{kKa, 300}, {kKi, 320}}, {{kKa, 300}, {kKi, 320}, {kGa, 331}}},
      {"a single candidate", {{kKa, 100}}, {{kKa, 100}, {kGa, 111}}},
      {"ア adds ァ", {{kA, 200}}, {{kA, 200}, {kSmallA, 221}}},
      {"ァ already there", {{kA, 200}, {kSmallA, 250}}, {{kA, 200}, {kSmallA, 250}}},
      {"a code without a group", {{kKan, 200}, {kKa, 300}}, {{kKan, 200}, {kKa, 300}}},
      {"the addition's distance stops at 32767", {{kKa, 32767}}, {{kKa, 32767}, {kGa, 32767}}},
  };
  for (const auto& c : cases) {
    Recg r = box(c.before);
    addLookAlikes(r, false, nullptr);
    EXPECT_EQ(candidatesOf(r), c.after) << c.what;
    for (std::size_t k = 0; k < kRecgCandidates; ++k) EXPECT_EQ(r.flags[k], k) << c.what;
  }
}

TEST_F(SimilarShapes, TheKindRestrictionLeavesOutRefusedCodes) {
  std::array<std::uint8_t, 65536> map{};
  // ァ keeps its 0 in the map, so the restricted call adds nothing; the unrestricted call on the
  // same box then adds it.
  map[kA] = 1;
  Recg r = box({{kA, 200}});
  addLookAlikes(r, true, map.data());
  EXPECT_EQ(r.candidateCount, 1);
  addLookAlikes(r, false, map.data());  // without the restriction the map is not read
  EXPECT_EQ(r.candidateCount, 2);
}

TEST_F(SimilarShapes, AFullBoxTakesNoMoreAndIsNotReordered) {
  // 、 lacks ， and ．: the first fills the tenth place, the second ends it.
  Candidates nine = {{kTouten, 400}};
  // Eight fillers leave one place free. At 500 they are farther than the added 441, so sorting
  // would visibly move the addition forward.
  for (std::uint16_t k = 1; k < 9; ++k) nine.emplace_back(static_cast<std::uint16_t>(0x889F + k), 500);
  Recg r = box(nine);
  addLookAlikes(r, false, nullptr);
  ASSERT_EQ(r.candidateCount, 10);
  EXPECT_EQ(r.codes[9], kComma);
  EXPECT_EQ(r.distances[9], 441);  // (400 + 1) x 1.1, and not moved before the 500s
}

TEST_F(SimilarShapes, FindsGroupsByKey) {
  ASSERT_NE(findLookAlikeGroup(kKuten), nullptr);
  // 。 keys two groups; the punctuation group stands first.
  EXPECT_EQ(findLookAlikeGroup(kKuten)->codes[1], kPeriod);
  EXPECT_EQ(findLookAlikeGroup(kKan), nullptr);
  EXPECT_EQ(findLookAlikeGroup(0x8140), nullptr);
}

}  // namespace
}  // namespace quvel::kestrun
