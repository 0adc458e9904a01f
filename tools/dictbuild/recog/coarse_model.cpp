/*
 * Finds the candidate codes for one feature by walking a tree of centroids. coarseSearch ranks the
 * red centroids, follows the links of the survivors to yellow and then green through walkLevel,
 * collects the templates below the greens and ranks those that qualify. Lists are kept sorted by
 * insertion, and the level lists are then cut relative to their best entry. A TreeModel holds
 * spans over the caller's records, which must outlive it; only the child lists are its own.
 */
#include "tools/dictbuild/recog/coarse_model.h"

#include <algorithm>
#include <climits>

namespace quvel::dictbuild::recog {

using kestrun::kFeatureBytes;

std::int32_t featureDistance(const std::uint8_t* a, const std::uint8_t* b) {
  std::int32_t s = 0;
  // The sum cannot overflow: 196 * 255 * 255 is about 12.7 million.
  for (std::size_t i = 0; i < kFeatureBytes; ++i) {
    const std::int32_t d = static_cast<std::int32_t>(a[i]) - b[i];
    s += d * d;
  }
  return s;
}

std::uint8_t directionExclusion(int directionMask) {
  // Direction 1 gives 0x40, 2 gives 0x80 and 3 gives 0xC0; under 0xC0 a template is skipped only
  // if it has both bits.
  return static_cast<std::uint8_t>(((directionMask & 1) ? 0x40 : 0) | ((directionMask & 2) ? 0x80 : 0));
}

TreeModel makeTreeModel(std::span<const kestrun::CentroidRecord> red, std::span<const kestrun::CentroidRecord> yellow,
                        std::span<const kestrun::CentroidRecord> green,
                        std::span<const kestrun::CharTemplate> templates,
                        std::span<const kestrun::ClusterLink> redLinks,
                        std::span<const kestrun::ClusterLink> yellowLinks,
                        std::span<const kestrun::ClusterLink> greenLinks) {
  TreeModel t{red, yellow, green, templates, {}, {}, {}};
  auto fill = [](std::vector<std::vector<std::uint32_t>>& out, std::size_t parents,
                 std::span<const kestrun::ClusterLink> links) {
    out.assign(parents, {});
    // Parent indexes are not checked, so each link must name an existing parent. Children keep the
    // order of the links, which later settles ties in distance.
    for (const auto& l : links) out[l.parent].push_back(l.child);
  };
  fill(t.redChildren, red.size(), redLinks);
  fill(t.yellowChildren, yellow.size(), yellowLinks);
  fill(t.greenChildren, green.size(), greenLinks);
  return t;
}

namespace {

struct LevelEntry {
  std::uint32_t index;
  std::int32_t distance;
};

// Inserts behind every entry of equal distance; the list keeps `capacity`.
void insertLevel(std::vector<LevelEntry>& list, std::size_t capacity, LevelEntry e) {
  auto at = std::upper_bound(list.begin(), list.end(), e.distance,
                             [](std::int32_t d, const LevelEntry& x) { return d < x.distance; });
  list.insert(at, e);
  if (list.size() > capacity) list.pop_back();
}

void cutLevel(std::vector<LevelEntry>& list) {
  if (list.empty()) return;
  // A best distance of 101 gives a limit of 151; a best distance of 0 leaves only exact matches.
  const auto limit = static_cast<std::int64_t>(list.front().distance * 1.5);
  while (!list.empty() && list.back().distance > limit) list.pop_back();
}

std::vector<LevelEntry> walkLevel(const std::vector<LevelEntry>& parents,
                                  const std::vector<std::vector<std::uint32_t>>& children,
                                  std::span<const kestrun::CentroidRecord> level, const std::uint8_t* feature,
                                  std::size_t capacity, bool cutBound) {
  std::vector<LevelEntry> list;
  for (const LevelEntry& p : parents) {
    for (std::uint32_t child : children[p.index]) {
      const std::int32_t d = featureDistance(feature, level[child].feature);
      std::int64_t bound = list.size() < capacity ? INT32_MAX : list.back().distance;
      // Refuses early what cutLevel would remove at the end anyway: the best distance can only
      // fall, and the limit with it.
      if (cutBound && !list.empty()) bound = std::min<std::int64_t>(bound, static_cast<std::int64_t>(list.front().distance * 1.5));
      // An equal distance passes, but in a full list it goes behind the last entry and is popped
      // again.
      if (d <= bound) insertLevel(list, capacity, {child, d});
    }
  }
  cutLevel(list);
  return list;
}

}  // namespace

CoarseResult coarseSearch(const TreeModel& tree, const std::uint8_t* feature, std::uint8_t shape, int directionMask) {
  CoarseResult r;
  std::vector<LevelEntry> reds;
  for (std::uint32_t i = 0; i < tree.red.size(); ++i) {
    const std::int32_t d = featureDistance(feature, tree.red[i].feature);
    if (reds.size() < 5 || d <= reds.back().distance) insertLevel(reds, 5, {i, d});
  }
  cutLevel(reds);
  const auto yellows = walkLevel(reds, tree.redChildren, tree.yellow, feature, 5, false);
  const auto greens = walkLevel(yellows, tree.yellowChildren, tree.green, feature, 6, true);

  std::vector<char> taken(tree.templates.size(), 0);
  for (const LevelEntry& g : greens) {
    r.greens.push_back(g.index);
    for (std::uint32_t t : tree.greenChildren[g.index]) {
      // A template linked under several greens counts once, at the place where it was first
      // reached.
      if (taken[t]) continue;
      taken[t] = 1;
      r.reached.push_back(t);
    }
  }
  const std::uint8_t exclusion = directionExclusion(directionMask);
  std::vector<CoarseCandidate> list;  // one entry per code, best first
  for (std::uint32_t t : r.reached) {
    const auto& tp = tree.templates[t];
    if (!templateQualifies(tp.shapeMask, shape, exclusion)) continue;
    const std::int32_t d = featureDistance(feature, tp.feature);
    auto same = std::find_if(list.begin(), list.end(), [&](const CoarseCandidate& c) { return c.code == tp.code; });
    if (same != list.end()) {
      // Only a strictly nearer template replaces the code's entry. The old one is erased before
      // the new place is searched, as erasing shifts the entries.
      if (same->distance <= d) continue;
      list.erase(same);
    }
    auto at = std::upper_bound(list.begin(), list.end(), d,
                               [](std::int32_t v, const CoarseCandidate& c) { return v < c.distance; });
    list.insert(at, CoarseCandidate{tp.code, d, static_cast<std::int32_t>(t), 0});
    if (list.size() > 7) list.pop_back();
  }
  if (!list.empty()) {
    // The best candidate's norm scales the whole list, so the order holds. With a norm of 10, a
    // distance of 2000 becomes 200 + 2 = 202.
    const double norm = std::max(1e-6, static_cast<double>(tree.templates[list.front().templateIndex].norm));
    for (auto& c : list) c.scaled = static_cast<float>(c.distance / norm + c.distance / 1000.0);
  }
  r.candidates = std::move(list);
  return r;
}

}  // namespace quvel::dictbuild::recog
