#pragma once
// The split stages of a horizontal line: boxes that hold touching
// characters are cut into pieces at the valleys of their column projection
// and at a grid of the standard width; the cut whose piece recognises best
// is taken, piece after piece, and the box is replaced by its pieces when
// they read better than it did.
//
// `direction` 0 walks the boxes' pieces from the left, 1 from the right.
// Lines narrower than 10 pixels in stdWidth are never split. Both stages
// first reset the kinds above 1004 and look only at kind -1 boxes; the walk
// over the line goes on after the pieces of a replaced box.

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

enum : int {
  kSplitLeftToRight = 0,
  kSplitRightToLeft = 1,
};

// The first splitter: poorly recognised or wide boxes are split with the
// expected width stdWidth (tolerance 35 % of it when the width came from a
// kanji, else 50 %); pieces compete with the pieces of a split that joins
// the first piece to the neighbour on the walking side. A box of 2.5
// standard widths or more takes the better pieces whatever its own reading.
// A poorly read box between two well read characters is left alone unless
// it is wider than 1.2 character sizes (the larger of stdWidth and
// stdHeight); then it takes only a clear cut: pieces at least half stdWidth
// wide that read below goodDistance as kana or kanji, and at most a
// narrower last piece (a stop) read as no Latin letter or digit, the
// pieces reading better than the box. `threshold` is the distance below
// which a piece counts. Returns 1, or at once a recogniser
// failure or kNoMemory (the box being split stays in the line).
int splitByScore(const RecognitionPort& recognition, TextLine* line, int direction, int threshold,
                 const CPICT_INFO* image);

// The second splitter, in half-width mode: boxes reading at or above the
// threshold and wider than 60 % of stdWidth are cut into pieces of half the
// standard width (tolerance 30 % of it), in strict mode, and replaced by
// them whenever there are any. Returns 1, a recogniser failure or kNoMemory.
int splitHalfWidth(const RecognitionPort& recognition, TextLine* line, int direction, int threshold,
                   const CPICT_INFO* image);
