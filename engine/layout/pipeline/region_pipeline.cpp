// The region pipeline: the order of the steps of one area's layout and the
// gate of each.

#include "engine/layout/pipeline/region_pipeline.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/bit_rows.h"
#include "engine/core/components.h"
#include "engine/layout/regions/binary_outlines.h"
#include "engine/layout/regions/dot_cluster_noise.h"
#include "engine/layout/rules/dotted_separators.h"
#include "engine/layout/regions/european_judgement.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/rules/keisen_line_removal.h"
#include "engine/layout/rules/keisen_validation.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/outline_cleanup.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/regions/picture_refinement.h"
#include "engine/layout/regions/reduced_picture_candidates.h"
#include "engine/layout/rules/region_keisen.h"
#include "engine/layout/regions/size_classification.h"
#include "engine/layout/rules/underlined_text.h"
#include "engine/layout/regions/writing_direction.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"
#include "records/recg_list.h"
#include "platform/imageio/imageio.h"
#include "engine/layout/regions/caption_merge.h"
#include "engine/layout/measures/recognition_switches.h"
#include "engine/layout/regions/result_cleanup.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "engine/layout/pipeline/segment_horizontal.h"
#include "engine/layout/pipeline/segment_vertical.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;
// A step's answer that ends the area with result 1: an extraction reached
// its component limit.
constexpr int kAreaEnds = 2;

constexpr std::int32_t kExtractionLimit = 1000000;
constexpr int kDotNoiseCount = 8000;
constexpr std::int16_t kReducedStep = 8;
constexpr std::int32_t kMinReducedComponent = 160;
constexpr double kReduction = 0.125;
constexpr double kReducedBlackShare = 0.01;

bool isEuropean(const AreaAttributes& a) { return a.european == 1 || (a.european == 0 && a.language == 1); }

bool writesVertically(const AreaAttributes& a) {
  return a.direction != kDirectionHorizontal && a.direction != kDirectionDecidedHorizontal;
}

// The closed image's pixels lent to the image while the components are
// found; the image's own come back when this goes at the latest.
class LentClosedPixels {
 public:
  LentClosedPixels(CPICT_INFO* image, const CPICT_INFO* closed) : image_(image) {
    if (image == nullptr || closed == nullptr || closed->pixels == nullptr || closed->pixels == image->pixels) return;
    own_ = image->pixels;
    image->pixels = closed->pixels;
    lent_ = true;
  }
  ~LentClosedPixels() { giveBack(); }
  LentClosedPixels(const LentClosedPixels&) = delete;
  LentClosedPixels& operator=(const LentClosedPixels&) = delete;

  bool lent() const { return lent_; }
  void giveBack() {
    if (!lent_) return;
    image_->pixels = own_;
    lent_ = false;
  }

 private:
  CPICT_INFO* image_;
  std::uint8_t* own_ = nullptr;
  bool lent_ = false;
};

// Clears, within `rect`, every pixel of `image` that is white in `closed`
// (two pictures of one layout).
void keepBlackOfClosed(CPICT_INFO* image, const CPICT_INFO* closed, quvel::Rect rect) {
  if (!clipRectToBitImage(*image, bitRowPixels(*image), rect)) return;
  const std::int32_t first = rect.x1 / 8, last = rect.x2 / 8;
  // The edge bytes keep their pixels outside the rectangle; the bytes
  // between are taken whole, eight at a time.
  const auto keepOnly = [](std::uint8_t& pixels, std::uint8_t closedPixels, std::uint8_t inside) {
    pixels &= static_cast<std::uint8_t>(closedPixels | ~inside);
  };
  for (std::int32_t y = rect.y1; y <= rect.y2; ++y) {
    std::uint8_t* row = bitRow(*image, y);
    const std::uint8_t* mask = bitRow(*closed, y);
    if (first == last) {
      keepOnly(row[first], mask[first], static_cast<std::uint8_t>(bitMaskFrom(rect.x1) & bitMaskTo(rect.x2)));
      continue;
    }
    keepOnly(row[first], mask[first], bitMaskFrom(rect.x1));
    std::int32_t b = first + 1;
    for (; b + 8 <= last; b += 8) {
      std::uint64_t pixels, closedPixels;
      std::memcpy(&pixels, row + b, sizeof pixels);
      std::memcpy(&closedPixels, mask + b, sizeof closedPixels);
      pixels &= closedPixels;
      std::memcpy(row + b, &pixels, sizeof pixels);
    }
    for (; b < last; ++b) row[b] &= mask[b];
    keepOnly(row[last], mask[last], bitMaskTo(rect.x2));
  }
}

// Components of `from` in the work rectangle appended to state.outlines.
// 1, kAreaEnds or kNoMemory.
int extractArea(LayoutState& s, CPICT_INFO* from) {
  const int r = extractOutlineList(&s.outlines, from, s.workRect, 1, scaledLayoutThresholds.minOutlineSize,
                                   kExtractionLimit, 0);
  if (r == kComponentNoMemory) return kNoMemory;
  return r == kComponentLimitReached ? kAreaEnds : kOk;
}

// The area's components, extracted again after the dot clusters were
// removed when there are many. 1, kAreaEnds or kNoMemory.
int extractComponents(LayoutState& s) {
  const int r = extractArea(s, s.image);
  if (r != kOk || numberOfOutline(s.outlines) <= kDotNoiseCount) return r;
  if (deleteDotClusterNoise(s, s.workRect, 0) == kNoMemory) return kNoMemory;
  freeOutlineList(&s.outlines);
  return extractArea(s, s.image);
}

// Picture candidates from the one-eighth image. 1, kAreaEnds,
// kNoMemory, or the reduction's failing result.
int addReducedPictureCandidates(LayoutState& s) {
  CPICT_INFO* reduced = &s.image[kKeisenReducedRecord];
  if (reduced->pixels == nullptr) {
    const short r = MIMakeAliasingShrink1BitPict(s.image, reduced, kReduction, kReduction, kReducedBlackShare);
    if (r != kImgOk) return r;
  }
  const int r = extractOutlineList(&s.reducedOutlines, reduced, s.workRect, kReducedStep, kMinReducedComponent,
                                   kExtractionLimit, 1);
  if (r == kComponentNoMemory) return kNoMemory;
  if (r == kComponentLimitReached) return kAreaEnds;
  deleteOutlineInFldList(s.excludedFlds, s.reducedOutlines);
  int result = detectPictureOutline(s.reducedOutlines, s.image, s.page);
  setOutlineKind(s.reducedOutlines, kPictureKind);
  setOutlineMark(s.reducedOutlines, 0);
  if (result == kOk) result = addLongOutlineToLayoutState(s.reducedOutlines, s);
  freeOutlineList(&s.reducedOutlines);
  return result == kNoMemory ? kNoMemory : kOk;
}

// The language decided by reading the area.
void decideLanguageByRecog(LayoutState& s) {
  AreaAttributes& a = s.attrs;
  if (writesVertically(a) || judgeEuropeanByRecog(s) == 0) {
    a.language = 0;
  } else {
    a.language = 1;
    a.direction = kDirectionHorizontal;
    a.outputSpaces = 1;
    a.removeSmallLines = 0;
    a.insertRuby = 0;
  }
  a.languageByRecog = 0;
}

// Owns the region's working copy of the page's ruled lines.
struct KeisenWorkCopy {
  KeisenLists lists{};
  ~KeisenWorkCopy() {
    freeKeisenList(&lists.horizontal);
    freeKeisenList(&lists.vertical);
  }
};

// One run of the pipeline over an area.
class RegionRun {
 public:
  RegionRun(LayoutState& state, LayoutFlds& out, std::int16_t keep) : s_(state), out_(out), keep_(keep) {}

  int run(CPICT_INFO* closedImage);

 private:
  int prepareComponents();
  int classifyAndClean(LentClosedPixels& lent);
  int finishClassification();
  int addRuledLines();
  int segmentAndFinish();

  std::uint8_t code() const { return s_.attrs.code; }

  LayoutState& s_;
  LayoutFlds& out_;
  std::int16_t keep_;
};

// The components, the touching rules of an automatic table, the writing
// direction, the picture candidates of the reduced image and the
// separators as lines.
int RegionRun::prepareComponents() {
  int r = extractComponents(s_);
  if (r != kOk) return r;
  if (code() == kAreaCodeAuto && s_.attrs.table == 1 && s_.attrs.removeTouchingRules == 1) {
    r = removeTouchingLines(s_);
    if (r != kOk) return r == 0 ? kAreaEnds : r;
  }
  deleteOutlineInFldList(s_.excludedFlds, s_.outlines);
  if (decideWritingDirection(s_, s_.areaRect) == kNoMemory) return kNoMemory;
  if (code() != kAreaCodeTextOnly) {
    r = addReducedPictureCandidates(s_);
    if (r != kOk) return r;
  }
  if (addSeparatorsToLines(out_, s_) != kOk) return kNoMemory;
  sortOutlineByY(s_.outlines);
  return kOk;
}

// The components classified by size, pictures refined, the closed image's
// black kept, underlined text restored, and small, overlapping and frame
// components cleaned up.
int RegionRun::classifyAndClean(LentClosedPixels& lent) {
  const bool automatic = code() == kAreaCodeAuto;
  if ((automatic ? classifyAutomaticOutline(s_) : classifyOutlineBySize(s_)) == kNoMemory) return kNoMemory;
  if (code() == kAreaCodeTextOnly) freeOutlineList(&s_.pictures);
  if (!automatic && code() != kAreaCodeTextOnly) {
    if (refinePictures(s_) == kNoMemory || growPictureBoxes(s_) == kNoMemory || refinePictures(s_) == kNoMemory) {
      return kNoMemory;
    }
  }
  if (lent.lent()) {
    lent.giveBack();
    keepBlackOfClosed(s_.image, s_.closedImage, s_.workRect);
    if (restoreBinaryOutlines(s_, s_.workRect) != kOk) return kNoMemory;
  }
  if (!automatic && s_.attrs.removeUnderlines == 1 && !isEuropean(s_.attrs)) {
    if (restoreUnderlinedOutline(s_, out_) != kOk) return kNoMemory;
  }
  tidyClassifiedOutlines(s_, !isEuropean(s_.attrs));
  return kOk;
}

// The second classification, the writing direction decided again, the
// language by reading when asked, and the dotted separators.
int RegionRun::finishClassification() {
  if (code() == kAreaCodeAuto) {
    if (classifyAutomaticOutline(s_) == kNoMemory) return kNoMemory;
    if (s_.attrs.fixedChars == 1) deleteOutlineOnOwnRecgs(s_);
    deleteOutlineOutsideArea(s_);
    freeOutlineList(&s_.pictures);
  } else {
    if (classifyOutlineBySize(s_) == kNoMemory) return kNoMemory;
    if (code() == kAreaCodeTextOnly) freeOutlineList(&s_.pictures);
  }
  if (decideWritingDirection(s_, s_.areaRect) == kNoMemory) return kNoMemory;
  if (s_.attrs.languageByRecog == 1) decideLanguageByRecog(s_);
  return detectDottedSeparators(s_, out_) == kOk ? kOk : kNoMemory;
}

// The page's ruled lines checked against the region and added to its
// lines and separators.
int RegionRun::addRuledLines() {
  {
    KeisenWorkCopy pair;
    if (copyKeisenPair(s_.keisen, pair.lists) != kOk) return kNoMemory;
    markKeisenActive(pair.lists);
    if (isEuropean(s_.attrs) && markUnderlinedEuropean(pair.lists, s_) != kOk) return kNoMemory;
    (void)validateKeisenInRegion(pair.lists, s_, &out_);
    if (addKeisenToLines(pair.lists, s_) != kOk) return kNoMemory;
    if (code() == kAreaCodeAuto) {
      deleteKeisenSlivers(s_);
      deleteCrossPointOutline(s_);
    }
    if (makeKeisenSeparatorFlds(pair.lists, out_, s_) != kOk) return kNoMemory;
  }
  if (s_.attrs.oneField == 1) {
    s_.attrs.textColumns = 1;
    s_.attrs.tableColumns = 1;
    keepOutlineWithMark(&s_.hLines, 1);
    keepOutlineWithMark(&s_.vLines, 1);
  }
  deleteDuplicateLines(&s_.hLines);
  deleteDuplicateLines(&s_.vLines);
  return kOk;
}

// The segmentation by writing direction and the clean-up of its fields.
int RegionRun::segmentAndFinish() {
  const int driven =
      writesVertically(s_.attrs) ? segmentVertical(&out_, s_, keep_) : segmentHorizontal(&out_, s_, keep_);
  Fld** fields = &out_.list[kLayoutFields];
  removeOverlappingTextLines(fields);
  deleteFldsInsidePicture(s_, fields);
  if (GetCaptionMergeFlag() == 1) mergeCaptionFlds(s_, fields);
  const AreaAttributes& a = s_.attrs;
  const bool checked = a.pictureSearch == 0 && a.european == 0 && a.checkSmallText == 1;
  if (checked) {
    const int r = recognitionOf(s_).verifySmallTextAreas(&out_, s_.image);
    if (r != kOk) return r;
  }
  if (keep_ != kPipelineKeepState) clearLayoutState(s_);
  if (driven == kNoMemory && !checked) {
    freePendingAreaLists();
    return kNoMemory;
  }
  return kOk;
}

int RegionRun::run(CPICT_INFO* closedImage) {
  LentClosedPixels lent(s_.image, closedImage);
  int r = prepareComponents();
  if (r == kOk) r = classifyAndClean(lent);
  if (r == kOk) r = finishClassification();
  if (r == kOk) r = addRuledLines();
  if (r != kOk) return r == kAreaEnds ? kOk : r;
  lent.giveBack();
  return segmentAndFinish();
}

}  // namespace

int removeTouchingLines(LayoutState& s) {
  const std::int16_t dpi = s.image->workResolution;
  const double m = 250.0 / dpi;
  const int decided = decideWritingDirection(s, s.areaRect);
  if (decided == kNoMemory) return kNoMemory;
  if (decided == 0) s.charWidth = s.charHeight = static_cast<std::int32_t>(40 / m);
  const auto bound = [m](std::int32_t size) {
    const auto b = static_cast<std::int16_t>(static_cast<std::int32_t>(size * m * 1.5));
    return std::max<std::int16_t>(b, static_cast<std::int16_t>(40 * m));
  };
  KeisenWorkCopy lines;
  const int found = extractKeisen(&lines.lists, s.image, kKeisenRegion, recognitionOf(s));
  if (found == kNoMemory) return kNoMemory;
  if (found == kOk) {
    const std::int16_t x = s.image->xResolution, y = s.image->yResolution;
    s.image->xResolution = s.image->yResolution = dpi;
    const LineRemovalParams params{bound(s.charWidth), bound(s.charHeight), 0};
    const int removed = removeKeisenRestoreCharacters(s.image, &lines.lists, s.workRect, s.rcgImage, params);
    s.image->xResolution = x;
    s.image->yResolution = y;
    if (removed == kNoMemory) return kNoMemory;
  }
  // The components found before the removal would come a second time.
  freeOutlineList(&s.outlines);
  const int r = extractArea(s, s.rcgImage);
  return r == kAreaEnds ? 0 : r;
}

int layoutRegion(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO* image, CPICT_INFO* rcgImage,
                 KeisenLists* keisen, AreaAttributes* attrs, Fld* excludedFlds, Recg* ownRecgs, std::int16_t keep,
                 LayoutState& state, CPICT_INFO* closedImage) {
  if (startAreaLayout(state, rects, image, rcgImage, closedImage, keisen, *attrs, excludedFlds, ownRecgs) != kOk) {
    return kNoMemory;
  }
  RegionRun run(state, *out, keep);
  return run.run(closedImage);
}

int layoutArea(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen,
               AreaAttributes* attrs, Fld* excludedFlds, Recg* ownRecgs, std::int16_t keep, LayoutState& state,
               CPICT_INFO* closedImage) {
  return layoutRegion(rects, out, image, rcgImage, keisen, attrs, excludedFlds, ownRecgs, keep, state, closedImage);
}
