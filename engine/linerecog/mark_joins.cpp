// Small marks of a horizontal line and their joins.

#include "engine/linerecog/mark_joins.h"

#include <array>
#include <climits>

#include "engine/linerecog/box_joins.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "platform/brennick/box_measures.h"

namespace {

constexpr int kJoinSizePercent = 20;   // size test of a joined box
constexpr int kTripleGoodFactor = 130; // percent of good a better triple may reach

// The values of the line the trials read.
struct MarkStage {
  const RecognitionPort& recognition;
  TextLine* line;
  const CPICT_INFO* image;
  Recg* head;
  LineAxis axis;
  int smallSize;  // H4 of the line's height (vertical: V4 of its width)
  int length;     // stdWidth (vertical: stdHeight), the reach of a triple
  int gap;        // stdGap
  int good;       // goodDistance
};

int lineWidth(const TextLine& l) { return l.x2 - l.x1 + 1; }

// The small size of the line's marks: H4 of its height, V4 of its width.
int smallMarkSize(const TextLine& line, const LineAxis& axis) {
  return axis.vertical ? vRecgPercentOf(kVSmallMarkSize, lineWidth(line))
                       : hRecgPercentOf(kHSmallMarkSize, lineHeight(line));
}

// A small mark: both sizes below the small size, no longer along the line
// than twice its thickness, no thicker than four times its length, and
// lying in the line's mark zone: low in a horizontal line (its vertical
// centre below y2 less H5 of the height), at the right of a vertical one
// (its horizontal centre right of x2 less V5 of the width).
bool isSmallMark(const Recg& b, const TextLine& line, const LineAxis& axis) {
  const int size = smallMarkSize(line, axis);
  const int along = axis.length(b), across = axis.thickness(b);
  const bool inZone = axis.vertical
                          ? (b.x1 + b.x2) / 2 > line.x2 - vRecgPercentOf(kVSmallMarkZone, lineWidth(line))
                          : (b.y1 + b.y2) / 2 > line.y2 - hRecgPercentOf(kHSmallMarkZone, lineHeight(line));
  return along <= 2 * across && across <= 4 * along && inZone && boxWidth(b) < size && boxHeight(b) < size;
}

bool isKanaCode(std::uint16_t c) { return (c >= 0x829F && c <= 0x82F1) || (c >= 0x8340 && c <= 0x8394); }

// ---- The Chinese modes' table

enum class MarkShape {
  kSmallTopBelow,       // small, top below the line's centre
  kSmallBottomAbove,    // small, bottom above the centre
  kTopBelowWideUnion,   // top below the centre; the union with the box before is wide
  kSmall,               // small
  kStraddleWideUnion,   // top above, bottom below the centre; the union with the box before is wide
};

struct ChineseMarkRow {
  short mode;
  MarkShape shape;
  std::array<std::uint16_t, 5> codes;  // unused slots 0
};

constexpr ChineseMarkRow kChineseMarks[] = {
    {100, MarkShape::kSmallTopBelow, {0xA1A3, 0xA1A4, 0xA1F1, 0xA3AC, 0xA3AE}},
    {100, MarkShape::kSmallBottomAbove, {0xA1AE, 0xA1AF}},
    {100, MarkShape::kTopBelowWideUnion, {0xA1A2, 0xD8BC}},
    {200, MarkShape::kSmall, {0xA141, 0xA143, 0xA145, 0xA14F, 0xA1B4}},
    {200, MarkShape::kSmallBottomAbove, {0xA1A5, 0xA1A6}},
    {200, MarkShape::kStraddleWideUnion, {0xA142}},
    {300, MarkShape::kSmallTopBelow, {0xA1A3, 0xA1A4, 0xA1DC, 0xA3AC, 0xA3AE}},
    {300, MarkShape::kSmallBottomAbove, {0xA1AE, 0xA1AF}},
};

// The union of the mark with the box before it is more than 1.2 times as
// wide as high (real arithmetic).
bool wideUnionWithPrevious(const Recg& m, const Recg* head) {
  const Recg* p = prevBox(&m, head);
  if (p == nullptr) return false;
  Recg u{};
  unionRect(&u, p, &m);
  return boxWidth(u) > 1.2 * boxHeight(u);
}

bool fitsShape(const Recg& m, MarkShape shape, const TextLine& line, const Recg* head) {
  const double third = 0.3 * lineHeight(line);
  const bool small = boxWidth(m) < third && boxHeight(m) < third;
  const int centre = (line.y1 + line.y2) / 2;
  switch (shape) {
    case MarkShape::kSmallTopBelow: return small && m.y1 > centre;
    case MarkShape::kSmallBottomAbove: return small && m.y2 < centre;
    case MarkShape::kTopBelowWideUnion: return m.y1 > centre && wideUnionWithPrevious(m, head);
    case MarkShape::kSmall: return small;
    case MarkShape::kStraddleWideUnion: return m.y1 < centre && m.y2 > centre && wideUnionWithPrevious(m, head);
  }
  return false;
}

bool chineseMarkRowFits(const ChineseMarkRow& row, short mode, const Recg& m, const TextLine& line,
                        const Recg* head) {
  if (row.mode != mode) return false;
  for (std::uint16_t c : row.codes) {
    if (c != 0 && c == firstCode(m)) return fitsShape(m, row.shape, line, head);
  }
  return false;
}

// ---- Trials

struct JoinTrial {
  bool good = false;
  bool better = false;
  Recg box{};
  int d() const { return firstDistance(box); }
};

// The left (or right) pair of the mark m with its neighbour o.
// The size test of a joined box: chkCharHSize, or chkCharVSize in a vertical line.
bool joinSizeFits(const MarkStage& s, const Recg& joined) {
  return (s.axis.vertical ? chkCharVSize(&joined, s.line, kJoinSizePercent)
                          : chkCharHSize(&joined, s.line, kJoinSizePercent)) != 0;
}

// Whether the join of first..last is longer along the line than the size
// test of a joined box (joinSizeFits) lets a full-size character be. Such a
// join could pass the test only as one of the few codes drawn larger than a
// full-size character (a rate above 100), which no joined mark of the
// development and check pages read as: it is not read, and is neither good
// nor better.
bool joinTooLong(const MarkStage& s, const Recg* first, const Recg* last) {
  const int standard = s.axis.vertical ? s.line->stdHeight : s.line->stdWidth;
  Recg u{};
  unionRect(&u, first, last);
  return standard > 0 && s.axis.length(u) * 100 > standard * (100 + kJoinSizePercent);
}

int tryPair(const MarkStage& s, Recg* first, Recg* last, const Recg& m, const Recg& o, JoinTrial& t) {
  if (joinTooLong(s, first, last)) return 1;
  const int r = recognizeJoin(s.recognition, &t.box, first, last, s.image, s.line, recognitionDirectionOf(s.axis));
  if (r < 1) return r;
  const int md = firstDistance(m), od = firstDistance(o);
  t.better = t.d() < md && t.d() < od;
  t.good = t.d() < s.good && joinSizeFits(s, t.box) && t.d() < (od + md) / 2;
  return 1;
}

// The triple of m and its two neighbours a (next to m) and b (beyond a);
// first..last runs over the three in list order, pairFirst..pairLast over a and b.
// Whether the triple is better is asked only of a good one: the join of a
// and b is read only when the triple can be good and better than its parts.
int tryTriple(const MarkStage& s, Recg* first, Recg* last, Recg* pairFirst, Recg* pairLast, const Recg& m,
              const Recg& a, const Recg& b, JoinTrial& t) {
  if (joinTooLong(s, first, last)) return 1;
  const int direction = recognitionDirectionOf(s.axis);
  int r = recognizeJoin(s.recognition, &t.box, first, last, s.image, s.line, direction);
  if (r < 1) return r;
  const int md = firstDistance(m), ad = firstDistance(a), bd = firstDistance(b);
  const bool mayBeGood = t.d() < s.good * kTripleGoodFactor / 100 && joinSizeFits(s, t.box) &&
                         t.d() < (ad + bd + md) / 3;
  t.better = mayBeGood && t.d() < md && t.d() < ad && t.d() < bd;
  if (t.better) {
    Recg pair{};
    r = recognizeJoin(s.recognition, &pair, pairFirst, pairLast, s.image, s.line, direction);
    if (r < 1) return r;
    t.better = t.d() < firstDistance(pair);
  }
  t.good = mayBeGood && (t.d() < s.good || t.better);
  return 1;
}

// Groups first..last with the joined trial when it is better, else drops
// the mark to kind -1. *next is where the walk goes on.
int groupOrDrop(const MarkStage& s, const JoinTrial& t, Recg* first, Recg* last, Recg* m, Recg** next) {
  if (!t.better) {
    m->segKind = kSegPlain;
    return 1;
  }
  Recg* group = groupBoxes(t.box, first, last, s.head);
  if (group == nullptr) return kGroupNoMemory;
  *next = group->next;
  return 1;
}

// A triple is tried when its far box starts within the standard length of
// the mark; a horizontal line also needs the mark to read poorly.
bool tripleReachable(const MarkStage& s, const Recg& m, int farGap) {
  if (!s.axis.vertical && firstDistance(m) < s.good) return false;
  return farGap < s.length;
}

// A vertical line's mark that no join helps: dropped to -1 when it sits
// nearer the box below it than the one above and that box is kana (a
// voicing or small-kana piece read apart); otherwise it stays kind 5.
void settleUnjoinedMark(const MarkStage& s, Recg* m, long gapBefore, long gapAfter) {
  if (!s.axis.vertical) return;
  const Recg* n = nextBox(m, s.head);
  if (n != nullptr && gapAfter < gapBefore && isKanaCode(firstCode(*n))) m->segKind = kSegPlain;
}

int joinOneMark(const MarkStage& s, Recg* m, Recg** next) {
  *next = m->next;
  Recg* p = prevBox(m, s.head);
  Recg* n = nextBox(m, s.head);
  const long gapBefore = p != nullptr ? s.axis.gap(*p, *m) : LONG_MAX;
  const long gapAfter = n != nullptr ? s.axis.gap(*m, *n) : LONG_MAX;
  // A horizontal line tries only marks no nearer their right neighbour than
  // their left one, and at least two standard gaps from the right one; a
  // vertical line tries every mark.
  if (!s.axis.vertical && ((p != nullptr && gapAfter < gapBefore) || gapAfter < 2L * s.gap)) {
    m->segKind = kSegPlain;
    return 1;
  }
  JoinTrial lp, lt, rp, rt;
  const bool left = p != nullptr && gapBefore < s.smallSize;
  const bool right = n != nullptr && gapAfter < s.smallSize;
  int r = 1;
  if (left && (r = tryPair(s, p, m, *m, *p, lp)) < 1) return r;
  if (right && (r = tryPair(s, m, n, *m, *n, rp)) < 1) return r;
  if (lp.good && rp.good) {
    return lp.d() < rp.d() ? groupOrDrop(s, lp, p, m, m, next) : groupOrDrop(s, rp, m, n, m, next);
  }
  if (lp.good) return groupOrDrop(s, lp, p, m, m, next);
  if (rp.good) return groupOrDrop(s, rp, m, n, m, next);
  // No pair is good: the triples, whose joins are read only now.
  Recg* const pp = left ? prevBox(p, s.head) : nullptr;
  Recg* const nn = right ? nextBox(n, s.head) : nullptr;
  if (pp != nullptr && tripleReachable(s, *m, s.axis.gap(*pp, *m))) {
    if ((r = tryTriple(s, pp, m, pp, p, *m, *p, *pp, lt)) < 1) return r;
  }
  if (nn != nullptr && tripleReachable(s, *m, s.axis.gap(*m, *nn))) {
    if ((r = tryTriple(s, m, nn, n, nn, *m, *n, *nn, rt)) < 1) return r;
  }
  if (!lt.good) {
    if (rt.good) return groupOrDrop(s, rt, m, nn, m, next);
    settleUnjoinedMark(s, m, gapBefore, gapAfter);  // no join helps
    return 1;
  }
  if (rt.good && lt.d() >= rt.d()) return groupOrDrop(s, rt, m, nn, m, next);
  return groupOrDrop(s, lt, pp, m, m, next);
}

int joinMarksAlong(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image, const LineAxis& axis) {
  if (line == nullptr || line->recg == nullptr) return 1;
  Recg* head = line->recg;
  for (Recg* b = head->next; b != head; b = b->next) {
    // A joined box of an earlier run lets its ring go before it turns plain.
    if (b->segKind == kSegRing) dropAlternatives(b, head);
    b->segKind = isSmallMark(*b, *line, axis) ? std::int16_t{kSegUnjoinedMark} : std::int16_t{kSegPlain};
  }
  // Vertical lines keep their marks' distances in every mode.
  if (!axis.vertical) chineseMarkDistances(line, recognition.chineseMode());

  const MarkStage s{recognition, line, image, head, axis, smallMarkSize(*line, axis), axis.standardLength(*line),
                    line->stdGap, line->goodDistance};
  for (Recg* b = head->next; b != head;) {
    if (b->segKind != kSegUnjoinedMark) {
      b = b->next;
      continue;
    }
    Recg* next = nullptr;
    const int r = joinOneMark(s, b, &next);
    if (r < 1) return r;
    b = next;
  }
  return 1;
}

}  // namespace

void chineseMarkDistances(TextLine* line, short mode) {
  if (line == nullptr || line->recg == nullptr || mode == 0) return;
  Recg* head = line->recg;
  for (Recg* b = head->next; b != head; b = b->next) {
    if (b->segKind != kSegUnjoinedMark) continue;
    for (const ChineseMarkRow& row : kChineseMarks) {
      if (!chineseMarkRowFits(row, mode, *b, *line, head)) continue;
      if (line->lineMeanDistance >= 0 && line->lineMeanDistance < b->distances[0])
        b->distances[0] = static_cast<std::uint16_t>(line->lineMeanDistance);
      break;
    }
  }
}

int joinSmallMarks(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
  return joinMarksAlong(recognition, line, image, kHorizontalLine);
}

int vJoinSmallMarks(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
  return joinMarksAlong(recognition, line, image, kVerticalLine);
}
