// Bar signs read for the upright strokes of Latin letters.

#include "recog_jpn/latin_bars.h"

#include <cstdlib>

#include "platform/brennick/candidates.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

using sj::capital;
using sj::small;

bool latinLetterAt(const Recg* b, const Recg* head) { return b != head && isLatinCode(b->codes[0]); }

// The letter a stroke between `prev` and `next` stands for.
std::uint16_t strokeLetter(const Recg* prev, const Recg* next, const Recg* head) {
  const bool capitalBefore = latinLetterAt(prev, head) && isCapitalCode(prev->codes[0]);
  const bool smallAfter = latinLetterAt(next, head) && isSmallLetterCode(next->codes[0]);
  return capitalBefore && !smallAfter ? capital('I') : small('l');
}

bool letterStroke(const BitPicture& page, const TextLine* line, const Recg* head, const Recg* box, int unit) {
  const int base = baseLineAt(page, line, head, box);
  if (base < 0) return false;
  const InkRows ink = letterInk(page, line, box);
  if (ink.empty() || 100 * std::abs(ink.bottom - base) > 15 * unit + 100) return false;
  if (100 * ink.height() < 125 * unit || 10 * ink.height() > 17 * unit) return false;
  int left = -1, right = -1;
  for (int x = box->x1; x <= box->x2; ++x) {
    if (inkRowsIn(page, x, x, ink.top, ink.bottom).empty()) continue;
    if (left < 0) left = x;
    right = x;
  }
  return left >= 0 && 100 * (right - left + 1) <= 45 * unit;
}

}  // namespace

bool isUprightBarSign(std::uint16_t code) { return codeOneOf(code, {0x81F5, 0x8162, 0x84A0, 0x84AB}); }

int readBarsAsLettersH(const BitPicture& page, const TextLine* line, Recg* head, const LatinHeights& h) {
  const int unit = h.xHeight > 0 ? h.xHeight : h.capitalHeight * 7 / 10;
  if (head == nullptr || unit <= 0) return 0;
  int changed = 0;
  for (Recg* b = head->next; b != head; b = b->next) {
    if (!isUprightBarSign(b->codes[0])) continue;
    if (!latinLetterAt(b->prev, head) && !latinLetterAt(b->next, head)) continue;
    if (!letterStroke(page, line, head, b, unit)) continue;
    if (setcode2cand(b, strokeLetter(b->prev, b->next, head)) == 0) ++changed;
  }
  return changed;
}

}  // namespace quvel::kestrun
