#include "recog_jpn/similar_shapes.h"

#include <algorithm>
#include <cmath>

#include "records/records.h"
#include "platform/brennick/brennick.h"

namespace quvel::kestrun {

namespace {

constexpr double kAddedDistanceFactor = 1.1;
constexpr double kMaxDistance = 32767.0;

// The look-alikes of a group: its codes after the key, up to the first 0.
std::span<const std::uint16_t> lookAlikesOf(const LookAlikeGroup& g) {
  std::size_t n = 1;
  while (n < kLookAlikeGroupCodes && g.codes[n] != 0) ++n;
  return {g.codes + 1, n - 1};
}

// Moves the appended candidates k0..count-1 before position j, the old
// candidates j..k0-1 following them; flag bytes stay where they are.
void moveAppendedTo(Recg& box, int j, int k0) {
  const int count = box.candidateCount;
  std::rotate(box.codes + j, box.codes + k0, box.codes + count);
  std::rotate(box.distances + j, box.distances + k0, box.distances + count);
}

}  // namespace

const LookAlikeGroup* findLookAlikeGroup(std::uint16_t code) {
  const auto groups = lookAlikeGroups();
  // The table is sorted at open; its direction is read from its ends.
  const bool ascending = groups.front().codes[0] <= groups.back().codes[0];
  auto before = [ascending](const LookAlikeGroup& g, std::uint16_t c) {
    return ascending ? g.codes[0] < c : g.codes[0] > c;
  };
  const auto it = std::lower_bound(groups.begin(), groups.end(), code, before);
  return it != groups.end() && it->codes[0] == code ? &*it : nullptr;
}

void addLookAlikes(Recg& box, bool restricted, const std::uint8_t* kindMap) {
  const LookAlikeGroup* group = findLookAlikeGroup(box.codes[0]);
  if (group == nullptr) return;
  const auto lookAlikes = lookAlikesOf(*group);
  const int k0 = std::clamp<int>(box.candidateCount, 0, kRecgCandidates);
  box.candidateCount = static_cast<std::int16_t>(k0);

  double distance = (box.distances[0] + 1.0) * kAddedDistanceFactor;
  if (k0 > 1 && std::find(lookAlikes.begin(), lookAlikes.end(), box.codes[1]) != lookAlikes.end())
    distance = box.distances[1];
  distance = std::min(distance, kMaxDistance);
  const auto added = static_cast<std::uint16_t>(std::trunc(distance));

  for (std::uint16_t code : lookAlikes) {
    if (restricted && kindMap != nullptr && kindMap[code] == 0) continue;
    if (samecode(box.codes, box.candidateCount, code) != 0) continue;
    if (box.candidateCount >= kRecgCandidates) return;  // full: no reordering either
    box.codes[box.candidateCount] = code;
    box.distances[box.candidateCount] = added;
    ++box.candidateCount;
  }
  if (box.candidateCount == k0 || k0 == 0) return;
  for (int j = 0; j < k0; ++j)
    if (box.distances[j] > added) {
      moveAppendedTo(box, j, k0);
      return;
    }
}

}  // namespace quvel::kestrun
