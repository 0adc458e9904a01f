#pragma once
// Classifier features of the samples in a sample store, computed with the
// classifier's own feature code.
//
// Samples of training and partial faces become feature rows for training;
// those of the validation faces (training faces named by the caller) are
// marked, so that a model can be trained without them, and are also kept
// as they are, to be classified by the real library for calibration.
// Samples of held-out faces are kept as they are for the evaluation only.
// Touching pairs are not classes of the classifier and are skipped.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "classify/ce_types.h"
#include "tools/dictbuild/classifier/class_slots.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild {

struct TrainingRows {
  std::vector<std::int32_t> slot;          // per row
  std::vector<std::uint8_t> features;      // rows x 574
  std::vector<std::uint8_t> validation;    // per row: 1 for a validation face's sample
  std::size_t rows() const { return slot.size(); }
  const std::uint8_t* row(std::size_t i) const { return features.data() + i * wendrill::kFeatureCount; }
};

struct HeldOutSample {
  std::int32_t slot;
  SampleRecord sample;
};

struct ClassifierSamples {
  TrainingRows training;
  std::vector<HeldOutSample> heldOut;
  std::vector<HeldOutSample> validation;   // the validation faces' samples the feature code takes
  std::uint64_t settingsHash = 0;
  std::uint64_t dropped = 0;     // samples the feature code refused, or without a slot
};

// Reads the store and computes the features of its training samples on
// `threads` threads; `validationFonts` are the keys of the validation faces.
// False with `error` set when the store cannot be read, or when a
// validation face is a held-out one.
bool loadClassifierSamples(const std::filesystem::path& store, const SlotIndex& slots, int threads,
                           std::span<const std::string> validationFonts, ClassifierSamples& out, std::string* error);

// The 574 feature bytes of one sample through the classifier's grid and
// feature functions; false when the feature code refuses the sample.
bool sampleCharFeatures(const SampleRecord& sample, std::uint8_t* features);

}  // namespace quvel::dictbuild
