// Square brackets around numbers, from the ink.

#include "recog_jpn/bracketed_numbers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/brennick/candidates.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/latin_ink.h"

namespace quvel::kestrun {
namespace {

constexpr std::uint16_t kOpeningSquare = 0x816D;  // ［
constexpr std::uint16_t kClosingSquare = 0x816E;  // ］
constexpr std::uint16_t kDigitZero = 0x824F;      // ０
constexpr std::uint16_t kDigitThree = 0x8252;     // ３

// The longest digit run the pass takes for a note's number.
constexpr int kMostDigits = 3;
// The fewest rows of ink a bracket's shape is told from.
constexpr int kLeastRows = 8;
// The widest gap (columns) a row's run is taken over.
constexpr int kBridgedGap = 1;
// One middle row in this many may stray from the stroke (speckle, a ragged
// edge).
constexpr int kStrayRowsPer = 6;
// How far a square bracket reaches below the foot of the digits it
// encloses: a share of the digits' height, and pixels at least.
constexpr int kDescentPerDigitHeight = 10;
constexpr int kLeastDescent = 2;

// One row of a bracket seen from its stroke's side: `inner` the column of
// the row's first ink from that side, `reach` how many columns its ink runs
// on from there, over gaps of one column (noise and a broken threshold
// leave such holes in a stroke); inner < 0 for a row without ink.
struct RowRun {
  int inner = -1;
  int reach = 0;
};

// The row's run from the stroke's side of columns x1..x2: from the left for
// an opening bracket, from the right (columns counted from x2) for a
// closing one.
RowRun rowRun(const BitPicture& page, int y, int x1, int x2, BracketSide side) {
  RowRun r;
  const int n = x2 - x1 + 1;
  int gap = 0;
  for (int i = 0; i < n; ++i) {
    const int x = side == BracketSide::Opening ? x1 + i : x2 - i;
    if (!page.black(x, y)) {
      if (r.inner >= 0 && ++gap > kBridgedGap) break;
      continue;
    }
    if (r.inner < 0) r.inner = i;
    r.reach = i - r.inner + 1;
    gap = 0;
  }
  return r;
}

int median(std::vector<int> v) {
  auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

// Whether a row of `rows` (indexes into them) runs from the stroke at
// `stroke` (within a column) at least `arm` columns.
bool hasArm(const std::vector<RowRun>& rows, int first, int last, int stroke, int arm) {
  for (int i = first; i <= last; ++i)
    if (rows[i].inner >= 0 && rows[i].inner >= stroke - 1 && rows[i].inner <= stroke + 1 && rows[i].reach >= arm)
      return true;
  return false;
}

// The digit a letter drawn like it stands for between brackets (о О ο Ο
// ｏ Ｏ for 0, з З for 3: the classifiers' look-alikes of the digits of
// degraded print); 0 for any other code.
std::uint16_t digitLookAlike(std::uint16_t code) {
  if (codeOneOf(code, {0x8480, 0x844F, 0x83CD, 0x83AD, 0x828F, 0x826E})) return kDigitZero;
  return codeOneOf(code, {0x8478, 0x8448}) ? kDigitThree : 0;
}

bool digitOrLookAlike(std::uint16_t code) { return isDigitCode(code) || digitLookAlike(code) != 0; }

bool isSquareBracket(const Recg* b, BracketSide side) {
  return b->codes[0] == (side == BracketSide::Opening ? kOpeningSquare : kClosingSquare);
}

// Whether the ink of `bracket` reaches above and below that of the digit
// `digit` beside it as a square bracket's does: from no lower than the
// digit's top to a tenth of the digit's height (2 pixels at least) below
// its foot. Corner brackets and the letters and digits of a word end
// short of it.
bool enclosesDigit(const BitPicture& page, const TextLine* line, const Recg* bracket, const Recg* digit) {
  const InkRows b = letterInk(page, line, bracket), d = letterInk(page, line, digit);
  if (b.empty() || d.empty()) return false;
  return b.top <= d.top && b.bottom >= d.bottom + std::max(kLeastDescent, d.height() / kDescentPerDigitHeight);
}

// Whether the box may stand for the bracket of `side` beside the digit
// `digit`: it reads so, or its ink shows it.
bool bracketAt(const BitPicture& page, const TextLine* line, const Recg* b, const Recg* digit, BracketSide side) {
  if (isDigitCode(b->codes[0])) return false;
  if (isSquareBracket(b, side)) return true;
  return bracketInk(page, line, b, side) && enclosesDigit(page, line, b, digit);
}

// The box that closes the run of digits (and their look-alikes, a real
// digit among them) after `open`, at most kMostDigits long; nullptr
// without one.
Recg* numberEnd(Recg* open, const Recg* head) {
  Recg* b = open->next;
  int length = 0;
  bool digit = false;
  for (; b != head && digitOrLookAlike(b->codes[0]); b = b->next) {
    ++length;
    digit = digit || isDigitCode(b->codes[0]);
  }
  return length == 0 || length > kMostDigits || !digit || b == head ? nullptr : b;
}

// Sets `code` on the box when it reads otherwise; 1 when it changed.
int setCode(Recg* b, std::uint16_t code) { return b->codes[0] != code && setcode2cand(b, code) == 0 ? 1 : 0; }

}  // namespace

bool bracketInk(const BitPicture& page, const TextLine* line, const Recg* box, BracketSide side) {
  const InkRows ink = letterInk(page, line, box);
  if (ink.empty() || ink.height() < kLeastRows) return false;
  int x1 = std::max(box->x1, 0), x2 = std::min<int>(box->x2, page.width - 1);
  if (const Recg* p = box->prev; p != nullptr && p->x1 < box->x1 && p->x2 < box->x2) x1 = std::max(x1, p->x2 + 1);
  if (const Recg* n = box->next; n != nullptr && n->x2 > box->x2 && n->x1 > box->x1) x2 = std::min(x2, n->x1 - 1);
  if (x1 > x2) return false;
  std::vector<RowRun> rows;
  for (int y = ink.top; y <= ink.bottom; ++y) rows.push_back(rowRun(page, y, x1, x2, side));
  const int h = ink.height(), midFirst = h / 4, midLast = h - 1 - h / 4;
  std::vector<int> inner, reach;
  for (int i = midFirst; i <= midLast; ++i) {
    if (rows[i].inner < 0) return false;  // a broken stroke
    inner.push_back(rows[i].inner);
    reach.push_back(rows[i].reach);
  }
  const int stroke = median(inner), width = median(reach);
  // Straight, and nothing more in the middle rows than the stroke.
  int stray = 0;
  for (int i = midFirst; i <= midLast; ++i) {
    const int past = rows[i].inner + rows[i].reach;
    const bool beside = side == BracketSide::Opening ? !inkRowsIn(page, x1 + past, x2, ink.top + i, ink.top + i).empty()
                                                     : !inkRowsIn(page, x1, x2 - past, ink.top + i, ink.top + i).empty();
    if (std::abs(rows[i].inner - stroke) > std::max(1, width / 2) || beside) ++stray;
  }
  if (kStrayRowsPer * stray > midLast - midFirst + 1) return false;
  const int arm = width + std::max(2, width / 2), fifth = std::max(1, h / 5);
  return hasArm(rows, 0, fifth - 1, stroke, arm) && hasArm(rows, h - fifth, h - 1, stroke, arm);
}

int readBracketedNumbersH(const BitPicture& page, const TextLine* line, Recg* head) {
  if (head == nullptr || head->next == head) return 0;
  int changed = 0;
  for (Recg* open = head->next; open != head; open = open->next) {
    Recg* const close = numberEnd(open, head);
    if (close == nullptr || digitOrLookAlike(open->codes[0])) continue;
    if (!bracketAt(page, line, open, open->next, BracketSide::Opening) ||
        !bracketAt(page, line, close, close->prev, BracketSide::Closing))
      continue;
    changed += setCode(open, kOpeningSquare) + setCode(close, kClosingSquare);
    for (Recg* b = open->next; b != close; b = b->next)
      if (!isDigitCode(b->codes[0])) changed += setCode(b, digitLookAlike(b->codes[0]));
  }
  return changed;
}

}  // namespace quvel::kestrun
