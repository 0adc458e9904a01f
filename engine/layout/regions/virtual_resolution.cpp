/*
 * Measures a page before its real layout: the character size and the virtual resolution derived
 * from it, and whether a trial layout finds the page dense. Each measurement runs in its own
 * MeasureWork, a layout state over a copy of the picture record that shares the caller's pixels.
 * Opening one also prepares the layout thresholds for its resolution, so it has to precede
 * extraction and every later step. The size estimate cleans the components and measures twice,
 * while the density trial runs the layout as far as deciding pictures and then compares box areas.
 */
#include "engine/layout/regions/virtual_resolution.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/components.h"
#include "engine/layout/measures/char_size.h"
#include "engine/layout/regions/dot_cluster_noise.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/millimetres.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/outline_cleanup.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/regions/picture_refinement.h"
#include "engine/layout/regions/size_classification.h"
#include "engine/layout/regions/writing_direction.h"
#include "records/engine_results.h"
#include "records/outline_lists.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;

// The character size is measured as on a page of this resolution.
constexpr std::int16_t kMeasureDpi = 150;
// Extraction: smallest component (width plus height) of the size estimate,
// the limits of a first and of a second extraction, and the count above
// which a page is crowded.
constexpr std::int32_t kMeasureMinSize = 10;
constexpr std::int32_t kFirstLimit = 1000000;
// Used in two ways: as the extraction limit after noise was erased in the size estimate, and as
// the count at which the density trial gives up.
constexpr std::int32_t kSecondLimit = 20000;
constexpr int kCrowdedComponents = 8000;
// A character of 40 pixels is 400 dpi; no virtual resolution below 80.
constexpr int kReferenceSize = 40;
constexpr int kReferenceDpi = 400;
constexpr int kMinVirtualDpi = 80;

bool usablePicture(const CPICT_INFO* image) {
  return image != nullptr && image->pixels != nullptr && image->bitsPerPixel == 1 && image->width > 0 &&
         image->height > 0;
}

// A work state over a copy of the picture record: the same pixels, the
// working resolution of the measurement, the page's context.
class MeasureWork {
 public:
  // The resolution is changed in the copied record only, so the caller's record keeps its own. The
  // state points at that copy inside this object, which must therefore stay in place while the
  // state is used. areaRect is taken after the clipping, so both rectangles are the clipped one.
  int open(const CPICT_INFO& image, std::int16_t dpi, const AreaAttributes& attrs, const quvel::Rect& rect,
           const PageContext& page) {
    if (work_.init() != kOk) return kNoMemory;
    picture_ = image;
    picture_.workResolution = dpi;
    LayoutState& s = *work_;
    s.page = page;
    s.image = &picture_;
    s.attrs = s.origAttrs = attrs;
    s.workRect = rect;
    clipRectToImage(s.workRect, picture_);
    s.areaRect = s.workRect;
    prepareLayoutThresholds(dpi);
    return kOk;
  }
  LayoutState& state() { return *work_; }
  CPICT_INFO& picture() { return picture_; }

 private:
  ScopedLayoutState work_;
  CPICT_INFO picture_{};
};

int extract(LayoutState& s, std::int32_t minSize, std::int32_t limit, std::int32_t keepImage) {
  return extractOutlineList(&s.outlines, s.image, s.workRect, 1, minSize, limit, keepImage);
}

// The clean-up of the region pipeline before the second size estimate.
int cleanForSize(LayoutState& s) {
  // Only running out of memory stops the clean-up. The pictures are thrown away after each
  // classification because the size is to be measured on the remaining components; the second one
  // is needed because merging and absorbing change component sizes.
  if (classifyOutlineBySize(s) == kNoMemory) return kNoMemory;
  freeOutlineList(&s.pictures);
  deleteInnerSmallOutline(s);
  mergeOverlappedOutline(s.outlines, s.vGap, scaledLayoutThresholds.mergeMinSize,
                         scaledLayoutThresholds.mergeMaxSize);
  absorbSmallOutline(s);
  deleteFrameOutline(s);
  if (classifyOutlineBySize(s) == kNoMemory) return kNoMemory;
  freeOutlineList(&s.pictures);
  return kOk;
}

std::int32_t largerSide(const LayoutState& s) { return std::max(s.charWidth, s.charHeight); }

// Sum of the box areas of the top-level nodes of a list.
double boxAreaSum(const Outline* list) {
  double sum = 0;
  // A list that does not exist counts as area 0.
  if (list == nullptr) return sum;
  for (const Outline* o = list->next; o != list; o = o->next) {
    sum += static_cast<double>(outlineWidth(*o)) * outlineHeight(*o);
  }
  return sum;
}

// Components of the density trial; kComponentLimitReached for a page too
// crowded to measure.
int extractForDensity(LayoutState& s) {
  const std::int32_t minSize = 8 * scaledLayoutThresholds.minOutlineSize;
  int r = extract(s, minSize, kFirstLimit, 1);
  if (r != kComponentOk) return r;
  // The noise is removed from the list only: the page stays untouched.
  if (numberOfOutline(s.outlines) > kCrowdedComponents) {
    if (deleteDotClusterNoise(s, s.workRect, 1) == kNoMemory) return kNoMemory;
    // Of 25000 components, 12000 left after the noise removal let the trial go on, while 20000 or
    // more end it.
    if (numberOfOutline(s.outlines) >= kSecondLimit) return kComponentLimitReached;
  }
  return kComponentOk;
}

// The trial's layout after the writing direction: components sorted by
// size, merged and absorbed, and the picture candidates decided.
int layOutForDensity(LayoutState& s) {
  // Unlike cleanForSize, this keeps state.pictures, since the later steps still have to merge and
  // decide the candidates.
  if (classifyOutlineBySize(s) == kNoMemory || refinePictures(s) == kNoMemory) return kNoMemory;
  sortOutlineByY(s.pictures);
  deleteInnerSmallOutline(s);
  mergeOverlappedOutline(s.outlines, s.vGap, scaledLayoutThresholds.mergeMinSize,
                         scaledLayoutThresholds.mergeMaxSize);
  absorbSmallOutline(s);
  deleteFrameOutline(s);
  if (classifyOutlineBySize(s) == kNoMemory || mergePictureCandidates(s.pictures, s) == kNoMemory) {
    return kNoMemory;
  }
  // For a character width of 20, a gap of 5 and a percentage of 150 this gives 37, the half pixel
  // being cut off.
  const std::int32_t joinDistance = (s.charWidth + s.hGap) * scaledLayoutThresholds.bandPitchPercent / 100;
  const TrialLayout& passes = trialLayoutOf(s);
  // The grouping and the picture decision are supplied by the caller through the state's
  // trialLayout, which densityTrial sets beforehand. The decision comes after the grouping, and
  // covered pictures go only once it is made.
  if (int r = passes.groupOutlineBySizeBand(s, joinDistance); r != kOk) return r;
  if (int r = passes.decidePictureCandidates(s); r != kOk) return r;
  deleteCoveredPictures(s);
  return kOk;
}

}  // namespace

int estimateCharSizeForDpi(std::int32_t* size, CPICT_INFO* image, const PageContext& page) {
  if (size == nullptr || !usablePicture(image)) return 0;
  AreaAttributes attrs{};
  attrs.code = kAreaCodeTextOnly;
  attrs.direction = kDirectionHorizontal;
  MeasureWork work;
  const quvel::Rect whole{0, 0, image->bytesPerRow * 8 - 1, image->height - 1};
  // The thresholds are those of 150 dpi whatever the image's own resolution, but the pixels are
  // not rescaled, so the size comes out in pixels of the given image.
  if (work.open(*image, kMeasureDpi, attrs, whole, page) != kOk) return kNoMemory;
  LayoutState& s = work.state();

  int r = extract(s, kMeasureMinSize, kFirstLimit, 1);
  if (r == kComponentNoMemory) return kNoMemory;
  if (r != kComponentOk || numberOfOutline(s.outlines) == 0) return 0;
  sortOutlineByY(s.outlines);
  const int count = deleteDuplicateSmallOutline(s);
  if (estimateCharSize(s, scaledLayoutThresholds.charAspectPercent) == 0) return 0;
  *size = largerSide(s);

  if (count > kCrowdedComponents) {
    // The erasing works on the caller's pixels (the record copy shares them).
    if (deleteDotClusterNoise(s, s.workRect, 0) == kNoMemory) return kNoMemory;
    // The pixels have changed, so the old components no longer match them and the list is built
    // afresh, with a lower limit.
    freeOutlineList(&s.outlines);
    r = extract(s, kMeasureMinSize, kSecondLimit, 0);
    if (r == kComponentNoMemory) return kNoMemory;
    // Too many components even after the erasing: the first estimate, already stored in *size,
    // stands as the result.
    if (r == kComponentLimitReached) return kOk;
  }
  if (cleanForSize(s) == kNoMemory) return kNoMemory;
  if (estimateCharSize(s, scaledLayoutThresholds.charAspectPercent) == 0) return 0;
  *size = largerSide(s);
  return kOk;
}

int estimateVirtualDpi(std::int16_t* virtualDpi, CPICT_INFO* image, const PageContext& page) {
  if (virtualDpi == nullptr) return kEngineBadArgument;
  *virtualDpi = -1;
  std::int32_t s = 0;
  const int r = estimateCharSizeForDpi(&s, image, page);
  if (r != kOk) return r;
  if (s <= 0) return 0;
  // The image can be used without a null check here because a successful size estimate has already
  // accepted it. The quotient is the page width in characters, raised to at least 80. For a width
  // of 2400, a size of 12 gives a = 200 and b = 120, so 200 dpi; a size of 30 gives 80 and 300, so
  // 300 dpi.
  const auto a = std::max<std::int32_t>(static_cast<std::int16_t>(image->width / s), kMinVirtualDpi);
  const std::int64_t b = std::int64_t(s) * kReferenceDpi / kReferenceSize;
  const std::int64_t dpi = b > a ? b : a;
  *virtualDpi = static_cast<std::int16_t>(std::min<std::int64_t>(dpi, INT16_MAX));
  return kOk;
}

int densityTrial(const quvel::Rect& rect, double* componentArea, double* tableArea, CPICT_INFO* image,
                 const AreaAttributes& attrs, const PageContext& page, const TrialLayout& trials) {
  if (componentArea == nullptr || tableArea == nullptr || !usablePicture(image)) return 0;
  *componentArea = *tableArea = 0;
  MeasureWork work;
  if (work.open(*image, image->workResolution, attrs, rect, page) != kOk) return kNoMemory;
  LayoutState& s = work.state();
  // Only the address is kept, so `trials` must live until the trial ends; layOutForDensity depends
  // on it.
  s.trialLayout = &trials;

  const int r = extractForDensity(s);
  if (r == kComponentNoMemory) return kNoMemory;
  // A page too crowded to measure counts as success with both areas left at 0, which
  // estimatePageDensity then takes as dense.
  if (r == kComponentLimitReached) return kOk;
  if (numberOfOutline(s.outlines) == 0) return 0;
  if (int d = decideWritingDirection(s, s.workRect); d != kOk) return d;
  if (int l = layOutForDensity(s); l != kOk) return l;
  *componentArea = boxAreaSum(s.outlines);
  *tableArea = boxAreaSum(s.tables);
  return kOk;
}

int estimatePageDensity(std::int16_t* decision, CPICT_INFO* image, const PageContext& page,
                        const TrialLayout& trials) {
  if (decision == nullptr) return kEngineBadArgument;
  *decision = -1;
  if (!usablePicture(image)) return kEngineNotRun;
  const double u = pixelsPerMillimetre(image->workResolution);
  const std::int32_t inset = truncatedUnits(1.5, u);
  // The margin is 18 pixels at 300 dpi. It is left out along a side shorter than 480 or 240
  // pixels, where it would take too much of the page; the far edge then equals the width or
  // height, one past the last pixel, hence the clipping below.
  const std::int32_t ix = 40 * u > image->bytesPerRow * 8 ? 0 : inset;
  const std::int32_t iy = 20 * u > image->height ? 0 : inset;
  quvel::Rect rect{ix, iy, image->width - ix, image->height - iy};
  clipRectToImage(rect, *image);
  AreaAttributes attrs{};
  // Tables are requested because the decision weighs the components against the table area.
  attrs.table = 1;
  attrs.cellConnection = 1;
  double componentArea = 0, tableArea = 0;
  const int r = densityTrial(rect, &componentArea, &tableArea, image, attrs, page, trials);
  if (r == kNoMemory || r == kEngineNotRun) return r;
  const double side = 50 * u;
  // Without tables the last test holds even for a component area of 0, so -1 needs tables that
  // outweigh the rest. At 300 dpi the side is 600 pixels: components of 100000 against tables of
  // 200000 stay below both 360000 and 120000 and give -1, while 130000 gives 2.
  const bool dense = r == 0 || componentArea > side * side || componentArea >= 0.6 * tableArea;
  *decision = dense ? 2 : -1;
  return kOk;
}
