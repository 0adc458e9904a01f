#pragma once
// Accuracy of a dictionary set through the recogniser itself: the set is
// opened with openRecogDic (it needs the classifier library's files in the
// same folder) and the reading tests of the held-out and validation faces
// are read by recognizeChar in engine modes 1, 2 and 3, in a line whose
// standard size is the one the builder measured the samples in: per face,
// per sample set and per character group, and summed over the held-out
// faces and over the validation faces. The engine mode the reader uses is
// chosen on the validation faces alone.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/dictbuild/recog/evaluation.h"

namespace quvel::dictbuild::recog {

// One wrong first candidate.
struct Misread {
  std::uint16_t truth = 0, read = 0;
  std::int32_t distance = 0;
  std::uint16_t emPx = 0;
  bool vertical = false;
  bool alike = false;  // the face draws the two codes alike (clean sets only)
};

struct RecognizerFigures {
  std::string name;  // faces and sample set, e.g. "vl-gothic text sizes" or "held-out text sizes"
  std::string faces;  // a face's key, or "held-out", "validation", "training" for the sums
  SampleSet set = SampleSet::Clean;
  int engineMode = 0;
  std::size_t samples = 0;
  std::size_t top1 = 0, top7 = 0;
  std::size_t top1Alike = 0;  // top1 and the misreads of codes the face draws alike (clean sets only)
  std::array<std::size_t, kCharacterGroups> groupSamples{}, groupTop1{};
  std::size_t verticalSamples = 0, verticalTop1 = 0;  // vertical forms
  std::vector<std::size_t> rightHistogram, wrongHistogram;  // first distance, bins of histogramBounds()
  std::vector<std::pair<std::pair<std::uint16_t, std::uint16_t>, std::size_t>> confusions;  // (truth, read), count
  std::vector<Misread> misreads;  // every wrong first candidate, in sample order
};

// Whether the folder holds the classifier library's files the set needs to open.
bool recognizerCanOpen(const std::filesystem::path& folder);

// Reads the reading tests of the held-out and validation faces of `store`
// (the clean training samples when it has none; variants above maxVariant
// skipped; of the rest every `every`th) with the real recogniser. False with
// a message when the store cannot be read or the set does not open.
bool evaluateWithRecognizer(const std::filesystem::path& folder, const std::filesystem::path& store, int maxVariant,
                            std::vector<RecognizerFigures>& out, std::string* error, std::size_t every = 1);

// The engine mode with the most right first candidates on the validation
// faces' text sizes, clean and degraded together (0 without validation
// figures; the lower mode on a tie).
int chooseEngineMode(const std::vector<RecognizerFigures>& figures);

std::string recognizerFiguresText(const std::vector<RecognizerFigures>& figures);
std::string recognizerReportText(const std::vector<RecognizerFigures>& figures);
// Every wrong read, a line each: set, mode, truth, read (codes and characters), distance, em size.
std::string misreadsText(const std::vector<RecognizerFigures>& figures);

}  // namespace quvel::dictbuild::recog
