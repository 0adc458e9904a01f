/*
 * Sorts the components of a page into pictures, tiny components and the rest, and clears the
 * components and ruled lines out of pictures that hold no text. The classification works out its
 * pixel limits once; its first pass sets picture kinds and deletes what lies inside a picture, and
 * its second pass reads those kinds to move components to other lists or delete them. The cleaning
 * then works on the picture list and ends by merging near pictures. Several scans stop at the
 * first box below the one looked at, so the lists must be in top-edge order.
 */
#include "engine/layout/rules/keisen_outline_classes.h"

#include <algorithm>
#include <cstdint>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/millimetres.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/regions/picture_profiles.h"
#include "engine/layout/regions/region_classifier.h"
#include "records/box_corners.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;

constexpr double kMinPageWidthMm = 40;
constexpr double kMinPageHeightMm = 20;
constexpr double kBlobSideMm = 3.5;
constexpr double kMaxBlobFill = 0.9;
constexpr std::int64_t kSolidPercent = 80;
constexpr std::int64_t kSparsePercent = 10;
constexpr double kUnsurePictureLow = 0.4;
constexpr double kUnsurePictureHigh = 0.6;
// Picture cleaning and merging.
constexpr double kMaxCleanedPictureMm = 50;
constexpr std::int32_t kCharSizeLowPercent = 40;
constexpr std::int32_t kCharSizeHighPercent = 130;
constexpr std::int64_t kMaxTextCoverPercent = 5;
constexpr double kMaxMergedPictureMm = 60;
constexpr double kPictureGapMm = 2.5;

struct ClassSizes {
  std::int32_t pageW, pageH;
  std::int32_t longW, thinW, longH, thinH;
  double blobArea;
};

ClassSizes classSizes(const LayoutState& s) {
  const LayoutThresholds& t = scaledLayoutThresholds;
  const std::int32_t dpi = s.image->workResolution;
  const double blobSide = millimetresToPixels(kBlobSideMm, dpi);
  // The thresholds must already be scaled for this image. The millimetre floors matter on small
  // images, where a percentage alone would make ordinary components count as page-filling. The
  // width counts whole row bytes: 100 bytes per row are 800 pixels.
  return {std::max(s.image->bytesPerRow * 8 * t.pageSizePercent / 100, truncatedMillimetres(kMinPageWidthMm, dpi)),
          std::max(s.image->height * t.pageSizePercent / 100, truncatedMillimetres(kMinPageHeightMm, dpi)),
          s.charWidth * t.lineLikeLongPercent / 100,
          s.charWidth * t.lineLikeThinPercent / 100,
          s.charHeight * t.lineLikeLongPercent / 100,
          s.charHeight * t.lineLikeThinPercent / 100,
          blobSide * blobSide};
}

// The three tests both passes start with.
bool pageFilling(std::int32_t w, std::int32_t h, const ClassSizes& z) { return w > z.pageW && h > z.pageH; }
bool tooElongated(std::int64_t w, std::int64_t h) {
  // Cross-multiplying avoids dividing by the shorter side and losing the fraction: with a limit of
  // 500, 601 x 120 gives 60100 > 60000 and is too elongated, while 600 x 120 is not.
  const std::int64_t limit = scaledLayoutThresholds.maxAspectPercent;
  return w * 100 > limit * h || h * 100 > limit * w;
}
bool lineLike(std::int32_t w, std::int32_t h, const ClassSizes& z) {
  return (w > z.longW && h < z.thinH) || (h > z.longH && w < z.thinW);
}

bool pictureBySize(std::int32_t w, std::int32_t h) {
  return h > scaledLayoutThresholds.pictureMinHeight || w > scaledLayoutThresholds.pictureMinWidth;
}

double fillOf(const Outline& o) { return o.pixelCount / (double(outlineWidth(o)) * outlineHeight(o)); }

// Deletes the other components lying wholly inside U (top-edge order).
void deleteInside(Outline* list, const Outline& u) {
  for (Outline* o = list->next; o != list; o = o->next) {
    if (o->y1 > u.y2) break;
    // U is left out by address because firstPass goes on walking from it after the call.
    if (o != &u && outlineInside(*o, u)) o = freeOutlineBp(o);
  }
}

// Whether the region classifier makes U a picture, and of which kind. 1
// yes, 0 no, kNoMemory.
int classifiedAsPicture(LayoutState& s, const Outline& u, std::int16_t& kind) {
  double p1 = 0, p2 = 0;
  const int r = classifyAreaKind(kind, s.image, outlineRect(u), p1, p2, s.page);
  if (r == kNoMemory) return kNoMemory;
  // A classifier failure other than kNoMemory counts as no picture. The kind may have been written
  // even when the answer is 0, so the caller takes it over only on 1.
  if (r != kOk || kind == 100 || kind == 103) return 0;
  if (kind == 104) {
    if (p1 > kUnsurePictureLow && p1 < kUnsurePictureHigh) return 0;
    return checkPictureProfileBoth(s, s.image, u, p1, p2) == 1 ? 1 : 0;
  }
  return checkPictureProfile(s, s.image, u, p1) == 1 ? 1 : 0;
}

int firstPass(LayoutState& s, const ClassSizes& z) {
  for (Outline* u = s.outlines->next; u != s.outlines; u = u->next) {
    const std::int32_t w = outlineWidth(*u), h = outlineHeight(*u);
    if (pageFilling(w, h, z) || tooElongated(w, h) || lineLike(w, h, z)) continue;
    if (!pictureBySize(w, h) && u->kind != kPictureKind) continue;
    const double fill = fillOf(*u);
    if (100 * fill <= kSparsePercent) continue;
    // Above 80 % black the classifier is not asked and the kind stays as it was; the second pass
    // still takes the component as a picture, by size or by kPictureKind. A fill of 0.5 goes to
    // the classifier, one of 0.08 was already skipped as too sparse.
    if (!(100 * fill > kSolidPercent)) {
      std::int16_t kind = 0;
      const int r = classifiedAsPicture(s, *u, kind);
      if (r == kNoMemory) return kNoMemory;
      if (r != 1) continue;
      u->kind = kind;
    }
    deleteInside(s.outlines, *u);
  }
  return kOk;
}

// Appends a copy of U's box to *list; false when out of memory.
bool appendBox(Outline** list, const Outline& u, std::int16_t kind, std::int16_t mark, std::int32_t pixels) {
  Outline* o = createOutline(list);
  if (o == nullptr) return false;
  dorvane::copyCorners(*o, u);
  o->kind = kind;
  o->mark = mark;
  o->pixelCount = pixels;
  return true;
}

int secondPass(LayoutState& s, const ClassSizes& z) {
  for (Outline* u = s.outlines->next; u != s.outlines; u = u->next) {
    const std::int32_t w = outlineWidth(*u), h = outlineHeight(*u);
    // These tests outrank the kind: a line-like component is deleted even when it already carries
    // kPictureKind.
    bool drop = pageFilling(w, h, z) || tooElongated(w, h) || lineLike(w, h, z);
    if (!drop && (pictureBySize(w, h) || u->kind == kPictureKind || u->kind == 104)) {
      const std::int16_t mark = u->mark == kPictureConfirmed ? kPictureConfirmed : kPictureDetected;
      if (!appendBox(&s.pictures, *u, kPictureKind, mark, u->pixelCount)) return kNoMemory;
      drop = true;
    } else if (!drop && w <= scaledLayoutThresholds.tinySize && h <= scaledLayoutThresholds.tinySize) {
      if (!appendBox(&s.tinyOutlines, *u, kOutlineUnclassified, 0, 0)) return kNoMemory;
      drop = true;
    } else if (!drop) {
      // Only components above tinySize in at least one direction get here. At 300 dpi the area
      // limit is about 1709 pixels: a 50 x 50 box with 2300 black pixels has a fill of 0.92 and
      // goes.
      drop = double(w) * h > z.blobArea && fillOf(*u) > kMaxBlobFill;
    }
    // The walk goes on from the node freeOutlineBp returns, which has to be the one before the
    // freed node, or a component would be skipped.
    if (drop) u = freeOutlineBp(u);
  }
  return kOk;
}

// Area covered by the character-sized components overlapping P.
std::int64_t characterCover(const Outline* outlines, const Outline& p, std::int32_t cw, std::int32_t ch) {
  // The percentages are cut off to whole pixels: a character width of 25 accepts widths from 10 to
  // 32.
  const std::int32_t wLo = cw * kCharSizeLowPercent / 100, wHi = cw * kCharSizeHighPercent / 100;
  const std::int32_t hLo = ch * kCharSizeLowPercent / 100, hHi = ch * kCharSizeHighPercent / 100;
  std::int64_t cover = 0;
  for (const Outline* e = outlines->next; e != outlines; e = e->next) {
    if (e->y1 > p.y2) break;
    const std::int32_t w = outlineWidth(*e), h = outlineHeight(*e);
    if (outlinesOverlap(*e, p) && w >= wLo && w <= wHi && h >= hLo && h <= hHi) cover += std::int64_t(w) * h;
  }
  return cover;
}

void deleteOverlapping(Outline* list, const Outline& p) {
  if (list == nullptr) return;
  for (Outline* o = list->next; o != list; o = o->next) {
    if (o->y1 > p.y2) break;
    if (outlinesOverlap(*o, p)) o = freeOutlineBp(o);
  }
}

void deleteLinesInside(Keisen* list, const Outline& p) {
  if (list == nullptr) return;
  for (Keisen* k = list->next; k != list; k = k->next) {
    // Both ends are tested against all four sides because a sloping line can have either end
    // higher.
    if (k->x1 >= p.x1 && k->x2 >= p.x1 && k->x1 <= p.x2 && k->x2 <= p.x2 && k->y1 >= p.y1 && k->y2 >= p.y1 &&
        k->y1 <= p.y2 && k->y2 <= p.y2) {
      k = freeKeisenBp(k);
    }
  }
}

// Whether picture P holds no text. 1 yes, 0 no, kNoMemory.
int holdsNoText(LayoutState& s, const Outline& p) {
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  const int r = classifyAreaKind(kind, s.image, outlineRect(p), p1, p2, s.page);
  if (r == kNoMemory) return kNoMemory;
  if (r == kOk && (kind == 100 || kind == 103 || kind == 104)) return 0;
  const std::int64_t area = std::int64_t(outlineWidth(p)) * outlineHeight(p);
  // With a picture of 200 x 200, a cover of 2000 is exactly 5 % and still counts as no text; 2001
  // does not.
  return characterCover(s.outlines, p, s.charWidth, s.charHeight) * 100 > area * kMaxTextCoverPercent ? 0 : 1;
}

bool largerThan(const Outline& o, std::int32_t limit) { return outlineWidth(o) > limit || outlineHeight(o) > limit; }

// The partner of P among the pictures for the merge, or null.
Outline* mergePartner(Outline* pictures, const Outline& p, std::int32_t maxSize, std::int32_t gap) {
  for (Outline* q = pictures->next; q != pictures; q = q->next) {
    // A picture just below P is cut off here even within the gap, but it finds P on its own turn:
    // with a gap of 20, P ending at 100 and the other starting at 105, 105 > 100 stops P's scan,
    // while 105 - 20 = 85 reaches up to P.
    if (q->y1 > p.y2) break;
    if (q == &p || largerThan(*q, maxSize)) continue;
    if (p.x1 - gap > q->x2 || q->x1 > p.x2 + gap || p.y1 - gap > q->y2 || q->y1 > p.y2 + gap) continue;
    Outline united = p;
    uniteOutlineBox(united, *q);
    if (!largerThan(united, maxSize)) return q;
  }
  return nullptr;
}

void mergeNearPictures(Outline* pictures, std::int32_t dpi) {
  const std::int32_t maxSize = truncatedMillimetres(kMaxMergedPictureMm, dpi);
  const std::int32_t gap = truncatedMillimetres(kPictureGapMm, dpi);
  for (Outline* p = pictures->next; p != pictures; p = p->next) {
    if (largerThan(*p, maxSize)) continue;
    // The search starts anew after each merge because the grown box may reach further pictures. It
    // ends because each round frees one picture, never P itself.
    while (Outline* q = mergePartner(pictures, *p, maxSize, gap)) {
      uniteOutlineBox(*p, *q);
      p->mark = p->mark == kPictureConfirmed && q->mark == kPictureConfirmed ? kPictureConfirmed : kPictureDetected;
      p->pixelCount += q->pixelCount;
      freeOutlineBp(q);
    }
  }
}

}  // namespace

int classifyOutlineForKeisen(LayoutState& state) {
  if (numberOfOutline(state.outlines) == 0 || state.image == nullptr) return kOk;
  const ClassSizes z = classSizes(state);
  if (state.attrs.pictureSearch != 2 && firstPass(state, z) != kOk) return kNoMemory;
  return secondPass(state, z);
}

int cleanPictureOutlineForKeisen(LayoutState& state, KeisenLists& lines) {
  if (state.attrs.pictureSearch == 2 || numberOfOutline(state.outlines) == 0 ||
      numberOfOutline(state.pictures) == 0 || state.image == nullptr) {
    return kOk;
  }
  const std::int32_t dpi = state.image->workResolution;
  const std::int32_t maxSize = truncatedMillimetres(kMaxCleanedPictureMm, dpi);
  for (Outline* p : dorvane::listNodes(state.pictures)) {
    if (p->mark == kPictureConfirmed || largerThan(*p, maxSize)) continue;
    const int empty = holdsNoText(state, *p);
    if (empty == kNoMemory) return kNoMemory;
    if (empty != 1) continue;
    deleteOverlapping(state.outlines, *p);
    deleteOverlapping(state.tinyOutlines, *p);
    deleteLinesInside(lines.horizontal, *p);
    deleteLinesInside(lines.vertical, *p);
  }
  // Comes after the cleaning because a union may exceed the 50 mm limit: two pictures 28 mm wide
  // with a 2 mm gap make 58 mm and would be passed over above.
  mergeNearPictures(state.pictures, dpi);
  return kOk;
}
