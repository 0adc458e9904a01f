// Reject marks by position in the line.

#include "recog_jpn/reject_marks.h"

#include <algorithm>
#include <limits>

#include "records/records.h"
#include "recog_jpn/code_classes.h"

namespace quvel::kestrun {
namespace {

constexpr std::int16_t kReadRotated = 90;  // English-read word of a box read a quarter turn

// Katakana ァ to ヶ count here along with hiragana, less the small forms, because getFieldKanaZone
// must measure only characters that fill the normal height.
bool isFullSizeKana(std::uint16_t c) {
  return (isHiraganaCode(c) || codeIn(c, 0x8340, 0x8396)) && !isSmallKanaCode(c);
}

// Characters that reach the top of the line.
bool isTallCode(std::uint16_t c) {
  return isDigitCode(c) || isCapitalCode(c) ||
         codeOneOf(c, {0x8282, 0x8284, 0x8286, 0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x8294,  // ｂｄｆｈｉｊｋｌｔ
                       0x8148, 0x8149, 0x814F, 0x8162, 0x8165, 0x8166, 0x8167, 0x8168, 0x8169, 0x816A, 0x816D,
                       0x816E, 0x816F, 0x8170, 0x8171, 0x8172, 0x8175, 0x8183, 0x8184, 0x818F, 0x8190, 0x8193,
                       0x8194, 0x8195, 0x8197});
}

// Ｑ ｇ ｊ ｐ ｑ ｙ
bool isDescenderCode(std::uint16_t c) { return codeOneOf(c, {0x8270, 0x8287, 0x828A, 0x8290, 0x8291, 0x8299}); }

// A line whose chosen list reads both a tall character and one with a
// descender: letters read there may sit anywhere.
bool isTallAndDescenderLine(const TextLine* line) {
  // The list is a ring whose head is not read as a box, so the walk starts after it and ends on
  // null or on meeting it again.
  const Recg* head = line->chosen;
  if (head == nullptr) return false;
  bool tall = false, descender = false;
  for (const Recg* b = head->next; b != nullptr && b != head; b = b->next) {
    tall = tall || isTallCode(b->codes[0]);
    descender = descender || isDescenderCode(b->codes[0]);
  }
  // ｊ is in both sets, so a line with a single ｊ already passes.
  return tall && descender;
}

// The line's rectangle and the box's, with the fractions the tests use.
struct Placement {
  const TextLine* line;
  const Recg* box;
  bool vertical;
  bool rotated;
  bool english;
  double W, H, bw, bh, cx, cy;

  // The centre's fraction across the line: from the top (horizontal), from
  // the left, or from the right for a rotated box (vertical).
  double centreFraction() const {
    if (!vertical) return (cy - line->y1) / H;
    // A rotated box is measured from the right edge, so a small fraction means near x2 there and
    // near x1 for an upright box.
    return rotated ? (line->x2 - cx) / W : (cx - line->x1) / W;
  }
  // The near edge's fraction across the line.
  double edgeFraction() const {
    if (!vertical) return (box->y1 - line->y1) / H;
    return rotated ? (line->x2 - box->x2) / W : (box->x1 - line->x1) / W;
  }
  // A vertical box read by an English reader is believed unless the line
  // holds both tall and descending letters.
  bool englishBelieved() const { return vertical && english && !isTallAndDescenderLine(line); }
};

// Direction 2 is vertical and any other value is handled as horizontal. No division happens here,
// so testRejectPosition can still turn away empty sizes afterwards.
Placement placementOf(const TextLine* line, const Recg* box, int direction) {
  Placement p{};
  p.line = line;
  p.box = box;
  p.vertical = direction == 2;
  p.rotated = box->workMark == kReadRotated;
  // Any nonzero mark counts as English-read, so a rotated box (90) is both rotated and english.
  p.english = box->workMark != 0;
  // Edges are inclusive, hence the 1: x1 = 10 and x2 = 49 give 40. Widening to double first keeps
  // the subtraction from overflowing and the later fractions from being cut.
  p.W = static_cast<double>(line->x2) - line->x1 + 1;
  p.H = static_cast<double>(line->y2) - line->y1 + 1;
  p.bw = static_cast<double>(box->x2) - box->x1 + 1;
  p.bh = static_cast<double>(box->y2) - box->y1 + 1;
  p.cx = (static_cast<double>(box->x1) + box->x2) / 2;
  p.cy = (static_cast<double>(box->y1) + box->y2) / 2;
  return p;
}

bool rejectsComma(const Placement& p) {  // class 1, 、
  if (!p.vertical) return p.bh / p.H > 0.425 || p.cy < p.line->y1 + 3 * p.H / 5;
  if (p.bw / p.W > 0.425) return true;
  // In a column an upright comma belongs on the right. The rotated case below mirrors this and
  // wants the centre in the left two fifths.
  if (!p.rotated) return p.cx < p.line->x1 + 3 * p.W / 5;
  return p.cx > p.line->x1 + 2 * p.W / 5;
}

bool rejectsKanjiOne(const Placement& p) {  // class 2, 一
  // The stroke must be flat: 40 wide and 10 high gives 0.25 and is rejected, 9 high gives 0.225
  // and passes. In a column it must also span 65% of the width.
  if (p.bh / p.bw > 0.23) return true;
  return p.vertical && p.bw / p.W < 0.65;
}

bool rejectsLargeKana(const Placement& p, std::uint16_t k) {  // class 3
  if (!p.vertical) {
    if (codeOneOf(k, {0x82A2, 0x82C2, 0x8347, 0x8386})) return false;  // い つ エ ユ
    // A full-size kana should start near the top. With a line height of 40, a gap of 9 (0.225) is
    // rejected and a gap of 8 is not.
    return (p.box->y1 - p.line->y1) / p.H > 0.2;
  }
  if (k == 0x82A4) return false;  // う
  return (p.box->x1 - p.line->x1) / p.W > 0.2;
}

bool rejectsSmallKana(const Placement& p, const KanaZone& zone) {  // class 4
  const double at = p.vertical ? (p.box->x1 - p.line->x1) / p.W : (p.box->y1 - p.line->y1) / p.H;
  // The start is rescaled to the field's kana zone, so a small kana is doubtful when it begins as
  // high as the full-size ones. With a zone of 0.1 to 0.9, a start at 0.25 gives 0.19 and is
  // rejected, while 0.3 gives 0.25 and passes.
  return (at - zone.top) / (zone.bottom - zone.top) < 0.22;
}

bool rejectsRoundCapital(const Placement& p, std::uint16_t k) {  // class 5
  double size = p.bh;
  // English-read letters in a column are judged only when the line mixes tall and descending
  // letters, and then by width instead of height.
  if (p.vertical && p.english) {
    if (!isTallAndDescenderLine(p.line)) return false;
    size = p.bw;
  }
  if (size / (p.vertical ? p.W : p.H) <= 0.63) return true;
  // ＾ in a column skips only the centre test; the size test above has already applied to it.
  if (p.vertical && k == 0x814F) return false;  // ＾
  const double at = p.centreFraction();
  return at <= 0.35 || at >= 0.62;
}

bool rejectsRoundSmall(const Placement& p, std::uint16_t k) {  // class 6
  if (p.englishBelieved()) return false;
  const double at = p.edgeFraction();
  if ((!p.vertical || p.english) && at < 0.175) return true;
  return k == 0x8142 && at <= 0.43;  // 。
}

bool rejectsLowMark(const Placement& p, std::uint16_t k) {  // classes 7 and 8
  if (p.englishBelieved()) return false;
  const double at = p.centreFraction();
  // ． and ， need their centre beyond 0.62 of the line, while ‘ needs it before 0.3; the other
  // codes of these classes pass.
  if (k == 0x8144 || k == 0x8143) return at <= 0.62;  // ． ，
  if (k == 0x8165) return at >= 0.3;                  // ‘
  return false;
}

bool rejects(const Placement& p, std::uint16_t k, int rejectClass, const KanaZone& zone) {
  switch (rejectClass) {
    case 1: return rejectsComma(p);
    case 2: return rejectsKanjiOne(p);
    case 3: return rejectsLargeKana(p, k);
    case 4: return rejectsSmallKana(p, zone);
    case 5: return rejectsRoundCapital(p, k);
    case 6: return rejectsRoundSmall(p, k);
    case 7:
    case 8: return rejectsLowMark(p, k);
    default: return false;
  }
}

// Classes of a dash's neighbour, tested in this order.
enum NeighbourClass {
  // The order carries meaning: dashDoubtful tests the range from kNeighbourTe to kNeighbourDigit,
  // so a class inserted between them would change how 一 is judged.
  kNeighbourComma = 1,
  kNeighbourKanjiOne,
  kNeighbourTe,
  kNeighbourKa,
  kNeighbourLatin,
  kNeighbourDigit,
  kNeighbourHiragana,
  kNeighbourKatakana,
  kNeighbourOther,
  kNeighbourKanji,
};

NeighbourClass neighbourClass(std::uint16_t c) {
  if (c == 0x8141) return kNeighbourComma;
  if (c == kCodeKanjiOne) return kNeighbourKanjiOne;
  // て and か must be tested before the general hiragana test, which would otherwise swallow them.
  if (c == 0x82C4) return kNeighbourTe;
  if (c == 0x82A9) return kNeighbourKa;
  if (isLatinCode(c)) return kNeighbourLatin;
  if (isDigitCode(c)) return kNeighbourDigit;
  if (isHiraganaCode(c)) return kNeighbourHiragana;
  if (codeIn(c, 0x8340, 0x8396)) return kNeighbourKatakana;
  if (codeIn(c, 0x889F, 0xEAA4)) return kNeighbourKanji;
  return kNeighbourOther;
}

// Whether the dash `dash` is doubtful next to neighbours of these classes
// (at least one).
bool dashDoubtful(std::uint16_t dash, const NeighbourClass* classes, int count) {
  const auto any = [&](auto test) { return std::any_of(classes, classes + count, test); };
  switch (dash) {
    case kCodeLongVowel:
      // One kana neighbour is enough to clear ー, whereas for － and 一 one unsuitable neighbour is
      // enough to doubt them: － between １ and 人 is marked.
      return !any([](NeighbourClass c) { return c == kNeighbourHiragana || c == kNeighbourKatakana; });
    case kCodeMinus:
      return any([](NeighbourClass c) { return c != kNeighbourLatin && c != kNeighbourDigit; });
    case kCodeKanjiOne:
      return any([](NeighbourClass c) { return c >= kNeighbourTe && c <= kNeighbourDigit; });
    default:
      return false;
  }
}

}  // namespace

KanaZone getFieldKanaZone(const Fld* field) {
  KanaZone zone;
  if (field == nullptr || field->lines == nullptr) return zone;
  // The axis comes from the field itself, so callers should pass the same direction to the
  // position tests that use this zone.
  const bool vertical = field->attr.direction == kDirectionVertical;
  double tops = 0, bottoms = 0;
  int lines = 0;
  for (const TextLine* l = field->lines->next; l != nullptr && l != field->lines; l = l->next) {
    if (l->chosen == nullptr) continue;
    // The extremes start crossed, so a line without full-size kana leaves low above high and is
    // skipped below instead of distorting the mean.
    std::int32_t low = std::numeric_limits<std::int32_t>::max(), high = std::numeric_limits<std::int32_t>::min();
    for (const Recg* b = l->chosen->next; b != nullptr && b != l->chosen; b = b->next) {
      if (!isFullSizeKana(b->codes[0])) continue;
      low = std::min(low, vertical ? b->x1 : b->y1);
      high = std::max(high, vertical ? b->x2 : b->y2);
    }
    if (low > high) continue;
    const double start = vertical ? l->x1 : l->y1;
    const double extent = vertical ? static_cast<double>(l->x2) - l->x1 + 1 : static_cast<double>(l->y2) - l->y1 + 1;
    if (extent <= 0) continue;
    // For a line from 100 to 149 with kana from 105 to 144, this adds 5/50 = 0.1 and 44/50 = 0.88.
    tops += (low - start) / extent;
    bottoms += (high - start) / extent;
    ++lines;
  }
  // Each contributing line weighs the same, however many kana it holds.
  if (lines > 0) zone = {tops / lines, bottoms / lines};
  return zone;
}

int getRejectClass(const std::uint16_t* codes) {
  const std::uint16_t c = codes[0];
  if (c == 0x8141) return 1;  // 、
  if (c == kCodeKanjiOne) return 2;
  // These are full-size kana that have a small twin, plus the kanji 工 and 力, which resemble エ and
  // カ and take the same test.
  if (codeOneOf(c, {0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8, 0x82C2, 0x82E2, 0x82E4, 0x82E6, 0x82ED, 0x8341, 0x8343,
                    0x8345, 0x8347, 0x8349, 0x834A, 0x8350, 0x8363, 0x8384, 0x8386, 0x8388, 0x838F, 0x8D48, 0x97CD}))
    return 3;
  if (isSmallKanaCode(c)) return 4;
  // ＾ ○ ∪ ∨ Ｃ Ｏ Ｐ Ｓ Ｕ Ｖ Ｗ Ｘ Ｚ
  if (codeOneOf(c, {0x814F, 0x819B, 0x81BE, 0x81C9, 0x8262, 0x826E, 0x826F, 0x8272, 0x8274, 0x8275, 0x8276, 0x8277,
                    0x8279}))
    return 5;
  // 。 ｃ ｏ ｐ ｓ ｕ ｖ ｗ ｘ ｚ
  if (codeOneOf(c, {0x8142, 0x8283, 0x828F, 0x8290, 0x8293, 0x8295, 0x8296, 0x8297, 0x8298, 0x829A})) return 6;
  if (c == 0x8144 || c == 0x8165) return 7;                  // ． ‘
  if (c == 0x8143 || c == 0x8166 || c == 0x819C) return 8;  // ， ’ ●
  return 0;
}

int testRejectPosition(const TextLine* line, const Recg* box, const std::uint16_t* codes, int direction,
                       int rejectClass, const KanaZone& zone) {
  if (line == nullptr || box == nullptr) return 0;
  const Placement p = placementOf(line, box, direction);
  // The tests divide by these sizes, so an empty or inverted rectangle returns 0, meaning no
  // objection.
  if (p.W <= 0 || p.H <= 0 || p.bw <= 0 || p.bh <= 0) return 0;
  return rejects(p, codes[0], rejectClass, zone) ? -rejectClass : 0;
}

void markDoubtfulDash(Recg* box) {
  if (box == nullptr || !isDashCode(box->codes[0])) return;
  NeighbourClass classes[2];
  int count = 0;
  for (const Recg* n : {box->prev, box->next}) {
    // At the ends of the list the neighbour may be null or the ring's head; one without candidates
    // has no reading to classify.
    if (n != nullptr && n->candidateCount > 0) classes[count++] = neighbourClass(n->codes[0]);
  }
  // Without a neighbour that has candidates there is nothing to judge by.
  if (count > 0 && dashDoubtful(box->codes[0], classes, count)) box->confidence[0] |= kDoubtfulMark;
}

void setFieldRejectMarks(const Fld* field, int direction) {
  if (field == nullptr || field->lines == nullptr) return;
  const KanaZone zone = getFieldKanaZone(field);
  for (const TextLine* l = field->lines->next; l != nullptr && l != field->lines; l = l->next) {
    if (l->chosen == nullptr) continue;
    for (Recg* b = l->chosen->next; b != nullptr && b != l->chosen; b = b->next) {
      const int cls = getRejectClass(b->codes);
      // The mark is OR-ed in, which keeps the low six bits: 0x25 becomes 0xE5. Nothing in this
      // pass clears a mark, so one set earlier stays.
      if (cls != 0 && testRejectPosition(l, b, b->codes, direction, cls, zone) != 0) b->confidence[0] |= kDoubtfulMark;
      markDoubtfulDash(b);
    }
  }
}

}  // namespace quvel::kestrun
