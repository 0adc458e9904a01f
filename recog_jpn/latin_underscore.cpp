// Underscores between Latin letters.

#include "recog_jpn/latin_underscore.h"

#include <algorithm>
#include <iterator>

#include "records/recg_list.h"
#include "platform/brennick/candidates.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/latin_ink.h"

namespace quvel::kestrun {
namespace {

constexpr std::uint16_t kUnderscore = 0x8151;  // ＿
// The distance an underscore put in is given: a clear reading.
constexpr std::uint16_t kUnderscoreDistance = 400;
constexpr int kNoMemory = -111;

bool latinLetterBox(const Recg* b, const Recg* head) { return b != head && isLatinOrDigit(b->codes[0]); }

// The base line beside a gap: the ink bottom of the Latin letters on either
// side that end on it; -1 when neither does.
int baseBeside(const BitPicture& page, const TextLine* line, const Recg* a, const Recg* b, const Recg* head) {
  int sum = 0, n = 0;
  for (const Recg* x : {a, b}) {
    if (!latinLetterBox(x, head) || mayDescend(x->codes[0])) continue;
    const InkRows ink = letterInk(page, line, x);
    if (ink.empty()) continue;
    sum += ink.bottom;
    ++n;
  }
  return n == 0 ? -1 : sum / n;
}

Recg* insertAfter(Recg* before, const Rect& r) {
  Recg* box = allocRecg();
  if (box == nullptr) return nullptr;
  box->x1 = r.x1, box->y1 = r.y1, box->x2 = r.x2, box->y2 = r.y2;
  std::fill(std::begin(box->codes), std::end(box->codes), std::uint16_t{kRecgNoCode});
  std::fill(std::begin(box->distances), std::end(box->distances), std::uint16_t{kRecgNoDistance});
  box->codes[0] = kUnderscore;
  box->distances[0] = kUnderscoreDistance;
  box->candidateCount = 1;
  box->segKind = kSegPlain;
  box->prev = before;
  box->next = before->next;
  before->next->prev = box;
  before->next = box;
  return box;
}

// The columns of x1..x2 that rows y1..y2 ink: their first and last, and
// the rows they ink over all of them.
struct InkBox {
  int left = -1;
  int right = -1;
  InkRows rows;
};

InkBox inkBoxIn(const BitPicture& page, int x1, int x2, int y1, int y2) {
  InkBox box;
  for (int x = std::max(x1, 0); x <= std::min(x2, page.width - 1); ++x) {
    const InkRows r = inkRowsIn(page, x, x, y1, y2);
    if (r.empty()) continue;
    if (box.left < 0) box.left = x, box.rows = r;
    box.right = x;
    box.rows = {std::min(box.rows.top, r.top), std::max(box.rows.bottom, r.bottom)};
  }
  return box;
}

int inkedRowCount(const BitPicture& page, int x1, int x2, const InkRows& rows) {
  int n = 0;
  for (int y = rows.top; y <= rows.bottom; ++y) n += inkRowsIn(page, x1, x2, y, y).empty() ? 0 : 1;
  return n;
}

// A box-drawing corner whose bar runs along the bottom: the shape an
// underscore takes when a letter's stem or a speck of degraded print joins
// it.
bool bottomBarCorner(std::uint16_t code) {
  for (const std::uint16_t c : {0x84A3, 0x84A4, 0x84AE, 0x84AF})  // ┘ └ ┛ ┗
    if (code == c) return true;
  return false;
}

// The corner of a square bracket: the box's ink is as wide at its top as
// at its bottom (a quarter unit of rows each way holds a bar half a unit
// wide), where a stem joined to an underscore is a thin stroke at the top.
bool bracketCorner(const BitPicture& page, const Recg* b, int base, int unit) {
  const InkBox all = inkBoxIn(page, b->x1, b->x2, b->y1, base);
  if (all.left < 0) return false;
  const InkBox top = inkBoxIn(page, b->x1, b->x2, all.rows.top, all.rows.top + unit / 4);
  return 2 * (top.right - top.left + 1) >= unit;
}

// A box between two Latin letters holds an underscore when it is no letter
// and its ink below the letters' base line is one underscore bar: for a flat
// box, all its ink from well above the line down; for a corner of box
// drawing (the bar with an upright joined), only the ink below the base line,
// unless the corner is a bracket's.
bool boxIsUnderscore(const BitPicture& page, const TextLine* line, const Recg* b, const Recg* head, int unit) {
  const std::uint16_t code = b->codes[0];
  if (isLatinOrDigit(code) || code == kUnderscore) return false;
  const bool flat = 3 * (b->y2 - b->y1 + 1) < b->x2 - b->x1 + 1;
  if (!flat && !bottomBarCorner(code)) return false;
  const int base = baseBeside(page, line, b->prev, b->next, head);
  if (base < 0) return false;
  if (!flat && bracketCorner(page, b, base, unit)) return false;
  const int top = flat ? std::min(line->y1, base - 2 * unit) : base + 1;
  return underscoreBar(page, b->x1, b->x2, top, base, unit).has_value();
}

}  // namespace

std::optional<Rect> uprightUnderscoreBar(const BitPicture& page, int y1, int y2, int x1, int x2) {
  const int em = x2 - x1 + 1;
  if (em <= 0 || y2 < y1) return std::nullopt;
  const InkBox ink = inkBoxIn(page, x1 - em / 4, x2, y1, y2);
  if (ink.left < 0) return std::nullopt;
  const int width = ink.right - ink.left + 1, height = ink.rows.height();
  if (width > std::max(2, em * 15 / 100) || 2 * height < em || 10 * height > 12 * em) return std::nullopt;
  if (5 * (ink.right - x1) > em || 10 * inkedRowCount(page, ink.left, ink.right, ink.rows) < 7 * height)
    return std::nullopt;
  return Rect{ink.left, ink.rows.top, ink.right, ink.rows.bottom};
}

int restoreUnderscoresV(const BitPicture& page, const TextLine* line, Recg* head) {
  if (head == nullptr || head->next == head) return 0;
  const int em = line->x2 - line->x1 + 1;
  int added = 0;
  for (Recg* a = head->next; a != head && a->next != head; a = a->next) {
    Recg* b = a->next;
    if (!latinLetterBox(a, head) && !latinLetterBox(b, head)) continue;
    if (a->codes[0] == kUnderscore || b->codes[0] == kUnderscore || 2 * (b->y1 - a->y2 - 1) < em) continue;
    const std::optional<Rect> bar = uprightUnderscoreBar(page, a->y2 + 1, b->y1 - 1, line->x1, line->x2);
    if (!bar) continue;
    if (insertAfter(a, *bar) == nullptr) return kNoMemory;
    ++added;
    a = a->next;
  }
  return added;
}

std::optional<Rect> underscoreBar(const BitPicture& page, int x1, int x2, int top, int base, int unit) {
  if (unit <= 0 || x2 - x1 + 1 < unit / 2) return std::nullopt;
  const int bottom = base + unit * 6 / 10;
  const InkRows rows = inkRowsIn(page, x1, x2, top, bottom);
  if (rows.empty() || 100 * (base - rows.top) > 15 * unit || 100 * rows.height() > 35 * unit) return std::nullopt;
  int left = -1, right = -1, inked = 0;
  for (int x = std::max(x1, 0); x <= std::min(x2, page.width - 1); ++x) {
    if (inkRowsIn(page, x, x, rows.top, rows.bottom).empty()) continue;
    if (left < 0) left = x;
    right = x;
    ++inked;
  }
  const int width = right - left + 1;
  if (left < 0 || 2 * width < unit || 10 * inked < 8 * width) return std::nullopt;
  return Rect{left, rows.top, right, rows.bottom};
}

int restoreUnderscoresH(const BitPicture& page, const TextLine* line, Recg* head, int unit) {
  if (head == nullptr || head->next == head || unit <= 0) return 0;
  const int reach = unit * 13 / 10;
  int added = 0;
  // Each gap between two boxes of the list, and the two past its ends.
  for (Recg* a = head;; a = a->next) {
    Recg* b = a->next;
    const bool aLatin = latinLetterBox(a, head), bLatin = latinLetterBox(b, head);
    bool inserted = false;
    if ((aLatin || bLatin) && (a != head || b != head)) {
      const int gx1 = a != head ? a->x2 + 1 : b->x1 - reach;
      const int gx2 = b != head ? b->x1 - 1 : a->x2 + reach;
      const int base = baseBeside(page, line, a, b, head);
      if (100 * (gx2 - gx1 + 1) >= 45 * unit && base >= 0) {
        const int top = std::min(line->y1, base - 2 * unit);
        if (const std::optional<Rect> bar = underscoreBar(page, gx1, gx2, top, base, unit)) {
          if (insertAfter(a, *bar) == nullptr) return kNoMemory;
          ++added;
          inserted = true;
          a = a->next;
        }
      }
    }
    if (!inserted && b != head && aLatin && latinLetterBox(b->next, head) &&
        boxIsUnderscore(page, line, b, head, unit) && setcode2cand(b, kUnderscore) == 0)
      ++added;
    if (b == head) break;
  }
  return added;
}

}  // namespace quvel::kestrun
