#pragma once
// Discriminative training of the fine dictionary's class records.
//
// The fine classification reads a box as the code of the nearest record in
// the projected space. k-means places a code's records where its samples
// are dense, not where they separate it from its neighbours; generalised
// learning vector quantisation moves them to cut the training samples'
// errors: for each sample the nearest record of its own code is drawn
// toward it and the nearest record of a rival code pushed away, in
// proportion to how close the two distances are.
//
// Rivals are the codes whose records lie nearest to the sample (a short
// list, found again every few passes). The passes run in a fixed order from
// a seed on one thread, so the result does not depend on the thread count.

#include <cstdint>
#include <span>
#include <string>

#include "recog_jpn/dictionary_set_writer.h"
#include "tools/dictbuild/recog/training_samples.h"

namespace quvel::dictbuild::recog {

struct PrototypeTrainingSettings {
  int passes = 6;          // 0: the k-means records stay as they are
  double rate = 0.02;      // step at the start (falls linearly to nothing)
  double steepness = 8.0;  // of the sigmoid of the relative distance difference
  int rivals = 12;         // rival codes per sample
  int rivalRefresh = 6;    // passes between two searches for rivals (the search is most of the time)
  int threads = 0;         // for the rival search; 0: one per processor
  // Step of a Greek or Cyrillic sample relative to the others. Most faces
  // draw many of these letters with the same ink as Latin ones, where the
  // records of both codes meet; Japanese text holds far more Latin, so
  // there the Latin records should win. At 0 the Greek and Cyrillic
  // records keep their k-means places and only Latin samples move them
  // (chosen on the validation faces' line test).
  double greekCyrillicWeight = 1.0;
};

struct PrototypeTrainingFigures {
  std::size_t samples = 0;
  std::size_t errorsBefore = 0;  // nearest record of another code, among the rivals
  std::size_t errorsAfter = 0;
};

// Moves the records of `fine` (its projection stays) for `samples`.
PrototypeTrainingFigures trainPrototypes(kestrun::FineDictionaryImage& fine, std::span<const TrainingSample> samples,
                                         const PrototypeTrainingSettings& settings);

// Share of `samples` whose nearest qualifying record (over every record of
// the dictionary) belongs to their own code.
double nearestRecordAccuracy(const kestrun::FineDictionaryImage& fine, std::span<const TrainingSample> samples,
                             int threads);

}  // namespace quvel::dictbuild::recog
