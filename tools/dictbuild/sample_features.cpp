#include "tools/dictbuild/sample_features.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "classify/char_features.h"
#include "engine/core/records.h"
#include "platform/brennick/brennick.h"
#include "platform/brennick/feature_version.h"
#include "platform/imageio/imageio.h"
#include "tools/dictbuild/picture_output.h"

namespace quvel::dictbuild {

namespace {

// The recogniser's arguments to the fine feature: a 60 x 60 frame with
// margins of 6 around the 48 x 48 normalised box, 21 % line-density
// normalisation, gradient gain 127.
constexpr std::int32_t kModelFrame = 60;
constexpr std::int32_t kModelMargin = 6;
constexpr std::int32_t kModelSize = 48;
constexpr std::int32_t kModelLineDensity = 21;
constexpr std::int32_t kGradientGain = 127;

static_assert(kFineFeatureSize == static_cast<std::size_t>(kFineFeatureBytes));
static_assert(kClassifierFeatureSize == static_cast<std::size_t>(wendrill::kFeatureCount));

}  // namespace

struct SampleFeatureExtractor::Buffers {
  wendrill::CharGrid grid;
  wendrill::CharFeatureWork work;
  std::array<std::uint32_t, kFeaturePlaneEntries> plane;
};

LineStandardSize lineStandardSize(const StoreFont& font, int emPx) {
  const int w = font.kanjiInkWidth ? font.kanjiInkWidth : kDefaultKanjiInk;
  const int h = font.kanjiInkHeight ? font.kanjiInkHeight : kDefaultKanjiInk;
  return LineStandardSize{std::max(1, (emPx * w + 500) / 1000), std::max(1, (emPx * h + 500) / 1000)};
}

std::uint8_t sampleShapeMask(const SampleRecord& sample, const StoreFont& font, bool faceHasVerticalForm) {
  const LineStandardSize size = lineStandardSize(font, sample.emPx);
  TextLine line{};
  line.stdWidth = static_cast<std::int16_t>(std::min(size.width, 0x7FFF));
  line.stdHeight = static_cast<std::int16_t>(std::min(size.height, 0x7FFF));
  std::uint8_t mask = shapeCalc(&line, sample.width, sample.height);
  if (sample.flags & kSampleVertical) {
    mask |= kShapeVerticalOnly;
  } else if (faceHasVerticalForm && !(sample.flags & kSampleTouchingPair)) {
    mask |= kShapeHorizontalOnly;
  }
  return mask;
}

std::vector<bool> facesWithVerticalForms(const SampleBlock& block, std::size_t fontCount) {
  std::vector<bool> out(fontCount, false);
  for (const SampleRecord& s : block.samples) {
    if ((s.flags & kSampleVertical) && s.font < fontCount) out[s.font] = true;
  }
  return out;
}

SampleFeatureExtractor::SampleFeatureExtractor() : b_(std::make_unique<Buffers>()) {}
SampleFeatureExtractor::~SampleFeatureExtractor() = default;

namespace {

// The fine feature of the w x h box at (x, y) of a 1-bit picture.
void fineFeatureOfBox(const CPICT_INFO& picture, int x, int y, int w, int h, std::uint32_t* plane,
                      std::uint8_t* out) {
  (void)mdlV2(picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.bytesPerRow + x / 8, picture.bytesPerRow,
              x % 8, 0, w, h, plane, kModelFrame, kModelFrame, kModelMargin, kModelMargin, kModelSize, kModelSize,
              kModelLineDensity);
  (void)ver2Feat(plane, kModelSize, out, kGradientGain);
  (void)peripheralFeat(plane, kModelSize, out + kFineGradientBytes);
}

// The fine feature as the recogniser takes it: a box with a side below
// kZoomBelowSide is enlarged first and cut to its ink. False when the zoom
// fails or leaves no ink.
bool recogniserFineFeature(const CPICT_INFO& page, const Rect& box, std::uint32_t* plane, std::uint8_t* out) {
  const int w = box.x2 - box.x1 + 1, h = box.y2 - box.y1 + 1;
  if (w >= kZoomBelowSide && h >= kZoomBelowSide) {
    fineFeatureOfBox(page, box.x1, box.y1, w, h, plane, out);
    return true;
  }
  PictureRecord zoomed;
  if (zoomRect(&page, box.x1, box.y1, box.x2, box.y2, zoomed.get(), kZoomTargetSide / w, kZoomTargetSide / h,
               kZoomLevel, kZoomThreshold) != kBrennickOk) {
    return false;
  }
  std::int32_t x = 0, y = 0, zw = 0, zh = 0;
  if (rectangle(zoomed.get(), &x, &y, &zw, &zh) != kBrennickOk || zw < 1 || zh < 1) return false;
  fineFeatureOfBox(*zoomed.get(), x, y, zw, zh, plane, out);
  return true;
}

}  // namespace

FeatureRecord SampleFeatureExtractor::compute(const SampleRecord& sample, const StoreFont& font,
                                              bool faceHasVerticalForm) {
  FeatureRecord r;
  r.code = sample.code;
  r.font = sample.font;
  r.flags = static_cast<std::uint8_t>(sample.flags | (font.role == FontRole::HeldOut ? kFeatureHeldOut : 0));
  r.variant = sample.variant;
  r.shapeMask = sampleShapeMask(sample, font, faceHasVerticalForm);
  r.emPx = sample.emPx;
  r.width = sample.width;
  r.height = sample.height;
  r.pairFirst = sample.pairFirst;
  r.pairSecond = sample.pairSecond;

  PictureRecord page;
  Rect box;
  if (samplePicture(sample, kSamplePageMargin, *page.get(), box) != kImgOk) return r;
  if (wendrill::makeCharGrid(*page.get(), box.x1, box.y1, box.x2, box.y2, b_->grid) == wendrill::kCeOk &&
      wendrill::extractCharFeatures(b_->grid, b_->work) == wendrill::kCeOk) {
    std::copy(std::begin(b_->work.features), std::end(b_->work.features), r.classifier.begin());
    r.valid |= kFeatureClassifier;
  }
  if (recogniserFineFeature(*page.get(), box, b_->plane.data(), r.fine.data())) {
    r.valid |= kFeatureFine;
  } else {
    r.fine.fill(0);
  }
  return r;
}

}  // namespace quvel::dictbuild
