// に and い joined again from the strokes the segmenter cut them into.

#include "recog_jpn/cut_hiragana.h"

#include <algorithm>

#include "records/box_corners.h"
#include "records/records.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

constexpr std::uint16_t kHiraKo = 0x82B1;  // こ
constexpr std::uint16_t kHiraGo = 0x82B2;  // ご: a speck of the ragged edge read as the voicing mark
constexpr std::uint16_t kHiraNi = 0x82C9;  // に
constexpr std::uint16_t kHiraI = 0x82A2;   // い
constexpr std::uint16_t kHiraShi = 0x82B5; // し
constexpr std::uint16_t kHiraMo = 0x82E0;  // も: し with a speck of the stroke beside it

NiPairShape pairShape(const TextLine* line, const Recg* left, const Recg* right) {
  return {left->x1, left->y1, left->x2, left->y2, right->x1, right->y1, right->x2, right->y2,
          std::min(line->stdWidth, line->stdHeight), std::max({line->stdWidth, line->stdHeight, line->stdPitch})};
}

// Takes `drop` (a neighbour of `keep` in the list) into `keep`, which reads
// `code` first.
bool joinNeighbour(Recg* keep, Recg* drop, std::uint16_t code) {
  if (!setFirstCode(keep, code)) return false;
  dorvane::uniteCorners(*keep, *drop);
  drop->prev->next = drop->next;
  drop->next->prev = drop->prev;
  freeChosenBox(drop);
  return true;
}

// What the short right stroke of い reads as.
bool iStrokeCode(std::uint16_t c) {
  return c == 0x8152 || c == sj::kIdeoComma || c == 0x98A4 || c == 0x8153;  // ヽ 、 丶 ヾ
}

// Whether `left` can be い's left stroke before `stroke`: read し or も, or,
// in swollen print, a Latin letter (V, r, h, y) before a stroke that reads
// no comma. No text puts ヽ or 丶 after a Latin letter, while a comma after
// one is common.
bool iLeftCode(std::uint16_t left, std::uint16_t stroke) {
  if (left == kHiraShi || left == kHiraMo) return true;
  return stroke != sj::kIdeoComma && isLatinCode(left);
}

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
  return niPairJoins(pairShape(line, bar, box)) && joinNeighbour(box, bar, kHiraNi);
}

bool iPairJoins(const NiPairShape& s) {
  const double standard = s.standard;
  if (standard <= 0) return false;
  if (s.restY1 - s.barY1 > kIStrokeTop * standard || s.barY2 - s.restY2 < kIStrokeFoot * standard) return false;
  const double along = std::max(standard, static_cast<double>(s.along));
  const int gap = s.restX1 - s.barX2 - 1;
  if (gap < -kIStrokeGap * along || gap > kIStrokeGap * along) return false;
  return s.restX2 - s.barX1 + 1 <= kIWide * along;
}

bool joinCutI(const TextLine* line, Recg* head, Recg*& box) {
  if (rcg__.direction != 0 || line == nullptr || !iStrokeCode(box->codes[0])) return false;
  Recg* left = box->prev;
  if (left == nullptr || left == head || !iLeftCode(left->codes[0], box->codes[0])) return false;
  if (!iPairJoins(pairShape(line, left, box)) || !joinNeighbour(left, box, kHiraI)) return false;
  box = left;
  return true;
}

}  // namespace quvel::kestrun
