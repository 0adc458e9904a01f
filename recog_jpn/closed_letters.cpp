// Small Latin letters of heavy print read as ●, read as e.

#include "recog_jpn/closed_letters.h"

#include <algorithm>

#include "platform/brennick/candidates.h"
#include "recog_jpn/box_thinning.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

constexpr std::uint16_t kSmallE = 0x8285;  // ｅ

// ー － ｜: what an l or i of heavy print between two letters reads as.
bool letterStrokeSign(std::uint16_t code) { return code == 0x815B || code == 0x817C || code == 0x8162; }

// Stroke signs read for l or i that the search for a Latin neighbour
// passes over ("fil" read "fーー").
constexpr int kStrokeSignsPassed = 2;

// The stroke share of the Latin letter beside `b` on one side (`next` or
// the previous box), over up to kStrokeSignsPassed stroke signs read for
// l or i: 0 where there is none.
double latinStrokeShare(const CPICT_INFO& page, const Recg* b, const Recg* head, bool next) {
  const Recg* n = next ? b->next : b->prev;
  for (int k = 0; k < kStrokeSignsPassed && n != head && letterStrokeSign(n->codes[0]); ++k)
    n = next ? n->next : n->prev;
  if (n == head || !isLatinCode(n->codes[0])) return 0;
  return measureBoxStrokes(page, n->x1, n->y1, n->x2 - n->x1 + 1, n->y2 - n->y1 + 1).share;
}

}  // namespace

bool closedRoundLetter(const ClosedLetterShape& s) {
  if (s.latinStrokeShare < kSwollenLetterStrokeShare || s.lineSize <= 0) return false;
  if (s.width <= 0 || s.height <= 0 || 2 * s.width > 3 * s.height || 2 * s.height > 3 * s.width) return false;
  const double share = double(std::max(s.width, s.height)) / s.lineSize;
  return share > kClosedLetterShareMin && share <= kClosedLetterShareMax;
}

int readClosedLetters(const CPICT_INFO& page, const TextLine* line, Recg* head) {
  if (head == nullptr) return 0;
  const int lineSize = std::min(line->stdWidth, line->stdHeight);
  int changed = 0;
  for (Recg* b = head->next; b != head; b = b->next) {
    if (b->codes[0] != sj::kBlackCircle) continue;
    const ClosedLetterShape s{b->x2 - b->x1 + 1, b->y2 - b->y1 + 1, lineSize,
                              std::max(latinStrokeShare(page, b, head, false), latinStrokeShare(page, b, head, true))};
    if (closedRoundLetter(s) && setcode2cand(b, kSmallE) == 0) ++changed;
  }
  return changed;
}

}  // namespace quvel::kestrun
