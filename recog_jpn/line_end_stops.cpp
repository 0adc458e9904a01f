// The ideographic full stop put back after the last kana of a light line.

#include "recog_jpn/line_end_stops.h"

#include <algorithm>

#include "records/circular_list.h"
#include "records/records.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/ink_bounds.h"
#include "recog_jpn/lost_stops.h"

namespace quvel::kestrun {
namespace {

// 。 is about three tenths of the standard size; its specks span less when
// the ring's ends are lost.
constexpr double kStopShareMin = 0.2;
constexpr double kStopShareMax = 0.45;
constexpr double kRingRoundness = 0.6;
constexpr int kMinPixels = 4;
// A ring's specks start within half a pitch of the letter before it.
constexpr double kMaxLead = 0.5;
// Rows the stop may hang below the line's foot.
constexpr int kFootSlack = 2;

}  // namespace

bool lineEndStopInk(const TextLine* line, const Rect& ink, int pixels, int lastX2, int pitch) {
  if (line == nullptr || pitch <= 0 || pixels < kMinPixels) return false;
  const int w = ink.x2 - ink.x1 + 1, h = ink.y2 - ink.y1 + 1;
  const int standard = std::min(line->stdWidth, line->stdHeight);
  if (standard <= 0 || w <= 0 || h <= 0) return false;
  const int longer = std::max(w, h), shorter = std::min(w, h);
  if (longer < kStopShareMin * standard || longer > kStopShareMax * standard) return false;
  if (shorter < kRingRoundness * longer) return false;
  if (ink.x1 - lastX2 - 1 > kMaxLead * pitch || ink.x2 > lastX2 + pitch) return false;
  return 2 * ink.y1 >= line->y1 + line->y2 && ink.y2 <= line->y2 + kFootSlack;
}

int restoreLineEndStop(const CPICT_INFO* image, const TextLine* line, Recg* head) {
  if (image == nullptr || line == nullptr || head == nullptr || head->prev == head) return 0;
  Recg* last = head->prev;
  const std::uint16_t code = last->codes[0];
  if (!isKanaCode(code) || isDashCode(code)) return 0;
  int pitch = letterPitch(head);
  if (pitch <= 0) pitch = line->stdWidth + line->stdWidth / 4;
  // One pitch and two columns past it, so that ink running on past the
  // cell (a letter, a rule) shows as ink at the region's right end.
  const Rect region{last->x2 + 1, line->y1, last->x2 + pitch + 2, line->y2 + kFootSlack};
  Rect ink{};
  int pixels = 0;
  if (!inkBounds(image, region, ink, pixels) || !lineEndStopInk(line, ink, pixels, last->x2, pitch)) return 0;
  Recg* stop = allocStopBox(ink);
  if (stop == nullptr) return -1;
  dorvane::listLinkAfter(last, stop);
  return 1;
}

}  // namespace quvel::kestrun
