#pragma once
// Japanese-English spacing: runs of full-width Latin words inside Japanese
// lines are spaced as English lines of their own, with word spaces from
// their own gap statistics and spaces to their Japanese neighbours measured
// in their own character size.

#include <cstdint>

#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// The turn mark of a box read lying on its side in a vertical line
// (Recg::workMark); spaces made in a turned run get it too.
inline constexpr std::int16_t kRecgTurned = 90;

// Spaces the Latin runs of every line of the field (lines of the alternate
// character kind are skipped while the ruby switch is 1): in a horizontal
// line a run of more than one letter with more letters than digits and
// symbols, in a vertical line every run of turned boxes with a letter.
// Steps that fail leave their run with the spaces made so far. Returns 1.
int spaceLatinRuns(Fld* field, const CPICT_INFO* image);

// Spaces one run first..last of the line's result list: English word spaces
// inside it, then leading spaces before it (against the field's left edge
// when it is the whole line, else just right of the box before it) and
// trailing spaces after it (just left of the box after it), in the run's
// own character size. A run whose ring sentinel cannot be allocated is left
// unspaced. Returns 1.
int spaceLatinRun(const Fld* field, TextLine* line, Recg* first, Recg* last, const AreaAttributes* attributes,
                  const CPICT_INFO* image);
