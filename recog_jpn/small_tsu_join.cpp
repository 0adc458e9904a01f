// A small ッ split into a middle dot and ソ, ノ or ン, found and re-read as one box.

#include "recog_jpn/small_tsu_join.h"

#include <algorithm>

#include "records/box_corners.h"
#include "records/records.h"
#include "platform/brennick/candidates.h"
#include "recog_jpn/box_context.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

constexpr std::uint16_t kSo = 0x835C;        // ソ
constexpr std::uint16_t kNo = 0x836D;        // ノ
constexpr std::uint16_t kN = 0x8393;         // ン
constexpr std::uint16_t kSmallTsu = 0x8362;  // ッ
constexpr std::uint16_t kTsu = 0x8363;       // ツ

}  // namespace

bool smallTsuPairShape(const TextLine* line, const Recg* head, const Recg* box) {
  const Recg* next = box->next;
  if (next == nullptr || next == head || box->codes[0] != sj::kMiddleDot) return false;
  if (!codeOneOf(next->codes[0], {kSo, kNo, kN})) return false;
  if (!isKanaCode(prevCodeInField(line, box))) return false;
  const int top = std::min(box->y1, next->y1), foot = std::max(box->y2, next->y2);
  const int w = std::max(box->x2, next->x2) - std::min(box->x1, next->x1) + 1;
  const int h = foot - top + 1;
  const int lineHeight = line->y2 - line->y1 + 1;
  // Thin serif faces print ッ up to 0.82 of the standard width and 0.66 of
  // the line's height; a full-size letter fills the line's height. Specks
  // on a line shrink its standard size, so the pair may reach the standard
  // width and four fifths of the standard height; the line's height and
  // the union's reading still hold it to a small kana.
  const bool small = w <= line->stdWidth && 5 * h <= 4 * line->stdHeight && 10 * w <= 7 * lineHeight &&
                     10 * h <= 7 * lineHeight;
  const bool lowTop = 6 * (top - line->y1) >= lineHeight;
  const bool lowFoot = 2 * foot >= line->y1 + line->y2;
  const bool dotFirst = box->x1 < next->x1;
  const bool dotHigh = 2 * (box->y1 - next->y1) <= next->y2 - next->y1;
  return small && lowTop && lowFoot && dotFirst && dotHigh;
}

bool splitSmallTsu(const CPICT_INFO* image, const TextLine* line, const Recg* head, const Recg* box) {
  if (image == nullptr || !smallTsuPairShape(line, head, box)) return false;
  Recg copy = *box;
  copy.alternatives = nullptr;
  copy.prev = copy.next = nullptr;
  dorvane::uniteCorners(copy, *box->next);
  if (recognizeChar(image, &copy, line, kDirectionMaskHorizontal) < 1) return false;
  // The classifier tells ッ from ツ by size only and the small union may
  // read either; the shape test has found it small.
  return copy.codes[0] == kSmallTsu || copy.codes[0] == kTsu;
}

}  // namespace quvel::kestrun
