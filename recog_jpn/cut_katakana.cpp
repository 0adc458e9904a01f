// リ and ル joined again from the strokes bold print left apart.

#include "recog_jpn/cut_katakana.h"

#include <algorithm>
#include <cstdlib>

#include "records/box_corners.h"
#include "records/records.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/context_rules.h"

namespace quvel::kestrun {
namespace {

constexpr std::uint16_t kKataRi = 0x838A;  // リ
constexpr std::uint16_t kKataRu = 0x838B;  // ル
constexpr std::uint16_t kKataRe = 0x838C;  // レ

// Shares of the standard size.
constexpr double kStrokeNear = 0.15;
constexpr double kRiLeftWide = 0.25;
constexpr double kRiWide = 0.85;
constexpr double kRuLeftWide = 0.45;
constexpr double kRuWide = 1.1;
// The height of リ's short stroke against its long one.
constexpr double kRiShortMin = 0.4;
constexpr double kRiShortMax = 0.8;

double standardSize(const TextLine* line) { return std::min(line->stdWidth, line->stdHeight); }

int widthOf(const Recg* b) { return b->x2 - b->x1 + 1; }
int heightOf(const Recg* b) { return b->y2 - b->y1 + 1; }

// Joins `second` into `first` (its right neighbour in the list) as `code`.
bool joinInto(Recg* first, Recg* second, std::uint16_t code) {
  if (!setFirstCode(first, code)) return false;
  dorvane::uniteCorners(*first, *second);
  first->next = second->next;
  second->next->prev = first;
  freeChosenBox(second);
  return true;
}

// Whether `left`, the box before a 丿, may be リ's short stroke by its
// reading: not a Latin letter or digit and not after one (a slash's word);
// a one-stroke letter or digit (１ ｌ Ｉ ｉ) is one when a Japanese letter
// stands before it, where specks read the short stroke so.
bool riShortStroke(const Recg* left, const Recg* head) {
  const std::uint16_t before = left->prev != head ? left->prev->codes[0] : 0;
  if (isLatinOrDigit(before)) return false;
  if (!isLatinOrDigit(left->codes[0])) return true;
  const bool oneStroke = codeOneOf(left->codes[0], {0x8250, 0x828C, 0x8268, 0x8289});  // １ ｌ Ｉ ｉ
  return oneStroke && isJapaneseCode(before);
}

}  // namespace

bool joinCutRi(const TextLine* line, Recg* head, Recg*& box) {
  Recg* left = box->prev;
  const double standard = standardSize(line);
  if (rcg__.direction != 0 || standard <= 0 || left == nullptr || left == head) return false;
  if (!riShortStroke(left, head)) return false;
  const double shortShare = static_cast<double>(heightOf(left)) / heightOf(box);
  const int gap = box->x1 - left->x2 - 1;
  if (widthOf(left) > kRiLeftWide * standard || shortShare < kRiShortMin || shortShare > kRiShortMax) return false;
  if (std::abs(left->y1 - box->y1) > kStrokeNear * standard || gap < -1 || gap > kStrokeNear * standard) return false;
  if (box->x2 - left->x1 + 1 > kRiWide * standard) return false;
  if (!joinInto(left, box, kKataRi)) return false;
  box = left;
  return true;
}

bool joinCutRu(const TextLine* line, Recg* head, Recg* box) {
  Recg* right = box->next;
  const double standard = standardSize(line);
  if (rcg__.direction != 0 || standard <= 0 || right == nullptr || right == head || right->codes[0] != kKataRe)
    return false;
  const int gap = right->x1 - box->x2 - 1;
  if (widthOf(box) > kRuLeftWide * standard || gap < -1 || gap > kStrokeNear * standard) return false;
  if (std::abs(right->y2 - box->y2) > kStrokeNear * standard || right->x2 - box->x1 + 1 > kRuWide * standard)
    return false;
  return joinInto(box, right, kKataRu);
}

}  // namespace quvel::kestrun
