#include "recog_jpn/second_opinion.h"

#include <gtest/gtest.h>

#include <vector>

namespace quvel::kestrun {
namespace {

// Candidates with the given codes; scaled distances 100, 200, ... stay at
// their positions whatever the merge does.
CandidateList candidates(const std::vector<std::uint16_t>& codes) {
  CandidateList list;
  resetRankedList(list, std::int32_t{0}, 0.0f);
  for (std::size_t k = 0; k < codes.size(); ++k) list[k].code = codes[k];
  for (std::size_t k = 0; k < kUsableCandidates; ++k) list[k].scaledDistance = 100.0f * static_cast<float>(k + 1);
  return list;
}

std::vector<std::uint16_t> codesOf(const CandidateList& list, std::int16_t count) {
  std::vector<std::uint16_t> out;
  for (std::int16_t k = 0; k < count; ++k) out.push_back(list[static_cast<std::size_t>(k)].code);
  return out;
}

// Letters stand for codes.
constexpr std::uint16_t P = 'P', Q = 'Q', R = 'R', S = 'S', T = 'T', U = 'U', V = 'V', W = 'W', X = 'X';

struct Merge {
  std::vector<std::uint16_t> opinionCodes;
  std::vector<std::int32_t> opinionDistances;
  std::vector<std::uint16_t> finalCodes;
  std::vector<std::uint16_t> coarseCodes;
};

std::vector<std::uint16_t> merge(const Merge& m, std::int16_t n = -1) {
  CandidateList list = candidates(m.finalCodes);
  const SecondOpinion opinion{n >= 0 ? n : static_cast<std::int16_t>(m.opinionCodes.size()), m.opinionCodes.data(),
                              m.opinionDistances.data()};
  const std::int16_t count =
      mergeSecondOpinion(m.coarseCodes, opinion, list, static_cast<std::int16_t>(m.finalCodes.size()));
  for (std::size_t k = 0; k < kUsableCandidates; ++k) EXPECT_EQ(list[k].scaledDistance, 100.0f * (k + 1));
  return codesOf(list, count);
}

TEST(SecondOpinion, ASingleAnswerMovesToTheFront) {
  // The answer is the third candidate: the first two move down.
  EXPECT_EQ(merge({{R}, {100}, {P, Q, R, S}, {}}), (std::vector<std::uint16_t>{R, P, Q, S}));
  // Not among the candidates: all move down, the last is lost.
  EXPECT_EQ(merge({{X}, {100}, {P, Q, R, S}, {}}), (std::vector<std::uint16_t>{X, P, Q, R}));
  // No answer.
  EXPECT_EQ(merge({{X}, {100}, {P, Q}, {}}, 0), (std::vector<std::uint16_t>{P, Q}));
}

TEST(SecondOpinion, ASureClassifierReplacesTheCodesUpToTheCandidateCount) {
  // d0 = 100, d1 = 300: v = 2.4564 - 0.5617 = 1.89.
  EXPECT_EQ(merge({{P, Q, R, S, T, U, V, W, X}, {100, 300}, {T, U, V}, {T}}), (std::vector<std::uint16_t>{P, Q, R}));
  // A code 0 ends the copy.
  EXPECT_EQ(merge({{P, Q, 0, S}, {100, 300}, {T, U, V}, {T}}), (std::vector<std::uint16_t>{P, Q}));
}

TEST(SecondOpinion, OtherwiseTheThreeOpinionsVote) {
  // d0 = 500, d1 = 600: v = 1.2282 - 2.8085 = -1.58, below -0.9333.
  const Merge m{{P, Q, R, S, 'a', 'b', 'c', 'd', 'e', 'f'}, {500, 600}, {P, T, U, V, 'g', 'h', 'i'}, {T, P, W, X}};
  // P 3 votes, T 2; Q and T change places in the exchange ordering.
  EXPECT_EQ(merge(m), (std::vector<std::uint16_t>{P, T, R, S, Q, U, V}));
}

TEST(SecondOpinion, ATieAtTheTopIsDecidedByPlaces) {
  // P and T both have 2 votes: P is first twice (score 0), T second twice
  // (score 2): P leads.
  EXPECT_EQ(merge({{P, T, R, S}, {500, 600}, {P, T, U, V}, {W, X}}), (std::vector<std::uint16_t>{P, T, R, S}));
  // T is first in two groups and P second in two: T leads.
  EXPECT_EQ(merge({{P, T, R, S}, {500, 600}, {T, P, U, V}, {T, P}}).front(), T);
  // P and T with equal places (first once, second once each): the
  // classifier's list is taken unchanged.
  EXPECT_EQ(merge({{T, P, R, S}, {500, 600}, {P, T, U, V}, {}}), (std::vector<std::uint16_t>{T, P, R, S}));
}

}  // namespace
}  // namespace quvel::kestrun
