/*
 * Finds areas near the edges of the page that are probably not text, and moves the blocks and
 * picture candidates in them that fail a closer look to the small components. Control runs in two
 * passes: judgeMarginAreas classifies the pending areas and sets their doubtful flag, then
 * judgePendingAreasByRecog walks the same lists and acts on that flag through judgeObjectsInArea.
 * The recogniser is called only where classifier and box geometry leave the answer open. Running
 * out of memory stops a pass at once, and marks and moves already made stay.
 */
#include "engine/layout/segmentation/area_judgements.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/black_in_rect.h"
#include "engine/layout/regions/picture_profiles.h"
#include "engine/layout/regions/recognition_judgements.h"
#include "engine/layout/regions/region_classifier.h"
#include "records/circular_list.h"
#include "records/outline.h"

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
// Limits on the natural logarithm of width over height: e^1.6 is about 4.95, so a box is long and
// thin from roughly five times as wide as high, or the reverse.
constexpr double kLongAspect = 1.6;
constexpr double kWideBlockAspect = 2.0;
constexpr double kDensityLow = 0.1, kDensityHigh = 0.5;
// Classifier probabilities under which a block of the page's body stays
// text without a reading, and over which a picture-like one stays.
constexpr double kTextP1 = 0.3684934344, kTextP2 = 0.39588305168;
constexpr double kPictureP1 = 0.53122167556, kPictureSum = 0.71353889844;

struct Box {
  std::int32_t x1, y1, x2, y2;
  std::int32_t w() const { return x2 - x1 + 1; }
  std::int32_t h() const { return y2 - y1 + 1; }
  quvel::Rect rect() const { return {x1, y1, x2, y2}; }
  double lnAspect() const { return std::log(static_cast<double>(w()) / std::max(h(), 1)); }
  double area() const { return static_cast<double>(w()) * h(); }
};

Box boxOf(const CandidateArea& a) { return {a.x1, a.y1, a.x2, a.y2}; }
Box boxOf(const Outline& o) { return {o.x1, o.y1, o.x2, o.y2}; }

bool overlaps(const quvel::Rect& r, const Box& b) { return b.x1 <= r.x2 && b.x2 >= r.x1 && b.y1 <= r.y2 && b.y2 >= r.y1; }
bool inside(const quvel::Rect& r, const Box& b) { return b.x1 >= r.x1 && b.y1 >= r.y1 && b.x2 <= r.x2 && b.y2 <= r.y2; }
bool longThin(const Box& b) { return std::fabs(b.lnAspect()) >= kLongAspect; }

// The classifier's answer; `known` false when it cannot classify (no image).
struct Verdict {
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  bool known = false;
};

// Only lack of memory is an error here; any other failure leaves `known` false, and both callers
// then let the area or block stand.
int classify(Verdict& v, const LayoutState& s, const Box& b, bool quick) {
  const int r = quick ? classifyAreaKindQuick(v.kind, s.image, b.rect(), v.p1, v.p2)
                      : classifyAreaKind(v.kind, s.image, b.rect(), v.p1, v.p2, s.page);
  if (r == kClassifyNoMemory) return kNoMemory;
  v.known = r == kClassifyOk;
  return kOk;
}

// 1 and *text when recognition reads the rectangle as text, or -111.
int readsAsText(bool* text, const LayoutState& s, const Box& b, double p1) {
  std::int16_t kind = 0;
  if (judgeTextAreaByRecog(&kind, s, s.image, b.rect(), p1) != kOk) return kNoMemory;
  *text = kind == kJudgedText;
  return kOk;
}

Outline outlineOf(const Box& b) {
  Outline o{};
  o.x1 = b.x1, o.y1 = b.y1, o.x2 = b.x2, o.y2 = b.y2;
  return o;
}

// Whether a margin area is doubtful, by its classification.
int marginAreaDoubtful(bool* doubtful, LayoutState& s, CandidateArea& a) {
  const Box b = boxOf(a);
  Verdict v;
  if (classify(v, s, b, false) != kOk) return kNoMemory;
  *doubtful = false;
  if (!v.known) return kOk;
  const Outline asOutline = outlineOf(b);
  bool text = true;
  switch (v.kind) {
    case kJudgedText:
      if (readsAsText(&text, s, b, v.p1) != kOk) return kNoMemory;
      *doubtful = !text;
      return kOk;
    case kJudgedPicture: {
      std::int32_t black = 0;
      if (countBlackInRect(&black, s.image, b.rect(), 0, 1) == kNoMemory) return kNoMemory;
      a.pixels = black;
      // 300 black pixels in a 100 by 20 box give 0.15, which passes; the profile test runs only
      // when density and aspect have both passed.
      const double density = black / b.area();
      *doubtful = density < kDensityLow || density > kDensityHigh || longThin(b) ||
                  checkPictureProfile(s, s.image, asOutline, v.p1) == 1;
      return kOk;
    }
    case 104:
      if (longThin(b) || checkPictureProfileBoth(s, s.image, asOutline, v.p1, v.p2) == 1) {
        *doubtful = true;
        return kOk;
      }
      if (readsAsText(&text, s, b, v.p1) != kOk) return kNoMemory;
      *doubtful = !text;
      return kOk;
    // Other kinds are not doubtful here, whereas judgeBlock drops a block of a kind it does not
    // list, 103 excepted.
    default:
      return kOk;
  }
}

int judgeAreaList(LayoutState& s, CandidateArea* list, const quvel::Rect& central) {
  if (list == nullptr) return kOk;
  for (CandidateArea* a = list->next; a != list; a = a->next) {
    // Sharing one pixel with the central box is enough to be skipped, and a skipped area keeps the
    // flag it came with.
    if (overlaps(central, boxOf(*a))) continue;
    bool doubtful = false;
    if (marginAreaDoubtful(&doubtful, s, *a) != kOk) return kNoMemory;
    if (doubtful) a->doubtful = 1;
  }
  return kOk;
}

// ---- Objects of a doubtful area

quvel::Rect grownArea(const LayoutState& s, const CandidateArea& a) {
  // Whole-number division: a width of 200 grows by 10 on each side, and one under 20 does not grow
  // at all.
  const std::int32_t dx = (a.x2 - a.x1 + 1) * 5 / 100, dy = (a.y2 - a.y1 + 1) * 5 / 100;
  quvel::Rect r{a.x1 - dx, a.y1 - dy, a.x2 + dx, a.y2 + dy};
  if (s.image != nullptr) clipRectToImage(r, *s.image);
  return r;
}

// The position class of a block: 1, 3 or 5 when it lies above or below the
// margin band box within its first, middle or last fifth, else 0.
int positionClass(const Box& b, const quvel::Rect& band, const quvel::Rect& areaRect) {
  if (overlaps(band, b)) return 0;
  const std::int64_t w = band.x2 - band.x1 + 1;
  for (const int fifth : {1, 3, 5}) {
    // For a band from 0 to 999 the accepted spans are 0 to 199, 400 to 599 and 800 to 999, the
    // last cut short at the area's right edge; a block from 150 to 250 fits none and gets 0. The
    // 64-bit width keeps the products from overflowing.
    const std::int32_t left = band.x1 + static_cast<std::int32_t>(w * (fifth - 1) / 5);
    const std::int32_t right =
        fifth == 5 ? std::min(band.x2, areaRect.x2) : band.x1 + static_cast<std::int32_t>(w * fifth / 5) - 1;
    if (b.x1 >= left && b.x2 <= right) return fifth;
  }
  return 0;
}

// Whether a character of one of the block's lines lies wholly below another
// of the same line (stacked characters: not one line of text).
bool stackedCharacters(const Outline& block) {
  // Both orders of a pair are compared, so the characters need no sorting; the test is strict, so
  // sharing a single row is not stacking.
  for (const Outline* line : dorvane::listNodes(block.children))
    for (const Outline* a : dorvane::listNodes(line->children))
      for (const Outline* b : dorvane::listNodes(line->children))
        if (b->y1 > a->y2) return true;
  return false;
}

// A margin-band block of one line of the page's character height.
bool lineLikeBlock(const LayoutState& s, const Outline& block) {
  const Box b = boxOf(block);
  // With a character height of 20 the block must be 10 to 23 rows high, and narrower than about
  // 7.4 times its height (e^2).
  return b.h() >= s.charHeight * 50 / 100 && b.h() <= s.charHeight * 115 / 100 && b.lnAspect() < kWideBlockAspect &&
         !stackedCharacters(block);
}

// 1 and *keep for one block, or -111.
int judgeBlock(bool* keep, const LayoutState& s, const Outline& block) {
  const Box b = boxOf(block);
  int position = positionClass(b, pendingCutBounds().marginBandBox, s.areaRect);
  const bool quick = position != 0 && lineLikeBlock(s, block);
  // From here on a nonzero position also means line-like, so the tests on position below cover
  // both conditions.
  if (!quick) position = 0;
  Verdict v;
  if (classify(v, s, b, quick) != kOk) return kNoMemory;
  *keep = true;
  if (!v.known || v.kind == 103) return kOk;
  if (v.kind == kJudgedText) {
    if (position >= 1 || (v.p1 < kTextP1 && v.p2 < kTextP2)) return kOk;
    return readsAsText(keep, s, b, v.p1);
  }
  if (v.kind == kJudgedPicture || v.kind == 104) {
    // p1 = 0.55 with p2 = 0.2 sums to 0.75 and stays; with p2 = 0.1 the sum of 0.65 falls short
    // and the recogniser decides. A line-like block at a margin position goes to the recogniser
    // whatever its probabilities.
    if (position == 0 && v.p1 >= kPictureP1 && v.p1 + v.p2 >= kPictureSum && !longThin(b)) return kOk;
    return readsAsText(keep, s, b, v.p1);
  }
  *keep = false;
  return kOk;
}

bool keepPicture(const Outline& picture) {
  const Box b = boxOf(picture);
  const double density = picture.pixelCount / b.area();
  return !longThin(b) && density >= kDensityLow && density <= kDensityHigh;
}

// Moves an object to the small components: a node with its rectangle and
// pixel count, the object deleted with its lines. The previous node, or
// null when memory runs out.
Outline* demote(LayoutState& s, Outline* object) {
  // The new node comes first: if it cannot be made, the object is still whole in its own list.
  Outline* small = createOutline(&s.tinyOutlines);
  if (small == nullptr) return nullptr;
  small->x1 = object->x1, small->y1 = object->y1, small->x2 = object->x2, small->y2 = object->y2;
  small->pixelCount = object->pixelCount;
  return freeOutlineBp(object);
}

}  // namespace

int judgeMarginAreas(LayoutState& s) {
  const PendingAreaLists& l = pendingAreaLists();
  const quvel::Rect central = pendingCutBounds().centralBox;
  if (judgeAreaList(s, l.rowAreas, central) != kOk) return kNoMemory;
  return judgeAreaList(s, l.columnAreas, central);
}

int judgeObjectsInArea(LayoutState& s, Outline** objects, const CandidateArea& area, int kind) {
  if (*objects == nullptr) return kOk;
  const quvel::Rect grown = grownArea(s, area);
  Outline* const head = *objects;
  for (Outline* o = head->next; o != head; o = o->next) {
    if (!inside(grown, boxOf(*o))) continue;
    bool keep = true;
    if (kind == kAreaObjectsPictures) {
      keep = keepPicture(*o);
    } else if (judgeBlock(&keep, s, *o) != kOk) {
      return kNoMemory;
    }
    // Stepping back to the previous node lets o->next reach the object after the deleted one; when
    // the first object goes, that node is the list head.
    if (!keep && (o = demote(s, o)) == nullptr) return kNoMemory;
  }
  return kOk;
}

int judgePendingAreasByRecog(LayoutState& s, int mode) {
  if (mode != 0) return kOk;
  const PendingAreaLists& l = pendingAreaLists();
  for (const CandidateArea* list : {l.rowAreas, l.columnAreas}) {
    if (list == nullptr) continue;
    for (const CandidateArea* a = list->next; a != list; a = a->next) {
      if (a->doubtful != 1) continue;
      // A block demoted here is gone for later areas, while one that stays is judged again if it
      // also lies in another doubtful area.
      if (judgeObjectsInArea(s, &s.outlines, *a, kAreaObjectsBlocks) != kOk) return kNoMemory;
      if (judgeObjectsInArea(s, &s.pictures, *a, kAreaObjectsPictures) != kOk) return kNoMemory;
    }
  }
  return kOk;
}
