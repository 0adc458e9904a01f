#pragma once
// The English path of a horizontal line: English text needs no joins of
// marks or pieces, only the poorly read wide boxes (touching letters) are
// cut into pieces of about half the standard width.

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// An English line: the field's European flag is 1, or it is 0 with the
// language code 1. A null block is not English.
bool isEnglishLine(const AreaAttributes* attributes);

// Splits every box of the line that reads at or above goodDistance and is
// wider than 60 % of stdWidth (w) at the cut candidates (grid w / 2) that
// lie in windows of w / 2 +- w / 5 from the piece's start: each window's
// best reading piece (pieces reading at or above goodDistance stop the
// box's split) is taken, up to two empty windows are stepped over, and the
// rest after the last piece becomes one last piece whatever it reads. All
// pieces have kind -1; every kind above 1004 becomes -1 first. Returns 1,
// or at once a recogniser failure or kNoMemory (the box being split stays).
int splitEnglishLine(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image);
