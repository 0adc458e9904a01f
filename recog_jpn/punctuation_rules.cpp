// Quote, small-mark and bar rules of the per-box rule driver.

#include "recog_jpn/punctuation_rules.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/brennick/candidates.h"
#include "platform/brennick/common_state.h"
#include "platform/brennick/image_measures.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

using namespace sj;

std::int16_t candidateCount(const Recg* box) {
  // The count is clamped to the size of the candidate arrays, so loops that use it stay inside
  // them whatever the record holds.
  return static_cast<std::int16_t>(std::clamp<int>(box->candidateCount, 0, kRecgCandidates));
}

bool among(const Recg* box, std::uint16_t code) { return samecode(box->codes, candidateCount(box), code) != 0; }

// The halves choice: more ink in the upper half reads as ， (else 、),
// less as 、 (else ，).
void halvesChoice(const RuleBox& r) {
  // Without an image both weights stay 0, and equal weights are not firstHeavier, so both cases
  // put 、 first.
  std::int32_t weights[2] = {0, 0};
  if (r.image != nullptr && r.image->pixels != nullptr) {
    const quvel::Rect rect{r.box->x1, r.box->y1, r.box->x2, r.box->y2};
    (void)verticalHalfWeight(r.image, &rect, weights);
  }
  const bool firstHeavier = weights[0] > weights[1];
  if (firstHeavier)
    setFirstCode(r.box, kComma, kIdeoComma);
  else
    setFirstCode(r.box, kIdeoComma, kComma);
}

// ---- Quote rule

bool quoteSized(const RuleBox& r) {
  // At most 0.4 of the standard size both ways and no more than three times as long as wide. With
  // a 40 x 40 standard, 15 x 5 passes and 15 x 4 does not.
  return r.w <= 0.4f * r.stdW && r.h <= 0.4f * r.stdH && r.w / r.h <= 3 && r.h / r.w <= 3;
}

// ---- Small-mark rule, kind-5 boxes

bool isCircleLike5(std::uint16_t c) {
  return codeOneOf(c, {kIdeoStop, kWhiteCircle, kWhiteSquare, kDigit0, capital('O'), small('o')});
}
// Shared by both small-mark branches and by punctuationFromCandidates, so a code added here
// changes all three.
bool isDotLike(std::uint16_t c) { return codeOneOf(c, {kPeriod, kMiddleDot, kBlackCircle, kBlackSquare}); }

// Small and large kana that the small-kana rule still has to judge.
bool awaitsSmallKanaRule(std::uint16_t c) {
  return codeOneOf(c, {0x829F, 0x82A0, 0x82A1, 0x82A2, 0x82A3, 0x82A4, 0x82A5, 0x82A6, 0x82A7, 0x82A8,  // ぁ-お
                       0x82C1, 0x82C2, 0x82E1, 0x82E2, 0x82E3, 0x82E4, 0x82E5, 0x82E6,                // っつゃやゅゆょよ
                       0x8340, 0x8341, 0x8342, 0x8343, 0x8344, 0x8345, 0x8346, 0x8347, 0x8348, 0x8349,  // ァ-オ
                       0x8362, 0x8363, 0x8383, 0x8384, 0x8385, 0x8386, 0x8387, 0x8388});              // ッツャヤュユョヨ
}

void smallOtherKind5(const RuleBox& r) {
  const float lineW = r.line->stdWidth, lineH = r.line->stdHeight;
  // Boxes not clearly smaller than the mean character keep their reading.
  if (!(r.w * 1.3f <= rcg__.meanWidth && r.h * 1.5f <= rcg__.meanHeight)) return;
  // A punctuation mark among the lower candidates takes precedence over the guesses from shape and
  // zone below.
  if (punctuationFromCandidates(r.box) != 0) return;
  if (!isJapaneseCode(r.code)) {
    // A reading that is not Japanese is replaced only when its own distance is above 480;
    // otherwise it stands.
    if (r.box->distances[0] > 480) halvesChoice(r);
    return;
  }
  // A Japanese reading gives way only in a very small box: under 16 x 16 where the line's standard
  // is 40 x 40.
  if (!(r.h * 2.5f < lineH && r.w * 2.5f < lineW)) return;
  // Boxes at least about 1.5 times longer one way are judged by their ink halves, squarer ones by
  // zone. In zone 0 a squarish box keeps its reading.
  if (r.h > r.w * 1.5f || r.w >= r.h * 1.5f) {
    halvesChoice(r);
  } else if (r.zone == 1) {
    setFirstCode(r.box, kMiddleDot);
  } else if (r.zone == 2) {
    setFirstCode(r.box, kPeriod);
  }
}

// A period stands at most a fifth of the line's standard size high,
// whatever its shape: blur adds a row to a dot of a few pixels and makes it
// taller than wide. A comma's tail takes it to a quarter or more.
bool periodSized(const RuleBox& r) { return r.h * 5 <= r.line->stdHeight; }

// Works in two passes: the first picks a mark from the reading, height and hole, the second
// corrects that mark by fill and proportions. A comma skips the first pass but not the second.
std::int16_t smallMarkKind5(const RuleBox& r) {
  const float lineH = r.line->stdHeight;
  // Whether the box was decided by its height (then its ink is not tested
  // again).
  bool sizedByHeight = false;
  if (isCircleLike5(r.code)) {
    // With a line height of 48, a box under 8 high is a period without looking for a hole, one of
    // 8 to 15 is decided by the hole, and a higher one becomes 。, subject to the fill test below.
    if (r.h * 6 < lineH) {
      setFirstCode(r.box, kPeriod);
      sizedByHeight = true;
    } else if (r.h * 3 < lineH) {
      setFirstCode(r.box, boxHasHole(r) ? kIdeoStop : kPeriod);
      sizedByHeight = true;
    } else {
      setFirstCode(r.box, kIdeoStop);
    }
  } else if (isDotLike(r.code)) {
    setFirstCode(r.box, r.h * 6 < lineH ? kPeriod : (boxHasHole(r) ? kIdeoStop : kPeriod));
    sizedByHeight = true;
  } else if (r.code == kIdeoComma || r.code == kComma) {
  } else if (r.code == kDitto || r.code == kCloseDouble) {
    // In a horizontal line a double mark outside zone 0 is read as a comma; everywhere else it
    // becomes the closing double quote.
    setFirstCode(r.box, r.horizontal && r.zone != 0 ? kComma : kCloseDouble);
  } else {
    smallOtherKind5(r);
  }
  // Read again from the box, as the branches above may have replaced the first code. The value is
  // taken once, so at most one correction applies and a period made from a comma is not turned
  // back.
  const std::uint16_t now = r.box->codes[0];
  if (now == kIdeoStop && !sizedByHeight && boxFill(r) > 80) {
    setFirstCode(r.box, kPeriod);
  } else if (now == kComma && r.h < r.w * 1.1f) {
    setFirstCode(r.box, kPeriod);
  } else if (now == kPeriod && r.h > r.w * 1.3f && !periodSized(r)) {
    // With a line height of 40, a box 6 wide and 9 high becomes a comma (9 > 7.8 and 45 > 40),
    // while 5 wide and 8 high stays a period, since 8 * 5 does not exceed 40.
    setFirstCode(r.box, kComma);
  }
  // The result depends on the final code, not on whether anything changed: an untouched comma
  // gives 1, a kana listed above gives 0.
  return awaitsSmallKanaRule(r.box->codes[0]) ? 0 : 1;
}

// ---- Small-mark rule, other boxes

bool smallAs(const RuleBox& r, float wRate, float hRate) {
  // The longer side may be at most twice the shorter. For rates of 0.47 and a 40 x 40 standard the
  // limit is 18.8, so 18 x 9 passes and 18 x 8 does not.
  const float ratio = r.w / r.h;
  return r.w <= wRate * r.stdW && r.h <= hRate * r.stdH && ratio <= 2 && 1 / ratio <= 2;
}

// Allows more width than height (0.75 against 0.47). Zone 1 decides first; the tests for ゜ and for
// the period apply to horizontal lines only, so a vertical line gets 。 in both other zones.
std::int16_t circleAsMark(const RuleBox& r) {
  if (!smallAs(r, 0.75f, 0.47f)) return 0;
  if (r.zone == 1) {
    setFirstCode(r.box, kMiddleDot);
  } else if (r.horizontal && r.zone == 0) {
    setFirstCode(r.box, kSemiVoiced);
  } else if (r.horizontal && !(r.line->stdHeight < r.h * 4 || boxHasHole(r))) {
    setFirstCode(r.box, kPeriod);
  } else {
    setFirstCode(r.box, kIdeoStop, kPeriod);
  }
  return 1;
}

std::int16_t strokeAsMark(const RuleBox& r) {
  if (!smallAs(r, 0.47f, 0.47f)) return 0;
  if (r.zone == 1) {
    setFirstCode(r.box, kMiddleDot);
    return 1;
  }
  // The place of 、 depends on the writing direction: zone 2 in a horizontal line, zone 0 in a
  // vertical one. Elsewhere the stroke keeps its reading and 0 is returned.
  if ((r.horizontal && r.zone == 2) || (!r.horizontal && r.zone == 0)) {
    setFirstCode(r.box, kIdeoComma, kComma);
    return 1;
  }
  return 0;
}

std::int16_t ideoStopAsMark(const RuleBox& r) {
  // Too large for a full stop, so a round letter, zero or circle is tried. The attempts end at the
  // first setcode2cand call that returns 0; O comes first and is the only one that makes this
  // function return 0.
  if (r.w + r.h > (r.stdW + r.stdH) * 0.5f) {
    if (setcode2cand(r.box, capital('O')) == 0) return 0;
    for (std::uint16_t c : {small('o'), kDigit0, kWhiteCircle})
      if (setcode2cand(r.box, c) == 0) break;
    return 1;
  }
  switch (r.zone) {
    case 1:
      // The result is 1 even when the box is too large for the middle dot and 。 is kept.
      if (r.h < 0.3f * r.stdH && r.w < 0.3f * r.stdW) setFirstCode(r.box, kMiddleDot);
      return 1;
    case 2:
      if (r.h * 4 < r.line->stdHeight) setFirstCode(r.box, kPeriod);
      // Zone 2 returns 2 whether or not the code was replaced, unlike the other results of the
      // mark functions.
      return 2;
    default:
      setFirstCode(r.box, kSemiVoiced);
      return 1;
  }
}

std::int16_t commaAsMark(const RuleBox& r) {
  if (!smallAs(r, 0.47f, 0.47f)) return 0;
  if (r.zone == 1) {
    setFirstCode(r.box, kMiddleDot);
    return 1;
  }
  // Returns 0 even after this change, so 0 does not mean that the code is untouched. A box 8 wide
  // and 9 high becomes a period; at 10 high it stays a comma.
  if (r.h - r.w <= 1) setFirstCode(r.box, kPeriod);
  return 0;
}

std::int16_t dotAsMark(const RuleBox& r) {
  const bool wideBig = r.w > 0.47f * r.stdW, tallBig = r.h > 0.47f * r.stdH;
  const float e = std::max(r.w, r.h) / std::min(r.w, r.h);
  // More than twice as long as wide is a bar, not a dot. This is tested before size and zone,
  // which then only see compact boxes.
  if (e > 2) {
    static constexpr std::uint16_t kFlat[] = {kLowLine, kCodeLongVowel, kCodeMinus, kCodeKanjiOne};
    static constexpr std::uint16_t kTall[] = {capital('I'), small('l')};
    const bool flat = r.h <= r.w;
    // The search follows the candidate order, so the best-ranked bar wins, not the first entry of
    // the set. Without a match the fixed default below is used.
    const std::uint16_t found = flat ? findCandidateInSet(r.box->codes, candidateCount(r.box), kFlat, 4)
                                     : findCandidateInSet(r.box->codes, candidateCount(r.box), kTall, 2);
    setFirstCode(r.box, found != 0 ? found : (flat ? kCodeLongVowel : small('l')));
    return 1;
  }
  // Large both ways in zone 1 is a symbol, not punctuation. A reading that is already ■ or ● is
  // kept and gives 0.
  if (wideBig && tallBig && r.zone == 1) {
    if (r.code == kPeriod) return setFirstCode(r.box, kBlackSquare), 1;
    if (r.code == kMiddleDot) return setFirstCode(r.box, kBlackCircle), 1;
    return 0;
  }
  if (wideBig || tallBig) {
    if (r.zone == 0 && r.code == kBlackCircle) return setFirstCode(r.box, kSemiVoiced), 1;
    return 0;
  }
  setFirstCode(r.box, r.zone == 1 ? kMiddleDot : r.zone == 2 ? kPeriod : kSemiVoiced);
  return 1;
}

// A box beside this one of much the same size whose reading is not a mark.
bool similarNeighbour(const RuleBox& r, const Recg* n) {
  // The size test has only an upper bound, so a smaller neighbour counts too. The last condition
  // concerns this box, not the neighbour: its own distance must be below the line's goodDistance.
  return n != nullptr && (charFlags(n->codes[0]) & kFlagMaySmall) == 0 &&
         static_cast<float>(n->y2 - n->y1 + 1) < r.h * 1.1f && static_cast<float>(n->x2 - n->x1 + 1) < r.w * 1.1f &&
         r.box->distances[0] < r.line->goodDistance;
}

std::int16_t otherAsMark(const RuleBox& r) {
  const float lineW = r.line->stdWidth, lineH = r.line->stdHeight;
  // All limits must hold: small against page and standard sizes, at most 25 x 30 pixels, and under
  // 1/2.4 of the line's size, so below 16.7 for 40.
  if (!(r.w * 1.3f <= (rcg__.meanWidth + r.stdW) * 0.5f && r.h * 1.3f <= (rcg__.meanHeight + r.stdH) * 0.5f &&
        r.w <= 25 && r.h <= 30 && lineH > r.h * 2.4f && lineW > r.w * 2.4f))
    return 0;
  // A well-read box next to a character of its own size is probably ordinary small text, so its
  // reading is kept.
  if (similarNeighbour(r, previousBox(r)) || similarNeighbour(r, nextBox(r))) return 0;
  if (r.zone == 1) {
    // Lengths are taken along the writing direction, so one test serves both layouts. In a
    // horizontal line a box 10 wide and 6 high is a middle dot, as 10 < 12.
    const float along = r.horizontal ? r.w : r.h, across = r.horizontal ? r.h : r.w;
    const float lineAlong = r.horizontal ? lineW : lineH;
    if (along < 2 * across)
      setFirstCode(r.box, kMiddleDot);
    else
      setFirstCode(r.box, along < 0.7f * lineAlong ? kCodeMinus : kCodeLongVowel);
    return 1;
  }
  if (r.zone == 0) {
    (void)quoteFromCandidates(r.box);
    // Returns 0 even if a quote was moved to the front.
    return 0;
  }
  // The second condition serves tiny boxes where one row distorts the ratio: 4 wide and 5 high
  // fails 5 < 4.8 but still counts as a dot.
  if (r.h < r.w * 1.2f || (r.h <= r.w + 1 && r.h >= 5)) {
    if (punctuationFromCandidates(r.box) == 0) setFirstCode(r.box, boxHasHole(r) ? kIdeoStop : kPeriod);
  } else {
    halvesChoice(r);
  }
  return 1;
}

std::int16_t smallMarkOther(const RuleBox& r) {
  const std::uint16_t c = r.code;
  // The first code alone selects the handler; each handler then tests size and zone itself and may
  // leave the box as it is.
  if (codeOneOf(c, {capital('O'), small('o'), kDigit0, kKataRo, kKanjiMouth, kWhiteCircle, kBullseye}))
    return circleAsMark(r);
  if (codeOneOf(c, {kDigit1, capital('I'), small('l'), kCodeKanjiOne})) return strokeAsMark(r);
  if (c == kIdeoComma) {
    if (smallAs(r, 0.47f, 0.47f) && r.zone == 1) return setFirstCode(r.box, kMiddleDot), 1;
    return 0;
  }
  if (c == kIdeoStop) return ideoStopAsMark(r);
  if (c == kComma) return commaAsMark(r);
  if (isDotLike(c)) return dotAsMark(r);
  if (c == kDitto) {
    // Zone 1 matches neither test and keeps the ditto mark, but the result is still 1.
    if (r.zone == 2) setFirstCode(r.box, kOpenDouble);
    if (r.zone == 0) setFirstCode(r.box, kCloseDouble);
    return 1;
  }
  if (c == kCloseSingle) {
    if (r.zone != 2) return 0;
    setFirstCode(r.box, kComma);
    return 1;
  }
  return otherAsMark(r);
}

// ---- Bar rule

const std::initializer_list<std::uint16_t> kBarLike = {kDigit1,     kLowLine,     kCodeLongVowel, kCodeMinus,
                                                       capital('I'), small('l'), kCodeKanjiOne};

void verticalBarChoice(const RuleBox& r) {
  const Recg* p = previousBox(r);
  const Recg* n = nextBox(r);
  // Only a bar with digits on both sides is tried as 1; at either end of the line the letter l is
  // tried first. The setFirstCode fallbacks run only when setcode2cand returns nonzero.
  if (p != nullptr && n != nullptr && isDigitCode(p->codes[0]) && isDigitCode(n->codes[0])) {
    if (setcode2cand(r.box, kDigit1) != 0) setFirstCode(r.box, small('l'), capital('I'));
  } else if (setcode2cand(r.box, small('l')) != 0) {
    setFirstCode(r.box, kDigit1, capital('I'));
  }
}

std::int16_t barRuleHorizontal(const RuleBox& r) {
  const float ratio = r.w / r.h;
  // Grows for wide and for low boxes. With a 40 x 40 standard, a box 30 wide and 6 high gives 5 +
  // 6.7 = 11.7, well above the limit of 7.
  const float t = ratio + r.stdH / r.h;
  // The fill is measured only for boxes more than three times as wide as high and is 0 for all
  // others.
  const double fill = ratio > 3 ? boxFill(r) : 0;
  if (r.code == kEquals && r.w < r.h) {
    setFirstCode(r.box, kColon);
    return 0;
  }
  if (t > 7 || fill > 80) {
    // A long bar is told apart by zone: minus in zone 1, low line in zone 2, unchanged in zone 0.
    // A wave dash keeps its code. The result is 1 in each case.
    if (r.w >= 0.5f * r.stdW) {
      if (r.code == kWave) return 1;
      if (r.zone == 1) setFirstCode(r.box, kCodeMinus);
      if (r.zone == 2) setFirstCode(r.box, kLowLine);
    } else if ((r.zone == 1 || r.zone == 2) && ratio > 2) {
      setFirstCode(r.box, kCodeMinus);
    }
    return 1;
  }
  // Large for tall, narrow boxes. With a 40 x 40 standard, 3 wide and 36 high gives 144, while 10
  // wide and 30 high gives 0.75 * 4 * 3 = 9 and is not treated as an upright bar.
  const float q = (r.h / r.stdH) * ((r.stdW / r.w) / ratio);
  if (q <= 12.5f) {
    if (codeOneOf(r.code, kBarLike) && ratio > 0.8f && ratio < 1.2f && fill > 80) {
      setFirstCode(r.box, kBlackSquare);
      return 1;
    }
    return 0;
  }
  // The listed codes are always reconsidered. Others are only when their flags permit it and their
  // distance is above the line's goodDistance.
  if (codeOneOf(r.code, {kCodeLongVowel, kCodeMinus, kCodeKanjiOne, kBlackSquare}) ||
      ((charFlags(r.code) & kFlagNoBarRule) == 0 && r.line->goodDistance < r.box->distances[0])) {
    verticalBarChoice(r);
    return 1;
  }
  if (r.code == kEllipsis && r.h > (2 * r.stdH) / 3) {
    setFirstCode(r.box, small('i'));
    return 1;
  }
  return 0;
}

// True when every row of the box holds ink: one unbroken stroke down the
// box, which a mark made of dots (： ； … ！ ｉ) never is.
bool inkInEveryRow(const RuleBox& r) {
  // Each failure here also answers false, so without a usable image the caller keeps a dotted
  // reading.
  if (r.image == nullptr || r.image->pixels == nullptr || r.h < 1) return false;
  // One counter per row; r.h has to match the rows of the rectangle passed to hprj.
  std::vector<std::int32_t> rows(static_cast<std::size_t>(r.h));
  const quvel::Rect rect{r.box->x1, r.box->y1, r.box->x2, r.box->y2};
  if (hprj(&rect, rows.data(), r.image) != 1) return false;
  return std::find(rows.begin(), rows.end(), 0) == rows.end();
}

std::int16_t barRuleVertical(const RuleBox& r) {
  if (r.box->workMark != 0) return 0;
  const float ratio = r.w / r.h;
  const double fill = ratio > 3 ? boxFill(r) : 0;
  // The counterpart of t above for vertical lines: 6 wide and 24 high against a standard width of
  // 40 gives 4 + 6.7 = 10.7. The zero test avoids dividing by a zero ratio.
  const float u = ratio == 0 ? 0 : 1 / ratio + r.stdW / r.w;
  if (r.w < 0.2f * r.stdW || fill > 80 || u > 7) {
    // A fill above 80 occurs only with a ratio above 3, where r.h / r.w is below 1.2, so the minus
    // is set for short upright bars only. The result is 0 either way.
    if (r.h < 0.5f * r.stdH || fill > 80) {
      if (r.zone == 1 && r.h / r.w > 1.2f) setFirstCode(r.box, kCodeMinus);
      return 0;
    }
    // A dotted reading survives only if some row is empty. One unbroken stroke contradicts it and
    // becomes the long vowel mark, as do readings outside both lists.
    const bool dotted = codeOneOf(r.code, {kEllipsis, kColon, kSemicolon, kExclamation, small('i')});
    if (codeOneOf(r.code, {kWave, small('l'), small('f'), small('r'), small('t'), capital('I'), kDigit1}) ||
        (dotted && !inkInEveryRow(r)))
      return 1;
    setFirstCode(r.box, kCodeLongVowel);
    return 1;
  }
  if (r.h < 0.25f * r.stdH) return 0;
  if (r.code == capital('L')) {
    if (ratio > 2 && among(r.box, kCloseCorner)) return setFirstCode(r.box, kCloseCorner), 1;
    return 0;
  }
  if (!codeOneOf(r.code, kBarLike)) return 0;
  if (ratio > 0.8f && ratio < 1.2f) {
    if (candidateCount(r.box) < 2) return 0;
    if (codeOneOf(r.box->codes[1], kBarLike)) {
      if (fill > 80) return setFirstCode(r.box, kBlackSquare), 1;
      return 0;
    }
    // The second candidate is the best reading that is not a bar, which suits a nearly square box
    // better.
    setFirstCode(r.box, r.box->codes[1]);
    return 1;
  }
  if (ratio >= 1.2f) {
    if (ratio > 1.2f && among(r.box, kOpenCorner)) return setFirstCode(r.box, kOpenCorner), 1;
    return 0;
  }
  return 0;
}

}  // namespace

std::int16_t quoteRule(const RuleBox& r) {
  // The ditto mark is exempt from the size limit, but not from the zone test that follows.
  if (r.code != kDitto && !quoteSized(r)) return 0;
  if (r.zone != 0) return 0;
  if (codeOneOf(r.code, {kIdeoComma, kComma, kPeriod, kMiddleDot, kBlackSquare, small('i'), small('l')})) {
    if (!r.horizontal) return 0;
    (void)setcode2cand(r.box, kCloseSingle);
    // Returns 1 whatever setcode2cand reported.
    return 1;
  }
  if (r.code == kDitto) {
    setFirstCode(r.box, kCloseDouble);
    // The code has changed, yet the result is 0, whereas quotes that are already correct give 1
    // below.
    return 0;
  }
  return codeOneOf(r.code, {kOpenSingle, kOpenDouble, kCloseDouble}) ? 1 : 0;
}

std::int16_t smallMarkRule(const RuleBox& r) {
  if (r.box->workMark != 0) return 0;
  // Both sides must be at most half the standard. Larger boxes get through only if the flags of
  // their reading include kFlagMaySmall.
  const bool smallBox = r.w * 2 <= r.stdW && r.h * 2 <= r.stdH;
  if (!smallBox && (charFlags(r.code) & kFlagMaySmall) == 0) return 0;
  return r.box->segKind == 5 ? smallMarkKind5(r) : smallMarkOther(r);
}

std::int16_t barRule(const RuleBox& r) { return r.horizontal ? barRuleHorizontal(r) : barRuleVertical(r); }

std::int16_t punctuationFromCandidates(Recg* box) {
  const std::int16_t count = candidateCount(box);
  if (count < 2) return 0;
  // Starts at 1, as the first reading is the one in question. The first candidate that maps to a
  // mark ends the search, and similar shapes are merged: ○ or □ gives 。, ● or ■ gives a period.
  for (int i = 1; i < count; ++i) {
    const std::uint16_t c = box->codes[i];
    std::uint16_t mark = 0;
    if (c == kIdeoComma) mark = kIdeoComma;
    if (codeOneOf(c, {kIdeoStop, kWhiteCircle, kWhiteSquare})) mark = kIdeoStop;
    if (c == kComma) mark = kComma;
    if (isDotLike(c)) mark = kPeriod;
    if (mark != 0) {
      (void)setcode2cand(box, mark);
      return 1;
    }
  }
  return 0;
}

std::int16_t quoteFromCandidates(Recg* box) {
  const std::int16_t count = candidateCount(box);
  const std::uint8_t* allowed = getRcgAttrtbl();
  for (int i = 0; i < count; ++i) {
    if (box->codes[i] == kComma) {
      // Under a kind restriction a comma is not turned into a quote that the attribute table
      // excludes; the search goes on with the next candidate.
      if (rcg__.kindRestriction != 0 && allowed != nullptr && allowed[kCloseSingle] == 0) continue;
      box->codes[i] = kCloseSingle;
    }
    if (!codeOneOf(box->codes[i], {kDitto, kOpenSingle, kCloseSingle, kOpenDouble, kCloseDouble})) continue;
    if (i == 0) return 1;
    // Drops the i candidates ahead of the quote by shifting both arrays together, so codes and
    // distances stay paired. With 5 candidates and i = 2, entries 2 to 4 move to 0 to 2, the last
    // two slots are blanked and the count becomes 3. The forward copy is valid as the target
    // starts before the source.
    std::copy(box->codes + i, box->codes + kRecgCandidates, box->codes);
    std::copy(box->distances + i, box->distances + kRecgCandidates, box->distances);
    std::fill(box->codes + kRecgCandidates - i, box->codes + kRecgCandidates, kRecgNoCode);
    std::fill(box->distances + kRecgCandidates - i, box->distances + kRecgCandidates, kRecgNoDistance);
    box->candidateCount = static_cast<std::int16_t>(count - i);
    return 1;
  }
  return 0;
}

std::uint16_t findCandidateInSet(const std::uint16_t* codes, std::int32_t count, const std::uint16_t* set,
                                 std::int32_t setCount) {
  // Candidate order decides, not set order. 0 stands for no match, so it cannot serve as a member
  // of the set.
  for (std::int32_t i = 0; i < count; ++i)
    if (std::find(set, set + setCount, codes[i]) != set + setCount) return codes[i];
  return 0;
}

}  // namespace quvel::kestrun
