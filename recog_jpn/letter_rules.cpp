// Bracket-or-r, Latin case and small-kana rules with the small-glyph test.

#include "recog_jpn/letter_rules.h"

#include <cmath>

#include "records/records.h"
#include "platform/brennick/candidates.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

using namespace sj;

// Only the first candidate decides. A missing neighbour counts as not Latin, so callers can pass
// the result of previousBox or nextBox unchecked.
bool latinAt(const Recg* b) { return b != nullptr && isLatinCode(b->codes[0]); }

// Box edges are inclusive, hence the + 1: y1 = 10 and y2 = 19 give a height of 10.
float heightOf(const Recg* b) { return static_cast<float>(b->y2 - b->y1 + 1); }
float widthOf(const Recg* b) { return static_cast<float>(b->x2 - b->x1 + 1); }
float centreX(const Recg* b) { return static_cast<float>(b->x1 + b->x2) / 2; }
float centreY(const Recg* b) { return static_cast<float>(b->y1 + b->y2) / 2; }

// The kana height, or the standard height cut to a whole number.
float kanaUnit() {
  return rcg__.kanaHeight > 0 ? static_cast<float>(rcg__.kanaHeight) : std::trunc(rcg__.stdHeight);
}

// ---- Latin case

bool caseJudged(std::uint16_t c) {
  // ０ and ９ are listed because latinCaseRule turns them into ｏ and ｇ when they are small. Capital
  // Ｇ is absent: a large ｇ becomes ９, not Ｇ.
  return codeOneOf(c, {kDigit0, kDigit9, capital('C'), capital('O'), capital('P'), capital('S'), capital('U'),
                       capital('V'), capital('W'), capital('X'), capital('Z'), small('c'), small('g'), small('o'),
                       small('p'), small('s'), small('u'), small('v'), small('w'), small('x'), small('z')});
}

// How high a neighbour's top is expected to reach, used by latinCaseBySize as a yardstick. Other
// means the neighbour proves nothing and the size verdict stands.
enum class RefClass { Tall, Dotted, XHeight, Other };

// The two sides use different lists. Any capital after the box counts as Tall, but before it Ｃ Ｉ Ｏ
// Ｐ Ｓ Ｕ Ｖ Ｗ Ｘ Ｚ do not; likewise ｏ, ｓ or ｕ is XHeight only as the next box and Other as the
// previous one.
RefClass referenceClass(std::uint16_t c, bool isNext) {
  if (isNext ? (isCapitalCode(c) || codeOneOf(c, {small('b'), small('d'), small('f'), small('h'), small('k'),
                                                   small('l')}))
             : codeOneOf(c, {capital('A'), capital('B'), capital('D'), capital('E'), capital('F'), capital('G'),
                             capital('H'), capital('J'), capital('K'), capital('L'), capital('M'), capital('N'),
                             capital('Q'), capital('R'), capital('T'), capital('Y'), small('b'), small('d'),
                             small('f'), small('h'), small('k')}))
    return RefClass::Tall;
  if (codeOneOf(c, {small('i'), small('j'), small('t')})) return RefClass::Dotted;
  if (isNext ? (codeOneOf(c, {small('a'), small('c'), small('e'), small('g')}) ||
                (codeIn(c, small('m'), small('z')) && c != small('t')))
             : codeOneOf(c, {small('a'), small('e'), small('m'), small('n'), small('q'), small('r'), small('y')}))
    return RefClass::XHeight;
  return RefClass::Other;
}

// ---- Small glyphs

// Threshold of a letter's height from the line's letter and kana heights;
// 1 (small) when all three are 0.
std::int16_t letterSmallByHeight(float h) {
  float threshold = 0;
  // The first known height wins, in this order. A capital height of 30 and a small-letter height
  // of 20 both put the limit at about 24, between the two sizes; a kana height of 30 puts it at
  // about 21.
  if (rcg__.capitalHeight != 0)
    threshold = rcg__.capitalHeight * 0.8f;
  else if (rcg__.smallLetterHeight != 0)
    threshold = rcg__.smallLetterHeight * 1.2f;
  else if (rcg__.kanaHeight != 0)
    threshold = rcg__.kanaHeight * 0.7f;
  else
    return 1;
  return h >= threshold ? 0 : 1;
}

bool latinOrZero(std::uint16_t c) { return isLatinCode(c) || c == kDigit0; }

// Here the line runs downwards, so the centre-line helpers get cy as the position along the line
// and cx as the one across it. Small kana are recognised by sitting to the right.
std::int16_t smallGlyphVertical(const RuleBox& r) {
  const Recg* b = r.box;
  if (b->workMark != 0) return 0;
  if (latinOrZero(r.code)) {
    if (r.w >= 0.7f * r.line->stdWidth) return 0;
    return letterSmallByHeight(r.h);
  }
  if (!isKanaCode(r.code) && r.code != kKanjiTalent) return 0;
  const float cx = static_cast<float>(b->x2) - r.w / 2, cy = static_cast<float>(b->y2) - r.h / 2;
  // Without a fitted line, height can settle a box as full size, but being short is mostly not
  // enough: localCentreSmall must still find it off centre. イ is the exception, small at once
  // under 0.8 k. A ツ narrower than 0.75 of the standard width skips its own row and falls to the
  // 0.9 k limit.
  if (centreLineUsable() == 0) {
    const float k = kanaUnit();
    if (r.code == kHiraTsu) {
      if (r.h >= 0.65f * k) return 0;
    } else if (r.code == kKataI && r.h < 0.8f * k) {
      return 1;
    } else if (r.code == kKataTsu && r.w >= 0.75f * r.stdW) {
      if (r.h >= 0.7f * k) return 0;
    } else if (r.code != kKataI && r.h >= 0.9f * k) {
      return 0;
    }
    return localCentreSmall(r, cy, cx, false);
  }
  // Lying right of the fitted line is enough by itself. The tests after this only look for small
  // glyphs that the line did not show, and therefore ask for more evidence.
  if (belowCentreLine(cy, cx) == 1) return 1;
  if (r.code == kHiraTsu) {
    if (r.h >= 0.65f * rcg__.kanaHeight) return 0;
    return localCentreSmall(r, cy, cx, true);
  }
  const Recg* p = previousBox(r);
  const Recg* n = nextBox(r);
  // The midpoint test needs a neighbour on both sides; at either end of the line the box stays
  // full size.
  if (p == nullptr || n == nullptr) return 0;
  if (r.w >= 0.7f * r.stdW || r.h >= 0.7f * r.stdH) return 0;
  return cx > (centreX(p) + centreX(n)) / 2 ? 1 : 0;
}

// ９ Ｐ ｇ ｐ without a usable centre line: the bottom against a Latin
// neighbour's. A descending neighbour (ｇ ｊ ｐ ｑ ｙ) level with the box
// makes it small; any other neighbour level with it makes it a capital.
std::int16_t descenderSmall(const RuleBox& r) {
  // The box before is preferred; the one after is used only when the first is missing or not
  // Latin. With neither, the answer is full size.
  const Recg* ref = previousBox(r);
  if (!latinAt(ref)) ref = nextBox(r);
  if (!latinAt(ref)) return 0;
  const float e = std::fabs(static_cast<float>(ref->y2 - r.box->y2));
  // For a box 50 high the tolerance is about 6. With a bottom 4 away from the neighbour's, the box
  // is small beside ｙ, which also descends, and a capital beside ａ, which stands on the base line.
  if (codeOneOf(ref->codes[0], {small('g'), small('j'), small('p'), small('q'), small('y')}))
    return e < r.h * 0.12f ? 1 : 0;
  return e <= r.h * 0.12f ? 0 : 1;
}

// イ judged against the box before it.
std::int16_t smallKataI(const RuleBox& r, float k) {
  // With k = 40, an イ under 34 is small outright. A taller one is small only if its top lies lower
  // than the previous box's and its width is under 0.6 of that box's height.
  if (r.h < 0.85f * k) return 1;
  const Recg* p = previousBox(r);
  if (p == nullptr || r.box->y1 <= p->y1) return 0;
  return r.w < 0.6f * heightOf(p) ? 1 : 0;
}

std::int16_t smallGlyphHorizontal(const RuleBox& r) {
  const Recg* b = r.box;
  const float cx = static_cast<float>(b->x2) - r.w / 2, cy = static_cast<float>(b->y2) - r.h / 2;
  const bool usable = centreLineUsable() == 1;
  const bool descender = codeOneOf(r.code, {kDigit9, capital('P'), small('g'), small('p')});
  // These four must be taken first: their small forms hang below the base line, so position tells
  // the forms apart and the height limits for other letters would mislead.
  if (descender) return usable ? belowCentreLineTenth(cx, cy) : descenderSmall(r);
  if (!usable) {
    if (latinOrZero(r.code)) return letterSmallByHeight(r.h);
    // Without a centre line, codes that are neither letters nor kana are never small; with one,
    // they go through the same tests as kana below.
    if (!isKanaCode(r.code)) return 0;
    const float k = kanaUnit();
    if (r.code == kHiraTsu || r.code == kKataTsu) {
      // つ and ッ's full form are flat even at full size, so their limit is lower: with k = 40 they
      // are full size from 30, other kana from 34.
      if (r.h >= 0.75f * k) return 0;
    } else if (r.code == kKataI) {
      return smallKataI(r, k);
    } else if (r.h >= 0.85f * k) {
      return 0;
    }
    return localCentreSmall(r, cx, cy, false);
  }
  if (!latinOrZero(r.code)) {
    double ratio = 0;
    if (belowCentreLineRatio(cx, cy, &ratio) == 1) return 1;
    // Between 0.2 and 1 step the fitted line is undecided and the neighbours are asked. With a
    // step of 2, an offset of 3 is small, 0.3 is full size and 1.5 goes on to the tests below.
    if (ratio <= 0.2) return 0;
    if (r.code == kKataI) return smallKataI(r, kanaUnit());
    const Recg* p = previousBox(r);
    const Recg* n = nextBox(r);
    if (p != nullptr && n != nullptr) {
      if (r.w >= 0.7f * r.stdW || r.h >= 0.7f * r.stdH) return 0;
      return cy > (centreY(p) + centreY(n)) / 2 ? 1 : 0;
    }
    // With a neighbour missing, the size limit loosens from 0.7 to 0.9, but the box must then also
    // lie off its local centre.
    if (r.w >= 0.9f * r.stdW || r.h >= 0.9f * r.stdH) return 0;
    return localCentreSmall(r, cx, cy, true);
  }
  const float capH = rcg__.capitalHeight, smallH = rcg__.smallLetterHeight;
  // The nearer of the two known heights wins, a tie going to the capital: with 30 and 20, a height
  // of 25 is a capital and 24 is small.
  if (capH != 0 && smallH != 0) return std::fabs(r.h - capH) <= std::fabs(r.h - smallH) ? 0 : 1;
  if (smallH != 0) return r.h >= 1.2f * smallH ? 0 : 1;
  if (capH != 0) return r.h >= 0.8f * capH ? 0 : 1;
  return belowCentreLineTenth(cx, cy);
}

// The nearest box from `from` along `step` links, up to the list head,
// whose size passes `full`.
template <typename Full>
const Recg* nearestFull(const Recg* from, const Recg* head, Recg* Recg::*step, Full full) {
  // The search starts beyond `from` and stops at the head without testing it, so the head is never
  // returned as a neighbour.
  for (const Recg* b = from->*step; b != nullptr && b != head; b = b->*step)
    if (full(b)) return b;
  return nullptr;
}

// Estimates where the centre of a full-size box would lie at u, then calls the box small if v is
// more than k / 18 below that.
std::int16_t localCentreHorizontal(const RuleBox& r, float u, float v) {
  const float k = kanaUnit();
  const float s = k / 18;
  auto full = [k](const Recg* b) { return heightOf(b) >= 0.8f * k; };
  const Recg* before = nearestFull(r.box, r.head, &Recg::prev, full);
  const Recg* after = nearestFull(r.box, r.head, &Recg::next, full);
  float expected = 0;
  if (before != nullptr && after != nullptr && centreX(before) != centreX(after)) {
    const float slope = (centreY(after) - centreY(before)) / (centreX(after) - centreX(before));
    // Straight line through both centres: from (10, 20) to (50, 24) the slope is 0.1, so at u = 30
    // the expected centre is 22. With k = 36 the step is 2, and a box centred at 25 is small.
    expected = centreY(before) + slope * (u - centreX(before));
  } else if (before != nullptr && after != nullptr) {
    // Both neighbours stand over one another: no line through them.
    expected = centreLineUsable() == 1 ? static_cast<float>(rcg__.centreSlope * u + rcg__.centreOffset) : v;
  } else if (after != nullptr && after == r.box->next) {
    // A lone full-size neighbour serves only when directly adjacent; a more distant one says too
    // little about the height here.
    expected = centreY(after);
  } else if (before != nullptr && before == r.box->prev) {
    expected = centreY(before);
  } else if (rcg__.fitCount < 7) {
    // With few fitted points the two values act as verdicts: v makes the difference 0, so not
    // small, while 0 leaves all of v to exceed the step, so a narrow box comes out small unless it
    // lies at the very top.
    expected = r.w < 0.85f * rcg__.kanaHeight ? 0 : v;
  } else {
    expected = rcg__.centreSlope * u + rcg__.centreOffset;
  }
  return v - expected > s ? 1 : 0;
}

// Compares box edges with those of the nearest wide neighbours instead of using centres: a small
// glyph is inset on the left and close to the right edge.
std::int16_t localCentreVertical(const RuleBox& r, bool strict) {
  const float unit = rcg__.kanaWidth != 0 ? static_cast<float>(rcg__.kanaWidth) : rcg__.stdWidth;
  const float widthUnit = rcg__.kanaWidth != 0 ? static_cast<float>(rcg__.kanaWidth) : std::trunc(rcg__.stdWidth);
  const float s = (strict ? 2.0f : 1.0f) * unit / 15;
  auto full = [widthUnit](const Recg* b) { return widthOf(b) >= 0.6f * widthUnit; };
  const Recg* found[2] = {nearestFull(r.box, r.head, &Recg::prev, full),
                          nearestFull(r.box, r.head, &Recg::next, full)};
  // With nothing to compare against, width alone decides.
  if (found[0] == nullptr && found[1] == nullptr) return r.w < 0.75f * widthUnit ? 1 : 0;
  float a = 0, b = 0;
  for (const Recg* f : found) {
    if (f == nullptr) continue;
    // Both sums run over one or two neighbours and are not averaged, so two neighbours weigh twice
    // as much against the same s.
    a += static_cast<float>(r.box->x1 - f->x1);
    b += static_cast<float>(f->x2 - r.box->x2);
  }
  if (a <= 0) return 0;
  // With unit 30 and not strict, s is 2. A box from 22 to 38 beside one from 10 to 40 gives a = 12
  // and b = 2, hence small.
  return a - b > 0.5f * s && a > s && (b < a || b < s) ? 1 : 0;
}

float belowUnit() {
  // A fit residual from 2 to 6.5 switches the unit to the standard height. A kana height of 36
  // gives a step of 2 in a horizontal line.
  const bool kanaUnitFits = rcg__.kanaHeight != 0 && (rcg__.fitResidual < 2 || rcg__.fitResidual > 6.5f);
  const float unit = kanaUnitFits ? static_cast<float>(rcg__.kanaHeight) : rcg__.stdHeight;
  return unit * (rcg__.direction == 0 ? 1.0f / 18 : 1.0f / 23);
}

}  // namespace

std::int16_t bracketOrRRule(const RuleBox& r) {
  // A bracket can only be taken for ｒ next to a Latin letter, and an ｒ next to one is not turned
  // into a bracket by the last test below.
  const bool besideLatin = isLatinCode(rrpPrevcode(r.line, r.box)) || isLatinCode(rrpNextcode(r.line, r.box));
  const bool smallBesideLatin = r.horizontal && r.h < 0.9f * r.stdH && r.zone != 0 && besideLatin;
  switch (r.code) {
    case kCloseWhite:
      // The white brackets are outlines, so a box without a hole must be the plain bracket.
      if (boxHasHole(r)) return 0;
      setFirstCode(r.box, kCloseCorner);
      return 1;
    case kOpenCorner:
      if (!smallBesideLatin) return 0;
      setFirstCode(r.box, small('r'));
      return 1;
    case kOpenWhite:
      if (smallBesideLatin) return setFirstCode(r.box, small('r')), 1;
      if (boxHasHole(r)) return 0;
      setFirstCode(r.box, kOpenCorner);
      return 1;
    default:
      break;
  }
  if (r.code != small('r') || !r.horizontal) return 0;
  if (r.h < 0.9f * r.stdH && r.zone == 0) return setFirstCode(r.box, kOpenCorner), 1;
  // Clamped to the array's size, so samecode is never given a negative count or one beyond the
  // candidate codes.
  const int count = std::min<int>(std::max<int>(r.box->candidateCount, 0), kRecgCandidates);
  const bool bracketAmong =
      samecode(r.box->codes, count, kOpenCorner) != 0 || samecode(r.box->codes, count, kOpenWhite) != 0;
  // Such an ｒ needs three signs to become 「: no Latin neighbour, a top in the upper quarter of the
  // line and a bracket among its candidates. In a line from 100 to 140 the top must be above 110.
  if (besideLatin || r.box->y1 >= r.line->y1 + (r.line->y2 - r.line->y1) / 4 || !bracketAmong) return 0;
  setFirstCode(r.box, kOpenCorner);
  return 1;
}

std::int16_t latinCaseRule(const RuleBox& r) {
  if (!(isLatinCode(r.code) || r.code == kDigit0 || r.code == kDigit9)) return 0;
  if (r.code == small('r') || r.box->workMark != 0) return 0;
  // Upright in a vertical line, a g's tail makes its box as tall as a 9's
  // and no base line runs beside it to hang below: its size cannot tell it
  // from the digit.
  if (!r.horizontal && r.code == small('g')) return 0;
  static constexpr char kPlain[] = "cosuvwxz";  // capital and small differ only in size
  const bool smallForm = latinCaseBySize(r) == 1;
  std::uint16_t to = 0;
  // Codes already in the right form match nothing here and leave `to` at 0.
  if (!smallForm) {
    if (r.code == small('g')) to = kDigit9;
    for (const char* c = kPlain; *c != 0 && to == 0; ++c)
      if (r.code == small(*c)) to = capital(static_cast<char>(*c - 'a' + 'A'));
    if (r.code == small('p')) to = capital('P');
  } else {
    if (r.code == kDigit0 || r.code == capital('O')) to = small('o');
    if (r.code == kDigit9) to = small('g');
    if (r.code == capital('P')) to = small('p');
    for (const char* c = kPlain; *c != 0 && to == 0; ++c)
      if (*c != 'o' && r.code == capital(static_cast<char>(*c - 'a' + 'A'))) to = small(*c);
  }
  if (to != 0) setFirstCode(r.box, to);
  // 1 means the box was judged, even if its code stayed; the bracket and kana rules return 1 only
  // after a change.
  return 1;
}

std::uint16_t fullFormOfSmallKana(std::uint16_t code) {
  // ぁ..ぉ っ ゃ ゅ ょ ゎ, ァ..ォ ッ ャ ュ ョ ヮ: each the code before its full form.
  if (codeOneOf(code, {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC, 0x8340,
                       0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E}))
    return static_cast<std::uint16_t>(code + 1);
  // In CP932 ヵ and ヶ do not stand next to カ and ケ, so the step of one code used above cannot reach
  // them.
  if (code == kKataSmallKa) return kKataKa;
  if (code == kKataSmallKe) return kKataKe;
  return 0;
}

std::int16_t smallKanaRule(const RuleBox& r) {
  const std::uint16_t c = r.code;
  // A small kana read on a box of full size is the full form: the
  // classifier sees both forms at one size, the line's sizes tell them apart.
  if (const std::uint16_t full = fullFormOfSmallKana(c); full != 0) {
    // Judged under the full form's code, because isSmallGlyph picks its limits by code and names
    // only full forms such as つ, ツ and イ. The copy leaves the caller's box description alone.
    RuleBox asFull = r;
    asFull.code = full;
    if (isSmallGlyph(asFull) == 1) return 0;
    setFirstCode(r.box, full);
    return 1;
  }
  // 力 reads like カ and has its own row below, so it is judged with the
  // kana.
  if (!isKanaCode(c) && c != kKanjiWork && c != kKanjiTalent && c != kKanjiPower) return 0;
  std::uint16_t to = 0;
  if (c == kKanjiWork) to = kKataSmallE;
  if (c == kKanjiTalent) to = kKataSmallO;
  if (c == kKataKa || c == kKanjiPower) to = kKataSmallKa;
  if (c == kKataKe) to = kKataSmallKe;
  // Shorter than the list in fullFormOfSmallKana: ぁ to ぉ, ゎ and ヮ can be enlarged there, but their
  // full forms are never shrunk here.
  if (codeOneOf(c, {0x82C2, 0x82E2, 0x82E4, 0x82E6, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x8363, 0x8384, 0x8386,
                    0x8388}))
    to = static_cast<std::uint16_t>(c - 1);
  if (to == 0 || isSmallGlyph(r) == 0) return 0;
  setFirstCode(r.box, to);
  return 1;
}

std::int16_t latinCaseBySize(const RuleBox& r) {
  if (!caseJudged(r.code)) return 0;
  const std::int16_t s = isSmallGlyph(r);
  // Size alone decides in vertical lines, where tops are not comparable, and once more than 10
  // Latin letters are counted.
  if (!r.horizontal || rcg__.latinCount > 10) return s;
  const Recg* ref = nextBox(r);
  bool isNext = true;
  if (!latinAt(ref)) {
    ref = previousBox(r);
    isNext = false;
  }
  if (!latinAt(ref)) return s;
  // Positive when the neighbour's top is lower than the box's, since y grows downwards.
  const float d = static_cast<float>(ref->y1 - r.box->y1);
  const RefClass cls = referenceClass(ref->codes[0], isNext);
  if (s == 1) {
    // The neighbour can overturn a small verdict. For a box 30 high, a top 4 below that of ｈ is
    // within the 6 allowed and means a capital; beside ａ, a top 5 above it exceeds 3 and means the
    // same.
    if (cls == RefClass::Tall && -d < r.h * 0.2f) return 0;
    if (cls == RefClass::Dotted && d >= -1) return 0;
    if (cls == RefClass::XHeight && d > r.h * 0.1f) return 0;
    return cls == RefClass::Other ? s : 1;
  }
  // The mirror of the tests above. An offset exactly on a Tall or XHeight limit satisfies neither
  // set, so the size verdict is kept.
  if (cls == RefClass::Tall && -d > r.h * 0.2f) return 1;
  if (cls == RefClass::Dotted && d < -1) return 1;
  if (cls == RefClass::XHeight && d < r.h * 0.1f) return 1;
  return 0;
}

std::int16_t isSmallGlyph(const RuleBox& r) {
  return r.horizontal ? smallGlyphHorizontal(r) : smallGlyphVertical(r);
}

std::int16_t localCentreSmall(const RuleBox& r, float u, float v, bool strict) {
  // The horizontal judgement ignores `strict`; the vertical one ignores u and v and works from the
  // box edges.
  return r.horizontal ? localCentreHorizontal(r, u, v) : localCentreVertical(r, strict);
}

std::int16_t belowCentreLine(float u, float v) { return centreLineOffset(u, v) > belowUnit() ? 1 : 0; }

std::int16_t belowCentreLineRatio(float u, float v, double* ratio) {
  const long double d = centreLineOffset(u, v);
  const float step = belowUnit();
  if (ratio != nullptr) {
    // A step of 0 cannot divide. Any nonzero offset, even a negative one, then reports 10000,
    // which takes smallGlyphHorizontal past its 0.2 test to the neighbours.
    if (step > 0)
      *ratio = static_cast<double>(d / step);
    else
      *ratio = d == 0 ? 0.0 : 10000.0;
  }
  return d > step ? 1 : 0;
}

std::int16_t belowCentreLineTenth(float u, float v) {
  // Nearly the reverse of belowUnit: the capital height is used only while the residual is 2 to 6.
  // A capital height of 30 then sets the limit at 3.
  const bool capFits = rcg__.capitalHeight != 0 && rcg__.fitResidual >= 2 && rcg__.fitResidual <= 6;
  const float unit = capFits ? static_cast<float>(rcg__.capitalHeight) : rcg__.stdHeight;
  return centreLineOffset(u, v) > unit * 0.1f ? 1 : 0;
}

}  // namespace quvel::kestrun
