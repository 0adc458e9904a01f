/*
 * Finds the horizontal and vertical ruled lines of a page, or of one rectangle of it, by running
 * the extraction, filter and merge passes in a fixed order over one pair of lists. The raw runs
 * come first, then the short and tilted ones go, then the component pass runs, and its components
 * guide the joining of the remaining pieces. Lengths are read from shared scaled parameters, which
 * extractKeisen sets and the other entry points use as they find them, so it has to run first for
 * a given resolution. The page-level functions replace the caller's lists; the rectangle version
 * edits them in place.
 */
#include "engine/layout/rules/keisen_detection.h"

#include "engine/layout/rules/keisen_crossings.h"
#include "engine/layout/rules/keisen_filters.h"
#include "engine/layout/rules/keisen_merge.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/rules/keisen_runs.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_state.h"
#include "records/outline_lists.h"
#include "platform/imageio/imageio.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;
// Returned by redetectKeisenInRect for missing arguments; extractKeisen reports the same situation
// as 0.
constexpr int kBadArgument = -150;

// The first limit is looser because a single pixel step tilts a short piece a lot: 1 pixel over 20
// is about 2.9 degrees, which passes here but would fail the last limit. Joined lines are longer,
// so they can be held to 1.5.
constexpr double kFirstTiltDegrees = 3.0;
constexpr double kLastTiltDegrees = 1.5;

bool hasPixels(const CPICT_INFO* image) { return image != nullptr && image->pixels != nullptr; }

void freeKeisenLists(KeisenLists& lists) {
  freeKeisenList(&lists.horizontal);
  freeKeisenList(&lists.vertical);
}

void freeIfEmpty(Keisen** list) {
  if (numberOfKeisen(*list) == 0) freeKeisenList(list);
}

// Owns the component list of one detection.
class DetectionOutlines {
 public:
  DetectionOutlines() = default;
  ~DetectionOutlines() { freeOutlineList(&list_); }
  // A copy would free the same list a second time, so copying is ruled out.
  DetectionOutlines(const DetectionOutlines&) = delete;
  DetectionOutlines& operator=(const DetectionOutlines&) = delete;
  // The extraction fills the list through this address; the destructor then frees it on every way
  // out of detectKeisen.
  Outline** holder() { return &list_; }
  Outline* get() const { return list_; }

 private:
  Outline* list_ = nullptr;
};

// Steps 1 to 3: the raw runs, cut out of dense crossing areas in mode 0.
int findRuns(KeisenLists& lists, const CPICT_INFO& image, std::int16_t mode) {
  if (extractHKeisenRuns(&lists.horizontal, image) != kOk) return kNoMemory;
  // Rows are joined before the crossings are collected, so that one thick horizontal line counts
  // as few crossing points instead of one for each of its pixel rows.
  mergeHKeisenRuns(lists.horizontal, 0, keisenRowMergeReach(image.workResolution));
  if (extractVKeisenRuns(&lists.vertical, image) != kOk) return kNoMemory;
  if (mode != kKeisenWholePage) return kOk;
  CrossingLists crossings{};
  // Each step needs the lists of the one before, so a failure skips the rest but still reaches the
  // release of the crossing lists.
  int result = collectKeisenCrossings(crossings, lists);
  if (result == kOk) result = groupCrossingPoints(crossings, image);
  if (result == kOk) result = cutKeisenAtCrossingAreas(lists, crossings, image);
  freeCrossingLists(crossings);
  return result;
}

// Steps 8 to 13, once the components are known.
int joinLines(KeisenLists& lists, const Outline* components, const CPICT_INFO& image) {
  if (checkShortHKeisen(lists.horizontal, lists.vertical, image) != kOk) return kNoMemory;
  // The vertical check takes the horizontal list as the check above left it, so swapping the two
  // calls can change which lines survive.
  if (checkShortVKeisen(lists.vertical, lists.horizontal, image) != kOk) return kNoMemory;
  mergeHKeisen(lists.horizontal, lists.vertical);
  mergeVKeisen(lists.vertical, lists.horizontal);
  if (connectHKeisen(lists.horizontal, lists.vertical, components, image) != kOk) return kNoMemory;
  if (connectVKeisen(lists.vertical, lists.horizontal, components, image) != kOk) return kNoMemory;
  // Joining lengthens lines and moves their middles, which can bring further pieces within merging
  // range.
  mergeHKeisen(lists.horizontal, lists.vertical);
  mergeVKeisen(lists.vertical, lists.horizontal);
  deleteTiltedKeisen(lists, kLastTiltDegrees);
  return kOk;
}

}  // namespace

int extractKeisen(KeisenLists* lists, CPICT_INFO* image, std::int16_t mode, const RecognitionPort& recognition) {
  if (lists == nullptr || !hasPixels(image)) return 0;
  normalizeKeisenParam(image->workResolution);
  // The old lists are freed here, after the argument test, so a call without pixels leaves them
  // intact.
  freeKeisenLists(*lists);
  return detectPageKeisen(image, lists, mode, recognition) == kNoMemory ? kNoMemory : kOk;
}

int detectPageKeisen(CPICT_INFO* image, KeisenLists* lists, std::int16_t mode, const RecognitionPort& recognition) {
  if (!hasPixels(image)) return kOk;
  freeKeisenLists(*lists);
  const int result = detectKeisen(*lists, image, mode, recognition);
  if (result == kNoMemory) {
    freeKeisenLists(*lists);
    return kNoMemory;
  }
  // A detection stopped for a reason other than memory ends with null lists and kOk, so the caller
  // can't tell it from a page without lines.
  if (result != kOk) freeKeisenLists(*lists);
  freeIfEmpty(&lists->horizontal);
  freeIfEmpty(&lists->vertical);
  return kOk;
}

int detectKeisen(KeisenLists& lists, CPICT_INFO* image, std::int16_t mode, const RecognitionPort& recognition) {
  const CPICT_INFO& picture = *image;
  if (findRuns(lists, picture, mode) != kOk) return kNoMemory;
  deleteShortHKeisen(lists.horizontal, scaledKeisenParams.minHLength);
  deleteShortVKeisen(lists.vertical, scaledKeisenParams.minVLength);
  deleteTiltedKeisen(lists, kFirstTiltDegrees);
  // The components must live until joinLines returns, because the gap tests read them.
  DetectionOutlines components;
  const int found = extractOutlineForKeisen(lists, image, components.holder(), mode, recognition);
  if (found != kOk) return found;
  if (joinLines(lists, components.get(), picture) != kOk) return kNoMemory;
  return kOk;
}

int redetectKeisenInRect(KeisenLists* pageLines, CPICT_INFO* image, quvel::Rect* rect, std::int16_t mode,
                         std::int8_t flag, const RecognitionPort& recognition) {
  if (pageLines == nullptr || !hasPixels(image) || rect == nullptr) return kBadArgument;
  clipRectToImage(*rect, *image);
  // Clipping has already changed the caller's rectangle; this copy is used for both the search and
  // the cuts, so they cover the same area.
  const quvel::Rect r = *rect;
  if (flag == kKeisenRemoveOnly || flag == kKeisenRemoveOnlyToo) {
    if (cutHKeisenInRect(&pageLines->horizontal, r.x1, r.y1, r.x2, r.y2) == kNoMemory) return kNoMemory;
    return cutVKeisenInRect(pageLines, r.x1, r.y1, r.x2, r.y2) == kNoMemory ? kNoMemory : kOk;
  }
  // The rectangle is searched before the page's lines are touched.
  CPICT_INFO record[kKeisenImageRecords];
  for (CPICT_INFO& p : record) InitCPictInfo(&p);
  const short copied = MakeSubPictImageFromPict(image, r.x1, r.y1, r.x2, r.y2, &record[0]);
  if (copied != kImgOk) return copied;
  KeisenLists found{};
  // The whole record array is handed over, since the component pass needs the later record for the
  // reduced picture.
  int result = detectKeisen(found, record, mode, recognition);
  for (CPICT_INFO& p : record) ClearCPictInfo(&p);
  if (result != kOk) {
    freeKeisenLists(found);
    // A search stopped by the component limit counts as success here, and the page keeps its old
    // lines.
    return result == 0 ? kOk : result;
  }
  // The cuts come before the new lines are added, otherwise they would remove those as well.
  if (cutHKeisenInRect(&pageLines->horizontal, r.x1, r.y1, r.x2, r.y2) == kNoMemory ||
      cutVKeisenInRect(pageLines, r.x1, r.y1, r.x2, r.y2) == kNoMemory) {
    result = kNoMemory;
  } else {
    // Found lines are relative to the rectangle's corner: with r.x1 = 200, a line starting at x =
    // 15 moves to 215.
    offsetKeisenLists(&found, r.x1, r.y1);
    if (moveKeisenList(&found.horizontal, &pageLines->horizontal) != kOk ||
        moveKeisenList(&found.vertical, &pageLines->vertical) != kOk) {
      result = kNoMemory;
    }
  }
  freeKeisenLists(found);
  sortHKeisen(pageLines->horizontal);
  sortVKeisen(pageLines->vertical);
  return result;
}
