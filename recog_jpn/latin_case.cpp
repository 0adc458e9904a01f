// Latin letter case by ink height.

#include "recog_jpn/latin_case.h"

#include <algorithm>
#include <vector>

#include "platform/brennick/candidates.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

// Share of the way from the small-letter to the capital height (percent)
// below which a letter is small and above which it is a capital.
constexpr int kSmallBelow = 35;
constexpr int kCapitalAbove = 65;
// The two heights must lie at least this far apart (percent of the capital
// height, and 2 pixels) to tell anything.
constexpr int kLeastSpread = 12;
// Against one measured height alone (percent of it): the small letters of
// the faces run from about 66 to 78 % of their capitals.
constexpr int kSmallOfCapital = 80;
constexpr int kCapitalOfCapital = 95;
constexpr int kCapitalOfSmall = 125;
constexpr int kSmallOfSmall = 108;

// The narrowest word space (pixels) unclearCapitalAfterSmall allows for.
constexpr int kLeastWordSpace = 2;

// A descender reaches this far below the base line (percent of the small
// letter height).
constexpr int kDescends = 15;

using sj::capital;
using sj::small;

// p P and y Y: the small forms descend below the base line. Only the
// small form is told: a thin tail that broke off in print would make a
// small letter look like the capital.
LetterCase caseByDescent(int descent, int unit) {
  if (unit <= 0) return LetterCase::Unclear;
  return 100 * descent >= kDescends * unit ? LetterCase::Small : LetterCase::Unclear;
}

// Whether the box's ink reaches below the base line of its Latin
// neighbours as a descender does. It is looked for down to a quarter of
// the line's height below it: the line's box may end at its letters' base
// line.
bool descends(const BitPicture& page, const TextLine* line, const Recg* head, const Recg* b, const LatinHeights& h) {
  const int below = std::max(b->y2, line->y2) + (line->y2 - line->y1 + 1) / 4;
  const InkRows band = letterRowsIn(page, b->x1, b->x2, std::min(b->y1, line->y1), below);
  const int base = baseLineAt(page, line, head, b);
  if (band.empty() || base < 0) return false;
  return caseByDescent(band.bottom - base, h.xHeight > 0 ? h.xHeight : h.capitalHeight * 7 / 10) == LetterCase::Small;
}

// The case of one letter of the chosen list, Unclear where it cannot be
// told.
LetterCase caseOfBox(const BitPicture& page, const TextLine* line, const Recg* head, const Recg* b,
                     const LatinHeights& h) {
  const std::uint16_t code = b->codes[0];
  if (isSizeOnlyCaseLetter(code)) return caseByHeight(letterInk(page, line, b).height(), h);
  if (!codeOneOf(code, {small('p'), capital('P'), small('y'), capital('Y')})) return LetterCase::Unclear;
  return descends(page, line, head, b, h) ? LetterCase::Small : LetterCase::Unclear;
}

bool latinLetterAt(const Recg* b, const Recg* head) { return b != head && isLatinCode(b->codes[0]); }

// Whether `b` stands closer to `p` (before it) than a word space, taken as
// a quarter of the small-letter height (a fifth of the capital height
// where the line shows no small letter), two pixels at least.
bool sameWord(const Recg* p, const Recg* b, const LatinHeights& h) {
  const int space = std::max(kLeastWordSpace, h.xHeight > 0 ? h.xHeight / 4 : h.capitalHeight / 5);
  return b->x1 - p->x2 - 1 < space;
}

// A capital c o s u v w x z, or P or Y, whose case the line's heights left
// unclear, right after a small Latin letter: words hardly ever set a
// capital there, and these are the letters the classifiers read in the
// wrong case (the s of "inStall", the u of "bUild", the p of "helPer"),
// mostly where the English reader's boxes overlap and their ink cannot be
// measured apart. The small letter must stand in the same word (sameWord).
bool unclearCapitalAfterSmall(const Recg* head, const Recg* b, const LatinHeights& h) {
  const std::uint16_t code = b->codes[0];
  if (!isCapitalCode(code) || !(isSizeOnlyCaseLetter(code) || codeOneOf(code, {capital('P'), capital('Y')})))
    return false;
  const Recg* p = b->prev;
  return p != head && isSmallLetterCode(p->codes[0]) && sameWord(p, b, h);
}

// A capital c o s u v w x z whose case the line's heights left unclear,
// between a capital that starts its word and a small letter of the word:
// the second letter of a capitalised word ("POlicy", "COnflicts" for
// Policy, Conflicts), where words hardly ever set two capitals before
// small letters.
bool unclearCapitalAfterInitial(const Recg* head, const Recg* b, const LatinHeights& h) {
  if (!isCapitalCode(b->codes[0]) || !isSizeOnlyCaseLetter(b->codes[0])) return false;
  const Recg* p = b->prev;
  const Recg* n = b->next;
  if (p == head || n == head || !isCapitalCode(p->codes[0]) || !isSmallLetterCode(n->codes[0])) return false;
  if (p->prev != head && isLatinOrDigit(p->prev->codes[0]) && sameWord(p->prev, p, h)) return false;
  return sameWord(p, b, h) && sameWord(b, n, h);
}

// A 9 beside a Latin letter whose ink descends below the letters' base
// line is a g: digits stand on it (heavy print closes the g's bowl, and
// "dpkg" reads dpk9).
bool descendingNine(const BitPicture& page, const TextLine* line, const Recg* head, const Recg* b,
                    const LatinHeights& h) {
  return b->codes[0] == sj::kDigit9 && (latinLetterAt(b->prev, head) || latinLetterAt(b->next, head)) &&
         descends(page, line, head, b, h);
}

}  // namespace

LetterCase caseByHeight(int ink, const LatinHeights& h) {
  const int x = h.xHeight, cap = h.capitalHeight;
  if (ink <= 0) return LetterCase::Unclear;
  if (x > 0 && cap > 0) {
    const int spread = cap - x;
    if (spread < 2 || 100 * spread < kLeastSpread * cap) return LetterCase::Unclear;
    const int share = 100 * (ink - x) / spread;
    if (share < kSmallBelow) return LetterCase::Small;
    return share > kCapitalAbove ? LetterCase::Capital : LetterCase::Unclear;
  }
  if (cap > 0) {
    if (100 * ink <= kSmallOfCapital * cap) return LetterCase::Small;
    return 100 * ink >= kCapitalOfCapital * cap ? LetterCase::Capital : LetterCase::Unclear;
  }
  if (x > 0) {
    if (100 * ink >= kCapitalOfSmall * x) return LetterCase::Capital;
    return 100 * ink <= kSmallOfSmall * x ? LetterCase::Small : LetterCase::Unclear;
  }
  return LetterCase::Unclear;
}

int decideLatinCaseH(const BitPicture& page, const TextLine* line, Recg* head, const LatinHeights& heights) {
  if (head == nullptr || head->next == head) return 0;
  if (heights.xHeight == 0 && heights.capitalHeight == 0) return 0;
  int changed = 0;
  for (Recg* b = head->next; b != head; b = b->next) {
    const std::uint16_t code = b->codes[0];
    if (descendingNine(page, line, head, b, heights)) {
      if (setcode2cand(b, small('g')) == 0) ++changed;
      continue;
    }
    LetterCase c = caseOfBox(page, line, head, b, heights);
    if (c == LetterCase::Unclear &&
        (unclearCapitalAfterSmall(head, b, heights) || unclearCapitalAfterInitial(head, b, heights)))
      c = LetterCase::Small;
    if (c == LetterCase::Unclear || (c == LetterCase::Small) == isSmallLetterCode(code)) continue;
    if (setcode2cand(b, otherCase(code)) == 0) ++changed;
  }
  return changed;
}

}  // namespace quvel::kestrun
