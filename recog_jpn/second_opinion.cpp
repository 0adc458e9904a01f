#include "recog_jpn/second_opinion.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quvel::kestrun {

namespace {

constexpr std::size_t kVoteGroups = 3;
constexpr std::size_t kGroupSlots = 7;
constexpr std::size_t kVoteSlots = kVoteGroups * kGroupSlots;
// The classifier is taken as sure at or above this value of its decision
// line; the line asks for a gap of about 0.457 x best - 76.
constexpr double kSureLimit = -0.9333;
constexpr double kGapWeight = 0.012282;
constexpr double kBestWeight = 0.005617;

struct VoteEntry {
  std::uint16_t code = 0;
  int votes = 0;
};

// Copies codes into the list's first positions while k < m and k < n,
// stopping at a code 0; returns how many were copied. Nothing copied keeps
// the candidates (and their count) as they were.
std::int16_t copyCodes(const std::uint16_t* codes, std::int16_t n, CandidateList& list, std::int16_t m) {
  std::int16_t k = 0;
  for (; k < m && k < n && static_cast<std::size_t>(k) < kUsableCandidates && codes[k] != 0; ++k)
    list[static_cast<std::size_t>(k)].code = codes[k];
  return k > 0 ? k : m;
}

// The single answer moves to the front; the codes before its old place (or
// all but the last, when it had none) move down one place.
void promoteSingleAnswer(std::uint16_t answer, CandidateList& list, std::int16_t m) {
  if (m < 1) return;
  std::size_t k = static_cast<std::size_t>(m) - 1;
  for (std::size_t i = 0; i < static_cast<std::size_t>(m); ++i)
    if (list[i].code == answer) {
      k = i;
      break;
    }
  for (std::size_t i = k; i > 0; --i) list[i].code = list[i - 1].code;
  list[0].code = answer;
}

// Places 1, 2 and 3 of a group (second to fourth) score 1, 2 and 3.
int rankScore(const std::array<std::uint16_t, kVoteSlots>& slots, std::uint16_t code) {
  int score = 0;
  for (std::size_t g = 0; g < kVoteGroups; ++g)
    for (std::size_t place = 1; place < kVoteCodesPerOpinion; ++place)
      if (slots[g * kGroupSlots + place] == code) score += static_cast<int>(place);
  return score;
}

}  // namespace

bool secondOpinionIsSure(std::int32_t best, std::int32_t second) {
  const double d0 = best, d1 = second;
  return (d1 - d0) * kGapWeight - d0 * kBestWeight >= kSureLimit;
}

std::int16_t mergeSecondOpinion(std::span<const std::uint16_t> coarseCodes, const SecondOpinion& opinion,
                                CandidateList& list, std::int16_t m) {
  const std::int16_t n = opinion.count;
  if (n < 1) return m;
  if (n == 1) {
    promoteSingleAnswer(opinion.codes[0], list, m);
    return m;
  }
  if (secondOpinionIsSure(opinion.distances[0], opinion.distances[1])) return copyCodes(opinion.codes, n, list, m);

  // Three groups of slots: the classifier's, the final list's and the
  // coarse list's best codes.
  std::array<std::uint16_t, kVoteSlots> slots{};
  for (std::size_t i = 0; i < std::min<std::size_t>(n, kVoteCodesPerOpinion); ++i) slots[i] = opinion.codes[i];
  for (std::size_t i = 0; i < std::min<std::size_t>(std::max<std::int16_t>(m, 0), kVoteCodesPerOpinion); ++i)
    slots[kGroupSlots + i] = list[i].code;
  for (std::size_t i = 0; i < std::min(coarseCodes.size(), kVoteCodesPerOpinion); ++i)
    slots[2 * kGroupSlots + i] = coarseCodes[i];

  // Distinct codes in slot order with their votes.
  std::array<VoteEntry, kVoteSlots> distinct{};
  std::size_t distinctCount = 0;
  for (std::uint16_t code : slots) {
    if (code == 0) continue;
    auto* known = std::find_if(distinct.begin(), distinct.begin() + distinctCount,
                               [code](const VoteEntry& e) { return e.code == code; });
    if (known != distinct.begin() + distinctCount)
      ++known->votes;
    else
      distinct[distinctCount++] = {code, 1};
  }
  // Most votes first, by pairwise exchange (this order decides among
  // codes of equal votes).
  for (std::size_t i = 0; i + 1 < kVoteSlots; ++i)
    for (std::size_t j = i + 1; j < kVoteSlots; ++j)
      if (distinct[i].votes < distinct[j].votes) std::swap(distinct[i], distinct[j]);

  std::array<std::uint16_t, kVoteSlots> ordered{};
  auto copyOrdered = [&] {
    for (std::size_t i = 0; i < kVoteSlots; ++i) ordered[i] = distinct[i].code;
    return copyCodes(ordered.data(), n, list, m);
  };
  if (distinct[0].votes != distinct[1].votes) return copyOrdered();

  // A tie at the top: the tied codes are ordered by their places, lower
  // (better placed) first; a tie there too leaves the classifier's list.
  std::size_t tied = 0;
  while (tied < kVoteSlots && distinct[tied].votes == distinct[0].votes) ++tied;
  std::array<int, kVoteSlots> score{};
  for (std::size_t i = 0; i < tied; ++i) score[i] = rankScore(slots, distinct[i].code);
  for (std::size_t i = 0; i + 1 < tied; ++i)
    for (std::size_t j = i + 1; j < tied; ++j)
      if (score[j] < score[i]) {
        std::swap(score[i], score[j]);
        std::swap(distinct[i], distinct[j]);
      }
  if (score[0] == score[1]) return copyCodes(opinion.codes, n, list, m);
  return copyOrdered();
}

}  // namespace quvel::kestrun
