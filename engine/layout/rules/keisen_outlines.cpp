/*
 * Builds the components of a 1-bit page image, classifies and cleans them in a temporary layout
 * work state, and uses them to reject ruled lines; a separate step deletes the components that a
 * line crosses. The extraction sets up the state and the shared scaled thresholds first, because
 * the classification reads both, then measures the writing direction, adds picture candidates in
 * whole-page mode and runs the filter. The filter deletes rejected lines from the caller's lists.
 * On success the component list is taken out of the work state and belongs to the caller.
 */
#include "engine/layout/rules/keisen_outlines.h"

#include <algorithm>

#include "engine/core/components.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/rules/keisen_axis.h"
#include "engine/layout/rules/keisen_outline_classes.h"
#include "engine/layout/rules/keisen_validation.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/millimetres.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/outline_cleanup.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/regions/picture_refinement.h"
#include "engine/layout/regions/reduced_picture_candidates.h"
#include "engine/layout/measures/saved_list_order.h"
#include "engine/layout/regions/size_classification.h"
#include "engine/layout/regions/writing_direction.h"
#include "records/outline_lists.h"
#include "platform/imageio/imageio.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;

constexpr double kMinComponentMm = 0.8;
constexpr std::int32_t kMinComponentPixels = 20;
constexpr std::int32_t kComponentLimit = 1000000;
// Goes with kReduction: 8 x 0.125 = 1. The reduced image is scanned with the full-size work
// rectangle and this step, so the two constants must change together.
constexpr std::int16_t kReducedStep = 8;
constexpr std::int32_t kMinReducedComponent = 160;
constexpr double kReduction = 0.125;
constexpr double kReducedBlackShare = 0.01;
// Area code of the work state outside the region pipeline.
constexpr std::uint8_t kKeisenAreaCode = 1;

void setUpState(LayoutState& s, CPICT_INFO* image, std::int16_t mode) {
  s.image = image;
  // The corners are inclusive: 100 bytes per row and 1200 rows give 0 to 799 and 0 to 1199.
  s.workRect = {0, 0, image->bytesPerRow * 8 - 1, image->height - 1};
  clipRectToImage(s.workRect, *image);
  s.areaRect = s.workRect;
  s.attrs = AreaAttributes{};
  s.attrs.code = mode == kKeisenRegion ? std::uint8_t{kAreaCodeAuto} : kKeisenAreaCode;
  if (mode == kKeisenBinarization) s.attrs.pictureSearch = 2;
  s.origAttrs = s.attrs;
  prepareLayoutThresholds(image->workResolution);
}

// Mode 0: the picture candidates of the one-eighth reduction join the
// components. kOk, kNoMemory or the reduction's failing result.
int addReducedPictures(LayoutState& s, CPICT_INFO* record) {
  CPICT_INFO* reduced = &record[kKeisenReducedRecord];
  if (reduced->pixels == nullptr) {
    const short r = MIMakeAliasingShrink1BitPict(record, reduced, kReduction, kReduction, kReducedBlackShare);
    if (r != kImgOk) return r;
  }
  const int r = extractOutlineList(&s.reducedOutlines, reduced, s.workRect, kReducedStep, kMinReducedComponent,
                                   kComponentLimit, 1);
  if (r == kNoMemory) return kNoMemory;
  setOutlineKind(s.reducedOutlines, kPictureKind);
  setOutlineMark(s.reducedOutlines, 0);
  int result = detectPictureOutline(s.reducedOutlines, record, s.page);
  if (result == kOk) result = addLongOutlineToLayoutState(s.reducedOutlines, s);
  freeOutlineList(&s.reducedOutlines);
  // Only running out of memory is fatal here; after any other failure of the detection or the
  // adding, the page goes on.
  return result == kNoMemory ? kNoMemory : kOk;
}

int classifyFor(LayoutState& s, std::int16_t mode) {
  const int r = mode == kKeisenRegion ? classifyAutomaticOutline(s) : classifyOutlineForKeisen(s);
  return r == kNoMemory ? kNoMemory : kOk;
}

void deleteSwitchedOff(Keisen* list) {
  if (list == nullptr) return;
  for (Keisen* k = list->next; k != list; k = k->next) {
    if (k->flag == 0) k = freeKeisenBp(k);
  }
}

// The components one line direction crosses get kind 1; the scan over the
// components (in the order the direction needs) drops those the lines have
// passed.
template <class Axis>
int markCrossedComponents(Outline* components, Keisen* lines) {
  SavedListOrder<Outline> order(components);
  if (!order.ok()) return kNoMemory;
  setOutlineKind(components, 0);
  Axis::sort(lines);
  if constexpr (Axis::vertical) {
    if (qsortOutlineByXThenY(components) != kOk) return kNoMemory;
  } else {
    sortOutlineByY(components);
  }
  for (const Keisen* k : dorvane::listNodes(lines)) {
    const std::int32_t lo = std::min(Axis::c1(*k), Axis::c2(*k)), hi = std::max(Axis::c1(*k), Axis::c2(*k));
    for (Outline* o = components->next; o != components;) {
      // Read before leaveScan, which takes the component out of the list.
      Outline* following = o->next;
      if (Axis::cross(*k, outlineRect(*o)) == kLineCrossesRect) {
        o->kind = kOutlineCrossedByKeisen;
        leaveScan(o);
      } else if (Axis::c2(*o) < lo) {
        leaveScan(o);  // before every later line
      } else if (Axis::c1(*o) > hi) {
        // The components are sorted along this axis, so none after this one can reach the line.
        // For a line from 30 to 32, a component ending at 20 leaves the scan and one starting at
        // 40 ends it.
        break;
      }
      o = following;
    }
  }
  // The components that left the scan come back here, in their former order. This must precede the
  // deletion, which finds the crossed ones by walking the list.
  order.restore();
  for (Outline* o = components->next; o != components; o = o->next) {
    if (o->kind == kOutlineCrossedByKeisen) o = freeOutlineBp(o);
  }
  return kOk;
}

}  // namespace

int extractOutlineForKeisen(KeisenLists& lists, CPICT_INFO* image, Outline** components, std::int16_t mode,
                            const RecognitionPort& recognition) {
  *components = nullptr;
  ScopedLayoutState work;
  if (work.init() != kOk) return kNoMemory;
  LayoutState& s = *work;
  s.page.recognition = &recognition;
  setUpState(s, image, mode);
  // At 300 dpi 0.8 mm is 9 pixels, so the floor of 20 applies; at 800 dpi it is 25 and the length
  // decides.
  const std::int32_t minSize =
      std::max(truncatedMillimetres(kMinComponentMm, image->workResolution), kMinComponentPixels);
  const int extracted = extractOutlineList(&s.outlines, image, s.workRect, 1, minSize, kComponentLimit, 1);
  if (extracted != kComponentOk) return extracted == kComponentLimitReached ? 0 : kNoMemory;
  if (numberOfOutline(s.outlines) == 0) return kOk;
  // The size limits of the classification depend on the character size, so it has to be known
  // before the filter runs.
  if (decideWritingDirection(s, s.areaRect) == kNoMemory) return kNoMemory;
  int result = kOk;
  if (mode == kKeisenWholePage) result = addReducedPictures(s, image);
  if (result == kOk) result = filterOutlineForKeisen(s, lists, mode);
  // Released before the result is looked at, so a failed filter does not leave the reduction
  // behind.
  if (image[kKeisenReducedRecord].pixels != nullptr) ClearCPictInfo(&image[kKeisenReducedRecord]);
  if (result != kOk) return result;
  *components = s.outlines;
  // Detached so that the work state does not free the list. If the sorting then fails, *components
  // is still set and remains the caller's to free.
  s.outlines = nullptr;
  return qsortOutlineByY(*components) == kOk ? kOk : kNoMemory;
}

int filterOutlineForKeisen(LayoutState& state, KeisenLists& lists, std::int16_t mode) {
  if (classifyFor(state, mode) != kOk) return kNoMemory;
  if (mode == kKeisenWholePage && cleanPictureOutlineForKeisen(state, lists) != kOk) return kNoMemory;
  tidyClassifiedOutlines(state, true);
  // Run again because the tidying changes the components: a merged one can now meet the picture or
  // line-like limits.
  if (classifyFor(state, mode) != kOk) return kNoMemory;
  // The picture step of the region's component clean-up: of those steps,
  // mergePictureCandidates is the one that works on the picture list.
  if (mergePictureCandidates(state.pictures, state) == kNoMemory) return kNoMemory;
  for (Keisen* list : {lists.horizontal, lists.vertical}) {
    // A leftover 0 would get a line deleted below although the validation had nothing against it.
    for (Keisen* k : dorvane::listNodes(list)) k->flag = 1;
  }
  if (validateKeisenInRegion(lists, state, nullptr) == kNoMemory) return kNoMemory;
  deleteSwitchedOff(lists.horizontal);
  deleteSwitchedOff(lists.vertical);
  // The validation leaves both lists in y1 + y2 order; the later steps scan
  // them in their standing order.
  sortHKeisen(lists.horizontal);
  sortVKeisen(lists.vertical);
  return kOk;
}

int deleteOutlineCrossedByKeisen(Outline* components, KeisenLists& lists) {
  if (numberOfOutline(components) == 0) return kOk;
  if (lists.horizontal != nullptr && markCrossedComponents<HKeisenAxis>(components, lists.horizontal) != kOk) {
    return kNoMemory;
  }
  // This pass sees only the components the horizontal pass left; if it fails, those earlier
  // deletions stay.
  if (lists.vertical != nullptr && markCrossedComponents<VKeisenAxis>(components, lists.vertical) != kOk) {
    return kNoMemory;
  }
  return kOk;
}
