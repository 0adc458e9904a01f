#include "recog_jpn/fine_classification.h"

#include <cmath>

#include "platform/brennick/brennick.h"

namespace quvel::kestrun {

namespace {

// Distance of an empty fine entry and the first bound.
constexpr float kFineFarDistance = 3.4028233e30f;
// Entries at or beyond this distance were never filled.
constexpr float kFineUnfilled = 3.40282347e20f;
// Distance of the entries behind the fine count.
constexpr float kFineDroppedDistance = 2147483648.0f;
constexpr double kFineDamping = 0.9;

int compareFineDistance(const void* a, const void* b) {
  return static_cast<const FineEntry*>(a)->distance > static_cast<const FineEntry*>(b)->distance ? 1 : -1;
}

// Maps fine distances onto the coarse scale; returns the number of entries
// that hold a class.
std::size_t scaleFineDistances(const FineDictionary& fine, FineList& list) {
  std::size_t count = 0;
  for (; count < kUsableCandidates && list[count].distance < kFineUnfilled; ++count) {
    FineEntry& e = list[count];
    const float v = static_cast<float>((static_cast<double>(e.distance) - fine.e1) / fine.e2 * kFineDamping);
    float scaled = static_cast<float>(static_cast<double>(v) * fine.d2 + fine.d1);
    // NaN (a zero divisor) fails both tests: it counts as the far end.
    if (!(scaled <= kMaxScaledDistance)) scaled = kMaxScaledDistance;
    if (scaled < 1.0f) scaled = 1.0f;
    e.scaledDistance = scaled;
  }
  for (std::size_t k = count; k < kUsableCandidates; ++k) {
    list[k].distance = kFineDroppedDistance;
    list[k].code = kEmptyCandidateCode;
    list[k].scaledDistance = kMaxScaledDistance;
  }
  return count;
}

}  // namespace

float insertFineCandidate(FineList& list, const FineClass& cls, float d) {
  return insertRankedCandidate(list, FineEntry{cls.code, 0, 0, &cls, d, 0.0f});
}

std::int16_t chooseCoarseOrFine(const CandidateList& coarse, const FineList& fine) {
  const float a0 = coarse[0].scaledDistance, a1 = coarse[1].scaledDistance;
  const float b0 = fine[0].scaledDistance, b1 = fine[1].scaledDistance;
  if (a0 > kGoodScaledDistance) return kTakeFineList;
  if (static_cast<float>(static_cast<std::int32_t>(b0)) < a0) return kTakeFineList;
  const float ra = (a1 - a0) / a0;
  const float rb = (b1 - b0) / b0;
  if (rb > ra) return kTakeFineList;
  if (static_cast<float>(2.3 * static_cast<double>(rb)) <= ra) return kKeepCoarseList;
  return a0 <= 300.0f ? kKeepCoarseList : kTakeFineList;
}

std::int16_t classifyFine(const FineDictionary& fine, BoxWorkRecord& box, CandidateList& list, const BoxContext& ctx) {
  FineList found;
  resetRankedList(found, kFineFarDistance, kMaxScaledDistance);
  float bound = kFineFarDistance;
  bool inserted = false;
  const std::int32_t n = fine.n;
  for (std::size_t c = 0; c < fine.classCount(); ++c) {
    const FineClass& cls = fine.classes[c];
    if ((fine.classFlags[c] & kFineClassReached) == 0 || !ctx.shapeFits(cls.classByte, cls.code)) continue;
    const float d = ctx.floatDistance(box.projection, fine.mean(c), n, bound);
    if (d <= bound) {
      bound = insertFineCandidate(found, cls, d);
      inserted = true;
    }
  }
  qSort(found.data(), static_cast<std::int32_t>(kUsableCandidates), sizeof(FineEntry), compareFineDistance);
  if (!inserted || found[0].source == nullptr) return kFineNotGood;

  const std::size_t fineCount = scaleFineDistances(fine, found);
  if (chooseCoarseOrFine(list, found) == kTakeFineList) {
    for (std::size_t k = 0; k < kUsableCandidates; ++k) {
      list[k].code = found[k].code;
      list[k].templateFlags = found[k].templateFlags;
      list[k].flagByte = found[k].flagByte;
      list[k].scaledDistance = found[k].scaledDistance;
    }
    box.candidateCount = static_cast<std::int16_t>(fineCount);
  }
  return list[0].scaledDistance <= kGoodScaledDistance ? kFineGood : kFineNotGood;
}

}  // namespace quvel::kestrun
