#pragma once
// The recogniser's features of the samples of a sample store, in memory:
// the input of the dictionary set builder.
//
// Features are taken by the recogniser's own entry points (pcmkwk for the
// 196-byte directional feature, pcmkwk2 for the 456-byte raw fine feature)
// and the common library's shapeCalc, on the sample's picture with its ink
// box. The feature entry points keep process-wide work buffers, so the
// samples are measured one at a time.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "records/records.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild::recog {

inline constexpr std::size_t kDirectionalBytes = 196;
inline constexpr std::size_t kRawFineBytes = 456;

struct TrainingSample {
  std::uint16_t code = 0;
  std::uint8_t flags = 0;      // SampleFlags of the sample store
  std::uint8_t variant = 0;    // 0: clean
  std::uint8_t shapeMask = 0;  // shapeCalc's classes in a line of the sample's em size
  std::uint8_t font = 0;
  std::uint16_t emPx = 0;
  std::uint16_t dpi = 0;
  std::uint16_t width = 0;  // ink box
  std::uint16_t height = 0;
  std::array<std::uint8_t, kDirectionalBytes> directional{};
  std::array<std::uint8_t, kRawFineBytes> fine{};
};

struct TrainingData {
  std::vector<TrainingSample> train;    // training and partial faces
  std::vector<TrainingSample> heldOut;     // held-out faces: only ever measured
  std::vector<TrainingSample> validation;  // validation faces: not trained on, choices are made on them
  std::uint64_t storeSettingsHash = 0;
};

struct SampleLoadOptions {
  int maxVariant = 255;           // samples with a higher variant number are skipped
  bool readingTestsOnly = false;  // only the held-out and validation faces' samples
  std::function<void(std::size_t classes, std::size_t samples)> progress;
};

// Reads every block of the store and measures its samples. Samples the
// feature code refuses (no ink) are skipped. False with a message when the
// store cannot be read.
bool loadTrainingData(const std::filesystem::path& store, const SampleLoadOptions& options, TrainingData& out,
                      std::string* error);

// The shape classes a record made of samples with these masks is compared
// under: every class that at least `share` of them fall in (the most common
// one when none does), so that a few outliers (a degraded sample measuring
// small, a fax scan measuring wide) do not open the record to boxes of
// another size or shape.
std::uint8_t commonShapeClasses(std::span<const std::uint8_t> masks, double share);

// The standard character size of a line set at `emPx`: a full-size kanji's
// ink box, about 92 % of the em.
int lineStandardSide(int emPx);

// The standard size of a line of `font` set at `emPx`, as the line stage
// measures it on the line's kanji: the face's median kanji ink box (its
// width and height), or lineStandardSide when the face has too few kanji
// to tell.
void setLineStandardSize(const StoreFont& font, int emPx, TextLine& line);

}  // namespace quvel::dictbuild::recog
