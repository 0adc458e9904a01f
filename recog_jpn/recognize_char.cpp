#include "recog_jpn/recognize_char.h"

#include <algorithm>
#include <cmath>

#include "engine/core/records.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

constexpr std::int32_t kOpinionGapLimit = 550;
constexpr std::int32_t kOpinionScoreLimit = 580;
constexpr std::int32_t kNoDistance = 32767;

}  // namespace

void ClassifierOpinion::reset() {
  count = 0;
  codes1.fill(0);
  codes2.fill(0);
  codes3.fill(0);
  distances1.fill(kNoDistance);
  distances2.fill(kNoDistance);
  distances3.fill(kNoDistance);
}

bool secondOpinionWanted(std::uint32_t engineMode, float s0, float s1) {
  if (engineMode == kEngineMultiValuedAll) return true;
  if (engineMode != kEngineSecondOpinion && engineMode != kEngineMultiValuedSecond) return false;
  const auto a = static_cast<std::int32_t>(s1 - s0);
  const auto b = static_cast<std::int32_t>(s0 * 0.125);
  return a < kOpinionGapLimit && a / 2 - b + 500 < kOpinionScoreLimit;
}

void fillRecgCandidates(Recg& box, const CandidateList& list, std::int16_t count) {
  count = std::clamp<std::int16_t>(count, 0, static_cast<std::int16_t>(kUsableCandidates));
  box.candidateCount = count;
  for (std::size_t k = 0; k < kUsableCandidates; ++k) {
    if (k < static_cast<std::size_t>(count)) {
      const CandidateEntry& e = list[k];
      box.codes[k] = e.code;
      box.distances[k] = e.scaledDistance >= kMaxScaledDistance
                             ? std::uint16_t{kRecgNoDistance}
                             : static_cast<std::uint16_t>(std::max(0.0f, std::trunc(e.scaledDistance)));
      box.flags[k] = (e.flagByte & kCodeIsPseudo) != 0 ? 1 : 0;
    } else {
      box.codes[k] = kRecgNoCode;
      box.distances[k] = kRecgNoDistance;
      box.flags[k] = 0;
    }
  }
  box.learned = (list[0].templateFlags & kTemplateLearned) != 0 ? 1 : 0;
}

}  // namespace quvel::kestrun
