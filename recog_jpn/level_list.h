#pragma once
// A level list of the cluster-tree searches: the nearest clusters of one
// level, kept sorted by distance. The coarse search and the learning's
// search for the nearest green clusters both keep their levels in these.
// - LevelList: the list, in storage its caller owns
// - KeptLevel: a cut list's entries copied out, to be put back later

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "recog_jpn/feature_tables.h"

namespace quvel::kestrun {

inline constexpr std::int32_t kFarDistance = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t kSentinelDistance = std::numeric_limits<std::int32_t>::min();
// A level keeps the clusters within this factor of its best distance.
inline constexpr double kLevelCutFactor = 1.5;

// The entries of a level list copied out (LevelList::keepInto), to fill a
// list again as it was (LevelList::restore). Holds the longest level.
struct KeptLevel {
  static constexpr std::size_t kMostEntries = *std::max_element(kLevelListEntries.begin(), kLevelListEntries.end()) - 1;
  bool made = false;  // entries holds a list
  std::uint8_t count = 0;
  std::array<LevelEntry, kMostEntries> entries{};
};

// Entries in storage of keep + 2: entry 0 is the sentinel, entries 1..keep
// the kept clusters by distance, entry keep + 1 the end mark. An entry
// without centroid ends the list.
class LevelList {
 public:
  LevelList(LevelEntry* entries, std::size_t keep) : e_(entries), keep_(keep) {}

  void reset() {
    e_[0] = {nullptr, kSentinelDistance};
    for (std::size_t i = 1; i <= keep_ + 1; ++i) e_[i] = {nullptr, kFarDistance};
  }
  // Enters a cluster at distance d, which is at most worst(): it follows
  // the entries of equal distance, and the last kept entry falls off.
  void insert(const CentroidRecord* c, std::int32_t d) {
    std::size_t p = keep_;
    for (; e_[p - 1].distance > d; --p) e_[p] = e_[p - 1];  // the sentinel stops this
    e_[p] = {c, d};
  }
  std::int32_t worst() const { return e_[keep_].distance; }
  std::int32_t best() const { return e_[1].distance; }
  // Drops every entry farther than 1.5 times the best distance.
  void cut() {
    const double limit = std::trunc(static_cast<double>(best()) * kLevelCutFactor);
    for (std::size_t i = 1; i <= keep_; ++i) {
      if (e_[i].centroid != nullptr && e_[i].distance <= limit) continue;
      for (std::size_t j = i; j <= keep_; ++j) e_[j] = {nullptr, kFarDistance};
      return;
    }
  }
  // Copies the entries up to the first empty one into `out` (made), at
  // most KeptLevel::kMostEntries of them.
  void keepInto(KeptLevel& out) const {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(end() - begin()), KeptLevel::kMostEntries);
    std::copy_n(begin(), n, out.entries.begin());
    out.count = static_cast<std::uint8_t>(n);
    out.made = true;
  }
  // Resets the list and enters the kept entries in their order: a list
  // that was cut (cut()) is as it was when it was kept, in each entry and
  // in the empty ones after them.
  void restore(const KeptLevel& kept) {
    reset();
    const std::size_t n = std::min<std::size_t>(kept.count, keep_);
    std::copy_n(kept.entries.begin(), n, e_ + 1);
  }
  const LevelEntry* begin() const { return e_ + 1; }
  const LevelEntry* end() const {
    std::size_t n = 1;
    while (n <= keep_ && e_[n].centroid != nullptr) ++n;
    return e_ + n;
  }

 private:
  LevelEntry* e_;
  std::size_t keep_;
};

}  // namespace quvel::kestrun
