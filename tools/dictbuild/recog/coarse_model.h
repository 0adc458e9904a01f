#pragma once
// The builder's model of the recogniser's coarse search over a dictionary
// set in memory: the same three level lists (5 red, 5 yellow, 6 green, each
// cut at 1.5 x its best distance), the same shape and direction tests and
// the same candidate list of seven codes. The builder uses it to repair the
// tree's recall and to calibrate, before any file is written.

#include <cstdint>
#include <span>
#include <vector>

#include "recog_jpn/dictionary_records.h"

namespace quvel::dictbuild::recog {

// Links of the tree as child lists per parent.
struct TreeModel {
  std::span<const kestrun::CentroidRecord> red, yellow, green;
  std::span<const kestrun::CharTemplate> templates;
  std::vector<std::vector<std::uint32_t>> redChildren, yellowChildren, greenChildren;
};

TreeModel makeTreeModel(std::span<const kestrun::CentroidRecord> red, std::span<const kestrun::CentroidRecord> yellow,
                        std::span<const kestrun::CentroidRecord> green,
                        std::span<const kestrun::CharTemplate> templates,
                        std::span<const kestrun::ClusterLink> redLinks,
                        std::span<const kestrun::ClusterLink> yellowLinks,
                        std::span<const kestrun::ClusterLink> greenLinks);

struct CoarseCandidate {
  std::uint16_t code = 0;
  std::int32_t distance = 0;
  std::int32_t templateIndex = -1;
  float scaled = 0;
};

struct CoarseResult {
  std::vector<std::uint32_t> greens;           // surviving green centroids, best first
  std::vector<std::uint32_t> reached;          // templates reached, in order
  std::vector<CoarseCandidate> candidates;     // up to 7, best first, scaled
};

// Squared distance of two 196-byte features.
std::int32_t featureDistance(const std::uint8_t* a, const std::uint8_t* b);

// The directional exclusion mask of a direction mask (1 horizontal, 2
// vertical): templates whose mask holds all of it are skipped.
std::uint8_t directionExclusion(int directionMask);

// Whether a template of `mask` is compared with a box of shape classes
// `shape` under the exclusion mask `exclusion`.
inline bool templateQualifies(std::uint8_t mask, std::uint8_t shape, std::uint8_t exclusion) {
  return (shape & mask) != 0 && (mask & exclusion) != exclusion;
}

CoarseResult coarseSearch(const TreeModel& tree, const std::uint8_t* feature, std::uint8_t shape, int directionMask);

}  // namespace quvel::dictbuild::recog
