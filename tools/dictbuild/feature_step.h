#pragma once
// `dictbuild features`: computes the features of every sample of a sample
// store into a feature store.
//
// Blocks are read one batch at a time (memory stays bounded), their classes
// spread over a pool of threads, and written in code order once the batch
// is done; the features are pure functions of the samples, so the store has
// the same bytes whatever the thread count.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace quvel::dictbuild {

inline constexpr const char* kFeatureStoreName = "features.qvf";

struct FeatureProgress {
  std::size_t classes = 0;
  std::uint64_t samples = 0;
  double fraction = 0;  // share of the sample store read, 0..1
};

struct FeatureOptions {
  std::filesystem::path sampleStore;  // input
  std::filesystem::path output;       // the feature store to write
  int threads = 0;                    // 0 = one per processor
  std::function<void(const FeatureProgress&)> progress;
};

struct FeatureSummary {
  std::size_t classes = 0;
  std::uint64_t samples = 0;
  std::uint64_t heldOut = 0;            // samples of held-out faces
  std::uint64_t classifierFailures = 0; // samples the classifier's feature code refused
  std::uint64_t fineFailures = 0;       // samples without a fine feature
  std::uint64_t directionalFailures = 0;  // samples without a directional feature
  std::uint32_t kinds = 0;              // FeatureKind bits computed
  std::uint64_t settingsHash = 0;
};

// Runs the step; false with a message on failure (nothing is left
// half-written under the output name).
bool runFeatures(const FeatureOptions& options, FeatureSummary& summary, std::string* error);

}  // namespace quvel::dictbuild
