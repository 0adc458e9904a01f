#pragma once
// The three statistics of a field's character model, over every box of
// every line of the field: character size, gap between characters and the
// typical box height (vertical writing: box width) the others refer to.
// Each compares the boxes with the field's current model (charWidth,
// charHeight) and keeps only values within one standard deviation of their
// mean: the mean and the deviation are integers (the variance is taken over
// n - 1 and its square root truncated), and the result is the integer mean
// of the values kept.
//
// While they run, sample boxes carry kind 1; the gap and height statistics
// leave every box at kind -1. Each returns 1 with its result set, 0 when it
// fails (no field or lines, fewer than two samples, an empty selection);
// a failed statistic leaves its result alone.

#include <cstdint>

#include "records/records.h"

// Box kind of a sample while the statistics run.
inline constexpr std::int16_t kModelSampleKind = 1;

// Character width and height. Samples: boxes whose width lies within 60 %
// to 200 % of charWidth and height within 60 % to 200 % of charHeight, and
// whose height is aspectPercent % to (200 - aspectPercent) % of their
// width; when there is none, the same sizes with the height 50 % to 200 %
// of the width. The samples keep kind 1 (every other box gets -1) for the
// gap statistics.
int charSizeStatistics(std::int16_t* width, std::int16_t* height, Fld* field, int aspectPercent);

// Gap between characters: next.x1 - box.x2 + 1 over every pair of
// neighbouring boxes of a line that are both samples of charSizeStatistics
// (vertical: next.y1 - box.y2 + 1). Then every box gets kind -1, whatever
// the result.
int charGapStatistics(Fld* field, std::int16_t* gap);
int vCharGapStatistics(Fld* field, std::int16_t* gap);

// Typical box height: the heights strictly between 60 % and 200 % of
// charHeight (vertical: the widths, against charHeight as well).
int charHeightStatistics(std::int16_t* height, Fld* field);
int vCharHeightStatistics(std::int16_t* height, Fld* field);
