#pragma once
// Accuracy of a dictionary set through the recogniser itself: the set is
// opened with openRecogDic (it needs the classifier library's files in the
// same folder) and every held-out sample of a store is read by
// recognizeChar in engine modes 1, 2 and 3, in a line whose standard size
// is the one the builder measured the samples in.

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
  std::string name;  // sample set, e.g. "held-out clean"
  int engineMode = 0;
  std::size_t samples = 0;
  std::size_t top1 = 0, top7 = 0;
  std::size_t top1Alike = 0;  // top1 and the misreads of codes the face draws alike (clean sets only)
  std::array<std::size_t, kCharacterGroups> groupSamples{}, groupTop1{};
  std::vector<std::size_t> rightHistogram, wrongHistogram;  // first distance, bins of histogramBounds()
  std::vector<std::pair<std::pair<std::uint16_t, std::uint16_t>, std::size_t>> confusions;  // (truth, read), count
  std::vector<Misread> misreads;  // every wrong first candidate, in sample order
};

// Whether the folder holds the classifier library's files the set needs to open.
bool recognizerCanOpen(const std::filesystem::path& folder);

// Reads the held-out samples of `store` (the clean training samples when it
// has no held-out face; variants above maxVariant skipped) with the real
// recogniser. False with a message when the store cannot be read or the
// set does not open.
bool evaluateWithRecognizer(const std::filesystem::path& folder, const std::filesystem::path& store, int maxVariant,
                            std::vector<RecognizerFigures>& out, std::string* error);

std::string recognizerFiguresText(const std::vector<RecognizerFigures>& figures);
std::string recognizerReportText(const std::vector<RecognizerFigures>& figures);
// Every wrong read, a line each: set, mode, truth, read (codes and characters), distance, em size.
std::string misreadsText(const std::vector<RecognizerFigures>& figures);

}  // namespace quvel::dictbuild::recog
