// The split stages of a horizontal line.

#include "engine/linerecog/box_splits.h"

#include <algorithm>
#include <utility>

#include "engine/linerecog/box_recognition.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/piece_makers.h"
#include "engine/linerecog/piece_splice.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "engine/linerecog/shift_jis_classes.h"
#include "records/recg_list.h"
#include "platform/brennick/box_measures.h"
#include "platform/brennick/size_tests.h"

namespace {

constexpr int kSmallestSplitWidth = 10;    // lines narrower in stdWidth are never split
constexpr int kKanjiTolerance = 35;        // percent of stdWidth
constexpr int kOtherTolerance = 50;
constexpr int kWideFactorTenths = 16;      // 1.6 x stdWidth: always tried
constexpr int kSeveralWideFactorTenths = 25;  // 2.5 x stdWidth: never one character
constexpr int kNarrowPercent = 70;         // below: only beside a radical
constexpr int kNeighbourSizePercent = 20;  // neighbours that read as characters
constexpr int kPieceSizePercent = 30;
constexpr int kLatinPercent = 60;          // Latin neighbours' standard width
constexpr int kOverwidePercent = 120;      // of the character size: wider than one character

bool isLatinOrDigit(const Recg& b) { return isFullWidthLatinCode(firstCode(b)) || isFullWidthDigitCode(firstCode(b)); }

struct SplitStage {
  const RecognitionPort& recognition;
  TextLine* line;
  const CPICT_INFO* image;
  Recg* head;
  int direction;
  int threshold;
  int width;  // stdWidth
  int good;
};

// A poorly read box wider than one character of the line can be: swollen
// print runs two characters into one box. The character size is the larger
// of the standard width and height, as a line of mostly Latin letters
// measures its width on them.
bool isOverwidePoorBox(const SplitStage& s, const Recg& u) {
  const int size = std::max<int>(s.width, s.line->stdHeight);
  return firstDistance(u) >= s.good && boxWidth(u) * 100 > size * kOverwidePercent;
}

// Whether the first splitter tries u, and how its pieces must read.
enum class SplitTrial {
  kSkip,
  kTry,          // the pieces replace u when they read better on average
  kTryClearCut,  // ... and each reads clearly as a Japanese character
};

// The first splitter's tests of whether u is left alone.
SplitTrial splitTrialOf(const SplitStage& s, const Recg& u, const Recg* p, const Recg* n) {
  const int ud = firstDistance(u), w = boxWidth(u);
  const int wide = s.width * kWideFactorTenths / 10;
  if (ud < s.good && w < wide) return SplitTrial::kSkip;
  if (ud >= s.good && w < s.width * kNarrowPercent / 100) {
    // A narrow box is only split off a radical on the walking side.
    const bool radical = s.direction == kSplitLeftToRight
                             ? p != nullptr && isHorizontalRadical(firstCode(*p), kRadicalLeft) != 0
                             : n != nullptr && isHorizontalRadical(firstCode(*n), kRadicalRight) != 0;
    return radical ? SplitTrial::kTry : SplitTrial::kSkip;
  }
  if (w >= s.width * kNarrowPercent / 100 && w < wide && p != nullptr && n != nullptr) {
    const auto readsWell = [&](const Recg& b) {
      return firstDistance(b) < s.good && chkCharHSize(&b, s.line, kNeighbourSizePercent) != 0 && !isLatinOrDigit(b);
    };
    // Between two well read characters a box is one character unless it is
    // too wide for one; then only a clear cut is taken.
    if (readsWell(*p) && readsWell(*n)) return isOverwidePoorBox(s, u) ? SplitTrial::kTryClearCut : SplitTrial::kSkip;
  }
  if (p != nullptr && n != nullptr && isFullWidthLatinCode(firstCode(*p)) && isFullWidthLatinCode(firstCode(*n))) {
    const int limit = s.width * kLatinPercent / 100;
    const bool wideLetters = getStdWidth(firstCode(*p), boxWidth(*p)) > limit &&
                             getStdWidth(firstCode(*n), boxWidth(*n)) > limit;
    return wideLetters ? SplitTrial::kTry : SplitTrial::kSkip;
  }
  return SplitTrial::kTry;
}

// A clear cut: every piece of at least half the standard width reads
// below the good distance as a kana or kanji, and a narrower piece is the
// stop after them: the last piece, read as no Latin letter or digit (a
// stop cut from the kana it ran into may read poorly as anything; the stop
// rules of the recogniser name it). The pieces run from the left.
bool piecesReadClearly(const SplitStage& s, const Recg* list) {
  for (const Recg* b = list->next; b != list; b = b->next) {
    const std::uint16_t code = firstCode(*b);
    if (2 * boxWidth(*b) < s.width) {
      if (b != list->prev || isLatinOrDigit(*b)) return false;
    } else if (firstDistance(*b) >= s.good || !(isKanaCode(code) || isKanjiCode(code))) {
      return false;
    }
  }
  return true;
}

// The mean distance of Q's pieces; the piece at Q's open end counts with
// its join to the neighbour there when that neighbour fails the size test
// and the join reads better.
int plainListScore(const SplitStage& s, Recg* q, const Recg* p, const Recg* n, int* score) {
  *score = kNoScore;
  if (numberOfRecgs(q) == 0) return 1;
  long long sum = 0;
  int count = 0;
  for (const Recg* b = q->next; b != q; b = b->next, ++count) sum += firstDistance(*b);
  const bool fromLeft = s.direction == kSplitLeftToRight;
  const Recg* open = fromLeft ? n : p;
  if (open != nullptr && chkCharHSize(open, s.line, kPieceSizePercent) == 0) {
    const Recg* piece = fromLeft ? q->prev : q->next;
    Recg join{};
    const int r = recognizeUnionBox(s.recognition, *piece, *open, &join, s.image, s.line, kRecgDirectionHorizontal);
    if (r < 1) return r;
    if (firstDistance(join) < firstDistance(*piece)) sum += firstDistance(join) - firstDistance(*piece);
  }
  *score = static_cast<int>(sum / count);
  return 1;
}

PieceSpec splitSpec(const SplitStage& s, int expected, int tolerance) {
  return PieceSpec{&s.recognition, s.line, s.image, expected, tolerance, s.width, s.threshold};
}

// Makes the two piece lists of the first splitter and their scores.
int makeCompetingLists(const SplitStage& s, const Recg& u, const Recg* p, const Recg* n, OwnedPieces& q,
                       OwnedPieces& r, int* qScore, int* rScore) {
  const int tolerance = s.width * (s.line->kanjiSized == 1 ? kKanjiTolerance : kOtherTolerance) / 100;
  const PieceSpec spec = splitSpec(s, s.width, tolerance);
  *rScore = kNoScore;
  int res;
  if (s.direction == kSplitLeftToRight) {
    if ((res = makePiecesNeighbourTested(u, n, spec, &q.list)) < 1) return res;
    if (p != nullptr && !(chkCharHSize(p, s.line, kPieceSizePercent) != 0 && !q.empty())) {
      if ((res = makePiecesLeftJoint(u, *p, spec, &r.list, rScore)) < 1) return res;
    }
  } else {
    if ((res = makePiecesRightPlain(u, spec, false, &q.list)) < 1) return res;
    reverseRecgList(q.list);
    if (n != nullptr && !(chkCharHSize(n, s.line, kPieceSizePercent) != 0 && !q.empty())) {
      if ((res = makePiecesRightJoint(u, *n, spec, &r.list, rScore)) < 1) return res;
      reverseRecgList(r.list);
    }
  }
  return plainListScore(s, q.list, p, n, qScore);
}

// Splits u when its pieces read better; *resume is the box after which the walk goes on.
int splitOneBox(const SplitStage& s, Recg* u, Recg** resume) {
  *resume = u;
  Recg* p = prevBox(u, s.head);
  Recg* n = nextBox(u, s.head);
  const SplitTrial trial = splitTrialOf(s, *u, p, n);
  if (trial == SplitTrial::kSkip) return 1;
  OwnedPieces q, r;
  int qScore = kNoScore, rScore = kNoScore;
  if (const int res = makeCompetingLists(s, *u, p, n, q, r, &qScore, &rScore); res < 1) return res;
  // A box of several standard widths holds several characters, however well
  // it reads as one: it takes its pieces whenever there are some.
  const bool severalWide = boxWidth(*u) >= s.width * kSeveralWideFactorTenths / 10;
  const int ud = severalWide ? kNoScore : firstDistance(*u);
  if (qScore >= ud && rScore >= ud) return 1;
  OwnedPieces& chosen = qScore < rScore ? q : r;
  if (trial == SplitTrial::kTryClearCut && !piecesReadClearly(s, chosen.list)) return 1;
  *resume = replaceRecgByCandidate2(u, &chosen.list, s.head);
  return 1;
}

int splitHalfOneBox(const SplitStage& s, Recg* u, Recg** resume) {
  *resume = u;
  const PieceSpec spec =
      splitSpec(s, s.width / 2, hRecgPercentOf(kHHalfSplitTolerance, s.width) / 2);
  OwnedPieces q;
  if (s.direction == kSplitLeftToRight) {
    if (const int res = makePiecesLeftPlain(*u, spec, true, &q.list); res < 1) return res;
  } else {
    if (const int res = makePiecesRightPlain(*u, spec, true, &q.list); res < 1) return res;
    reverseRecgList(q.list);
  }
  if (!q.empty()) *resume = replaceRecgByCandidate2(u, &q.list, s.head);
  return 1;
}

// Runs `splitOne` over every kind -1 box of the line.
template <class F>
int splitLine(const RecognitionPort& recognition, TextLine* line, int direction, int threshold, const CPICT_INFO* image,
              F splitOne) {
  if (line == nullptr || line->recg == nullptr || line->stdWidth < kSmallestSplitWidth) return 1;
  Recg* head = line->recg;
  resetHighKinds(head);
  const SplitStage s{recognition, line, image, head, direction, threshold, line->stdWidth, line->goodDistance};
  return splitWantedBoxes(
      head, [](const Recg& b) { return b.segKind == kSegPlain; },
      [&](Recg* b, Recg** resume) { return splitOne(s, b, resume); });
}

}  // namespace

int splitByScore(const RecognitionPort& recognition, TextLine* line, int direction, int threshold,
                 const CPICT_INFO* image) {
  return splitLine(recognition, line, direction, threshold, image, splitOneBox);
}

int splitHalfWidth(const RecognitionPort& recognition, TextLine* line, int direction, int threshold,
                   const CPICT_INFO* image) {
  return splitLine(recognition, line, direction, threshold, image, [](const SplitStage& s, Recg* u, Recg** resume) {
    *resume = u;
    const int halfSize = hRecgPercentOf(kHHalfSplitSize, s.width) / 2;
    if (firstDistance(*u) < s.threshold || boxWidth(*u) <= halfSize) return 1;
    return splitHalfOneBox(s, u, resume);
  });
}
