#pragma once
// The coarse half of the dictionary set: per class the templates (k-means
// centroids of its samples' directional features), the three-level cluster
// tree over them with many-to-many links, and the recall repair that adds
// links until the coarse search reaches the right class.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "recog_jpn/dictionary_records.h"
#include "tools/dictbuild/recog/training_samples.h"

namespace quvel::dictbuild::recog {

struct TemplateSettings {
  int maxPerGroup = 6;          // templates per class and orientation
  double splitSpread = 9000;    // a group whose mean squared distance to its centroids is above this gets another
  int minSamplesPerTemplate = 2;
  double maskShare = 0.03;  // a template's shape classes: those of at least this share of its samples
  // A feature other classes share exactly is a template of a class with
  // this share of its samples there; 0: shared features are not taken apart.
  double sharedShare = 0.0;
};

struct TreeSettings {
  int red = 48;
  int yellowPerRed = 8;
  int templatesPerGreen = 10;
  double linkSlack = 1.08;  // a child hangs under every parent within this factor of its nearest parent's distance
  int parentsConsidered = 3;
  double recallTarget = 0.999;
  int repairRounds = 6;
  int repairGreens = 6;  // a missed sample's class is linked under this many of its best surviving greens
  int threads = 0;       // for the repair's searches; 0: one per processor
};

struct CoarseSet {
  std::vector<kestrun::CharTemplate> templates;
  std::vector<kestrun::CentroidRecord> red, yellow, green;
  std::vector<kestrun::ClusterLink> redLinks, yellowLinks, greenLinks;
};

struct RecallFigures {
  std::size_t samples = 0;
  std::size_t reached = 0;
  std::size_t linksAdded = 0;
  double recall() const { return samples ? static_cast<double>(reached) / samples : 0; }
};

// The direction mask a sample is read with: 2 for vertical forms, 1 else.
inline int sampleDirection(const TrainingSample& s) { return (s.flags & 0x01) ? 2 : 1; }

std::vector<kestrun::CharTemplate> buildTemplates(std::span<const TrainingSample> samples, const TemplateSettings& settings);

void buildTree(CoarseSet& set, const TreeSettings& settings);

// Runs the coarse search model on `samples` and, for each sample whose class
// was not reached, links the class's nearest qualifying template under the
// best surviving green centroid; repeats until the recall target or the
// round limit. Returns the recall of the last measurement.
RecallFigures repairRecall(CoarseSet& set, std::span<const TrainingSample> samples, const TreeSettings& settings);

// The recall of the tree on `samples` without changing it.
RecallFigures measureRecall(const CoarseSet& set, std::span<const TrainingSample> samples);

}  // namespace quvel::dictbuild::recog
