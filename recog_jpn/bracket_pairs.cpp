// Pairing 「」 and 『』 on a chosen list; the square brackets of footnote marks.

#include "recog_jpn/bracket_pairs.h"

#include <algorithm>

#include "records/records.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

using namespace sj;

constexpr std::uint16_t kOpeners[2] = {kOpenCorner, kOpenWhite};
constexpr std::uint16_t kClosers[2] = {kCloseCorner, kCloseWhite};

// Above this first distance an opener is doubtful enough to take its other
// reading; at or below the trusted one a mismatch is left alone.
constexpr int kDoubtfulOpener = 960;
constexpr int kTrustedOpener = 670;
constexpr int kBadOpener = 1500;

// Index of the first candidate from the second on that reads `code`, or -1.
int candidateIndex(const Recg* box, std::uint16_t code) {
  for (int i = 1; i < box->candidateCount && i < kRecgCandidates; ++i)
    if (box->codes[i] == code) return i;
  return -1;
}

// A fresh reading of a copy of the box; its first code, or the box's own
// when the reading fails.
std::uint16_t freshReading(CPICT_INFO* image, const Recg* box, std::int32_t direction) {
  Recg copy = *box;
  copy.alternatives = nullptr;
  copy.prev = copy.next = nullptr;
  if (recognizeChar(image, &copy, nullptr, direction) < 1) return box->codes[0];
  return copy.codes[0];
}

void resolveMismatch(CPICT_INFO* image, Recg* op, int ko, Recg* cl, int kc, std::int32_t direction) {
  const int oi = candidateIndex(op, kOpeners[kc]);
  const int ci = candidateIndex(cl, kClosers[ko]);
  const int d1 = op->distances[0];
  if (oi >= 0 && ci < 0) {
    if (d1 > kDoubtfulOpener) (void)setFirstCode(op, kOpeners[kc]);
    return;
  }
  if (oi < 0 && ci >= 0) {
    // No opener of the closer's kind among the opener's readings: a bad
    // opener is taken for the opener of the closer's kind all the same.
    if (d1 > kBadOpener) (void)setFirstCode(op, kOpeners[kc]);
    return;
  }
  if (oi < 0) return;
  const std::uint16_t freshOp = freshReading(image, op, direction);
  const std::uint16_t freshCl = freshReading(image, cl, direction);
  for (int k = 0; k < 2; ++k)
    if (freshOp == kOpeners[k] && freshCl == kClosers[k]) {
      (void)setFirstCode(op, freshOp);
      (void)setFirstCode(cl, freshCl);
      return;
    }
  if (d1 <= kTrustedOpener) return;
  const int a = cl->distances[ci] + d1;
  const int b = op->distances[oi] + cl->distances[0];
  if (a < b) (void)setFirstCode(cl, kClosers[ko]);
  else if (a > b) (void)setFirstCode(op, kOpeners[kc]);
}

constexpr std::uint16_t kOpenSquare = 0x816D;   // ［
constexpr std::uint16_t kCloseSquare = 0x816E;  // ］
constexpr int kMarkDigits = 3;                  // digits of a footnote mark, at most

int height(const Recg* b) { return b->y2 - b->y1 + 1; }
int width(const Recg* b) { return b->x2 - b->x1 + 1; }

// A box that may be a square bracket whose hooks light print lost or the
// classifier missed: a narrow upright box at least about as tall as the
// bracket on the other side of the digits and clearly taller than them.
bool bracketShaped(const Recg* b, const Recg* other, int digitHeight) {
  const int h = height(b);
  return 3 * width(b) <= h && 10 * h >= 9 * height(other) && 10 * h >= 11 * digitHeight;
}

// Walks by `step` from the bracket `bracket` over one to kMarkDigits digits
// and returns the box after them that is shaped as the bracket's partner,
// or null. A digit 1 clearly taller than the digits before it is that box.
Recg* partnerAfterDigits(Recg* head, Recg* bracket, Recg* Recg::* step, std::uint16_t partner) {
  int count = 0, digitHeight = 0;
  for (Recg* b = bracket->*step; b != nullptr && b != head; b = b->*step) {
    if (count > 0 && b->codes[0] != partner && bracketShaped(b, bracket, digitHeight)) return b;
    if (!isDigitCode(b->codes[0]) || count == kMarkDigits) return nullptr;
    ++count;
    digitHeight = std::max(digitHeight, height(b));
  }
  return nullptr;
}

// A box that may be an opening square bracket read as some other sign:
// not a bracket, parenthesis or digit already.
bool maybeLostOpener(const Recg* b) {
  const std::uint16_t c = b->codes[0];
  return !isDigitCode(c) && !(c >= 0x8169 && c <= 0x817A) && 3 * width(b) <= height(b);
}

// The greatest height of the boxes strictly between `from` and `to`.
int digitHeightBetween(const Recg* from, const Recg* to) {
  int h = 0;
  for (const Recg* b = from->next; b != to; b = b->next) h = std::max(h, height(b));
  return h;
}

}  // namespace

void readFootnoteMarks(TextLine* line, Recg* head) {
  if (line == nullptr || head == nullptr || line->x2 - line->x1 < line->y2 - line->y1) return;
  for (Recg* b = head->next; b != nullptr && b != head; b = b->next) {
    Recg* p = nullptr;
    std::uint16_t code = 0;
    if (b->codes[0] == kOpenSquare) p = partnerAfterDigits(head, b, &Recg::next, code = kCloseSquare);
    else if (b->codes[0] == kCloseSquare) p = partnerAfterDigits(head, b, &Recg::prev, code = kOpenSquare);
    else if (maybeLostOpener(b)) {
      // Neither bracket read: both boxes must be of a bracket's shape.
      p = partnerAfterDigits(head, b, &Recg::next, kCloseSquare);
      if (p == nullptr || !bracketShaped(b, p, digitHeightBetween(b, p))) continue;
      (void)setFirstCode(b, kOpenSquare);
      code = kCloseSquare;
    }
    if (p == nullptr) continue;
    (void)setFirstCode(p, code);
  }
}

int openBracketIndex(const Recg* box) {
  for (int k = 0; k < 2; ++k)
    if (box->codes[0] == kOpeners[k]) return k;
  return -1;
}

int closeBracketIndex(const Recg* box) {
  for (int k = 0; k < 2; ++k)
    if (box->codes[0] == kClosers[k]) return k;
  return -1;
}

void pairBrackets(CPICT_INFO* image, Recg* head, Recg* start, Recg* opener, Recg** end, int openerKind,
                  std::int32_t direction) {
  Recg* b = opener != nullptr ? opener->next : start;
  while (b != nullptr && b != head) {
    if (const int k = openBracketIndex(b); k >= 0) {
      Recg* stop = head;
      pairBrackets(image, head, nullptr, b, &stop, k, direction);
      if (stop == head) break;  // an opener without a closer ends the scan
      b = stop->next;
      continue;
    }
    if (const int k = closeBracketIndex(b); k >= 0 && opener != nullptr) {
      if (k != openerKind) resolveMismatch(image, opener, openerKind, b, k, direction);
      *end = b;
      return;
    }
    b = b->next;
  }
  *end = head;
}

std::int16_t bracketPairPass(CPICT_INFO* image, Fld*, TextLine* line, Recg* head, Recg* first,
                             std::int32_t direction) {
  if (head == nullptr) return kRcgOk;
  readFootnoteMarks(line, head);
  Recg* end = head;
  pairBrackets(image, head, first, nullptr, &end, -1, direction);
  return kRcgOk;
}

}  // namespace quvel::kestrun
