// Small kana, voicing marks, angle brackets and ink profiles on a chosen list.

#include "recog_jpn/mark_bar_pass.h"

#include <algorithm>
#include <cmath>

#include "records/box_corners.h"
#include "records/recg_list.h"
#include "records/records.h"
#include "platform/alloc/alloc.h"
#include "platform/brennick/candidates.h"
#include "platform/brennick/common_state.h"
#include "platform/brennick/image_measures.h"
#include "platform/brennick/size_tests.h"
#include "recog_jpn/broken_stops.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/cut_hiragana.h"
#include "recog_jpn/cut_katakana.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/latin_ink.h"
#include "recog_jpn/line_end_stops.h"
#include "recog_jpn/line_start_stops.h"
#include "recog_jpn/lost_stops.h"
#include "recog_jpn/rule_codes.h"
#include "recog_jpn/settings.h"
#include "recog_jpn/speck_marks.h"
#include "recog_jpn/swollen_stops.h"

namespace quvel::kestrun {
namespace {

using namespace sj;

constexpr std::uint16_t kVoiced = 0x814A;       // ゛
constexpr std::uint16_t kOpenAngle = 0x8171;    // 〈
constexpr std::uint16_t kCloseAngle = 0x8172;   // 〉
constexpr std::uint16_t kLess = 0x8183;         // ＜
constexpr std::uint16_t kGreater = 0x8184;      // ＞
constexpr std::uint16_t kHiraKu = 0x82AD;       // く
constexpr std::uint16_t kHiraKo = 0x82B1;       // こ
constexpr std::uint16_t kHiraGo = 0x82B2;       // ご
constexpr std::uint16_t kKataRepeat = 0x8152;   // ヽ
constexpr std::uint16_t kKataRepeatV = 0x8153;  // ヾ
constexpr std::uint16_t kDotRadical = 0x98A4;   // 丶
constexpr std::uint16_t kKataNo = 0x836D;       // ノ
constexpr std::uint16_t kKataNi = 0x836A;       // ニ
constexpr std::uint16_t kRadicalNo = 0x98A6;    // 丿
constexpr std::uint16_t kPrime = 0x818C;        // ′
constexpr std::uint16_t kAcute = 0x814C;        // ´
constexpr std::uint16_t kGrave = 0x814D;        // ｀
constexpr std::uint16_t kSlash = 0x815E;        // ／
constexpr std::uint16_t kSayKanji = 0x9E48;     // 曰
constexpr std::uint16_t kSun = 0x93FA;          // 日
constexpr std::uint16_t kHiraHe = 0x82D6;       // へ
constexpr std::uint16_t kKataBe = 0x8378;       // ベ
constexpr std::uint16_t kKataPe = 0x8379;       // ペ
constexpr std::uint16_t kKataGa = 0x834B;       // ガ
constexpr std::uint16_t kDivination = 0x966D;   // 卜
constexpr std::uint16_t kKataDo = 0x8368;       // ド
constexpr std::uint16_t kKataU = 0x8345;        // ウ
constexpr std::uint16_t kKataVu = 0x8394;       // ヴ

constexpr std::uint16_t kYaBasesHira[] = {0x82AB, 0x82AC, 0x82B5, 0x82B6, 0x82BF, 0x82C0, 0x82C5,
                                          0x82C9, 0x82D0, 0x82D1, 0x82D2, 0x82DD, 0x82E8};
constexpr std::uint16_t kYaBasesKata[] = {0x834C, 0x834D, 0x8356, 0x8357, 0x8360, 0x8361, 0x8366,
                                          0x836A, 0x8371, 0x8372, 0x8373, 0x837E, 0x838A, 0x8394};

template <std::size_t N>
bool among(std::uint16_t code, const std::uint16_t (&list)[N]) {
  for (std::uint16_t x : list)
    if (x == code) return true;
  return false;
}

// The unvoiced kana that take ゛: カ..コ, サ..ソ, タ..ト (without ッ) and
// ハ..ホ, each the code before its voiced form. ウ, へ, 力 and 卜 are named.
bool unvoicedBase(std::uint16_t p) {
  if (codeIn(p, 0x834A, 0x835D)) return (p - 0x834A) % 2 == 0;              // カ キ ... ソ
  if (codeIn(p, 0x835E, 0x8361)) return (p - 0x835E) % 2 == 0;              // タ チ
  if (codeIn(p, 0x8363, 0x8368)) return p == 0x8363 || p == 0x8365 || p == 0x8367;  // ツ テ ト
  if (codeIn(p, 0x836E, 0x837C)) return (p - 0x836E) % 3 == 0;              // ハ ヒ フ ヘ ホ
  return false;
}
bool halfVoicedBase(std::uint16_t p) { return codeIn(p, 0x836E, 0x837C) && (p - 0x836E) % 3 == 0; }

std::uint16_t smallKanaRule(std::uint16_t code, std::uint16_t prev) {
  // The field's first box has no letter before it to rule on (a table cell,
  // a line the layout set apart): its size has already chosen the form.
  if (prev == 0) return 0;
  if (codeOneOf(code, {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7})) return isHiraganaCode(prev) ? 0 : code + 1;
  if (codeOneOf(code, {0x82E1, 0x82E3, 0x82E5})) return among(prev, kYaBasesHira) ? 0 : code + 1;
  if (codeOneOf(code, {0x8340, 0x8342, 0x8344, 0x8346, 0x8348})) return isKatakanaCode(prev) ? 0 : code + 1;
  if (codeOneOf(code, {0x8383, 0x8385, 0x8387})) return among(prev, kYaBasesKata) ? 0 : code + 1;
  return 0;
}

bool anyAngle(std::uint16_t x) { return x == kLess || x == kOpenAngle || x == kHiraKu; }
std::uint16_t openingPartner(std::uint16_t nb) { return nb == kCloseAngle ? kOpenAngle : kLess; }

std::uint16_t angleRules(const TextLine* line, const Recg* box, std::uint16_t code, std::uint16_t prev,
                         std::uint16_t next) {
  const bool kanjiOrHira = isKanjiCode(prev) || isHiraganaCode(prev);
  if (code == kHiraKu) {
    if (kanjiOrHira || isHiraganaCode(next)) return 0;
    const std::uint16_t nb = nextAngleBracket(line, box);
    if (nb != 0) return openingPartner(nb);
    return prev == kLess || prev == kOpenAngle || next == kLess || next == kOpenAngle ? kLess : 0;
  }
  if (code == kOpenAngle) {
    if (kanjiOrHira && nextAngleBracket(line, box) == 0) return kHiraKu;
    return anyAngle(prev) || anyAngle(next) ? kLess : 0;
  }
  // ＜
  if (anyAngle(prev) || anyAngle(next)) return 0;
  const std::uint16_t nb = nextAngleBracket(line, box);
  if (nb != 0) return openingPartner(nb);
  return kanjiOrHira ? kHiraKu : 0;
}

// Joins a voicing mark to the kana before it. True when the mark's box was
// unlinked and freed (`*box` is then the kana).
bool voicingMerge(Recg* head, Recg** box, bool half) {
  Recg* mark = *box;
  Recg* p = mark->prev;
  if (p == head || p == nullptr) return false;  // a mark at the start of the line stays
  const std::uint16_t pc = p->codes[0];
  if (half ? !(halfVoicedBase(pc) || pc == kHiraHe)
           : !(unvoicedBase(pc) || codeOneOf(pc, {kHiraHe, kKanjiPower, kDivination, kKataU})))
    return false;
  const int pw = p->x2 - p->x1 + 1;
  const int ph = p->y2 - std::min(p->y1, mark->y1) + 1;
  const int sw = getStdWidth(pc, pw);
  const int sh = getStdHeight(pc, ph);
  const int w = mark->x2 - mark->x1 + 1;
  const bool tall = sw * 1.7 < sh || pw * 1.7 < ph;
  if (!tall || mark->x1 - p->x2 >= sh / 4) return false;
  if (!half && w > 0.7 * sw) return false;
  std::uint16_t code;
  if (half) code = pc == kHiraHe ? kKataPe : static_cast<std::uint16_t>(pc + 2);
  else if (pc == kHiraHe) code = kKataBe;
  else if (pc == kKanjiPower) code = kKataGa;
  else if (pc == kDivination) code = kKataDo;
  else if (pc == kKataU) code = kKataVu;
  else code = static_cast<std::uint16_t>(pc + 1);
  (void)setFirstCode(p, code);
  dorvane::uniteCorners(*p, *mark);
  p->next = mark->next;
  mark->next->prev = p;
  freeChosenBox(mark);
  *box = p;
  return true;
}

struct Profile {
  std::int32_t* counts = nullptr;
  std::int32_t* labels = nullptr;
  std::size_t n = 0;
  explicit Profile(int h) : n(static_cast<std::size_t>(h)) {
    counts = static_cast<std::int32_t*>(CALLOC(n, sizeof(std::int32_t)));
    labels = static_cast<std::int32_t*>(CALLOC(n, sizeof(std::int32_t)));
  }
  ~Profile() {
    if (counts != nullptr) FREE(counts, n * sizeof(std::int32_t));
    if (labels != nullptr) FREE(labels, n * sizeof(std::int32_t));
  }
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;
  bool ok() const { return counts != nullptr && labels != nullptr; }
};

// １, ｌ, ！ or ／ by the ink profile. False when the arrays cannot be had.
bool inkProfileRule(CPICT_INFO* image, Recg* box, bool vertical) {
  const int w = box->x2 - box->x1 + 1, h = box->y2 - box->y1 + 1;
  Profile p(h);
  if (!p.ok()) return false;
  if (image == nullptr || image->pixels == nullptr) return true;
  const double fill = existanceCheck(image, box->x1, box->y1, w, h);
  const quvel::Rect r{box->x1, box->y1, box->x2, box->y2};
  if (hprj(&r, p.counts, image) != 1) return true;
  labelRuns(p.counts, h, valuesClose, p.labels);
  int k = 0;
  while (k < h && p.labels[k] == p.labels[h - 1]) ++k;
  const std::uint16_t code = box->codes[0];
  std::uint16_t out = 0;
  if (fill <= 27) {
    if (k == h && h <= 2.4 * w) out = kSlash;
    else if (code == kDigit1 && (k <= h / 4 || k >= 4 * h / 5)) out = kDigit1;
    else if (k >= h / 2) out = kExclamation;
  } else {
    if (code != small('l') && k != h && (k <= h / 4 || k >= 4 * h / 5)) out = kDigit1;
    else if (code == kExclamation && k == h && vertical) out = kCodeLongVowel;
  }
  if (out != 0 && out != code) (void)setFirstCode(box, out);
  return true;
}

// 、 is a stroke slanting down to the right: the top-left and bottom-right
// quarters of its box hold most of its ink. A mark whose two diagonals hold
// alike is round: 。 whose hole the print filled.
bool roundInk(CPICT_INFO* image, const Recg* box) {
  constexpr int kSmallestSide = 5;  // quarters of smaller boxes tell nothing
  constexpr double kSlantRatio = 1.6;
  const int w = box->x2 - box->x1 + 1, h = box->y2 - box->y1 + 1;
  if (image == nullptr || image->pixels == nullptr || w < kSmallestSide || h < kSmallestSide) return false;
  const int qw = w / 2, qh = h / 2;
  const int right = box->x2 - qw + 1, bottom = box->y2 - qh + 1;
  const double falling = existanceCheck(image, box->x1, box->y1, qw, qh) + existanceCheck(image, right, bottom, qw, qh);
  const double rising = existanceCheck(image, right, box->y1, qw, qh) + existanceCheck(image, box->x1, bottom, qw, qh);
  return falling < kSlantRatio * rising && rising < kSlantRatio * falling;
}

// Share of the line's standard size above which a round dot in the band of
// the stops is too large for a printed period (at most about a fifth, blur
// taking it to near three tenths) and is 。 (three to four tenths) whose
// hole the print filled; kFilledStopShareMax keeps larger blobs out.
constexpr double kFilledStopShareMin = 0.3;
constexpr double kFilledStopShareMax = 0.5;

// The box's ink as a rectangle: the longest run of inked rows across the
// box's columns (letterRowsIn), drawn in to its inked columns; the box as
// it is when it holds none. A mark's box may reach into the tip of a stroke
// of the letter beside it, above or below the mark and apart from it.
Recg inkBounds(CPICT_INFO* image, const Recg* box) {
  Recg r{};
  r.x1 = box->x1, r.y1 = box->y1, r.x2 = box->x2, r.y2 = box->y2;
  if (image == nullptr || image->pixels == nullptr || r.x2 < r.x1 || r.y2 < r.y1) return r;
  const InkRows rows = letterRowsIn(BitPicture::fullRows(*image), box->x1, box->x2, box->y1, box->y2);
  if (rows.empty()) return r;
  r.y1 = rows.top, r.y2 = rows.bottom;
  const int h = rows.height();
  while (existanceCheck(image, r.x1, r.y1, 1, h) <= 0) ++r.x1;
  while (existanceCheck(image, r.x2, r.y1, 1, h) <= 0) --r.x2;
  return r;
}

// The box is 。 with its hole filled: about as wide as high, sized as 。
// against the line's standard size, in the band of the stops (boxZone 2),
// with round ink.
bool filledStopBox(CPICT_INFO* image, const TextLine* line, const Recg* box) {
  const int w = box->x2 - box->x1 + 1, h = box->y2 - box->y1 + 1;
  const double standard = std::min(line->stdWidth, line->stdHeight);
  if (standard <= 0 || 2 * w >= 3 * h || 2 * h >= 3 * w) return false;
  const double share = std::max(w, h) / standard;
  if (share <= kFilledStopShareMin || share > kFilledStopShareMax) return false;
  return boxZone(line, box) == 2 && roundInk(image, box);
}

// The box's ink (inkBounds) is 。 of Black print: the filled ring swells to
// an oval up to twice as wide as high, wider than half the standard size
// but of a filled ring's area, so its size is the side of the square of
// that area; in the band of the stops, with round ink.
bool swollenStopInk(CPICT_INFO* image, const TextLine* line, const Recg* box) {
  const Recg ink = inkBounds(image, box);
  const int w = ink.x2 - ink.x1 + 1, h = ink.y2 - ink.y1 + 1;
  const double standard = std::min(line->stdWidth, line->stdHeight);
  if (standard <= 0 || w > 2 * h || 2 * h >= 3 * w) return false;
  const double share = std::sqrt(static_cast<double>(w) * h) / standard;
  if (share <= kFilledStopShareMin || share > kFilledStopShareMax) return false;
  return boxZone(line, &ink) == 2 && roundInk(image, &ink);
}

// Below this share of the line's standard size a box read ′ or ´ is the
// mark; a slash beside letters is as tall as they are or taller.
constexpr double kSlashTallShare = 0.5;

// A Latin letter or digit other than the one-stroke ones (l I i j 1) that a
// cut stroke of a katakana may be read as.
bool wordLetter(std::uint16_t code) {
  return isLatinOrDigit(code) &&
         !codeOneOf(code, {small('l'), capital('I'), small('i'), small('j'), static_cast<std::uint16_t>(kDigit1)});
}

// A box read ′ ´ or 丿 that is a slash of bold print at an end of a path's
// word or between two: beside a Latin letter or digit on at least one side
// (wordLetter, a stroke of リ cut apart may be read l) and at least
// kSlashTallShare of the standard size high.
bool slashBesideLetters(const TextLine* line, const Recg* box, std::uint16_t prev, std::uint16_t next) {
  if (!wordLetter(prev) && !wordLetter(next)) return false;
  const double standard = std::min(line->stdWidth, line->stdHeight);
  return standard > 0 && box->y2 - box->y1 + 1 >= kSlashTallShare * standard;
}

// Share of the line's standard size below which a box read ヽ 丶 or ｀ in
// the band of the stops is 、: heavy print swells the comma's drop and its
// tail into a stroke of their shape, while the first two fill the middle of
// a cell at half the standard size or more and ｀ stands at the top.
constexpr double kStrokeCommaShareMax = 0.5;

// Whether a box read ヽ 丶 or ｀ is 、 of heavy print: after a letter or
// mark (a field does not open with 、), its longer side below
// kStrokeCommaShareMax of the standard size, its centre in the band of the
// stops (boxZone 2: the foot of a horizontal line, the right of a vertical
// column).
bool strokeMarkIsComma(const TextLine* line, const Recg* box, std::uint16_t prev) {
  if (prev == 0) return false;
  const double standard = std::min(line->stdWidth, line->stdHeight);
  const int longer = std::max(box->x2 - box->x1 + 1, box->y2 - box->y1 + 1);
  if (standard <= 0 || longer >= kStrokeCommaShareMax * standard) return false;
  return boxZone(line, box) == 2;
}

// Bounds, in shares of the line's standard size, of a box read ヽ or 丶 on a
// horizontal line that is 、 of heavy print grown tall: the comma's drop
// swells into the ink above it (a blot or a stroke's end of the letter
// before it), so the box reaches half the standard size or more. It stays
// narrower than half a character and ends at the line's foot, a little below
// the line's top. The right stroke of a split い, read ヽ beside the narrow
// piece of its left stroke, ends above the foot, and a real ヽ fills the
// middle of its cell after a letter of its own width.
constexpr double kTallCommaWidthMax = 0.5;    // box width at most
constexpr double kTallCommaHeightMax = 1.0;   // box height at most
constexpr double kTallCommaTopMin = 0.15;     // box top below the line's top, at least
constexpr double kTallCommaFootMax = 0.25;    // box foot above the line's foot, at most
constexpr double kTallCommaGapMax = 0.3;      // gap from the letter before, under
constexpr double kTallCommaLetterMin = 0.7;   // width of the letter before, at least
constexpr double kTallCommaLetterMax = 1.3;   // ... and at most

// Whether a box read ヽ or 丶 taller than strokeMarkIsComma allows is 、 of
// heavy print on a horizontal line: within the kTallComma bounds, after a
// Japanese letter whose box is one character wide.
bool tallStrokeMarkIsComma(const TextLine* line, const Recg* head, const Recg* box, std::uint16_t prev) {
  if (!isJapaneseCode(prev)) return false;
  const Recg* before = box->prev;
  if (before == nullptr || before == head) return false;
  const double standard = std::min(line->stdWidth, line->stdHeight);
  if (standard <= 0) return false;
  const double w = box->x2 - box->x1 + 1, h = box->y2 - box->y1 + 1;
  const double letter = before->x2 - before->x1 + 1;
  return w <= kTallCommaWidthMax * standard && h <= kTallCommaHeightMax * standard &&
         box->y1 - line->y1 >= kTallCommaTopMin * standard && line->y2 - box->y2 <= kTallCommaFootMax * standard &&
         box->x1 - before->x2 < kTallCommaGapMax * standard && letter >= kTallCommaLetterMin * standard &&
         letter <= kTallCommaLetterMax * standard;
}

// A box read ． ・ or ● that is 。 with its hole filled (filledStopBox or
// swollenStopInk), not after a Latin letter or digit (where a period ends a
// word or a number).
bool filledFullStop(CPICT_INFO* image, const TextLine* line, const Recg* box, std::uint16_t prev) {
  if (isLatinOrDigit(prev)) return false;
  return filledStopBox(image, line, box) || swollenStopInk(image, line, box);
}

// A box of any reading but a Latin letter or digit that is 。 swollen
// into a blot after a Japanese letter on a horizontal line: the splitter
// cut it from the kana it ran into, and its blot reads as whatever mark it
// resembles (」 ↓ λ), and it may still hold the end of the kana's stroke
// above the blot.
bool swollenStopAfterLetter(CPICT_INFO* image, const TextLine* line, const Recg* box, std::uint16_t code,
                            std::uint16_t prev) {
  if (isLatinOrDigit(code) || !isJapaneseCode(prev)) return false;
  // The cut piece is narrower than three quarters of a character; a
  // letter's box whose ink bounds close in on a blot of its own is not.
  const int standard = std::min(line->stdWidth, line->stdHeight);
  if (4 * (box->x2 - box->x1 + 1) >= 3 * standard) return false;
  return filledFullStop(image, line, box, prev);
}

// A single-byte letter or digit (the reading of a Latin word's letters).
bool asciiWordCode(std::uint16_t c) {
  return codeIn(c, '0', '9') || codeIn(c, 'A', 'Z') || codeIn(c, 'a', 'z');
}

// A box read ｅ or ｃ that is 。 of heavy print: the ring swells shut but
// for a nick, which the recogniser takes for the letter's opening. Between
// Japanese letters (or at the end of the line after one), where no Latin
// word stands, with filledFullStop's size, place and round ink.
bool nickedStopReadAsLetter(CPICT_INFO* image, const TextLine* line, const Recg* box, std::uint16_t code,
                            std::uint16_t prev, std::uint16_t next) {
  if (code != small('e') && code != small('c')) return false;
  if (!isJapaneseCode(prev) || isLatinOrDigit(next) || asciiWordCode(next)) return false;
  return filledFullStop(image, line, box, prev);
}

// Sentences of prose end on these kana (す ん う た, and い of ない and
// ください); after any other letter a small mark closing a phrase is 、.
bool stopAfterKana(std::uint16_t prev) { return codeOneOf(prev, {0x82B7, 0x82F1, 0x82A4, 0x82BD, 0x82A2}); }

// Kana that close a phrase but no sentence: the particles は が に を も で
// and ば of a condition. A mark after one is 、; heavy print swells a
// comma's drop and tail into a blob whose diagonals hold alike (roundInk)
// without making it 。.
bool phraseOnlyKana(std::uint16_t prev) {
  return codeOneOf(prev, {0x82CD, 0x82AA, 0x82C9, 0x82F0, 0x82E0, 0x82C5, 0x82CE});
}

// Below this share of the line's standard size a mark after a sentence's
// end may be what is left of 。's ring; a whole ring measures 0.3-0.45.
constexpr double kBrokenRingShareMax = 0.45;
// How many times its shorter side a broken ring's box may be long: what
// is left of a ring spans it about evenly each way, where a comma's drop
// over its broken-off tail stands twice as high as it is wide.
constexpr double kBrokenRingLongest = 1.4;

// A 、 or ， on a horizontal line after す or ん, before no Latin letter or
// digit, in the band of the stops, smaller than kBrokenRingShareMax, about
// as wide as high (kBrokenRingLongest) and its ink in pieces
// (boxInkIsBroken): a sentence ends on す and ん and a comma all but never
// stands there, so the mark is 。 whose ring speckled or light print broke
// open; a comma's drawn stroke is one piece.
bool brokenStopAfterSentenceEnd(const CPICT_INFO* image, const TextLine* line, const Recg* box, std::uint16_t prev,
                                std::uint16_t next) {
  if (!codeOneOf(prev, {0x82B7, 0x82F1}) || isLatinOrDigit(next) || asciiWordCode(next)) return false;
  const double standard = std::min(line->stdWidth, line->stdHeight);
  const int w = box->x2 - box->x1 + 1, h = box->y2 - box->y1 + 1;
  const int longer = std::max(w, h), shorter = std::min(w, h);
  if (standard <= 0 || longer >= kBrokenRingShareMax * standard || longer > kBrokenRingLongest * shorter) return false;
  return boxZone(line, box) == 2 && boxInkIsBroken(image, box);
}

// A 。 on a horizontal line after a particle no sentence ends on (は が
// に を で ば) whose ink walls in no counter (boxInkIsRing): heavy print
// fills a comma's drop and tail into a round blob that reads 。, or that
// the rules on filled stops take for one. A ring keeps its reading. も is
// left out: blurred print reads the closing す of ます as も.
// Returns the count of boxes changed.
constexpr std::uint16_t kHiraMo = 0x82E0;  // も
int commasAfterParticles(CPICT_INFO* image, Fld* field, const TextLine* line, Recg* head) {
  const int lineSize = std::min(line->stdWidth, line->stdHeight);
  if (image == nullptr || image->pixels == nullptr || lineSize <= 0) return 0;
  int changed = 0;
  for (Recg* box = head->next; box != head; box = box->next) {
    if (box->codes[0] != kIdeoStop || trustedLearned(field, box)) continue;
    const std::uint16_t prev = prevCodeInField(line, box);
    if (!phraseOnlyKana(prev) || prev == kHiraMo || boxInkIsRing(image, box, lineSize)) continue;
    if (setFirstCode(box, kIdeoComma)) ++changed;
  }
  return changed;
}

// Share of the line's standard size above which a dot read ． between
// Japanese letters is a stop that lost its shape: a printed period is at
// most about a fifth of the size, and blur takes it near a quarter.
constexpr double kShapelessStopShareMin = 0.25;
// ... and up to which it may be; larger blobs are letters' pieces.
constexpr double kShapelessStopShareMax = 0.5;

// A dot read ． on a horizontal line between two Japanese letters that is
// 、 or 。 of heavy print: swelling rounds the comma's tail into its drop
// and fills the stop's ring, and no Latin period stands there. Larger than a
// period (kShapelessStopShareMin), at most kShapelessStopShareMax, in the
// band of the stops. The letter before it tells which: 。 after the kana a
// sentence ends on (stopAfterKana), 、 after any other. 0 when the box is no
// such dot.
std::uint16_t shapelessStopBetweenLetters(const TextLine* line, const Recg* box, std::uint16_t prev,
                                          std::uint16_t next) {
  if (!isJapaneseCode(prev) || !isJapaneseCode(next)) return 0;
  const double standard = std::min(line->stdWidth, line->stdHeight);
  if (standard <= 0) return 0;
  const double share = std::max(box->x2 - box->x1 + 1, box->y2 - box->y1 + 1) / standard;
  if (share <= kShapelessStopShareMin || share > kShapelessStopShareMax || boxZone(line, box) != 2) return 0;
  return stopAfterKana(prev) ? kIdeoStop : kIdeoComma;
}

// ‰ reading a box between two Japanese letters on a horizontal line, where
// no figure stands for it to follow: heavy print's 、 (or 。) whose drop
// and tail swell apart into blobs. The letter before it tells which, as for
// shapelessStopBetweenLetters. 0 when a letter does not stand on each side.
std::uint16_t perMilleBetweenLetters(std::uint16_t prev, std::uint16_t next) {
  if (!isJapaneseCode(prev) || !isJapaneseCode(next)) return 0;
  return stopAfterKana(prev) ? kIdeoStop : kIdeoComma;
}

// A dot, comma, colon or hyphen in a vertical line that is 。 or 、 whose
// ring or stroke broke apart: after a Japanese letter and before no Latin
// letter or digit (a Latin word turned sideways keeps its marks), smaller
// than half the standard size, its centre in the right half of the column
// and less than four fifths of the standard size below the foot of the
// letter before it: the right of the cell where vertical text sets its
// stops, in its upper half once the gap between letters and the letter's
// ink ending short of its cell are counted. A
// round mark is 。; else the letter before it tells: 。 after the kana a
// sentence ends on, 、 after any other. A 、 so placed after す or ん is
// 。 too, and so is an accent, a diaeresis, a two-dot leader or a double
// prime after such kana: the two sides a fax leaves of the ring. 0 when the
// box is no such mark.
std::uint16_t verticalStopMark(CPICT_INFO* image, const TextLine* line, const Recg* head, const Recg* box,
                               std::uint16_t code, std::uint16_t prev, std::uint16_t next) {
  // 、 after す or ん is the broken ring of 。: a sentence ends there and a
  // comma all but never stands.
  const bool commaAfterEnd = code == kIdeoComma && codeOneOf(prev, {0x82B7, 0x82F1});
  // A fax leaves the ring's two sides, read as an accent, a diaeresis, a
  // two-dot leader or a double prime; after a sentence's end no such sign
  // stands.
  const bool specksAfterEnd = stopAfterKana(prev) && codeOneOf(code, {0x814C, 0x814D, 0x814E, 0x8164, 0x818D});
  if (!commaAfterEnd && !specksAfterEnd &&
      !codeOneOf(code, {0x2E, 0x2C, 0x3A, kPeriod, kComma, kMiddleDot, kColon, 0x815D}))
    return 0;
  if (!isJapaneseCode(prev) || isLatinOrDigit(next) || asciiWordCode(next)) return 0;
  const Recg* before = box->prev;
  if (before == nullptr || before == head) return 0;
  const int standard = std::min(line->stdWidth, line->stdHeight);
  const int w = box->x2 - box->x1 + 1, h = box->y2 - box->y1 + 1;
  if (standard <= 0 || 2 * std::max(w, h) >= standard) return 0;
  if (box->x1 + box->x2 <= line->x1 + line->x2) return 0;
  const int below = (box->y1 + box->y2) / 2 - before->y2;
  if (below < 0 || 5 * below >= 4 * standard) return 0;
  if (commaAfterEnd || specksAfterEnd || roundInk(image, box)) return kIdeoStop;
  return stopAfterKana(prev) ? kIdeoStop : kIdeoComma;
}

}  // namespace

std::int16_t valuesClose(std::int32_t a, std::int32_t b) {
  if (a == 0 && b == 0) return 1;
  if (a == 0 || b == 0) return 0;
  return (a > b ? a - b : b - a) < 3 ? 1 : 0;
}

void labelRuns(const std::int32_t* values, int n, std::int16_t (*close)(std::int32_t, std::int32_t),
               std::int32_t* labels) {
  for (int i = 0; i < n; ++i) labels[i] = i;
  // Groups grow until no linked pair has two labels; each takes the largest index.
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        if (labels[i] != labels[j] && close(values[i], values[j]) == 1) {
          const std::int32_t keep = std::max(labels[i], labels[j]), drop = std::min(labels[i], labels[j]);
          for (int k = 0; k < n; ++k)
            if (labels[k] == drop) labels[k] = keep;
          changed = true;
        }
  }
}

std::uint16_t nextAngleBracket(const TextLine* line, const Recg* box) {
  const Recg* head = line->chosen;
  for (const Recg* b = box->next;; b = b->next) {
    if (b == head) {
      line = line->next;
      if (line == nullptr || line->chosen == nullptr) return 0;
      head = line->chosen;
      b = head;
      continue;
    }
    const std::uint16_t c = b->codes[0];
    if (c == kCloseAngle || c == kGreater) return c;
    if (c == kOpenAngle || c == kLess) return 0;
  }
}

std::int16_t markAndBarPass(CPICT_INFO* image, Fld* field, TextLine* line, Recg* head, Recg* first) {
  if (line == nullptr || head == nullptr) return kRcgOk;
  const bool vertical = rcg__.direction != 0;
  if (!vertical && splitSwollenStops(image, line, head) < 0) return kRcgNoMemoryLoading;
  (void)ringStopsFromCounters(image, line, head, vertical);
  for (Recg* box = first; box != nullptr && box != head; box = box->next) {
    if (trustedLearned(field, box)) continue;
    const std::uint16_t code = box->codes[0];
    const std::uint16_t prev = prevCodeInField(line, box), next = rrpNextcode(line, box);
    const int w = box->x2 - box->x1 + 1, h = box->y2 - box->y1 + 1;
    std::uint16_t out = smallKanaRule(code, prev);
    if (out == 0) {
      switch (code) {
        case kKataRo:
        case kKanjiMouth:
          if ((isDigitCode(prev) || isDigitCode(next)) && !isKatakanaCode(prev) && !isKatakanaCode(next) &&
              3 * w < 2 * h)
            out = kDigit0;
          break;
        case kKataNo:
          if (isLatinOrDigit(prev) && isLatinOrDigit(next)) out = kSlash;
          break;
        case kRadicalNo:
          if ((isLatinOrDigit(prev) && isLatinOrDigit(next)) || slashBesideLetters(line, box, prev, next)) out = kSlash;
          else if (joinCutRi(line, head, box) || joinCutRu(line, head, box)) continue;
          break;
        case kPrime:
        case kAcute:
          if (slashBesideLetters(line, box, prev, next)) out = kSlash;
          break;
        case kHiraKo:
        case kHiraGo:
          if (joinCutNi(line, head, box)) continue;
          break;
        case kKataRepeat:
        case kKataRepeatV:
        case kDotRadical:
          if (joinCutI(line, head, box)) continue;
          if (code == kKataRepeatV) break;
          if (strokeMarkIsComma(line, box, prev) || (!vertical && tallStrokeMarkIsComma(line, head, box, prev)))
            out = kIdeoComma;
          break;
        case kGrave:
          if (strokeMarkIsComma(line, box, prev)) out = kIdeoComma;
          break;
        case kKataNi:
          if (!vertical && speckOverBar(image, box, prev)) out = kCodeLongVowel;
          break;
        case kSayKanji:
          if (next != kOpenAngle && next != kHiraKu) out = kSun;
          break;
        case kHiraKu:
        case kOpenAngle:
        case kLess: out = angleRules(line, box, code, prev, next); break;
        case kVoiced:
        case kOpenDouble:
        case kCloseDouble: (void)voicingMerge(head, &box, false); continue;
        case kSemiVoiced:
          // In a vertical line 。 stands where a ゜ would: one that joins no
          // kana after a Japanese letter is the full stop.
          if (!voicingMerge(head, &box, true) && vertical && isJapaneseCode(prev)) out = kIdeoStop;
          break;
        case kIdeoComma:
          if (joinCutI(line, head, box)) continue;
          if (mendBrokenStop(image, line, head, box, prev)) continue;
          if ((roundInk(image, box) && !phraseOnlyKana(prev)) || openRingIsStop(image, line, box, prev) ||
              (!vertical && brokenStopAfterSentenceEnd(image, line, box, prev, next)))
            out = kIdeoStop;
          break;
        case kComma:
          if (mendBrokenStop(image, line, head, box, prev)) continue;
          if (openRingIsStop(image, line, box, prev) ||
              (!vertical && brokenStopAfterSentenceEnd(image, line, box, prev, next)))
            out = kIdeoStop;
          break;
        case kPeriod:
          if (mendBrokenStop(image, line, head, box, prev)) continue;
          if (filledFullStop(image, line, box, prev) || openRingIsStop(image, line, box, prev)) out = kIdeoStop;
          else if (!vertical) out = shapelessStopBetweenLetters(line, box, prev, next);
          break;
        case kPerMille:
          if (!vertical) out = perMilleBetweenLetters(prev, next);
          break;
        case kMiddleDot:
        case kBlackCircle:
          if (filledFullStop(image, line, box, prev) || openRingIsStop(image, line, box, prev)) out = kIdeoStop;
          break;
        case kDigit1:
        case small('l'):
        case kExclamation:
          if (box->y2 >= box->y1 && box->x2 >= box->x1 && !inkProfileRule(image, box, vertical))
            return kRcgNoMemoryLoading;
          continue;
        default:
          if (stopArcCode(code) && mendBrokenStop(image, line, head, box, prev)) continue;
          if (roundLetterCode(code) && (roundLetterIsStop(line, box, prev, next) || loneRingIsStop(field, line, box, prev)))
            out = kIdeoStop;
          else if (!vertical && swollenStopAfterLetter(image, line, box, code, prev))
            out = kIdeoStop;
          else if (nickedStopReadAsLetter(image, line, box, code, prev, next))
            out = kIdeoStop;
          break;
      }
    }
    if (out == 0 && vertical) out = verticalStopMark(image, line, head, box, code, prev, next);
    if (out != 0 && out != code) (void)setFirstCode(box, out);
  }
  (void)mendRingPieces(image, line, head, vertical);
  if (!vertical) (void)commasAfterParticles(image, field, line, head);
  const bool lightPrint = recogSettings().lightPrint != 0;
  // A fax's thin ring vanishes from under a closing sentence as light
  // print's does.
  const bool stopMayVanish = lightPrint || recogSettings().doubledRows != 0;
  if (vertical && stopMayVanish) (void)readStopRemnants(line, head);
  (void)dropTinySpeckMarks(line, head);
  (void)dropTinySpeckLetters(line, head);
  (void)dropEdgeSpeckMarks(line, head, vertical);
  (void)dropLoneSpeck(field, head);
  if (!vertical) (void)dropSpeckMarks(head);
  if (!vertical && restoreLostStops(image, line, head, lightPrint) < 0) return kRcgNoMemoryLoading;
  if (vertical && restoreShatteredStops(image, line, head) < 0) return kRcgNoMemoryLoading;
  if (!vertical && restoreLineStartStop(field, line, head) < 0) return kRcgNoMemoryLoading;
  if (!vertical && restoreLineEndStop(image, field, line, head, stopMayVanish) < 0) return kRcgNoMemoryLoading;
  if (vertical && restoreColumnEndStop(image, field, line, head, stopMayVanish) < 0) return kRcgNoMemoryLoading;
  return kRcgOk;
}

}  // namespace quvel::kestrun
