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

// The columns of `box` that ink rows `ink`; left > right without any.
struct InkColumns {
  int left = 1;
  int right = 0;
};

InkColumns inkColumns(const BitPicture& page, const Recg* box, const InkRows& ink) {
  InkColumns c;
  for (int x = box->x1; x <= box->x2; ++x) {
    if (inkRowsIn(page, x, x, ink.top, ink.bottom).empty()) continue;
    if (c.left > c.right) c.left = x;
    c.right = x;
  }
  return c;
}

// The stroke of `box` standing on the base line its Latin neighbours show
// (within 0.15 small-letter heights), no wider than 0.45 of one; empty
// without one.
InkRows strokeOnBaseLine(const BitPicture& page, const TextLine* line, const Recg* head, const Recg* box, int unit,
                         InkColumns* columns) {
  const int base = baseLineAt(page, line, head, box);
  if (base < 0) return {};
  const InkRows ink = letterInk(page, line, box);
  if (ink.empty() || 100 * std::abs(ink.bottom - base) > 15 * unit + 100) return {};
  *columns = inkColumns(page, box, ink);
  if (columns->left > columns->right || 100 * (columns->right - columns->left + 1) > 45 * unit) return {};
  return ink;
}

// l or I: one unbroken stroke 1.25 to 1.7 small-letter heights tall.
bool letterStroke(const InkRows& stroke, int unit) {
  return 100 * stroke.height() >= 125 * unit && 10 * stroke.height() <= 17 * unit;
}

// i: a stroke 0.7 to 1.2 small-letter heights tall with a dot over it, apart
// from it, over the stroke's columns (one column either side), no taller
// than half a small letter and no higher than 1.9 of one above the stroke's
// foot.
bool dottedStroke(const BitPicture& page, const InkRows& stroke, const InkColumns& columns, int unit) {
  if (10 * stroke.height() < 7 * unit || 10 * stroke.height() > 12 * unit) return false;
  const int above = stroke.bottom - (19 * unit) / 10;
  const InkRows dot = inkRowsIn(page, columns.left - 1, columns.right + 1, above, stroke.top - 1);
  // A dot that reaches the stroke or starts at the top of the band is part
  // of something taller.
  return !dot.empty() && dot.bottom < stroke.top - 1 && dot.top > above && 2 * dot.height() <= unit;
}

// The letter the ink of a bar sign's box shows; 0 for none.
std::uint16_t letterOfStroke(const BitPicture& page, const TextLine* line, const Recg* head, const Recg* box, int unit) {
  InkColumns columns;
  const InkRows stroke = strokeOnBaseLine(page, line, head, box, unit, &columns);
  if (stroke.empty()) return 0;
  if (letterStroke(stroke, unit)) return strokeLetter(box->prev, box->next, head);
  return dottedStroke(page, stroke, columns, unit) ? small('i') : 0;
}

}  // namespace

// 0x849F..0x84BE are the box-drawing lines and corners.
bool isUprightBarSign(std::uint16_t code) { return codeOneOf(code, {0x81F5, 0x8162}) || (code >= 0x849F && code <= 0x84BE); }

int readBarsAsLettersH(const BitPicture& page, const TextLine* line, Recg* head, const LatinHeights& h) {
  const int unit = h.xHeight > 0 ? h.xHeight : h.capitalHeight * 7 / 10;
  if (head == nullptr || unit <= 0) return 0;
  int changed = 0;
  for (Recg* b = head->next; b != head; b = b->next) {
    if (!isUprightBarSign(b->codes[0])) continue;
    if (!latinLetterAt(b->prev, head) && !latinLetterAt(b->next, head)) continue;
    const std::uint16_t letter = letterOfStroke(page, line, head, b, unit);
    if (letter != 0 && setcode2cand(b, letter) == 0) ++changed;
  }
  return changed;
}

}  // namespace quvel::kestrun
