/*
 * Checks two steps of box recognition on hand-made scores, with no dictionary or picture. The
 * first test asks whether the gap between the two best scores calls for a second opinion; the
 * second copies a ranked list into a box record and checks which slots are written.
 */
#include "recog_jpn/recognize_char.h"

#include <gtest/gtest.h>

#include "records/records.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {
namespace {

TEST(SecondOpinionGate, RunsWhenTheTwoBestAreClose) {
  struct Case {
    std::uint32_t mode;
    float s0, s1;
    bool runs;
  };
  // Scores are cut to whole numbers: 659.9 counts as 659, so a / 2 is 129 and the sum 579 still
  // runs, while 580 does not. At s0 = 4000 the sum is only 275 for a = 550, so that pair pins a
  // separate limit on the gap.
  const Case cases[] = {
      {kEngineSecondOpinion, 400, 500, true},   // a = 100, b = 50: 50 - 50 + 500 = 500
      {kEngineSecondOpinion, 400, 700, false},  // a = 300: 150 - 50 + 500 = 600
      {kEngineSecondOpinion, 400, 659.9f, true},   // a = 259: 129 - 50 + 500 = 579
      {kEngineSecondOpinion, 400, 660, false},     // a = 260: 580
      {kEngineSecondOpinion, 4000, 4549, true},    // a = 549, b = 500
      {kEngineSecondOpinion, 4000, 4550, false},   // a = 550
      {kEngineMultiValuedSecond, 400, 500, true},
      {kEngineMultiValuedSecond, 400, 700, false},
      {kEngineMultiValuedAll, 400, 32767, true},  // always
      {kEngineCoarseFine, 400, 500, false},       // no second opinion in mode 2
      {kEngineCoarse, 400, 500, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(secondOpinionWanted(c.mode, c.s0, c.s1), c.runs) << c.mode << " " << c.s0 << " " << c.s1;
}

TEST(FillRecg, CopiesTheCountedCandidatesAndEmptiesTheRestOfTheFirstSeven) {
  CandidateList list;
  resetRankedList(list, std::int32_t{0}, 0.0f);
  CharTemplate learned{};
  learned.flags = kTemplateLearned;
  list[0] = {0x82A0, kTemplateLearned, 0, &learned, 5, 1234.9f};
  list[1] = {0x0101, 0, kCodeIsPseudo, nullptr, 6, 32767.0f};
  list[2] = {0x82A4, 0, 0, nullptr, 7, 40000.0f};
  list[3] = {0x82A6, 0, 0, nullptr, 8, 50.0f};  // beyond the count
  Recg r{};
  // Marker values show which slots the call leaves alone: the last three must keep them.
  for (int k = 0; k < kRecgCandidates; ++k) {
    r.codes[k] = 0x1111;
    r.distances[k] = 0x2222;
    r.flags[k] = 9;
  }
  fillRecgCandidates(r, list, 3);
  EXPECT_EQ(r.candidateCount, 3);
  const std::uint16_t codes[] = {0x82A0, 0x0101, 0x82A4, 0x8140, 0x8140, 0x8140, 0x8140, 0x1111, 0x1111, 0x1111};
  // Fractions are dropped, and 40000 is capped at 0x7FFF, the distance empty slots also get.
  const std::uint16_t distances[] = {1234, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x2222, 0x2222, 0x2222};
  const std::uint8_t flags[] = {0, 1, 0, 0, 0, 0, 0, 9, 9, 9};
  for (int k = 0; k < kRecgCandidates; ++k) {
    EXPECT_EQ(r.codes[k], codes[k]) << k;
    EXPECT_EQ(r.distances[k], distances[k]) << k;
    EXPECT_EQ(r.flags[k], flags[k]) << k;
  }
  EXPECT_EQ(r.learned, 1);
  // The template still carries the learned flag, so the result must follow the candidate's own
  // copy.
  list[0].templateFlags = 0;
  fillRecgCandidates(r, list, 3);
  EXPECT_EQ(r.learned, 0);
}

}  // namespace
}  // namespace quvel::kestrun
