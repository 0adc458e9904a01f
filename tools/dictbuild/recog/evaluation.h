#pragma once
// The accuracy report of a dictionary set: top-1 and top-7 accuracy of the
// builder's search model (coarse search, mode 1; coarse search with the fine
// classification on ambiguous boxes, modes 2 and 3) on held-out and degraded
// samples, tree recall, histograms of the first candidates' scaled
// distances against the recogniser's fixed thresholds, and the most
// confused pairs.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "recog_jpn/dictionary_set_writer.h"
#include "tools/dictbuild/recog/template_tree.h"
#include "tools/dictbuild/recog/training_samples.h"

namespace quvel::dictbuild::recog {

// Whether a read code is the sample's character: the same code, or another
// code of the same character (NEC row 13 repeats ten mathematical symbols
// of row 2, with the same Unicode character).
bool sameCharacter(std::uint16_t truth, std::uint16_t read);

// The sets a report measures: clean and degraded samples of every size (the
// training faces'), and the reading tests of the held-out and validation
// faces at 300 dpi: body-text sizes (8 to 14 pt) clean and degraded, and
// small print (6 to 7 pt).
enum class SampleSet { Clean, Degraded, TextSize, TextDegraded, SmallPrint };
inline constexpr SampleSet kSampleSets[] = {SampleSet::Clean, SampleSet::Degraded, SampleSet::TextSize,
                                            SampleSet::TextDegraded, SampleSet::SmallPrint};
SampleSet sampleSetOf(std::uint8_t flags, std::uint8_t variant);
// "clean", "degraded", "text sizes", "text degraded", "small print"
const char* sampleSetName(SampleSet set);

// Character groups of the per-group figures.
enum class CharacterGroup { KanjiLevel1, KanjiLevel2, Kana, LatinDigits, GreekCyrillic, Symbols };
inline constexpr int kCharacterGroups = 6;
CharacterGroup characterGroupOf(std::uint16_t code);
const char* characterGroupName(CharacterGroup group);

// (truth, read) pairs and their counts, most frequent first.
using Confusions = std::vector<std::pair<std::pair<std::uint16_t, std::uint16_t>, std::size_t>>;

struct SampleSetFigures {
  std::string name;
  std::size_t samples = 0;
  std::size_t top1Coarse = 0, top7Coarse = 0, top1Fine = 0, reached = 0;
  std::vector<std::size_t> rightHistogram, wrongHistogram;  // per threshold bin
  Confusions confusions;
};

struct EvaluationReport {
  std::vector<SampleSetFigures> sets;
  std::string text() const;     // the whole report
  std::string figures() const;  // the key figures, a few lines
};

// The bins of the histograms: scaled distance up to each of these.
const std::vector<double>& histogramBounds();
// A histogram of right and wrong first candidates, one line per bin; the
// most confused pairs on one line.
std::string histogramText(const std::vector<std::size_t>& right, const std::vector<std::size_t>& wrong);
std::string confusionText(const Confusions& confusions);

SampleSetFigures evaluateSamples(const std::string& name, const CoarseSet& coarse,
                                 const kestrun::FineDictionaryImage& fine, std::span<const TrainingSample> samples);

}  // namespace quvel::dictbuild::recog
