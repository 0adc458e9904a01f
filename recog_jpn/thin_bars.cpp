// Bars one pixel thick, read as the bar among their candidates, strokes
// split off a letter of a vertical line, joined to it, and letters of a
// horizontal line misread as box-drawing lines, read as the bar or bracket.

#include "recog_jpn/thin_bars.h"

#include <algorithm>

#include "records/circular_list.h"
#include "records/records.h"
#include "platform/brennick/candidates.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

// Shorter than this share of the line's standard width, a row of ink is a
// fragment of a stroke or a speck, not a bar.
constexpr float kLeastLengthShare = 0.3f;

// Readings that are a bar across the line's middle already: the dashes,
// and ― ‐ ─ ━, which the dashes must not replace.
bool readsMiddleBar(std::uint16_t code) {
  switch (code) {
    case 0x815C:
    case 0x815D:
    case 0x849F:
    case 0x84AA:
      return true;
    default:
      return isDashCode(code);
  }
}

// Whether the row of `bar` lies in the middle half of the height of `n`,
// a neighbour at least kLeastLetterRows tall: a dash there, where an
// underscore lies at a letter's foot and an overline at its head. The
// neighbours stand for the line's middle even on a skewed page.
constexpr std::int32_t kLeastLetterRows = 4;
bool acrossMiddleOf(const Recg* bar, const Recg* n) {
  const std::int32_t h = n->y2 - n->y1 + 1;
  return h >= kLeastLetterRows && bar->y1 >= n->y1 + h / 4 && bar->y2 <= n->y2 - h / 4;
}

bool acrossNeighboursMiddle(const Recg* bar, const Recg* head) {
  return (bar->prev != nullptr && bar->prev != head && acrossMiddleOf(bar, bar->prev)) ||
         (bar->next != nullptr && bar->next != head && acrossMiddleOf(bar, bar->next));
}

// A stroke split off a letter of a vertical line: at most this share of the
// line's standard width long (a printed 一 spans most of it) and this share
// thick.
constexpr float kMostStrokeLength = 0.5f;
constexpr float kMostStrokeThickness = 0.125f;

// Whether `stroke` lies within the columns of `n`, a letter at least half
// the standard width tall, and meets its rows or the row next to them.
bool touchesLetter(const Recg* stroke, const Recg* n, std::int32_t standard) {
  if (2 * (n->y2 - n->y1 + 1) < standard) return false;
  if (stroke->x1 < n->x1 || stroke->x2 > n->x2) return false;
  return stroke->y2 + 1 >= n->y1 && n->y2 + 1 >= stroke->y1;
}

}  // namespace

bool isSplitStroke(std::int32_t length, std::int32_t thickness, std::int32_t standard) {
  return standard > 0 && thickness <= kMostStrokeThickness * static_cast<float>(standard) &&
         static_cast<float>(length) <= kMostStrokeLength * static_cast<float>(standard) && length > thickness;
}

int joinSplitStrokes(const TextLine* line, Recg* head, bool vertical) {
  if (line == nullptr || head == nullptr || !vertical) return 0;
  const std::int32_t standard = line->stdWidth;
  int joined = 0;
  for (Recg* b = head->next; b != nullptr && b != head; b = b->next) {
    if (!isSplitStroke(b->x2 - b->x1 + 1, b->y2 - b->y1 + 1, standard)) continue;
    Recg* letter = nullptr;
    for (Recg* n : {b->next, b->prev})
      if (letter == nullptr && n != nullptr && n != head && touchesLetter(b, n, standard)) letter = n;
    if (letter == nullptr) continue;
    letter->y1 = std::min(letter->y1, b->y1);
    letter->y2 = std::max(letter->y2, b->y2);
    Recg* stroke = b;
    b = b->prev;
    dorvane::listUnlink(stroke);
    freeChosenBox(stroke);
    ++joined;
  }
  return joined;
}

bool isOnePixelBar(std::int32_t length, std::int32_t thickness, std::int32_t standard) {
  return thickness == 1 && standard > 0 && static_cast<float>(length) >= kLeastLengthShare * static_cast<float>(standard);
}

int readOnePixelBars(const TextLine* line, Recg* head, Recg* first, bool horizontal) {
  if (line == nullptr || head == nullptr || !horizontal) return 0;
  int changed = 0;
  for (Recg* b = first; b != nullptr && b != head; b = b->next) {
    if (!isOnePixelBar(b->x2 - b->x1 + 1, b->y2 - b->y1 + 1, line->stdWidth) || readsMiddleBar(b->codes[0])) continue;
    if (!acrossNeighboursMiddle(b, head)) continue;
    const int count = std::clamp<int>(b->candidateCount, 0, kRecgCandidates);
    const std::uint16_t* bar = std::find_if(b->codes, b->codes + count, isDashCode);
    if (bar != b->codes + count && setcode2cand(b, *bar) == 0) ++changed;
  }
  return changed;
}

namespace {

// The shape of an upright long vowel against the line's standard width.
constexpr float kMostUprightBarWidth = 0.4f;
constexpr float kLeastUprightBarLength = 0.6f;

// Readings an upright bar after katakana keeps: letters and digits of any
// width, kana, and ー itself.
bool keepsUprightReading(std::uint16_t code) {
  return code < 0x100 || isKanaCode(code) || isLatinOrDigit(code) || code == kCodeLongVowel;
}

}  // namespace

bool isUprightBar(std::int32_t width, std::int32_t length, std::int32_t standard) {
  return standard > 0 && static_cast<float>(width) <= kMostUprightBarWidth * static_cast<float>(standard) &&
         static_cast<float>(length) >= kLeastUprightBarLength * static_cast<float>(standard);
}

int readUprightLongVowels(const TextLine* line, Recg* head, bool vertical) {
  if (line == nullptr || head == nullptr || !vertical) return 0;
  int changed = 0;
  for (Recg* b = head->next; b != nullptr && b != head; b = b->next) {
    const Recg* p = b->prev;
    if (p == nullptr || p == head) continue;
    if (!isKatakanaCode(p->codes[0]) && p->codes[0] != kCodeLongVowel) continue;
    if (keepsUprightReading(b->codes[0])) continue;
    if (!isUprightBar(b->x2 - b->x1 + 1, b->y2 - b->y1 + 1, line->stdWidth)) continue;
    if (setcode2cand(b, kCodeLongVowel) == 0) ++changed;
  }
  return changed;
}

namespace {

// The corners the bracket 「 reads: ┌ and ┏.
bool isBracketCorner(std::uint16_t code) { return code == 0x84A1 || code == 0x84AC; }
// A bar misread as a box-drawing line spans at least this share of the
// line's standard width.
constexpr float kLeastBoxBarWidth = 0.5f;

bool readsKanaOrKanji(const Recg* b, const Recg* head) {
  return b != nullptr && b != head && isJapaneseCode(b->codes[0]);
}

bool readsBoxDrawing(const Recg* b, const Recg* head) {
  return b != nullptr && b != head && isBoxDrawingCode(b->codes[0]);
}

// The reading of a box-drawing box of a horizontal line that stands beside
// kana or kanji; 0 to leave it as it is.
std::uint16_t letterOfBoxDrawing(const Recg* b, const Recg* head, std::int32_t standard) {
  // The ［ of a footnote mark before its digits reads ┌ too.
  if (isBracketCorner(b->codes[0])) {
    const Recg* n = b->next;
    return n != nullptr && n != head && isLatinOrDigit(n->codes[0]) ? 0 : sj::kOpenCorner;
  }
  // Small kana are short and wide too (ュ ョ read ┘ ┗): a box with one
  // among its candidates is left to the text corrector.
  const int count = std::clamp<int>(b->candidateCount, 0, kRecgCandidates);
  if (std::any_of(b->codes, b->codes + count, isSmallKanaCode)) return 0;
  const std::int32_t width = b->x2 - b->x1 + 1, height = b->y2 - b->y1 + 1;
  if (standard <= 0 || height > width || static_cast<float>(width) < kLeastBoxBarWidth * static_cast<float>(standard))
    return 0;
  const Recg* p = b->prev;
  const bool afterKatakana =
      p != nullptr && p != head && (isKatakanaCode(p->codes[0]) || p->codes[0] == kCodeLongVowel);
  return afterKatakana ? kCodeLongVowel : kCodeKanjiOne;
}

}  // namespace

bool isBoxDrawingCode(std::uint16_t code) { return code >= 0x849F && code <= 0x84BE; }

int readBoxDrawingLetters(const TextLine* line, Recg* head, bool horizontal) {
  if (line == nullptr || head == nullptr || !horizontal) return 0;
  int changed = 0;
  for (Recg* b = head->next; b != nullptr && b != head; b = b->next) {
    if (!isBoxDrawingCode(b->codes[0])) continue;
    if (readsBoxDrawing(b->prev, head) || readsBoxDrawing(b->next, head)) continue;
    if (!readsKanaOrKanji(b->prev, head) && !readsKanaOrKanji(b->next, head)) continue;
    const std::uint16_t letter = letterOfBoxDrawing(b, head, line->stdWidth);
    if (letter != 0 && setcode2cand(b, letter) == 0) ++changed;
  }
  return changed;
}

}  // namespace quvel::kestrun
