#pragma once
// Classification of held-out samples by the real classifier library, and
// the calibration of the subspace distance scale against the confidence
// model.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "classify/ce_types.h"
#include "tools/dictbuild/classifier/class_slots.h"
#include "tools/dictbuild/classifier/sample_features.h"

namespace quvel::dictbuild {

// The three result lists of one classified sample.
struct ClassifiedSample {
  std::uint16_t code = 0;     // the sample's true code
  int count = 0;              // candidates returned (negative: the classifier's error)
  std::array<std::uint16_t, wendrill::kRankListSize> codes[3]{};
  std::array<std::int32_t, wendrill::kRankListSize> dist[3]{};
};

// Opens the dictionaries in `folder` with the library's exports and
// classifies each sample (direction mask 2 for vertical forms, else 1).
// False with `error` set when the dictionaries do not open.
bool classifySamples(const std::filesystem::path& folder, std::span<const HeldOutSample* const> samples,
                     std::span<const ClassSlot> slots, std::vector<ClassifiedSample>& out, std::string* error);

struct AccuracySummary {
  std::size_t samples = 0;
  std::size_t refused = 0;           // classifier errors or no candidate
  std::size_t top1[3] = {};          // per list
  std::size_t top10 = 0;             // list 1
  std::size_t shortLists = 0;        // fewer than two candidates
  std::size_t levelCount[10] = {};
  std::size_t levelRight[10] = {};   // list 3's first code right
  std::size_t sure = 0;              // answers the recogniser's merge takes outright
  std::size_t sureRight = 0;
};

AccuracySummary summariseAccuracy(std::span<const ClassifiedSample> samples);

// The lists as the classifier would give them with the subspace distances
// scaled by `factor` and moved by `offset` (list 2 distances rescaled, list
// 3 recombined and reordered, the count cut where a distance reaches the
// list end).
ClassifiedSample rescaleSubspace(const ClassifiedSample& s, double factor, double offset = 0);

// What the recogniser makes of a sample's lists at one subspace scale and
// offset: how often its merge takes the classifier's answer outright (the
// answer is sure, or single) and how often that answer is right; how often
// the confidence level is 5 or more and right.
struct CalibrationPoint {
  double factor = 1;
  double offset = 0;
  std::size_t samples = 0;
  std::size_t sure = 0;
  std::size_t sureRight = 0;
  std::size_t confident = 0;       // level 5 or more
  std::size_t confidentRight = 0;
  std::size_t cut = 0;             // lists shortened by the list end
  double surePrecision() const { return sure ? double(sureRight) / double(sure) : 1.0; }
  double precision() const { return confident ? double(confidentRight) / double(confident) : 1.0; }
};

struct CalibrationTargets {
  double surePrecision = 0.995;       // of the answers the merge takes outright
  double confidentPrecision = 0.99;   // of the samples at level 5 or more
  double largestCutShare = 0.01;      // of the samples whose lists the list end shortens
};

// Tries subspace scales and offsets on samples classified at scale 1 and
// offset 0 and returns the point that gives the merge's outright answers
// and the confidence levels of 5 or more to the most samples while both
// stay at least as precise as `targets` asks (the most precise point when
// none is). `tried` gets every point. Runs on `threads` threads (0: one per
// processor, at most eight).
CalibrationPoint calibrateSubspaceScale(std::span<const ClassifiedSample> samples, const CalibrationTargets& targets,
                                        std::vector<CalibrationPoint>* tried, int threads = 0);

// A text report of a summary.
std::string accuracyReport(const std::string& title, const AccuracySummary& s);

}  // namespace quvel::dictbuild
