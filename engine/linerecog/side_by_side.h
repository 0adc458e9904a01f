#pragma once
// Two half-width characters set side by side in one cell of a vertical
// line (a two-digit number, for example) come out of the layout as one
// box. This stage cuts such a box at the white columns between its two
// halves and keeps the halves when both read as digits.

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// For each plain box of the line that is shorter than 1.2 x stdHeight and
// taller than half of it, and that reads at or above goodDistance or fails
// chkCharHSize (30): when its columns hold one white run inside (between
// the first white column after its first and the last white column before
// its last, no black column), the parts left and right of the run, trimmed
// to their black rows, are recognised through the cache with direction 3.
// When both parts have a full-width digit, Ｉ or ｌ among their first three
// candidates, that candidate becomes each part's first (Ｉ and ｌ then read
// as １) and the box is replaced by the two parts, left before right, both
// of kind 10 (replaceRecgByCandidateV). Returns 1, or at once a recogniser
// failure or kNoMemory.
int splitSideBySide(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image);
