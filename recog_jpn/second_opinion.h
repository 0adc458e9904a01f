#pragma once
// Merging the classifier library's answer into the candidate list: its
// codes are taken outright when its two best distances say it is sure;
// otherwise the classifier's best four, the final best four and the coarse
// best four vote. Only codes change: every position keeps its scaled
// distance and flags.

#include <cstdint>
#include <span>

#include "recog_jpn/candidate_list.h"

namespace quvel::kestrun {

// Codes of each opinion that take part in the vote.
inline constexpr std::size_t kVoteCodesPerOpinion = 4;

// The classifier library's answer: its candidate count n (a count below 1
// means no answer) and its combined list, best first.
struct SecondOpinion {
  std::int16_t count = 0;
  const std::uint16_t* codes = nullptr;
  const std::int32_t* distances = nullptr;
};

// Whether the classifier library is sure of its answer, from the first two
// distances of its combined list: then its codes replace the candidates.
bool secondOpinionIsSure(std::int32_t best, std::int32_t second);

// Merges `opinion` into the first `candidateCount` entries of `list`.
// `coarseCodes` are the best codes of the coarse list before the fine
// classification (at most four). Returns the new candidate count.
std::int16_t mergeSecondOpinion(std::span<const std::uint16_t> coarseCodes, const SecondOpinion& opinion,
                                CandidateList& list, std::int16_t candidateCount);

}  // namespace quvel::kestrun
