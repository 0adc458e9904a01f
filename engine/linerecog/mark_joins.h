#pragma once
// Small marks of a horizontal line and their joins: a dot, a stroke that
// broke off or a comma-sized piece is joined to its left or right neighbour
// (or to both boxes on one side) when the joined box recognises better than
// the parts; a mark that no join helps stays kind 5, which every later
// stage leaves alone.

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// Marks the line's small marks (kind 5; every other box becomes -1) and
// tries their joins through the rectangle cache with `recognition`. In its
// Chinese mode some marks first read at the line's mean distance (chineseMarkDistances).
// Returns 1 (also for a line without boxes), or at once a recogniser
// failure or kNoMemory; joins made before stay.
int joinSmallMarks(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image);

// The vertical twin: marks are small against the line's width (V4) and lie
// at its right (V5); every mark is tried, above and below, with direction 2
// and chkCharVSize; a triple needs only its far box within stdHeight of the
// mark. No Chinese-mode distances. A mark no join helps is dropped to -1
// when it sits nearer the box below it than the one above and that box is
// hiragana or katakana; otherwise it stays kind 5.
int vJoinSmallMarks(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image);

// The Chinese modes' distance table: every kind-5 mark whose first code and
// shape fit a row of the table of the line's mode (100, 200 or 300) gets
// its first distance lowered to the line's lineMeanDistance when that is
// smaller. Nothing in mode 0.
void chineseMarkDistances(TextLine* line, short mode);
