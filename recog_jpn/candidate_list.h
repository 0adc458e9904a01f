#pragma once
// The ranked candidate lists of the box being classified: the coarse list
// that the cluster-tree search fills (integer distances, one entry per
// template that won its code) and the fine list of the fine classification
// (float distances, one entry per class). Both hold seven usable entries and
// a spare eighth that the insertion uses as its search stop.

#include <array>
#include <cstddef>
#include <cstdint>

#include "recog_jpn/dictionary_records.h"
#include "recog_jpn/fine_dictionary.h"

namespace quvel::kestrun {

inline constexpr std::size_t kCandidateSlots = 8;
inline constexpr std::size_t kUsableCandidates = 7;
inline constexpr std::size_t kSpareCandidate = 7;

// The code of an empty entry (the full-width space), unless the entry's flag
// byte marks a pseudo code.
inline constexpr std::uint16_t kEmptyCandidateCode = 0x8140;
// Scaled distance of a box without a usable candidate.
inline constexpr float kNoCandidateScaledDistance = 1500.0f;
// Largest scaled distance; it reaches a box as "no distance".
inline constexpr float kMaxScaledDistance = 32767.0f;

struct CandidateEntry {
  std::uint16_t code;
  std::uint32_t templateFlags;  // the template's flags (kTemplateLearned ...)
  std::uint8_t flagByte;        // the template's code flags (kCodeIsPseudo)
  const CharTemplate* source;   // the template that won the entry, or none
  std::int32_t distance;        // squared feature distance
  float scaledDistance;         // the distance a recognised box reports
};

struct FineEntry {
  std::uint16_t code;
  std::uint32_t templateFlags;  // always 0: classes carry no flags
  std::uint8_t flagByte;        // always 0
  const FineClass* source;      // the class that won the entry, or none
  float distance;               // squared distance in the projected space
  float scaledDistance;
};

template <typename Entry>
using RankedList = std::array<Entry, kCandidateSlots>;
using CandidateList = RankedList<CandidateEntry>;
using FineList = RankedList<FineEntry>;

inline bool isEmptyCandidate(std::uint16_t code, std::uint8_t flagByte) {
  return code == kEmptyCandidateCode && (flagByte & kCodeIsPseudo) == 0;
}
template <typename Entry>
bool isEmptyCandidate(const Entry& e) {
  return isEmptyCandidate(e.code, e.flagByte);
}

// Every entry empty: code 0x8140, no flags, no source, the given distances.
template <typename Entry, typename Distance>
void resetRankedList(RankedList<Entry>& list, Distance distance, float scaledDistance) {
  for (Entry& e : list) e = Entry{kEmptyCandidateCode, 0, 0, nullptr, distance, scaledDistance};
}

// Enters a candidate into a list that keeps at most one entry per code,
// ordered by distance with ties in order of arrival. A code already listed
// keeps its entry when that is at least as near; otherwise the candidate
// moves up from where its code stood (or from the last usable place, whose
// entry is lost, for a new code) past every entry that is farther. Returns
// the distance of the last usable entry: the bound for the next candidate.
template <typename Entry>
decltype(Entry::distance) insertRankedCandidate(RankedList<Entry>& list, const Entry& candidate) {
  list[kSpareCandidate].code = candidate.code;
  std::size_t i = 0;
  while (list[i].code != candidate.code) ++i;  // the spare entry stops the search
  std::size_t p = kUsableCandidates - 1;
  if (i < kSpareCandidate) {
    if (list[i].distance <= candidate.distance) return list[kUsableCandidates - 1].distance;
    p = i;
  }
  for (; p > 0 && candidate.distance < list[p - 1].distance; --p) list[p] = list[p - 1];
  list[p] = candidate;
  return list[kUsableCandidates - 1].distance;
}

}  // namespace quvel::kestrun
