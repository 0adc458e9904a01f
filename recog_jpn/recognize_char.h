#pragma once
// One-character recognition: a character box of a 1-bit page becomes up to
// seven ranked candidates with distances (ten with the look-alikes) and,
// while the engine asks for reject output, a confidence level. The engine
// mode decides how far the chain of steps goes:
//   1   coarse search only
//   2   coarse search; fine classification when the coarse result is ambiguous
//   3   as 2; after a fine classification, the classifier library's opinion
//       merged in when the two best candidates are close
//   10  coarse search and fine classification always, then the multi-valued
//       classifier's candidates (it needs the grey page image)
//   11  as 2; after a fine classification the multi-valued classifier's
//       candidates when the two best are close (grey page image needed)
// The exports recognizeChar and recognizeAlternatives are in kestrun.h.

#include <array>
#include <cstdint>

#include "recog_jpn/candidate_list.h"
#include "recog_jpn/confidence.h"
#include "recog_jpn/second_opinion.h"

struct CPICT_INFO;
struct Recg;

namespace quvel::kestrun {

// Candidates of each list of the classifier library.
inline constexpr std::size_t kClassifierCandidates = 10;

// The three result lists of one classification by the classifier library,
// in the order of its arguments, and its count. Unwritten entries hold code
// 0 and distance 32767 (what ends a list).
struct ClassifierOpinion {
  std::int16_t count = 0;
  std::array<std::uint16_t, kClassifierCandidates> codes1{}, codes2{}, codes3{};
  std::array<std::int32_t, kClassifierCandidates> distances1{}, distances2{}, distances3{};

  ClassifierOpinion() { reset(); }
  void reset();
  // The combined (third) list, for the merge.
  SecondOpinion merged() const { return {count, codes3.data(), distances3.data()}; }
  ClassifierLists forConfidence() const { return {distances2.data(), codes3.data(), distances3.data()}; }
};

// Whether the second opinion runs after a fine classification, from the
// scaled distances s0 and s1 of the two best candidates: always in engine
// mode 10; in modes 3 and 11 when the gap a = s1 - s0 is below 550 and
// a / 2 - s0 / 8 + 500 is below 580 (whole numbers, cut toward zero);
// never in the other modes.
bool secondOpinionWanted(std::uint32_t engineMode, float s0, float s1);

// Writes the first `count` candidates of `list` into the box (codes,
// distances cut to whole numbers with 32767 and above as 0x7FFF, flag 1 for
// a pseudo code), empties places count..6, leaves places 7..9, and sets
// the box's learned flag from the best candidate's template.
void fillRecgCandidates(Recg& box, const CandidateList& list, std::int16_t count);

struct DictionarySet;
struct BoxWorkRecord;

// Clears the set's three feature buffers and points the work record at them.
void clearFeatures(DictionarySet& set, BoxWorkRecord& box);

// The fine projection of the work record's box of `image` in
// box.projection (the buffers cleared first), as a reading of the box makes
// it: normalised (and repaired) by the directional feature's step, the fine
// feature read from the kept box image when there is one. A box whose
// pixels an earlier reading featured takes its features from the feature
// memo (the projection too when that reading classified finely; else it is
// made now and kept there). Returns kRcgOk, kRcgBlankBox, or another status
// of the feature steps.
std::int16_t boxProjection(CPICT_INFO& image, DictionarySet& set, BoxWorkRecord& box);

}  // namespace quvel::kestrun
