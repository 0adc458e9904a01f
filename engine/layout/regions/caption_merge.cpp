/*
 * Grows picture fields over nearby captions and picture fragments, then removes the text and
 * picture fields that the grown rectangle covers. Each candidate passes from cheap geometric tests
 * to costlier ones: size and distance first, then for large pictures a position test that may ask
 * the area classifier, and last a closeness test that may measure the text. Passes over the list
 * repeat until one changes nothing, because a grown picture can reach fields that were too far
 * away before.
 */
#include "engine/layout/regions/caption_merge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/layout/measures/char_model_statistics.h"
#include "engine/layout/regions/region_classifier.h"
#include "engine/layout/regions/result_cleanup.h"
#include "records/box_corners.h"
#include "records/fld_list.h"

namespace {

constexpr std::int16_t kSecondPicture = 104;
// Stands for "no common area" and is large on purpose, so that it passes the minimum-overlap
// comparison in positionRoute.
constexpr std::int64_t kNoOverlap = 0x7FFFFFFF;

enum class Verdict { kSkip, kMerge, kNoMemory };

quvel::Rect rectOf(const Fld& f) { return {f.x1, f.y1, f.x2, f.y2}; }
// Both corners belong to the rectangle, so 10..19 is 10 wide. The 64-bit result keeps the products
// in areaOf and distanceOf from overflowing 32 bits.
std::int64_t widthOf(const quvel::Rect& r) { return std::int64_t{r.x2} - r.x1 + 1; }
std::int64_t heightOf(const quvel::Rect& r) { return std::int64_t{r.y2} - r.y1 + 1; }
std::int64_t areaOf(const quvel::Rect& r) { return widthOf(r) * heightOf(r); }
bool isPictureKind(int kind) { return kind == kFldKindPicture || kind == kSecondPicture; }

bool liesInside(const quvel::Rect& a, const quvel::Rect& b) {
  return b.x1 <= a.x1 && a.x2 <= b.x2 && b.y1 <= a.y1 && a.y2 <= b.y2;
}
bool overlaps(const quvel::Rect& a, const quvel::Rect& b) {
  return a.x2 >= b.x1 && b.x2 >= a.x1 && a.y2 >= b.y1 && b.y2 >= a.y1;
}

// What the merge reads of the state.
struct Sizes {
  std::int32_t cw;
  std::int32_t ch;
  std::int32_t lineGap;
  std::int32_t columnGap;
  quvel::Rect inner;
  CPICT_INFO* image;
  const PageContext& page;
};

// t lies inside p widened by cw at the sides and ch at top and bottom.
bool withinOneChar(const quvel::Rect& t, const quvel::Rect& p, const Sizes& z) {
  return t.x1 >= p.x1 - z.cw && t.x2 <= p.x2 + z.cw && t.y1 >= p.y1 - z.ch && t.y2 <= p.y2 + z.ch;
}

// Position of t against p on one axis: 0 before, 2 after, 1 overlapping.
int side(std::int32_t t1, std::int32_t t2, std::int32_t p1, std::int32_t p2) {
  if (t2 < p1) return 0;
  if (p2 < t1) return 2;
  return 1;
}

// The distance between the facing edges of the two rectangles; 0 when
// they overlap, the rounded-down diagonal at corners.
std::int64_t distanceOf(const quvel::Rect& t, const quvel::Rect& p) {
  const int xs = side(t.x1, t.x2, p.x1, p.x2);
  const int ys = side(t.y1, t.y2, p.y1, p.y2);
  // Meaningful only when the axis does not overlap; the returns below drop the other values.
  // Neighbours without a gap are 1 apart, so 0 means a real overlap. A corner offset of 3 and 4
  // gives 5.
  const std::int64_t dx = xs == 0 ? std::int64_t{p.x1} - t.x2 : std::int64_t{t.x1} - p.x2;
  const std::int64_t dy = ys == 0 ? std::int64_t{p.y1} - t.y2 : std::int64_t{t.y1} - p.y2;
  if (xs == 1 && ys == 1) return 0;
  if (xs == 1) return dy;
  if (ys == 1) return dx;
  return static_cast<std::int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// Both sizes must be exceeded, so the larger one is the limit: with cw 18 and ch 24, a distance of
// 20 is still near and 25 is too far.
bool tooFar(std::int64_t d, const Sizes& z) { return d > z.ch && d > z.cw; }

// Small type, or a spacing tighter than the area's.
bool passesSizeGate(const Fld& t, const Sizes& z) {
  // Height and width must both be under 90 %; narrow type of full height does not pass here. In
  // the second test a gap of 0 or less is no evidence of tight spacing.
  if (t.charHeight < 0.9 * z.ch && t.charWidth < 0.9 * z.cw) return true;
  return t.charGap > 0 && (t.charGap < 0.8 * z.lineGap || t.charGap < 0.8 * z.columnGap);
}

bool isLargePicture(const quvel::Rect& p, const Sizes& z) {
  // The longer side is measured in characters of its own axis, and a square counts as tall.
  const std::int64_t w = widthOf(p), h = heightOf(p);
  return (h >= w && h >= 20 * std::int64_t{z.ch}) || (w > h && w >= 20 * std::int64_t{z.cw});
}

// Position class of t on one axis of p, whose extent is n.
int positionClass(std::int32_t t1, std::int32_t t2, std::int32_t p1, std::int32_t p2, std::int64_t n) {
  // A piece must both sit near an end and stick out past it. For p = 0..299 (n = 300), class 0
  // needs t2 < 100 and t1 < -50, class 2 needs t1 > 199 and t2 > 349; anything else is the middle.
  if (t2 < p1 + n / 3 && t1 < p1 - n / 6) return 0;
  if (t1 > p2 - n / 3 && t2 > p2 + n / 6) return 2;
  return 1;
}

// p reaches beyond the inner rectangle i on some side.
bool reachesBeyond(const quvel::Rect& p, const quvel::Rect& i) {
  // Strict on both sides: an edge of p that merely coincides with an inner edge does not count as
  // crossing it.
  const auto crosses = [](std::int32_t edge, std::int32_t a, std::int32_t b) { return a < edge && edge < b; };
  return p.y2 < i.y1 || crosses(i.y1, p.y1, p.y2) || i.y2 < p.y1 || crosses(i.y2, p.y1, p.y2) || p.x2 < i.x1 ||
         crosses(i.x1, p.x1, p.x2) || i.x2 < p.x1 || crosses(i.x2, p.x1, p.x2);
}

// A flat picture with a tall piece, or the reverse.
bool shapesCross(const quvel::Rect& p, const quvel::Rect& t) {
  return (heightOf(p) * 3 < widthOf(p) && widthOf(t) * 3 < heightOf(t)) ||
         (widthOf(p) * 3 < heightOf(p) && heightOf(t) * 3 < widthOf(t));
}

bool isVeryLarge(const quvel::Rect& p, const Sizes& z) {
  // Both conditions are needed: over 40 characters long and over half of the inner rectangle on
  // the same axis.
  return (widthOf(p) > 40 * std::int64_t{z.cw} && widthOf(p) > widthOf(z.inner) / 2) ||
         (heightOf(p) > 40 * std::int64_t{z.ch} && heightOf(p) > heightOf(z.inner) / 2);
}

std::int64_t overlapArea(const quvel::Rect& a, const quvel::Rect& b) {
  if (!overlaps(a, b)) return kNoOverlap;
  const std::int64_t w = std::int64_t{std::min(a.x2, b.x2)} - std::max(a.x1, b.x1) + 1;
  const std::int64_t h = std::int64_t{std::min(a.y2, b.y2)} - std::max(a.y1, b.y1) + 1;
  return w * h;
}

enum class Route { kSkip, kClassify, kCloseness };

// The position test of a large picture.
Route positionRoute(const quvel::Rect& p, const quvel::Rect& t, const Sizes& z) {
  // Required overlap in percent of the smaller area, indexed by horizontal class + 3 * vertical
  // class: 15 at corners, 25 at sides, 50 in the middle. A piece sticking out on the left at
  // mid-height has index 0 + 3 * 1 = 3, so with a smaller area of 4000 it needs 1000.
  static constexpr int kShare[9] = {15, 25, 15, 25, 50, 25, 15, 25, 15};
  if (liesInside(t, p) || !reachesBeyond(p, z.inner)) return Route::kCloseness;
  if (shapesCross(p, t)) return Route::kSkip;
  if (isVeryLarge(p, z)) return Route::kClassify;
  const int share = kShare[positionClass(t.x1, t.x2, p.x1, p.x2, widthOf(p)) +
                           3 * positionClass(t.y1, t.y2, p.y1, p.y2, heightOf(p))];
  const std::int64_t needed = std::min(areaOf(p), areaOf(t)) * share / 100;
  // A piece that does not touch the picture gets kNoOverlap and so goes on to the closeness test;
  // one that overlaps too little goes to the classifier.
  return overlapArea(p, t) >= needed ? Route::kCloseness : Route::kClassify;
}

// The classifier's word on the picture, the piece and their union.
Verdict classifyRoute(const quvel::Rect& p, const quvel::Rect& t, const Sizes& z) {
  std::int16_t kind = 0;
  double p1 = 0.0, p2 = 0.0;
  // The picture is checked first, since nothing joins a field that the classifier does not confirm
  // as a picture.
  if (classifyAreaKind(kind, z.image, p, p1, p2, z.page) == kClassifyNoMemory) return Verdict::kNoMemory;
  if (!isPictureKind(kind)) return Verdict::kSkip;
  if (classifyAreaKind(kind, z.image, t, p1, p2, z.page) == kClassifyNoMemory) return Verdict::kNoMemory;
  if (isPictureKind(kind)) return Verdict::kMerge;
  if (kind != kFldKindText) return Verdict::kSkip;
  quvel::Rect u = p;
  unionRect(u, t);
  if (classifyAreaKind(kind, z.image, u, p1, p2, z.page) == kClassifyNoMemory) return Verdict::kNoMemory;
  // p1 and p2 now belong to the union, as each call is handed the same two variables. The second
  // picture kind needs both above 0.55, the first just p1.
  if (kind == kFldKindPicture && p1 > 0.55) return Verdict::kMerge;
  if (kind == kSecondPicture && p1 > 0.55 && p2 > 0.55) return Verdict::kMerge;
  return Verdict::kSkip;
}

// The measured character size of a text field across its lines, 0 when
// it cannot be measured; -1 for a direction that has none.
int measuredSize(Fld& t) {
  std::int16_t m = 0;
  if (t.attr.direction == 0) {
    // A failed measurement becomes 0, which closeEnough treats as small type, whereas -1 makes it
    // refuse the field.
    if (charHeightStatistics(&m, &t) != 1) m = 0;
  } else if (t.attr.direction == 1) {
    if (vCharHeightStatistics(&m, &t) != 1) m = 0;
  } else {
    return -1;
  }
  return m;
}

// The closeness test.
bool closeEnough(Fld& field, const quvel::Rect& p, const Sizes& z) {
  const quvel::Rect t = rectOf(field);
  const std::int64_t d = distanceOf(t, p);
  if (tooFar(d, z)) return false;
  // Settles the case before the text has to be measured.
  if (withinOneChar(t, p, z)) return true;
  const int m = measuredSize(field);
  if (m < 0) return false;
  if (m >= 0.95 * z.ch) {
    if (d > 0) return false;
    const bool wide = widthOf(t) >= heightOf(t);
    const std::int64_t overlap = wide ? std::int64_t{std::min(p.x2, t.x2)} - std::max(p.x1, t.x1) + 1
                                      : std::int64_t{std::min(p.y2, t.y2)} - std::max(p.y1, t.y1) + 1;
    if (!(overlap > 0.8 * (wide ? widthOf(t) : heightOf(t)))) return false;
  }
  // With ch 20, a size of 17 passes at once, while 18 also needs a distance under 15 or under
  // three quarters of cw.
  return m < 0.9 * z.ch || d < z.ch * 3 / 4 || d < z.cw * 3 / 4;
}

// Whether the text field t joins the picture p.
Verdict judgeText(Fld& field, const quvel::Rect& p, const Sizes& z) {
  const quvel::Rect t = rectOf(field);
  if (!passesSizeGate(field, z) || areaOf(t) > areaOf(p) || tooFar(distanceOf(t, p), z)) return Verdict::kSkip;
  if (isLargePicture(p, z)) {
    const Route route = positionRoute(p, t, z);
    if (route == Route::kSkip) return Verdict::kSkip;
    if (route == Route::kClassify) {
      const Verdict v = classifyRoute(p, t, z);
      // A merge verdict is not final: the field still has to pass closeEnough below.
      if (v != Verdict::kMerge) return v;
    }
  }
  return closeEnough(field, p, z) ? Verdict::kMerge : Verdict::kSkip;
}

Verdict judge(Fld& t, const quvel::Rect& p, const Sizes& z) {
  if (isPictureKind(t.attr.kind)) return withinOneChar(rectOf(t), p, z) ? Verdict::kMerge : Verdict::kSkip;
  if (t.attr.kind == kFldKindText) return judgeText(t, p, z);
  return Verdict::kSkip;
}

// Merges what joins the picture p; 1 when something joined, 0 when
// nothing did, kNoMemory.
int mergeInto(Fld* list, Fld* p, const Sizes& z) {
  // Candidates are judged against this unchanged rectangle, not the growing union, so the list
  // order does not affect who joins in this pass.
  const quvel::Rect pictureRect = rectOf(*p);
  quvel::Rect merged = pictureRect;
  bool any = false;
  for (Fld* t = list->next; t != list; t = t->next) {
    if (t == p) continue;
    const Verdict v = judge(*t, pictureRect, z);
    if (v == Verdict::kNoMemory) return kClassifyNoMemory;
    if (v != Verdict::kMerge) continue;
    unionRect(merged, rectOf(*t));
    any = true;
  }
  if (!any) return 0;
  for (Fld* t = list->next; t != list; t = t->next) {
    // Also removes fields that were not judged to join but ended up covered. p is spared because
    // it receives the union and the caller's loop still stands on it.
    if (t == p || !(t->attr.kind == kFldKindText || isPictureKind(t->attr.kind))) continue;
    if (liesInside(rectOf(*t), merged)) t = freeFldBp(t);
  }
  dorvane::copyCorners(*p, merged);
  return 1;
}

}  // namespace

int mergeCaptionFlds(LayoutState& state, Fld** fields) {
  Fld* list = *fields;
  if (list == nullptr || list->next == list) return 1;
  const Sizes z{state.charWidth, state.charHeight, state.lineGap, state.columnGap, state.innerAreaRect, state.image,
                state.page};
  // This ends because each change frees at least one field: those that joined lie inside the
  // union.
  for (bool changed = true; changed;) {
    changed = false;
    for (Fld* p = list->next; p != list; p = p->next) {
      if (!isPictureKind(p->attr.kind)) continue;
      const int r = mergeInto(list, p, z);
      // Merges made before the failure stay in the list.
      if (r == kClassifyNoMemory) return r;
      if (r == 1) changed = true;
    }
  }
  return 1;
}
