// The split stages of a vertical line.

#include "engine/linerecog/vertical_splits.h"

#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/piece_makers.h"
#include "engine/linerecog/piece_splice.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "records/recg_list.h"
#include "platform/brennick/size_tests.h"

namespace {

constexpr int kSmallestSplitHeight = 10;  // lines shorter in stdHeight are never split
constexpr int kFullTolerance = 70;        // mode 0: 70 x h / 200
constexpr int kTallFactorTenths = 16;     // mode 0 splits boxes standing taller than 1.6 x h
constexpr double kAspectSizeShare = 0.8;  // boxes measured for the aspect
constexpr double kAspectHigh = 1.2;
constexpr double kAspectRaise = 1.1;

bool isChineseMode(short mode) { return mode == 100 || mode == 200; }

// Limits worked out once for a line and then applied to each box. spec holds pointers to the port,
// the line and the image, so it is good only while the splitVertical call that made it runs.
struct VerticalSplit {
  int limit;      // Q
  PieceSpec spec;
  bool strict;
  bool tallAlone;  // mode 0: a standard height above 1.6 x h splits whatever the distance
  int tall;
};

VerticalSplit verticalSplitOf(const RecognitionPort& recognition, TextLine* line, int mode, int threshold,
                              const CPICT_INFO* image) {
  const int h = line->stdHeight;
  VerticalSplit v{};
  if (mode == kVerticalSplitFull) {
    v.limit = vRecgPercentOf(kVSplitSize, h);
    // For h = 40 the expected height is 40 and the tolerance 70 x 40 / 200 = 14.
    v.spec = PieceSpec{&recognition, line, image, h, kFullTolerance * h / 200, h, threshold, kVerticalLine};
  } else {
    // Dividing by 200 takes the percentage and halves it in a single integer division, so rounding
    // down happens once.
    v.limit = h * vRecgThreshold()[kVSplitSize] / 200;
    v.spec = PieceSpec{&recognition, line, image, h / 2, h * vRecgThreshold()[kVHalfSplitTolerance] / 200, h, threshold,
                       kVerticalLine};
  }
  // Only the limit follows the aspect; tall keeps to the plain stdHeight.
  if (isChineseMode(recognition.chineseMode())) v.limit = static_cast<int>(v.limit * chineseCharAspect(*line));
  v.strict = mode == kVerticalSplitHalf;
  v.tallAlone = mode == kVerticalSplitFull;
  v.tall = h * kTallFactorTenths / 10;
  return v;
}

// The second test ignores the reading: with h = 40 in mode 0 tall is 64, so a standard height of
// 65 is split even when the box reads well.
bool wantsSplit(const VerticalSplit& v, const Recg& g) {
  const int standard = getStdHeight(firstCode(g), boxHeight(g));
  return (standard > v.limit && firstDistance(g) >= v.spec.threshold) || (v.tallAlone && standard > v.tall);
}

// Splits g when its pieces come; *resume is the box after which the walk goes on.
int splitOneBox(const VerticalSplit& v, int direction, Recg* g, Recg* head, Recg** resume) {
  *resume = g;
  OwnedPieces pieces;
  if (direction == kSplitTopDown) {
    // Below 1 is a failure, passed up before the line is touched, so g is still in it.
    if (const int r = makePiecesLeftPlain(*g, v.spec, v.strict, &pieces.list); r < 1) return r;
  } else {
    if (const int r = makePiecesRightPlain(*g, v.spec, v.strict, &pieces.list); r < 1) return r;
    reverseRecgList(pieces.list);  // back to top-to-bottom order
  }
  // g gives way to its pieces here, so the walk must go on from the last of them. With no pieces
  // *resume stays at g.
  if (!pieces.empty()) *resume = replaceRecgByCandidateV(g, &pieces.list, head);
  return 1;
}

}  // namespace

double chineseCharAspect(const TextLine& line) {
  if (line.recg == nullptr) return 1;
  const Recg* head = line.recg;
  long long sum = 0;
  int n = 0;
  // The list is a ring whose head is no character, so the walk starts after it and stops on
  // reaching it.
  for (const Recg* b = head->next; b != head; b = b->next) {
    if (b->segKind > kSegHighKindLimit) continue;
    sum += firstDistance(*b);
    ++n;
  }
  if (n == 0) return 1;
  const double mean = static_cast<double>(sum) / n;
  long long heights = 0, widths = 0;
  for (const Recg* b = head->next; b != head; b = b->next) {
    // Distances 400, 600 and 1100 have the mean 700, so the first two are measured. When all read
    // alike none is below the mean, and the result is 1.
    if (b->segKind > kSegHighKindLimit || firstDistance(*b) >= mean) continue;
    if (boxHeight(*b) <= kAspectSizeShare * line.stdHeight || boxWidth(*b) <= kAspectSizeShare * line.stdWidth)
      continue;
    heights += boxHeight(*b);
    widths += boxWidth(*b);
  }
  if (widths == 0) return 1;
  const double x = static_cast<double>(heights) / static_cast<double>(widths);
  // The raise comes as a step: 1.2 stays 1.2, while 1.3 becomes 1.43.
  return x > kAspectHigh ? x * kAspectRaise : x;
}

int splitVertical(const RecognitionPort& recognition, TextLine* line, int mode, int direction, int threshold,
                  const CPICT_INFO* image) {
  if (line == nullptr || line->recg == nullptr || line->stdHeight < kSmallestSplitHeight) return 1;
  Recg* head = line->recg;
  // Comes before resetHighKinds because chineseCharAspect leaves out boxes by their high kinds,
  // which must still be in place.
  const VerticalSplit v = verticalSplitOf(recognition, line, mode, threshold, image);
  resetHighKinds(head);
  return splitWantedBoxes(
      head, [&](const Recg& b) { return b.segKind == kSegPlain && wantsSplit(v, b); },
      [&](Recg* b, Recg** resume) { return splitOneBox(v, direction, b, head, resume); });
}
