// Helpers of the English runs and the comparison of a reading with a run.

#include "recog_jpn/english_runs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "records/box_corners.h"
#include "records/recg_list.h"
#include "platform/brennick/candidates.h"
#include "platform/brennick/common_state.h"
#include "platform/brennick/pseudo_codes.h"
#include "platform/brennick/size_tests.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/letter_script.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

constexpr std::uint16_t kAsciiSpace = 0x20;
constexpr int kMaxCompared = 1000;
constexpr int kMinDeviation = 10;
constexpr std::int16_t kSegExcluded = 5;  // a box kept out of size statistics and English runs
// A Latin letter of the English reading takes its box from a Greek or
// Cyrillic letter, a Roman numeral or a unit sign only when read at this
// distance or better: worse than it the reading is a guess at a blot.
constexpr std::uint16_t kLatinWinsDistance = 1000;
// The same for an i, l or I over a Roman numeral one or an iota
// (strokeLetterOverNumeral).
constexpr std::uint16_t kStrokeLetterWinsDistance = 1300;
// The same for Latin letters over a stretch read as unit signs
// (lettersOverUnitSigns).
constexpr std::uint16_t kLettersOverUnitSignDistance = 1300;
// The Japanese base distance (distanceExcess 'J').
constexpr std::uint16_t kJapaneseBaseDistance = 900;
// The shape of a kanji box that touching Latin letters make (percent of
// the line's character height and width).
constexpr int kLetterShapedHeight = 88;
constexpr int kLetterShapedWide = 120;
constexpr int kLetterShapedNarrow = 70;

// Codes that rotated Latin letters are typically read as.
constexpr std::array<std::uint16_t, 166> kRotatedMisreads{
    0x8142, 0x8144, 0x8145, 0x8146, 0x814F, 0x815B, 0x815F, 0x8169, 0x816A, 0x816B, 0x816C, 0x816D,
    0x816E, 0x816F, 0x8170, 0x8171, 0x8172, 0x8173, 0x8174, 0x8175, 0x8176, 0x8177, 0x8178, 0x8179,
    0x817A, 0x817B, 0x817C, 0x817E, 0x8183, 0x8184, 0x8185, 0x8187, 0x8191, 0x8194, 0x8198, 0x819B,
    0x819C, 0x819D, 0x819E, 0x819F, 0x81A0, 0x81A1, 0x81A6, 0x81A8, 0x81A9, 0x81AA, 0x81AB, 0x81B9,
    0x81BA, 0x81BC, 0x81BD, 0x81BE, 0x81BF, 0x81CC, 0x824F, 0x8250, 0x8252, 0x8257, 0x8260, 0x8262,
    0x8263, 0x8266, 0x8267, 0x8268, 0x8269, 0x826B, 0x826D, 0x826E, 0x8274, 0x8275, 0x8279, 0x8283,
    0x8284, 0x8285, 0x828C, 0x828D, 0x828E, 0x828F, 0x8292, 0x8295, 0x8296, 0x8297, 0x8298, 0x829A,
    0x82AD, 0x82B2, 0x82B5, 0x82C2, 0x82CC, 0x82E4, 0x8347, 0x8352, 0x8358, 0x8367, 0x8368, 0x837E,
    0x8388, 0x838C, 0x838D, 0x83B3, 0x83B6, 0x83BF, 0x83C2, 0x83C4, 0x83D0, 0x83D1, 0x83D6, 0x8740,
    0x8744, 0x8746, 0x8749, 0x874A, 0x874D, 0x8750, 0x8753, 0x876F, 0x8770, 0x8785, 0x8786, 0x8787,
    0x8789, 0x88CF, 0x88DE, 0x89AA, 0x89BE, 0x89E6, 0x8A4D, 0x8AD8, 0x8B72, 0x8BB9, 0x8BC2, 0x8D48,
    0x8D91, 0x8D94, 0x8DE5, 0x8E4D, 0x8E4E, 0x8EA7, 0x8EAB, 0x8F95, 0x8FB9, 0x8FC6, 0x90EC, 0x915A,
    0x9174, 0x9178, 0x91E2, 0x9240, 0x9244, 0x9263, 0x929A, 0x9349, 0x9363, 0x9381, 0x93AD, 0x93DA,
    0x9495, 0x95AB, 0x95B4, 0x95C4, 0x9667, 0x96CF, 0x96DA, 0x97BC, 0x97BF, 0x9A95,
};

int deviationOf(int implied, int lineFigure) {
  if (lineFigure == 0) return 0;
  return std::abs(implied - lineFigure) * 100 / lineFigure;
}

// The smallest standard width and height over the characters of a box's
// code (the two-byte characters of a pseudo code's string). False when a
// pseudo code has no string.
template <class Measure>
bool smallestOverCode(const Recg* box, Measure measure, int* w, int* h) {
  const std::uint16_t code = box->codes[0];
  if ((box->flags[0] & 1) == 0) {
    measure(code, w, h);
    return true;
  }
  char text[64] = {};
  if (getCodeStringFromPseudoCode(code, text) < 1 || text[0] == '\0') return false;
  bool any = false;
  for (const char* p = text; p[0] != '\0' && p[1] != '\0';) {
    const auto lead = static_cast<std::uint8_t>(p[0]);
    if (lead < 0x81) {
      ++p;
      continue;
    }
    int cw = 0, ch = 0;
    measure(static_cast<std::uint16_t>(lead << 8 | static_cast<std::uint8_t>(p[1])), &cw, &ch);
    *w = any ? std::min(*w, cw) : cw;
    *h = any ? std::min(*h, ch) : ch;
    any = true;
    p += 2;
  }
  return any;
}

// ---- The comparison, for either direction. "Along" is x in horizontal
// lines and y in vertical ones.
struct Axis {
  bool vertical;
  int lo(const Recg* b) const { return vertical ? b->y1 : b->x1; }
  int hi(const Recg* b) const { return vertical ? b->y2 : b->x2; }
  // Extent across the line and along it.
  int across(const Recg* b) const { return vertical ? b->x2 - b->x1 + 1 : b->y2 - b->y1 + 1; }
  int alongSize(const Recg* b) const { return vertical ? b->y2 - b->y1 + 1 : b->x2 - b->x1 + 1; }
};

// The extent across the line of the union of first..last.
int unionAcross(const Axis& a, const Recg* first, const Recg* last) {
  int lo = a.vertical ? first->x1 : first->y1, hi = a.vertical ? first->x2 : first->y2;
  for (const Recg* b = first;; b = b->next) {
    lo = std::min(lo, a.vertical ? b->x1 : b->y1);
    hi = std::max(hi, a.vertical ? b->x2 : b->y2);
    if (b == last) break;
  }
  return hi - lo + 1;
}

// The main and the minor deviation of one box: for the run's box its own
// size; for the reading's box in vertical lines the size read rotated.
struct Deviation {
  int main, minor;
};

Deviation runDeviation(const Axis& a, const TextLine* line, const Recg* j) {
  int w = 0, h = 0;
  sizeDeviationH(line, j, &w, &h);
  return a.vertical ? Deviation{w, h} : Deviation{h, w};
}

Deviation readingDeviation(const Axis& a, const TextLine* line, const Recg* e) {
  int first = 0, second = 0;
  if (a.vertical) {
    sizeDeviationV(line, e, &first, &second);
    return {first, second};
  }
  sizeDeviationH(line, e, &first, &second);
  return {second, first};
}

template <class Of>
Deviation largestDeviation(const Recg* first, const Recg* last, Of of) {
  Deviation d{kMinDeviation, kMinDeviation};
  for (const Recg* b = first;; b = b->next) {
    const Deviation x = of(b);
    d.main = std::max(d.main, x.main);
    d.minor = std::max(d.minor, x.minor);
    if (b == last) break;
  }
  return d;
}

// A box of the run that Latin letters of heavy print are read as: a Greek
// or Cyrillic letter, a Roman numeral, a unit sign or a kanji shaped like
// letters run together.
bool misreadLatin(const TextLine* line, const Recg* b) {
  return isLatinMisreadCode(b->codes[0]) || isLetterShapedKanji(line, b);
}

// An i, l or I of the reading over a box read as a Roman numeral one or
// a Greek iota (Ⅰ ⅰ Ι ι) within the Japanese base: the clean stroke of a
// letter whose dot ran into it or whose serifs swelled. The English
// recogniser reads such an i at 1,000 to 1,300 (the dot no longer stands
// apart), worse than kLatinWinsDistance, yet its letter is the word's; the
// numeral is no word's letter at all. A numeral read worse than the base
// is no clean stroke (the r of "src" read Ⅰ at 1,333) and is left to the
// distances.
bool strokeLetterOverNumeral(const Recg* e, const Recg* j) {
  constexpr std::uint16_t kSmallI = 0x8289, kSmallL = 0x828C, kCapitalI = 0x8268;  // ｉ ｌ Ｉ
  constexpr std::uint16_t kRomanOne = 0x8754, kSmallRomanOne = 0xFA40;             // Ⅰ ⅰ
  constexpr std::uint16_t kCapitalIota = 0x83A7, kSmallIota = 0x83C7;              // Ι ι
  return codeOneOf(e->codes[0], {kSmallI, kSmallL, kCapitalI}) &&
         codeOneOf(j->codes[0], {kRomanOne, kSmallRomanOne, kCapitalIota, kSmallIota}) &&
         j->distances[0] <= kJapaneseBaseDistance && e->distances[0] <= kStrokeLetterWinsDistance;
}

struct Walk {
  const Axis& axis;
  const TextLine* line;
  Recg* reading;
  Recg* runEnd;
  // The run holds a Latin letter of its own (poorlyReadKanji).
  bool latinInRun = false;
  float total = 0;
  float evidence = 0;
};

// A kanji of the run against a Latin letter of the reading, read at
// kLatinWinsDistance or better, that stands between two more: Japanese
// text sets no kanji inside a Latin word, so the letter keeps the box
// however well the kanji reads (谺 for the fi ligature of "Makefile" in
// serif print). A letter read worse is left to the distances.
bool kanjiInsideReadWord(const Walk& w, const Recg* e, const Recg* j) {
  return isKanjiCode(j->codes[0]) && isLatinCode(e->codes[0]) && e->distances[0] <= kLatinWinsDistance &&
         e->prev != w.reading && e->next != w.reading && isLatinCode(e->prev->codes[0]) &&
         isLatinCode(e->next->codes[0]);
}

// One box against one box.
void compareSingles(Walk& w, Recg* e, Recg* j) {
  if (!w.axis.vertical) {
    if (isSymbolCode(e->codes[0]) && isSymbolCode(j->codes[0])) {
      if (setcode2cand(e, j->codes[0]) == 1)
        w.evidence += 1;
      else
        w.total -= 1;
      return;
    }
    if (e->codes[0] == j->codes[0]) {
      w.total -= 1;
      return;
    }
    // Heavy print runs Latin letters into Greek and Cyrillic shapes and
    // Roman numerals (п for n, ь for b, Ⅰ for l), which the Japanese
    // classifier matches closer than the English recogniser its letter:
    // in a Latin run the Latin letter wins the box.
    if (isLatinCode(e->codes[0]) && misreadLatin(w.line, j) && e->distances[0] <= kLatinWinsDistance) return;
    if (strokeLetterOverNumeral(e, j)) return;
    if (kanjiInsideReadWord(w, e, j)) return;
  }
  const float xj = distanceExcess(j, j, 'J'), xe = distanceExcess(e, e, 'E');
  const int hj = std::max(runDeviation(w.axis, w.line, j).main, kMinDeviation);
  const int he = std::max(readingDeviation(w.axis, w.line, e).main, kMinDeviation);
  if (static_cast<float>(hj) * xj < static_cast<float>(he) * xe) {
    if (j->segKind == kSegRing) {
      // The ring of parts belongs to the box list's box.
      j->segKind = kSegPlain;
      j->alternatives = nullptr;
    }
    copyRecgReading(j, e);
    w.total -= 1;
  }
}

template <class Test>
bool allOf(const Recg* first, const Recg* last, Test test) {
  for (const Recg* b = first;; b = b->next) {
    if (!test(b)) return false;
    if (b == last) return true;
  }
}

bool latinOrMisread(const TextLine* line, const Recg* b) { return isLatinCode(b->codes[0]) || misreadLatin(line, b); }
bool latinLetter(const Recg* b) { return isLatinCode(b->codes[0]); }
bool latinReadFairly(const Recg* b) { return latinLetter(b) && b->distances[0] <= kLatinWinsDistance; }

// Latin letters, each read at kLettersOverUnitSignDistance or better,
// against a stretch of the run read as unit signs, Latin letters aside (㎞
// for the "ian" of "Debian", ㎝ for "on", № for "De"). Heavy print runs two
// or three letters together into such a sign, which the Japanese classifier
// matches closer than the English recogniser the swollen letters (1,000 to
// 1,300, thinned or not); yet a unit sign spells no word, in Japanese text
// or in a Latin run.
bool lettersOverUnitSigns(const Recg* e, const Recg* eEnd, const Recg* j, const Recg* jEnd) {
  const auto letterRead = [](const Recg* b) {
    return latinLetter(b) && b->distances[0] <= kLettersOverUnitSignDistance;
  };
  const auto letterOrSign = [](const Recg* b) { return latinLetter(b) || isLatinUnitSign(b->codes[0]); };
  return allOf(e, eEnd, letterRead) && allOf(j, jEnd, letterOrSign) && !allOf(j, jEnd, latinLetter);
}

// One kanji read worse than the line's good distance against two or more
// Latin letters read fairly, with at most the signs of a path or file name
// between them (. , : / - _), in a run that holds Latin letters of its own:
// swollen letters run together into a box ("ff." of "diff.gz") that the
// Japanese classifier matches loosely, and such a kanji must not outweigh
// the letters. A Japanese line without Latin text keeps its poorly read
// kanji.
bool poorlyReadKanji(const Walk& w, const Recg* e, const Recg* eEnd, const Recg* j, int gj) {
  if (!w.latinInRun || gj != 1 || !isKanjiCode(j->codes[0]) || j->distances[0] <= w.line->goodDistance) return false;
  int letters = 0;
  for (const Recg* b = e;; b = b->next) {
    if (latinReadFairly(b))
      ++letters;
    else if (!codeOneOf(b->codes[0], {sj::kComma, sj::kPeriod, sj::kColon, sj::kLowLine, sj::kHyphen, sj::kSolidus,
                                      kCodeMinus}))
      return false;
    if (b == eEnd) break;
  }
  return letters >= 2;
}

// A group of boxes against a group.
void compareGroups(Walk& w, Recg* e, Recg* eEnd, int ge, Recg* j, Recg* jEnd, int gj) {
  const Axis& a = w.axis;
  const float pe = std::pow(static_cast<float>(ge), 1.05f), pj = std::pow(static_cast<float>(gj), 1.05f);
  int he = 100, hj = 100;
  if (a.lo(e) == a.lo(j) && a.hi(eEnd) == a.hi(jEnd)) {
    he = unionAcross(a, e, eEnd);
    hj = unionAcross(a, j, jEnd);
  }
  const auto latinOrMisreadBox = [&w](const Recg* b) { return latinOrMisread(w.line, b); };
  if (!a.vertical && allOf(e, eEnd, latinReadFairly) && allOf(j, jEnd, latinOrMisreadBox) &&
      !allOf(j, jEnd, latinLetter)) {
    // Latin letters against the same stretch read as Greek or Cyrillic
    // letters, Roman numerals, unit signs or letter-shaped kanji (Ⅱ for
    // "il", ㎞ for "lea", 叩 for "om"), Latin letters aside: the Latin
    // letters win, as in compareSingles.
    return;
  }
  if (!a.vertical && lettersOverUnitSigns(e, eEnd, j, jEnd)) return;
  const bool stacked = a.vertical ? hasStackedBoxesV(e, eEnd) != 0 : hasStackedBoxesH(e, eEnd) != 0;
  if (!stacked && !a.vertical && poorlyReadKanji(w, e, eEnd, j, gj)) return;
  if (stacked || he < hj || (gj == 1 && ge > 3 && a.alongSize(j) < hj * 12 / 10)) {
    w.evidence += 2.0f * ge;
    return;
  }
  const float xj = distanceExcess(j, jEnd, 'J') / gj, xe = distanceExcess(e, eEnd, 'E') / ge;
  const Deviation dvj = largestDeviation(j, jEnd, [&](const Recg* b) { return runDeviation(a, w.line, b); });
  const Deviation dve = largestDeviation(e, eEnd, [&](const Recg* b) { return readingDeviation(a, w.line, b); });
  const int dj = dvj.main + dvj.minor / 4, de = dve.main + dve.minor / 4;
  if (static_cast<float>(dj) * xj * pj < static_cast<float>(de) * xe * pe) w.evidence += static_cast<float>(ge);
}

int compareReading(const Axis& a, const TextLine* line, Recg* reading, Recg* runStart, Recg* runEnd) {
  if (reading == nullptr || reading->next == reading) return 0;
  Walk w{a, line, reading, runEnd};
  w.latinInRun = !allOf(runStart, runEnd, [](const Recg* b) { return !latinLetter(b); });
  Recg* e = reading->next;
  Recg* j = runStart;
  Recg* eEnd = e;
  Recg* jEnd = j;
  bool eDone = false, jDone = false;
  while (!eDone && !jDone) {
    // The next pair of groups: the reading's boxes that end within the run's
    // box j; with only one, the run's boxes up to that box's end.
    eEnd = e;
    int ge = 1;
    while (eEnd->next != reading && a.hi(eEnd->next) <= a.hi(j)) eEnd = eEnd->next, ++ge;
    jEnd = j;
    int gj = 1;
    if (ge == 1)
      while (a.hi(jEnd) < a.hi(eEnd) && jEnd != runEnd) jEnd = jEnd->next, ++gj;
    w.total += static_cast<float>(ge);
    if (ge == 1 && gj == 1)
      compareSingles(w, e, j);
    else
      compareGroups(w, e, eEnd, ge, j, jEnd, gj);
    // Where the next groups start.
    Recg* nextE = eEnd->next;
    Recg* nextJ = jEnd->next;
    if (a.hi(jEnd) < a.hi(eEnd)) {
      if (a.hi(jEnd) - a.lo(eEnd) <= a.hi(eEnd) - a.hi(jEnd)) nextE = eEnd;
    } else if (a.hi(jEnd) > a.hi(eEnd)) {
      if (!(a.hi(jEnd) - a.hi(eEnd) < a.hi(eEnd) - a.lo(jEnd))) nextJ = jEnd;
    }
    eDone = nextE == reading;
    jDone = jEnd == runEnd;
    e = nextE;
    j = nextJ;
  }
  // The decision value.
  const Recg* lastE = reading->prev;
  const bool useEvidence = (eDone && jDone) || (eDone && a.hi(runEnd) <= a.hi(eEnd)) ||
                           (jDone && a.hi(jEnd) <= a.hi(lastE));
  const float x = useEvidence ? w.evidence : w.total;
  // Vertical lines refuse a tie.
  return a.vertical ? (2 * x < w.total ? 1 : 0) : (2 * x <= w.total ? 1 : 0);
}

template <class Overlap>
int hasStackedBoxes(const Recg* first, const Recg* last, Overlap stackedPair) {
  // One box stacks on nothing: past it the loop would walk on around the
  // circular list, head box included, and match boxes outside the group.
  if (first == nullptr || last == nullptr || first == last) return 0;
  for (const Recg* b = first->next; b != nullptr; b = b->next) {
    for (const Recg* p = first; p != b; p = p->next) {
      const bool inside = b->x1 >= p->x1 && b->x2 <= p->x2 && b->y1 >= p->y1 && b->y2 <= p->y2;
      if (inside || stackedPair(*p, *b)) return 1;
    }
    if (b == last) break;
  }
  return 0;
}

}  // namespace

bool isLatinLikeCode(std::uint16_t c) {
  return isLatinOrDigit(c) || codeIn(c, 0x839F, 0x83D6) || c == 0x81E7 || codeIn(c, 0x876F, 0x8774);
}

bool isLatinLookAlikeCode(std::uint16_t c) {
  static constexpr std::uint16_t kLookAlikes[] = {
      // Greek capitals Α Β Ε Ζ Η Ι Κ Μ Ν Ο Ρ Τ Υ Χ, small ι κ ν ο ρ υ χ
      0x839F, 0x83A0, 0x83A3, 0x83A4, 0x83A5, 0x83A7, 0x83A8, 0x83AA, 0x83AB, 0x83AD, 0x83AF, 0x83B1, 0x83B2,
      0x83B4, 0x83C7, 0x83C8, 0x83CB, 0x83CD, 0x83CF, 0x83D2, 0x83D4,
      // Cyrillic capitals А В Е К М Н О Р С Т Х, small а е о р с у х
      0x8440, 0x8442, 0x8445, 0x844B, 0x844D, 0x844E, 0x844F, 0x8451, 0x8452, 0x8453, 0x8456, 0x8470, 0x8475,
      0x8480, 0x8482, 0x8483, 0x8485, 0x8487,
      // Roman numerals Ⅰ Ⅴ Ⅹ, small ⅰ ⅴ ⅹ (IBM extension codes)
      0x8754, 0x8758, 0x875D, 0xFA40, 0xFA44, 0xFA49};
  return std::find(std::begin(kLookAlikes), std::end(kLookAlikes), c) != std::end(kLookAlikes);
}

bool isLatinMisreadCode(std::uint16_t c) {
  return letterScript(c) != LetterScript::Other || codeIn(c, 0x8754, 0x875D) || codeIn(c, 0xFA40, 0xFA49) ||
         isLatinUnitSign(c);
}

bool isLatinUnitSign(std::uint16_t c) { return codeIn(c, 0x876F, 0x8775) || c == 0x8782 || c == 0x8784; }

bool isSpecialSymbolCode(std::uint16_t c) { return codeIn(c, 0x8740, 0x878C); }

bool isLetterShapedKanji(const TextLine* line, const Recg* box) {
  if (!isKanjiCode(box->codes[0])) return false;
  const int w = box->x2 - box->x1 + 1, h = box->y2 - box->y1 + 1;
  return 100 * h < kLetterShapedHeight * line->stdHeight || 100 * w > kLetterShapedWide * line->stdWidth ||
         100 * w < kLetterShapedNarrow * line->stdWidth;
}

bool isRotatedMisread(std::uint16_t c) {
  return std::find(kRotatedMisreads.begin(), kRotatedMisreads.end(), c) != kRotatedMisreads.end();
}

int compareEnglishReadingH(const TextLine* line, Recg* reading, Recg* runStart, Recg* runEnd, std::int16_t) {
  return compareReading(Axis{false}, line, reading, runStart, runEnd);
}

int compareEnglishReadingV(const TextLine* line, Recg* reading, Recg* runStart, Recg* runEnd, std::int16_t) {
  return compareReading(Axis{true}, line, reading, runStart, runEnd);
}

void copyRecgReading(const Recg* from, Recg* to) {
  dorvane::copyCorners(*to, *from);
  const int n = std::clamp<int>(from->candidateCount, 0, kRecgCandidates);
  std::copy_n(from->codes, n, to->codes);
  std::copy_n(from->distances, n, to->distances);
  std::copy_n(from->flags, n, to->flags);
  std::copy_n(from->confidence, n, to->confidence);
  if (n == 0) {
    // A box without candidates still shows its code and distance.
    to->codes[0] = from->codes[0];
    to->distances[0] = from->distances[0];
  }
  to->candidateCount = from->candidateCount;
  to->segKind = from->segKind;
  to->attribute = from->attribute;
  to->learned = from->learned;
  to->workMark = from->workMark;
  to->alternatives = from->alternatives;
}

int hasStackedBoxesH(const Recg* first, const Recg* last) {
  return hasStackedBoxes(first, last, [](const Recg& p, const Recg& b) {
    const bool overlapX = b.x1 <= p.x2 && p.x1 <= b.x2;
    return overlapX && (b.y2 < p.y1 || p.y2 < b.y1);
  });
}

int hasStackedBoxesV(const Recg* first, const Recg* last) {
  return hasStackedBoxes(first, last, [](const Recg& p, const Recg& b) {
    const bool overlapY = b.y1 <= p.y2 && p.y1 <= b.y2;
    return overlapY && (b.x2 < p.x1 || p.x2 < b.x1);
  });
}

float distanceExcess(const Recg* first, const Recg* last, char kind) {
  const int base = kind == 'E' ? 800 : 900;
  const float factor = kind == 'E' ? 2.0f : 1.0f;
  float sum = 0;
  for (const Recg* b = first; b != nullptr; b = b->next) {
    sum += static_cast<float>(std::max(0, static_cast<int>(b->distances[0]) - base)) * factor;
    if (b == last) break;
  }
  return sum;
}

void sizeDeviationH(const TextLine* line, const Recg* box, int* widthDeviation, int* heightDeviation) {
  int sw = 0, sh = 0;
  const int w = box->x2 - box->x1 + 1, h = box->y2 - box->y1 + 1;
  const bool measured = smallestOverCode(
      box, [w, h](std::uint16_t c, int* cw, int* ch) { *cw = getStdWidth(c, w), *ch = getStdHeight(c, h); }, &sw, &sh);
  *widthDeviation = measured ? deviationOf(sw, line->stdWidth) : 0;
  *heightDeviation = measured ? deviationOf(sh, line->stdHeight) : 0;
}

void sizeDeviationV(const TextLine* line, const Recg* box, int* rotatedHeightDeviation, int* rotatedWidthDeviation) {
  int sw = 0, sh = 0;
  const int w = box->x2 - box->x1 + 1, h = box->y2 - box->y1 + 1;
  // Read rotated: the box's width is the letter's height.
  const bool measured = smallestOverCode(
      box, [w, h](std::uint16_t c, int* cw, int* ch) { *cw = getStdWidth(c, 2 * h), *ch = getStdHeight(c, w); }, &sw,
      &sh);
  *rotatedHeightDeviation = measured ? deviationOf(sh, line->stdWidth) : 0;
  *rotatedWidthDeviation = measured ? deviationOf(sw, line->stdHeight) : 0;
}

void isSubsequenceReading(const Recg* reading, const Recg* runStart, const Recg* runEnd, int runCount, int* flag) {
  *flag = 0;
  if (runCount < 0 || runCount > kMaxCompared || reading == nullptr) return;
  const std::uint8_t* kinds = getRcgAttrtbl();
  int codes = 0;
  bool allAdmitted = true;
  for (const Recg* r = reading->next; r != reading; r = r->next) {
    if (r->codes[0] == kAsciiSpace) continue;
    ++codes;
    if (kinds != nullptr && kinds[r->codes[0]] == 0) allAdmitted = false;
  }
  if (codes > kMaxCompared) return;
  if (codes == 0) {
    *flag = 1;
    return;
  }
  if (!allAdmitted || codes >= runCount) return;
  // Greedy: each reading code found in order among the run's first codes.
  const Recg* j = runStart;
  int seen = 0;
  for (const Recg* r = reading->next; r != reading; r = r->next) {
    if (r->codes[0] == kAsciiSpace) continue;
    while (seen < runCount && j->codes[0] != r->codes[0]) {
      if (j == runEnd) return;
      j = j->next, ++seen;
    }
    if (seen >= runCount) return;
    if (j != runEnd) j = j->next;
    ++seen;
  }
  *flag = 1;
}

bool ownLettersDecideV(const Recg* reading) {
  if (reading == nullptr) return false;
  for (const Recg* b = reading->next; b != reading; b = b->next)
    if (b->candidateCount < 1) return false;
  return true;
}

int sameReading(const Recg* a, const Recg* b) {
  if (a == nullptr || b == nullptr || a->next == a || b->next == b) return 1;
  const Recg* p = a->next;
  const Recg* q = b->next;
  for (; p != a && q != b; p = p->next, q = q->next)
    if (p->codes[0] != q->codes[0]) return 1;
  return p == a && q == b ? 0 : 1;
}

void freeReading(Recg** reading) {
  if (*reading == nullptr) return;
  for (Recg* b = (*reading)->next; b != *reading; b = b->next) b->alternatives = nullptr;
  freeRecgList(reading);
}

Recg* replaceRunByReading(Recg* runStart, Recg* runEnd, Recg** reading, Recg* head) {
  Recg* list = *reading;
  if (list == nullptr || list->next == list) return runStart;
  for (Recg* n : {runStart->prev, runStart->next}) {
    if (n == head) continue;
    n->alternatives = nullptr;
    if (n->segKind != kSegExcluded) n->segKind = kSegPlain;
  }
  Recg* first = list->next;
  Recg* last = list->prev;
  // Link the reading's boxes where the run stands and free the run.
  Recg* before = runStart->prev;
  Recg* after = runEnd->next;
  for (Recg* b = runStart; b != after;) {
    Recg* next = b->next;
    freeRecg(b);
    b = next;
  }
  before->next = first;
  first->prev = before;
  last->next = after;
  after->prev = last;
  list->next = list->prev = list;
  freeRecgList(reading);
  return last;
}

}  // namespace quvel::kestrun
