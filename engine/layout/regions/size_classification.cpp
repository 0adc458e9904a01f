/*
 * Sorts the components of one area into text, pictures and specks, and deletes what is none of
 * these. For caller areas a first pass marks confirmed pictures in place and a second moves or
 * deletes components by the first test that matches; automatic areas get a single pass without the
 * classifier. Both passes read scaledLayoutThresholds, which must already be prepared for the
 * image's working resolution. The loops delete while walking: freeing a component yields its
 * predecessor, so the loop's own step reaches the next one. A null from a move means memory ran
 * out.
 */
#include "engine/layout/regions/size_classification.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/millimetres.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/regions/picture_profiles.h"
#include "engine/layout/regions/region_classifier.h"
#include "records/outline_lists.h"

namespace {

using dorvane::layout::kNoMemory;
constexpr int kBadArgument = -150;

bool isPictureKind(const Outline& o) { return o.kind == 101 || o.kind == 104; }

bool inChineseMode(const LayoutState& state) {
  const std::int32_t mode = recognitionOf(state).chineseMode();
  return mode == 100 || mode == 200;
}

// Line-like, with the Chinese modes' exception.
bool dropsAsLineLike(const Outline& o, const LayoutState& state, bool chinese) {
  const std::int32_t w = outlineWidth(o), h = outlineHeight(o);
  if (!isLineLike(w, h, state.charWidth, state.charHeight)) return false;
  return !chinese || !keepsLineLikeInChineseMode(w, h, state.charWidth, state.charHeight);
}

double unitOf(const LayoutState& state) { return pixelsPerMillimetre(state.image->workResolution); }

// The area test comes before the division, so an empty box never divides by zero. With a side of
// 120 pixels, a 130 x 120 box (15600) with 14100 black pixels has a share of 0.904 and counts as
// solid; with 14000 it has 0.897 and does not.
bool isSolidBlob(const Outline& o, double side) {
  const LayoutThresholds& t = scaledLayoutThresholds;
  const double area = static_cast<double>(outlineWidth(o)) * outlineHeight(o);
  return (outlineWidth(o) > t.tinySize || outlineHeight(o) > t.tinySize) && area > side * side && o.pixelCount / area > 0.9;
}

bool isTiny(const Outline& o) {
  return outlineWidth(o) <= scaledLayoutThresholds.tinySize && outlineHeight(o) <= scaledLayoutThresholds.tinySize;
}

// Appends a component with o's box and pixel count to *list.
Outline* copyInto(Outline** list, const Outline& o) {
  Outline* c = createOutline(list);
  if (c == nullptr) return nullptr;
  c->x1 = o.x1, c->y1 = o.y1, c->x2 = o.x2, c->y2 = o.y2;
  c->pixelCount = o.pixelCount;
  return c;
}

// Moves o to state.pictures; returns o's predecessor, null when out of memory.
Outline* moveToPictures(LayoutState& state, Outline* o) {
  // The copy is made before o is freed, so when memory runs out the component is still in its old
  // list. copyInto carries over neither kind nor mark, hence both are set here, and a confirmation
  // made by confirmPictures has to be kept explicitly.
  Outline* p = copyInto(&state.pictures, *o);
  if (p == nullptr) return nullptr;
  p->kind = kPictureKind;
  p->mark = o->mark == kPictureConfirmed ? kPictureConfirmed : kPictureDetected;
  return freeOutlineBp(o);
}

Outline* moveToTiny(LayoutState& state, Outline* o) {
  return copyInto(&state.tinyOutlines, *o) == nullptr ? nullptr : freeOutlineBp(o);
}

void sortLists(LayoutState& state) {
  sortOutlineByY(state.outlines);
  sortOutlineByY(state.pictures);
  sortOutlineByY(state.tinyOutlines);
}

// --- classifyOutlineBySize

struct PageLimits {
  std::int32_t width;
  std::int32_t height;
};

// The fixed minimums keep small images from having nearly everything count as page-filling: at 300
// dpi u is 12, so the limits never fall below 480 x 240 pixels. The width comes from the row bytes
// and so includes any padding bits.
PageLimits pageLimits(const LayoutState& state, double u) {
  const std::int32_t percent = scaledLayoutThresholds.pageSizePercent;
  const CPICT_INFO& image = *state.image;
  return {std::max(image.bytesPerRow * 8 * percent / 100, truncatedUnits(40, u)),
          std::max(image.height * percent / 100, truncatedUnits(20, u))};
}

bool fillsPage(const Outline& o, const PageLimits& page) { return outlineWidth(o) > page.width && outlineHeight(o) > page.height; }

// The region classifier's answer for a component of middle density, checked
// by the picture profile tests. 1 picture, 0 not, or the classifier's
// failure.
int confirmedByClassifier(const LayoutState& state, const Outline& o) {
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  const int result = classifyAreaKind(kind, state.image, quvel::Rect{o.x1, o.y1, o.x2, o.y2}, p1, p2, state.page);
  // Only the memory failure is translated; other failure codes pass through unchanged, and
  // confirmPictures stops on a negative one.
  if (result != kClassifyOk) return result == kClassifyNoMemory ? kNoMemory : result;
  if (kind == 100 || kind == 103) return 0;
  // Near an even split the answer 104 is not trusted: p1 = 0.5 gives 0 at once, while 0.4, 0.6 or
  // anything outside them goes on to the profile test.
  if (kind == 104) return p1 > 0.4 && p1 < 0.6 ? 0 : checkPictureProfileBoth(state, state.image, o, p1, p2);
  return checkPictureProfile(state, state.image, o, p1);
}

// The character size the touching-run test measures against: the area's
// estimate, its width widened to the agreed width of the area's columns of
// touching characters when that is larger (touchingColumnWidth).
struct RunSize {
  std::int32_t cw;
  std::int32_t ch;
};

RunSize runSizeOf(const LayoutState& state) {
  // An unknown character size is passed on as it is, because isTouchingCharacterRun answers false
  // for it. Otherwise, a width of 18 beside columns agreeing on 40 becomes 40, and columns up to
  // 60 pixels wide count as runs instead of up to 27.
  if (state.charWidth <= 0 || state.charHeight <= 0) return {state.charWidth, state.charHeight};
  return {std::max(state.charWidth, touchingColumnWidth(state.outlines)), state.charHeight};
}

bool isRunOf(const Outline& o, const RunSize& size) {
  return isTouchingCharacterRun(outlineWidth(o), outlineHeight(o), size.cw, size.ch);
}

// Whether a component large enough, or of a picture kind, is a picture: by
// its density, else, unless it is a run of touching characters, by the
// region classifier. 1 picture, 0 not, or a failure.
int isConfirmedPicture(const LayoutState& state, const Outline& o, const RunSize& size) {
  const LayoutThresholds& t = scaledLayoutThresholds;
  if (!(outlineHeight(o) > t.pictureMinHeight || outlineWidth(o) > t.pictureMinWidth || isPictureKind(o))) return 0;
  // The product is formed in 64 bits because the pixel count times 100 can exceed 32 bits on large
  // scans. The division truncates, so 80.9 % becomes 80 and still goes on to the run test and the
  // classifier, while 10.9 % becomes 10 and is rejected.
  const std::int64_t density = static_cast<std::int64_t>(o.pixelCount) * 100 /
                               (static_cast<std::int64_t>(outlineWidth(o)) * outlineHeight(o));
  if (density > 80) return 1;
  if (density <= 10) return 0;
  if (isRunOf(o, size)) return 0;
  return confirmedByClassifier(state, o);
}

// The list must be in top-edge order, since the walk stops at the first component starting below
// the picture. The picture itself is skipped, so the caller can go on from it; a smaller picture
// confirmed earlier is deleted like any other component.
void deleteInsidePicture(Outline* list, const Outline& picture) {
  for (Outline* o = list->next; o != list && o->y1 <= picture.y2; o = o->next) {
    if (o != &picture && o->x1 >= picture.x1 && o->y1 >= picture.y1 && o->x2 <= picture.x2 && o->y2 <= picture.y2)
      o = freeOutlineBp(o);
  }
}

int confirmPictures(LayoutState& state, const PageLimits& page, bool chinese, const RunSize& size) {
  Outline* list = state.outlines;
  for (Outline* o = list->next; o != list; o = o->next) {
    // These are the same two tests that sortBySize applies first, so a component confirmed here is
    // not deleted there as page-filling or line-like. Those passed over stay in the list until
    // then.
    if (fillsPage(*o, page) || dropsAsLineLike(*o, state, chinese)) continue;
    const int picture = isConfirmedPicture(state, *o, size);
    if (picture < 0) return picture;
    if (picture == 0) continue;
    o->kind = kPictureKind;
    o->mark = kPictureConfirmed;
    deleteInsidePicture(list, *o);
  }
  return 1;
}

// The kind is tested before the run test, so a confirmed picture is moved even if it has the shape
// of a run. With minimums of 100 high and 200 wide, a 250 x 60 component is picture-size in a
// normal search but not with the search off, which needs a height above 100 and a width above 100
// together.
bool isPictureSize(const Outline& o, const RunSize& size, bool noPictureSearch) {
  const LayoutThresholds& t = scaledLayoutThresholds;
  const std::int32_t w = outlineWidth(o), h = outlineHeight(o);
  if (isPictureKind(o)) return true;
  if (isRunOf(o, size)) return false;
  if (noPictureSearch) return h > t.pictureMinHeight && w > t.pictureMinWidth / 2;
  return h > t.pictureMinHeight || (w > t.pictureMinWidth && h > t.pictureMinHeight / 2);
}

int sortBySize(LayoutState& state, const PageLimits& page, bool chinese, double u, const RunSize& size) {
  const bool noPictureSearch = state.attrs.pictureSearch == 2;
  Outline* list = state.outlines;
  for (Outline* o = list->next; o != list; o = o->next) {
    if (fillsPage(*o, page) || dropsAsLineLike(*o, state, chinese)) {
      o = freeOutlineBp(o);
    } else if (isPictureSize(*o, size, noPictureSearch)) {
      o = moveToPictures(state, o);
    } else if (isSolidBlob(*o, 10 * u)) {
      o = freeOutlineBp(o);
    } else if (isTiny(*o)) {
      o = moveToTiny(state, o);
    }
    // This must come before the loop's step, which would follow the null pointer of a failed move.
    if (o == nullptr) return kNoMemory;
  }
  return 1;
}

}  // namespace

// With a maxAspectPercent of 1000, a 210 x 20 component is line-like (20000 < 21000) and a 200 x
// 20 one is not. With a character size of 0 the last two tests can't hold, as no side is below 0,
// which leaves the side ratio alone.
bool isLineLike(std::int32_t w, std::int32_t h, std::int32_t cw, std::int32_t ch) {
  const LayoutThresholds& t = scaledLayoutThresholds;
  const std::int64_t W = w, H = h;
  return H * t.maxAspectPercent < W * 100 || W * t.maxAspectPercent < H * 100 ||
         (w > cw * t.lineLikeLongPercent / 100 && h < ch * t.lineLikeThinPercent / 100) ||
         (h > ch * t.lineLikeLongPercent / 100 && w < cw * t.lineLikeThinPercent / 100);
}

// Both limits are inclusive. For characters of 20 x 30, a 135 x 45 component is just a line run
// (90 <= 90 and 135 >= 135), and a 30 x 90 one is just a column run.
bool isTouchingCharacterRun(std::int32_t w, std::int32_t h, std::int32_t cw, std::int32_t ch) {
  if (cw <= 0 || ch <= 0) return false;
  const std::int64_t W = w, H = h;
  const bool oneLine = 2 * H <= 3 * std::int64_t{ch} && W >= 3 * H;
  const bool oneColumn = 2 * W <= 3 * std::int64_t{cw} && H >= 3 * W;
  return oneLine || oneColumn;
}

std::int32_t touchingColumnWidth(const Outline* list) {
  const LayoutThresholds& t = scaledLayoutThresholds;
  std::vector<std::int32_t> widths;
  if (list != nullptr) {
    for (const Outline* o = list->next; o != list; o = o->next) {
      const std::int32_t w = outlineWidth(*o), h = outlineHeight(*o);
      // The zeros limit the test to the side ratio, so the area's character width, which this
      // result may replace, has no influence on it.
      if (isLineLike(w, h, 0, 0)) continue;
      if (h >= 3 * w && w > t.minCharWidth && w <= t.pictureMinWidth / 2) widths.push_back(w);
    }
  }
  return agreedRunThickness(std::move(widths));
}

// The widths 38, 40, 40, 42, 60 have the median 40 and agree from 32 to 50; four of five do (16 >=
// 15), so the result is 40. With 30 in place of 38 only three agree and it is 0. For an even count
// the upper middle value is taken.
std::int32_t agreedRunThickness(std::vector<std::int32_t> sides) {
  if (static_cast<int>(sides.size()) < kAgreeingRuns) return 0;
  std::sort(sides.begin(), sides.end());
  const std::int64_t median = sides[sides.size() / 2];
  const auto agrees = [median](std::int32_t side) { return side * 5 >= median * 4 && side * 4 <= median * 5; };
  const std::int64_t agreeing = std::count_if(sides.begin(), sides.end(), agrees);
  return agreeing * 4 >= static_cast<std::int64_t>(sides.size()) * 3 ? static_cast<std::int32_t>(median) : 0;
}

// Flat components survive up to three times the larger character side: for characters of 20 x 24,
// up to 72 pixels wide.
bool keepsLineLikeInChineseMode(std::int32_t w, std::int32_t h, std::int32_t cw, std::int32_t ch) {
  const LayoutThresholds& t = scaledLayoutThresholds;
  const bool dropped = static_cast<std::int64_t>(w) * t.maxAspectPercent < static_cast<std::int64_t>(h) * 100 ||
                       (h > ch * t.lineLikeLongPercent / 100 && w < cw * t.lineLikeThinPercent / 100) ||
                       w > 3 * std::max(cw, ch);
  return !dropped;
}

int classifyOutlineBySize(LayoutState& state) {
  if (numberOfOutline(state.outlines) == 0) return 1;
  if (state.image == nullptr) return kBadArgument;
  const double u = unitOf(state);
  const PageLimits page = pageLimits(state, u);
  const bool chinese = inChineseMode(state);
  // Measured once, before the confirmation deletes what lies in pictures.
  const RunSize size = runSizeOf(state);
  if (state.attrs.pictureSearch != 2) {
    const int result = confirmPictures(state, page, chinese, size);
    if (result != 1) return result;
  }
  const int result = sortBySize(state, page, chinese, u, size);
  // A failure leaves before the sorting, so the lists may then be out of top-edge order, with
  // components already moved or deleted.
  if (result != 1) return result;
  sortLists(state);
  return 1;
}

int classifyAutomaticOutline(LayoutState& state) {
  if (numberOfOutline(state.outlines) == 0) return 1;
  if (state.image == nullptr) return kBadArgument;
  const double u = unitOf(state);
  // areaRect includes its edges, hence the + 1. At 300 dpi the limits are 120 high and 240 wide;
  // in an area only 80 pixels high the height limit drops to 80.
  const std::int32_t m = std::min(truncatedUnits(10, u), state.areaRect.y2 - state.areaRect.y1 + 1);
  const std::int32_t n = std::min(2 * truncatedUnits(10, u), state.areaRect.x2 - state.areaRect.x1 + 1);
  Outline* list = state.outlines;
  for (Outline* o = list->next; o != list; o = o->next) {
    if (isLineLike(outlineWidth(*o), outlineHeight(*o), state.charWidth, state.charHeight)) {
      o = freeOutlineBp(o);
    } else if (outlineHeight(*o) > m || outlineWidth(*o) > n || isPictureKind(*o)) {
      o = moveToPictures(state, o);
    } else if (!isTiny(*o)) {
      // At 300 dpi the side is 78 pixels, so a box must exceed 6084 pixels to be deleted. Whatever
      // fails the test stays in state.outlines as text.
      if (isSolidBlob(*o, 6.5 * u)) o = freeOutlineBp(o);
    } else {
      o = moveToTiny(state, o);
    }
    if (o == nullptr) return kNoMemory;
  }
  sortLists(state);
  return 1;
}
