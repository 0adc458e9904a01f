// The ideographic full stop found again in rings and arcs of light print.

#include "recog_jpn/broken_stops.h"

#include <algorithm>

#include "records/box_corners.h"
#include "records/records.h"
#include "platform/brennick/common_state.h"
#include "platform/brennick/image_measures.h"
#include "platform/imageio/cpict_info.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/rule_codes.h"
#include "recog_jpn/settings.h"

namespace quvel::kestrun {
namespace {

using namespace sj;

constexpr std::uint16_t kIdeoZero = 0x815A;     // 〇
constexpr std::uint16_t kLargeCircle = 0x81FC;  // ◯
constexpr std::uint16_t kCloseParen = 0x816A;   // ）
constexpr std::uint16_t kOpenParen = 0x8169;    // （

// 。 is about three tenths of the standard size; light print thins it,
// blur and a filled ring widen it.
constexpr double kStopShareMin = 0.2;
constexpr double kStopShareMax = 0.45;
// Widest gap between the two arcs, as a share of the standard size.
constexpr double kArcGapShare = 1.0 / 6;
// A whole ring is about as wide as high; arcs broken at top and bottom
// lose the thin ends, so the pair may be up to twice as wide as high.
constexpr double kRingWide = 1.45;
constexpr double kArcPairWide = 2.0;
// On a page whose rows came in pairs the ring may keep only two specks of
// its lowest rows, side by side: the pair is then as flat as those rows
// make it, and only its width (kStopShareMin..kStopShareMax) measures it.
// The ring's hollow stands between them.
constexpr double kSpeckPairWide = 16.0;
constexpr double kSpeckGapShare = 0.3;
// A ring broken open by a noisy threshold keeps its size but may lose
// whole arcs: its box may be up to 1.7 times as long one way as the other,
// and the ring of bold faces reaches half the standard size.
constexpr double kOpenRingLong = 1.7;
constexpr double kOpenRingShareMax = 0.5;

struct Rect {
  int x1, y1, x2, y2;
};

// Shaped and sized as 。 against the character size `standard`: at most
// `wide` times as wide as high and less than 1.5 times as high as wide.
bool stopSized(const Rect& r, double standard, double wide) {
  const int w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
  if (standard <= 0 || w > wide * h || 2 * h >= 3 * w) return false;
  const double share = std::max(w, h) / standard;
  return share >= kStopShareMin && share <= kStopShareMax;
}

// Shaped, sized and placed as 。 in the line.
bool stopShaped(const TextLine* line, const Rect& r, double wide) {
  if (!stopSized(r, std::min(line->stdWidth, line->stdHeight), wide)) return false;
  Recg probe{};
  probe.x1 = r.x1, probe.y1 = r.y1, probe.x2 = r.x2, probe.y2 = r.y2;
  return boxZone(line, &probe) == 2;
}

Rect rectOf(const Recg* b) { return {b->x1, b->y1, b->x2, b->y2}; }

bool columnInked(const CPICT_INFO* image, int x, int y1, int y2) {
  return existanceCheck(image, x, y1, 1, y2 - y1 + 1) > 0;
}

bool rowInked(const CPICT_INFO* image, int y, int x1, int x2) {
  return existanceCheck(image, x1, y, x2 - x1 + 1, 1) > 0;
}

// The ink left of `box` in its rows widened by half its height: a run of
// inked columns ending at most `maxGap` blank columns before the box and
// with a blank column before it, at most `maxWide` wide, and the rows it
// fills. False when there is none, it runs past those limits or it reaches
// the widened rows' edges (ink of something taller).
bool inkLeftOf(const CPICT_INFO* image, const Recg* box, int maxGap, int maxWide, Rect& out) {
  const int h = box->y2 - box->y1 + 1;
  const int top = box->y1 - h / 2, bottom = box->y2 + h / 2;
  int x = box->x1 - 1;
  while (x >= box->x1 - maxGap - 1 && !columnInked(image, x, top, bottom)) --x;
  if (x < box->x1 - maxGap - 1) return false;
  const int right = x;
  while (right - x < maxWide && columnInked(image, x, top, bottom)) --x;
  if (columnInked(image, x, top, bottom)) return false;
  out.x1 = x + 1, out.x2 = right;
  out.y1 = top;
  while (out.y1 <= bottom && !rowInked(image, out.y1, out.x1, out.x2)) ++out.y1;
  out.y2 = bottom;
  while (out.y2 >= out.y1 && !rowInked(image, out.y2, out.x1, out.x2)) --out.y2;
  return out.y1 > top && out.y2 < bottom;
}

// The middle third of the rectangle holds no ink and at least three of its
// sides hold some in their outer quarter.
bool hollowInk(const CPICT_INFO* image, const Rect& r) {
  const int w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
  const int mx = w / 3, my = h / 3;
  if (existanceCheck(image, r.x1 + mx, r.y1 + my, w - 2 * mx, h - 2 * my) > 0) return false;
  const int bw = std::max(1, w / 4), bh = std::max(1, h / 4);
  const int sides = (existanceCheck(image, r.x1, r.y1, w, bh) > 0) + (existanceCheck(image, r.x1, r.y2 - bh + 1, w, bh) > 0) +
                    (existanceCheck(image, r.x1, r.y1, bw, h) > 0) + (existanceCheck(image, r.x2 - bw + 1, r.y1, bw, h) > 0);
  return sides >= 3;
}

// The inked columns of rows y1..y2 within the rectangle's columns: their
// first and last, or x1 > x2 when none.
Rect inkColumnsIn(const CPICT_INFO* image, const Rect& r, int y1, int y2) {
  Rect out{r.x2 + 1, y1, r.x1 - 1, y2};
  for (int x = r.x1; x <= r.x2; ++x) {
    if (!columnInked(image, x, y1, y2)) continue;
    out.x1 = std::min(out.x1, x);
    out.x2 = x;
  }
  return out;
}

// The rectangle's ink is two arcs one above the other, as
// stackedArcsAreStop asks.
bool stackedArcsInk(const CPICT_INFO* image, const Rect& r) {
  const int h = r.y2 - r.y1 + 1;
  if (!rowInked(image, r.y1, r.x1, r.x2)) return false;
  int topEnd = r.y1;
  while (topEnd < r.y2 && rowInked(image, topEnd + 1, r.x1, r.x2)) ++topEnd;
  int bottomStart = topEnd + 1;
  while (bottomStart <= r.y2 && !rowInked(image, bottomStart, r.x1, r.x2)) ++bottomStart;
  if (bottomStart > r.y2) return false;
  for (int y = bottomStart; y <= r.y2; ++y)
    if (!rowInked(image, y, r.x1, r.x2)) return false;
  const int topH = topEnd - r.y1 + 1, gap = bottomStart - topEnd - 1, bottomH = r.y2 - bottomStart + 1;
  if (5 * gap < h || 2 * topH > h || 2 * bottomH > h) return false;
  const Rect top = inkColumnsIn(image, r, r.y1, topEnd), bottom = inkColumnsIn(image, r, bottomStart, r.y2);
  const int topW = top.x2 - top.x1 + 1, bottomW = bottom.x2 - bottom.x1 + 1;
  if (4 * topW < 3 * topH || 4 * bottomW < 3 * bottomH) return false;
  const int overlap = std::min(top.x2, bottom.x2) - std::max(top.x1, bottom.x1) + 1;
  return 2 * overlap >= std::min(topW, bottomW);
}

// Whether the arcs `a` and `b` side by side are the specks a ring keeps of
// its lowest rows on a page whose rows came in pairs: they share rows.
bool speckPair(const Recg* a, const Recg* b) {
  return recogSettings().doubledRows != 0 && std::max(a->y1, b->y1) <= std::min(a->y2, b->y2);
}

}  // namespace

bool roundLetterCode(std::uint16_t code) {
  return code == capital('O') || code == small('o') || code == kDigit0 || code == kIdeoZero ||
         code == kWhiteCircle || code == kLargeCircle;
}

bool stopArcCode(std::uint16_t code) {
  return code == kIdeoComma || code == kComma || code == kPeriod || code == kCloseSingle || code == kOpenSingle ||
         code == kOpenParen || code == kCloseParen;
}

bool roundLetterIsStop(const TextLine* line, const Recg* box, std::uint16_t prev, std::uint16_t next) {
  if (!isJapaneseCode(prev) || isLatinOrDigit(next)) return false;
  return stopShaped(line, rectOf(box), kRingWide);
}

bool loneRingIsStop(const Fld* field, const TextLine* line, const Recg* box, std::uint16_t prev) {
  const Recg* head = line->chosen;
  if (isLatinOrDigit(prev) || head == nullptr || box->prev != head || box->next != head) return false;
  return stopSized(rectOf(box), std::min(field->charWidth, field->charHeight), kRingWide);
}

bool joinBrokenStop(const TextLine* line, Recg* head, Recg* box, std::uint16_t prev) {
  Recg* second = box->next;
  if (rcg__.direction != 0 || second == nullptr || second == head || !isJapaneseCode(prev)) return false;
  if (!stopArcCode(box->codes[0]) || !stopArcCode(second->codes[0])) return false;
  const double standard = std::min(line->stdWidth, line->stdHeight);
  const bool specks = speckPair(box, second);
  const int gap = second->x1 - box->x2 - 1;
  if (gap < 0 || gap > (specks ? kSpeckGapShare : kArcGapShare) * standard) return false;
  const Rect both{std::min(box->x1, second->x1), std::min(box->y1, second->y1), std::max(box->x2, second->x2),
                  std::max(box->y2, second->y2)};
  if (!stopShaped(line, both, specks ? kSpeckPairWide : kArcPairWide)) return false;
  if (!setFirstCode(box, kIdeoStop)) return false;
  dorvane::uniteCorners(*box, *second);
  box->next = second->next;
  second->next->prev = box;
  freeChosenBox(second);
  return true;
}

bool rightArcIsStop(const CPICT_INFO* image, const TextLine* line, const Recg* head, const Recg* box,
                    std::uint16_t prev) {
  if (rcg__.direction != 0 || image == nullptr || image->pixels == nullptr) return false;
  if (!isJapaneseCode(prev) || !stopArcCode(box->codes[0])) return false;
  const double standard = std::min(line->stdWidth, line->stdHeight);
  Rect arc{};
  if (!inkLeftOf(image, box, static_cast<int>(kArcGapShare * standard),
                  static_cast<int>(kStopShareMax * standard), arc))
    return false;
  // Within a line the ring's hollow must stand between the arcs: ink
  // touching the box there is a piece of the mark itself (the head of 、
  // cut off it). At a line's end, where the arcs of heavier print may
  // touch, the ink's shape alone decides.
  if (box->next != head && arc.x2 >= box->x1 - 1) return false;
  // The two arcs of a ring are about as high as each other.
  const int h = box->y2 - box->y1 + 1, arcH = arc.y2 - arc.y1 + 1;
  if (3 * std::min(h, arcH) < 2 * std::max(h, arcH)) return false;
  const Rect both{arc.x1, std::min(box->y1, arc.y1), box->x2, std::max(box->y2, arc.y2)};
  return stopShaped(line, both, kArcPairWide);
}

bool hollowRingIsStop(const CPICT_INFO* image, const TextLine* line, const Recg* box, std::uint16_t prev) {
  constexpr int kSmallestSide = 5;  // a box this small has no middle to be blank
  if (image == nullptr || image->pixels == nullptr || isLatinOrDigit(prev)) return false;
  const Rect r = rectOf(box);
  const int w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
  const double standard = std::min(line->stdWidth, line->stdHeight);
  if (w < kSmallestSide || h < kSmallestSide || standard <= 0) return false;
  if (std::max(w, h) > kOpenRingLong * std::min(w, h)) return false;
  const double share = std::max(w, h) / standard;
  if (share < kStopShareMin || share > kOpenRingShareMax || boxZone(line, box) != 2) return false;
  return hollowInk(image, r);
}

bool stackedArcsAreStop(const CPICT_INFO* image, const TextLine* line, const Recg* box, std::uint16_t prev) {
  if (rcg__.direction != 0 || image == nullptr || image->pixels == nullptr || !isJapaneseCode(prev)) return false;
  const Rect r = rectOf(box);
  const int w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
  const double standard = std::min(line->stdWidth, line->stdHeight);
  if (standard <= 0 || w > h) return false;
  const double share = h / standard;
  if (share < kStopShareMin || share > kStopShareMax || boxZone(line, box) != 2) return false;
  return stackedArcsInk(image, r);
}

bool openRingIsStop(const CPICT_INFO* image, const TextLine* line, const Recg* box, std::uint16_t prev) {
  return hollowRingIsStop(image, line, box, prev) || stackedArcsAreStop(image, line, box, prev);
}

bool mendBrokenStop(const CPICT_INFO* image, const TextLine* line, Recg* head, Recg* box, std::uint16_t prev) {
  if (joinBrokenStop(line, head, box, prev)) return true;
  return rightArcIsStop(image, line, head, box, prev) && setFirstCode(box, kIdeoStop);
}

}  // namespace quvel::kestrun
