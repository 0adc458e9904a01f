/*
 * Turns one stored sample into a feature record by running the classifier's and the recogniser's
 * own code on its picture. The extractor fills in identity and shape mask first, then draws the
 * sample on a page with a white margin and takes three features from it, each marked in r.valid
 * only once it has succeeded. The directional and fine steps share a process-wide lock, while the
 * page, the classifier's feature and the zoom run before it is taken. prepareRecogniserFeatures
 * must have run first, and facesWithVerticalForms supplies the flag that compute passes on to the
 * shape mask.
 */
#include "tools/dictbuild/sample_features.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "classify/char_features.h"
#include "records/records.h"
#include "platform/brennick/brennick.h"
#include "platform/imageio/imageio.h"
#include "recog_jpn/box_normalise.h"
#include "recog_jpn/feature_tables.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/picture_output.h"

namespace quvel::dictbuild {

namespace {

// The features are copied whole into the record's arrays, so a size that differs on either side
// would overrun or leave a tail unset.
static_assert(kClassifierFeatureSize == static_cast<std::size_t>(wendrill::kFeatureCount));
static_assert(kFineFeatureSize == static_cast<std::size_t>(kFineFeatureBytes));
static_assert(kDirectionalFeatureSize == kestrun::kFeatureBytes);

// The recogniser's feature buffers are process-wide: one box at a time.
std::mutex recogniserLock;

}  // namespace

// Kept on the heap for the extractor's lifetime and overwritten by every compute call, so one
// extractor must not serve two threads.
struct SampleFeatureExtractor::Buffers {
  wendrill::CharGrid grid;
  wendrill::CharFeatureWork work;
  std::array<std::uint8_t, kestrun::kRawFeatureBufferBytes> raw;
  std::array<std::uint8_t, kestrun::kFeatureBytes> directional;
};

// Scales thousandths of an em to pixels, rounding to nearest: at 40 px with the default 920, (40 *
// 920 + 500) / 1000 gives 37. Width and height fall back to the default separately, and a tiny em
// still gives at least 1.
LineStandardSize lineStandardSize(const StoreFont& font, int emPx) {
  const int w = font.kanjiInkWidth ? font.kanjiInkWidth : kDefaultKanjiInk;
  const int h = font.kanjiInkHeight ? font.kanjiInkHeight : kDefaultKanjiInk;
  return LineStandardSize{std::max(1, (emPx * w + 500) / 1000), std::max(1, (emPx * h + 500) / 1000)};
}

std::uint8_t sampleShapeMask(const SampleRecord& sample, const StoreFont& font, bool faceHasVerticalForm) {
  const LineStandardSize size = lineStandardSize(font, sample.emPx);
  TextLine line{};
  // The line's fields are 16-bit signed, so the size is capped before the cast; a larger value
  // would turn negative.
  line.stdWidth = static_cast<std::int16_t>(std::min(size.width, 0x7FFF));
  line.stdHeight = static_cast<std::int16_t>(std::min(size.height, 0x7FFF));
  std::uint8_t mask = shapeCalc(&line, sample.width, sample.height);
  // A vertical sample gets the vertical mark even if it is also a touching pair. A horizontal pair
  // gets neither mark, whatever the face holds.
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
    // The index check matters because vector's operator[] does none.
    if ((s.flags & kSampleVertical) && s.font < fontCount) out[s.font] = true;
  }
  return out;
}

void prepareRecogniserFeatures() { (void)setRecogCharZoom(kRecogniserZoomLevel); }

SampleFeatureExtractor::SampleFeatureExtractor() : b_(std::make_unique<Buffers>()) {}
SampleFeatureExtractor::~SampleFeatureExtractor() = default;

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
  // Without a page no feature can be taken, so the record goes back with identity and shape mask
  // alone.
  if (samplePicture(sample, kSamplePageMargin, *page.get(), box) != kImgOk) return r;
  if (wendrill::makeCharGrid(*page.get(), box.x1, box.y1, box.x2, box.y2, b_->grid) == wendrill::kCeOk &&
      wendrill::extractCharFeatures(b_->grid, b_->work) == wendrill::kCeOk) {
    std::copy(std::begin(b_->work.features), std::end(b_->work.features), r.classifier.begin());
    r.valid |= kFeatureClassifier;
  }

  // The recogniser takes the fine feature of a small box from the box as
  // its normalisation enlarged it and cut it to its ink (the builder leaves
  // the engine's low-quality switch off, so the normalisation repairs no
  // print and that is all it does to a box). The zoom is the
  // common library's and keeps no state, so it runs outside the lock.
  kestrun::BoxWorkRecord work{};
  work.x = box.x1;
  work.y = box.y1;
  work.width = sample.width;
  work.height = sample.height;
  work.rawFeature = b_->raw.data();
  work.feature = b_->directional.data();
  // Copied after the buffer pointers are set, so both work records write to this extractor's
  // buffers; only the box and the picture may differ from here on.
  kestrun::BoxWorkRecord fineBox = work;
  const CPICT_INFO* finePicture = page.get();
  PictureRecord zoomed;
  bool fineReady = true;
  // One short side is enough to zoom. Each axis has its own factor, kSampleCount over that side,
  // so a narrow box is stretched to about kSampleCount both ways and loses its proportions.
  if (work.width < kestrun::kZoomBelowSide || work.height < kestrun::kZoomBelowSide) {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    // A failed zoom or an empty ink box rules out the fine feature only; the directional one still
    // comes from the unzoomed page.
    fineReady = zoomRect(page.get(), box.x1, box.y1, box.x2, box.y2, zoomed.get(),
                         static_cast<double>(kestrun::kSampleCount) / work.width,
                         static_cast<double>(kestrun::kSampleCount) / work.height, kRecogniserZoomLevel,
                         kestrun::kZoomThreshold) == kBrennickOk &&
                rectangle(zoomed.get(), &x, &y, &w, &h) == kBrennickOk && w > 0 && h > 0;
    fineBox.x = x;
    fineBox.y = y;
    fineBox.width = w;
    fineBox.height = h;
    finePicture = zoomed.get();
  }
  std::lock_guard lock(recogniserLock);
  if (pcmkwk(page.get(), &work) == kRcgOk) {
    std::copy(b_->directional.begin(), b_->directional.end(), r.directional.begin());
    r.valid |= kFeatureDirectional;
  }
  // Both calls are given the same raw buffer, so the fine bytes are copied only after this one has
  // succeeded, and just the leading r.fine.size() of them.
  if (fineReady && pcmkwk2(finePicture, &fineBox) == kRcgOk) {
    std::copy_n(b_->raw.begin(), r.fine.size(), r.fine.begin());
    r.valid |= kFeatureFine;
  }
  return r;
}

}  // namespace quvel::dictbuild
