// に joined again from the bar and the こ the segmenter cut it into.

#include "recog_jpn/cut_hiragana.h"

#include <algorithm>

#include "records/box_corners.h"
#include "records/records.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/context_rules.h"

namespace quvel::kestrun {
namespace {

constexpr std::uint16_t kHiraKo = 0x82B1;  // こ
constexpr std::uint16_t kHiraGo = 0x82B2;  // ご: a speck of the ragged edge read as the voicing mark
constexpr std::uint16_t kHiraNi = 0x82C9;  // に

}  // namespace

bool niPairJoins(const NiPairShape& s) {
  const double standard = s.standard;
  if (standard <= 0) return false;
  const int barWidth = s.barX2 - s.barX1 + 1, barHeight = s.barY2 - s.barY1 + 1;
  if (barWidth <= 0 || barWidth > kNiBarWide * standard || barHeight < kNiBarHigh * standard) return false;
  if (s.barY1 - s.restY1 > kNiTopBelow * standard || s.restY2 - s.barY2 > kNiFootAbove * standard) return false;
  const int gap = s.restX1 - s.barX2 - 1;
  if (gap < -1 || gap > kNiStrokeGap * standard) return false;
  return s.restX2 - s.barX1 + 1 <= kNiWide * standard;
}

bool joinCutNi(const TextLine* line, Recg* head, Recg* box) {
  if (rcg__.direction != 0 || line == nullptr || (box->codes[0] != kHiraKo && box->codes[0] != kHiraGo)) return false;
  Recg* bar = box->prev;
  if (bar == nullptr || bar == head) return false;
  const NiPairShape shape{bar->x1, bar->y1, bar->x2, bar->y2, box->x1, box->y1, box->x2, box->y2,
                          std::min(line->stdWidth, line->stdHeight)};
  if (!niPairJoins(shape) || !setFirstCode(box, kHiraNi)) return false;
  dorvane::uniteCorners(*box, *bar);
  bar->prev->next = box;
  box->prev = bar->prev;
  freeChosenBox(bar);
  return true;
}

}  // namespace quvel::kestrun
