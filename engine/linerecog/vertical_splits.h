#pragma once
// The split stages of a vertical line: boxes taller than a character of
// the line's standard height are cut into pieces along y at the valleys of
// their row projection and a grid of stdHeight, the piece that reads best
// taken piece after piece from the top or from the bottom.

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// Modes of splitVertical.
enum : int {
  kVerticalSplitFull = 0,  // pieces of stdHeight
  kVerticalSplitHalf = 1,  // pieces of half stdHeight, in strict mode
};

// Directions of splitVertical.
enum : int {
  kSplitTopDown = 0,
  kSplitBottomUp = 1,
};

// Splits every plain box whose standard height (the common library's, for
// its first code at its height) exceeds the size limit Q and which reads at
// or above `threshold` (mode 0 also: whose standard height exceeds 1.6 x
// stdHeight). Mode 0: Q = V11 of stdHeight, expected piece height stdHeight,
// tolerance 35 % of it; mode 1: Q and the expected height halved, tolerance
// V12 of stdHeight halved. In the Chinese modes 100 and 200 Q is multiplied
// by the line's character aspect (chineseCharAspect). Pieces come from the
// plain makers along y (piece_makers.h) and replace the box whenever there
// are any (replaceRecgByCandidateV). Nothing happens when stdHeight is
// below 10. Returns 1, or at once a recogniser failure or kNoMemory (the box
// being split stays in the line).
int splitVertical(const RecognitionPort& recognition, TextLine* line, int mode, int direction, int threshold,
                  const CPICT_INFO* image);

// The aspect of the line's well-read characters: over the boxes of kind
// below 1005 that read below the mean first distance of those boxes and
// are taller than 0.8 x stdHeight and wider than 0.8 x stdWidth, the sum
// of their heights over the sum of their widths, times 1.1 when above 1.2;
// 1 when there are none.
double chineseCharAspect(const TextLine& line);
