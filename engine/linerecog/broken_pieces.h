#pragma once
// Lines broken into pieces: when a horizontal line holds far more boxes
// than characters of its size fit in its length (thin strokes lost, each
// character cut into strokes and specks), runs of pieces that together
// make a box of about the character size are joined into one box when the
// joined box reads well enough.

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// Whether the line holds more than 1.9 boxes per character size along its
// length, the character size being the line's height (a horizontal line of
// full-width characters holds about one box per height when the print is
// whole, up to about 1.6 with the left and right parts of split kana and
// kanji).
bool isBrokenLineH(const TextLine& line);

// On a broken line (isBrokenLineH), walks the plain boxes from the left:
// of the runs starting at a box that span from 60 % to 110 % of the line's
// height, the one whose join reads best is grouped (kind 60, the pieces as
// its ring) when that reading is below `threshold` (the pipeline gives its
// loose bound, 1.5 x goodDistance: a whole character of broken print reads
// worse than one of intact print); the walk goes on after the group, or
// after the box when no run qualifies. Other lines are left alone. Returns
// 1, or at once a recogniser failure or kNoMemory (groups made before stay).
int joinBrokenPieces(const RecognitionPort& recognition, TextLine* line, int threshold, const CPICT_INFO* image);
