#pragma once
// Word spaces of English lines: the boxes of a working copy are widened by
// the line's letter spacing (and a few letters are trimmed to their ink), a
// word-space threshold is split off the gap histogram by Otsu's method, and
// spaces go into the real result list at the gaps that reach it.

#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// Word spaces of one horizontal line (its result list); marked with
// attribute 2. `image` is the page's 1-bit image for the letter
// corrections, or null. A line with one box or none gets nothing. 1 or kNoMemory.
int insertEnglishSpaces(TextLine* line, const CPICT_INFO* image);

// The word-space threshold of the boxes of `list` (in order) for the
// character width `width`: 100 for one box or none, otherwise found from
// the gap histogram by repeated Otsu splits.
int wordSpaceThreshold(const Recg* list, int width);
