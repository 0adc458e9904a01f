// Narrow boxes of a horizontal line: acceptance by gap and by pitch, and
// narrow pairs.

#include "engine/linerecog/narrow_boxes.h"

#include <algorithm>

#include "engine/linerecog/box_joins.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/recg_results.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "engine/linerecog/shift_jis_classes.h"
#include "platform/brennick/box_measures.h"
#include "platform/brennick/size_tests.h"

namespace {

constexpr int kNarrowSizePercent = 30;    // size test of an accepted narrow box
constexpr int kPairSizePercent = 20;      // size test of a joined pair
constexpr int kPairJoinGoodPercent = 80;  // a joined pair reads below 80 % of good
constexpr int kKeptApartPercent = 140;    // ... or above 140 % of good to keep the left box apart
constexpr int kKeptLeftPercent = 60;      // the left box below 60 % of the join
constexpr int kKeptRightPercent = 80;     // the right box below 80 % of the join
constexpr int kKeptWidthPercent = 20;     // the left box wider than 20 % of stdWidth
// Vertical lines.
constexpr int kVerticalPairTenths = 12;          // joins below, and kept apart above, 1.2 x good
constexpr int kVerticalKeptLeftPercent = 70;     // the upper box below 70 % of the join
constexpr int kVerticalKeptHeightPercent = 40;   // the upper box taller than 40 % of stdHeight
constexpr int kVerticalLoneHeightPercent = 150;  // a lone box shorter than this of stdHeight
// Cut strokes, against the line's standard size along and across it.
constexpr int kStrokeLengthPercent = 25;             // a stroke is shorter along the line than this
constexpr int kStrokeBreadthPercent = 50;            // ... and at least this long across it
constexpr int kStrokePartnerPercent = 30;            // its partner at least this long along the line
constexpr int kStrokePartnerWidthLimitPercent = 75;  // horizontal lines: the partner narrower than this
constexpr int kStrokeKanjiPartnerWidthLimitPercent = 90;  // ... or than this when the pair reads as a kanji

int standardWidth(const Recg& b) { return getStdWidth(firstCode(b), boxWidth(b)); }

// Row 13's circled digits and unit symbols never result from a pair join.
bool isRow13Symbol(std::uint16_t c) { return c >= 0x8740 && c <= 0x878C; }

// Punctuation that is never kept apart: 、。，．： and the like, the
// brackets 0x814A..0x814F and the quotes 0x8165..0x8168.
bool isKeptApartExcluded(std::uint16_t c) {
  return (c >= 0x8141 && c <= 0x8145) || (c >= 0x814A && c <= 0x814F) || (c >= 0x8165 && c <= 0x8168);
}

// ---- acceptNarrowBoxes

struct NarrowLimits {
  LineAxis axis;
  int limit;       // L: 125 % of stdWidth (vertical: V8 of stdHeight)
  int smallGap;    // 30 % of stdGap
  int shortPitch;  // 70 % of stdPitch
};

// The two boxes stand close: a small gap or a short centre distance.
bool standClose(const Recg& a, const Recg& b, const NarrowLimits& k) {
  return k.axis.gap(a, b) <= k.smallGap || k.axis.centreDistance(a, b) <= k.shortPitch;
}

// A neighbour too wide to stand beside a narrow box: by its standard width
// in a horizontal line, by its own height less 2 in a vertical one.
bool isWideNeighbour(const Recg* n, const NarrowLimits& k) {
  if (n == nullptr) return false;
  return k.axis.vertical ? boxHeight(*n) - 2 >= k.limit : standardWidth(*n) >= k.limit;
}

// The size test of an inside box; vertical lines have none.
bool failsNarrowSize(const Recg& b, const TextLine* line, const NarrowLimits& k) {
  return !k.axis.vertical && chkCharSize(&b, line, kNarrowSizePercent) == 0;
}

bool narrowBoxRejected(const Recg& b, const Recg* p, const Recg* n, const TextLine* line, const NarrowLimits& k) {
  if (p == nullptr && n == nullptr) return false;
  if (p == nullptr) return isPlainBox(*n) && (standClose(b, *n, k) || isWideNeighbour(n, k));
  if (n == nullptr) return isPlainBox(*p) && (standClose(*p, b, k) || isWideNeighbour(p, k));
  if (isWideNeighbour(p, k) || isWideNeighbour(n, k)) return true;
  if (failsNarrowSize(b, line, k)) return true;
  return (isPlainBox(*p) && standClose(*p, b, k)) || (isPlainBox(*n) && standClose(b, *n, k));
}

// The box is narrow enough to be accepted: its standard width in a
// horizontal line, its own height in a vertical one, below the limit.
bool narrowEnough(const Recg& b, const LineAxis& axis, int limit) {
  return (axis.vertical ? boxHeight(b) : standardWidth(b)) < limit;
}

// ---- acceptByPitch

// The box is too long to share a pitch: its length minus 2 reaches the limit.
bool overPitch(const Recg& b, const LineAxis& axis, int limit) { return axis.length(b) - 2 >= limit; }

bool pitchBoxRejected(const Recg& b, const Recg* p, const Recg* n, const LineAxis& a, int limit) {
  if (p == nullptr && n == nullptr) return false;
  if (p == nullptr) return isPlainBox(*n) && (a.span(b, *n) <= limit || overPitch(*n, a, limit));
  if (n == nullptr) return isPlainBox(*p) && (a.span(*p, b) <= limit || overPitch(*p, a, limit));
  return overPitch(*p, a, limit) || overPitch(*n, a, limit) || (isPlainBox(*p) && a.span(*p, b) <= limit) ||
         (isPlainBox(*n) && a.span(b, *n) <= limit);
}

// ---- joinNarrowPairs

struct PairStage {
  const RecognitionPort& recognition;
  TextLine* line;
  const CPICT_INFO* image;
  Recg* head;
  LineAxis axis;
  int limit;  // L: 125 % of stdWidth (vertical: V9 of stdHeight)
  int good;
  int length; // stdWidth (vertical: stdHeight)
};

// The state of the walk over one run.
struct PairWalk {
  bool pairingAllowed = true;
  bool previousFitted = true;
  Recg rightJoin{};                    // the last step's join of F and its right neighbour
  const Recg* rightJoinLeft = nullptr; // its left box, or null
};

// A work copy of a box's rectangle and result.
void copyWork(Recg* work, const Recg& from) {
  initRecg(work);
  work->x1 = from.x1, work->y1 = from.y1, work->x2 = from.x2, work->y2 = from.y2;
  copyRecgRezult(&from, work);
}

// The join of a and b: a's first alternative when it has one, else
// recognised through the cache.
int pairJoin(const PairStage& s, Recg* a, Recg* b, Recg* out) {
  if (a->alternatives != nullptr) {
    copyWork(out, *a->alternatives);
    return 1;
  }
  return recognizeJoin(s.recognition, out, a, b, s.image, s.line, recognitionDirectionOf(s.axis));
}

// A stroke cut off from its character: shorter along the line than a
// quarter of the standard size along it and at least half the standard size
// across it (the top bar of ラ or a bar of ニ in a vertical line, the left
// stroke of リ in a horizontal one). The recogniser stretches such a box to
// a whole character cell, where it reads as a bar, a bracket or a square at
// any distance down to 0, so its own distance says nothing of whether it
// stands alone.
bool isCutStroke(const Recg& b, const TextLine& line, const LineAxis& axis) {
  const int across = axis.vertical ? line.stdWidth : line.stdHeight;
  return axis.length(b) * 100 < axis.standardLength(line) * kStrokeLengthPercent &&
         axis.thickness(b) * 100 >= across * kStrokeBreadthPercent;
}

// A vertical pair of a cut stroke and another stroke or a part at least
// 30 % of stdHeight long (a dot or a comma beside a bar makes no
// character), which the mean of the parts cannot judge. A 一 that stands as
// a character sits centred in a cell of its own, farther from a
// character-sized neighbour than the pair limit lets a pair span; within
// the limit the stroke belongs to its neighbour.
bool isStrokePairV(const Recg& d, const Recg& f, const TextLine& line) {
  auto partner = [&](const Recg& b) {
    return isCutStroke(b, line, kVerticalLine) || boxHeight(b) * 100 >= line.stdHeight * kStrokePartnerPercent;
  };
  return (isCutStroke(d, line, kVerticalLine) && partner(f)) || (isCutStroke(f, line, kVerticalLine) && partner(d));
}

// A vertical pair joins reading below 1.2 times good, below the right
// join and below the mean of its parts, with no size test and no code
// exclusions; a pair with a cut stroke (isStrokePairV) joins reading below
// good and below the right join, whatever its parts read.
bool joinsPairVertical(const PairStage& s, const Recg& d, const Recg& f, const Recg& out, int rightD) {
  const int od = firstDistance(out), dd = firstDistance(d), fd = firstDistance(f);
  if (od >= rightD) return false;
  if (od * 10 < s.good * kVerticalPairTenths && od < (dd + fd) / 2) return true;
  return od < s.good && isStrokePairV(d, f, *s.line);
}

// A horizontal pair of a cut stroke and a part of a character: at least
// 30 % and below `partnerLimitPercent` of stdWidth wide (a whole character
// beside it is a neighbour), not read as a Latin letter (two strokes, or a
// stroke beside a letter, may be the letters l, i or I of a word).
bool isStrokePairH(const Recg& d, const Recg& f, const TextLine& line, int partnerLimitPercent) {
  auto partner = [&](const Recg& b) {
    return boxWidth(b) * 100 >= line.stdWidth * kStrokePartnerPercent &&
           boxWidth(b) * 100 < line.stdWidth * partnerLimitPercent && !isFullWidthLatinCode(firstCode(b));
  };
  return (isCutStroke(d, line, kHorizontalLine) && partner(f)) || (isCutStroke(f, line, kHorizontalLine) && partner(d));
}

// Both boxes read as Latin letters (two letters of a word never join).
bool bothLatinLetters(const Recg& d, const Recg& f) {
  return isFullWidthLatinCode(firstCode(d)) && isFullWidthLatinCode(firstCode(f));
}

// Whether the pair may join at all, before its join is read: a pair of
// strokes (isStrokePairV, isStrokePairH) joins whatever its parts read;
// another needs a join reading below the mean of its parts, which no join
// does when the mean is 0, and in a horizontal line parts that are not both
// Latin letters. Before the join is read its code is unknown, so a stroke
// pair is tested at the wider partner limit, a kanji's. joinsPair holds for
// no join when this fails.
bool mayJoin(const PairStage& s, const Recg& d, const Recg& f) {
  const bool meanAboveZero = (firstDistance(d) + firstDistance(f)) / 2 > 0;
  if (s.axis.vertical) return meanAboveZero || isStrokePairV(d, f, *s.line);
  constexpr int kWidestPartnerLimit = std::max(kStrokePartnerWidthLimitPercent, kStrokeKanjiPartnerWidthLimitPercent);
  return (meanAboveZero && !bothLatinLetters(d, f)) || isStrokePairH(d, f, *s.line, kWidestPartnerLimit);
}

// A horizontal pair joins reading below 80 % of good, as a character of
// the line's size (20 %) and not as a circled digit or unit symbol, when
// with its right neighbour it reads below the left box and the right join,
// below the mean of its parts, and its parts are not both Latin letters;
// a pair with a cut stroke (isStrokePairH: a part below 75 % of stdWidth,
// or below 90 % when the pair reads as a kanji, whose left stroke thin
// print may cut off whole) joins reading as kana or kanji below the right
// join, whatever its parts read.
bool joinsPair(const PairStage& s, const Recg& d, const Recg& f, const Recg& out, int rightD, int neighbourD) {
  if (s.axis.vertical) return joinsPairVertical(s, d, f, out, rightD);
  const int od = firstDistance(out), dd = firstDistance(d), fd = firstDistance(f);
  if (od >= s.good * kPairJoinGoodPercent / 100 || chkCharSize(&out, s.line, kPairSizePercent) == 0 ||
      isRow13Symbol(firstCode(out)))
    return false;
  if (od + neighbourD < dd + rightD && od < (dd + fd) / 2 && !bothLatinLetters(d, f)) return true;
  // The strokes split off this way are of kana and kanji (リ, に, け).
  const std::uint16_t joined = firstCode(out);
  const int partnerLimit = isKanjiCode(joined) ? kStrokeKanjiPartnerWidthLimitPercent : kStrokePartnerWidthLimitPercent;
  return od < rightD && (isKanaCode(joined) || isKanjiCode(joined)) && isStrokePairH(d, f, *s.line, partnerLimit);
}

// Whether the pair's join is decided whatever its right join reads. Every
// test of the right join's distance in joinsPair asks for it to lie above
// something (the join below it; the join and the neighbour below the left
// box and it), so the join holds for no distance when it fails for the
// largest one, and for every distance when it holds for none at all.
bool decidedWithoutRightJoin(const PairStage& s, const Recg& d, const Recg& f, const Recg& out, int neighbourD) {
  constexpr int kLargestDistance = 0xFFFF;  // distances are 16-bit
  return joinsPair(s, d, f, out, 0, neighbourD) == joinsPair(s, d, f, out, kLargestDistance, neighbourD);
}

// The tests of keeping the left box apart that do not read the join: the
// walk still allows it and both boxes are plain; in a vertical line the box
// is longer than 40 % of stdHeight (no distance bound of its own, no code
// test, no requirement on the previous pair); in a horizontal one it reads
// below good, is wider than 20 % of stdWidth, is no punctuation that stays
// with its neighbour and the previous pair fitted.
bool mayKeepApart(const PairStage& s, const PairWalk& w, bool previousFitted, const Recg& d, const Recg& f) {
  if (!w.pairingAllowed || !isPlainBox(d) || !isPlainBox(f)) return false;
  if (s.axis.vertical) return boxHeight(d) > s.length * kVerticalKeptHeightPercent / 100;
  return firstDistance(d) < s.good && boxWidth(d) > s.length * kKeptWidthPercent / 100 &&
         !isKeptApartExcluded(firstCode(d)) && previousFitted;
}

// The left box kept apart: mayKeepApart, and the join reads far worse than
// good (vertical lines: above 1.2 times good, the box below 70 % and its
// neighbour below 80 % of the join; horizontal: above 140 % of good, the
// box below 60 % and its neighbour below 80 % of it).
bool keepsApart(const PairStage& s, const PairWalk& w, bool previousFitted, const Recg& d, const Recg& f,
                const Recg& out) {
  if (!mayKeepApart(s, w, previousFitted, d, f)) return false;
  const int od = firstDistance(out), dd = firstDistance(d), fd = firstDistance(f);
  if (s.axis.vertical)
    return od * 10 > s.good * kVerticalPairTenths && dd < od * kVerticalKeptLeftPercent / 100 &&
           fd < od * kKeptRightPercent / 100;
  return od > s.good * kKeptApartPercent / 100 && dd < od * kKeptLeftPercent / 100 &&
         fd < od * kKeptRightPercent / 100;
}

// Tests the pair d, f (which fits in L) of the run ending at `last`. On a
// join *group is the new box.
int testPair(const PairStage& s, PairWalk& w, Recg* d, Recg* f, const Recg* last, Recg** group) {
  const bool previousFitted = w.previousFitted;
  w.previousFitted = true;
  // A pair that can neither join nor be kept apart ends the pairing whatever
  // its join reads: the join is not read.
  if (!mayJoin(s, *d, *f) && !mayKeepApart(s, w, previousFitted, *d, *f)) {
    w.rightJoinLeft = nullptr;
    w.pairingAllowed = false;
    return 1;
  }
  Recg out{};
  if (w.rightJoinLeft == d) {
    copyWork(&out, w.rightJoin);
  } else if (const int r = pairJoin(s, d, f, &out); r < 1) {
    return r;
  }
  int rightD = kNoScore, neighbourD = 0;
  Recg* fn = f != last ? f->next : nullptr;
  w.rightJoinLeft = nullptr;
  if (fn != nullptr && s.axis.span(*f, *fn) < s.limit) {
    neighbourD = firstDistance(*fn);
    // The right join is read only when its distance decides the pair; else
    // the next step reads it as its own pair's join, when it tests that pair.
    if (!decidedWithoutRightJoin(s, *d, *f, out, neighbourD)) {
      if (const int r = pairJoin(s, f, fn, &w.rightJoin); r < 1) return r;
      w.rightJoinLeft = f;
      rightD = firstDistance(w.rightJoin);
    }
  }
  if (joinsPair(s, *d, *f, out, rightD, neighbourD)) {
    *group = groupBoxes(out, d, f, s.head);
    return *group != nullptr ? 1 : kGroupNoMemory;
  }
  if (keepsApart(s, w, previousFitted, *d, *f, out)) {
    d->segKind = kSegKeptApart;
  } else {
    w.pairingAllowed = false;
  }
  return 1;
}

// The first box after d, up to `last`, that does not fit in L from d.x1; null when all fit.
Recg* firstBeyondLimit(const Recg* d, Recg* last, const LineAxis& axis, int limit) {
  for (Recg* x = d->next;; x = x->next) {
    if (axis.span(*d, *x) >= limit) return x;
    if (x == last) return nullptr;
  }
}

// A horizontal run of three boxes within L that broken print left of one
// character (の, に split at its thin joins) joins when the whole spans
// kTrioMinWidthPercent to kTrioMaxWidthPercent of stdWidth (a character's
// cell, not a word's letters), no fourth box fits in L with them, and the
// join reads as kana or kanji below kPairJoinGoodPercent of good, at the
// line's size, below the best of its parts and not as a row-13 symbol.
constexpr int kTrioMinWidthPercent = 70;
constexpr int kTrioMaxWidthPercent = 115;

// Whether the boxes d, e, g of a horizontal run (g the last of them) are
// pieces of one character as above: `out` receives their join.
int readsAsOneTrio(const PairStage& s, Recg* d, Recg* g, const Recg* last, Recg* out, bool& one) {
  one = false;
  const int width = g->x2 - d->x1 + 1;
  if (s.axis.vertical || width * 100 < s.length * kTrioMinWidthPercent ||
      width * 100 > s.length * kTrioMaxWidthPercent)
    return 1;
  if (g != last && s.axis.span(*d, *g->next) < s.limit) return 1;
  int best = firstDistance(*d);
  for (const Recg* b = d->next; b != g->next; b = b->next) {
    if (!isPlainBox(*b) || bothLatinLetters(*d, *b)) return 1;
    best = std::min(best, firstDistance(*b));
  }
  if (const int r = recognizeJoin(s.recognition, out, d, g, s.image, s.line, recognitionDirectionOf(s.axis)); r < 1)
    return r;
  const std::uint16_t joined = firstCode(*out);
  const int od = firstDistance(*out);
  one = od < s.good * kPairJoinGoodPercent / 100 && od < best && (isKanaCode(joined) || isKanjiCode(joined)) &&
        chkCharSize(out, s.line, kPairSizePercent) != 0 && !isRow13Symbol(joined);
  return 1;
}

int walkPairRun(const PairStage& s, Recg* first, Recg* last) {
  PairWalk w;
  const Recg* afterRun = last->next;
  for (Recg* d = first; d != last;) {
    Recg* f = d->next;
    if (f != last && s.axis.span(*d, *f->next) < s.limit) {
      Recg trio{};
      bool one = false;
      if (const int r = readsAsOneTrio(s, d, f->next, last, &trio, one); r < 1) return r;
      if (one) {
        Recg* group = groupBoxes(trio, d, f->next, s.head);
        if (group == nullptr) return kGroupNoMemory;
        w.pairingAllowed = true;
        w.rightJoinLeft = nullptr;
        d = group->next;
        if (d == afterRun) return 1;
        continue;
      }
      // Three boxes within L: strokes of one small group, skipped over.
      w.pairingAllowed = w.previousFitted = false;
      w.rightJoinLeft = nullptr;
      d = firstBeyondLimit(d, last, s.axis, s.limit);
      if (d == nullptr) return 1;
      continue;
    }
    if (s.axis.span(*d, *f) < s.limit) {
      Recg* group = nullptr;
      if (const int r = testPair(s, w, d, f, last, &group); r < 1) return r;
      if (group != nullptr) {
        w.pairingAllowed = true;
        w.rightJoinLeft = nullptr;
        d = group->next;
        if (d == afterRun) return 1;
        continue;
      }
    } else {
      w.previousFitted = false;
      w.rightJoinLeft = nullptr;
    }
    d = d->next;
  }
  return 1;
}

// A run of one box: kind 80 when it reads well (and, in a vertical line,
// is shorter than 150 % of stdHeight).
void settleLoneBox(const PairStage& s, Recg* b) {
  if (firstDistance(*b) >= s.good) return;
  if (s.axis.vertical && boxHeight(*b) * 100 >= s.length * kVerticalLoneHeightPercent) return;
  b->segKind = kSegLoneGood;
}

int acceptNarrowAlong(TextLine* line, const LineAxis& axis) {
  if (line == nullptr || line->recg == nullptr) return 1;
  Recg* head = line->recg;
  resetHighKinds(head);
  const NarrowLimits k = axis.vertical
                             ? NarrowLimits{axis, vRecgPercentOf(kVShortLimit, line->stdHeight),
                                            vRecgPercentOf(kVSmallGap, line->stdGap),
                                            vRecgPercentOf(kVShortCentreDistance, line->stdPitch)}
                             : NarrowLimits{axis, hRecgPercentOf(kHNarrowLimit, line->stdWidth),
                                            hRecgPercentOf(kHSmallGap, line->stdGap),
                                            hRecgPercentOf(kHShortCentreDistance, line->stdPitch)};
  for (Recg* b = head->next; b != head; b = b->next) {
    if (!isPlainBox(*b) || !narrowEnough(*b, axis, k.limit) || firstDistance(*b) >= line->goodDistance) continue;
    if (!narrowBoxRejected(*b, prevBox(b, head), nextBox(b, head), line, k)) b->segKind = kSegNarrowAccepted;
  }
  return 1;
}

int joinPairsAlong(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image, const LineAxis& axis) {
  if (line == nullptr || line->recg == nullptr) return 1;
  Recg* head = line->recg;
  resetHighKinds(head);
  const int limit = axis.vertical ? vRecgPercentOf(kVPairLimit, line->stdHeight)
                                  : hRecgPercentOf(kHNarrowLimit, line->stdWidth);
  const PairStage s{recognition, line, image, head, axis, limit, line->goodDistance, axis.standardLength(*line)};
  for (Recg* b = head->next; b != head;) {
    if (!isPlainBox(*b)) {
      b = b->next;
      continue;
    }
    Recg* last = b;
    while (last->next != head && isPlainBox(*last->next)) last = last->next;
    Recg* afterRun = last->next;
    if (b == last) {
      settleLoneBox(s, b);
    } else if (const int r = walkPairRun(s, b, last); r < 1) {
      return r;
    }
    b = afterRun;
  }
  return 1;
}

int acceptByPitchAlong(TextLine* line, const LineAxis& axis) {
  if (line == nullptr || line->recg == nullptr) return 1;
  Recg* head = line->recg;
  resetHighKinds(head);
  const int limit = axis.vertical ? vRecgPercentOf(kVPitchLimit, line->stdHeight)
                                  : hRecgPercentOf(kHPitchLimit, line->stdWidth);
  for (Recg* b = head->next; b != head; b = b->next) {
    if (!isPlainBox(*b) || !narrowEnough(*b, axis, limit) || firstDistance(*b) >= line->goodDistance) continue;
    if (!pitchBoxRejected(*b, prevBox(b, head), nextBox(b, head), axis, limit)) b->segKind = kSegPitchAccepted;
  }
  return 1;
}

}  // namespace

int acceptNarrowBoxes(TextLine* line) { return acceptNarrowAlong(line, kHorizontalLine); }
int vAcceptNarrowBoxes(TextLine* line) { return acceptNarrowAlong(line, kVerticalLine); }

int joinNarrowPairs(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
  return joinPairsAlong(recognition, line, image, kHorizontalLine);
}

int vJoinNarrowPairs(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
  return joinPairsAlong(recognition, line, image, kVerticalLine);
}

int acceptByPitch(TextLine* line) { return acceptByPitchAlong(line, kHorizontalLine); }
int vAcceptByPitch(TextLine* line) { return acceptByPitchAlong(line, kVerticalLine); }
