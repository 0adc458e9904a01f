#pragma once
// Features of stored samples, computed by the product's own code linked
// into the builder: the classifier's 574-byte feature (wendrill) and the
// recogniser's raw fine feature (the common library's zoom, normalisation,
// gradient and peripheral features, called the way the recogniser calls
// them), with the shape classes the recogniser gives the box.
//
// The recogniser's 196-byte directional feature (kFeatureDirectional) is
// not computed yet: the store format has room for it, and
// SampleFeatureExtractor::kinds() names what an extractor fills.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "tools/dictbuild/feature_store.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild {

// White pixels around a sample on the page the features are taken from.
inline constexpr int kSamplePageMargin = 4;
// The recogniser's small-box zoom: boxes with a side below kZoomBelowSide
// pixels are enlarged to about kZoomTargetSide at the zoom level its
// default field attributes set, black below grey level kZoomThreshold.
inline constexpr int kZoomBelowSide = 30;
inline constexpr double kZoomTargetSide = 48.0;
inline constexpr int kZoomLevel = 2;
inline constexpr int kZoomThreshold = 144;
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

// Computes the features of samples; one per thread (it holds the work
// buffers of the feature code, about 70 KB).
class SampleFeatureExtractor {
 public:
  SampleFeatureExtractor();
  ~SampleFeatureExtractor();
  SampleFeatureExtractor(const SampleFeatureExtractor&) = delete;
  SampleFeatureExtractor& operator=(const SampleFeatureExtractor&) = delete;

  // The FeatureKind bits this extractor computes.
  static constexpr std::uint32_t kinds() { return kFeatureClassifier | kFeatureFine; }

  // The record of one sample: its identity, box, shape mask and features;
  // a feature the code refuses (a box without contour, too many contours,
  // a zoom failure) is left 0 with its valid bit clear.
  FeatureRecord compute(const SampleRecord& sample, const StoreFont& font, bool faceHasVerticalForm);

 private:
  struct Buffers;
  std::unique_ptr<Buffers> b_;
};

}  // namespace quvel::dictbuild
