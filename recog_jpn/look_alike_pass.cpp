// Look-alikes settled by their neighbours and the line's standard size.

#include "recog_jpn/look_alike_pass.h"

#include <algorithm>
#include <cstdlib>

#include "records/records.h"
#include "platform/alloc/alloc.h"
#include "platform/brennick/candidates.h"
#include "platform/brennick/common_state.h"
#include "platform/brennick/image_measures.h"
#include "platform/brennick/size_tests.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/letter_script.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

using namespace sj;

namespace c {
constexpr std::uint16_t kKataRi = 0x838A, kHiraRi = 0x82E8, kKataHe = 0x8377, kHiraHe = 0x82D6;
constexpr std::uint16_t kKataBe = 0x8378, kKataPe = 0x8379, kHiraBe = 0x82D7, kHiraPe = 0x82D8;
constexpr std::uint16_t kHiraSmallTsu = 0x82C1, kHiraTsu = 0x82C2, kKataE = 0x8347, kMoon = 0x8C8E;
constexpr std::uint16_t kPlace = 0x8F8A, kDivination = 0x966D, kKataTo = 0x8367, kEvening = 0x975B;
constexpr std::uint16_t kKataTa = 0x835E, kKanjiTwo = 0x93F1, kKataNi = 0x836A, kKanjiTen = 0x8F5C;
constexpr std::uint16_t kPlus = 0x817B, kKanjiChou = 0x929A, kCircumflex = 0x814F, kDegree = 0x818B;
constexpr std::uint16_t kOpenBracket = 0x816D, kCloseBracket = 0x816E, kOpenLenticular = 0x8179;
constexpr std::uint16_t kCloseLenticular = 0x817A, kCloseAngle = 0x8172, kGreater = 0x8184, kLess = 0x8183;
constexpr std::uint16_t kHiraKu = 0x82AD, kTriangle = 0x81A2, kKataMu = 0x8380, kCup = 0x81BE;
constexpr std::uint16_t kIntegral = 0x81E7, kTimes = 0x817E, kHorizontalBar = 0x815C, kKataSmallTsu = 0x8362;
constexpr std::uint16_t kKanjiZero = 0x815A, kHiraKa = 0x82A9, kKataKo = 0x8352, kOpenParen = 0x8169;
constexpr std::uint16_t kHiraU = 0x82A4, kKataRa = 0x8389, kKanjiSun = 0x90A1, kHiraSu = 0x82B7, kArc = 0x81DC;
constexpr std::uint16_t kAsterisk = 0x8196, kBlackStar = 0x819A, kHiraShi = 0x82B5;
constexpr std::uint16_t kBoxCross = 0x84A9, kBoxHeavyCross = 0x84B4, kBoxCrossHeavyAcross = 0x84B9;
constexpr std::uint16_t kBoxCrossHeavyUpright = 0x84BE, kVerticalLine = 0x8162, kBoxUpright = 0x84A0;
constexpr std::uint16_t kBoxHeavyUpright = 0x84AB, kRadicalMu = 0x99D1;
constexpr std::uint16_t kCircledLeft = 0x8788, kHiraWo = 0x82F0;
constexpr std::uint16_t kHiraMa = 0x82DC, kHiraYo = 0x82E6, kHiraSmallYo = 0x82E5, kHiraSe = 0x82B9, kHiraN = 0x82F1;
constexpr std::uint16_t kRadicalSeal = 0x99C5, kRadicalEnclosure = 0x9A98;
}  // namespace c

constexpr std::uint16_t kKanjiNumerals[] = {0x88EA, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC, 0x985A,
                                            0x8EB5, 0x94AA, 0x8BE3, 0x8F5C, 0x815A};
bool isKanjiNumeral(std::uint16_t code) {
  for (std::uint16_t n : kKanjiNumerals)
    if (n == code) return true;
  return false;
}

bool isLatinDigitSymbol(std::uint16_t x) { return isLatinCode(x) || isDigitCode(x) || isSymbolCode(x); }
// The full-width forms of the ASCII signs (！ ＃ ＄ ％ ＆ （ ） ＊ ＋ ， － ．
// ／ ： ； ＜ ＝ ＞ ？ ＠ ［ ￥ ］ ＾ ＿ ｀ ｛ ｜ ｝ ～): none of the marks
// of Japanese text (、 。 ・ ー 「 」).
bool isAsciiSign(std::uint16_t x) {
  return codeOneOf(x, {0x8149, 0x8194, 0x8190, 0x8193, 0x8195, 0x8169, 0x816A, 0x8196, 0x817B, 0x8143,
                       0x817C, 0x8144, 0x815E, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197,
                       0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x814D, 0x816F, 0x8162, 0x8170, 0x8160});
}

// What the rules read of one box and its neighbours.
struct Around {
  CPICT_INFO* image;
  TextLine* line;
  Recg* head;
  Recg* box;
  Recg* prevBox;  // null at the list's start
  Recg* nextBox;  // null at the list's end
  bool horizontal;
  int w, h;
  int lineW, lineH, stdGap, good;
  float stdW, stdH;
  int d1, d2;
  std::int16_t zone;
  std::uint16_t code, prev, next, prev2, next2;
  // The code before the box in the text: prev, or at the start of the line
  // the last code of the field's line before it.
  std::uint16_t before;

  template <class Test>
  bool either(Test t) const { return t(prev) || t(next); }
  template <class Test>
  bool both(Test t) const { return t(prev) && t(next); }
  bool smallUpperMark() const {
    return horizontal && w <= 0.75f * stdW && h <= 0.47f * stdH && zone == 0;
  }
};

// The first code of the last chosen box of the field's line before `line`;
// 0 for the field's first line or a line without boxes.
std::uint16_t lastCodeOfLineBefore(const Fld* field, const TextLine* line) {
  const TextLine* before = line->prev;
  if (field == nullptr || before == nullptr || before == field->lines || before->chosen == nullptr) return 0;
  const Recg* last = before->chosen->prev;
  return last == nullptr || last == before->chosen ? 0 : last->codes[0];
}

Around measure(CPICT_INFO* image, const Fld* field, TextLine* line, Recg* head, Recg* box) {
  Around a{};
  a.image = image;
  a.line = line;
  a.head = head;
  a.box = box;
  a.prevBox = box->prev == head ? nullptr : box->prev;
  a.nextBox = box->next == head ? nullptr : box->next;
  a.horizontal = rcg__.direction == 0;
  a.w = box->x2 - box->x1 + 1;
  a.h = box->y2 - box->y1 + 1;
  a.lineW = line->stdWidth;
  a.lineH = line->stdHeight;
  a.stdGap = line->stdGap;
  a.good = line->goodDistance;
  a.stdW = rcg__.stdWidth;
  a.stdH = rcg__.stdHeight;
  a.d1 = box->distances[0];
  a.d2 = box->candidateCount > 1 ? box->distances[1] : int{kRecgNoDistance};
  a.zone = boxZone(line, box);
  a.code = box->codes[0];
  a.prev = rrpPrevcode(line, box);
  a.next = rrpNextcode(line, box);
  a.prev2 = a.prevBox != nullptr ? rrpPrevcode(line, a.prevBox) : 0;
  a.next2 = a.nextBox != nullptr ? rrpNextcode(line, a.nextBox) : 0;
  a.before = a.prevBox != nullptr ? a.prev : lastCodeOfLineBefore(field, line);
  return a;
}

constexpr auto kata = isKatakanaCode;
constexpr auto kataLike = isKatakanaLike;
constexpr auto hira = isHiraganaCode;
constexpr auto kana = isKanaCode;
constexpr auto kanji = isKanjiCode;
constexpr auto latin = isLatinCode;
constexpr auto digit = isDigitCode;
bool latinOrDigit(std::uint16_t x) { return isLatinOrDigit(x); }
bool japaneseLetter(std::uint16_t x) { return isKanaCode(x) || isKanjiCode(x) || x == kCodeLongVowel; }

// The result of a rule: a new first code, none (0), or a failure.
struct Verdict {
  std::uint16_t code = 0;
  bool failed = false;
};

std::uint16_t riRules(const Around& a) {
  if (a.code == c::kKataRi) {
    if (a.d1 > a.good) return !a.either(kata) ? c::kHiraRi : 0;
    return a.both(hira) ? c::kHiraRi : 0;
  }
  if (a.d1 > a.good) return a.either(kata) ? c::kKataRi : 0;
  return a.both(kata) ? c::kKataRi : 0;
}

std::uint16_t heBeRules(const Around& a) {
  switch (a.code) {
    case c::kKataHe: return !kataLike(a.next) ? c::kHiraHe : 0;
    case c::kHiraHe: return kata(a.next) ? c::kKataHe : 0;
    case c::kKataBe: return !a.either(kataLike) ? c::kHiraBe : 0;
    case c::kKataPe: return !a.either(kataLike) ? c::kHiraPe : 0;
    case c::kHiraBe: return a.either(kata) ? c::kKataBe : 0;
    default: return a.either(kataLike) ? c::kKataPe : 0;  // ぺ
  }
}

std::uint16_t tsuRule(const Around& a) {
  const int lineRatio = a.lineH == 0 ? a.lineW : a.lineW / a.lineH;
  return 3 * (a.w / a.h) < 2 * lineRatio ? c::kHiraRi : 0;
}

// 寸 stands before a kanji (寸法, 寸前); before a hiragana, a stop or a
// comma it is a す whose loop the print filled in.
std::uint16_t suRule(const Around& a) {
  return hira(a.next) || codeOneOf(a.next, {kIdeoStop, kIdeoComma, kPeriod, kComma}) ? c::kHiraSu : 0;
}

// ま whose two bars a light threshold took away keeps its stem, loop and
// tail: the shape of よ, full size. Japanese writes neither よす nor ょす, and
// not よせん, after a verb's stem, while ます and ません close most of its
// sentences: a full-sized よ or ょ there (at least kFullKanaShare of the
// line's standard height; a real ょ stands lower and smaller) is ま. す may
// still read 寸 here, whose own rule comes after.
constexpr float kFullKanaShare = 0.75f;
std::uint16_t barlessMaRule(const Around& a) {
  if (a.h < kFullKanaShare * a.stdH || !(hira(a.before) || kanji(a.before))) return 0;
  if (codeOneOf(a.next, {c::kHiraSu, c::kKanjiSun})) return c::kHiraMa;
  return a.code == c::kHiraYo && a.next == c::kHiraSe && a.next2 == c::kHiraN ? c::kHiraMa : 0;
}

bool nextIsBarH(const Around& a) { return codeOneOf(a.next, {kCodeLongVowel, c::kHorizontalBar, kCodeMinus, kCodeKanjiOne}); }
bool nextIsBarV(const Around& a) { return codeOneOf(a.next, {kCodeLongVowel, kCodeMinus, kDigit1, small('l')}); }
bool tallForLine(const Around& a) { return a.h >= 0.9 * a.lineH; }

// ロ, 口 and □ by their neighbours and size. The radicals 卩 and 囗 are
// ロ of speckled or broken print (アップ卩ード): beside katakana or before
// a bar they are the kana, anywhere else they stay.
std::uint16_t roRules(const Around& a) {
  const bool bar = a.horizontal ? nextIsBarH(a) : nextIsBarV(a);
  if (a.code == kKataRo) {
    if (a.either(kata) || bar) return 0;
    if (!a.horizontal) return tallForLine(a) ? kKanjiMouth : 0;
    const int mouth = std::abs(getStdHeight(kKanjiMouth, a.h) - a.lineH);
    const int ro = std::abs(getStdHeight(kKataRo, a.h) - a.lineH);
    return mouth < ro ? kKanjiMouth : 0;
  }
  if (a.either(kata) || bar) return kKataRo;
  if (a.code == kWhiteSquare && tallForLine(a)) return kKanjiMouth;
  return 0;
}

std::uint16_t eRule(const Around& a) {
  const bool k = a.either(kata), j = a.either(kanji);
  if (k && !j) return c::kKataE;
  if (j && !k) return kKanjiWork;
  const int e = std::abs(getStdHeight(c::kKataE, a.h) - a.lineH) + std::abs(getStdWidth(c::kKataE, a.w) - a.lineW);
  const int w = std::abs(getStdHeight(kKanjiWork, a.h) - a.lineH) + std::abs(getStdWidth(kKanjiWork, a.w) - a.lineW);
  return e < w ? c::kKataE : kKanjiWork;
}

std::uint16_t kaRule(const Around& a) {
  if ((a.next == c::kMoon || a.next == c::kPlace) && a.nextBox != nullptr) {
    const int nextH = a.nextBox->y2 - a.nextBox->y1 + 1;
    return a.h > 0.8 * nextH ? kKataKa : kKataSmallKa;
  }
  const bool k = a.either(kataLike), j = a.either(kanji);
  if (k && !j) return kKataKa;
  if (j && !k) return kKanjiPower;
  return codeOneOf(a.next, {c::kKataSmallTsu, kCodeLongVowel, kCodeMinus}) ? kKataKa : 0;
}

std::uint16_t toRule(const Around& a) {
  if (a.either(kana)) return c::kKataTo;
  if (a.prev == kCodeLongVowel || a.next == kCodeLongVowel) return c::kKataTo;
  if (!kanji(a.prev) && a.next == kCodeKanjiOne) return c::kKataTo;
  if (a.prev == kCodeKanjiOne && !kanji(a.next)) return c::kKataTo;
  return 0;
}

std::uint16_t taRule(const Around& a) {
  if (a.either(kata) || a.prev == kCodeLongVowel || a.next == kCodeLongVowel) return c::kKataTa;
  return !kanji(a.prev) && a.next == kCodeKanjiOne ? c::kKataTa : 0;
}

// う beside katakana is ラ, whose shape it shares: after katakana (or ー),
// or at the start of a word whose next letter is katakana.
std::uint16_t raRule(const Around& a) {
  if (kataLike(a.prev)) return c::kKataRa;
  return !isJapaneseCode(a.prev) && kata(a.next) ? c::kKataRa : 0;
}

std::uint16_t twoRules(const Around& a) {
  const bool toKata = a.horizontal ? codeOneOf(a.next, {c::kHorizontalBar, kCodeMinus, kCodeLongVowel})
                                   : codeOneOf(a.next, {capital('I'), small('l'), kDigit1});
  if (a.code == c::kKanjiTwo) return toKata || a.either(kata) ? c::kKataNi : 0;
  const bool barNext = a.horizontal ? codeOneOf(a.next, {c::kHorizontalBar, kCodeMinus})
                                    : codeOneOf(a.next, {capital('I'), small('l'), kDigit1});
  return !barNext && !a.either(kata) ? c::kKanjiTwo : 0;
}

// ＝ as the second reading of a tall 二 or ニ goes to the last place.
void equalsLast(const Around& a) {
  Recg* b = a.box;
  const int n = b->candidateCount;
  if (n < 2 || b->codes[1] != kEquals || a.h * 10 <= a.lineH * 7) return;
  for (int i = 1; i + 1 < n; ++i) b->codes[i] = b->codes[i + 1];
  b->codes[n - 1] = kEquals;
}

std::uint16_t degreeOrMark(const Around& a) { return isLatinDigitSymbol(a.prev) ? c::kDegree : kSemiVoiced; }

std::uint16_t ringRule(const Around& a) {
  if (a.smallUpperMark()) return degreeOrMark(a);
  const bool lettered = a.code == capital('O') || a.code == small('o');
  if (digit(a.prev) || ((a.prev == kColon || a.prev == kComma) && digit(a.prev2))) return kDigit0;
  if (latin(a.prev)) return lettered ? 0 : capital('O');
  if (isKanjiNumeral(a.prev)) return c::kKanjiZero;
  if (digit(a.next)) return kDigit0;
  if (latin(a.next)) return lettered ? 0 : capital('O');
  if (isKanjiNumeral(a.next)) return c::kKanjiZero;
  return 0;
}

// Empty column runs of the box: three dashes run together show two.
Verdict dashRuns(const Around& a, int* runs) {
  auto* counts = static_cast<std::int32_t*>(CALLOC(static_cast<std::size_t>(a.w), sizeof(std::int32_t)));
  if (counts == nullptr) return {0, true};
  const quvel::Rect r{a.box->x1, a.box->y1, a.box->x2, a.box->y2};
  const bool ok = vprj(&r, counts, a.image) == 1;
  *runs = 0;
  for (int x = 0; ok && x < a.w; ++x)
    if (counts[x] == 0 && (x == 0 || counts[x - 1] != 0)) ++*runs;
  FREE(counts, static_cast<std::size_t>(a.w) * sizeof(std::int32_t));
  return {0, !ok};
}

// The rows of the box that hold ink, top down: how many runs they form,
// where the first run ends and the second begins (rows from the top), and
// whether every row holds ink. *failed on a failed allocation.
struct InkedRows {
  int runs = 0;
  int firstEnd = 0, secondStart = 0;
  bool all = false;
};
InkedRows inkedRows(const Around& a, bool* failed) {
  *failed = false;
  InkedRows rows;
  if (a.image == nullptr || a.image->pixels == nullptr) return rows;
  auto* counts = static_cast<std::int32_t*>(CALLOC(static_cast<std::size_t>(a.h), sizeof(std::int32_t)));
  if (counts == nullptr) return *failed = true, rows;
  const quvel::Rect r{a.box->x1, a.box->y1, a.box->x2, a.box->y2};
  if (hprj(&r, counts, a.image) == 1) {
    rows.all = true;
    for (int y = 0; y < a.h; ++y) {
      const bool inked = counts[y] != 0;
      rows.all = rows.all && inked;
      if (inked && (y == 0 || counts[y - 1] == 0) && ++rows.runs == 2) rows.secondStart = y;
      if (!inked && y > 0 && counts[y - 1] != 0 && rows.runs == 1) rows.firstEnd = y;
    }
  }
  FREE(counts, static_cast<std::size_t>(a.h) * sizeof(std::int32_t));
  return rows;
}

// True when every row of the box holds ink: one unbroken upright stroke,
// not the two dots of a ： read as a bar. *failed on a failed allocation.
bool rowsAllInked(const Around& a, bool* failed) { return inkedRows(a, failed).all; }

// An unbroken upright bar of at least half the standard size among Latin
// letters or digits of a vertical line, where those stand upright, is a
// letter when it stands in the middle of the line: 1 between digits, I
// after a capital and before no small letter, l otherwise (a hyphen is
// shorter, or lies across the line). Along the line's left edge it is the
// low line ＿, turned with the line. A word's second l has the first, read
// as a bar or already as l, before it and a letter before that. 0 for any
// other bar.
Verdict uprightLetterBarV(const Around& a) {
  if (a.h <= a.w || a.h < 0.5f * a.stdH || a.zone == 2) return {};
  if (!a.both(latinOrDigit) && !(latin(a.prev) && latin(a.prev2))) return {};
  bool failed = false;
  if (!rowsAllInked(a, &failed)) return {0, failed};
  if (a.zone == 0) return {kLowLine};
  if (a.both(digit)) return {kDigit1};
  return {isCapitalCode(a.prev) && !isSmallLetterCode(a.next) ? capital('I') : small('l')};
}

// A thin upright stroke between two Latin letters of a horizontal line,
// read as a bar sign (｜ │ ┃ ╂) or as ：, is a letter: unbroken, l (I after
// a capital and before no small letter); broken once in its top third with
// a stem from above its middle down, i with its dot. The stroke stands at
// least half the line's standard size high and two and a half times its
// width: a ： is two dots over a gap, a ｜ reaches past the line's height.
Verdict uprightLetterStrokeH(const Around& a) {
  if (2 * a.h < 5 * a.w || a.h < 0.5f * a.lineH || a.h >= 0.95f * a.lineH || !a.both(latin)) return {};
  bool failed = false;
  const InkedRows rows = inkedRows(a, &failed);
  if (failed) return {0, true};
  if (rows.all) return {isCapitalCode(a.prev) && !isSmallLetterCode(a.next) ? capital('I') : small('l')};
  if (rows.runs == 2 && 3 * rows.firstEnd <= a.h && 2 * rows.secondStart <= a.h) return {small('i')};
  return {};
}

// A bar that opens its field (nothing before it in the field's lines)
// before katakana: a table cell's text begins where the table's columns
// cut it, often inside a katakana word (パッケ|ージ), and body text sets
// 一 before katakana a few times in a thousand of ー between katakana.
bool barOpensKatakanaField(const Around& a) { return a.prevBox == nullptr && a.before == 0 && kata(a.next); }

Verdict barRule(const Around& a) {
  int runs = 0;
  if (const Verdict v = dashRuns(a, &runs); v.failed) return v;
  if (runs == 2) return {kEllipsis};
  if (a.horizontal) {
    if ((a.code == kCodeLongVowel || a.code == kCodeMinus) && a.h > 2 * a.w) {
      if (a.both(digit) || !a.either(latin)) return {kDigit1};
      for (int i = 1; i < a.box->candidateCount; ++i)
        if (codeOneOf(a.box->codes[i], {kDigit1, small('l'), capital('I')})) return {a.box->codes[i]};
      return {capital('I')};
    }
    // Between two signs a bar is 一 as in （一）, unless the signs are
    // ASCII ones and the bar is shorter than half the line's character
    // width: the hyphen of ":-)".
    const bool hyphen = a.both(isAsciiSign) && 2 * a.w < a.lineW;
    const bool word =
        !isLatinDigitSymbol(a.prev) || !isLatinDigitSymbol(a.next) || (a.both(isSymbolCode) && !hyphen);
    if (word) return {kata(a.before) || barOpensKatakanaField(a) ? kCodeLongVowel : kCodeKanjiOne};
    return {kCodeMinus};
  }
  if (const Verdict v = uprightLetterBarV(a); v.code != 0 || v.failed) return v;
  if (a.h < a.w) return {kCodeKanjiOne};
  if (!latinOrDigit(a.prev) || !latinOrDigit(a.next)) return {kata(a.before) ? kCodeLongVowel : std::uint16_t{0}};
  return {kCodeMinus};
}

// A footnote mark (［１２］) holds one to three digits between square
// brackets; degraded print reads the brackets as lenticular ones (【１２】),
// which stand around no bare number in body text. True when the digits
// after (`forward`) or before the box end on a bracket of either kind.
constexpr int kFootnoteDigits = 3;
bool bracketsFootnoteDigits(const Around& a, bool forward) {
  const Recg* p = a.box;
  for (int digits = 0; digits <= kFootnoteDigits; ++digits) {
    p = forward ? p->next : p->prev;
    if (p == nullptr || p == a.head) return false;
    const std::uint16_t x = p->codes[0];
    const bool partner = forward ? codeOneOf(x, {c::kCloseBracket, c::kCloseLenticular})
                                 : codeOneOf(x, {c::kOpenBracket, c::kOpenLenticular});
    if (partner) return digits > 0;
    if (!digit(x)) return false;
  }
  return false;
}

// A lenticular bracket of a footnote mark that has the square one among
// its candidates reads as the square one.
std::uint16_t footnoteSquareBracket(const Around& a) {
  const bool open = a.code == c::kOpenLenticular;
  if (!open && a.code != c::kCloseLenticular) return 0;
  const std::uint16_t square = open ? c::kOpenBracket : c::kCloseBracket;
  if (samecode(a.box->codes + 1, a.box->candidateCount - 1, square) != 1) return 0;
  return bracketsFootnoteDigits(a, open) ? square : 0;
}

std::uint16_t bracketRule(const Around& a) {
  if (!a.horizontal) return 0;
  if (const std::uint16_t square = footnoteSquareBracket(a); square != 0) return square;
  if (a.w > 2 * a.h) return kata(a.prev) ? kCodeLongVowel : kCodeKanjiOne;
  if (a.code == kCloseCorner && samecode(a.box->codes + 1, a.box->candidateCount - 1, capital('L')) == 1)
    return capital('L');
  if (a.code == c::kCloseBracket && a.h < 2.2 * a.w) {
    if (a.either(kata)) return c::kKataKo;
    if (a.h < 0.8 * a.lineH) return c::kKataKo;
  }
  return 0;
}

int gapBefore(const Around& a) { return a.box->x1 - a.prevBox->x2; }
int gapAfter(const Around& a) { return a.nextBox->x1 - a.box->x2; }

std::uint16_t oneH(const Around& a, double fill) {
  if (a.w > a.h && fill > 80) return a.either(kana) ? kCodeLongVowel : kCodeMinus;
  if (!(latin(a.prev) && (latin(a.next) || (a.next == kDigit1 && latin(a.next2))))) return 0;
  if (a.prevBox == nullptr || a.nextBox == nullptr) return small('l');
  const int unit = 2 * a.stdGap;
  if (!isCapitalCode(a.next) || gapAfter(a) >= unit)
    return isCapitalCode(a.prev) && gapBefore(a) < unit && gapAfter(a) > unit ? capital('I') : small('l');
  if (isSmallLetterCode(a.prev)) return gapBefore(a) > unit ? capital('I') : 0;
  return capital('I');
}

std::uint16_t oneV(const Around& a) {
  if (a.either(kata)) return kCodeLongVowel;
  if (a.either(digit)) return 0;
  if (kana(a.prev) && !kanji(a.next)) return kCodeLongVowel;
  if (a.both(latin)) return small('l');
  return a.h > a.lineH || a.h < 0.7 * a.lineH ? kCodeMinus : 0;
}

std::uint16_t letterIH(const Around& a) {
  if (a.h < a.w) return a.either(kana) ? kCodeLongVowel : kCodeMinus;
  if (digit(a.prev)) return kDigit1;
  if (a.nextBox != nullptr && codeOneOf(a.next, {kDigit1, small('l'), capital('I')}) &&
      isMonthCounter(a.nextBox->next, a.head) == 1)
    return kDigit1;
  if (a.nextBox != nullptr && isMonthCounter(a.nextBox, a.head) == 1) return kDigit1;
  if (!a.either(latin)) return kDigit1;
  if (a.d2 > 2 * a.d1 || a.prevBox == nullptr || a.nextBox == nullptr) return 0;
  const int unit = 2 * a.stdGap;
  std::uint16_t out = 0;
  if (isCapitalCode(a.next) && gapAfter(a) < unit && (!isSmallLetterCode(a.prev) || gapBefore(a) > unit))
    out = capital('I');
  if (isCapitalCode(a.prev) && isCapitalCode(a.prev2) && gapBefore(a) < unit) return capital('I');
  if (isSmallLetterCode(a.prev) && gapBefore(a) < unit) return small('l');
  if (gapBefore(a) < unit && gapAfter(a) < unit && a.either(isSmallLetterCode)) return small('l');
  return out;
}

std::uint16_t letterIV(const Around& a) {
  if (a.either(kata)) return kCodeLongVowel;
  if (a.h < 0.5 * a.stdH) return kCodeMinus;
  if (a.either(digit)) return kDigit1;
  if (a.either(latin)) return 0;
  if (kana(a.prev) && !kanji(a.next)) return kCodeLongVowel;
  if (a.both(kanji)) return kCodeMinus;
  return kDigit1;
}

double fillOf(const Around& a) {
  if (a.image == nullptr || a.image->pixels == nullptr) return 0;
  return existanceCheck(a.image, a.box->x1, a.box->y1, a.w, a.h);
}

// A vertical line's opening parenthesis is an arc over the line, ︵: wider
// than half the line and at least twice as wide as it is tall. A caret
// standing upright in the line is a chevron about as tall as it is wide.
bool arcAcrossVerticalLine(const Around& a) { return a.w > a.lineW / 2 && 2 * a.h < a.w; }

// Shares of the line's standard size, both ways. A box-drawing cross joins
// the lines of a drawn frame and reaches the edges of its cell; a plus sign,
// as wide as tall, spans about three fifths of it. A black star fills most of its cell; an
// asterisk the print filled in is half as large.
constexpr float kPlusLargest = 0.8f;
constexpr float kAsteriskLargest = 0.7f;
bool smallerThanCell(const Around& a, float share) { return a.w < share * a.lineW && a.h < share * a.lineH; }
bool squarish(const Around& a) { return a.w < 2 * a.h && a.h < 2 * a.w; }

// Mincho's 一 of light print: its hairline broke off and only the scale
// at its right end is left, a dot at the middle of the line that stands
// close before the next kana or kanji with most of an empty cell before
// it (after a kana, a kanji, 、 or 。). A ・ stands centred in a cell of its
// own. Shares of the standard width.
constexpr float kStrokeEndEmptyBefore = 0.6f;
constexpr float kStrokeEndNearAfter = 0.2f;
constexpr float kStrokeEndLargest = 0.3f;
bool oneStrokeEnd(const Around& a) {
  if (!a.horizontal || a.prevBox == nullptr || a.nextBox == nullptr || a.zone != 1) return false;
  const auto japanese = [](std::uint16_t x) { return isJapaneseCode(x) || x == kIdeoComma || x == kIdeoStop; };
  if (!japanese(a.prev) || !isJapaneseCode(a.next)) return false;
  if (a.w > kStrokeEndLargest * a.lineW || a.h > kStrokeEndLargest * a.lineH) return false;
  const int before = a.box->x1 - a.prevBox->x2 - 1, after = a.nextBox->x1 - a.box->x2 - 1;
  return before >= kStrokeEndEmptyBefore * a.lineW && after <= kStrokeEndNearAfter * a.lineW;
}

std::uint16_t symbolRules(const Around& a) {
  switch (a.code) {
    case kMiddleDot: return oneStrokeEnd(a) ? kCodeKanjiOne : 0;
    case c::kBoxCross:
    case c::kBoxHeavyCross:
    case c::kBoxCrossHeavyAcross:
    case c::kBoxCrossHeavyUpright: return squarish(a) && smallerThanCell(a, kPlusLargest) ? c::kPlus : 0;
    case c::kBlackStar: return smallerThanCell(a, kAsteriskLargest) ? c::kAsterisk : 0;
    case kColon: return a.h < a.w ? (a.either(kanji) ? c::kKanjiTwo : c::kKataNi) : 0;
    case c::kKanjiTen:
    case c::kPlus: return a.h <= 0.84 * a.lineH ? c::kPlus : c::kKanjiTen;
    case kBlackCircle: return a.smallUpperMark() ? degreeOrMark(a) : 0;
    case kSemiVoiced:
    case c::kDegree: return degreeOrMark(a);
    // A capital A stands about as tall as the line's characters, a caret
    // half as tall at most.
    case c::kCircumflex:
      if (a.horizontal) return 3 * a.h > 2 * a.lineH ? capital('A') : 0;
      return arcAcrossVerticalLine(a) ? c::kOpenParen : 0;
    case c::kArc: return !a.horizontal && arcAcrossVerticalLine(a) ? c::kOpenParen : 0;
    case c::kCloseAngle:
      if (a.either(latinOrDigit)) return c::kGreater;
      return a.prev == c::kCloseAngle || a.prev == c::kGreater || a.next == c::kCloseAngle || a.next == c::kGreater
                 ? c::kGreater
                 : 0;
    case c::kGreater: return !a.either(latinOrDigit) ? c::kCloseAngle : 0;
    case c::kLess: return a.both([](std::uint16_t x) { return isKanjiCode(x) || isKanaCode(x); }) ? c::kHiraKu : 0;
    case c::kTriangle: return a.either(kata) ? c::kKataMu : 0;
    // The radical 厶 is ム's shape and stands in no word of body text:
    // beside katakana or ー it is the kana (ラム, ーム of light print).
    case c::kRadicalMu: return a.either(kataLike) ? c::kKataMu : 0;
    // ㊧ is を whose strokes broke at its joins and left the ring of its
    // open bowl: a circled sign labels a list or a table, and follows on
    // from no kana, kanji or ー (the word before を ends on one).
    case c::kCircledLeft: return japaneseLetter(a.before) ? c::kHiraWo : 0;
    case c::kCup: return a.either(latin) ? (a.h > 3 * a.lineH / 4 ? capital('U') : small('u')) : 0;
    case c::kIntegral: return !a.horizontal && a.w < a.h ? kWave : 0;
    default: return 0;
  }
}

// 丁 and Ｔ, only when the reading is doubtful.
std::uint16_t teRule(const Around& a) {
  if (a.d1 < 960) return 0;
  if (a.either(latin)) return capital('T');
  return a.either(kanji) ? c::kKanjiChou : 0;
}

std::uint16_t latinRules(const Around& a) {
  switch (a.code) {
    case capital('T'): return teRule(a);
    case capital('J'):
    case small('j'):
      if (a.d1 <= 960) return 0;
      return 3 * a.h < 2 * a.lineH || !a.either(latin) ? kCloseCorner : 0;
    case capital('L'): return !a.horizontal && openCornerBracketBefore(a.line, a.box) == 1 ? kCloseCorner : 0;
    case capital('W'): return a.both(digit) ? c::kTimes : 0;
    case small('g'): return a.both(digit) && a.d2 < 2 * a.d1 ? kDigit9 : 0;
    case kDigit9: return a.both(latin) && a.d2 < 2 * a.d1 ? small('g') : 0;
    case kDigit0 + 5:
      return a.both(latin) && a.box->candidateCount > 1 && codeOneOf(a.box->codes[1], {small('s'), capital('S')})
                 ? small('s')
                 : 0;
    case small('i'): return !a.horizontal && a.both(kana) ? kCodeLongVowel : 0;
    default: return 0;
  }
}

// Greek and Cyrillic letters drawn like a Latin letter, with that letter.
struct LatinTwin {
  std::uint16_t code, latin;
};
constexpr LatinTwin kLatinTwins[] = {
    // Α Β Ε Ζ Η Ι Κ Μ Ν Ο Ρ Τ Υ Χ ο ν
    {0x839F, 0x8260}, {0x83A0, 0x8261}, {0x83A3, 0x8264}, {0x83A4, 0x8279}, {0x83A5, 0x8267}, {0x83A7, 0x8268},
    {0x83A8, 0x826A}, {0x83AA, 0x826C}, {0x83AB, 0x826D}, {0x83AD, 0x826E}, {0x83AF, 0x826F}, {0x83B1, 0x8273},
    {0x83B2, 0x8278}, {0x83B4, 0x8277}, {0x83CD, 0x828F}, {0x83CB, 0x8296},
    // А В Е К М Н О Р С Т Х а е о р с у х
    {0x8440, 0x8260}, {0x8442, 0x8261}, {0x8445, 0x8264}, {0x844B, 0x826A}, {0x844D, 0x826C}, {0x844E, 0x8267},
    {0x844F, 0x826E}, {0x8451, 0x826F}, {0x8452, 0x8262}, {0x8453, 0x8273}, {0x8456, 0x8277}, {0x8470, 0x8281},
    {0x8475, 0x8285}, {0x8480, 0x828F}, {0x8482, 0x8290}, {0x8483, 0x8283}, {0x8485, 0x8299}, {0x8487, 0x8298},
};

bool isGreekOrCyrillic(std::uint16_t x) { return letterScript(x) != LetterScript::Other; }

bool isWordLetter(std::uint16_t x) { return isLatinCode(x) || isGreekOrCyrillic(x); }

// True when the letters that run on from the box on either side without a
// break (Latin, Greek or Cyrillic) hold a Latin letter.
bool wordHasLatinLetter(const Around& a) {
  for (const Recg* p = a.box->prev; p != a.head && isWordLetter(p->codes[0]); p = p->prev)
    if (isLatinCode(p->codes[0])) return true;
  for (const Recg* n = a.box->next; n != a.head && isWordLetter(n->codes[0]); n = n->next)
    if (isLatinCode(n->codes[0])) return true;
  return false;
}

// A Greek or Cyrillic letter with a Latin twin reads as the twin unless a
// neighbour is Greek or Cyrillic too and its word holds no Latin letter: a
// word of those scripts keeps its letters, while a Latin word of heavy print
// read partly in them (υNRELЕА) is Latin.
std::uint16_t latinTwinRule(const Around& a) {
  if (a.either(isGreekOrCyrillic) && !wordHasLatinLetter(a)) return 0;
  for (const LatinTwin& t : kLatinTwins)
    if (t.code == a.code) return t.latin;
  return 0;
}

Verdict judge(const Around& a) {
  const std::uint16_t x = a.code;
  switch (x) {
    case c::kKataRi:
    case c::kHiraRi: return {riRules(a)};
    case c::kKataHe: case c::kHiraHe: case c::kKataBe: case c::kKataPe: case c::kHiraBe: case c::kHiraPe:
      return {heBeRules(a)};
    case c::kHiraSmallTsu:
    case c::kHiraTsu: return {tsuRule(a)};
    case kKataRo: case kKanjiMouth: case kWhiteSquare: case c::kRadicalSeal: case c::kRadicalEnclosure:
      return {roRules(a)};
    case c::kKataE: case kKanjiWork: return {eRule(a)};
    case kKataKa: case kKanjiPower: return {kaRule(a)};
    case c::kDivination: return {toRule(a)};
    case c::kEvening: return {taRule(a)};
    case c::kHiraU: return {raRule(a)};
    case c::kKanjiSun: return {suRule(a)};
    case c::kHiraYo:
    case c::kHiraSmallYo: return {barlessMaRule(a)};
    case c::kKanjiTwo:
    case c::kKataNi: {
      const Verdict v{twoRules(a)};
      if (v.code != 0) (void)setFirstCode(a.box, v.code);
      equalsLast(a);
      return {};
    }
    case c::kKanjiChou: return {teRule(a)};
    case capital('O'): case small('o'): case kDigit0: case kWhiteCircle: return {ringRule(a)};
    case kCodeKanjiOne:
      if (!a.horizontal) return {};
      [[fallthrough]];
    case kCodeLongVowel:
    case kCodeMinus: return barRule(a);
    case c::kOpenBracket: case c::kCloseBracket: case kOpenCorner: case kCloseCorner: case c::kOpenLenticular:
    case c::kCloseLenticular:
      return {bracketRule(a)};
    case kDigit1: return {a.horizontal ? oneH(a, fillOf(a)) : oneV(a)};
    case capital('I'):
    case small('l'): return {a.horizontal ? letterIH(a) : letterIV(a)};
    case kColon: case c::kVerticalLine: case c::kBoxUpright: case c::kBoxHeavyUpright: case c::kBoxCrossHeavyUpright:
      if (!a.horizontal) break;
      if (const Verdict v = uprightLetterStrokeH(a); v.code != 0 || v.failed) return v;
      break;
    default: break;
  }
  if (const std::uint16_t v = latinTwinRule(a); v != 0) return {v};
  if (const std::uint16_t v = symbolRules(a); v != 0) return {v};
  return {latinRules(a)};
}

// In a vertical line the long vowel bar stands after katakana; an upright
// bar after a hiragana or a kanji and before a hiragana is a し whose hook
// thin print lost (a fax keeps its stem and drops the hairline), whatever
// the box's rules made of it first (ー, －, or １, ｌ, ｉ turned into ー).
// A katakana word whose last kana before the bar was read as its hiragana
// twin (トリー read トりー) keeps its bar, and so does a bar set apart from
// its neighbours by more than kShiGapShare of the standard size (a dash
// between spaces).
constexpr float kShiGapShare = 0.5f;
std::uint16_t hookLostShi(const Around& a, std::uint16_t code) {
  if (a.horizontal || !codeOneOf(code, {kCodeLongVowel, kCodeMinus}) || a.h < 2 * a.w) return 0;
  if (!(hira(a.before) || kanji(a.before)) || !hira(a.next)) return 0;
  if (a.prevBox != nullptr && kata(a.prev2)) return 0;
  const float apart = kShiGapShare * std::max(a.stdW, a.stdH);
  if (a.nextBox == nullptr || a.nextBox->y1 - a.box->y2 > apart) return 0;
  return a.prevBox != nullptr && a.box->y1 - a.prevBox->y2 > apart ? 0 : c::kHiraShi;
}

}  // namespace

std::int16_t isMonthCounter(const Recg* box, const Recg* head) {
  if (box == nullptr || box == head || !codeOneOf(box->codes[0], {kKataKa, c::kHiraKa, kKanjiPower})) return 0;
  const Recg* next = box->next;
  return next != nullptr && next != head && next->codes[0] == c::kMoon ? 1 : 0;
}

std::int16_t openCornerBracketBefore(const TextLine* line, const Recg* box) {
  return openerBefore(line, box, kOpenCorner, kCloseCorner);
}

std::int16_t lookAlikePass(CPICT_INFO* image, Fld* field, TextLine* line, Recg* head, Recg* first) {
  if (line == nullptr || head == nullptr) return kRcgOk;
  for (Recg* box = first; box != nullptr && box != head; box = box->next) {
    if (box->workMark != 0 || ((box->learned & 1) != 0 && box->distances[0] < kTrustedLearnedDistance)) continue;
    if (box->x2 < box->x1 || box->y2 < box->y1) continue;
    const Around a = measure(image, field, line, head, box);
    Verdict v = judge(a);
    if (v.failed) return kRcgNoMemoryLoading;
    if (const std::uint16_t shi = hookLostShi(a, v.code != 0 ? v.code : box->codes[0]); shi != 0) v.code = shi;
    if (v.code != 0 && v.code != box->codes[0]) (void)setFirstCode(box, v.code);
  }
  return kRcgOk;
}

}  // namespace quvel::kestrun
