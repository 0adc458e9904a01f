#pragma once
// `dictbuild regions` and `dictbuild evaluate`: the region class model
// files "r_table1.bin" and "r_table2.bin", and the held-out accuracy of the
// engine's region classifier with them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/dictbuild/region_corpus.h"

namespace quvel::dictbuild {

inline constexpr const char* kRegionReportName = "regions_report.txt";
inline constexpr const char* kRegionStampName = "regions.settings";

struct RegionStepOptions {
  std::filesystem::path outputDir;   // regions: where the files go; evaluate: where they are read
  std::uint64_t seed = 1;
  std::uint32_t trainPages = 600;
  std::uint32_t heldOutPages = 400;
  int cropsPerPage = 24;
  int threads = 0;
  bool force = false;                // regions: build even when the stamp says the files are current
  std::function<void(const std::string&)> log;
};

// Accuracy of the classifier on a set of samples.
struct RegionEvaluation {
  struct Count {
    std::size_t right = 0;
    std::size_t total = 0;
    double rate() const { return total == 0 ? 0 : double(right) / double(total); }
  };
  Count all, text, picture;
  Count small, large;                          // a side at most 10 mm, both sides longer
  Count bySource[kRegionSourceCount];
  Count firstStage;                            // the first stage alone
  Count stood;                                 // right where the first answer stood (second stage not applied)
  std::size_t confusion[4][4] = {};            // true class index x answered class index
};

// Classifies each sample as classifyAreaKind does, with the model in
// `regionModel`: the second stage is applied to the measured features at
// the sample's resolution.
RegionEvaluation evaluateRegionSamples(const std::vector<RegionSample>& samples);

std::string regionEvaluationReport(const RegionEvaluation& evaluation);

// The hash of everything the files depend on: the builder's settings, the
// feature code's version, the fonts and photographs found.
std::uint64_t regionSettingsHash(const RegionStepOptions& options, const RegionResources& resources);

// regions: builds the corpus, trains, writes both files and the report into
// options.outputDir, and evaluates the held-out pages with the files read
// back. Skips the work (true, `skipped` set) when the stamp in the folder
// names the same settings and both files are there.
bool runRegions(const RegionStepOptions& options, bool& skipped, std::string& report, std::string* error);

// evaluate: the held-out pages against the files in options.outputDir.
bool runRegionEvaluation(const RegionStepOptions& options, std::string& report, std::string* error);

}  // namespace quvel::dictbuild
