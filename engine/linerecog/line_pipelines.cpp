// The horizontal and vertical line pipelines.

#include "engine/linerecog/line_pipelines.h"

#include "engine/linerecog/alternatives.h"
#include "engine/linerecog/box_recognition.h"
#include "engine/linerecog/box_splits.h"
#include "engine/linerecog/broken_pieces.h"
#include "engine/linerecog/english_line.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/line_size_statistics.h"
#include "engine/linerecog/mark_joins.h"
#include "engine/linerecog/narrow_boxes.h"
#include "engine/linerecog/side_by_side.h"
#include "engine/linerecog/vertical_splits.h"
namespace {

// The second round of the score splits reads up to 1.5 x goodDistance.
int looseThreshold(int good) { return good * 3 / 2; }

// Runs the stages in order; the first result below 1 ends the run.
template <class... Stage>
int runStages(Stage... stages) {
  int r = 1;
  ((r = r < 1 ? r : stages()), ...);
  return r;
}

// A joined box of an earlier run of the pipeline lets its ring go: the
// pipeline's first recognition of the boxes makes every box plain, and a
// plain box's pointer would be taken for a chain of alternatives.
void releaseEarlierRings(TextLine* line) {
  if (line == nullptr || line->recg == nullptr) return;
  for (Recg* b = line->recg->next; b != line->recg; b = b->next) {
    if (b->segKind == kSegRing) dropAlternatives(b, line->recg);
  }
}

// The start of both pipelines: the cache freed, every box recognised
// (a failure returns before the line is measured), the line measured.
template <class Recognize, class Measure>
int recognizeAndMeasure(const RecognitionPort& recognition, TextLine* line, const AreaAttributes* attributes,
                        const CPICT_INFO* image, Recognize recognize, Measure measure) {
  freeBoxResultCache();
  releaseEarlierRings(line);
  if (const int r = recognize(recognition, line, image); r < 1) return r;
  return measure(line, attributes, image);
}

int englishPath(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
  const int r = splitEnglishLine(recognition, line, image);
  freeBoxResultCache();  // whatever the result
  return r > 0 ? 1 : r;
}

// The pieces of a broken line joined; a broken line whose standard width
// was measured on a piece is measured again on its joined characters, so
// that the later stages and the recogniser work from the character size.
int joinBrokenPiecesAndMeasure(const RecognitionPort& recognition, TextLine* line, const AreaAttributes* attributes,
                               const CPICT_INFO* image, int threshold, RowSampling rows) {
  const bool measuredOnPiece = isBrokenLineH(*line, rows) && isMeasuredOnPieceH(*line);
  if (const int r = joinBrokenPieces(recognition, line, threshold, image, rows); r < 1 || !measuredOnPiece) return r;
  return measureLineH(line, attributes, image);
}

int horizontalStages(const RecognitionPort& recognition, TextLine* line, const AreaAttributes* attributes,
                     const CPICT_INFO* image, RowSampling rows) {
  const int good = line->goodDistance;
  const int loose = looseThreshold(good);
  return runStages([&] { return joinSmallMarks(recognition, line, image); },
                   [&] { return joinBrokenPiecesAndMeasure(recognition, line, attributes, image, loose, rows); },
                   [&] { return acceptNarrowBoxes(line); },
                   [&] { return joinNarrowPairs(recognition, line, image); },
                   [&] { return acceptByPitch(line); },
                   [&] { return splitByScore(recognition, line, kSplitLeftToRight, good, image); },
                   [&] { return splitByScore(recognition, line, kSplitRightToLeft, good, image); },
                   [&] { return splitByScore(recognition, line, kSplitLeftToRight, loose, image); },
                   [&] { return splitByScore(recognition, line, kSplitRightToLeft, loose, image); },
                   [&] { return splitHalfWidth(recognition, line, kSplitLeftToRight, good, image); },
                   [&] { return splitHalfWidth(recognition, line, kSplitRightToLeft, good, image); },
                   [&] { return buildAlternatives(recognition, line, image); });
}

// The half-height split needs the Japanese proportions: the
// Chinese modes 100 and 200 skip it.
int halfHeightSplits(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image, int good) {
  const short mode = recognition.chineseMode();
  if (mode == 100 || mode == 200) return 1;
  return runStages([&] { return splitVertical(recognition, line, kVerticalSplitHalf, kSplitTopDown, good, image); },
                   [&] { return splitVertical(recognition, line, kVerticalSplitHalf, kSplitBottomUp, good, image); });
}

int verticalStages(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image, RowSampling rows) {
  const int good = line->goodDistance;
  const int loose = looseThreshold(good);
  return runStages([&] { return vJoinSmallMarks(recognition, line, image); },
                   [&] { return vJoinBrokenPieces(recognition, line, loose, image, rows); },
                   [&] { return splitSideBySide(recognition, line, image); },
                   [&] { return vAcceptNarrowBoxes(line); },
                   [&] { return vJoinNarrowPairs(recognition, line, image); },
                   [&] { return vAcceptByPitch(line); },
                   [&] { return splitVertical(recognition, line, kVerticalSplitFull, kSplitTopDown, good, image); },
                   [&] { return splitVertical(recognition, line, kVerticalSplitFull, kSplitBottomUp, good, image); },
                   [&] { return splitVertical(recognition, line, kVerticalSplitFull, kSplitTopDown, loose, image); },
                   [&] { return splitVertical(recognition, line, kVerticalSplitFull, kSplitBottomUp, loose, image); },
                   [&] { return vJoinNarrowPairs(recognition, line, image); },
                   [&] { return halfHeightSplits(recognition, line, image, good); },
                   [&] { return vBuildAlternatives(recognition, line, image); });
}

}  // namespace

int recognizeLineH(const RecognitionPort& recognition, TextLine* line, const AreaAttributes* attributes,
                   const CPICT_INFO* image, RowSampling rows) {
  if (const int r = recognizeAndMeasure(recognition, line, attributes, image, recognizeLineBoxes, measureLineH); r < 1)
    return r;
  if (line == nullptr) return 1;
  if (isEnglishLine(attributes)) return englishPath(recognition, line, image);
  if (const int r = horizontalStages(recognition, line, attributes, image, rows); r < 1) return r;
  freeBoxResultCache();
  return 1;
}

int recognizeLineV(const RecognitionPort& recognition, TextLine* line, const AreaAttributes* attributes,
                   const CPICT_INFO* image, RowSampling rows) {
  if (const int r = recognizeAndMeasure(recognition, line, attributes, image, vRecognizeLineBoxes, measureLineV);
      r < 1)
    return r;
  if (line == nullptr) return 1;
  if (const int r = verticalStages(recognition, line, image, rows); r < 1) return r;
  freeBoxResultCache();
  return 1;
}
