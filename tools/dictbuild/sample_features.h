#pragma once
// Features of stored samples, computed by the product's own code linked
// into the builder: the classifier's 574-byte feature (wendrill), the
// recogniser's 196-byte directional feature and its 456 raw fine bytes, the
// input of the fine projection (kestrun's pcmkwk and pcmkwk2, called the
// way the recogniser calls them), and the shape classes the recogniser
// gives the box (the common library's shapeCalc).
//
// The recogniser keeps its feature buffers process-wide, so its part runs
// under one lock; the classifier's part and the small-box zoom run on every
// thread at once.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "tools/dictbuild/feature_store.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild {

// White pixels around a sample on the page the features are taken from.
inline constexpr int kSamplePageMargin = 4;
// The zoom level of small boxes: the one the layout engine's default field
// attributes hand to the recogniser.
inline constexpr std::uint16_t kRecogniserZoomLevel = 2;
// The kanji ink box assumed for a face whose store entry has none (about
// the median of the catalogue's faces), thousandths of an em.
inline constexpr std::uint16_t kDefaultKanjiInk = 920;

// The standard character size of a line set in `font` at `emPx`: the ink
// box of a full-size kanji, in pixels.
struct LineStandardSize {
  int width = 0;
  int height = 0;
};
LineStandardSize lineStandardSize(const StoreFont& font, int emPx);

// The shape mask of a sample: the common library's shape classes of its box
// in a line of the face's standard size, with 0x40 on vertical forms and
// 0x80 on horizontal forms of a class the face also has a vertical form of
// (`faceHasVerticalForm`).
std::uint8_t sampleShapeMask(const SampleRecord& sample, const StoreFont& font, bool faceHasVerticalForm);

// For each face of the store (by index), whether the block holds vertical
// forms from it.
std::vector<bool> facesWithVerticalForms(const SampleBlock& block, std::size_t fontCount);

// Readies the recogniser's feature code for the builder (its zoom level).
// Call once before computing features.
void prepareRecogniserFeatures();

// Computes the features of samples; one per thread (it holds the work
// buffers of the feature code, about 70 KB).
class SampleFeatureExtractor {
 public:
  SampleFeatureExtractor();
  ~SampleFeatureExtractor();
  SampleFeatureExtractor(const SampleFeatureExtractor&) = delete;
  SampleFeatureExtractor& operator=(const SampleFeatureExtractor&) = delete;

  // The FeatureKind bits this extractor computes.
  static constexpr std::uint32_t kinds() { return kFeatureClassifier | kFeatureFine | kFeatureDirectional; }

  // The record of one sample: its identity, box, shape mask and features;
  // a feature the code refuses (a box without a long contour, too many
  // contours, a zoom failure) is left 0 with its valid bit clear.
  FeatureRecord compute(const SampleRecord& sample, const StoreFont& font, bool faceHasVerticalForm);

 private:
  struct Buffers;
  std::unique_ptr<Buffers> b_;
};

}  // namespace quvel::dictbuild
